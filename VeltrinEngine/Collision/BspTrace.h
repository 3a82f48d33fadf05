#pragma once

#include "Collision/TraceHitList.h"
#include "Utils/Vec.h"

#include <cstdint>

class UActor;
class UModel;
struct BspNode;

// Line, box and overlap queries of one BSP model: the level's (hits name its LevelInfo) or a mover's
// brush in the brush's own space (hits name the mover). A ray runs from O along D (unit length in the
// world, any length in a scaled brush) and accepts distances MinDist ≤ t < MaxDist.
//
// Damaged models answer fewer hits, never an error: no nodes, a child, vertex, point or hull-plane index
// outside its array, or a tree that loops (every walk stops after as many nodes as the model has).

// The smaller of best and the distance along the ray to the triangle (edges and corners count as inside).
double RayTriangleDistance(const dvec3& o, const dvec3& d, const dvec3& v0, const dvec3& v1, const dvec3& v2, double best);

// -1 when the box (centre p, half sizes e) lies entirely in front of the plane, 1 when entirely behind,
// 0 when it straddles it.
int ClassifyBoxToNodePlane(const dvec3& p, const dvec3& e, const vec4& plane);

struct BspTraceContext
{
	UActor* Actor = nullptr;
	const UModel* Model = nullptr;

	// Nearest accepted distance to the node's polygon, or maxDist.
	double PolygonHitDistance(const dvec3& o, const dvec3& d, const BspNode& node, double minDist, double maxDist) const;
	bool FirstHit(const dvec3& o, const dvec3& d, bool visibility, double minDist, double maxDist) const;
	// Every polygon crossed: a node's coplanar chain first, then its front subtree, then its back subtree.
	void CollectLineHits(const dvec3& o, const dvec3& d, bool visibility, TraceHitList& hits, double minDist, double maxDist) const;
	void SweepBox(TraceHitList& hits, double minDist, double maxDist, const dvec3& s, const dvec3& d, const dvec3& e) const;
	void CollectBoxOverlaps(const dvec3& p, const dvec3& e, TraceHitList& hits) const;
	// The box of half sizes e swept from s to end against the node's collision hull (which it must have).
	void TestHull(int32_t nodeIndex, TraceHitList& hits, double minDist, double maxDist, const dvec3& s, const dvec3& end, const dvec3& e) const;

private:
	bool HullOverlaps(const BspNode& node, const dvec3& p, const dvec3& e) const;
	// The hull's planes (flipped where marked) into the shared scratch array; false for a damaged run.
	bool GatherHullPlanes(const BspNode& node) const;
};

bool BspFastTrace(UActor* actor, const UModel* model, const dvec3& o, const dvec3& d, bool visibility, double minDist, double maxDist);
// Sorted by time.
TraceHitList BspLineTrace(UActor* actor, const UModel* model, const dvec3& o, const dvec3& d, bool visibility, double minDist, double maxDist);
// A box of half sizes e swept from s along d; sorted by time. visibility has no effect.
TraceHitList BspBoxTrace(UActor* actor, const UModel* model, const dvec3& s, const dvec3& d, const dvec3& e, bool visibility, double minDist,
	double maxDist);
// Every collision hull that the resting box overlaps, in traversal order. The flag has no effect.
TraceHitList BspBoxOverlap(UActor* actor, const UModel* model, const vec3& p, const vec3& e, int flag = 0);
