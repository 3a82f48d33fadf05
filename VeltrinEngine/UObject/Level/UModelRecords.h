#pragma once

#include "Utils/Array.h"
#include "Utils/BoundingBox.h"
#include "Utils/GCOwnedAllocator.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <algorithm>
#include <cstdint>

class ObjectStream;
class ObjectStreamWriter;
class UActor;
class UBrush;
class UTexture;
struct GCHeader;

// The records a BSP model is made of, with their serial forms. Records refer to each other by int32
// positions in the owning model's arrays; a negative position means none. Positions come from the file
// and are not trusted: the model's checked look-ups (UModel::NodeAt and its kin) answer null for one
// outside its array.

// A decal laid onto a node's polygon: the decal actor, its clipped polygon and one texture coordinate
// pair per vertex. Runtime only; copying a node copies these lists.
struct DecalAttachment
{
	UActor* Decal = nullptr;
	Array<vec3> Vertices;
	Array<vec2> TexCoords;
};

struct BspNode
{
	// A point lies in front when X·x + Y·y + Z·z − W ≥ 0 and behind when it is ≤ 0.
	vec4 Plane;
	uint64_t KeptMask = 0;
	uint8_t Flags = 0;
	int32_t FirstVertex = 0;
	int32_t Surface = -1;
	int32_t Back = -1;
	int32_t Front = -1;
	int32_t Coplanar = -1;
	// Start of the node's run in the model's HullData: plane references up to a negative entry, then six
	// floats (the hull's box).
	int32_t CollisionBound = -1;
	int32_t RenderBound = -1;
	// [0] behind the plane, [1] in front; a region uses the low 8 bits.
	int32_t Zone[2] = { 0, 0 };
	uint8_t VertexCount = 0;
	int32_t Leaf[2] = { 0, 0 };

	// Runtime only: the first actor filed under this node, and the decals on its polygon.
	UActor* NodeActors = nullptr;
	Array<DecalAttachment> Decals;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	// Bytes of the shortest serial form.
	static constexpr int64_t MinSerialSize = 16 + 8 + 1 + 9 + 1 + 8;
};

struct BspSurface
{
	UTexture* Texture = nullptr;
	uint32_t PolyFlags = 0;
	int32_t Base = 0;
	int32_t Normal = 0;
	int32_t TextureU = 0;
	int32_t TextureV = 0;
	int32_t LightMap = -1;
	int32_t BrushPoly = -1;
	int16_t PanU = 0;
	int16_t PanV = 0;
	UActor* Actor = nullptr;

	// Runtime only: the sphere around the surface's light map, computed when the model loads.
	vec3 LightMapCentre;
	float LightMapRadius = 0.0f;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	static constexpr int64_t MinSerialSize = 1 + 4 + 6 + 4 + 1;
};

// One entry of a zone table, indexed by zone number.
struct ModelZone
{
	UActor* ZoneActor = nullptr;
	uint64_t KeptMaskA = 0;
	uint64_t KeptMaskB = 0;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	static constexpr int64_t MinSerialSize = 1 + 16;
};

// One entry of a model's vertex pool.
struct BspVert
{
	int32_t Point = 0;
	int32_t Side = 0;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	static constexpr int64_t MinSerialSize = 2;
};

struct LightMap
{
	int32_t Offset = 0;
	// X shifts the texel grid along the surface's TextureU, Y along TextureV; Z is only carried.
	vec3 Pan;
	int32_t SizeU = 0;
	int32_t SizeV = 0;
	float ScaleU = 0.0f;
	float ScaleV = 0.0f;
	// Start of a run of light actors in the model's LightActors, ended by a null entry; negative: none.
	int32_t FirstLight = -1;
	// Runtime only: a number unique to this light map in the run, the key of the renderer's cache.
	int32_t Serial = 0;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	static constexpr int64_t MinSerialSize = 4 + 12 + 2 + 8 + 4;
};

// Carried from package to package only.
struct ModelLeaf
{
	int32_t KeptIndexA = 0;
	int32_t KeptIndexB = 0;
	int32_t KeptIndexC = 0;
	uint64_t KeptMask = 0;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	static constexpr int64_t MinSerialSize = 3 + 8;
};

// One polygon of a polygon list, with its own corners.
struct BspPolygon
{
	vec3 Base;
	vec3 Normal;
	vec3 TextureU;
	vec3 TextureV;
	// A map holds thousands of polygons of a few corners each: their blocks are the collected heap's, as
	// the polygon list that owns them is.
	Array<vec3, GCOwnedBlocks> Vertices;
	uint32_t PolyFlags = 0;
	UBrush* Actor = nullptr;
	UTexture* Texture = nullptr;
	NameString ItemName;
	int32_t Link = 0;
	int32_t BrushPoly = 0;
	int16_t PanU = 0;
	int16_t PanV = 0;

	void Load(ObjectStream& stream);
	void Save(ObjectStreamWriter& writer) const;
	static constexpr int64_t MinSerialSize = 1 + 48 + 4 + 5 + 4;
};

vec3 ReadVec3(ObjectStream& stream);
// Appends count vectors (none for a count <= 0), as ReadRecords does.
void ReadVec3Records(ObjectStream& stream, Array<vec3>& records, int64_t count);
void ReadVec3Records(ObjectStream& stream, Array<vec3, GCOwnedBlocks>& records, int64_t count);
void WriteVec3(ObjectStreamWriter& writer, const vec3& value);
// A box as six floats and a valid byte (any non-zero byte reads as valid).
BoundingBox ReadBox(ObjectStream& stream);
void WriteBox(ObjectStreamWriter& writer, const BoundingBox& box);

// The bytes left in the stream (for reserving no more records than they can hold).
int64_t StreamBytesLeft(const ObjectStream& stream);

// Appends count records read by read(stream, record); a count ≤ 0 reads none. Room is reserved for no
// more records than the bytes left can hold, so a count from a damaged file cannot allocate more than
// the file's size; the reads themselves raise "Unexpected end of file" when the bytes run out, and the
// records read before stay.
template<typename T, typename Blocks, typename ReadOne>
void ReadRecords(ObjectStream& stream, Array<T, Blocks>& records, int64_t count, int64_t minSerialSize, ReadOne read)
{
	if (count <= 0)
		return;
	int64_t room = std::min<int64_t>(count, StreamBytesLeft(stream) / std::max<int64_t>(minSerialSize, 1));
	records.reserve(records.size() + static_cast<uint64_t>(room));
	for (int64_t i = 0; i < count; i++)
	{
		T record;
		read(stream, record);
		records.push_back(std::move(record));
	}
}

// The same for records with their own Load.
template<typename T>
void ReadRecords(ObjectStream& stream, Array<T>& records, int64_t count)
{
	ReadRecords(stream, records, count, T::MinSerialSize, [](ObjectStream& s, T& record) { record.Load(s); });
}

// The same for the records of a model and its polygon list, the bulk of a map: each one decoded straight
// from the stream's window where it holds the record's longest form (the same records, look-ups and
// errors as ReadRecords).
void ReadModelRecords(ObjectStream& stream, Array<BspNode>& records, int64_t count);
void ReadModelRecords(ObjectStream& stream, Array<BspSurface>& records, int64_t count);
void ReadModelRecords(ObjectStream& stream, Array<BspVert>& records, int64_t count);
void ReadModelRecords(ObjectStream& stream, Array<BspPolygon>& records, int64_t count);

template<typename T>
void SaveRecords(ObjectStreamWriter& writer, const Array<T>& records)
{
	for (const T& record : records)
		record.Save(writer);
}

// The element count of an array as the 32-bit value a file stores.
template<typename T, typename Blocks>
int32_t CountOf(const Array<T, Blocks>& array)
{
	return static_cast<int32_t>(array.size());
}

// Marking of the actors a node holds at run time (its actor list head and its decals).
GCHeader* MarkNodeReferences(const BspNode& node, GCHeader* markList);
GCHeader* MarkSurfaceReferences(const BspSurface& surface, GCHeader* markList);
