/*
 * Keeps colliding actors in a hash of 256-unit cells and answers overlap and trace queries over
 * them and the level's BSP. AddActor and RemoveActor derive the same cells from a box kept in the
 * actor, so an actor that moves has to be removed before it is added again. The queries put a box
 * around their shape, let Walk offer the actors listed there, test each of them more closely and,
 * where asked, add the hits on the world model. Walk tells actors it has already offered by a
 * query number written into them.
 */
#include "Collision/CollisionHash.h"

#include "Collision/ActorCollision.h"
#include "Collision/BspTrace.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "Utils/Logger.h"
#include "Utils/Mat.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Shared by every hash and only ever counted up, so the mark one query leaves in an actor
	// cannot equal the number of a later query.
	int64_t NextQueryNumber = 0;

	int64_t TakeQueryNumber()
	{
		return NextQueryNumber++;
	}

	enum class CellSpan
	{
		Cells,    // a walkable range of cells
		TooMany,  // more than 99 cells along an axis, or cell numbers beyond 32 bits
		NotFinite // a bound that is not a finite number
	};

	// First and Last are both inclusive and hold cell numbers only while Span is Cells; an axis
	// that is too long keeps its zeros.
	struct CellRange
	{
		CellSpan Span = CellSpan::Cells;
		int32_t First[3] = {};
		int32_t Last[3] = {};
	};

	CellRange RangeOf(const vec3& min, const vec3& max)
	{
		CellRange range;
		// All three axes are checked before any is divided, so a bad bound on Z takes precedence
		// over an X range that is too long.
		for (int a = 0; a < 3; a++)
		{
			if (!std::isfinite(min[a]) || !std::isfinite(max[a]))
			{
				range.Span = CellSpan::NotFinite;
				return range;
			}
		}
		for (int a = 0; a < 3; a++)
		{
			// Floor rather than truncation keeps the cells on either side of zero apart: -10 lies
			// in cell -1 and 10 in cell 0. A box from 230 to 270 covers cells 0 and 1.
			float first = std::floor(min[a] / 256.0f);
			float last = std::floor(max[a] / 256.0f);
			// Tested while still in float, because converting a value outside the int32_t range is
			// undefined. Exactly 99 cells still pass.
			if (last - first + 1.0f > 99.0f || first < -2147483648.0f || last >= 2147483648.0f)
			{
				range.Span = CellSpan::TooMany;
				continue;
			}
			range.First[a] = int32_t(first);
			range.Last[a] = int32_t(last);
		}
		return range;
	}

	// Z outermost, X innermost.
	template<typename Visit>
	bool ForEachKey(const CellRange& range, Visit&& visit)
	{
		// Stops with true as soon as visit returns true. A key keeps ten bits per axis, so cells
		// 1024 apart share one, but a range of at most 99 cells per axis never produces the same
		// key twice.
		for (int32_t cz = range.First[2]; cz <= range.Last[2]; cz++)
			for (int32_t cy = range.First[1]; cy <= range.Last[1]; cy++)
				for (int32_t cx = range.First[0]; cx <= range.Last[0]; cx++)
					if (visit(CollisionHash::CellKey(cx, cy, cz)))
						return true;
		return false;
	}

	dvec3 Widen(const vec3& v)
	{
		return dvec3(v.x, v.y, v.z);
	}

	UModel* WorldModel(ULevel* level)
	{
		return level ? level->Model : nullptr;
	}

	// The box an actor is listed with: around its cylinder, or a mover's brush bounds moved to the world
	// (Location + R(MainScale × (P − PrePivot))) and grown by 0.1 on every side.
	void ActorBox(UActor* actor, vec3& centre, vec3& extent)
	{
		// A mover without a brush is boxed by its cylinder like other actors.
		UModel* brush = dynamic_cast<UMover*>(actor) ? actor->Brush().Get() : nullptr;
		if (!brush)
		{
			centre = actor->Location();
			extent = vec3(actor->CollisionRadius(), actor->CollisionRadius(), actor->CollisionHeight());
			return;
		}
		RotatorAxes axes = GetRotatorAxes(actor->Rotation());
		vec3 scale = actor->Value<vec3>(PropOffsets_Brush.MainScale);
		vec3 columns[3] = { axes.X * scale.x, axes.Y * scale.y, axes.Z * scale.z };
		const vec3& pivot = actor->PrePivot();
		// Folding the pivot into the translation leaves one matrix for the whole brush. Unrotated,
		// with scale 2, pivot 16 and location 100, the origin is 100 - 32 = 68, and a point at 20
		// lands on 68 + 40 = 108, the same as 100 + 2 × (20 - 16).
		vec3 origin = actor->Location() - (columns[0] * pivot.x + columns[1] * pivot.y + columns[2] * pivot.z);
		mat4 matrix = mat4::identity();
		for (int c = 0; c < 3; c++)
			for (int r = 0; r < 3; r++)
				matrix(r, c) = columns[c][r];
		for (int r = 0; r < 3; r++)
			matrix(r, 3) = origin[r];
		BoundingBox box = BoundingBox::Transform(brush->Bounds, matrix);
		centre = (box.Min + box.Max) * 0.5f;
		extent = (box.Max - box.Min) * 0.5f + vec3(0.1f, 0.1f, 0.1f);
	}

	void RemoveEntries(std::vector<UActor*>& list, UActor* actor)
	{
		list.erase(std::remove(list.begin(), list.end(), actor), list.end());
	}

	// Keeps the first hit of each actor, in order.
	void KeepFirstOfEachActor(TraceHitList& hits)
	{
		// Compacts in place: kept never passes i, so no unread hit is overwritten. Actors A, B, A,
		// C become A, B, C.
		uint64_t kept = 0;
		for (uint64_t i = 0; i < hits.size(); i++)
		{
			bool seen = false;
			for (uint64_t j = 0; j < kept && !seen; j++)
				seen = hits[j].Actor == hits[i].Actor;
			if (!seen)
				hits[kept++] = hits[i];
		}
		hits.Truncate(kept);
	}
}

int64_t CollisionHash::PeekNextQueryNumber()
{
	return NextQueryNumber;
}

const std::vector<UActor*>* CollisionHash::Cell(uint32_t key) const
{
	auto found = Cells.find(key);
	return found == Cells.end() ? nullptr : &found->second;
}

void CollisionHash::AddActor(UActor* actor)
{
	if (!actor->bCollideActors())
		return;
	vec3 centre, extent;
	ActorBox(actor, centre, extent);
	CellRange range = RangeOf(centre - extent, centre + extent);
	if (range.Span == CellSpan::NotFinite)
	{
		Logger::Get().LogOnce("collision hash: not a number",
			"Actor " + actor->Name.ToString() + " has a position or collision size that is not a number and is left out of the collision hash");
		return;
	}
	// RemoveActor finds the entries through this box alone. Adding the actor again after a move
	// would replace the box and leave the entries in the old cells out of reach.
	actor->InCollisionHash = true;
	actor->CollisionHashCenter = centre;
	actor->CollisionHashExtent = extent;
	if (range.Span == CellSpan::TooMany)
	{
		Overflow.push_back(actor);
		return;
	}
	ForEachKey(range, [&](uint32_t key) {
		Cells[key].push_back(actor);
		return false;
	});
}

void CollisionHash::RemoveActor(UActor* actor)
{
	// Asks the flag set by AddActor, not bCollideActors, so an actor whose collision was switched
	// off after it was listed can still be taken out.
	if (!actor->InCollisionHash)
		return;
	const vec3& centre = actor->CollisionHashCenter;
	const vec3& extent = actor->CollisionHashExtent;
	CellRange range = RangeOf(centre - extent, centre + extent);
	if (range.Span == CellSpan::Cells)
	{
		ForEachKey(range, [&](uint32_t key) {
			auto found = Cells.find(key);
			if (found != Cells.end())
			{
				// Emptied cells are erased, which lets Cell return null for them and CellCount
				// count only occupied cells.
				RemoveEntries(found->second, actor);
				if (found->second.empty())
					Cells.erase(found);
			}
			return false;
		});
	}
	else
	{
		RemoveEntries(Overflow, actor);
	}
	actor->InCollisionHash = false;
}

template<typename Offer>
void CollisionHash::Walk(const vec3& min, const vec3& max, int64_t query, Offer&& offer)
{
	CellRange range = RangeOf(min, max);
	// A query box that is too large or not finite offers no actor, not even from the overflow
	// list.
	if (range.Span != CellSpan::Cells)
		return;
	// The lists are iterated directly, so offer must not add actors to this hash or remove them
	// from it.
	auto offerList = [&](const std::vector<UActor*>& list) {
		for (UActor* actor : list)
		{
			if (actor->CollisionQueryMark == query)
				continue;
			// The mark has room for one query: a second one started inside offer would overwrite
			// it, and the outer walk could then offer the same actor again.
			actor->CollisionQueryMark = query;
			if (offer(actor))
				return true;
		}
		return false;
	};
	bool stopped = ForEachKey(range, [&](uint32_t key) {
		auto found = Cells.find(key);
		return found != Cells.end() && offerList(found->second);
	});
	// Overflow actors have no cells to be found by, so each walk that was not stopped early has to
	// try them all.
	if (!stopped)
		offerList(Overflow);
}

bool CollisionHash::ActorsOverlap(UActor* a, UActor* b)
{
	return ActorCylinderOverlap(a->Location(), b, a->CollisionHeight(), a->CollisionRadius());
}

TraceHitList CollisionHash::OverlapTest(const vec3& location, bool bActors, bool bWorld, int bWorldOnly, float height, float radius)
{
	TraceHitList hits;
	if (!bActors && !bWorld)
		return hits;
	vec3 extent(radius, radius, height);
	if (bActors && bWorldOnly != 1)
	{
		Walk(location - extent, location + extent, TakeQueryNumber(), [&](UActor* actor) {
			if (ActorCylinderOverlap(location, actor, height, radius))
				hits.Add({ 0.0f, vec3(), actor, nullptr, nullptr });
			return false;
		});
	}
	// A cylinder with zero radius and height skips the world test.
	if (bWorld && extent != vec3())
		hits.AddHit(BspBoxOverlap(LevelInfo, WorldModel(Level), location, extent, bWorldOnly));
	// Several hulls can each report the LevelInfo; one hit of them is kept.
	hits.SortByActor();
	KeepFirstOfEachActor(hits);
	return hits;
}

TraceHitList CollisionHash::TouchingActors(UActor* actor)
{
	return OverlapTest(actor->Location(), true, false, 0, actor->CollisionHeight(), actor->CollisionRadius());
}

bool CollisionHash::FastTrace(UActor* source, bool bActors, bool bWorld, bool bVisibility, const vec3& start, const vec3& end)
{
	if (start == end || (!bActors && !bWorld))
		return false;
	dvec3 delta = Widen(end) - Widen(start);
	double length = std::sqrt(dot(delta, delta));
	// Written as a negated comparison so that a length that is not a number also counts as
	// unblocked.
	if (!(length > double(0.01f)))
		return false;
	dvec3 dir = delta / length;
	double minDist = double(0.01f);
	double maxDist = length + 1.0;
	dvec3 origin = Widen(start);

	vec3 min(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z));
	vec3 max(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z));
	bool blocked = false;
	TraceHitList scratch;
	// One hit is enough, so the walk ends at the first blocking actor, and the world is traced
	// only when no actor blocks.
	Walk(min, max, TakeQueryNumber(), [&](UActor* actor) {
		if (actor == source || !actor->bBlockActors())
			return false;
		TraceActor(actor, origin, dir, bActors, bWorld, minDist, maxDist, 0.0, 0.0, bVisibility, scratch);
		blocked = !scratch.empty();
		return blocked;
	});
	if (blocked)
		return true;
	return bWorld && BspFastTrace(LevelInfo, WorldModel(Level), origin, dir, bVisibility, minDist, maxDist);
}

TraceHitList CollisionHash::Trace(const vec3& start, const vec3& end, bool bActors, bool bWorld, float height, float radius, bool bVisibility)
{
	TraceHitList hits;
	if (start == end || (!bActors && !bWorld))
		return hits;
	dvec3 delta = Widen(end) - Widen(start);
	double length = std::sqrt(dot(delta, delta));
	if (!(length > 0.0))
		return hits;
	dvec3 dir = delta / length;
	// The query reaches one unit past the end because the final times are set back by one unit.
	// For a segment of 100, a touch at distance 51 becomes (51 - 1) / 100 = 0.5, and a touch
	// closer than one unit becomes 0.
	double maxDist = length + 1.0;
	dvec3 origin = Widen(start);

	// The segment's box grows by the cylinder's half sizes, so actors that only the moving
	// cylinder's side would reach are offered too.
	vec3 grow(radius, radius, height);
	vec3 min = vec3(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)) - grow;
	vec3 max = vec3(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z)) + grow;
	Walk(min, max, TakeQueryNumber(), [&](UActor* actor) {
		TraceActor(actor, origin, dir, bActors, bWorld, 0.0, maxDist, height, radius, bVisibility, hits);
		return false;
	});
	if (bWorld)
	{
		UModel* model = WorldModel(Level);
		if (radius != 0.0f || height != 0.0f)
			hits.AddHit(BspBoxTrace(LevelInfo, model, origin, dir, dvec3(radius, radius, height), bVisibility, 0.0, maxDist));
		else
			hits.AddHit(BspLineTrace(LevelInfo, model, origin, dir, bVisibility, 0.0, maxDist));
	}
	// Sorting comes first, so the hit kept for each actor is its nearest.
	hits.SortByTime();
	KeepFirstOfEachActor(hits);
	// One unit short of the touch, as a fraction of the segment.
	for (CollisionHit& hit : hits)
		hit.Time = float(double(std::max(0.0f, hit.Time - 1.0f)) / (maxDist - 1.0));
	return hits;
}

TraceHitList CollisionHash::TraceWorld(const dvec3& start, const dvec3& dir, bool bVisibility, double minDist, double maxDist)
{
	// Unlike Trace, hands back distances as they are, without the one-unit setback or the
	// conversion to a fraction.
	return BspLineTrace(LevelInfo, WorldModel(Level), start, dir, bVisibility, minDist, maxDist);
}

Array<UActor*> CollisionHash::CollidingActorsInRadius(const vec3& location, float radius)
{
	Array<UActor*> actors;
	vec3 extent(radius, radius, radius);
	Walk(location - extent, location + extent, TakeQueryNumber(), [&](UActor* actor) {
		if (ActorTouchesSphere(location, actor, radius))
			actors.push_back(actor);
		return false;
	});
	return actors;
}

Array<UActor*> CollisionHash::CylinderOverlaps(const vec3& location, float height, float radius)
{
	Array<UActor*> actors;
	vec3 extent(radius, radius, height);
	Walk(location - extent, location + extent, TakeQueryNumber(), [&](UActor* actor) {
		if (ActorCylinderOverlap(location, actor, height, radius))
			actors.push_back(actor);
		return false;
	});
	return actors;
}

Array<UActor*> CollisionHash::EncroachingActors(UActor* encroacher)
{
	UModel* brush = encroacher->Brush();
	if (!brush)
		return CylinderOverlaps(encroacher->Location(), encroacher->CollisionHeight(), encroacher->CollisionRadius());
	Array<UActor*> actors;
	// The brush stays in its own space and each candidate is brought into it, so the hull test
	// needs no transformed copy of the brush.
	BrushFrame frame(encroacher);
	vec3 extent(encroacher->CollisionRadius(), encroacher->CollisionRadius(), encroacher->CollisionHeight());
	const vec3& location = encroacher->Location();
	Walk(location - extent, location + extent, TakeQueryNumber(), [&](UActor* actor) {
		if (actor == encroacher || actor->Brush())
			return false;
		dvec3 p = frame.Local(Widen(actor->Location()));
		float radius = actor->CollisionRadius(), height = actor->CollisionHeight();
		// Half sizes are divided by the scale to match the local point: radius 20 under scale 2
		// becomes 10. The absolute value keeps them positive for a mirrored brush.
		vec3 localExtent(radius / std::abs(frame.Scale.x), radius / std::abs(frame.Scale.y), height / std::abs(frame.Scale.z));
		vec3 localPoint(float(p.x), float(p.y), float(p.z));
		if (!BspBoxOverlap(encroacher, brush, localPoint, localExtent, 0).empty())
			actors.push_back(actor);
		return false;
	});
	return actors;
}

CollisionHit CollisionHash::TraceFirstBlocking(const vec3& start, const vec3& end, UActor* tracer, const vec3& extent, const TraceFilter& filter)
{
	bool bActors = filter.bPawns || filter.bMovers || filter.bOthers || filter.bZoneInfos || filter.bOnlyProjTargets;
	// Only x and z of extent are used, as radius and height. The hits come back sorted by time, so
	// the first one that passes is the nearest accepted.
	TraceHitList hits = Trace(start, end, bActors, filter.bWorld, extent.z, extent.x, false);
	for (const CollisionHit& hit : hits)
	{
		UActor* actor = hit.Actor;
		if (actor == LevelInfo)
		{
			if (filter.bWorld)
				return hit;
			continue;
		}
		// Covers the tracer and its owners; the loop goes on to whatever lies behind them, as it
		// does after any refused hit.
		if (tracer && UActor::IsOwnedBy(tracer, actor))
			continue;
		// The first matching class decides. bOnlyProjTargets narrows bOthers and accepts nothing
		// by itself: such an actor needs bProjTarget, or both bBlockActors and bBlockPlayers.
		bool passes;
		if (actor->IsA(NameString("Pawn")))
			passes = filter.bPawns;
		else if (actor->IsA(NameString("Mover")))
			passes = filter.bMovers;
		else if (actor->IsA(NameString("ZoneInfo")))
			passes = filter.bZoneInfos;
		else
			passes = filter.bOthers && (!filter.bOnlyProjTargets || actor->bProjTarget() || (actor->bBlockActors() && actor->bBlockPlayers()));
		if (passes)
			return hit;
	}
	return CollisionHit();
}
