/*
 * Traces lines and boxes through the node tree of a BSP model. The Bsp functions at the end wrap
 * the model in a BspTraceContext, whose methods hand WalkNodes a visitor that tests a node and
 * pushes the children worth searching. Lines are tested against node polygons, boxes against the
 * convex hulls that nodes refer to. Tree order is not distance order, so line and box traces sort
 * their hits once the walk is over. The pending nodes and the gathered hull planes live in
 * unlocked statics, so queries must not run on two threads at once.
 */
#include "Collision/BspTrace.h"

#include "UObject/Level/UModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
	constexpr double Epsilon23 = 1.1920928955078125e-7; // 2^-23

	dvec3 Widen(const vec3& v)
	{
		return dvec3(v.x, v.y, v.z);
	}

	double PlaneDistance(const vec4& plane, const dvec3& p)
	{
		return double(plane.x) * p.x + double(plane.y) * p.y + double(plane.z) * p.z - double(plane.w);
	}

	// The pending nodes of every walk share one block that lives for the program and keeps its size, so
	// warmed-up walks allocate nothing. A walk works above the entries that were there when it started,
	// so a walk started inside another leaves the outer one's entries alone.
	class NodeStack
	{
	public:
		// Base has to be taken before the root is pushed, because it marks where this walk's
		// entries begin.
		explicit NodeStack(int32_t root) : Base(Entries().size()) { Push(root); }
		// Drops whatever is still pending when a walk ends early, which hands the block back to an
		// outer walk exactly as it was.
		~NodeStack() { Entries().resize(Base); }
		// A copy would share the same entries and trim them a second time.
		NodeStack(const NodeStack&) = delete;
		NodeStack& operator=(const NodeStack&) = delete;

		bool Empty() const { return Entries().size() == Base; }
		void Push(int32_t node) { Entries().push_back(node); }
		// Call only when Empty is false; otherwise it would take an entry of the outer walk.
		int32_t Pop()
		{
			int32_t node = Entries().back();
			Entries().pop_back();
			return node;
		}

	private:
		static std::vector<int32_t>& Entries()
		{
			static std::vector<int32_t> entries;
			return entries;
		}

		size_t Base;
	};

	// A walk visits each node of a sound tree once; one that visits more than the model has nodes is
	// going round a loop of a damaged file.
	struct VisitBudget
	{
		explicit VisitBudget(const UModel* model) : Left(model->Nodes.size()) {}
		bool Take()
		{
			if (Left == 0)
				return false;
			Left--;
			return true;
		}
		uint64_t Left;
	};

	// Walks the tree from the root: visit(index, node, stack) pushes the children it wants searched, the
	// one to search first last, and answers true to end the walk.
	template<typename Visit>
	bool WalkNodes(const UModel* model, Visit&& visit)
	{
		VisitBudget budget(model);
		NodeStack stack(0);
		while (!stack.Empty())
		{
			int32_t index = stack.Pop();
			const BspNode* node = model->NodeAt(index);
			// An index without a node is skipped and costs no budget. Once the budget is spent
			// nothing is visited, so nothing more is pushed and the loop drains the stack and
			// ends.
			if (node && budget.Take() && visit(index, *node, stack))
				return true;
		}
		return false;
	}

	// The children a segment reaches: the back subtree is searched after the front one.
	void PushLineChildren(const BspNode& node, const dvec3& o, const dvec3& d, double maxDist, NodeStack& stack)
	{
		// Signed distances of the two ends of the segment. A child is wanted when either end is on
		// its side, and an end exactly on the plane counts for both. With d0 5 and d1 -3 both
		// children are pushed.
		double d0 = PlaneDistance(node.Plane, o);
		double d1 = PlaneDistance(node.Plane, o + d * maxDist);
		if (node.Back >= 0 && (d0 <= 0.0 || d1 <= 0.0))
			stack.Push(node.Back);
		if (node.Front >= 0 && (d0 >= 0.0 || d1 >= 0.0))
			stack.Push(node.Front);
	}

	struct HullPlane
	{
		dvec3 Normal;
		double W = 0.0;
	};

	// The planes of the hull being tested, widened to double, shared by every box query of the program.
	std::vector<HullPlane>& HullPlanes()
	{
		static std::vector<HullPlane> planes;
		return planes;
	}

	// The working state of one swept box against one hull. Times are fractions of the sweep.
	struct SweptBoxState
	{
		dvec3 Start;
		dvec3 End;
		dvec3 Extent;
		// Both times start outside the sweep's 0 to 1, so an EnterTime still at -1 means no plane
		// was entered.
		double EnterTime = -1.0;
		double ExitTime = 2.0;
		dvec3 HitNormal;
		bool Separated = false;

		// Clips the sweep by one plane facing out of the hull, pushed out by the box's reach r
		// along n so that the box can be treated as its centre point. The latest entry and the
		// earliest exit over all planes bound the contact. For a plane z = 0, an extent of 10 and
		// a sweep from z 50 to -50: num is 40, den is 100, and the box enters at 0.4, where its
		// centre is at z 10.
		void Slab(const dvec3& n, double w)
		{
			double r = std::abs(n.x * Extent.x) + std::abs(n.y * Extent.y) + std::abs(n.z * Extent.z);
			double ds = dot(n, Start) - w;
			double de = dot(n, End) - w;
			double num = ds - r;
			// Already reaching past the plane while the centre is in front and moving inward: touching now.
			if (ds > de && -r <= num && num < 0.0)
				num = 0.0;
			double den = ds - de;
			if (den > 1e-5)
			{
				double t = num / den;
				// Strictly later only, so among planes entered at the same time the first one
				// tested supplies the normal.
				if (t > EnterTime)
				{
					EnterTime = t;
					HitNormal = n;
				}
			}
			else if (den < -1e-5)
			{
				ExitTime = std::min(ExitTime, num / den);
			}
			else if (ds > r && de > r)
			{
				Separated = true;
			}
			// Leaving one plane before or as another is entered means the box passes the hull by.
			// Separated is never cleared again.
			if (!(ExitTime > EnterTime))
				Separated = true;
		}

		// The separating axis of a hull edge (where planes j and k meet) and a box edge along axis a.
		void ClipEdgeAxis(const HullPlane& j, const HullPlane& k, const dvec3& a)
		{
			// Crossing with a removes each normal's part along a, so this compares what remains of
			// the two. Pairs that do not point the same way around a give no useful axis.
			if (dot(cross(a, j.Normal), cross(a, k.Normal)) <= 1e-5)
				return;
			dvec3 e = cross(j.Normal, k.Normal);
			double lengthSquared = dot(e, e);
			// Nearly parallel planes have no usable line of intersection, and p0 would divide by
			// almost zero.
			if (lengthSquared < 1e-6)
				return;
			// A point on both planes, from the usual formula for two planes. It needs e at its
			// full length, so it must come before e is normalised.
			dvec3 p0 = (cross(e, j.Normal) * k.W + cross(k.Normal, e) * j.W) / lengthSquared;
			double length = std::sqrt(lengthSquared);
			e = length > Epsilon23 ? e / length : dvec3();
			dvec3 n = cross(a, e);
			double nLength = length3(n);
			n = nLength > Epsilon23 ? n / nLength : dvec3();
			// Slab expects a normal that faces out of the hull, and a cross product may come out
			// either way; plane j gives the right side.
			if (dot(n, j.Normal) < 0.0)
				n = -n;
			Slab(n, dot(p0, n));
		}

		static double length3(const dvec3& v) { return std::sqrt(dot(v, v)); }
	};
}

// The Möller-Trumbore test, for either face of the triangle. The result counts in lengths of d,
// and best is returned for a miss or a farther hit. For the triangle (0,0,0), (10,0,0), (0,10,0)
// and a ray from (2,3,5) along -z: det is 100, u is 0.2, v is 0.3 and the distance is 5.
double RayTriangleDistance(const dvec3& o, const dvec3& d, const dvec3& v0, const dvec3& v1, const dvec3& v2, double best)
{
	dvec3 e1 = v1 - v0;
	dvec3 e2 = v2 - v0;
	dvec3 p = cross(d, e2);
	double det = dot(e1, p);
	// The ray is parallel to the triangle, or the triangle has no area.
	if (det > -Epsilon23 && det < Epsilon23)
		return best;
	double inv = 1.0 / det;
	dvec3 t = o - v0;
	double u = dot(t, p) * inv;
	if (u < 0.0 || u > 1.0)
		return best;
	dvec3 q = cross(t, e1);
	double v = dot(d, q) * inv;
	if (v < 0.0 || u + v > 1.0)
		return best;
	double distance = dot(e2, q) * inv;
	// A ray that starts on the triangle does not hit it.
	if (distance <= Epsilon23)
		return best;
	return std::min(best, distance);
}

// Gives -1 for a box wholly in front of the plane, 1 for one wholly behind and 0 for one that
// straddles or touches it; note that the sign is opposite to the distance's. With the plane z = 0
// and a half height of 10, a centre at z 15 gives -1 and one at z 5 gives 0.
int ClassifyBoxToNodePlane(const dvec3& p, const dvec3& e, const vec4& plane)
{
	double d = PlaneDistance(plane, p);
	double r = std::abs(double(plane.x)) * e.x + std::abs(double(plane.y)) * e.y + std::abs(double(plane.z)) * e.z;
	if (d - r > 0.0)
		return -1;
	if (d + r < 0.0)
		return 1;
	return 0;
}

// Cuts the node's polygon into a fan around its first vertex, so five vertices give the triangles
// 0-1-2, 0-2-3 and 0-3-4, and keeps the nearest hit not closer than minDist. maxDist means a miss,
// so callers must test for a result below it.
double BspTraceContext::PolygonHitDistance(const dvec3& o, const dvec3& d, const BspNode& node, double minDist, double maxDist) const
{
	if (node.VertexCount <= 2)
		return maxDist;
	if (const BspSurface* surface = Model->SurfaceAt(node.Surface); surface && (surface->PolyFlags & 8))
		return maxDist;
	double d0 = PlaneDistance(node.Plane, o);
	double d1 = PlaneDistance(node.Plane, o + d * maxDist);
	// Both ends lie strictly on one side, so the segment cannot cross the polygon and the vertices
	// need not be read.
	if ((d0 > 0.0 && d1 > 0.0) || (d0 < 0.0 && d1 < 0.0))
		return maxDist;

	auto pointOf = [&](int k) -> const vec3* {
		const BspVert* vert = Model->VertAt(node.FirstVertex + k);
		return vert ? Model->PointAt(vert->Point) : nullptr;
	};
	const vec3* first = pointOf(0);
	const vec3* previous = pointOf(1);
	if (!first || !previous)
		return maxDist;
	double result = maxDist;
	for (int k = 2; k < node.VertexCount; k++)
	{
		// One unreadable vertex makes the whole polygon a miss, including triangles already hit.
		const vec3* current = pointOf(k);
		if (!current)
			return maxDist;
		double t = RayTriangleDistance(o, d, Widen(*first), Widen(*previous), Widen(*current), maxDist);
		if (t >= minDist)
			result = std::min(result, t);
		previous = current;
	}
	return result;
}

// Answers only whether something is hit, not what is nearest: the first polygon within range ends
// the walk.
bool BspTraceContext::FirstHit(const dvec3& o, const dvec3& d, bool visibility, double minDist, double maxDist) const
{
	return WalkNodes(Model, [&](int32_t index, const BspNode& node, NodeStack& stack) {
		bool hit = false;
		Model->ForEachCoplanar(index, [&](int32_t, const BspNode& p) {
			// The coplanar loop goes on after a hit, so the flag makes the remaining polygons do
			// nothing and keeps the result from being overwritten.
			if (hit || (visibility && (p.Flags & 4)))
				return;
			double t = PolygonHitDistance(o, d, p, minDist, maxDist);
			hit = minDist <= t && t < maxDist;
		});
		if (!hit)
			PushLineChildren(node, o, d, maxDist, stack);
		return hit;
	});
}

void BspTraceContext::CollectLineHits(const dvec3& o, const dvec3& d, bool visibility, TraceHitList& hits, double minDist, double maxDist) const
{
	WalkNodes(Model, [&](int32_t index, const BspNode& node, NodeStack& stack) {
		dvec3 normal(node.Plane.x, node.Plane.y, node.Plane.z);
		// The reported normal faces back against the ray, whichever side of the plane it comes
		// from. It is taken from the visited node and shared by its coplanar polygons.
		if (dot(d, normal) > 0.0)
			normal = -normal;
		Model->ForEachCoplanar(index, [&](int32_t, const BspNode& p) {
			if (visibility && (p.Flags & 4))
				return;
			double t = PolygonHitDistance(o, d, p, minDist, maxDist);
			if (minDist <= t && t < maxDist)
				hits.Add({ float(t), vec3(float(normal.x), float(normal.y), float(normal.z)), Actor, &p, &node });
		});
		PushLineChildren(node, o, d, maxDist, stack);
		return false;
	});
}

// Reads the hull's entries from HullData, starting at CollisionBound, until a negative entry ends
// the list. Data that stops without one, or names a node that does not exist, gives false and the
// planes must not be used. The shared list is overwritten by each call, so it has to be read
// before the next hull is gathered.
bool BspTraceContext::GatherHullPlanes(const BspNode& node) const
{
	std::vector<HullPlane>& planes = HullPlanes();
	planes.clear();
	const Array<int32_t>& data = Model->HullData;
	for (uint64_t j = static_cast<uint64_t>(node.CollisionBound); j < data.size(); j++)
	{
		int32_t entry = data[j];
		if (entry < 0)
			return true;
		const BspNode* planeNode = Model->NodeAt(entry & ~(1 << 30));
		if (!planeNode)
			return false;
		HullPlane plane { dvec3(planeNode->Plane.x, planeNode->Plane.y, planeNode->Plane.z), double(planeNode->Plane.w) };
		// Bit 30 marks a plane to be used from its other side, and the rest of the entry is the
		// node index. Entry 1073741829 is node 5 reversed: normal (0, 0, 1) with W 10 becomes (0,
		// 0, -1) with W -10.
		if (entry & (1 << 30))
		{
			plane.Normal = -plane.Normal;
			plane.W = -plane.W;
		}
		if (planes.size() == planes.capacity())
			planes.reserve(2 * planes.capacity() + 2);
		planes.push_back(plane);
	}
	return false;
}

// Runs a separating-axis test of the moving box against one hull, cheapest axes first: the hull's
// bounding box, its own planes, then the edge pairs. nodeIndex must name an existing node, as it
// does when the walk is visiting it.
void BspTraceContext::TestHull(int32_t nodeIndex, TraceHitList& hits, double minDist, double maxDist, const dvec3& s, const dvec3& end,
	const dvec3& e) const
{
	const BspNode& node = *Model->NodeAt(nodeIndex);
	BoundingBox box = Model->GetNodeCollisionBound(node);
	if (!box.IsValid || !GatherHullPlanes(node))
		return;
	SweptBoxState state;
	state.Start = s;
	state.End = end;
	state.Extent = e;

	// The hull's box shrunk by 0.1 on every side, the offsets in single precision.
	const HullPlane boxPlanes[6] = {
		{ dvec3(1, 0, 0), double(box.Max.x - 0.1f) }, { dvec3(-1, 0, 0), double(-(box.Min.x + 0.1f)) },
		{ dvec3(0, 1, 0), double(box.Max.y - 0.1f) }, { dvec3(0, -1, 0), double(-(box.Min.y + 0.1f)) },
		{ dvec3(0, 0, 1), double(box.Max.z - 0.1f) }, { dvec3(0, 0, -1), double(-(box.Min.z + 0.1f)) },
	};
	for (const HullPlane& plane : boxPlanes)
	{
		state.Slab(plane.Normal, plane.W);
		if (state.Separated)
			return;
	}
	const std::vector<HullPlane>& planes = HullPlanes();
	for (const HullPlane& plane : planes)
	{
		state.Slab(plane.Normal, plane.W);
		if (state.Separated)
			return;
	}
	static const dvec3 axes[3] = { dvec3(1, 0, 0), dvec3(0, 1, 0), dvec3(0, 0, 1) };
	for (size_t j = 0; j < planes.size(); j++)
	{
		for (size_t k = 0; k < j; k++)
		{
			for (int a = 0; a < 3; a++)
			{
				double nj = planes[j].Normal[a], nk = planes[k].Normal[a];
				// Only an edge whose two planes face opposite ways along the axis can meet a box
				// edge running along that axis.
				if ((nj > 0.0 && nk < 0.0) || (nj < 0.0 && nk > 0.0))
					state.ClipEdgeAxis(planes[j], planes[k], axes[a]);
			}
		}
	}
	// A contact needs a plane that was entered, an exit after the entry, and an exit after the
	// start; a hull already left behind fails the last of these.
	if (state.Separated || !(state.EnterTime > -1.0) || !(state.ExitTime > state.EnterTime) || !(state.ExitTime > 0.0))
		return;
	// Reported 0.1 units before the box touches.
	double dist = std::max(0.0, state.EnterTime * maxDist - 0.1);
	if (minDist <= dist && dist < maxDist)
	{
		vec3 normal(float(state.HitNormal.x), float(state.HitNormal.y), float(state.HitNormal.z));
		hits.Add({ float(dist), normal, Actor, &node, &node });
	}
}

void BspTraceContext::SweepBox(TraceHitList& hits, double minDist, double maxDist, const dvec3& s, const dvec3& d, const dvec3& e) const
{
	dvec3 end = s + d * maxDist;
	// Children are chosen with a box a tenth larger than the real one, so hulls close to a node
	// plane are still reached; the hull test itself uses e.
	dvec3 grown = e * 1.1;
	WalkNodes(Model, [&](int32_t index, const BspNode& node, NodeStack& stack) {
		if (node.CollisionBound >= 0)
			TestHull(index, hits, minDist, maxDist, s, end, e);
		// Both ends are classified because the sweep may cross the plane: a child is left out only
		// when the box is wholly on the other side at the start and at the end.
		int cs = ClassifyBoxToNodePlane(s, grown, node.Plane);
		int ce = ClassifyBoxToNodePlane(end, grown, node.Plane);
		// The back child is pushed last, so its subtree is searched first.
		if (node.Front >= 0 && (cs <= 0 || ce <= 0))
			stack.Push(node.Front);
		if (node.Back >= 0 && !(cs == -1 && ce == -1))
			stack.Push(node.Back);
		return false;
	});
}

// Tests a box at rest against the hull's bounding box and then its planes. Touching counts as
// overlap. Edge axes, which TestHull also tries, are not part of this test.
bool BspTraceContext::HullOverlaps(const BspNode& node, const dvec3& p, const dvec3& e) const
{
	BoundingBox box = Model->GetNodeCollisionBound(node);
	if (!box.IsValid || !GatherHullPlanes(node))
		return false;
	vec3 pf(float(p.x), float(p.y), float(p.z));
	vec3 ef(float(e.x), float(e.y), float(e.z));
	for (int a = 0; a < 3; a++)
	{
		if (box.Min[a] > pf[a] + ef[a] || pf[a] - ef[a] > box.Max[a])
			return false;
	}
	// The gathered planes face out of the hull also for flipped entries, so outside is in front of any.
	for (const HullPlane& plane : HullPlanes())
	{
		double d = dot(plane.Normal, p) - plane.W;
		double r = std::abs(plane.Normal.x) * e.x + std::abs(plane.Normal.y) * e.y + std::abs(plane.Normal.z) * e.z;
		if (d - r > 0.0)
			return false;
	}
	return true;
}

void BspTraceContext::CollectBoxOverlaps(const dvec3& p, const dvec3& e, TraceHitList& hits) const
{
	dvec3 grown = e * 1.1;
	WalkNodes(Model, [&](int32_t, const BspNode& node, NodeStack& stack) {
		// An overlap has no time or direction, so the hit carries time 0 and a default normal.
		if (node.CollisionBound >= 0 && HullOverlaps(node, p, e))
			hits.Add({ 0.0f, vec3(), Actor, &node, &node });
		int c = ClassifyBoxToNodePlane(p, grown, node.Plane);
		// A box that straddles the plane has c 0 and goes down both sides.
		if (node.Back >= 0 && c >= 0)
			stack.Push(node.Back);
		if (node.Front >= 0 && c <= 0)
			stack.Push(node.Front);
		return false;
	});
}

bool BspFastTrace(UActor* actor, const UModel* model, const dvec3& o, const dvec3& d, bool visibility, double minDist, double maxDist)
{
	if (!model)
		return false;
	BspTraceContext context { actor, model };
	return context.FirstHit(o, d, visibility, minDist, maxDist);
}

TraceHitList BspLineTrace(UActor* actor, const UModel* model, const dvec3& o, const dvec3& d, bool visibility, double minDist, double maxDist)
{
	TraceHitList hits;
	if (!model)
		return hits;
	BspTraceContext context { actor, model };
	context.CollectLineHits(o, d, visibility, hits, minDist, maxDist);
	// The walk always takes the front subtree first, wherever the line starts, so hits arrive out
	// of order.
	hits.SortByTime();
	return hits;
}

TraceHitList BspBoxTrace(UActor* actor, const UModel* model, const dvec3& s, const dvec3& d, const dvec3& e, bool, double minDist, double maxDist)
{
	TraceHitList hits;
	if (!model)
		return hits;
	BspTraceContext context { actor, model };
	context.SweepBox(hits, minDist, maxDist, s, d, e);
	hits.SortByTime();
	return hits;
}

TraceHitList BspBoxOverlap(UActor* actor, const UModel* model, const vec3& p, const vec3& e, int)
{
	TraceHitList hits;
	if (!model)
		return hits;
	BspTraceContext context { actor, model };
	context.CollectBoxOverlaps(Widen(p), Widen(e), hits);
	// Every hit has time 0, so there is nothing to sort.
	return hits;
}
