// The natives with which actors look into the world: traces, the sight test, the thrown-body simulation
// of Deus Ex and the foreach loops over the level's actors.

#include "Native/NActor.h"

#include "NativeHost.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "VM/Iterators.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
	// Turns a left-out optional name into a default-constructed NameString, so the iterator code
	// below handles one kind of argument instead of two.
	NameString OrNone(const std::optional<NameString>& name)
	{
		return name ? *name : NameString();
	}

	// Shared end of the three AllActors overloads. The iterator gets the address of the actor
	// parameter, not its value, so it can write to the script's own loop variable. TryCast lets a
	// caller that is no actor through as null, which CurrentLevelFor accepts.
	void HandOverAllActors(UObject* self, UObject* cls, UObject*& actor, NameString tag, NameString event)
	{
		HandOverIterator(std::make_unique<AllActorsIterator>(NActor::CurrentLevelFor(UObject::TryCast<UActor>(self)), cls, &actor, tag, event));
	}
}

// The host's level wins over the caller's own. The caller's XLevel is used only when there is no
// host or the host has no level, and the result is null when the caller is null as well, so users
// of this method must allow for a null level.
ULevel* NActor::CurrentLevelFor(UActor* caller)
{
	if (ULevel* level = NativeHost::Current() ? NativeHost::Current()->GetLevel() : nullptr)
		return level;
	return caller ? caller->XLevel().Get() : nullptr;
}

// Fills in the arguments the script left out: the trace starts at the actor's location, ignores
// actors and uses a default vec3 as extent. traceEnd is required and has no fallback.
void NActor::Trace(UObject* self, vec3& hitLocation, vec3& hitNormal, const vec3& traceEnd, std::optional<vec3> traceStart,
	std::optional<bool> bTraceActors, std::optional<vec3> extent, UObject*& result)
{
	UActor* actor = SelfActor(self);
	result = actor->Trace(hitLocation, hitNormal, traceEnd, traceStart.value_or(actor->Location()), bTraceActors.value_or(false),
		extent.value_or(vec3()));
}

void NActor::Trace(UObject* self, vec3& hitLocation, vec3& hitNormal, const vec3& traceEnd, std::optional<vec3> traceStart,
	std::optional<bool> bTraceActors, std::optional<vec3> extent, std::optional<bool> bTraceBsp, std::optional<uint8_t> bspTraceFlags,
	UObject*& result)
{
	// The unused flags byte is reported by the trace itself.
	UActor* actor = SelfActor(self);
	// World geometry is traced unless the script turns it off, because bTraceBsp falls back to
	// true while bTraceActors falls back to false.
	result = actor->TraceWithFlags(hitLocation, hitNormal, traceEnd, traceStart.value_or(actor->Location()), bTraceActors.value_or(false),
		extent.value_or(vec3()), bTraceBsp.value_or(true), bspTraceFlags.value_or(0));
}

void NActor::FastTrace(UObject* self, const vec3& traceEnd, std::optional<vec3> traceStart, BitfieldBool& result)
{
	UActor* actor = SelfActor(self);
	result = actor->FastTrace(traceEnd, traceStart.value_or(actor->Location()));
}

// The end and start points come as pointers and may be null here: a null end becomes a default
// vec3, a null start the actor's location.
void NActor::TraceThisActor(UObject* self, vec3& hitLocation, vec3& hitNormal, vec3* traceEnd, vec3* traceStart, std::optional<vec3> extent,
	BitfieldBool& result)
{
	UActor* actor = SelfActor(self);
	result = actor->TraceThisActor(traceEnd ? *traceEnd : vec3(), &hitLocation, &hitNormal, extent.value_or(vec3()),
		traceStart ? *traceStart : actor->Location());
}

void NActor::TraceSurfHitInfo(UObject* self, vec3& hitLocation, vec3& hitNormal, vec3* traceEnd, vec3* traceStart, UObject* hitTexture,
	int32_t* hitFlags, BitfieldBool& result)
{
	UActor* actor = SelfActor(self);
	// This call takes the start before the end, the reverse of TraceThisActor above. Both are
	// vec3, so swapping them would compile without a warning.
	result = actor->TraceSurfHitInfo(traceStart ? *traceStart : actor->Location(), traceEnd ? *traceEnd : vec3(), &hitLocation, &hitNormal,
		UObject::Cast<UTexture>(hitTexture), hitFlags);
}

void NActor::PlayerCanSeeMe(UObject* self, BitfieldBool& result)
{
	result = SelfActor(self)->PlayerCanSeeMe();
}

void NActor::MakeNoise(UObject* self, float loudness)
{
	SelfActor(self)->MakeNoise(loudness);
}

// Steps a thrown body through time until it comes to rest, becomes slower than landingSpeed or
// reaches maxTime. It returns the simulated time in result and the last position in finalLocation.
// Nothing here moves the actor: it only supplies the zone and the trace.
void NActor::ParabolicTrace(UObject* self, vec3& finalLocation, std::optional<vec3> startVelocity, std::optional<vec3> startLocation,
	std::optional<bool> bCheckActors, std::optional<vec3> extent, std::optional<float> maxTime, std::optional<float> elasticity,
	std::optional<bool> bBounce, std::optional<float> landingSpeed, std::optional<float> step, float& result)
{
	UActor* actor = SelfActor(self);
	const vec3 start = startLocation.value_or(vec3());
	const float timeLimit = maxTime.value_or(0.0f), dt = step.value_or(0.0f), bounce = elasticity.value_or(0.0f);
	const float stopSpeed = landingSpeed.value_or(0.0f);
	const bool traceActors = bCheckActors.value_or(false), bouncing = bBounce.value_or(false);
	float time = 0.0f;
	vec3 position = start;
	// Both outputs are set before the step and time limit are checked, so a rejected call still
	// returns the start position and a time of 0. A left-out maxTime gives the same answer, since
	// a limit of 0 never enters the loop.
	finalLocation = position;
	result = 0.0f;
	// A step that makes no progress would never end the simulation.
	if (!(dt > 0.0f) || !std::isfinite(dt) || !std::isfinite(timeLimit))
		return;

	// Gravity is read once, from the zone the actor is in at the call, and stays the same for the
	// whole flight even if the path leaves that zone. Without a zone there is no gravity.
	UZoneInfo* zone = actor->Region().Zone;
	const float gravityZ = zone ? zone->ZoneGravity().z : 0.0f;
	const vec3 traceExtent = extent.value_or(vec3());
	const float epsilon = std::numeric_limits<float>::epsilon();
	vec3 velocity = startVelocity.value_or(vec3());
	vec3 lastNormal;
	// The step cap bounds the work for tiny steps: with a step of 0.001 it ends the loop after
	// about 100 simulated seconds, whatever maxTime says.
	for (int steps = 0; time < timeLimit && steps < 100000; steps++)
	{
		// The move uses the velocity from before this step's gravity; the change below takes
		// effect in the next step.
		vec3 next = position + velocity * dt;
		velocity.z -= gravityZ * dt;
		vec3 hitLocation, hitNormal;
		bool stopped = false;
		if (!actor->Trace(hitLocation, hitNormal, next, start, traceActors, traceExtent))
			position = next;
		else if (!bouncing || !(bounce > 0.0f))
		{
			// Without bouncing, or with an elasticity that is zero, negative or NaN, the first hit
			// ends the flight at the point of impact.
			position = hitLocation;
			stopped = true;
		}
		else
		{
			position = hitLocation;
			if (dot(hitNormal, lastNormal) > 0.0f)
			{
				velocity = (velocity - hitNormal * dot(velocity, hitNormal)) * (1.0f - bounce);
				if (!(dot(velocity, hitNormal) > 0.0f))
				{
					velocity = vec3();
					stopped = true;
				}
			}
			else
			{
				vec3 along = cross(hitNormal, lastNormal);
				float size = length(along);
				// Opposite normals, such as (0,0,1) and (0,0,-1), have a cross product of zero
				// length. The epsilon test avoids dividing by that length.
				along = size > epsilon ? along / size : vec3();
				velocity = along * (dot(velocity, along) * (1.0f - bounce));
				if (dot(velocity, lastNormal) < 0.0f)
					velocity = -velocity;
			}
			lastNormal = hitNormal;
		}
		// Time advances before the stop test, so the step that hits counts in full. The result can
		// also pass the limit by less than one step: a limit of 1.0 with steps of 0.3 ends at
		// about 1.2.
		time += dt;
		// A landingSpeed of 0 never ends the flight here, because a length is never below zero.
		if (stopped || length(velocity) < stopSpeed)
			break;
	}
	finalLocation = position;
	result = time;
}

void NActor::AllActors(UObject* self, UObject* cls, UObject*& actor, std::optional<NameString> matchTag)
{
	HandOverAllActors(self, cls, actor, OrNone(matchTag), NameString());
}

void NActor::AllActors(UObject* self, UObject* cls, UObject*& actor, std::optional<NameString> matchTag, std::optional<NameString> matchEvent)
{
	HandOverAllActors(self, cls, actor, OrNone(matchTag), OrNone(matchEvent));
}

// The trailing bool is accepted to match the script signature and has no effect on the loop.
void NActor::AllActors(UObject* self, UObject* cls, UObject*& actor, std::optional<NameString> matchTag, std::optional<NameString> matchEvent,
	bool)
{
	HandOverAllActors(self, cls, actor, OrNone(matchTag), OrNone(matchEvent));
}

void NActor::BasedActors(UObject* self, UObject* cls, UObject*& actor)
{
	HandOverIterator(std::make_unique<BasedActorsIterator>(SelfActor(self), cls, &actor));
}

void NActor::ChildActors(UObject* self, UObject* cls, UObject*& actor)
{
	HandOverIterator(std::make_unique<ChildActorsIterator>(SelfActor(self), cls, &actor));
}

// Uses the caller's own level, not CurrentLevelFor, so the host's level plays no part here. A
// caller that is no actor gives the iterator a null level and a null actor.
void NActor::TouchingActors(UObject* self, UObject* cls, UObject*& actor)
{
	UActor* caller = UObject::TryCast<UActor>(self);
	HandOverIterator(std::make_unique<TouchingActorsIterator>(caller ? caller->XLevel().Get() : nullptr, caller, cls, &actor));
}

// The address of index is handed over too, so the iterator works on the script's own counter.
void NActor::CycleActors(UObject* self, UObject* cls, UObject*& actor, int32_t& index)
{
	HandOverIterator(std::make_unique<CycleActorsIterator>(NActor::CurrentLevelFor(UObject::TryCast<UActor>(self)), cls, &actor, &index));
}

void NActor::RadiusActors(UObject* self, UObject* cls, UObject*& actor, float radius, std::optional<vec3> location)
{
	UActor* caller = SelfActor(self);
	HandOverIterator(std::make_unique<RadiusActorsIterator>(NActor::CurrentLevelFor(caller), cls, &actor, radius, location.value_or(caller->Location())));
}

// A left-out radius becomes the caller's collision radius, not an unlimited one. RadiusActors
// above has no such fallback because its radius is required.
void NActor::VisibleActors(UObject* self, UObject* cls, UObject*& actor, std::optional<float> radius, std::optional<vec3> location)
{
	UActor* caller = SelfActor(self);
	HandOverIterator(std::make_unique<VisibleActorsIterator>(NActor::CurrentLevelFor(caller), caller, cls, &actor, radius.value_or(caller->CollisionRadius()),
		location.value_or(caller->Location())));
}

void NActor::VisibleCollidingActors(UObject* self, UObject* cls, UObject*& actor, std::optional<float> radius, std::optional<vec3> location)
{
	// The explicit sixth argument selects the longer overload; without it this method would call
	// itself.
	VisibleCollidingActors(self, cls, actor, radius, location, false);
}

void NActor::VisibleCollidingActors(UObject* self, UObject* cls, UObject*& actor, std::optional<float> radius, std::optional<vec3> location,
	std::optional<bool> bIgnoreHidden)
{
	UActor* caller = SelfActor(self);
	HandOverIterator(std::make_unique<VisibleCollidingActorsIterator>(NActor::CurrentLevelFor(caller), cls, &actor,
		radius.value_or(caller->CollisionRadius()), location.value_or(caller->Location()), bIgnoreHidden.value_or(false)));
}

// Takes the level from the caller and passes the caller on as well, whereas TraceVisibleActors
// below goes through CurrentLevelFor and passes no caller.
void NActor::TraceActors(UObject* self, UObject* cls, UObject*& actor, vec3& hitLocation, vec3& hitNormal, const vec3& end,
	std::optional<vec3> start, std::optional<vec3> extent)
{
	UActor* caller = SelfActor(self);
	HandOverIterator(std::make_unique<TraceActorsIterator>(caller->XLevel(), caller, cls, &actor, &hitLocation, &hitNormal, end,
		start.value_or(caller->Location()), extent.value_or(vec3())));
}

void NActor::TraceVisibleActors(UObject* self, UObject* cls, UObject*& actor, vec3& hitLocation, vec3& hitNormal, const vec3& end,
	std::optional<vec3> start, std::optional<vec3> extent)
{
	UActor* caller = SelfActor(self);
	HandOverIterator(std::make_unique<TraceVisibleActorsIterator>(NActor::CurrentLevelFor(caller), cls, &actor, &hitLocation, &hitNormal, end,
		start.value_or(caller->Location()), extent.value_or(vec3())));
}

// Besides the actor, five more script variables go to the iterator by address: texture name,
// group, flags, hit location and hit normal.
void NActor::TraceTexture(UObject* self, UObject* cls, UObject*& actor, NameString& texName, NameString& texGroup, int32_t& flags,
	vec3& hitLocation, vec3& hitNormal, const vec3& end, std::optional<vec3> start, std::optional<vec3> extent)
{
	UActor* caller = SelfActor(self);
	HandOverIterator(std::make_unique<TraceTextureIterator>(NActor::CurrentLevelFor(caller), cls, &actor, &texName, &texGroup, &flags, &hitLocation,
		&hitNormal, end, start.value_or(caller->Location()), extent.value_or(vec3())));
}

void NActor::IntDescIterator(UObject*, std::string& metaClass, std::string* entryName, std::string* description, std::optional<bool>)
{
	// The leading :: is needed because inside this method the plain name means the method itself,
	// not the iterator class. The two string pointers are passed on without a null test.
	HandOverIterator(std::make_unique<::IntDescIterator>(RequireRunningPackages(), NameString(metaClass), entryName, description));
}
