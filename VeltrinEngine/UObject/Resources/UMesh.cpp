/*
 * Reads, writes and prepares vertex-animated, level-of-detail and skeletal meshes, and keeps
 * static mesh data as bytes. Each class handles its base's part first and then its own fields, so
 * Save must repeat the order and version tests of Load exactly. Data whose use is not interpreted
 * is kept and written back. After reading, the mesh transform is computed, faces with corners
 * outside their frame are counted and logged, and normals are marked as pending. The normal
 * computation works from a face list and a corner test, which the plain and the level-of-detail
 * mesh each supply.
 */
#include "UObject/Resources/UMesh.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/Resources/MeshSerial.h"
#include "UObject/Resources/UAnimation.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
	// Files of version 62 and later put skip offsets in front of four arrays and store the spheres' W.
	bool HasSkipOffsets(int version)
	{
		return version > 61;
	}

	// Deus Ex stores its vertices as three 16-bit coordinates and two bytes of padding.
	bool UsesWideVertices(const ::Package* package)
	{
		return IsDeusEx(MeshGame(package));
	}

	// Bits 0 to 10 hold x, 11 to 21 y and 22 to 31 z. Shifting a field to the top as unsigned and
	// back down as signed extends its sign, so x and y range from -1024 to 1023 and z from -512 to
	// 511.
	vec3 UnpackVertex(uint32_t word)
	{
		int32_t x = static_cast<int32_t>(word << 21) >> 21;
		int32_t y = static_cast<int32_t>(word << 10) >> 21;
		int32_t z = static_cast<int32_t>(word) >> 22;
		return vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
	}

	// The coordinate rounded half away from zero, as the 32-bit integer it becomes; out-of-range values
	// (and NaN) are brought into range first, so the conversion is defined.
	uint32_t RoundedCoordinate(float value)
	{
		if (std::isnan(value))
			return 0;
		double limited = std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
		return static_cast<uint32_t>(static_cast<int32_t>(std::round(limited)));
	}

	// The inverse of UnpackVertex: (1, -1, 2) packs to 0xBFF801. Only the low bits of each
	// coordinate are kept, so an x of 1024 would come back as -1024.
	uint32_t PackVertex(const vec3& v)
	{
		return (RoundedCoordinate(v.x) & 0x7FFu) | ((RoundedCoordinate(v.y) << 11) & 0x3FF800u) | (RoundedCoordinate(v.z) << 22);
	}

	vec3 ReadWideVertex(ObjectStream& stream)
	{
		float x = stream.ReadInt16();
		float y = stream.ReadInt16();
		float z = stream.ReadInt16();
		stream.Skip(2);
		return vec3(x, y, z);
	}

	// The padding that ReadWideVertex skips is not kept and is written as zero.
	void WriteWideVertex(ObjectStreamWriter& writer, const vec3& v)
	{
		writer.WriteUInt16(static_cast<uint16_t>(RoundedCoordinate(v.x)));
		writer.WriteUInt16(static_cast<uint16_t>(RoundedCoordinate(v.y)));
		writer.WriteUInt16(static_cast<uint16_t>(RoundedCoordinate(v.z)));
		writer.WriteUInt16(0);
	}

	// An array behind a skip offset: the offset is the file position of the first byte behind the array,
	// checked once the array is read (files of version 61 and below have none).
	template<typename ReadArray>
	void ReadBehindSkipOffset(ObjectStream& stream, ReadArray readArray)
	{
		bool skip = HasSkipOffsets(stream.GetVersion());
		int32_t offset = skip ? stream.ReadInt32() : 0;
		readArray();
		if (skip && offset != static_cast<int32_t>(stream.Tell()))
			Exception::Throw("Unexpected lazy array size");
	}

	// Uses the same version test as the reader; an offset present on one side only would shift
	// everything behind it.
	template<typename WriteArray>
	void WriteBehindSkipOffset(ObjectStreamWriter& writer, WriteArray writeArray)
	{
		bool skip = HasSkipOffsets(writer.GetVersion());
		if (skip)
			writer.BeginSkipOffset();
		writeArray();
		if (skip)
			writer.EndSkipOffset();
	}

	// Takes 6 + 6 + 4 + 4 = 20 bytes: three vertex indices, three pairs of texture coordinates,
	// the flags and the texture index. WriteTriangle has to keep this order.
	void ReadTriangle(ObjectStream& stream, MeshTriangle& triangle)
	{
		for (uint16_t& index : triangle.VertexIndex)
			index = stream.ReadUInt16();
		for (auto& corner : triangle.TexCoords)
		{
			corner[0] = stream.ReadUInt8();
			corner[1] = stream.ReadUInt8();
		}
		triangle.PolyFlags = stream.ReadUInt32();
		triangle.TextureIndex = stream.ReadInt32();
	}

	void WriteTriangle(ObjectStreamWriter& writer, const MeshTriangle& triangle)
	{
		for (uint16_t index : triangle.VertexIndex)
			writer.WriteUInt16(index);
		for (const auto& corner : triangle.TexCoords)
		{
			writer.WriteUInt8(corner[0]);
			writer.WriteUInt8(corner[1]);
		}
		writer.WriteUInt32(triangle.PolyFlags);
		writer.WriteInt32(triangle.TextureIndex);
	}

	// The bytes of the shortest sequence: two names, two int32, an empty notify count and the rate.
	constexpr int64_t MinSequenceSize = 1 + 1 + 4 + 4 + 1 + 4;

	void ReadSequence(ObjectStream& stream, MeshAnimSequence& sequence)
	{
		sequence.Name = stream.ReadName();
		sequence.Group = stream.ReadName();
		sequence.StartFrame = stream.ReadInt32();
		sequence.FrameCount = stream.ReadInt32();
		// A notify takes at least 5 bytes: a float and a name of at least one byte.
		ReadRecords(stream, sequence.Notifies, stream.ReadIndex(), 5, [](ObjectStream& s, MeshAnimNotify& notify) {
			notify.Time = s.ReadFloat();
			notify.Function = s.ReadName();
		});
		sequence.Rate = stream.ReadFloat();
		// The animation fires the first notify it passes, so they are kept in time order.
		std::stable_sort(sequence.Notifies.begin(), sequence.Notifies.end(),
			[](const MeshAnimNotify& a, const MeshAnimNotify& b) { return a.Time < b.Time; });
	}

	void WriteSequence(ObjectStreamWriter& writer, const MeshAnimSequence& sequence)
	{
		writer.WriteName(sequence.Name);
		writer.WriteName(sequence.Group);
		writer.WriteInt32(sequence.StartFrame);
		writer.WriteInt32(sequence.FrameCount);
		// The notifies are written in the time order made by ReadSequence, which can differ from
		// the order in the file read. Notifies of equal time keep their order.
		writer.WriteIndex(CountOf(sequence.Notifies));
		for (const MeshAnimNotify& notify : sequence.Notifies)
		{
			writer.WriteFloat(notify.Time);
			writer.WriteName(notify.Function);
		}
		writer.WriteFloat(sequence.Rate);
	}

	// A sphere's W came with version 62.
	vec4 ReadSphere(ObjectStream& stream)
	{
		vec3 centre = ReadVec3(stream);
		float w = HasSkipOffsets(stream.GetVersion()) ? stream.ReadFloat() : 0.0f;
		return vec4(centre, w);
	}

	// The W is dropped when writing for a version that has no room for it.
	void WriteSphere(ObjectStreamWriter& writer, const vec4& sphere)
	{
		WriteVec3(writer, sphere.xyz());
		if (HasSkipOffsets(writer.GetVersion()))
			writer.WriteFloat(sphere.w);
	}

	// Lengths at or below this give no direction.
	constexpr float NormalEpsilon = 1.1920929e-7f;

	// Avoids dividing by a zero length. A NaN length fails the comparison as well and gives the
	// zero vector.
	vec3 UnitOrZero(const vec3& v)
	{
		float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
		return len > NormalEpsilon ? vec3(v.x / len, v.y / len, v.z / len) : vec3(0.0f, 0.0f, 0.0f);
	}
}

// The launch info of the package's own manager comes first, so a mesh is read by the rules of the
// game its package belongs to, which need not be the running one. A null package, or one without a
// manager, falls back to the running game.
const GameLaunchInfo& MeshGame(const ::Package* package)
{
	if (package && package->Packages)
		return package->Packages->LaunchInfo;
	return GameLaunchInfo::Running();
}

// The reads follow the file layout, so none can be moved. The number passed to ReadRecords with
// each count is the least number of bytes one record takes.
void UMesh::Load(ObjectStream& stream)
{
	UPrimitive::Load(stream);
	if (stream.Failed())
		return;
	int version = stream.GetVersion();

	ReadBehindSkipOffset(stream, [&]() {
		if (UsesWideVertices(stream.GetPackage()))
			ReadRecords(stream, Vertices, stream.ReadIndex(), 8, [](ObjectStream& s, vec3& v) { v = ReadWideVertex(s); });
		else
			ReadRecords(stream, Vertices, stream.ReadIndex(), 4, [](ObjectStream& s, vec3& v) { v = UnpackVertex(s.ReadUInt32()); });
	});
	ReadBehindSkipOffset(stream, [&]() {
		ReadRecords(stream, Triangles, stream.ReadIndex(), MeshTriangle::SerialSize, ReadTriangle);
	});
	ReadRecords(stream, AnimSequences, stream.ReadIndex(), MinSequenceSize, ReadSequence);
	ReadBehindSkipOffset(stream, [&]() {
		ReadRecords(stream, KeptPairs, stream.ReadIndex(), 8, [](ObjectStream& s, MeshKeptPair& pair) {
			pair.A = s.ReadInt32();
			pair.B = s.ReadInt32();
		});
	});
	// The box and the sphere lie between two arrays with skip offsets but have no offset of their
	// own.
	MeshBounds = ReadBox(stream);
	MeshBoundingSphere = ReadSphere(stream);
	ReadBehindSkipOffset(stream, [&]() {
		ReadRecords(stream, KeptIndices, stream.ReadIndex(), 4, [](ObjectStream& s, int32_t& value) { value = s.ReadInt32(); });
	});
	ReadRecords(stream, Textures, stream.ReadIndex(), 1, [](ObjectStream& s, UTexture*& texture) { texture = s.ReadObject<UTexture>(); });
	// Six floats and the flag byte: 6 * 4 + 1 = 25.
	ReadRecords(stream, BoundingBoxes, stream.ReadIndex(), 25, [](ObjectStream& s, BoundingBox& box) {
		box.Min = ReadVec3(s);
		box.Max = ReadVec3(s);
		// Only an exact 1 marks one of these boxes valid.
		box.IsValid = s.ReadUInt8() == 1 ? 1 : 0;
	});
	// The record size follows ReadSphere: 12 bytes for the centre, and 4 more when the W is
	// stored.
	ReadRecords(stream, BoundingSpheres, stream.ReadIndex(), HasSkipOffsets(version) ? 16 : 12, [](ObjectStream& s, vec4& sphere) {
		sphere = ReadSphere(s);
	});

	FrameVertexCount = stream.ReadInt32();
	FrameCount = stream.ReadInt32();
	KeptWord1 = stream.ReadUInt32();
	KeptWord2 = stream.ReadUInt32();
	Scale = ReadVec3(stream);
	Origin = ReadVec3(stream);
	for (int32_t& component : RotationOrigin)
		component = stream.ReadInt32();
	KeptWord3 = stream.ReadUInt32();
	KeptWord4 = stream.ReadUInt32();
	// Versions below 65 have nothing here, version 65 has one float without a count, and later
	// versions have a counted array.
	if (version == 65)
		KeptFloats.push_back(stream.ReadFloat());
	else if (version > 65)
		ReadRecords(stream, KeptFloats, stream.ReadIndex(), 4, [](ObjectStream& s, float& value) { value = s.ReadFloat(); });

	// Needs Scale, Origin and RotationOrigin, so it can only run after they are read. The face
	// count below likewise depends on FrameVertexCount.
	ComputeMeshTransform();
	ReportSkippedFaces(CountSkippedFaces(Triangles, [this](int64_t base, const MeshTriangle& triangle, uint64_t* corners) {
		return TriangleCorners(base, triangle, corners);
	}), "triangle corners");
	// Only notes that normals are due; none are computed during loading.
	NormalsPending = true;
}

// Mirrors Load field by field. The vertex format depends on the game of the mesh's own package,
// while the skip offsets, the spheres' W and the kept floats depend on the version of the writer.
void UMesh::Save(ObjectStreamWriter& writer)
{
	UPrimitive::Save(writer);
	int version = writer.GetVersion();

	WriteBehindSkipOffset(writer, [&]() {
		writer.WriteIndex(CountOf(Vertices));
		// Looked up once, since the answer is the same for all vertices.
		bool wide = UsesWideVertices(Package);
		for (const vec3& v : Vertices)
		{
			if (wide)
				WriteWideVertex(writer, v);
			else
				writer.WriteUInt32(PackVertex(v));
		}
	});
	WriteBehindSkipOffset(writer, [&]() {
		writer.WriteIndex(CountOf(Triangles));
		for (const MeshTriangle& triangle : Triangles)
			WriteTriangle(writer, triangle);
	});
	writer.WriteIndex(CountOf(AnimSequences));
	for (const MeshAnimSequence& sequence : AnimSequences)
		WriteSequence(writer, sequence);
	WriteBehindSkipOffset(writer, [&]() {
		writer.WriteIndex(CountOf(KeptPairs));
		for (const MeshKeptPair& pair : KeptPairs)
		{
			writer.WriteInt32(pair.A);
			writer.WriteInt32(pair.B);
		}
	});
	WriteBox(writer, MeshBounds);
	WriteSphere(writer, MeshBoundingSphere);
	WriteBehindSkipOffset(writer, [&]() {
		writer.WriteIndex(CountOf(KeptIndices));
		for (int32_t value : KeptIndices)
			writer.WriteInt32(value);
	});
	writer.WriteIndex(CountOf(Textures));
	for (UTexture* texture : Textures)
		writer.WriteObject(texture);
	writer.WriteIndex(CountOf(BoundingBoxes));
	for (const BoundingBox& box : BoundingBoxes)
		WriteBox(writer, box);
	writer.WriteIndex(CountOf(BoundingSpheres));
	for (const vec4& sphere : BoundingSpheres)
		WriteSphere(writer, sphere);

	writer.WriteInt32(FrameVertexCount);
	writer.WriteInt32(FrameCount);
	writer.WriteUInt32(KeptWord1);
	writer.WriteUInt32(KeptWord2);
	WriteVec3(writer, Scale);
	WriteVec3(writer, Origin);
	for (int32_t component : RotationOrigin)
		writer.WriteInt32(component);
	writer.WriteUInt32(KeptWord3);
	writer.WriteUInt32(KeptWord4);
	if (version == 65)
	{
		// Version 65 holds exactly one float; a mesh that has none writes 0.
		writer.WriteFloat(KeptFloats.empty() ? 0.0f : KeptFloats.front());
	}
	else if (version > 65)
	{
		// Above version 65 the count is written even when there are no floats, because Load then
		// always reads one.
		writer.WriteIndex(CountOf(KeptFloats));
		for (float value : KeptFloats)
			writer.WriteFloat(value);
	}
}

// Reports the textures to the garbage collector; a derived class with further object references
// has to add its own, as USkeletalMesh does.
GCHeader* UMesh::MarkReferences(GCHeader* markList)
{
	markList = UPrimitive::MarkReferences(markList);
	for (UTexture* texture : Textures)
		markList = GC::Mark(texture, markList);
	return markList;
}

// A linear search that returns the first sequence of that name, or null. The pointer leads into
// AnimSequences and is valid only until that array changes.
const MeshAnimSequence* UMesh::FindSequence(NameString name) const
{
	for (const MeshAnimSequence& sequence : AnimSequences)
	{
		if (sequence.Name == name)
			return &sequence;
	}
	return nullptr;
}

// Null only when the mesh has no sequences at all, so callers still have to check.
const MeshAnimSequence* UMesh::FindSequenceOrFirst(NameString name) const
{
	if (const MeshAnimSequence* sequence = FindSequence(name))
		return sequence;
	return AnimSequences.empty() ? nullptr : &AnimSequences.front();
}

// Builds MeshTransform from Scale, Origin and RotationOrigin. The matrix is a stored result, so a
// change to one of those fields takes effect only when this runs again.
void UMesh::ComputeMeshTransform()
{
	// Each angle counts by the low 16 bits of its component, unsigned.
	constexpr float unitsToRadians = static_cast<float>(6.283185307179586 / 65536.0);
	// 65536 units make a full turn. The cast maps a negative angle to its positive equivalent:
	// -16384 becomes 49152, which is 270 degrees.
	auto angle = [](int32_t units) { return static_cast<float>(static_cast<uint16_t>(units)) * unitsToRadians; };
	float pitch = angle(RotationOrigin[0]);
	float yaw = angle(RotationOrigin[1]);
	float roll = angle(RotationOrigin[2]);

	// R = Rz(yaw) · Ry(-pitch) · Rx(-roll), rows top to bottom.
	float cy = std::cos(yaw), sy = std::sin(yaw);
	float cp = std::cos(-pitch), sp = std::sin(-pitch);
	float cr = std::cos(-roll), sr = std::sin(-roll);
	const float rz[3][3] = { { cy, -sy, 0.0f }, { sy, cy, 0.0f }, { 0.0f, 0.0f, 1.0f } };
	const float ry[3][3] = { { cp, 0.0f, sp }, { 0.0f, 1.0f, 0.0f }, { -sp, 0.0f, cp } };
	const float rx[3][3] = { { 1.0f, 0.0f, 0.0f }, { 0.0f, cr, -sr }, { 0.0f, sr, cr } };
	float ryx[3][3];
	float r[3][3];
	// The product is formed from the right, first Ry · Rx and then Rz in front. Matrix products do
	// not commute, so swapping the two loops' factors would turn the mesh differently.
	for (int i = 0; i < 3; i++)
	{
		for (int j = 0; j < 3; j++)
			ryx[i][j] = ry[i][0] * rx[0][j] + ry[i][1] * rx[1][j] + ry[i][2] * rx[2][j];
	}
	for (int i = 0; i < 3; i++)
	{
		for (int j = 0; j < 3; j++)
			r[i][j] = rz[i][0] * ryx[0][j] + rz[i][1] * ryx[1][j] + rz[i][2] * ryx[2][j];
	}

	// M = R · S · T: a point p maps to R(S(p - Origin)).
	const float scale[3] = { Scale.x, Scale.y, Scale.z };
	const float shift[3] = { -Origin.x, -Origin.y, -Origin.z };
	MeshTransform = mat4::null();
	for (int row = 0; row < 3; row++)
	{
		float translation = 0.0f;
		for (int column = 0; column < 3; column++)
		{
			// Multiplying by a diagonal matrix on the right scales the columns. The translation
			// then sums the scaled row with the negated origin: without rotation, a scale of 2 and
			// an origin of 10 map x to 2x - 20, so the origin itself lands on 0.
			float rs = r[row][column] * scale[column];
			MeshTransform(row, column) = rs;
			translation += rs * shift[column];
		}
		MeshTransform(row, 3) = translation;
	}
	// The bottom row becomes 0, 0, 0, 1, as an affine transform needs; its other entries are still
	// zero from the start.
	MeshTransform(3, 3) = 1.0f;
}

void UMesh::ClearNormals() const
{
	// Clearing first matters: a resize to the same size would keep the old sums, and AddFaceNormal
	// would add to them.
	VertexNormals.clear();
	VertexNormals.resize(Vertices.size());
}

// The number of frames that have at least one vertex in the array, never more than FrameCount. 250
// vertices at 100 per frame count as 3 frames, the last one partly filled; its missing vertices
// are left to the corner tests. Counts of zero or less give 0, which also keeps the division
// defined.
int64_t UMesh::FramesInside() const
{
	if (FrameCount <= 0 || FrameVertexCount <= 0)
		return 0;
	int64_t frames = (static_cast<int64_t>(Vertices.size()) + FrameVertexCount - 1) / FrameVertexCount;
	return std::min<int64_t>(FrameCount, frames);
}

// Expects indices that passed a corner test and VertexNormals already sized by ClearNormals. Each
// face adds a normal of length 1 regardless of its area, so small and large faces weigh the same,
// and a face without area adds nothing. The order of a, b and c decides which way the normal
// points.
void UMesh::AddFaceNormal(uint64_t a, uint64_t b, uint64_t c) const
{
	const vec3& p0 = Vertices[a];
	const vec3& p1 = Vertices[b];
	const vec3& p2 = Vertices[c];
	vec3 n = UnitOrZero(cross(p1 - p0, p2 - p0));
	VertexNormals[a] += n;
	VertexNormals[b] += n;
	VertexNormals[c] += n;
}

// Turns the sums into unit vectors and therefore belongs after the last AddFaceNormal. A vertex
// without faces, or whose face normals cancel out, gets the zero vector.
void UMesh::NormalizeNormals() const
{
	for (vec3& normal : VertexNormals)
		normal = UnitOrZero(normal);
}

// Stays silent when nothing was skipped, so an intact mesh leaves no line in the log.
void UMesh::ReportSkippedFaces(uint64_t skipped, const char* what) const
{
	if (skipped > 0)
		LogMessage("Mesh " + Name.ToString() + ": " + std::to_string(skipped) + " " + what +
			" refer to vertices outside their frame; they add no normals");
}

// Converts a triangle's indices to positions in Vertices for the frame starting at base: index 30
// with base 200 gives 230. On false, corners may be partly filled and must not be used.
bool UMesh::TriangleCorners(int64_t base, const MeshTriangle& triangle, uint64_t* corners) const
{
	for (int k = 0; k < 3; k++)
	{
		int64_t entry = base + triangle.VertexIndex[k];
		// Two limits apply: the index must stay within its own frame, or it would pick up a vertex
		// of the next one, and the position must exist, as the last frame can be incomplete. The
		// unsigned cast makes a negative position fail as well.
		if (triangle.VertexIndex[k] >= FrameVertexCount || static_cast<uint64_t>(entry) >= Vertices.size())
			return false;
		corners[k] = static_cast<uint64_t>(entry);
	}
	return true;
}

// Computes the normals from Triangles without logging, unlike ComputeTriangleNormals, which also
// reports the skipped ones.
void UMesh::ComputeLoadedNormals() const
{
	ComputeNormals(Triangles, [this](int64_t base, const MeshTriangle& triangle, uint64_t* corners) { return TriangleCorners(base, triangle, corners); });
}

void UMesh::ComputeTriangleNormals()
{
	ComputeLoadedNormals();
	ReportSkippedFaces(CountSkippedFaces(Triangles, [this](int64_t base, const MeshTriangle& triangle, uint64_t* corners) {
		return TriangleCorners(base, triangle, corners);
	}), "triangle corners");
}

// Reads the base mesh first, including its own triangles and their report, then the faces, which
// reach their vertices through wedges. The two face arrays share one reader, since they have the
// same layout.
void ULodMesh::Load(ObjectStream& stream)
{
	UMesh::Load(stream);
	if (stream.Failed())
		return;
	auto readShort = [](ObjectStream& s, uint16_t& value) { value = s.ReadUInt16(); };
	auto readFace = [](ObjectStream& s, LodFace& face) {
		for (uint16_t& index : face.Index)
			index = s.ReadUInt16();
		face.MaterialIndex = s.ReadUInt16();
	};
	ReadRecords(stream, KeptShorts1, stream.ReadIndex(), 2, readShort);
	ReadRecords(stream, KeptShorts2, stream.ReadIndex(), 2, readShort);
	ReadRecords(stream, Faces, stream.ReadIndex(), LodFace::SerialSize, readFace);
	ReadRecords(stream, KeptShorts3, stream.ReadIndex(), 2, readShort);
	ReadRecords(stream, Wedges, stream.ReadIndex(), LodWedge::SerialSize, [](ObjectStream& s, LodWedge& wedge) {
		wedge.VertexIndex = s.ReadUInt16();
		wedge.U = s.ReadUInt8();
		wedge.V = s.ReadUInt8();
	});
	ReadRecords(stream, Materials, stream.ReadIndex(), LodMaterial::SerialSize, [](ObjectStream& s, LodMaterial& material) {
		material.PolyFlags = s.ReadUInt32();
		material.TextureIndex = s.ReadInt32();
	});
	ReadRecords(stream, SpecialFaces, stream.ReadIndex(), LodFace::SerialSize, readFace);
	KeptInt1 = stream.ReadInt32();
	SpecialVertexCount = stream.ReadInt32();
	KeptFloat1 = stream.ReadFloat();
	KeptFloat2 = stream.ReadFloat();
	KeptFloat3 = stream.ReadFloat();
	KeptInt2 = stream.ReadInt32();
	KeptFloat4 = stream.ReadFloat();
	KeptFloat5 = stream.ReadFloat();
	ReadRecords(stream, VertexRemap, stream.ReadIndex(), 2, readShort);
	KeptInt3 = stream.ReadInt32();

	// Has to wait until here, because FaceCorners uses the wedges, SpecialVertexCount and the
	// base's frame size.
	ReportSkippedFaces(CountSkippedFaces(Faces, [this](int64_t base, const LodFace& face, uint64_t* corners) { return FaceCorners(base, face, corners); }),
		"face corners");
	NormalsPending = true;
}

// The order of the arrays and single values must stay that of Load; most of them carry no marker
// that would reveal a mix-up.
void ULodMesh::Save(ObjectStreamWriter& writer)
{
	UMesh::Save(writer);
	auto writeShorts = [&](const Array<uint16_t>& values) {
		writer.WriteIndex(CountOf(values));
		for (uint16_t value : values)
			writer.WriteUInt16(value);
	};
	auto writeFaces = [&](const Array<LodFace>& faces) {
		writer.WriteIndex(CountOf(faces));
		for (const LodFace& face : faces)
		{
			for (uint16_t index : face.Index)
				writer.WriteUInt16(index);
			writer.WriteUInt16(face.MaterialIndex);
		}
	};
	writeShorts(KeptShorts1);
	writeShorts(KeptShorts2);
	writeFaces(Faces);
	writeShorts(KeptShorts3);
	writer.WriteIndex(CountOf(Wedges));
	for (const LodWedge& wedge : Wedges)
	{
		writer.WriteUInt16(wedge.VertexIndex);
		writer.WriteUInt8(wedge.U);
		writer.WriteUInt8(wedge.V);
	}
	writer.WriteIndex(CountOf(Materials));
	for (const LodMaterial& material : Materials)
	{
		writer.WriteUInt32(material.PolyFlags);
		writer.WriteInt32(material.TextureIndex);
	}
	writeFaces(SpecialFaces);
	writer.WriteInt32(KeptInt1);
	writer.WriteInt32(SpecialVertexCount);
	writer.WriteFloat(KeptFloat1);
	writer.WriteFloat(KeptFloat2);
	writer.WriteFloat(KeptFloat3);
	writer.WriteInt32(KeptInt2);
	writer.WriteFloat(KeptFloat4);
	writer.WriteFloat(KeptFloat5);
	writeShorts(VertexRemap);
	writer.WriteInt32(KeptInt3);
}

// VertexRemap is for drawing only, and the special faces take no part.
bool ULodMesh::FaceCorners(int64_t base, const LodFace& face, uint64_t* corners) const
{
	// A face index selects a wedge, and the wedge names the vertex. Frames begin with
	// SpecialVertexCount vertices that wedges do not count: with 4 of them, wedge vertex 10 in the
	// frame at base 200 is entry 214.
	for (int k = 0; k < 3; k++)
	{
		if (face.Index[k] >= Wedges.size())
			return false;
		int64_t inFrame = static_cast<int64_t>(SpecialVertexCount) + Wedges[face.Index[k]].VertexIndex;
		int64_t entry = base + inFrame;
		// The sum is formed in 64 bits, so a damaged SpecialVertexCount cannot overflow it, and a
		// negative result is rejected along with one beyond the frame.
		if (inFrame < 0 || inFrame >= FrameVertexCount || static_cast<uint64_t>(entry) >= Vertices.size())
			return false;
		corners[k] = static_cast<uint64_t>(entry);
	}
	return true;
}

// Uses Faces in place of the Triangles that the base version takes.
void ULodMesh::ComputeLoadedNormals() const
{
	ComputeNormals(Faces, [this](int64_t base, const LodFace& face, uint64_t* corners) { return FaceCorners(base, face, corners); });
}

// The counterpart of ComputeTriangleNormals for Faces: it computes the normals and logs the faces
// left out.
void ULodMesh::ComputeFaceNormals()
{
	ComputeLoadedNormals();
	ReportSkippedFaces(CountSkippedFaces(Faces, [this](int64_t base, const LodFace& face, uint64_t* corners) { return FaceCorners(base, face, corners); }),
		"face corners");
}

// Continues behind the level-of-detail part. A failure there returns early and leaves the skeletal
// fields as they were.
void USkeletalMesh::Load(ObjectStream& stream)
{
	ULodMesh::Load(stream);
	if (stream.Failed())
		return;
	// Two 16-bit values and two floats: 2 + 2 + 4 + 4 = 12 bytes.
	ReadRecords(stream, FloatWedges, stream.ReadIndex(), 12, [](ObjectStream& s, FloatWedge& wedge) {
		wedge.VertexIndex = s.ReadUInt16();
		wedge.Extra = s.ReadUInt16();
		wedge.U = s.ReadFloat();
		wedge.V = s.ReadFloat();
	});
	ReadVec3Records(stream, PointsA, stream.ReadIndex());
	// A name of at least one byte, the 4-byte word, 44 bytes of floats and two int32 values, so 57
	// bytes at least.
	ReadRecords(stream, Bones, stream.ReadIndex(), 1 + 4 + 44 + 8, [](ObjectStream& s, SkeletonBone& bone) {
		bone.Name = s.ReadName();
		bone.Word = s.ReadUInt32();
		for (float& value : bone.Quat)
			value = s.ReadFloat();
		bone.Position = ReadVec3(s);
		bone.Scalar = s.ReadFloat();
		for (float& value : bone.Extent)
			value = s.ReadFloat();
		bone.Int1 = s.ReadInt32();
		bone.Int2 = s.ReadInt32();
	});
	ReadRecords(stream, ShortQuads, stream.ReadIndex(), 8, [](ObjectStream& s, ShortQuad& quad) {
		for (uint16_t& value : quad.Values)
			value = s.ReadUInt16();
	});
	ReadRecords(stream, ShortPairs, stream.ReadIndex(), 4, [](ObjectStream& s, ShortPair& pair) {
		for (uint16_t& value : pair.Values)
			value = s.ReadUInt16();
	});
	ReadVec3Records(stream, PointsB, stream.ReadIndex());
	SkelInt1 = stream.ReadInt32();
	// Only a reference is stored here; the animation is an object of its own and is not part of
	// the mesh's data.
	AnimationRef = stream.ReadObject<UAnimation>();
	SkelInt2 = stream.ReadInt32();
	for (float& value : KeptCoords)
		value = stream.ReadFloat();
}

// Follows Load step by step; the two point arrays share a writer but stand at different places,
// one before the bones and one after the short pairs.
void USkeletalMesh::Save(ObjectStreamWriter& writer)
{
	ULodMesh::Save(writer);
	writer.WriteIndex(CountOf(FloatWedges));
	for (const FloatWedge& wedge : FloatWedges)
	{
		writer.WriteUInt16(wedge.VertexIndex);
		writer.WriteUInt16(wedge.Extra);
		writer.WriteFloat(wedge.U);
		writer.WriteFloat(wedge.V);
	}
	auto writePoints = [&](const Array<vec3>& points) {
		writer.WriteIndex(CountOf(points));
		for (const vec3& point : points)
			WriteVec3(writer, point);
	};
	writePoints(PointsA);
	writer.WriteIndex(CountOf(Bones));
	for (const SkeletonBone& bone : Bones)
	{
		writer.WriteName(bone.Name);
		writer.WriteUInt32(bone.Word);
		for (float value : bone.Quat)
			writer.WriteFloat(value);
		WriteVec3(writer, bone.Position);
		writer.WriteFloat(bone.Scalar);
		for (float value : bone.Extent)
			writer.WriteFloat(value);
		writer.WriteInt32(bone.Int1);
		writer.WriteInt32(bone.Int2);
	}
	writer.WriteIndex(CountOf(ShortQuads));
	for (const ShortQuad& quad : ShortQuads)
	{
		for (uint16_t value : quad.Values)
			writer.WriteUInt16(value);
	}
	writer.WriteIndex(CountOf(ShortPairs));
	for (const ShortPair& pair : ShortPairs)
	{
		for (uint16_t value : pair.Values)
			writer.WriteUInt16(value);
	}
	writePoints(PointsB);
	writer.WriteInt32(SkelInt1);
	writer.WriteObject(AnimationRef);
	writer.WriteInt32(SkelInt2);
	for (float value : KeptCoords)
		writer.WriteFloat(value);
}

GCHeader* USkeletalMesh::MarkReferences(GCHeader* markList)
{
	markList = ULodMesh::MarkReferences(markList);
	// The textures are marked by the base call, which leaves the animation as the one reference to
	// add here.
	return GC::Mark(AnimationRef, markList);
}

// Only the primitive part is parsed. KeptBytes takes the rest of the export, so nothing could be
// read after it.
void UStaticMesh::Load(ObjectStream& stream)
{
	LogUnimplemented("Static Mesh loading");
	UPrimitive::Load(stream);
	if (stream.Failed())
		return;
	// The static mesh data is not interpreted; it is kept so that saving loses nothing.
	KeptBytes = stream.ReadRemainingBytes();
}

// Writes the primitive part and then the kept bytes, in the order Load took them.
void UStaticMesh::Save(ObjectStreamWriter& writer)
{
	UPrimitive::Save(writer);
	// Read as they are: a write access would copy them out of the mapping first.
	const MappedBytes& kept = KeptBytes;
	writer.WriteBytes(kept.data(), kept.size());
}
