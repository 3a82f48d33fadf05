#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/NameString.h"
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
	// Deus Ex: a falling body simulated in fixed steps; the result is the time simulated.
	static void ParabolicTrace(UObject* self, vec3& finalLocation, std::optional<vec3> startVelocity, std::optional<vec3> startLocation,
		std::optional<bool> bCheckActors, std::optional<vec3> extent, std::optional<float> maxTime, std::optional<float> elasticity,
		std::optional<bool> bBounce, std::optional<float> landingSpeed, std::optional<float> step, float& result);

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

private:
	static void RegisterTraceAndIteratorFunctions();
};
