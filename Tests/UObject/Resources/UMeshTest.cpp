/*
 * These tests build mesh and animation bodies in memory, load them as engine objects, check the
 * decoded values and, in many cases, save them back to compare bytes. MeshIo carries the data
 * along: a body is encoded, which collects its names, then put behind an empty tag list, loaded
 * from a memory package and saved under the same name numbering. Encoding has to come before
 * loading, because the package is made from the names gathered so far. Tests of game-specific
 * layouts hold a RunningGameScope while they load and save. Tests of log output note the log's
 * length first and count only the lines added after it.
 */
#include "UObject/MapTestSupport.h"
#include "UObject/ObjectTestSupport.h"

#include "Support/ErrorText.h"
#include "Support/MeshBodyWriter.h"
#include "UObject/Resources/UAnimation.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Resources/UTexture.h"

#include <cmath>
#include <cstring>
#include <set>

namespace
{
	// Loads mesh bodies from memory packages whose name table grows as bodies are encoded, and saves
	// them with writer tables numbered the same way, so a saved body compares byte for byte.
	struct MeshIo
	{
		// "None" has to stay at index 0, since Export writes a plain 0 byte as the name that ends
		// the tagged properties.
		std::vector<std::string> Names = { "None" };
		// The bytes of the last load that returned, for comparing with a later Save. Another load
		// through the same MeshIo replaces them.
		std::vector<uint8_t> Loaded;

		// Gives the index of a name and appends it if it is new. Indices already handed out never
		// change, so bodies and tails encoded one after the other can share the table.
		int32_t Name(const std::string& text)
		{
			for (size_t i = 0; i < Names.size(); i++)
			{
				// Compared as NameString, so two spellings that the engine treats as one name get
				// one index.
				if (NameString(Names[i]) == NameString(text))
					return static_cast<int32_t>(i);
			}
			Names.push_back(text);
			return static_cast<int32_t>(Names.size() - 1);
		}

		EncodedMeshBody Encode(const MeshBody& mesh, int version)
		{
			return EncodeMeshBody(mesh, version, [this](const std::string& text) { return Name(text); });
		}

		// The export bytes: the None that ends the tagged properties, the body placed behind it, the tail.
		std::vector<uint8_t> Export(const EncodedMeshBody& body, const std::vector<uint8_t>& tail = {})
		{
			std::vector<uint8_t> bytes = { 0 };
			// The None byte takes position 0, so the body starts at 1. It has to be told so,
			// because skip offsets are absolute positions.
			std::vector<uint8_t> placed = body.At(1);
			bytes.insert(bytes.end(), placed.begin(), placed.end());
			bytes.insert(bytes.end(), tail.begin(), tail.end());
			return bytes;
		}

		template<typename T>
		T* LoadBytes(const std::vector<uint8_t>& bytes, int version)
		{
			// Names used by the bytes must be in the table by now; a name added later would not
			// have been there when the package was made.
			Package* package = MakeMemoryPackage(version, Names);
			T* object = GC::New<T>(NameString("TestMesh"), nullptr, ObjectFlags::NoFlags);
			object->Package = package;
			auto stream = StreamOver(package, bytes);
			object->Load(*stream);
			// Catches a loader that stops early: a loader that leaves part of the export unread
			// fails here even if its decoded values look right.
			EXPECT_EQ(stream->BytesLeft(), 0);
			Loaded = bytes;
			return object;
		}

		template<typename T>
		T* Load(const MeshBody& mesh, int version, const std::vector<uint8_t>& tail = {})
		{
			// The argument is evaluated before LoadBytes is entered, so Encode has added the
			// body's names before the package is made. A tail must be encoded by the caller
			// beforehand, for the same reason.
			return LoadBytes<T>(Export(Encode(mesh, version), tail), version);
		}

		std::vector<uint8_t> Save(UObject* object, int version)
		{
			WriterFixture out(version);
			// Enter the names in list order before saving. Otherwise they would be numbered by
			// first use during Save, and the name indices in the bytes could differ from the
			// loaded ones.
			for (const std::string& name : Names)
				out.Tables.GetNameIndex(NameString(name));
			object->Save(out.Writer);
			return out.Take();
		}
	};

	// A quad of two triangles in the plane z = 0 and a fifth vertex no triangle uses, in two frames.
	MeshBody QuadMesh()
	{
		// Vertices lie frame after frame, so vertex v of frame f is at f * 5 + v. The unused fifth
		// vertex is at 4 and 9, and the triangles share the edge from 0 to 2.
		MeshBody mesh;
		mesh.FrameVertexCount = 5;
		mesh.FrameCount = 2;
		for (int32_t f = 0; f < 2; f++)
		{
			mesh.Vertices.push_back({ 0, 0, f });
			mesh.Vertices.push_back({ 10, 0, f });
			mesh.Vertices.push_back({ 10, 10, f });
			mesh.Vertices.push_back({ 0, 10, f });
			mesh.Vertices.push_back({ 5, 5, 50 });
		}
		MeshBodyTriangle a, b;
		a.Vertex[0] = 0, a.Vertex[1] = 1, a.Vertex[2] = 2;
		b.Vertex[0] = 0, b.Vertex[1] = 2, b.Vertex[2] = 3;
		b.TextureIndex = 1;
		b.PolyFlags = 0x40;
		// Coordinates are stored as pairs per corner: 5 = 2 * 2 + 1 is the second coordinate of
		// corner 2, read back as TexCoords[2][1].
		b.TexCoords[5] = 200;
		mesh.Triangles = { a, b };
		mesh.Sequences = { { "Walk", "Moving", 0, 2, 15.0f, { { 0.5f, "Step" } } }, { "Still" } };
		mesh.KeptFloats = { 2.5f, -1.0f };
		mesh.KeptPairCount = 2;
		mesh.KeptIndexCount = 3;
		mesh.BoxValid = { 1, 0, 1 };
		mesh.SphereCount = 2;
		return mesh;
	}

	uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
	{
		// Copied rather than read through a cast pointer, as the position is often not a multiple
		// of four. The caller must leave four bytes from there on.
		uint32_t word;
		std::memcpy(&word, bytes.data() + at, 4);
		return word;
	}

	bool Near(const vec3& a, const vec3& b)
	{
		// Rotations go through floating-point sines and cosines, so a quarter turn seldom gives
		// exact zeros; a small difference per axis is accepted.
		return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
	}

	vec3 Transform(const mat4& m, const vec3& p)
	{
		// The w of 1 makes the matrix's translation count; with 0 the origin would have no effect.
		vec4 r = m * vec4(p, 1.0f);
		return r.xyz();
	}
}

TEST(UMesh, PackedWordsSignExtendEachField)
{
	// A word holds x in bits 0 to 10, y in bits 11 to 21 and z in bits 22 to 31, each in two's
	// complement. So x = -1024 is 0x400, and z = -512 is 0x200 shifted left by 22, or 0x80000000.
	struct Case
	{
		std::array<int32_t, 3> Coordinates;
		uint32_t Word;
	};
	const Case cases[] = {
		{ { -1024, 0, 0 }, 0x00000400u },
		{ { -1, -1, -1 }, 0xFFFFFFFFu },
		{ { 0, 0, -512 }, 0x80000000u },
		{ { 1023, 1023, 511 }, 0x7FDFFBFFu },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Word);
		MeshIo io;
		MeshBody mesh;
		mesh.Vertices = { c.Coordinates };
		UMesh* loaded = io.Load<UMesh>(mesh, 61, {});
		// Version 61: the tag, the box and the sphere (37 bytes), then the count.
		ASSERT_EQ(WordAt(io.Loaded, 1 + 37 + 1), c.Word);
		ASSERT_EQ(loaded->Vertices.size(), 1u);
		EXPECT_EQ(loaded->Vertices[0], vec3(float(c.Coordinates[0]), float(c.Coordinates[1]), float(c.Coordinates[2])));
		EXPECT_EQ(io.Save(loaded, 61), io.Loaded);
	}
}

TEST(UMesh, SavingRoundsHalfAwayFromZeroAndDropsTheHighBits)
{
	MeshIo io;
	UMesh* mesh = io.Load<UMesh>(MeshBody(), 61);
	// The second vertex lies just outside the ranges of -1024 to 1023 for x and y and -512 to 511
	// for z. For -1025 the low eleven bits are 0x3FF, which reads back as 1023.
	mesh->Vertices = { vec3(2.5f, -2.5f, 0.49f), vec3(1024.0f, -1025.0f, 512.0f) };
	std::vector<uint8_t> saved = io.Save(mesh, 61);
	MeshIo again;
	UMesh* reread = again.LoadBytes<UMesh>(saved, 61);
	ASSERT_EQ(reread->Vertices.size(), 2u);
	EXPECT_EQ(reread->Vertices[0], vec3(3.0f, -3.0f, 0.0f));
	// 1024 wraps to -1024, -1025 to 1023 and 512 to -512.
	EXPECT_EQ(reread->Vertices[1], vec3(-1024.0f, 1023.0f, -512.0f));
}

TEST(UMesh, EveryFileVersionAndGameRoundTripsByteForByte)
{
	for (const char* game : { "Unreal", "DeusEx" })
	{
		RunningGameScope running(game, 200);
		for (int version = 61; version <= 66; version++)
		{
			SCOPED_TRACE(std::string(game) + " version " + std::to_string(version));
			MeshIo io;
			MeshBody body = QuadMesh();
			// The vertex layout follows the running game, so the encoded body must use the wide
			// form exactly when the loader will expect it.
			body.Wide = std::string(game) == "DeusEx";
			UMesh* mesh = io.Load<UMesh>(body, version);
			EXPECT_EQ(mesh->Vertices.size(), 10u);
			EXPECT_EQ(mesh->Vertices[4], vec3(5, 5, 50));
			EXPECT_EQ(mesh->Triangles[1].TextureIndex, 1);
			EXPECT_EQ(mesh->Triangles[1].TexCoords[2][1], 200);
			EXPECT_EQ(mesh->AnimSequences[0].Group, NameString("Moving"));
			EXPECT_EQ(mesh->AnimSequences[0].Rate, 15.0f);
			EXPECT_EQ(mesh->KeptPairs.size(), 2u);
			EXPECT_EQ(mesh->KeptIndices.size(), 3u);
			EXPECT_EQ(mesh->FrameVertexCount, 5);
			EXPECT_EQ(mesh->KeptWord4, 0x44444444u);
			// W values and the skip offsets came with version 62, KeptFloats with 65.
			float w = version > 61 ? 8.0f : 0.0f;
			EXPECT_EQ(mesh->MeshBoundingSphere, vec4(1, 2, 3, w));
			EXPECT_EQ(mesh->BoundingSpheres[1], vec4(1, 0, 0, version > 61 ? 1.0f : 0.0f));
			// The body supplies two floats throughout, but version 65 stores just the first and 66
			// both; earlier versions have none.
			size_t floats = version < 65 ? 0 : version == 65 ? 1 : 2;
			ASSERT_EQ(mesh->KeptFloats.size(), floats);
			if (floats)
			{
				EXPECT_EQ(mesh->KeptFloats[0], 2.5f);
			}
			EXPECT_EQ(io.Save(mesh, version), io.Loaded);
		}
	}
}

TEST(UMesh, ValidBytesOfTheBoxArrayMustBeExactlyOne)
{
	MeshIo io;
	MeshBody body;
	// The value 2 tells the two rules apart: in the array it counts as not valid, while in the
	// mesh's own box it counts as valid.
	body.BoxValid = { 0, 1, 2 };
	body.MeshBoxValid = 2;
	UMesh* mesh = io.Load<UMesh>(body, 68);
	ASSERT_EQ(mesh->BoundingBoxes.size(), 3u);
	EXPECT_EQ(mesh->BoundingBoxes[0].IsValid, 0);
	EXPECT_EQ(mesh->BoundingBoxes[1].IsValid, 1);
	EXPECT_EQ(mesh->BoundingBoxes[2].IsValid, 0);
	// Any byte but 0 marks the mesh's own box valid; both save as 1 or 0.
	EXPECT_EQ(mesh->MeshBounds.IsValid, 1);
	// The loaded bytes still contain the 2s, so the expected save is encoded anew from the
	// normalized values.
	body.BoxValid = { 0, 1, 0 };
	body.MeshBoxValid = 1;
	EXPECT_EQ(io.Save(mesh, 68), io.Export(io.Encode(body, 68)));
}

TEST(UMesh, WideVerticesIgnoreTheirPadding)
{
	RunningGameScope running("DeusEx", 1112);
	MeshBody body;
	body.Wide = true;
	// -30000 and 32767 need the full 16 bits per axis and would not fit the packed word.
	body.Vertices = { { -30000, 7, 32767 } };
	MeshIo plain;
	UMesh* a = plain.Load<UMesh>(body, 68);
	// Just the padding differs between the two bodies, so the second mesh must load the same
	// vertex and save as the first one's bytes.
	body.WidePadding = 0xBEEF;
	MeshIo padded;
	UMesh* b = padded.Load<UMesh>(body, 68);
	EXPECT_EQ(a->Vertices[0], vec3(-30000, 7, 32767));
	EXPECT_EQ(b->Vertices[0], a->Vertices[0]);
	// Saving writes zero padding.
	EXPECT_EQ(padded.Save(b, 68), plain.Loaded);
}

TEST(UMesh, NotifiesAreStableSortedByTime)
{
	MeshIo io;
	MeshBody body;
	// FirstA and FirstB share the time 0.25 and must keep their file order; a sort that is not
	// stable could swap them.
	body.Sequences = { { "Fire", "None", 0, 4, 10.0f, { { 0.75f, "Late" }, { 0.25f, "FirstA" }, { 0.25f, "FirstB" }, { 0.5f, "Mid" } } } };
	UMesh* mesh = io.Load<UMesh>(body, 68);
	std::vector<std::string> order;
	for (const MeshAnimNotify& notify : mesh->AnimSequences[0].Notifies)
		order.push_back(notify.Function.ToString());
	EXPECT_EQ(order, (std::vector<std::string>{ "FirstA", "FirstB", "Mid", "Late" }));
}

TEST(UMesh, DamagedBodiesRaiseErrors)
{
	MeshIo io;
	std::vector<uint8_t> good = io.Export(io.Encode(QuadMesh(), 68));

	// The primitive part takes 41 bytes here, four more than the 37 of version 61, because the
	// sphere now has a W. Flipping the lowest bit moves the offset by one, so it no longer matches
	// the end of the array.
	std::vector<uint8_t> wrongOffset = good;
	// The first skip offset, in front of the vertices, right after the primitive part.
	wrongOffset[1 + 41] ^= 1;
	EXPECT_EQ(FirstErrorLine([&]() { io.LoadBytes<UMesh>(wrongOffset, 68); }), "Unexpected lazy array size");

	std::vector<uint8_t> shortBody(good.begin(), good.end() - 3);
	EXPECT_EQ(FirstErrorLine([&]() { io.LoadBytes<UMesh>(shortBody, 68); }), "Unexpected end of file");

	// A vertex count far beyond the bytes left fails without reserving room for it.
	MeshBody none;
	// Version 61 has no skip offset, so the vertex count directly follows the primitive part. It
	// is a single 0 byte for an empty mesh, which the five-byte index below replaces.
	std::vector<uint8_t> huge = io.Export(io.Encode(none, 61));
	huge[1 + 37] = 0x7F; // compact index: sign 0, more bytes follow
	// The first byte gives 6 bits, the next three 7 bits each and the last one 3 bits, all set: a
	// count of 2^30 - 1, or 1073741823.
	huge.insert(huge.begin() + 1 + 37 + 1, { 0xFF, 0xFF, 0xFF, 0x07 });
	EXPECT_EQ(FirstErrorLine([&]() { io.LoadBytes<UMesh>(huge, 61); }), "Unexpected end of file");
}

TEST(UMesh, TransformRotatesScalesAndMovesTheOrigin)
{
	struct Case
	{
		int32_t Pitch, Yaw, Roll;
		vec3 Scale, Origin, Point, Expected;
	};
	// A full turn is 65536 units, so 16384 is a quarter. The origin is subtracted first, then
	// comes the scale, then the rotation. In the last case 11 - 10 = 1, scaled to 2 along x,
	// turned onto y to give (0, 2, 0). Its three extra full turns change nothing.
	const Case cases[] = {
		{ 0, 16384, 0, { 1, 1, 1 }, {}, { 1, 0, 0 }, { 0, 1, 0 } },
		{ 16384, 0, 0, { 1, 1, 1 }, {}, { 1, 0, 0 }, { 0, 0, 1 } },
		{ 0, 0, 16384, { 1, 1, 1 }, {}, { 0, 1, 0 }, { 0, 0, -1 } },
		{ 0, 65536, 0, { 1, 1, 1 }, {}, { 1, 2, 3 }, { 1, 2, 3 } },
		{ 0, 0, 0, { 2, 3, 4 }, { 1, 1, 1 }, { 2, 2, 2 }, { 2, 3, 4 } },
		{ 0, 16384 + 65536 * 3, 0, { 2, 1, 1 }, { 10, 0, 0 }, { 11, 0, 0 }, { 0, 2, 0 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Pitch) + " " + std::to_string(c.Yaw) + " " + std::to_string(c.Roll));
		MeshIo io;
		MeshBody body;
		body.Rotation[0] = c.Pitch, body.Rotation[1] = c.Yaw, body.Rotation[2] = c.Roll;
		// Copies the three floats as raw memory, which relies on vec3 being exactly three packed
		// floats.
		std::memcpy(body.Scale, &c.Scale, sizeof(body.Scale));
		std::memcpy(body.Origin, &c.Origin, sizeof(body.Origin));
		UMesh* mesh = io.Load<UMesh>(body, 68);
		EXPECT_TRUE(Near(Transform(mesh->MeshTransform, c.Point), c.Expected));
		EXPECT_EQ(mesh->MeshTransform(3, 3), 1.0f);
		EXPECT_TRUE(mesh->GetVertexNormals().empty());
	}
}

TEST(UMesh, NormalsComeFromTheTrianglesOfEachFrame)
{
	MeshIo io;
	MeshBody body = QuadMesh();
	// A degenerate triangle (two equal corners) adds nothing.
	MeshBodyTriangle flat;
	// It is also the one triangle that names vertex 4, so that vertex must still end with a zero
	// normal, not one made by normalizing a zero-length vector.
	flat.Vertex[0] = 0, flat.Vertex[1] = 0, flat.Vertex[2] = 4;
	body.Triangles.push_back(flat);
	UMesh* mesh = io.Load<UMesh>(body, 68);
	ASSERT_EQ(mesh->GetVertexNormals().size(), 10u);
	// 0 and 5 are the first vertices of the two frames; normals are laid out like the vertices.
	for (size_t frame : { 0u, 5u })
	{
		for (size_t v = 0; v < 4; v++)
			EXPECT_EQ(mesh->GetVertexNormals()[frame + v], vec3(0, 0, 1)) << frame + v;
		EXPECT_EQ(mesh->GetVertexNormals()[frame + 4], vec3(0, 0, 0));
	}
}

TEST(UMesh, TrianglesOutsideTheirFrameAreSkippedAndLoggedOnce)
{
	// What is counted is triangles per frame, not single corners. With 10 vertices the first two
	// frames give 1 each and the empty third gives 3, so 5. With 13 the third frame gives 2, so 4.
	const struct
	{
		size_t Vertices;
		const char* Line;
	} cases[] = {
		// A third frame with no vertices: all three of its triangles, and the one beyond its frame in each other.
		{ 10, "Mesh TestMesh: 5 triangle corners refer to vertices outside their frame" },
		// A third frame of three vertices: there the second triangle's last corner is missing too.
		{ 13, "Mesh TestMesh: 4 triangle corners refer to vertices outside their frame" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Vertices);
		MeshIo io;
		MeshBody body = QuadMesh();
		MeshBodyTriangle beyond;
		// In frame 0 index 5 would still hit an existing vertex, the first one of frame 1. The
		// check must therefore be against the frame's size and not the whole array.
		beyond.Vertex[0] = 1, beyond.Vertex[1] = 5, beyond.Vertex[2] = 2; // 5 reaches FrameVertexCount
		body.Triangles.push_back(beyond);
		body.FrameCount = 3;
		body.Vertices.resize(c.Vertices, body.Vertices[0]);
		// The log is shared by the whole test program, so only lines from here on are counted.
		size_t from = Logger::Get().Lines.size();
		UMesh* mesh = io.Load<UMesh>(body, 68);
		// Logged by the load, not again when the normals are first worked out.
		EXPECT_EQ(CountLoggedSince(from, c.Line), 1u);
		EXPECT_EQ(mesh->GetVertexNormals()[1], vec3(0, 0, 1));
		EXPECT_EQ(CountLoggedSince(from, c.Line), 1u);
		// The bare prefix matches other messages about this mesh too, so this shows that no
		// second, differently worded line was logged.
		EXPECT_EQ(CountLoggedSince(from, "Mesh TestMesh:"), 1u);
	}
}

TEST(ULodMesh, NormalsComeFromTheFacesThroughTheWedges)
{
	MeshIo io;
	MeshBody body;
	body.Lod = true;
	body.FrameVertexCount = 8;
	body.FrameCount = 1;
	// Five special vertices, then a triangle in the plane x = 0.
	for (int i = 0; i < 5; i++)
		body.Vertices.push_back({ i, i, i });
	body.Vertices.push_back({ 0, 0, 0 });
	body.Vertices.push_back({ 0, 10, 0 });
	body.Vertices.push_back({ 0, 0, 10 });
	body.SpecialVertexCount = 5;
	// A wedge's vertex counts from behind the special vertices: wedge 0 names 0, which is vertex 5
	// + 0 = 5. Wedge 3 names 40, giving 45, far beyond the frame's 8 vertices.
	body.Wedges = { { 0, 1, 2 }, { 1, 3, 4 }, { 2, 5, 6 }, { 40, 0, 0 } };
	// The first face uses vertices 5, 6 and 7 and yields the normal along +x. The second goes
	// through wedge 3 and the third names wedge 9 of 4, so both are skipped.
	body.Faces = { { 0, 1, 2, 0 }, { 0, 3, 1, 0 }, { 0, 1, 9, 0 } };
	// Reversed on purpose to differ from the identity: the normals expected below hold only if
	// faces find their vertices without this table.
	body.VertexRemap = { 7, 6, 5, 4, 3, 2, 1, 0 };
	size_t from = Logger::Get().Lines.size();
	ULodMesh* mesh = io.Load<ULodMesh>(body, 68);
	ASSERT_EQ(mesh->GetVertexNormals().size(), 8u);
	for (size_t v = 0; v < 5; v++)
		EXPECT_EQ(mesh->GetVertexNormals()[v], vec3(0, 0, 0));
	for (size_t v = 5; v < 8; v++)
		EXPECT_EQ(mesh->GetVertexNormals()[v], vec3(1, 0, 0)) << v;
	// One face with a wedge vertex beyond the frame, one with a wedge beyond Wedges.
	EXPECT_EQ(CountLoggedSince(from, "Mesh TestMesh: 2 face corners refer"), 1u);
	EXPECT_EQ(mesh->Wedges[2].U, 5);
	EXPECT_EQ(mesh->Materials[0].PolyFlags, 0x80u);
	EXPECT_EQ(mesh->SpecialFaces.size(), 1u);
	EXPECT_EQ(mesh->KeptInt1, -3);
	EXPECT_EQ(mesh->KeptFloat5, 4.5f);
	EXPECT_EQ(mesh->KeptInt3, 77);
	EXPECT_EQ(io.Save(mesh, 68), io.Loaded);
}

TEST(ULodMesh, AnEmptyLodBodyLoadsWithZeroNormals)
{
	MeshIo io;
	// The quad's triangles give no normals once Lod is set, as those come from Faces, which is
	// empty here. The list still has one entry for each of the ten vertices.
	MeshBody body = QuadMesh();
	body.Lod = true;
	ULodMesh* mesh = io.Load<ULodMesh>(body, 66);
	ASSERT_EQ(mesh->GetVertexNormals().size(), 10u);
	for (const vec3& normal : mesh->GetVertexNormals())
		EXPECT_EQ(normal, vec3(0, 0, 0));
}

TEST(USkeletalMesh, SkeletalPartRoundTripsWithANullAnimation)
{
	MeshIo io;
	MeshBody body;
	body.Lod = true;
	// Encoded before the load so that the bone names are in the table when the package is made.
	// The final 0 is the null animation reference.
	std::vector<uint8_t> tail = EncodeSkeletalTail([&](const std::string& t) { return io.Name(t); }, 0);
	USkeletalMesh* mesh = io.Load<USkeletalMesh>(body, 68, tail);
	EXPECT_EQ(mesh->AnimationRef, nullptr);
	ASSERT_EQ(mesh->Bones.size(), 1u);
	EXPECT_EQ(mesh->Bones[0].Name, NameString("Pelvis"));
	EXPECT_EQ(mesh->Bones[0].Extent[2], 10.0f);
	EXPECT_EQ(mesh->Bones[0].Int1, -1);
	EXPECT_EQ(mesh->FloatWedges[0].V, 0.75f);
	EXPECT_EQ(mesh->ShortQuads[0].Values[3], 4);
	EXPECT_EQ(mesh->PointsB.size(), 0u);
	EXPECT_EQ(mesh->SkelInt2, -12);
	EXPECT_EQ(mesh->KeptCoords[11], 5.5f);
	EXPECT_EQ(io.Save(mesh, 68), io.Loaded);
}

TEST(UAnimation, AnEmptySequenceTakesThirtyThreeBytes)
{
	MeshIo io;
	ByteWriter out;
	// The None that ends the tags, no bones, one sequence, then its bytes. LoadBytes expects
	// nothing to be left over, so 33 has to be the exact size.
	out.U8(0);
	out.Index(0);
	out.Index(1);
	out.Append(std::vector<uint8_t>(33, 0));
	UAnimation* animation = io.LoadBytes<UAnimation>(out.Bytes, 68);
	ASSERT_EQ(animation->Sequences.size(), 1u);
	EXPECT_TRUE(animation->Sequences[0].MainTrack.QuatKeys.empty());
	EXPECT_EQ(io.Save(animation, 68), out.Bytes);
}

TEST(UAnimation, EveryMemberRoundTrips)
{
	MeshIo io;
	// These bytes go to LoadBytes without Export, so they must already start with the end of the
	// tagged properties.
	std::vector<uint8_t> bytes = EncodeAnimationBody([&](const std::string& t) { return io.Name(t); });
	UAnimation* animation = io.LoadBytes<UAnimation>(bytes, 68);
	ASSERT_EQ(animation->Sequences.size(), 2u);
	EXPECT_EQ(animation->AnimBones[0].Name, NameString("Root"));
	EXPECT_EQ(animation->AnimBones[0].Word2, -1);
	EXPECT_EQ(animation->Sequences[0].Tracks.size(), 0u);
	EXPECT_EQ(animation->Sequences[1].Scalar, 4.0f);
	EXPECT_EQ(animation->Sequences[1].Indices.size(), 1u);
	EXPECT_EQ(animation->Sequences[1].Tracks[0].VectorKeys[0], vec3(1.5f, 1.5f, 1.5f));
	EXPECT_EQ(animation->Sequences[1].MainTrack.TimeKeys.size(), 1u);
	EXPECT_EQ(io.Save(animation, 68), bytes);
}

TEST(UAnimation, HpAndGameKeepTheirBodyAsBytes)
{
	for (const char* game : { "HP", "Game", "Rune" })
	{
		SCOPED_TRACE(game);
		RunningGameScope running(game, 400);
		MeshIo io;
		std::vector<uint8_t> bytes = EncodeAnimationBody([&](const std::string& t) { return io.Name(t); });
		UAnimation* animation = io.LoadBytes<UAnimation>(bytes, 68);
		// Rune is the counterexample: it decodes the same bytes into bones and sequences, while
		// the other two leave both lists empty. All three must save the input unchanged.
		bool kept = std::string(game) != "Rune";
		EXPECT_EQ(animation->AnimBones.empty(), kept);
		EXPECT_EQ(animation->Sequences.empty(), kept);
		EXPECT_EQ(io.Save(animation, 68), bytes);
	}
}

TEST(UStaticMesh, ReadsThePrimitiveOnlyAndKeepsTheRest)
{
	MeshIo io;
	std::vector<uint8_t> bytes = io.Export(io.Encode(QuadMesh(), 68));
	size_t from = Logger::Get().Lines.size();
	UStaticMesh* first = io.LoadBytes<UStaticMesh>(bytes, 68);
	UStaticMesh* second = io.LoadBytes<UStaticMesh>(bytes, 68);
	// At most one line for two loads. None is accepted as well, since an earlier test in the same
	// run may already have caused a message that is logged once.
	EXPECT_LE(CountLoggedSince(from, "Unimplemented: Static Mesh loading"), 1u);
	EXPECT_EQ(first->Bounds.Max, vec3(1, 2, 3));
	EXPECT_EQ(first->BoundingSphere.w, 4.0f);
	EXPECT_TRUE(first->Vertices.empty());
	// UMesh sets this element to 1 when it builds its transform; 0 shows that the static mesh
	// stopped before that step.
	EXPECT_EQ(first->MeshTransform(3, 3), 0.0f);
	EXPECT_EQ(io.Save(second, 68), bytes);
}

TEST(UMesh, MarksItsTexturesAndTheSkeletalMeshItsAnimation)
{
	USkeletalMesh* mesh = GC::New<USkeletalMesh>(NameString("Marked"), nullptr, ObjectFlags::NoFlags);
	UTexture* texture = GC::New<UTexture>(NameString("Skin"), nullptr, ObjectFlags::NoFlags);
	UAnimation* animation = GC::New<UAnimation>(NameString("Anim"), nullptr, ObjectFlags::NoFlags);
	// The null entry checks that marking skips empty texture slots and still reaches the texture
	// behind them.
	mesh->Textures = { nullptr, texture };
	mesh->AnimationRef = animation;
	std::set<GCHeader*> marked;
	// Starting from a null list, the chain returned holds the headers that this one object linked
	// in, joined through MarkLink.
	for (GCHeader* header = mesh->MarkReferences(nullptr); header; header = header->MarkLink)
		marked.insert(header);
	for (GCHeader* header : marked)
		header->SizeAndMark |= 1;
	EXPECT_EQ(marked.count(GC::HeaderOf(texture)), 1u);
	EXPECT_EQ(marked.count(GC::HeaderOf(animation)), 1u);
}
