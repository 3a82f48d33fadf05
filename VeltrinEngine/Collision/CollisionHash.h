#pragma once

#include "Collision/TraceHitList.h"
#include "Utils/Array.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class UActor;
class ULevel;
class ULevelInfo;

// Which kinds of hit TraceFirstBlocking accepts.
struct TraceFilter
{
	bool bPawns = false;
	bool bMovers = false;
	bool bOthers = false;
	bool bWorld = false;
	bool bZoneInfos = false;
	bool bOnlyProjTargets = false;
};

// The level's spatial hash of colliding actors, in cubic cells of 256 world units, and every trace and
// overlap query that movement, the natives, the renderer and the debugger ask of the actors and the
// level's BSP geometry. World hits name the LevelInfo as their actor.
//
// An actor is listed under every cell its box touches (the box around its collision cylinder; for a
// mover, its brush's bounds moved to where it stands), and the box is kept in the actor so that removing
// it visits the same cells. An actor whose box spans more than 99 cells along an axis, or lies beyond
// the cell numbers, is kept on one overflow list instead, which every query that walks cells offers
// after its cells; an actor with a position or size that is not a finite number is listed nowhere.
//
// Each query takes the next number of one process-wide counter and marks the actors it tests with it,
// so an actor listed in many cells is tested once.
class CollisionHash
{
public:
	// Binds the hash to its level and the level's LevelInfo, which world hits name as their actor.
	void Init(ULevelInfo* levelInfo, ULevel* level)
	{
		LevelInfo = levelInfo;
		Level = level;
	}

	// Lists an actor with bCollideActors; adding a listed actor again lists it twice.
	void AddActor(UActor* actor);
	// Unlists a listed actor from the cells of its kept box, every entry of it.
	void RemoveActor(UActor* actor);

	// Whether A's collision cylinder overlaps B's collision.
	bool ActorsOverlap(UActor* a, UActor* b);
	// The actors and the world overlapping the cylinder, one hit for each; bWorldOnly 1 tests no actors.
	TraceHitList OverlapTest(const vec3& location, bool bActors, bool bWorld, int bWorldOnly, float height, float radius);
	TraceHitList TouchingActors(UActor* actor);
	// Whether the segment is blocked: by an actor with bBlockActors other than source, or by the world.
	bool FastTrace(UActor* source, bool bActors, bool bWorld, bool bVisibility, const vec3& start, const vec3& end);
	// The nearest hit on each actor and on the world, by Time, which is the fraction of the segment one unit
	// short of the touch. Zero height and radius trace a line.
	TraceHitList Trace(const vec3& start, const vec3& end, bool bActors, bool bWorld, float height, float radius, bool bVisibility);
	// World hits along a unit direction; Time is the distance from start.
	TraceHitList TraceWorld(const dvec3& start, const dvec3& dir, bool bVisibility, double minDist, double maxDist);
	// Actors in first-found order, each once.
	Array<UActor*> CollidingActorsInRadius(const vec3& location, float radius);
	Array<UActor*> CylinderOverlaps(const vec3& location, float height, float radius);
	Array<UActor*> EncroachingActors(UActor* encroacher);
	// The first hit of a kind the filter accepts, never the tracing actor or its owners; Time 1 and no actor
	// when there is none.
	CollisionHit TraceFirstBlocking(const vec3& start, const vec3& end, UActor* tracer, const vec3& extent, const TraceFilter& filter);
	// Where a hit of a trace from start to end lies: start + (end - start) x time, per component in single
	// precision, as scripts see it.
	static vec3 HitLocation(const vec3& start, const vec3& end, float time)
	{
		return vec3(start.x + (end.x - start.x) * time, start.y + (end.y - start.y) * time, start.z + (end.z - start.z) * time);
	}

	// The key of a cell: ten bits per axis, Z lowest.
	static uint32_t CellKey(int32_t cx, int32_t cy, int32_t cz)
	{
		return ((uint32_t(cx) & 1023) << 20) | ((uint32_t(cy) & 1023) << 10) | (uint32_t(cz) & 1023);
	}
	// The actors of a cell in the order they were added; null for a cell that holds none.
	const std::vector<UActor*>* Cell(uint32_t key) const;
	uint64_t CellCount() const { return Cells.size(); }
	const std::vector<UActor*>& OverflowActors() const { return Overflow; }
	// The number the next query takes.
	static int64_t PeekNextQueryNumber();

	ULevelInfo* LevelInfo = nullptr;
	ULevel* Level = nullptr;

private:
	template<typename Offer>
	void Walk(const vec3& min, const vec3& max, int64_t query, Offer&& offer);

	std::unordered_map<uint32_t, std::vector<UActor*>> Cells;
	std::vector<UActor*> Overflow;
};
