#pragma once

#include "Collision/TraceHitList.h"
#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/BoundingBox.h"
#include "Utils/NameString.h"
#include "Utils/PointRegion.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <vector>

struct BspNode;
struct MeshAnimSequence;
class UTexture;
class UClass;
class UPawn;

// The physics modes of an actor, by the values its Physics byte holds.
enum class PhysicsMode : uint8_t
{
	None = 0,
	Walking = 1,
	Falling = 2,
	Swimming = 3,
	Flying = 4,
	Rotating = 5,
	Projectile = 6,
	Rolling = 7,
	Interpolating = 8,
	MovingBrush = 9,
	Spider = 10,
	Trailer = 11
};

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

// The sub-steps a frame's physics is cut into: 0.02 s each, and the rest. The time left is counted down by
// 0.02 each step; a rest below 1e-5 s is a rounding residue of that count (3.9e-7 s of a 1 s frame), too
// short to move anything or to take a velocity from, and ends the frame instead.
struct PhysicsSubSteps
{
	explicit PhysicsSubSteps(float deltaTime) : Remaining(deltaTime) {}
	// The length of the next sub-step; false when the frame is done.
	bool Next(float& step)
	{
		if (!(Remaining >= 1e-5f))
			return false;
		step = Remaining > 0.02f ? 0.02f : Remaining;
		Remaining -= 0.02f;
		return true;
	}
	float Remaining;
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

	// Keeps the lights of ActorLights alive, so that a light destroyed while listed is still there to be
	// recognised (by bDeleteMe) and dropped when the list is read.
	GCHeader* MarkReferences(GCHeader* markList) override;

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

	// The actor family's own virtual operations: the regions of a new actor, the regions and zone events
	// after a move, one frame of the actor, and its rotation toward DesiredRotation.
	virtual void InitZone();
	virtual void UpdateZone();
	virtual void Tick(float deltaTime);
	virtual void UpdateRotation(float deltaTime);

	// The physics of one frame: sub-steps of at most 0.02 s, each running the mode of the Physics byte,
	// then the rotation update and the pending touch.
	void TickPhysics(float deltaTime);
	// The start of a pawn's sub-step: the pawn, or null for another actor or a pawn outside the world.
	UPawn* BeginPhysicsStep();
	// Whether a mode's sub-step must stop: the actor is being destroyed or has left that mode.
	bool PhysicsInterrupted(PhysicsMode mode);
	// Velocity from acceleration, with friction and a speed limit; shortens Acceleration to maxAccel.
	void CalcVelocity(float deltaTime, float maxAccel, float friction, float maxSpeed);
	// Velocity from the distance moved since OldLocation, unless the actor was just teleported.
	void UpdateVelocityFromMove(float deltaTime);
	void NotifyHitWall(const CollisionHit& hit);
	void NotifyLanded(UActor* floor, const vec3& hitNormal);
	// True when the actor is outside every zone, after raising FellOutOfWorld.
	bool CheckStillInWorld();
	// The physics modes of this family: trailer (follows the owner), spider (nothing), projectile, rolling.
	void PhysTrailer();
	void PhysSpider() {}
	void PhysProjectile(float deltaTime);
	void PhysRolling(float deltaTime);
	// The pawn modes: walking (with ledges and, in Deus Ex, ladders), falling for any actor, swimming and flying.
	void PhysWalking(float deltaTime);
	void PhysLadder(float deltaTime);
	void PhysFalling(float deltaTime);
	void PhysSwimming(float deltaTime);
	void PhysFlying(float deltaTime);
	// At a ledge: true when the pawn was kept on it (put back at ledgeBase), false when it stands on a floor
	// within downDelta or now falls.
	bool CheckLedge(UPawn* pawn, const vec3& ledgeBase, const vec3& downDelta);
	// A hit on a surface of the level whose texture belongs to a group named "Ladder".
	bool IsLadderHit(const CollisionHit& hit);
	// The moves of the ladder and flying steps: up to five, sliding along walls, while the mode lasts.
	void MoveAndSlide(const vec3& velocity, float deltaTime, PhysicsMode mode);
	// Any actor along its chain of InterpolationPoint actors, and a mover toward its key.
	void PhysInterpolating(float deltaTime);
	void PhysMovingBrush(float deltaTime);

	// Sweeps actor's cylinder along delta through the collision hash and stops it at the first hit that
	// blocks it, then carries its riders, lets a mover encroach, bumps, touches and updates the zone. With
	// test set nothing moves and nothing is raised. A static or immovable actor, or a mover pushed back,
	// gets a hit whose fields are all zero.
	static CollisionHit MoveWithCollision(UActor* actor, const vec3& delta, bool test, bool basesBlock);
	CollisionHit MoveWithCollision(const vec3& delta, bool test = false, bool basesBlock = true)
	{
		return MoveWithCollision(this, delta, test, basesBlock);
	}
	// Puts the actor at the nearest free spot to the location, without a sweep or a zone update; false
	// when none is free.
	bool SetLocation(const vec3& newLocation);
	bool SetRotation(const Rotator& newRotation);
	// Turns the riders about this actor by the yaw of the change, and turns them by the whole change.
	void RotateBasedActors(const Rotator& rotationDelta);
	CollisionHit MoveSmoothWithCollision(const vec3& delta);
	// Moves only when the move would end on a floor (normal Z at least 0.7071), and bases the actor on it.
	bool TryMove(const vec3& delta);
	void SetCollision(bool collideActors, bool blockActors, bool blockPlayers);
	bool SetCollisionSize(float radius, float height);
	// Whether the two form a blocking pair: with a player or projectile among them both need bBlockPlayers,
	// else both need bBlockActors.
	static bool BlocksEachOther(UActor* a, UActor* b);

	// The movement natives: Move is true when the whole move was made, MoveSmooth when it was stopped or slid.
	bool Move(const vec3& delta);
	bool MoveSmooth(const vec3& delta);

	// The Deus Ex AI event lists; nothing is ever dispatched from them.
	void AIStartEvent(NameString name, uint8_t type, std::optional<float> value, std::optional<float> radius);
	void AIEndEvent(NameString name, uint8_t type);
	void AIClearEvent(NameString name);
	void AISetEventCallback(NameString name, NameString callback, std::optional<NameString> scoreCallback,
		const std::optional<bool> (&flags)[4]);
	void AIClearEventCallback(NameString name);
	// Spawns an actor of the class with no owner; the channel itself is not implemented.
	UActor* CreateAnimChannel(UClass* cls);
	bool IsOSVer2kOrXP() { return true; }
	// Natives of some games' classes that have no behaviour here: each logs once and answers a default.
	UTexture* CreateTextureFromScreenShot();
	UTexture* CreateTextureFromBMP();
	bool SaveObjectAsFile();
	bool LoadObjectAsFile();
	bool SaveGameSaveInfo();
	bool LoadGameSaveInfo();
	void AISendEvent();
	float AIVisibility();
	float AIGetLightLevel();
	void PlayAnim_HP();
	void LoopAnim_HP();
	int32_t BoneNumber();
	NameString BoneName();
	vec3 BonePos();
	vec3 GetRenderExtent();
	BoundingBox GetWorldCollisionBox();

	// A new actor of cls in this actor's level, named after its class with a running number, placed at the
	// location (this actor's when none is given) where it fits, with the begin-play events once the level
	// has begun play. None when the class cannot be spawned, no spot is free, a begin-play handler
	// destroyed it or a spawn notification answered None. An owner that is not given and an owner given as
	// None both leave the new actor without one.
	UActor* Spawn(UClass* cls, std::optional<UActor*> owner = std::nullopt, NameString tag = {}, const std::optional<vec3>& location = {},
		const std::optional<Rotator>& rotation = {});
	// Destroys the actor: false for a static or no-delete actor, true when destroyed now or before.
	// The object stays until the level compacts its actor list.
	bool Destroy();
	// The first of 27 points around location (layers of dz 0, +1, -1 times the larger of radius and height)
	// where the cylinder meets no world geometry; false when check is set and none is free.
	bool FindPlacementSpot(bool check, const vec3& location, float radius, float height, vec3& spot);

	// Base and owner. A change that would make a chain loop is refused silently.
	void SetBase(UActor* newBase, bool notify);
	void SetOwner(UActor* newOwner);
	void InitStandingCount();
	void InitBase();
	// Whether actor is base itself or has it in its chain of Base properties; false for a null actor.
	static bool IsBasedOn(UActor* base, UActor* actor);
	void RemoveBasedActor(UActor* actor);
	void RemoveChild(UActor* actor);
	void AppendChild(UActor* actor);

	// Touching: both actors record the pair and receive Touch, and on parting UnTouch where Touch was sent.
	void BeginTouch(UActor* other);
	void EndTouch(UActor* other);
	// Raises PostTouch on the first actor of the PendingTouch chain and takes it off the chain.
	void ProcessPendingTouch();
	// The entries of Touching: four slots, or the whole dynamic array for Unreal Tournament 469.
	size_t TouchingCount();
	ObjectPropertyRef<UActor> TouchingEntry(size_t index);
	// Element index of the fixed four-slot form; an index outside it raises "Property offset out of bounds!".
	ObjectPropertyRef<UActor> Touching(size_t index) { return ObjectPropertyRef<UActor>(ValueElement<UObject*>(PropOffsets_Actor.Touching, index, 4)); }
	// Whether the actor was sent Touch for the actor in that entry of Touching; one flag per entry. Most
	// actors never touch anything: TouchingEntry gives the flags their room on first use.
	std::vector<bool> TouchNotified;

	// Regions: the script PointRegion values, read and written a whole record at a time.
	PointRegion GetRegionValue(const PropertyDataOffset& offset);
	void SetRegionValue(const PropertyDataOffset& offset, const PointRegion& region);
	PointRegion Region() { return GetRegionValue(PropOffsets_Actor.Region); }
	void SetRegion(const PointRegion& region) { SetRegionValue(PropOffsets_Actor.Region, region); }
	// The region of Location + offset in the level's model; the actor's Level outside every zone.
	PointRegion FindRegion(const vec3& offset);
	void SetPhysics(uint8_t mode);
	void SetPhysics(PhysicsMode mode) { SetPhysics(uint8_t(mode)); }
	// Whether the Physics byte holds that mode.
	bool InPhysics(PhysicsMode mode) { return Physics() == uint8_t(mode); }

	// The box the actor's visible shape takes, kept in RenderBounds, and the actor filed under the BSP node
	// where the box first straddles a plane on the walk down from the root.
	void GetBoundingBox();
	void LinkBoundsNode(BspNode* node);
	void UnlinkBoundsNode();

	// Traces and overlap tests in the actor's level (XLevel), passing over this actor and its owners.
	// A first-blocking trace answers the actor hit (the LevelInfo for the level's geometry); the hit
	// location is Start + (End - Start) x Time. Without a level, or in a level whose collision hash has
	// no LevelInfo bound yet, nothing is hit.
	//
	// Trace stops at pawns and other actors only when bTraceActors is set, at zone infos only when this
	// actor is a ChallengeHUD; on a miss it answers None with HitLocation = End and HitNormal zero.
	UActor* Trace(vec3& hitLocation, vec3& hitNormal, const vec3& end, const vec3& start, bool bTraceActors, const vec3& extent);
	// Trace with world hits only when bTraceWorld is set; the BSP flags are not used (logged once).
	UActor* TraceWithFlags(vec3& hitLocation, vec3& hitNormal, const vec3& end, const vec3& start, bool bTraceActors, const vec3& extent,
		bool bTraceWorld, int32_t bspTraceFlags);
	// A trace that stops at every actor but zone infos; writes the given outputs only on a hit.
	bool TraceThisActor(const vec3& end, vec3* hitLocation, vec3* hitNormal, const vec3& extent, const vec3& start);
	// A line trace against the world and movers that answers true only for a hit on a BSP node, whose
	// flags byte goes to hitFlags; the given outputs are written only then. The texture receives nothing.
	bool TraceSurfHitInfo(const vec3& start, const vec3& end, vec3* hitLocation, vec3* hitNormal, UTexture* hitTexture, int32_t* hitFlags);
	// Whether nothing of the world (the level's geometry, blocking movers' brushes) lies between the points.
	bool FastTrace(const vec3& end, const vec3& start);
	// Whether this actor's collision cylinder overlaps the other's collision; false for None.
	bool IsOverlapping(UActor* other);
	// Whether a pawn of the level's pawn list other than this actor is within 500 units, has the actor in the
	// 75-degree half-angle cone of its view (any direction in behind view) and a clear line from its eye.
	bool PlayerCanSeeMe();
	// A noise made for the Instigator pawn: recorded in its two noise slots unless it repeats a recent one,
	// and heard (HearNoise) by every other pawn of the level that can hear it.
	void MakeNoise(float loudness);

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
	// The last change of what the light's intensity over a surface depends on (location, radius, effect,
	// or an effect that moves with time); a change of colour alone leaves it.
	int32_t LightShapeStamp = -1;
	int32_t LightCheckedStamp = -1;
	int32_t LightGatherMark = -1;
	bool FlickerOn = false;
	float NextFlickerTime = 0.0f;
	// The light's colour in this frame by its LightType (pulses, blinks, flicker, palette cycles).
	vec3 ComputeLightColor();

	// The fog of a volumetric light, computed from its properties on first use and kept from then on;
	// VolumeDensity below 0 means not yet computed.
	vec3 VolumeColor = vec3(0.0f);
	float VolumeDensity = -1.0f;
	float VolumeFogFactor = -1.0f;
	float VolumeWorldRadius = -1.0f;
	vec3 VolumeCenter = vec3(0.0f);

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
