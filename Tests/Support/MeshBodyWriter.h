#pragma once

#include "Support/PackageBuilder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class MapPackageBuilder;

// Test-only encoder of mesh export bodies, written from the file format alone (it shares no code with
// the engine's mesh reader or writer).

struct MeshBodySequence
{
	std::string Name;
	std::string Group = "None";
	int32_t StartFrame = 0;
	int32_t FrameCount = 1;
	float Rate = 1.0f;
	// Time and function of each notify, in file order.
	std::vector<std::pair<float, std::string>> Notifies = {};
};

struct MeshBodyTriangle
{
	uint16_t Vertex[3] = { 0, 1, 2 };
	uint8_t TexCoords[6] = {};
	uint32_t PolyFlags = 0;
	int32_t TextureIndex = 0;
};

// What a vertex mesh body holds; the LOD part is written when Lod is set.
struct MeshBody
{
	// Integer coordinates: packed into one word each, or as three int16 and two padding bytes when Wide.
	std::vector<std::array<int32_t, 3>> Vertices;
	bool Wide = false;
	uint16_t WidePadding = 0;
	std::vector<MeshBodyTriangle> Triangles;
	std::vector<MeshBodySequence> Sequences;
	int32_t FrameVertexCount = 0;
	int32_t FrameCount = 0;
	float Scale[3] = { 1, 1, 1 };
	float Origin[3] = { 0, 0, 0 };
	int32_t Rotation[3] = { 0, 0, 0 }; // pitch, yaw, roll
	std::vector<int32_t> Textures;     // object references
	std::vector<float> KeptFloats;     // the one float of version 65 is the first entry
	int32_t KeptPairCount = 0;         // pairs (i, -i)
	int32_t KeptIndexCount = 0;        // values 100 + i
	std::vector<uint8_t> BoxValid;     // box i spans i..i+1 and has that valid byte
	uint8_t MeshBoxValid = 1;          // the valid byte of the mesh's own box
	int32_t SphereCount = 0;

	// The LOD part: wedges (vertex, U, V), faces (three wedges, material) and the scalars.
	bool Lod = false;
	std::vector<std::array<uint16_t, 3>> Wedges;
	std::vector<std::array<uint16_t, 4>> Faces;
	int32_t SpecialVertexCount = 0;
	std::vector<uint16_t> VertexRemap;
};

// An encoded body with the places of its skip offsets: (position of the offset, position behind its
// array), both relative to the body's first byte.
struct EncodedMeshBody
{
	std::vector<uint8_t> Bytes;
	std::vector<std::pair<size_t, size_t>> SkipOffsets;

	// The bytes with every skip offset set for a body whose first byte lies at file position start.
	std::vector<uint8_t> At(int64_t start) const;
};

// Encodes the body after the tagged properties: the primitive part (a box and a sphere), the mesh part in
// the file version's form and, for an LOD mesh, the LOD part. name gives a name's index in the package.
EncodedMeshBody EncodeMeshBody(const MeshBody& mesh, int version, const std::function<int32_t(const std::string&)>& name);

// Adds an export of an Engine mesh class with the body, its skip offsets set for where the export lands
// in the built package. The builder switches to the data-first layout, in which adding exports later
// does not move the data of earlier ones.
// tail follows the body (the skeletal part of a skeletal mesh).
int32_t AddMeshExport(MapPackageBuilder& map, const std::string& className, const std::string& name, const MeshBody& mesh,
	const std::vector<uint8_t>& tail = {});

// The skeletal part behind an LOD body: one record of each kind, the animation reference and the scalars.
std::vector<uint8_t> EncodeSkeletalTail(const std::function<int32_t(const std::string&)>& name, int32_t animationRef);
// An animation export's data, the empty tagged property list first: one bone and two sequences, the
// first empty, the second with an index and one track of one key of each kind beside its main track.
std::vector<uint8_t> EncodeAnimationBody(const std::function<int32_t(const std::string&)>& name);

// A mesh of frameCount frames of a strip of triangleCount triangles (triangleCount + 2 vertices per
// frame, moving by one unit per frame) with the sequences given.
MeshBody StripMesh(int32_t frameCount, int32_t triangleCount, std::vector<MeshBodySequence> sequences);
