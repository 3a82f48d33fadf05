#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/BoundingBox.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <optional>
#include <string>

class UActor;
class ULevel;
class UObject;

// The native functions of script class Actor.
class NActor
{
public:
	// Adds the natives of Actor to the native function registry.
	static void RegisterFunctions();

	// The level the foreach loops over the actor list walk: the engine's current level, or without one
	// (tools and tests that run no engine) the caller's own.
	static ULevel* CurrentLevelFor(UActor* caller);
	// The calling object as an actor: None raises "Accessed None", another class the cast error.
	static UActor* SelfActor(UObject* self);

	// Creating, destroying and placing actors; each hands the work to the actor with the script's
	// arguments, an omitted owner staying apart from a None one.
	static void Spawn(UObject* self, UObject* cls, std::optional<UObject*> owner, std::optional<NameString> tag, std::optional<vec3> location,
		std::optional<Rotator> rotation, UObject*& result);
	static void Destroy(UObject* self, BitfieldBool& result);
	static void Error(UObject* self, const std::string& message);
	static void Move(UObject* self, const vec3& delta, BitfieldBool& result);
	static void MoveSmooth(UObject* self, const vec3& delta, BitfieldBool& result);
	static void SetLocation(UObject* self, const vec3& location, BitfieldBool& result);
	static void SetRotation(UObject* self, const Rotator& rotation, BitfieldBool& result);
	// Omitted flags keep the actor's current ones.
	static void SetCollision(UObject* self, std::optional<bool> collideActors, std::optional<bool> blockActors, std::optional<bool> blockPlayers);
	static void SetCollisionSize(UObject* self, float radius, float height, BitfieldBool& result);
	static void SetPhysics(UObject* self, uint8_t mode);
	// Deus Ex: the second argument is not used.
	static void SetPhysics(UObject* self, uint8_t mode, std::optional<UObject*> unused);
	static void SetBase(UObject* self, UObject* newBase);
	static void SetOwner(UObject* self, UObject* newOwner);
	static void AutonomousPhysics(UObject* self, float deltaSeconds);
	static void IsOverlapping(UObject* self, UObject* other, BitfieldBool& result);
	static void InStasis(UObject* self, BitfieldBool& result);
	static void LastRendered(UObject* self, float& result);
	// The actor's world box, recomputed when asked for exactly or for a test placement, and then moved to
	// that placement.
	static void GetBoundingBox(UObject* self, vec3& min, vec3& max, std::optional<bool> exact, std::optional<vec3> testLocation,
		std::optional<Rotator> testRotation, BitfieldBool& result);
	static void GetWorldCollisionBox(UObject* self, std::optional<bool> unused, BoundingBox& result);
	static void GetRenderExtent(UObject* self, vec3& result);

	// Timer, latent waits and utilities. ConsoleCommand answers the engine's reply to the line.
	static void ConsoleCommand(UObject* self, const std::string& command, std::string& result);
	static void SetTimer(UObject* self, float rate, bool loop);
	static void Sleep(UObject* self, float seconds);
	static void FinishInterpolation(UObject* self);
	static void Add_ColorColor(const Color& a, const Color& b, Color& result);
	static void Subtract_ColorColor(const Color& a, const Color& b, Color& result);
	static void Multiply_ColorFloat(const Color& color, float factor, Color& result);
	static void Multiply_FloatColor(float factor, const Color& color, Color& result);
	static void RandomBiasedRotation(UObject* self, int32_t yawCentre, float yawSpread, int32_t pitchCentre, float pitchSpread, Rotator& result);
	static void GetMapName(UObject* self, const std::string& prefix, const std::string& mapName, int32_t direction, std::string& result);
	static void GetURLMap(UObject* self, std::string& result);
	static void GetNextSkin(UObject* self, const std::string& prefix, const std::string& currentSkin, int32_t direction, std::string& result);
	static void GetNextSkin(UObject* self, const std::string& prefix, const std::string& currentSkin, int32_t direction, std::string& skinName,
		std::string& skinDesc);
	static void GetNextInt(UObject* self, const std::string& className, int32_t num, std::string& result);
	static void GetNextIntDesc(UObject* self, const std::string& className, int32_t num, std::string& entry, std::string& description);
	static void GetPlayerPawn(UObject* self, UObject*& result);
	static void GetCacheEntry(UObject* self, int32_t num, std::string& guid, std::string& filename, BitfieldBool& result);
	static void MoveCacheEntry(UObject* self, const std::string& guid, std::optional<std::string> newFilename, BitfieldBool& result);
	// Harry Potter natives that have no behaviour here.
	static void CreateTextureFromScreenShot(UObject* self, UObject* viewport, UObject*& result);
	static void CreateTextureFromBMP(UObject* self, const std::string& name, const std::string& path, UObject*& result);
	static void SaveObjectAsFile(UObject* self, const std::string& fileName, UObject* object, BitfieldBool& result);
	static void LoadObjectAsFile(UObject* self, const std::string& fileName, UObject* object, BitfieldBool& result);
	static void SaveGameSaveInfo(UObject* self, const std::string& fileName, UObject* object, BitfieldBool& result);
	static void LoadGameSaveInfo(UObject* self, const std::string& fileName, UObject* object, BitfieldBool& result);
	static void IsOSVer2kOrXP(UObject* self, BitfieldBool& result);

	// Traces and sight tests; omitted starts are the actor's Location at the call, omitted extents zero.
	static void Trace(UObject* self, vec3& hitLocation, vec3& hitNormal, const vec3& traceEnd, std::optional<vec3> traceStart,
		std::optional<bool> bTraceActors, std::optional<vec3> extent, UObject*& result);
	static void Trace(UObject* self, vec3& hitLocation, vec3& hitNormal, const vec3& traceEnd, std::optional<vec3> traceStart,
		std::optional<bool> bTraceActors, std::optional<vec3> extent, std::optional<bool> bTraceBsp, std::optional<uint8_t> bspTraceFlags,
		UObject*& result);
	static void FastTrace(UObject* self, const vec3& traceEnd, std::optional<vec3> traceStart, BitfieldBool& result);
	static void TraceThisActor(UObject* self, vec3& hitLocation, vec3& hitNormal, vec3* traceEnd, vec3* traceStart, std::optional<vec3> extent,
		BitfieldBool& result);
	static void TraceSurfHitInfo(UObject* self, vec3& hitLocation, vec3& hitNormal, vec3* traceStart, vec3* traceEnd, UObject* hitTexture,
		int32_t* hitFlags, BitfieldBool& result);
	static void PlayerCanSeeMe(UObject* self, BitfieldBool& result);
	static void MakeNoise(UObject* self, float loudness);
	// Deus Ex: a falling body simulated in fixed steps; the result is the time simulated.
	static void ParabolicTrace(UObject* self, vec3& finalLocation, std::optional<vec3> startVelocity, std::optional<vec3> startLocation,
		std::optional<bool> bCheckActors, std::optional<vec3> extent, std::optional<float> maxTime, std::optional<float> elasticity,
		std::optional<bool> bBounce, std::optional<float> landingSpeed, std::optional<float> step, float& result);

	// Animation: the defaults are filled in here, the work is the actor's. The Harry Potter forms only
	// report themselves, but for IsAnimating and FinishAnim, which then do the standard work.
	static void PlayAnim(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime);
	static void LoopAnim(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime,
		std::optional<float> minRate);
	static void TweenAnim(UObject* self, const NameString& sequence, float time);
	static void IsAnimating(UObject* self, BitfieldBool& result);
	static void FinishAnim(UObject* self);
	static void HasAnim(UObject* self, const NameString& sequence, BitfieldBool& result);
	static void GetAnimGroup(UObject* self, const NameString& sequence, NameString& result);
	static void PlayBlendAnim(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime,
		std::optional<uint8_t> slot);
	static void TweenBlendAnim(UObject* self, const NameString& sequence, float time, std::optional<int32_t> slot);
	// The first texture of the chain that is set: the MultiSkins slot, the mesh's own texture (first for a
	// slot other than 0), Skin, Texture; the engine's DefaultTexture when none is or the slot is outside the mesh.
	static void GetMeshTexture(UObject* self, std::optional<int32_t> textureNum, UObject*& result);
	static void LinkSkelAnim(UObject* self, UObject* skeleton);
	static void PlayAnim_HP(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime,
		std::optional<uint8_t> channel, std::optional<NameString> channelName);
	static void LoopAnim_HP(UObject* self, const NameString& sequence, std::optional<float> rate, std::optional<float> tweenTime,
		std::optional<float> minRate, std::optional<uint8_t> channel, std::optional<NameString> channelName);
	static void IsAnimating_HP(UObject* self, std::optional<NameString> channelName, BitfieldBool& result);
	static void FinishAnim_HP(UObject* self, std::optional<NameString> channelName);
	static void CreateAnimChannel(UObject* self, UObject* cls, uint8_t channel, const NameString& channelName, std::optional<bool> unused,
		UObject*& result);
	static void BoneNumber(UObject* self, const NameString& bone, int32_t& result);
	static void BoneName(UObject* self, int32_t bone, NameString& result);
	static void BonePos(UObject* self, const NameString& bone, vec3& result);

	// Sounds go to the engine's audio device object; without one nothing plays. PlayOwnedSound and
	// DemoPlaySound are PlaySound.
	static void PlaySound(UObject* self, UObject* sound, std::optional<uint8_t> slot, std::optional<float> volume, std::optional<bool> noOverride,
		std::optional<float> radius, std::optional<float> pitch);
	// Deus Ex: the radius default is always TransientSoundRadius, and the result is the id (0 for None).
	static void PlaySound(UObject* self, UObject* sound, std::optional<uint8_t> slot, std::optional<float> volume, std::optional<bool> noOverride,
		std::optional<float> radius, std::optional<float> pitch, int32_t& result);
	// The sound's length in seconds; 0 for None.
	static void GetSoundDuration(UObject* self, UObject* sound, float& result);
	static void StopSound(UObject* self, int32_t id);
	static void StopSound_HP(UObject* self, std::optional<UObject*> sound, std::optional<uint8_t> slot);
	static void SetInstantMusicVolume(UObject* self, uint8_t volume);
	static void SetInstantSoundVolume(UObject* self, uint8_t volume);
	static void SetInstantSpeechVolume(UObject* self, uint8_t volume);

	// The Deus Ex AI event and callback lists, kept by the actor; sending, light level and visibility only
	// report themselves.
	static void AIStartEvent(UObject* self, const NameString& name, uint8_t type, std::optional<float> value, std::optional<float> radius);
	static void AIEndEvent(UObject* self, const NameString& name, uint8_t type);
	static void AIClearEvent(UObject* self, const NameString& name);
	static void AISetEventCallback(UObject* self, const NameString& name, const NameString& callback, std::optional<NameString> scoreCallback,
		std::optional<bool> flag1, std::optional<bool> flag2, std::optional<bool> flag3, std::optional<bool> flag4);
	static void AIClearEventCallback(UObject* self, const NameString& name);
	static void AISendEvent(UObject* self, const NameString& name, uint8_t type, std::optional<float> value, std::optional<float> radius);
	static void AIGetLightLevel(UObject* self, const vec3& location, float& result);
	static void AIVisibility(UObject* self, std::optional<bool> bIncludeVelocity, float& result);

	// The foreach natives: each hands its iterator to the calling loop.
	static void AllActors(UObject* self, UObject* cls, UObject*& actor, std::optional<NameString> matchTag);
	static void AllActors(UObject* self, UObject* cls, UObject*& actor, std::optional<NameString> matchTag, std::optional<NameString> matchEvent);
	static void AllActors(UObject* self, UObject* cls, UObject*& actor, std::optional<NameString> matchTag, std::optional<NameString> matchEvent,
		bool bKept);
	static void BasedActors(UObject* self, UObject* cls, UObject*& actor);
	static void ChildActors(UObject* self, UObject* cls, UObject*& actor);
	static void TouchingActors(UObject* self, UObject* cls, UObject*& actor);
	static void CycleActors(UObject* self, UObject* cls, UObject*& actor, int32_t& index);
	static void RadiusActors(UObject* self, UObject* cls, UObject*& actor, float radius, std::optional<vec3> location);
	static void VisibleActors(UObject* self, UObject* cls, UObject*& actor, std::optional<float> radius, std::optional<vec3> location);
	static void VisibleCollidingActors(UObject* self, UObject* cls, UObject*& actor, std::optional<float> radius, std::optional<vec3> location);
	static void VisibleCollidingActors(UObject* self, UObject* cls, UObject*& actor, std::optional<float> radius, std::optional<vec3> location,
		std::optional<bool> bIgnoreHidden);
	static void TraceActors(UObject* self, UObject* cls, UObject*& actor, vec3& hitLocation, vec3& hitNormal, const vec3& end,
		std::optional<vec3> start, std::optional<vec3> extent);
	static void TraceVisibleActors(UObject* self, UObject* cls, UObject*& actor, vec3& hitLocation, vec3& hitNormal, const vec3& end,
		std::optional<vec3> start, std::optional<vec3> extent);
	static void TraceTexture(UObject* self, UObject* cls, UObject*& actor, NameString& texName, NameString& texGroup, int32_t& flags,
		vec3& hitLocation, vec3& hitNormal, const vec3& end, std::optional<vec3> start, std::optional<vec3> extent);
	static void IntDescIterator(UObject* self, std::string& metaClass, std::string* entryName, std::string* description,
		std::optional<bool> bKept);
};
