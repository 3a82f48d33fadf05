/*
 * Checks the serial forms of the BSP array objects: nodes with their zones, surfaces, vectors,
 * vertices and polygons. The helpers write single records, Counts makes the two 32-bit counts that
 * precede them, and Concat joins the parts into a body. Most tests load a body with LoadBody, look
 * at the fields and compare SavedBody with the expected bytes. The last test calls Load on a
 * stream itself, so that it still holds the object after the error and can see what was read.
 */
#include "UObject/MapTestSupport.h"

#include "UObject/Level/UModel.h"

namespace
{
	// One node in its serial form, with the fields the tests vary.
	void WriteNode(ByteWriter& out, int32_t back, int32_t front, uint8_t flags = 4, uint8_t vertexCount = 3)
	{
		for (float value : { 0.0f, 0.0f, 1.0f, 64.0f })
			out.Float(value);
		// Every byte differs, so a swapped or shifted read would show.
		out.U64(0x0123456789ABCDEFull);
		out.U8(flags);
		out.Index(7);    // FirstVertex
		out.Index(2);    // Surface
		out.Index(back);
		out.Index(front);
		out.Index(-1);   // Coplanar
		out.Index(300);  // CollisionBound, a two-byte compact
		out.Index(-1);   // RenderBound
		out.Index(1);    // Zone[0]
		out.Index(2);    // Zone[1]
		out.U8(vertexCount);
		out.I32(10);     // Leaf[0]
		// The leaves are plain 32-bit values, unlike the compact indices above; the negative one
		// checks the sign.
		out.I32(-11);    // Leaf[1]
	}

	void WriteSurface(ByteWriter& out, int16_t panU)
	{
		out.Index(0);    // Texture
		out.U32(0x80000001u);
		// The tests read the fifth of these back as LightMap and the sixth as BrushPoly.
		for (int32_t index : { 1, 2, 3, 4, -1, 9 })
			out.Index(index);
		// The cast keeps the bit pattern: -1 is written as 0xFFFF and must be read back as -1.
		out.U16(static_cast<uint16_t>(panU));
		out.U16(5);
		out.Index(0);    // Actor
	}

	std::vector<uint8_t> Counts(int32_t first, int32_t second)
	{
		ByteWriter out;
		out.I32(first);
		out.I32(second);
		return out.Bytes;
	}

	std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
	{
		a.insert(a.end(), b.begin(), b.end());
		return a;
	}
}

TEST(BspRecords, NodesAndZonesReadEveryFieldAndWriteTheSameBytes)
{
	ByteWriter records;
	WriteNode(records, -1, 5, 4, 255);
	WriteNode(records, 3, -1, 0, 0);
	// Zones follow the nodes with a single compact count. The one zone here is an actor reference
	// of 0 and two 64-bit masks.
	records.Index(1);
	records.Index(0);
	records.U64(1);
	records.U64(0xFFFFFFFFFFFFFFFFull);
	std::vector<uint8_t> body = Concat(Counts(2, 2), records.Bytes);

	UBspNodes* nodes = LoadBody<UBspNodes>(68, body);
	ASSERT_EQ(nodes->Nodes.size(), 2u);
	const BspNode& node = nodes->Nodes[0];
	EXPECT_EQ(node.Plane.w, 64.0f);
	EXPECT_EQ(node.KeptMask, 0x0123456789ABCDEFull);
	EXPECT_EQ(node.Flags, 4);
	EXPECT_EQ(node.FirstVertex, 7);
	EXPECT_EQ(node.Surface, 2);
	EXPECT_EQ(node.Back, -1);
	EXPECT_EQ(node.Front, 5);
	EXPECT_EQ(node.CollisionBound, 300);
	EXPECT_EQ(node.Zone[0], 1);
	EXPECT_EQ(node.Zone[1], 2);
	EXPECT_EQ(node.VertexCount, 255);
	EXPECT_EQ(node.Leaf[1], -11);
	// Node actors and decals are not part of the serial record, so a loaded node starts without
	// them.
	EXPECT_EQ(node.NodeActors, nullptr);
	EXPECT_TRUE(node.Decals.empty());
	ASSERT_EQ(nodes->Zones.size(), 1u);
	EXPECT_EQ(nodes->Zones[0].ZoneActor, nullptr);
	EXPECT_EQ(nodes->Zones[0].KeptMaskB, 0xFFFFFFFFFFFFFFFFull);
	EXPECT_EQ(SavedBody(nodes, 68), body);
}

TEST(BspRecords, ArrayObjectsSkipTheSecondCountAndWriteTheFirstTwice)
{
	ByteWriter surface;
	WriteSurface(surface, -1);
	ByteWriter vectors;
	for (float value : { 1.0f, 2.0f, 3.0f })
		vectors.Float(value);
	ByteWriter verts;
	verts.Index(4);
	verts.Index(-2);
	// Follows the vertex records and is present even when there are none.
	verts.Index(77); // SideCount

	// The second count is wrong on purpose in all three loads (12345, -7 and 0 for one record);
	// each save writes 1 twice.
	UBspSurfs* surfs = LoadBody<UBspSurfs>(68, Concat(Counts(1, 12345), surface.Bytes));
	ASSERT_EQ(surfs->Surfaces.size(), 1u);
	EXPECT_EQ(surfs->Surfaces[0].PanU, -1);
	EXPECT_EQ(surfs->Surfaces[0].PanV, 5);
	EXPECT_EQ(surfs->Surfaces[0].PolyFlags, 0x80000001u);
	EXPECT_EQ(surfs->Surfaces[0].LightMap, -1);
	EXPECT_EQ(surfs->Surfaces[0].BrushPoly, 9);
	// The radius is not in the record and stays 0 after loading.
	EXPECT_EQ(surfs->Surfaces[0].LightMapRadius, 0.0f);
	EXPECT_EQ(SavedBody(surfs, 68), Concat(Counts(1, 1), surface.Bytes));

	UVectors* vecs = LoadBody<UVectors>(68, Concat(Counts(1, -7), vectors.Bytes));
	ASSERT_EQ(vecs->Elements.size(), 1u);
	EXPECT_EQ(vecs->Elements[0].z, 3.0f);
	EXPECT_EQ(SavedBody(vecs, 68), Concat(Counts(1, 1), vectors.Bytes));

	UVerts* pool = LoadBody<UVerts>(68, Concat(Counts(1, 0), verts.Bytes));
	ASSERT_EQ(pool->Verts.size(), 1u);
	EXPECT_EQ(pool->Verts[0].Side, -2);
	EXPECT_EQ(pool->SideCount, 77);
	EXPECT_EQ(SavedBody(pool, 68), Concat(Counts(1, 1), verts.Bytes));

	// Empty objects: counts of 0 (and the vertex pool's side count all the same).
	ByteWriter emptyNodes;
	// The zone count, which is written even when there are no nodes.
	emptyNodes.Index(0);
	EXPECT_EQ(SavedBody(LoadBody<UBspNodes>(68, Concat(Counts(0, 0), emptyNodes.Bytes)), 68), Concat(Counts(0, 0), emptyNodes.Bytes));
	ByteWriter side;
	side.Index(-3);
	UVerts* emptyPool = LoadBody<UVerts>(68, Concat(Counts(0, 0), side.Bytes));
	EXPECT_EQ(emptyPool->SideCount, -3);
	EXPECT_EQ(SavedBody(emptyPool, 68), Concat(Counts(0, 0), side.Bytes));
	// A negative count reads no records.
	EXPECT_TRUE(LoadBody<UVectors>(68, Counts(-5, 0))->Elements.empty());
}

TEST(BspRecords, PolygonsKeepEveryCornerAndTheirCarriedFields)
{
	for (int corners : { 0, 40 })
	{
		SCOPED_TRACE(corners);
		ByteWriter polygon;
		polygon.Index(corners);
		// Four vectors of three floats holding 0 to 11; TextureV is the last, so its z is 11.
		for (int i = 0; i < 12; i++)
			polygon.Float(static_cast<float>(i));
		for (int i = 0; i < corners * 3; i++)
			polygon.Float(static_cast<float>(100 + i));
		polygon.U32(0x40u);
		polygon.Index(0);  // Actor
		polygon.Index(0);  // Texture
		polygon.Index(1);  // ItemName: "Item"
		polygon.Index(-3); // Link
		polygon.Index(65); // BrushPoly
		polygon.U16(0xFFFE);
		polygon.U16(2);
		std::vector<uint8_t> body = Concat(Counts(1, 1), polygon.Bytes);

		UPolys* polys = LoadBody<UPolys>(68, body);
		ASSERT_EQ(polys->Polygons.size(), 1u);
		const BspPolygon& p = polys->Polygons[0];
		ASSERT_EQ(p.Vertices.size(), static_cast<uint64_t>(corners));
		if (corners)
		{
			// 40 corners take 120 floats from 100 to 219, so the last z is 100 + 120 - 1 = 219.
			EXPECT_EQ(p.Vertices[corners - 1].z, 100.0f + corners * 3 - 1);
		}
		EXPECT_EQ(p.TextureV.z, 11.0f);
		EXPECT_EQ(p.ItemName.ToString(), "Item");
		EXPECT_EQ(p.Link, -3);
		EXPECT_EQ(p.BrushPoly, 65);
		// 0xFFFE read as a signed 16-bit value.
		EXPECT_EQ(p.PanU, -2);
		EXPECT_EQ(SavedBody(polys, 68), body);
	}
}

TEST(BspRecords, ShortBodiesRaiseAndKeepTheRecordsReadBefore)
{
	ByteWriter one;
	WriteNode(one, -1, -1);
	// Two nodes are announced but the bytes of only one follow.
	std::vector<uint8_t> body = Concat(Counts(2, 2), one.Bytes);
	UBspNodes* nodes = GC::New<UBspNodes>(NameString("Short"), nullptr, ObjectFlags::NoFlags);
	// Load reads the stream directly here, so a 0 byte is put ahead of the counts; bodies given to
	// LoadBody start at the counts.
	auto stream = StreamOver(RecordPackage(68), Concat({ 0 }, body));
	EXPECT_EQ(ErrorOf([&] { nodes->Load(*stream); }), "Unexpected end of file");
	EXPECT_EQ(nodes->Nodes.size(), 1u);

	// A run of vectors cut short: the whole vectors before the cut stay, a partly written one does not.
	ByteWriter twoAndAHalf;
	// Eight floats are two whole vectors and the x and y of a third, while the counts announce
	// three.
	for (float value : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f })
		twoAndAHalf.Float(value);
	UVectors* cut = GC::New<UVectors>(NameString("Cut"), nullptr, ObjectFlags::NoFlags);
	auto cutStream = StreamOver(RecordPackage(68), Concat({ 0 }, Concat(Counts(3, 3), twoAndAHalf.Bytes)));
	EXPECT_EQ(ErrorOf([&] { cut->Load(*cutStream); }), "Unexpected end of file");
	ASSERT_EQ(cut->Elements.size(), 2u);
	EXPECT_EQ(cut->Elements[1].z, 6.0f);

	// A count far beyond the bytes reserves no more than the bytes can hold, and still ends the load.
	UVectors* vectors = GC::New<UVectors>(NameString("Huge"), nullptr, ObjectFlags::NoFlags);
	auto huge = StreamOver(RecordPackage(68), Concat({ 0 }, Counts(0x7FFFFFFF, 0)));
	EXPECT_EQ(ErrorOf([&] { vectors->Load(*huge); }), "Unexpected end of file");
	// No bytes follow the counts, so hardly anything may be reserved. Trusting the count would ask
	// for 0x7FFFFFFF vectors of 12 bytes, about 24 GiB, before the first read could fail.
	EXPECT_LT(vectors->Elements.capacity(), 2u);
}
