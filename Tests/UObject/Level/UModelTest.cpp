#include "UObject/MapTestSupport.h"

#include "Support/BspBuilder.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
	int32_t NoRefs(UObject* object)
	{
		if (object)
			throw std::logic_error("unexpected reference");
		return 0;
	}

	int32_t FloatBits(float value)
	{
		int32_t bits;
		std::memcpy(&bits, &value, sizeof(bits));
		return bits;
	}

	UModel* NewModel(const std::string& name = "Model0")
	{
		return GC::New<UModel>(NameString(name), nullptr, ObjectFlags::NoFlags);
	}

	BspNode MakeNode(vec4 plane, int32_t back, int32_t front, int32_t zoneBack, int32_t zoneFront, int32_t leafBack = 0, int32_t leafFront = 0)
	{
		BspNode node;
		node.Plane = plane;
		node.Back = back;
		node.Front = front;
		node.Zone[0] = zoneBack;
		node.Zone[1] = zoneFront;
		node.Leaf[0] = leafBack;
		node.Leaf[1] = leafFront;
		return node;
	}

	// A model with something in every array, without references: three zones and two light maps.
	UModel* SampleModel()
	{
		UModel* model = NewModel("Sample");
		model->Bounds = BoundingBox(vec3(-1, -2, -3), vec3(4, 5, 6));
		model->BoundingSphere = vec4(1, 2, 3, 9);
		model->Vectors = { vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1) };
		model->Points = { vec3(0, 0, 0), vec3(128, 0, 0) };
		model->Nodes = { MakeNode(vec4(0, 0, 1, 0), -1, 1, 0, 1, 3, 4), MakeNode(vec4(1, 0, 0, 64), -1, -1, 1, 2, 5, 6) };
		model->Nodes[1].CollisionBound = 0;
		model->Nodes[1].RenderBound = 0;
		model->Nodes[1].VertexCount = 2;
		BspSurface surface;
		surface.Base = 1;
		surface.Normal = 2;
		surface.TextureU = 0;
		surface.TextureV = 1;
		surface.LightMap = 1;
		surface.PanU = -4;
		model->Surfaces = { surface };
		model->Verts = { BspVert { 0, 1 }, BspVert { 1, -1 } };
		model->SideCount = 12;
		model->Zones.resize(3);
		model->Zones[2].KeptMaskA = 0xF0F0;
		LightMap map;
		map.SizeU = map.SizeV = 4;
		map.ScaleU = map.ScaleV = 16.0f;
		map.Offset = 77;
		map.Pan = vec3(1, 2, 3);
		model->LightMaps = { map, map };
		model->LightBits = { 1, 2, 3, 0xFF };
		model->RenderBounds = { BoundingBox(vec3(0, 0, 0), vec3(1, 1, 1)) };
		model->HullData = { 0, -1, FloatBits(0), FloatBits(0), FloatBits(0), FloatBits(1), FloatBits(2), FloatBits(3) };
		model->Leaves = { ModelLeaf { 1, -1, 2, 0xABCDull } };
		model->LightActors = { nullptr, nullptr };
		model->KeptValue1 = -9;
		model->KeptValue2 = 1234567;
		return model;
	}

	// Every member a file holds, in one comparable form.
	std::vector<uint8_t> Members(const UModel& model)
	{
		return EncodeModelBody(model, 68, NoRefs);
	}
}

TEST(UPrimitive, TheSphereWAndTheValidFlagFollowTheFileVersion)
{
	ByteWriter body;
	for (float value : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f })
		body.Float(value);
	body.U8(7);
	for (float value : { 7.0f, 8.0f, 9.0f, 10.0f })
		body.Float(value);

	UPrimitive* newer = LoadBody<UPrimitive>(62, body.Bytes);
	EXPECT_EQ(newer->Bounds.IsValid, 1);
	EXPECT_EQ(newer->Bounds.Max.z, 6.0f);
	EXPECT_EQ(newer->BoundingSphere.w, 10.0f);
	std::vector<uint8_t> expected = body.Bytes;
	expected[24] = 1;
	EXPECT_EQ(SavedBody(newer, 62), expected);

	std::vector<uint8_t> old(body.Bytes.begin(), body.Bytes.end() - 4);
	UPrimitive* older = LoadBody<UPrimitive>(61, old);
	EXPECT_EQ(older->BoundingSphere.z, 9.0f);
	EXPECT_EQ(older->BoundingSphere.w, 0.0f);
	old[24] = 1;
	EXPECT_EQ(SavedBody(older, 61), old);
	// A model read from a newer file and written as version 61 drops W.
	EXPECT_EQ(SavedBody(newer, 61).size(), old.size());
}

TEST(UModel, InlineFormRoundTripsAndFillsTheZoneTable)
{
	for (int version : { 62, 68 })
	{
		SCOPED_TRACE(version);
		UModel* sample = SampleModel();
		UModel* model = LoadBody<UModel>(version, EncodeModelBody(*sample, version, NoRefs));
		ASSERT_EQ(model->Zones.size(), 64u);
		EXPECT_EQ(model->Zones[2].KeptMaskA, 0xF0F0u);
		EXPECT_EQ(model->Zones[63].ZoneActor, nullptr);
		EXPECT_EQ(model->Nodes.size(), 2u);
		EXPECT_EQ(model->Surfaces[0].PanU, -4);
		EXPECT_EQ(model->LightMaps[1].Offset, 77);
		EXPECT_EQ(model->LightBits.size(), 4u);
		EXPECT_EQ(model->KeptValue2, 1234567);
		EXPECT_EQ(model->BoundingSphere.w, 9.0f);

		// Saved, the table holds its 64 entries; everything else is as it was read.
		sample->Zones.resize(64);
		EXPECT_EQ(SavedBody(model, version), EncodeModelBody(*sample, version, NoRefs));
	}

	UModel* many = SampleModel();
	many->Zones.resize(70);
	EXPECT_EQ(LoadBody<UModel>(68, EncodeModelBody(*many, 68, NoRefs))->Zones.size(), 70u);
}

TEST(UModel, OldFormCopiesTheFiveObjectsIn)
{
	for (int version : { 60, 61 })
	{
		SCOPED_TRACE(version);
		MapFixture f(version);
		UModel* sample = SampleModel();
		sample->Zones.resize(2);
		sample->BoundingSphere.w = 0; // old files store no W

		auto counts = [](ByteWriter& out, size_t n) {
			out.I32(static_cast<int32_t>(n));
			out.I32(static_cast<int32_t>(n));
		};
		ByteWriter vectors, points, nodes, surfs, verts;
		counts(vectors, sample->Vectors.size());
		for (const vec3& v : sample->Vectors)
			vectors.Float(v.x), vectors.Float(v.y), vectors.Float(v.z);
		counts(points, sample->Points.size());
		for (const vec3& v : sample->Points)
			points.Float(v.x), points.Float(v.y), points.Float(v.z);
		// The inline encoding of the sample holds the node, surface and vertex records in their serial forms.
		std::vector<uint8_t> inline68 = EncodeModelBody(*sample, 68, NoRefs);
		UModel* probe = LoadBody<UModel>(68, inline68);
		UBspNodes* nodeSource = GC::New<UBspNodes>(NameString("N"), nullptr, ObjectFlags::NoFlags);
		nodeSource->Nodes = probe->Nodes;
		nodeSource->Zones = sample->Zones;
		UBspSurfs* surfSource = GC::New<UBspSurfs>(NameString("S"), nullptr, ObjectFlags::NoFlags);
		surfSource->Surfaces = probe->Surfaces;
		UVerts* vertSource = GC::New<UVerts>(NameString("V"), nullptr, ObjectFlags::NoFlags);
		vertSource->Verts = probe->Verts;
		vertSource->SideCount = probe->SideCount;
		nodes.Append(SavedBody(nodeSource, version));
		surfs.Append(SavedBody(surfSource, version));
		verts.Append(SavedBody(vertSource, version));

		int32_t vectorsRef = f.Map.AddObject("Vectors", "Vectors0", vectors.Bytes);
		int32_t pointsRef = f.Map.AddObject("Vectors", "Points0", points.Bytes);
		int32_t nodesRef = f.Map.AddObject("BspNodes", "Nodes0", nodes.Bytes);
		int32_t surfsRef = f.Map.AddObject("BspSurfs", "Surfs0", surfs.Bytes);
		int32_t vertsRef = f.Map.AddObject("Verts", "Verts0", verts.Bytes);
		std::map<UObject*, int32_t> refs;
		UModel* layout = SampleModel();
		layout->VectorsObject = GC::New<UVectors>(NameString("a"), nullptr, ObjectFlags::NoFlags);
		layout->PointsObject = GC::New<UVectors>(NameString("b"), nullptr, ObjectFlags::NoFlags);
		layout->NodesObject = nodeSource;
		layout->SurfacesObject = surfSource;
		layout->VertsObject = vertSource;
		refs = { { layout->VectorsObject, vectorsRef }, { layout->PointsObject, pointsRef }, { nodeSource, nodesRef }, { surfSource, surfsRef },
			{ vertSource, vertsRef }, { nullptr, 0 } };
		int32_t modelRef = f.Map.AddObject("Model", "Model0", EncodeModelBody(*layout, version, [&](UObject* o) { return refs.at(o); }));

		UModel* model = f.Load<UModel>(modelRef);
		ASSERT_NE(model->NodesObject, nullptr);
		EXPECT_EQ(model->NodesObject->Zones.size(), 2u);
		EXPECT_EQ(model->Zones.size(), 64u);
		EXPECT_EQ(model->VertsObject->SideCount, 12);
		sample->Zones.resize(64);
		EXPECT_EQ(Members(*model), Members(*sample));

		// Written again in the old form, the model and its five objects read back the same.
		Package* saved = f.SaveAndReopen();
		UObject* again = saved->GetUObject(NameString("Model"), NameString("Model0"));
		again->LoadNow();
		EXPECT_EQ(Members(*UObject::Cast<UModel>(again)), Members(*sample));
	}
}

TEST(UModel, AMissingOldFormObjectLeavesItsArrayEmpty)
{
	MapFixture f(61);
	ByteWriter vectors;
	vectors.I32(1);
	vectors.I32(1);
	for (float value : { 1.0f, 2.0f, 3.0f })
		vectors.Float(value);
	int32_t vectorsRef = f.Map.AddObject("Vectors", "Vectors0", vectors.Bytes);
	UModel* layout = NewModel();
	layout->VectorsObject = GC::New<UVectors>(NameString("a"), nullptr, ObjectFlags::NoFlags);
	int32_t modelRef = f.Map.AddObject("Model", "Model0", EncodeModelBody(*layout, 61, [&](UObject* o) { return o ? vectorsRef : 0; }));

	size_t from = Logger::Get().Lines.size();
	UModel* model = f.Load<UModel>(modelRef);
	EXPECT_EQ(model->Vectors.size(), 1u);
	EXPECT_TRUE(model->Points.empty());
	EXPECT_TRUE(model->Nodes.empty());
	EXPECT_EQ(model->Zones.size(), 64u);
	EXPECT_EQ(CountLoggedSince(from, "Model Model0 has no points object"), 1u);
	EXPECT_EQ(CountLoggedSince(from, "Model Model0 has no verts object"), 1u);
}

TEST(UModel, LightMapsTakeSerialsFromOneCounter)
{
	UModel* five = SampleModel();
	five->LightMaps.resize(5);
	UModel* three = SampleModel();
	three->LightMaps.resize(3);
	int32_t first = UModel::PeekNextLightMapSerial();
	UModel* a = LoadBody<UModel>(68, EncodeModelBody(*five, 68, NoRefs));
	UModel* b = LoadBody<UModel>(68, EncodeModelBody(*three, 68, NoRefs));
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(a->LightMaps[i].Serial, first + i);
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(b->LightMaps[i].Serial, first + 5 + i);
}

TEST(UModel, LightMapSpheres)
{
	UModel* model = NewModel();
	model->Points = { vec3(0, 0, 0) };
	model->Vectors = { vec3(1, 0, 0), vec3(0, 1, 0) };
	LightMap map;
	map.SizeU = map.SizeV = 1;
	map.ScaleU = map.ScaleV = 1.0f;
	model->LightMaps = { map };
	BspSurface surface;
	surface.TextureU = 0;
	surface.TextureV = 1;
	// The worked example, then a surface without a light map, one past the last and bad point and axis indices.
	struct Case
	{
		int32_t LightMap, Base, TextureV;
		bool HasSphere;
	} cases[] = { { 0, 0, 1, true }, { -1, 0, 1, false }, { 1, 0, 1, false }, { 0, 5, 1, false }, { 0, 0, -3, false } };
	for (const Case& c : cases)
	{
		surface.LightMap = c.LightMap;
		surface.Base = c.Base;
		surface.TextureV = c.TextureV;
		model->Surfaces.push_back(surface);
	}
	model->ComputeLightMapBounds();
	EXPECT_EQ(model->Surfaces[0].LightMapCentre, vec3(-0.5f, 0, 0));
	EXPECT_EQ(model->Surfaces[0].LightMapRadius, 0.0f);
	for (size_t i = 1; i < model->Surfaces.size(); i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(model->Surfaces[i].LightMapRadius, 0.0f);
		EXPECT_EQ(model->Surfaces[i].LightMapCentre, vec3());
	}

	// A larger map on a scaled grid: its four corner texels span a 48-unit square.
	model->Surfaces.resize(1);
	model->LightMaps[0].SizeU = model->LightMaps[0].SizeV = 4;
	model->LightMaps[0].ScaleU = model->LightMaps[0].ScaleV = 16.0f;
	model->ComputeLightMapBounds();
	EXPECT_FLOAT_EQ(model->Surfaces[0].LightMapRadius, std::sqrt(2.0f * 24.0f * 24.0f));
}

TEST(UModel, FindRegionWalksTheTree)
{
	// Root: z = 0 with a front child (x = 64) and no back child.
	UModel* model = NewModel();
	model->Nodes = { MakeNode(vec4(0, 0, 1, 0), -1, 1, 1, 9, 10, 90), MakeNode(vec4(1, 0, 0, 64), -1, -1, 2, 0x103, 20, 30) };
	model->Zones.resize(64);
	UZoneInfo* water = GC::New<UZoneInfo>(NameString("Water"), nullptr, ObjectFlags::NoFlags);
	UActor* notAZone = GC::New<UActor>(NameString("Rock"), nullptr, ObjectFlags::NoFlags);
	model->Zones[3].ZoneActor = water;
	model->Zones[2].ZoneActor = notAZone;
	ULevelInfo* level = GC::New<ULevelInfo>(NameString("LevelInfo0"), nullptr, ObjectFlags::NoFlags);

	struct Case
	{
		vec3 Point;
		int32_t Leaf;
		uint8_t Zone;
		UZoneInfo* Actor;
	} cases[] = {
		{ vec3(100, 0, 10), 30, 3, water },                 // in front of both planes; zone 0x103 uses its low byte
		{ vec3(0, 0, 10), 20, 2, level },                   // behind the child; its zone actor is not a zone
		{ vec3(64, 0, 10), 30, 3, water },                  // on the child's plane without children: the front side
		{ vec3(0, 0, -10), 10, 1, level },                  // behind the root, which has no back child
		{ vec3(0, 0, 0), 20, 2, level },                    // on the root's plane: goes to the front child
		{ vec3(0, 0, std::nanf("")), 10, 1, level },        // not a number goes to neither child and counts as behind
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Point.x << " " << c.Point.z);
		PointRegion region = model->FindRegion(c.Point, level);
		EXPECT_EQ(region.BspLeaf, c.Leaf);
		EXPECT_EQ(region.ZoneNumber, c.Zone);
		EXPECT_EQ(region.Zone, c.Actor);
	}

	// A point exactly on a root plane without a front child goes to the back child.
	model->Nodes[0].Front = -1;
	model->Nodes[0].Back = 1;
	EXPECT_EQ(model->FindRegion(vec3(0, 0, 0), level).BspLeaf, 20);
	// A zone number beyond the table answers the level info.
	model->Zones.resize(2);
	EXPECT_EQ(model->FindRegion(vec3(100, 0, -10), level).Zone, level);
}

TEST(UModel, FindRegionOnDamagedOrEmptyModelsNeverFails)
{
	ULevelInfo* level = GC::New<ULevelInfo>(NameString("LevelInfo0"), nullptr, ObjectFlags::NoFlags);
	// A cycle through the front links and a child outside the array both stop the walk.
	UModel* cycle = NewModel();
	cycle->Nodes = { MakeNode(vec4(0, 0, 1, 0), -1, 1, 0, 1, 0, 5), MakeNode(vec4(0, 0, 1, -5), -1, 0, 0, 2, 0, 6) };
	EXPECT_EQ(cycle->FindRegion(vec3(0, 0, 10), level).Zone, level);
	UModel* outside = NewModel();
	outside->Nodes = { MakeNode(vec4(0, 0, 1, 0), 99, 12345, 4, 5, 6, 7) };
	EXPECT_EQ(outside->FindRegion(vec3(0, 0, 10), level).BspLeaf, 7);
	EXPECT_EQ(outside->FindRegion(vec3(0, 0, -10), level).BspLeaf, 6);
	EXPECT_EQ(outside->CountBadIndices(), 2u);

	// Empty models answer zone 0 and leaf 0; only the first in the run is reported.
	size_t from = Logger::Get().Lines.size();
	UModel* first = NewModel("EmptyOne");
	UModel* second = NewModel("EmptyTwo");
	PointRegion region = first->FindRegion(vec3(), level);
	second->FindRegion(vec3(), level);
	EXPECT_EQ(region.ZoneNumber, 0);
	EXPECT_EQ(region.BspLeaf, 0);
	EXPECT_EQ(region.Zone, level);
	EXPECT_EQ(CountLoggedSince(from, "Model.FindRegion encountered an empty model: EmptyTwo"), 0u);
	EXPECT_LE(CountLoggedSince(from, "Model.FindRegion encountered an empty model: "), 1u);
}

TEST(UModel, CollisionBoundsOfHullRuns)
{
	UModel* model = NewModel();
	model->HullData = { 99, 99, 99, 3, 8, -1, FloatBits(0), FloatBits(0), FloatBits(0), FloatBits(1), FloatBits(1), FloatBits(1), 5, 6 };
	struct Case
	{
		int32_t Start;
		bool Valid;
	} cases[] = { { 3, true }, { 0, true }, { -1, false }, { 12, false }, { 100, false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Start);
		BspNode node;
		node.CollisionBound = c.Start;
		BoundingBox box = model->GetNodeCollisionBound(node);
		EXPECT_EQ(box.IsValid, c.Valid ? 1 : 0);
		if (c.Valid)
		{
			EXPECT_EQ(box.Min, vec3(0, 0, 0));
			EXPECT_EQ(box.Max, vec3(1, 1, 1));
		}
	}
	// A negative end without six floats behind it.
	model->HullData = { 1, -1, FloatBits(0), FloatBits(0) };
	BspNode node;
	node.CollisionBound = 0;
	EXPECT_EQ(model->GetNodeCollisionBound(node).IsValid, 0);
}

TEST(UModel, BadIndicesAreCountedAndLoggedOncePerModel)
{
	UModel* sample = SampleModel();
	sample->Nodes[1].Surface = 0;
	EXPECT_EQ(sample->CountBadIndices(), 0u);
	// What no node uses does not count: a vertex of the pool's tail that names a point past the end, a
	// surface and a light map of no node.
	sample->Verts.push_back(BspVert { 2, 0 });
	BspSurface unused;
	unused.Base = 7;
	sample->Surfaces.push_back(unused);
	sample->LightMaps[0].FirstLight = 2;
	EXPECT_EQ(sample->CountBadIndices(), 0u);
	// What a node uses does: its surface link, its vertex run, the surface's vector, a vertex's point
	// and the light map of a used surface.
	sample->Nodes[0].Surface = 5;
	sample->Nodes[0].FirstVertex = 2; // two vertices from 2 run past the pool
	sample->Nodes[0].VertexCount = 2;
	sample->Surfaces[0].Normal = 3;
	sample->Verts[0].Point = -1;
	sample->LightMaps[1].FirstLight = 2;
	EXPECT_EQ(sample->CountBadIndices(), 5u);
	sample->Verts.pop_back();
	sample->Surfaces.pop_back();
	EXPECT_EQ(sample->SurfaceAt(5), nullptr);
	EXPECT_EQ(sample->NodeAt(-1), nullptr);
	EXPECT_EQ(sample->NodeAt(1), &sample->Nodes[1]);

	size_t from = Logger::Get().Lines.size();
	UModel* loaded = LoadBody<UModel>(68, EncodeModelBody(*sample, 68, NoRefs), "Damaged");
	EXPECT_EQ(CountLoggedSince(from, "Model Damaged holds 5 indices outside its arrays"), 1u);
	EXPECT_EQ(loaded->Nodes[0].Surface, 5); // kept as read, so the model saves what it loaded

	// A coplanar chain that loops visits no more nodes than the model has.
	sample->Nodes[0].Coplanar = 1;
	sample->Nodes[1].Coplanar = 0;
	int visits = 0;
	sample->ForEachCoplanar(0, [&](int32_t, const BspNode&) { visits++; });
	EXPECT_EQ(visits, 2);
}

TEST(UModel, ReportsHeldReferencesToTheCollector)
{
	UModel* model = NewModel();
	auto object = [](const char* name) { return GC::New<UActor>(NameString(name), nullptr, ObjectFlags::NoFlags); };
	UActor* zone = object("Zone");
	UActor* light = object("Light");
	UActor* brush = object("Brush");
	UActor* decal = object("Decal");
	UPolys* polys = GC::New<UPolys>(NameString("Polys"), nullptr, ObjectFlags::NoFlags);
	model->Zones.resize(2);
	model->Zones[1].ZoneActor = zone;
	model->LightActors = { light, nullptr };
	BspSurface surface;
	surface.Actor = brush;
	model->Surfaces = { surface };
	model->Nodes.resize(1);
	model->Nodes[0].Decals.push_back(DecalAttachment { decal, {}, {} });
	model->Polys = polys;

	std::set<GCHeader*> marked;
	for (GCHeader* header = model->MarkReferences(nullptr); header; header = header->MarkLink)
		marked.insert(header);
	for (GCHeader* header : marked)
		header->SizeAndMark |= 1;
	for (UObject* held : std::initializer_list<UObject*> { zone, light, brush, decal, polys })
		EXPECT_EQ(marked.count(GC::HeaderOf(held)), 1u) << held->Name.ToString();
}

TEST(UModel, LargeArraysReadFromAMapFileAsWritten)
{
	// Records enough that a map file's bytes reach the model in many chunks, so that records straddle the
	// chunks' ends; their indices take every compact width, and surfaces refer to an actor.
	const int32_t widths[] = { 0, 63, 64, 8191, 8192, 1 << 20, 1 << 27, -1, -70, 0x7FFFFFFF };
	auto width = [&](int i) { return widths[i % 10]; };
	MapFixture f;
	int32_t zoneRef = f.Map.AddObject("ZoneInfo", "Zone0");
	UActor* zone = GC::New<UActor>(NameString("Zone0"), nullptr, ObjectFlags::NoFlags);
	ObjectRefOf refOf = [&](UObject* object) { return object ? zoneRef : 0; };

	UModel* big = NewModel("Big");
	big->Polys = GC::New<UPolys>(NameString("BigPolys"), nullptr, ObjectFlags::NoFlags);
	for (int i = 0; i < 3000; i++)
	{
		BspNode node = MakeNode(vec4(float(i), 0, 1, -float(i)), width(i), width(i + 1), i % 7, width(i + 3), i, -i);
		node.FirstVertex = width(i + 4);
		node.Surface = width(i + 5);
		node.Coplanar = width(i + 6);
		node.CollisionBound = width(i + 7);
		node.RenderBound = width(i + 8);
		node.KeptMask = 0x0102030405060708ull * uint64_t(i);
		node.Flags = uint8_t(i);
		node.VertexCount = uint8_t(i * 3);
		big->Nodes.push_back(node);

		BspSurface surface;
		surface.Actor = i % 3 ? zone : nullptr;
		surface.PolyFlags = uint32_t(i) * 0x10001u;
		surface.Base = width(i);
		surface.Normal = width(i + 2);
		surface.TextureU = width(i + 4);
		surface.TextureV = width(i + 6);
		surface.LightMap = width(i + 8);
		surface.BrushPoly = width(i + 9);
		surface.PanU = int16_t(-i);
		surface.PanV = int16_t(i);
		big->Surfaces.push_back(surface);

		for (int k = 0; k < 4; k++)
			big->Verts.push_back(BspVert { width(i + k), width(i + k + 5) });

		BspPolygon polygon;
		polygon.Base = vec3(float(i), 1, 2);
		polygon.TextureV = vec3(3, 4, float(-i));
		for (int k = 0; k < i % 41; k++)
			polygon.Vertices.push_back(vec3(float(k), float(i), 7));
		polygon.PolyFlags = uint32_t(i);
		polygon.Link = width(i);
		polygon.BrushPoly = width(i + 1);
		polygon.PanU = int16_t(i);
		big->Polys->Polygons.push_back(polygon);
	}
	int32_t modelRef = AddModelToMap(f.Map, *big, "Model0", refOf);
	UModel* loaded = f.Load<UModel>(modelRef);
	loaded->Polys->LoadNow();
	big->Zones.resize(64);
	EXPECT_EQ(EncodeModelBody(*loaded, 68, refOf), EncodeModelBody(*big, 68, refOf));
	EXPECT_EQ(EncodePolysBody(*loaded->Polys, f.Map, refOf), EncodePolysBody(*big->Polys, f.Map, refOf));
	EXPECT_EQ(loaded->Surfaces[1].Actor->Name.ToString(), "Zone0");
}

TEST(UModel, AModelCutShortInAMapFileStopsAtItsOwnEnd)
{
	// The bytes of the next export follow in the file; the nodes before the cut stay, the cut one raises.
	UModel* model = NewModel("Cut");
	for (int i = 0; i < 2000; i++)
		model->Nodes.push_back(MakeNode(vec4(float(i), 0, 0, i == 1500 ? 12345.5f : 0.0f), -1, -1, 0, 0));
	std::vector<uint8_t> body = EncodeModelBody(*model, 68, NoRefs);
	float marker = 12345.5f;
	auto at = std::search(body.begin(), body.end(), reinterpret_cast<uint8_t*>(&marker), reinterpret_cast<uint8_t*>(&marker) + 4);
	ASSERT_NE(at, body.end());
	body.erase(at + 2, body.end());

	MapFixture f;
	int32_t ref = f.Map.AddObject("Model", "Cut", body);
	UModel* after = NewModel("After");
	after->Nodes = model->Nodes;
	AddModelToMap(f.Map, *after, "After", {});
	Package* package = f.Open();
	std::unique_ptr<ObjectStream> stream = package->CreateObjectStream(ref - 1);
	UModel* cut = NewModel("Cut");
	cut->Package = package;
	EXPECT_EQ(ErrorOf([&] { cut->Load(*stream); }), "Unexpected end of file");
	EXPECT_EQ(cut->Nodes.size(), 1500u);
}
