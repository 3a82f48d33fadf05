#include "UObject/MapTestSupport.h"

#include "Support/BspBuilder.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

namespace
{
	// Five shapes side by side along x, then a water volume of zone 2.
	BspBuilder Shapes()
	{
		BspBuilder builder;
		builder.Box(vec3(0, 0, 0), vec3(100, 100, 100))
			.Wedge(vec3(200, 0, 0), vec3(300, 100, 100))
			.SlantedPlane(vec3(400, 0, 0), vec3(500, 100, 100), 20)
			.Step(vec3(600, 0, 0), vec3(700, 100, 100))
			.Box(vec3(800, 0, 0), vec3(900, 100, 100), 2);
		return builder;
	}

	struct RegionCase
	{
		vec3 Point;
		int32_t Leaf;
		uint8_t Zone;
	};

	void ExpectRegions(UModel* model, const std::vector<RegionCase>& cases)
	{
		ULevelInfo* level = GC::New<ULevelInfo>(NameString("LevelInfo0"), nullptr, ObjectFlags::NoFlags);
		for (const RegionCase& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.Point.x << " " << c.Point.y << " " << c.Point.z);
			PointRegion region = model->FindRegion(c.Point, level);
			EXPECT_EQ(region.BspLeaf, c.Leaf);
			EXPECT_EQ(region.ZoneNumber, c.Zone);
		}
	}

	const std::vector<RegionCase> ShapeCases = {
		{ vec3(50, 50, 50), BspBuilder::SolidLeaf(0), 0 },
		{ vec3(150, 50, 50), BspBuilder::OpenLeaf, 1 },
		{ vec3(210, 50, 50), BspBuilder::SolidLeaf(1), 0 },   // the wedge's high side
		{ vec3(290, 50, 50), BspBuilder::OpenLeaf, 1 },       // above its low side
		{ vec3(450, 50, 40), BspBuilder::SolidLeaf(2), 0 },   // in the ramp
		{ vec3(450, 50, 60), BspBuilder::OpenLeaf, 1 },       // above it
		{ vec3(450, 50, 10), BspBuilder::OpenLeaf, 1 },       // under it
		{ vec3(625, 50, 25), BspBuilder::SolidLeaf(3), 0 },   // the step's lower box
		{ vec3(625, 50, 75), BspBuilder::OpenLeaf, 1 },       // on the step
		{ vec3(675, 50, 75), BspBuilder::SolidLeaf(4), 0 },   // its upper box
		{ vec3(850, 50, 50), BspBuilder::SolidLeaf(5), 2 },   // the water
		{ vec3(50, 50, 150), BspBuilder::OpenLeaf, 1 },
	};
}

TEST(BspBuilder, FindRegionAnswersEachRegionInOpenAirAndInARoom)
{
	UModel* open = Shapes().Build();
	EXPECT_EQ(open->CountBadIndices(), 0u);
	EXPECT_EQ(open->Zones.size(), 3u);
	ExpectRegions(open, ShapeCases);
	ExpectRegions(open, { { vec3(-5000, 0, 0), BspBuilder::OpenLeaf, 1 } });

	BspBuilder builder = Shapes();
	builder.Room(vec3(-100, -100, -100), vec3(1000, 200, 200));
	UModel* room = builder.Build();
	EXPECT_EQ(room->CountBadIndices(), 0u);
	ExpectRegions(room, ShapeCases);
	ExpectRegions(room, { { vec3(-500, 0, 0), BspBuilder::OutsideLeaf, 0 }, { vec3(50, 50, 500), BspBuilder::OutsideLeaf, 0 },
		{ vec3(-50, 150, 150), BspBuilder::OpenLeaf, 1 } });
}

TEST(BspBuilder, FacesHullsAndBoundsDescribeTheSolids)
{
	BspBuilder builder;
	builder.Box(vec3(0, 0, 0), vec3(100, 100, 100)).Wedge(vec3(200, 0, 0), vec3(300, 100, 100));
	UModel* model = builder.Build();
	ASSERT_EQ(model->Nodes.size(), 11u);
	// The box's top face: four corners at height 100 in the vertex pool, one polygon in the list.
	const BspNode& top = model->Nodes[5];
	ASSERT_EQ(top.VertexCount, 4);
	for (int i = 0; i < 4; i++)
		EXPECT_FLOAT_EQ(model->PointAt(model->VertAt(top.FirstVertex + i)->Point)->z, 100.0f);
	EXPECT_EQ(model->Polys->Polygons[5].Vertices.size(), 4u);
	// The wedge's sides are triangles.
	EXPECT_EQ(model->Nodes[6 + 2].VertexCount, 3);

	BoundingBox hull = model->GetNodeCollisionBound(model->Nodes[7]);
	EXPECT_EQ(hull.IsValid, 1);
	// The wedge's slope is clipped in doubles and stored as floats.
	EXPECT_LT(length(hull.Min - vec3(200, 0, 0)), 0.01f);
	EXPECT_LT(length(hull.Max - vec3(300, 100, 100)), 0.01f);
	// The box's nodes lead on to the wedge, so their render bound covers both.
	EXPECT_EQ(model->RenderBoundAt(top.RenderBound)->Max.x, 300.0f);
	EXPECT_EQ(model->RenderBoundAt(model->Nodes[6].RenderBound)->Min.x, 200.0f);
	EXPECT_LT(length(model->Bounds.Max - vec3(300, 100, 100)), 0.01f);
}

TEST(BspBuilder, AModelWrittenToAMapLoadsBackTheSame)
{
	for (int version : { 62, 68 })
	{
		SCOPED_TRACE(version);
		BspBuilder builder = Shapes();
		builder.LitSurfaces = 5;
		UModel* built = builder.Build();
		MapFixture f(version);
		int32_t ref = AddModelToMap(f.Map, *built);
		UModel* model = f.Load<UModel>(ref);
		EXPECT_EQ(model->Zones.size(), 64u);
		EXPECT_EQ(model->LightMaps.size(), 5u);
		ASSERT_NE(model->Polys, nullptr);
		EXPECT_EQ(model->Polys->Polygons.size(), built->Polys->Polygons.size());
		EXPECT_EQ(model->Surfaces[4].LightMapRadius, built->Surfaces[4].LightMapRadius);
		EXPECT_GT(model->Surfaces[4].LightMapRadius, 0.0f);
		ExpectRegions(model, ShapeCases);
	}
}
