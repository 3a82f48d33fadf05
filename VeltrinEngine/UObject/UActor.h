#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/BoundingBox.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <vector>

struct BspNode;
struct MeshAnimSequence;
class UTexture;

// A Deus Ex AI event the actor has started; at most one per name and type.
struct AIEventRecord
{
	NameString AIEventName;
	uint8_t AIEventType = 0;
	std::optional<float> AIEventValue;
	std::optional<float> AIEventRadius;
	uint64_t AIEventReserved = 0;
};

// A Deus Ex AI event callback, as the script native passed it; at most one per event name.
struct AIEventCallbackRecord
{
	NameString AIEventName;
	NameString AICallbackName;
	std::optional<NameString> AIScoreCallbackName;
	// The four optional flags, in the order the native receives them.
	std::optional<bool> AICallbackFlags[4];
};

// The mesh frames an animation channel blends between. Alpha -1 with both offsets 0 means no frames.
struct AnimFrameCache
{
	int32_t FrameOffsetA = 0;
	int32_t FrameOffsetB = 0;
	float Alpha = -1.0f;
};

// Engine side of the script class Actor: the caches, links and marks that the level, the collision
// hash, the renderer and the natives keep for every actor. Script properties live in the property data.
//
// Marks and stamps start at -1: the counters they are compared with start at 0, so a new actor never
// counts as already visited, gathered or checked.
class UActor : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UActor

	using UObject::UObject;

	// The main mesh animation. A sequence name compares without case; a name the mesh lacks plays the
	// mesh's first sequence, and a sequence without frames counts as none. Without a mesh the start
	// operations do nothing and the queries answer false, None or null.
	void PlayAnim(NameString sequence, float rate, float tweenTime);
	void LoopAnim(NameString sequence, float rate, float tweenTime, float minRate);
	void TweenAnim(NameString sequence, float time);
	// Makes the state code wait (latent action 3) until the animation ends; a loop ends at its next end.
	void FinishAnim();
	bool IsAnimating();
	bool HasAnim(NameString sequence);
	NameString GetAnimGroup(NameString sequence);
	// Element index of MultiSkins; null for an index outside 0 to 7 and before engine version 220.
	UTexture* GetMeshTexture(int32_t index);
	// The forms the game "HP" calls; they log once that they stand in, then do the same.
	void FinishAnim_HP();
	bool IsAnimating_HP();
	// Captures the pose the actor shows now into AnimFrames[0], the pose a tween starts from.
	void CalcAnimFrames();
	// Advances the animation by the time, in at most 10 passes, calling the notify functions it passes
	// and raising AnimEnd; ends a FinishAnim wait when the animation ends or stops.
	void UpdateAnimation(float deltaSeconds);

	// The four blend channels of Deus Ex (0 to 3), played over the main animation; their poses are
	// AnimFrames[1] to [4]. Bad channels, a missing mesh or sequence are logged and change nothing.
	void PlayBlendAnim(NameString sequence, int32_t channel, float rate, float tweenTime);
	void TweenBlendAnim(NameString sequence, int32_t channel, float time);
	void CalcBlendAnimFrames(int32_t channel);
	// Advances every channel by the time; a channel stops at its BlendAnimLast.
	void UpdateBlendAnimation(float deltaSeconds);

	// Whether other is the actor itself or lies in its chain of Owner properties. A chain that loops
	// ends where it first comes back on itself.
	static bool IsOwnedBy(UActor* actor, UActor* other);

	std::vector<AIEventRecord> AIEvents;
	std::vector<AIEventCallbackRecord> AIEventCallbacks;

	// Collision hash link: the box under whose cells the actor is listed, kept unchanged while listed.
	bool InCollisionHash = false;
	vec3 CollisionHashCenter;
	vec3 CollisionHashExtent;
	// The number of the last collision query that tested the actor; query numbers start at 0 and never wrap.
	int64_t CollisionQueryMark = -1;

	// Light cache key of a light actor and the light cache's pass counters.
	vec3 LightKeyLocation;
	float LightKeyRadius = 0.0f;
	uint32_t LightKeyParams = 0;
	uint8_t LightKeyBrightness = 0;
	int32_t LightChangedStamp = -1;
	int32_t LightCheckedStamp = -1;
	int32_t LightGatherMark = -1;
	bool FlickerOn = false;
	float NextFlickerTime = 0.0f;

	// The lights found to light this actor, rebuilt when it moves; dirty until first built.
	bool ActorLightsDirty = true;
	vec3 ActorLightsLocation;
	Array<UActor*> ActorLights;

	// BSP node link: the box under which the actor is filed and its place in that node's list.
	BoundingBox RenderBounds;
	BspNode* LinkedNode = nullptr;
	UActor* PrevInNode = nullptr;
	UActor* NextInNode = nullptr;

	// Entry 0: the main animation; entries 1-4: the Deus Ex blend channels 0-3.
	AnimFrameCache AnimFrames[5];
	int32_t RenderMark = -1;

	float SleepTimeLeft = 0.0f;
	// Position in the level's actor list; -1 until the actor is placed in one.
	int32_t ActorIndex = -1;

	// The actors owned by this one and the actors based on it, in the order they joined.
	Array<UActor*> ChildActors;
	Array<UActor*> BasedActors;

	// Deus Ex ladder climbing.
	bool OnLadder = false;
	vec3 LadderDirection;

private:
	void StartAnimation(const MeshAnimSequence& sequence, float rate, float tweenTime, std::optional<float> minRate);
	// One pass of UpdateAnimation while tweening, and while playing: false when the update stops.
	bool AdvanceTween(float& remaining);
	bool AdvancePlay(float& remaining);
	// Resumes state code that waits in FinishAnim.
	void EndFinishAnimWait();
};
