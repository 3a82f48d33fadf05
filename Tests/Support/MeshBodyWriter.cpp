/*
 * Turns a MeshBody description into the bytes of a mesh export and places it in a map package.
 * Encoding leaves the skip offsets as zero words and records where they sit, because they are file
 * positions that are unknown until the package is laid out. AddMeshExport therefore adds the body
 * unpatched, builds the package once to learn where the export lands, then patches the offsets and
 * swaps the new bytes in. The other functions make a strip mesh and the skeletal and animation
 * data that accompany meshes.
 */
#include "Support/MeshBodyWriter.h"

#include "Support/MapPackageBuilder.h"

#include <cstring>

std::vector<uint8_t> EncodedMeshBody::At(int64_t start) const
{
	// The patches go into a copy, so the encoded body keeps its zero offsets and can be placed
	// again at another start.
	std::vector<uint8_t> bytes = Bytes;
	for (const auto& [where, behind] : SkipOffsets)
	{
		// The recorded position is relative to the body, the stored one is absolute: start 1000
		// and behind 50 give 1050 (0x041A), written low byte first as 1A 04 00 00.
		uint32_t value = static_cast<uint32_t>(start + static_cast<int64_t>(behind));
		for (int i = 0; i < 4; i++)
			bytes[where + i] = static_cast<uint8_t>(value >> (8 * i));
	}
	return bytes;
}

EncodedMeshBody EncodeMeshBody(const MeshBody& mesh, int version, const std::function<int32_t(const std::string&)>& name)
{
	EncodedMeshBody result;
	ByteWriter out;
	// One flag drives two differences: from version 62 on, the wrapped arrays get a leading skip
	// offset and spheres a fourth float. At 61 and below both are absent and SkipOffsets stays
	// empty.
	bool skips = version > 61;
	// beginSkip and endSkip share this one slot, so a section has to be closed before the next
	// begins; they cannot nest.
	size_t offsetAt = 0;
	auto beginSkip = [&]() {
		if (skips)
		{
			offsetAt = out.Size();
			out.U32(0);
		}
	};
	auto endSkip = [&]() {
		if (skips)
			result.SkipOffsets.push_back({ offsetAt, out.Size() });
	};
	auto sphere = [&](float x, float y, float z, float w) {
		out.Float(x);
		out.Float(y);
		out.Float(z);
		if (skips)
			out.Float(w);
	};

	// The primitive: box and sphere.
	for (float v : { -1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f })
		out.Float(v);
	out.U8(1);
	sphere(0, 0, 0, 4);

	beginSkip();
	out.Index(static_cast<int32_t>(mesh.Vertices.size()));
	for (const auto& v : mesh.Vertices)
	{
		if (mesh.Wide)
		{
			for (int32_t c : v)
				out.U16(static_cast<uint16_t>(c));
			out.U16(mesh.WidePadding);
		}
		else
		{
			uint32_t x = static_cast<uint32_t>(v[0]), y = static_cast<uint32_t>(v[1]), z = static_cast<uint32_t>(v[2]);
			// Eleven bits for x, eleven for y, ten for z. The vertex (8, 16, 3) becomes 0xC08008;
			// negative values keep their low bits, and x or y outside -1024..1023 or z outside
			// -512..511 would wrap.
			out.U32((x & 0x7FFu) | ((y & 0x7FFu) << 11) | ((z & 0x3FFu) << 22));
		}
	}
	endSkip();

	beginSkip();
	out.Index(static_cast<int32_t>(mesh.Triangles.size()));
	for (const MeshBodyTriangle& t : mesh.Triangles)
	{
		for (uint16_t v : t.Vertex)
			out.U16(v);
		for (uint8_t c : t.TexCoords)
			out.U8(c);
		out.U32(t.PolyFlags);
		out.I32(t.TextureIndex);
	}
	endSkip();

	out.Index(static_cast<int32_t>(mesh.Sequences.size()));
	for (const MeshBodySequence& s : mesh.Sequences)
	{
		out.Index(name(s.Name));
		out.Index(name(s.Group));
		out.I32(s.StartFrame);
		out.I32(s.FrameCount);
		out.Index(static_cast<int32_t>(s.Notifies.size()));
		for (const auto& [time, function] : s.Notifies)
		{
			out.Float(time);
			out.Index(name(function));
		}
		out.Float(s.Rate);
	}

	beginSkip();
	out.Index(mesh.KeptPairCount);
	for (int32_t i = 0; i < mesh.KeptPairCount; i++)
	{
		out.I32(i);
		out.I32(-i);
	}
	endSkip();

	for (float v : { -5.0f, -6.0f, -7.0f, 5.0f, 6.0f, 7.0f })
		out.Float(v);
	out.U8(mesh.MeshBoxValid);
	sphere(1, 2, 3, 8);

	beginSkip();
	out.Index(mesh.KeptIndexCount);
	for (int32_t i = 0; i < mesh.KeptIndexCount; i++)
		out.I32(100 + i);
	endSkip();

	out.Index(static_cast<int32_t>(mesh.Textures.size()));
	for (int32_t ref : mesh.Textures)
		out.Index(ref);
	out.Index(static_cast<int32_t>(mesh.BoxValid.size()));
	for (size_t i = 0; i < mesh.BoxValid.size(); i++)
	{
		// The integer division k / 3 is 0 for the first three floats and 1 for the last three, so
		// box 2 is written as 2, 2, 2, 3, 3, 3.
		for (int k = 0; k < 6; k++)
			out.Float(static_cast<float>(i + k / 3));
		out.U8(mesh.BoxValid[i]);
	}
	out.Index(mesh.SphereCount);
	for (int32_t i = 0; i < mesh.SphereCount; i++)
		sphere(static_cast<float>(i), 0, 0, 1);

	out.I32(mesh.FrameVertexCount);
	out.I32(mesh.FrameCount);
	out.U32(0x11111111);
	out.U32(0x22222222);
	for (float v : mesh.Scale)
		out.Float(v);
	for (float v : mesh.Origin)
		out.Float(v);
	for (int32_t v : mesh.Rotation)
		out.I32(v);
	out.U32(0x33333333);
	out.U32(0x44444444);
	// Version 65 stores a single float without a count: the first entry, or 0 for an empty list,
	// and further entries are dropped. Later versions store a counted array, earlier ones nothing.
	if (version == 65)
	{
		out.Float(mesh.KeptFloats.empty() ? 0.0f : mesh.KeptFloats.front());
	}
	else if (version > 65)
	{
		out.Index(static_cast<int32_t>(mesh.KeptFloats.size()));
		for (float v : mesh.KeptFloats)
			out.Float(v);
	}

	if (mesh.Lod)
	{
		auto shorts = [&](int32_t count) {
			out.Index(count);
			for (int32_t i = 0; i < count; i++)
				out.U16(static_cast<uint16_t>(7 * i));
		};
		shorts(2);
		shorts(1);
		out.Index(static_cast<int32_t>(mesh.Faces.size()));
		for (const auto& face : mesh.Faces)
		{
			for (uint16_t v : face)
				out.U16(v);
		}
		shorts(3);
		out.Index(static_cast<int32_t>(mesh.Wedges.size()));
		for (const auto& wedge : mesh.Wedges)
		{
			out.U16(wedge[0]);
			out.U8(static_cast<uint8_t>(wedge[1]));
			out.U8(static_cast<uint8_t>(wedge[2]));
		}
		out.Index(1); // one material
		out.U32(0x80);
		out.I32(0);
		out.Index(1); // one special face
		for (uint16_t v : { 0, 1, 2, 0 })
			out.U16(v);
		out.I32(-3);
		out.I32(mesh.SpecialVertexCount);
		out.Float(0.5f);
		out.Float(1.5f);
		out.Float(2.5f);
		out.I32(9);
		out.Float(3.5f);
		out.Float(4.5f);
		out.Index(static_cast<int32_t>(mesh.VertexRemap.size()));
		for (uint16_t v : mesh.VertexRemap)
			out.U16(v);
		out.I32(77);
	}
	result.Bytes = std::move(out.Bytes);
	return result;
}

int32_t AddMeshExport(MapPackageBuilder& map, const std::string& className, const std::string& name, const MeshBody& mesh,
	const std::vector<uint8_t>& tail)
{
	map.B.TableLayout = PackageBuilder::Layout::DataFirst;
	EncodedMeshBody body = EncodeMeshBody(mesh, map.B.FileVersion, [&](const std::string& text) { return map.B.Name(text); });
	std::vector<uint8_t> data = body.Bytes;
	data.insert(data.end(), tail.begin(), tail.end());
	int32_t ref = map.AddObject(className, name, data);
	// The export data begins with the None that ends the tagged properties.
	size_t tagSize = EncodeIndex(map.B.Name("None")).size();
	BuiltPackage built = map.B.Build();
	// References count from one, hence ref - 1. The body starts behind the None index: data
	// beginning at 500 with a one-byte index gives start 501. Patching keeps the size, so the
	// measured position still holds.
	std::vector<uint8_t> placed = body.At(static_cast<int64_t>(built.ExportData[static_cast<size_t>(ref - 1)].Begin + tagSize));
	placed.insert(placed.end(), tail.begin(), tail.end());
	map.SetBody(ref, placed);
	return ref;
}

MeshBody StripMesh(int32_t frameCount, int32_t triangleCount, std::vector<MeshBodySequence> sequences)
{
	MeshBody mesh;
	int32_t perFrame = triangleCount + 2;
	mesh.FrameVertexCount = perFrame;
	mesh.FrameCount = frameCount;
	for (int32_t f = 0; f < frameCount; f++)
	{
		// The modulos keep coordinates small enough for the packed form: x ends at 119 * 8 + 31 =
		// 983 and z at 255. Vertex 5 of frame 2 lies at (18, 8, 2).
		for (int32_t v = 0; v < perFrame; v++)
			mesh.Vertices.push_back({ ((v / 2) % 120) * 8 + f % 32, (v % 2) * 8 + (v / 240) * 16, f % 256 });
	}
	for (int32_t t = 0; t < triangleCount; t++)
	{
		MeshBodyTriangle triangle;
		triangle.Vertex[0] = static_cast<uint16_t>(t);
		triangle.Vertex[1] = static_cast<uint16_t>(t + 1);
		triangle.Vertex[2] = static_cast<uint16_t>(t + 2);
		mesh.Triangles.push_back(triangle);
	}
	mesh.Sequences = std::move(sequences);
	return mesh;
}

std::vector<uint8_t> EncodeSkeletalTail(const std::function<int32_t(const std::string&)>& name, int32_t animationRef)
{
	ByteWriter out;
	out.Index(1);
	out.U16(3), out.U16(4), out.Float(0.25f), out.Float(0.75f);
	out.Index(1);
	out.Float(1), out.Float(2), out.Float(3);
	out.Index(1);
	out.Index(name("Pelvis"));
	out.U32(0xABCD);
	for (int i = 0; i < 11; i++)
		out.Float(static_cast<float>(i));
	out.I32(-1), out.I32(2);
	out.Index(1);
	for (uint16_t v : { 1, 2, 3, 4 })
		out.U16(v);
	out.Index(1);
	out.U16(5), out.U16(6);
	out.Index(0);
	out.I32(12);
	out.Index(animationRef);
	out.I32(-12);
	for (int i = 0; i < 12; i++)
		out.Float(0.5f * static_cast<float>(i));
	return out.Bytes;
}

std::vector<uint8_t> EncodeAnimationBody(const std::function<int32_t(const std::string&)>& name)
{
	ByteWriter out;
	out.Index(name("None"));
	out.Index(1);
	out.Index(name("Root"));
	out.I32(1), out.I32(-1);
	out.Index(2);
	// Writes the key count, then three counted float arrays with four, three and one float per
	// key.
	auto track = [&](int keys) {
		out.I32(keys);
		out.Index(keys);
		for (int i = 0; i < 4 * keys; i++)
			out.Float(0.5f);
		out.Index(keys);
		for (int i = 0; i < 3 * keys; i++)
			out.Float(1.5f);
		out.Index(keys);
		for (int i = 0; i < keys; i++)
			out.Float(2.5f);
	};
	// s is both the sequence number and the size of its lists: 0 gives empty lists and a main
	// track without keys, 1 gives one index, one extra track and a main track of one key.
	for (int s = 0; s < 2; s++)
	{
		for (int i = 0; i < 4; i++)
			out.Float(static_cast<float>(s + i));
		out.I32(7), out.I32(8);
		out.Index(s);
		for (int i = 0; i < s; i++)
			out.I32(42);
		out.Index(s);
		for (int i = 0; i < s; i++)
			track(1);
		track(s);
	}
	return out.Bytes;
}
