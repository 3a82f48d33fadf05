// The actor looking into its level: first-blocking traces, the world-only line test and overlaps.

#include "UObject/World/UActor.h"

#include "Collision/CollisionHash.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModelRecords.h"
#include "Utils/Logger.h"

namespace
{
	// The hash of the actor's level, once it can answer queries: world hits name the LevelInfo bound to
	// it, so a hash without one has nothing to report them with.
	CollisionHash* QueryHash(UActor* actor)
	{
		ULevel* level = actor->XLevel();
		return level && level->Hash.LevelInfo ? &level->Hash : nullptr;
	}

	CollisionHit FirstBlocking(UActor* tracer, const vec3& start, const vec3& end, const vec3& extent, const TraceFilter& filter)
	{
		CollisionHash* hash = QueryHash(tracer);
		return hash ? hash->TraceFirstBlocking(start, end, tracer, extent, filter) : CollisionHit();
	}

	// The filter of the script's Trace: HUDs of the ChallengeHUD family also see zone infos.
	TraceFilter ScriptTraceFilter(UActor* tracer, bool bTraceActors, bool bTraceWorld)
	{
		TraceFilter filter;
		filter.bPawns = bTraceActors;
		filter.bMovers = true;
		filter.bOthers = bTraceActors;
		filter.bWorld = bTraceWorld;
		filter.bZoneInfos = tracer->IsA(NameString("ChallengeHUD"));
		filter.bOnlyProjTargets = bTraceActors;
		return filter;
	}

	UActor* ReportHit(const CollisionHit& hit, const vec3& start, const vec3& end, vec3& hitLocation, vec3& hitNormal)
	{
		if (!hit.Actor)
		{
			hitLocation = end;
			hitNormal = vec3();
			return nullptr;
		}
		hitLocation = CollisionHash::HitLocation(start, end, hit.Time);
		hitNormal = hit.Normal;
		return hit.Actor;
	}
}

UActor* UActor::Trace(vec3& hitLocation, vec3& hitNormal, const vec3& end, const vec3& start, bool bTraceActors, const vec3& extent)
{
	CollisionHit hit = FirstBlocking(this, start, end, extent, ScriptTraceFilter(this, bTraceActors, true));
	return ReportHit(hit, start, end, hitLocation, hitNormal);
}

UActor* UActor::TraceWithFlags(vec3& hitLocation, vec3& hitNormal, const vec3& end, const vec3& start, bool bTraceActors, const vec3& extent,
	bool bTraceWorld, int32_t)
{
	LogUnimplemented("Actor.Trace() [U227 - BSPTraceFlags parameter isn't implemented");
	CollisionHit hit = FirstBlocking(this, start, end, extent, ScriptTraceFilter(this, bTraceActors, bTraceWorld));
	return ReportHit(hit, start, end, hitLocation, hitNormal);
}

bool UActor::TraceThisActor(const vec3& end, vec3* hitLocation, vec3* hitNormal, const vec3& extent, const vec3& start)
{
	CollisionHit hit = FirstBlocking(this, start, end, extent, { true, true, true, true, false, false });
	if (!hit.Actor)
		return false;
	if (hitLocation)
		*hitLocation = CollisionHash::HitLocation(start, end, hit.Time);
	if (hitNormal)
		*hitNormal = hit.Normal;
	return true;
}

bool UActor::TraceSurfHitInfo(const vec3& start, const vec3& end, vec3* hitLocation, vec3* hitNormal, UTexture*, int32_t* hitFlags)
{
	CollisionHit hit = FirstBlocking(this, start, end, vec3(), { false, true, false, true, false, false });
	if (!hit.Node)
		return false;
	if (hitLocation)
		*hitLocation = CollisionHash::HitLocation(start, end, hit.Time);
	if (hitNormal)
		*hitNormal = hit.Normal;
	if (hitFlags)
		*hitFlags = hit.Node->Flags;
	return true;
}

bool UActor::FastTrace(const vec3& end, const vec3& start)
{
	// Reports no hit records, so it needs no LevelInfo bound.
	ULevel* level = XLevel();
	return !level || !level->Hash.FastTrace(this, false, true, false, start, end);
}

bool UActor::IsOverlapping(UActor* other)
{
	ULevel* level = XLevel();
	return other && level && level->Hash.ActorsOverlap(this, other);
}
