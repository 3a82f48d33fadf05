#include "Collision/BspTrace.h"
#include "Support/BspBuilder.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/UModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
	UActor* const Hitter = reinterpret_cast<UActor*>(uintptr_t(64));

	dvec3 Unit(double x, double y, double z)
	{
		return normalize(dvec3(x, y, z));
	}

	int32_t FloatBits(float value)
	{
		int32_t bits;
		std::memcpy(&bits, &value, sizeof(bits));
		return bits;
	}

	// A model made node by node: squares in planes x = X, facing +X.
	struct ModelMaker
	{
		UModel* Model = GC::New<UModel>(NameString("Made"), nullptr, ObjectFlags::NoFlags);

		int32_t Square(float x, float y, float z, float half, uint8_t flags = 0, uint32_t polyFlags = 0)
		{
			BspNode node;
			node.Plane = vec4(1, 0, 0, x);
			node.Flags = flags;
			node.FirstVertex = int32_t(Model->Verts.size());
			node.VertexCount = 4;
			node.Surface = int32_t(Model->Surfaces.size());
			BspSurface surface;
			surface.PolyFlags = polyFlags;
			Model->Surfaces.push_back(surface);
			for (vec3 corner : { vec3(x, y - half, z - half), vec3(x, y + half, z - half), vec3(x, y + half, z + half), vec3(x, y - half, z + half) })
			{
				Model->Verts.push_back(BspVert { int32_t(Model->Points.size()), 0 });
				Model->Points.push_back(corner);
			}
			Model->Nodes.push_back(node);
			return int32_t(Model->Nodes.size() - 1);
		}

		BspNode& Node(int32_t index) { return Model->Nodes[uint64_t(index)]; }

		// A hull of its box alone (no planes).
		int32_t BoxHull(const vec3& min, const vec3& max)
		{
			int32_t start = int32_t(Model->HullData.size());
			Model->HullData.push_back(-1);
			for (float value : { min.x, min.y, min.z, max.x, max.y, max.z })
				Model->HullData.push_back(FloatBits(value));
			return start;
		}
	};

	UModel* BoxModel(const vec3& min, const vec3& max)
	{
		BspBuilder builder;
		builder.Box(min, max);
		return builder.Build();
	}
}

TEST(BspTrace, LineTracesReportEveryCrossingPolygonSorted)
{
	UModel* wall = BoxModel(vec3(50, -100, -100), vec3(60, 100, 100));
	TraceHitList hits = BspLineTrace(Hitter, wall, dvec3(0, 0, 0), Unit(1, 0, 0), false, 0, 101);
	ASSERT_EQ(hits.size(), 2u);
	EXPECT_FLOAT_EQ(hits[0].Time, 50);
	EXPECT_EQ(hits[0].Normal, vec3(-1, 0, 0));
	EXPECT_EQ(hits[0].Actor, Hitter);
	EXPECT_EQ(hits[0].Node, &wall->Nodes[0]);
	EXPECT_EQ(hits[0].PlaneNode, &wall->Nodes[0]);
	EXPECT_FLOAT_EQ(hits[1].Time, 60);
	EXPECT_EQ(hits[1].Normal, vec3(-1, 0, 0)); // faces the start
	EXPECT_TRUE(BspFastTrace(Hitter, wall, dvec3(0, 0, 0), Unit(1, 0, 0), false, 0, 101));

	// Accepted distances are MinDist ≤ t < MaxDist.
	struct Case
	{
		double MinDist, MaxDist;
		uint64_t Hits;
	};
	for (const Case& c : { Case { 0, 50, 0 }, Case { 0, 50.001, 1 }, Case { 50, 70, 2 }, Case { 50.001, 70, 1 }, Case { 0, 40, 0 } })
	{
		SCOPED_TRACE(testing::Message() << c.MinDist << " " << c.MaxDist);
		EXPECT_EQ(BspLineTrace(Hitter, wall, dvec3(0, 0, 0), Unit(1, 0, 0), false, c.MinDist, c.MaxDist).size(), c.Hits);
		EXPECT_EQ(BspFastTrace(Hitter, wall, dvec3(0, 0, 0), Unit(1, 0, 0), false, c.MinDist, c.MaxDist), c.Hits > 0);
	}
	// A hit before distance 1 needs an actor.
	EXPECT_THROW(BspLineTrace(nullptr, wall, dvec3(49.5, 0, 0), Unit(1, 0, 0), false, 0, 101), std::exception);
}

TEST(BspTrace, CoplanarChainsFlagsAndFanEdges)
{
	ModelMaker m;
	int32_t a = m.Square(50, 0, 0, 10);
	int32_t b = m.Square(50, 5, 0, 10);
	m.Node(a).Coplanar = b;
	int32_t glass = m.Square(30, 0, 0, 10, 4);
	int32_t ghost = m.Square(20, 0, 0, 10, 0, 8);
	m.Node(a).Back = glass;
	m.Node(glass).Back = ghost;

	// Both squares of the chain are reported, with the chain's first node as the plane node.
	TraceHitList hits = BspLineTrace(Hitter, m.Model, dvec3(0, 2, 0), Unit(1, 0, 0), true, 0, 100);
	ASSERT_EQ(hits.size(), 2u);
	EXPECT_EQ(hits[0].Node, &m.Node(a));
	EXPECT_EQ(hits[1].Node, &m.Node(b));
	EXPECT_EQ(hits[1].PlaneNode, &m.Node(a));

	// Without visibility the flagged node blocks; the non-solid surface never does.
	hits = BspLineTrace(Hitter, m.Model, dvec3(0, 2, 0), Unit(1, 0, 0), false, 0, 100);
	ASSERT_EQ(hits.size(), 3u);
	EXPECT_EQ(hits[0].Node, &m.Node(glass));
	EXPECT_FALSE(BspFastTrace(Hitter, m.Model, dvec3(0, 2, 0), Unit(1, 0, 0), true, 0, 45));
	EXPECT_TRUE(BspFastTrace(Hitter, m.Model, dvec3(0, 2, 0), Unit(1, 0, 0), false, 0, 45));

	// Through the diagonal that splits a square into its two triangles: one hit.
	EXPECT_EQ(BspLineTrace(Hitter, m.Model, dvec3(0, -7, -7), Unit(1, 0, 0), true, 0, 100).size(), 1u);
	// A segment whose far end lies on the plane tests the polygon, but a hit at MaxDist is not taken.
	EXPECT_TRUE(BspLineTrace(Hitter, m.Model, dvec3(0, -5, 0), Unit(1, 0, 0), true, 0, 50).empty());
}

TEST(BspTrace, DamagedModelsAnswerNoHitInsteadOfReadingOutside)
{
	UModel* empty = GC::New<UModel>(NameString("Empty"), nullptr, ObjectFlags::NoFlags);
	EXPECT_TRUE(BspLineTrace(Hitter, empty, dvec3(), Unit(1, 0, 0), false, 0, 100).empty());
	EXPECT_FALSE(BspFastTrace(Hitter, empty, dvec3(), Unit(1, 0, 0), false, 0, 100));
	EXPECT_TRUE(BspBoxTrace(Hitter, empty, dvec3(), Unit(1, 0, 0), dvec3(1, 1, 1), false, 0, 100).empty());
	EXPECT_TRUE(BspBoxOverlap(Hitter, empty, vec3(), vec3(1, 1, 1)).empty());

	ModelMaker m;
	int32_t a = m.Square(50, 0, 0, 10);
	int32_t b = m.Square(60, 0, 0, 10);
	m.Node(a).Back = b;
	m.Node(b).Back = a; // a loop
	m.Node(a).Front = 7; // outside the nodes
	m.Node(b).FirstVertex = 1000;
	m.Node(a).CollisionBound = m.BoxHull(vec3(-1, -1, -1), vec3(1, 1, 1));
	m.Model->HullData[0] = 99; // a hull plane node outside the nodes, and then no end mark
	TraceHitList hits = BspLineTrace(Hitter, m.Model, dvec3(0, 0, 0), Unit(1, 0, 0), false, 0, 100);
	ASSERT_EQ(hits.size(), 1u);
	EXPECT_EQ(hits[0].Node, &m.Node(a));
	EXPECT_TRUE(BspBoxOverlap(Hitter, m.Model, vec3(), vec3(1, 1, 1)).empty());
	EXPECT_TRUE(BspBoxTrace(Hitter, m.Model, dvec3(-20, 0, 0), Unit(1, 0, 0), dvec3(1, 1, 1), false, 0, 100).empty());
}

TEST(BspTrace, BoxesSweptIntoHulls)
{
	UModel* slope = [] {
		BspBuilder builder;
		builder.SlantedPlane(vec3(-400, -400, 300), vec3(400, 400, -300), 100); // 0.6x + 0.8z = 0
		return builder.Build();
	}();
	UModel* floor = BoxModel(vec3(-500, -500, -1000), vec3(500, 500, 0));
	struct Case
	{
		const char* What;
		UModel* Model;
		dvec3 Start;
		double MaxDist;
		uint64_t Hits;
		float Time;
		vec3 Normal;
	};
	const Case cases[] = {
		{ "onto a slanted plane", slope, dvec3(0, 0, 100), 200, 1, 82.4f, vec3(0.6f, 0, 0.8f) },
		{ "onto the top of a box", floor, dvec3(0, 0, 100), 200, 1, 90.0f, vec3(0, 0, 1) },
		{ "starting inside, a long sweep", floor, dvec3(0, 0, -50), 70, 1, 0.0f, vec3(0, 0, 1) },
		{ "starting inside, a short sweep", floor, dvec3(0, 0, -50), 10, 0, 0.0f, vec3() },
		{ "starting touching", floor, dvec3(0, 0, 10), 50, 1, 0.0f, vec3(0, 0, 1) },
		{ "stopping short", floor, dvec3(0, 0, 100), 80, 0, 0.0f, vec3() },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		TraceHitList hits = BspBoxTrace(Hitter, c.Model, c.Start, Unit(0, 0, -1), dvec3(10, 10, 10), false, 0, c.MaxDist);
		// The builder gives every face node of a solid the solid's hull, so a hull is met once per face.
		ASSERT_EQ(hits.size(), c.Hits * c.Model->Nodes.size());
		if (c.Hits == 0)
			continue;
		for (const CollisionHit& hit : hits)
			EXPECT_EQ(hit.Time, hits[0].Time);
		EXPECT_NEAR(hits[0].Time, c.Time, 1e-3);
		EXPECT_NEAR(hits[0].Normal.x, c.Normal.x, 1e-5);
		EXPECT_NEAR(hits[0].Normal.z, c.Normal.z, 1e-5);
		EXPECT_EQ(hits[0].Node, hits[0].PlaneNode);
	}

	// Parallel to a face: outside it no hit, inside it the other planes decide.
	EXPECT_TRUE(BspBoxTrace(Hitter, floor, dvec3(-800, 0, 20), Unit(1, 0, 0), dvec3(10, 10, 10), false, 0, 1600).empty());
	TraceHitList inside = BspBoxTrace(Hitter, floor, dvec3(-800, 0, -20), Unit(1, 0, 0), dvec3(10, 10, 10), false, 0, 1600);
	ASSERT_EQ(inside.size(), 6u);
	EXPECT_NEAR(inside[0].Time, 290, 1e-3);
	EXPECT_NEAR(inside[0].Normal.x, -1, 1e-6);
}

TEST(BspTrace, DeepTreesKeepTheHullsBeyondSixtyFourPendingNodes)
{
	// A chain of 100 nodes in one plane that every box straddles; each has a leaf in front, and only the
	// last leaf has a hull.
	ModelMaker m;
	for (int i = 0; i < 200; i++)
	{
		BspNode node;
		node.Plane = vec4(0, 0, 1, 0);
		if (i < 100)
		{
			node.Back = i + 1 < 100 ? i + 1 : -1;
			node.Front = 100 + i;
		}
		m.Model->Nodes.push_back(node);
	}
	m.Node(199).CollisionBound = m.BoxHull(vec3(100, -50, -50), vec3(200, 50, 50));
	TraceHitList hits = BspBoxTrace(Hitter, m.Model, dvec3(0, 0, 0), Unit(1, 0, 0), dvec3(10, 10, 10), false, 0, 300);
	ASSERT_EQ(hits.size(), 1u);
	EXPECT_NEAR(hits[0].Time, 90, 1e-3);
	EXPECT_EQ(hits[0].Node, &m.Node(199));
	EXPECT_EQ(BspBoxOverlap(Hitter, m.Model, vec3(150, 0, 0), vec3(1, 1, 1)).size(), 1u);
}

TEST(BspTrace, RestingBoxesOverlapEveryHullTheyTouch)
{
	BspBuilder builder;
	builder.Box(vec3(0, 0, 0), vec3(100, 100, 100)).Box(vec3(50, 0, 0), vec3(150, 100, 100));
	UModel* model = builder.Build();
	// A solid's hull is met at each of its six face nodes. The builder's tree leads a point inside the first
	// solid no further, so the second solid's hull is found only outside the first.
	TraceHitList first = BspBoxOverlap(Hitter, model, vec3(75, 50, 50), vec3(5, 5, 5));
	ASSERT_EQ(first.size(), 6u);
	EXPECT_EQ(first[0].Time, 0.0f);
	EXPECT_EQ(first[0].Normal, vec3());
	EXPECT_EQ(first[0].Node, &model->Nodes[0]);
	EXPECT_EQ(first[5].Node, &model->Nodes[5]);
	TraceHitList second = BspBoxOverlap(Hitter, model, vec3(125, 50, 50), vec3(5, 5, 5));
	ASSERT_EQ(second.size(), 6u);
	EXPECT_EQ(second[0].Node, &model->Nodes[6]);
	EXPECT_NE(model->Nodes[0].CollisionBound, model->Nodes[6].CollisionBound);
	// Exactly touching a face from outside overlaps; 0.001 further out does not.
	EXPECT_FALSE(BspBoxOverlap(Hitter, model, vec3(160, 50, 50), vec3(10, 10, 10)).empty());
	EXPECT_TRUE(BspBoxOverlap(Hitter, model, vec3(160.001f, 50, 50), vec3(10, 10, 10)).empty());
	EXPECT_TRUE(BspBoxOverlap(Hitter, model, vec3(75, 50, 200), vec3(10, 10, 10)).empty());
}
