#include "UObject/Level/UModelRecords.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Resources/UTexture.h"

#include <bit>

// A vector is three little-endian floats, as this processor holds them: read as one run of bytes.
static_assert(std::endian::native == std::endian::little && sizeof(vec3) == 12);

vec3 ReadVec3(ObjectStream& stream)
{
	float xyz[3];
	stream.ReadBytes(xyz, sizeof(xyz));
	return vec3(xyz[0], xyz[1], xyz[2]);
}

void ReadVec3Records(ObjectStream& stream, Array<vec3>& records, int64_t count)
{
	// The whole run in one copy when the stream holds it; otherwise one at a time, which keeps what was read
	// and raises where the bytes run out.
	if (count <= 0 || count > stream.BytesLeft() / 12)
	{
		ReadRecords(stream, records, count, 12, [](ObjectStream& s, vec3& v) { v = ReadVec3(s); });
		return;
	}
	uint64_t first = records.size();
	records.resize(first + static_cast<uint64_t>(count));
	stream.ReadBytes(records.data() + first, count * 12);
}

void WriteVec3(ObjectStreamWriter& writer, const vec3& value)
{
	writer.WriteFloat(value.x);
	writer.WriteFloat(value.y);
	writer.WriteFloat(value.z);
}

BoundingBox ReadBox(ObjectStream& stream)
{
	BoundingBox box;
	box.Min = ReadVec3(stream);
	box.Max = ReadVec3(stream);
	box.IsValid = stream.ReadUInt8() != 0 ? 1 : 0;
	return box;
}

void WriteBox(ObjectStreamWriter& writer, const BoundingBox& box)
{
	WriteVec3(writer, box.Min);
	WriteVec3(writer, box.Max);
	writer.WriteUInt8(box.IsValid);
}

int64_t StreamBytesLeft(const ObjectStream& stream)
{
	return stream.BytesLeft();
}

void BspNode::Load(ObjectStream& stream)
{
	Plane.x = stream.ReadFloat();
	Plane.y = stream.ReadFloat();
	Plane.z = stream.ReadFloat();
	Plane.w = stream.ReadFloat();
	KeptMask = stream.ReadUInt64();
	Flags = stream.ReadUInt8();
	FirstVertex = stream.ReadIndex();
	Surface = stream.ReadIndex();
	Back = stream.ReadIndex();
	Front = stream.ReadIndex();
	Coplanar = stream.ReadIndex();
	CollisionBound = stream.ReadIndex();
	RenderBound = stream.ReadIndex();
	Zone[0] = stream.ReadIndex();
	Zone[1] = stream.ReadIndex();
	VertexCount = stream.ReadUInt8();
	Leaf[0] = stream.ReadInt32();
	Leaf[1] = stream.ReadInt32();
	NodeActors = nullptr;
	Decals.clear();
}

void BspNode::Save(ObjectStreamWriter& writer) const
{
	writer.WriteFloat(Plane.x);
	writer.WriteFloat(Plane.y);
	writer.WriteFloat(Plane.z);
	writer.WriteFloat(Plane.w);
	writer.WriteUInt64(KeptMask);
	writer.WriteUInt8(Flags);
	writer.WriteIndex(FirstVertex);
	writer.WriteIndex(Surface);
	writer.WriteIndex(Back);
	writer.WriteIndex(Front);
	writer.WriteIndex(Coplanar);
	writer.WriteIndex(CollisionBound);
	writer.WriteIndex(RenderBound);
	writer.WriteIndex(Zone[0]);
	writer.WriteIndex(Zone[1]);
	writer.WriteUInt8(VertexCount);
	writer.WriteInt32(Leaf[0]);
	writer.WriteInt32(Leaf[1]);
}

void BspSurface::Load(ObjectStream& stream)
{
	Texture = stream.ReadObject<UTexture>();
	PolyFlags = stream.ReadUInt32();
	Base = stream.ReadIndex();
	Normal = stream.ReadIndex();
	TextureU = stream.ReadIndex();
	TextureV = stream.ReadIndex();
	LightMap = stream.ReadIndex();
	BrushPoly = stream.ReadIndex();
	PanU = stream.ReadInt16();
	PanV = stream.ReadInt16();
	Actor = stream.ReadObject<UActor>();
	LightMapCentre = vec3();
	LightMapRadius = 0.0f;
}

void BspSurface::Save(ObjectStreamWriter& writer) const
{
	writer.WriteObject(Texture);
	writer.WriteUInt32(PolyFlags);
	writer.WriteIndex(Base);
	writer.WriteIndex(Normal);
	writer.WriteIndex(TextureU);
	writer.WriteIndex(TextureV);
	writer.WriteIndex(LightMap);
	writer.WriteIndex(BrushPoly);
	writer.WriteInt16(PanU);
	writer.WriteInt16(PanV);
	writer.WriteObject(Actor);
}

void ModelZone::Load(ObjectStream& stream)
{
	ZoneActor = stream.ReadObject<UActor>();
	KeptMaskA = stream.ReadUInt64();
	KeptMaskB = stream.ReadUInt64();
}

void ModelZone::Save(ObjectStreamWriter& writer) const
{
	writer.WriteObject(ZoneActor);
	writer.WriteUInt64(KeptMaskA);
	writer.WriteUInt64(KeptMaskB);
}

void BspVert::Load(ObjectStream& stream)
{
	Point = stream.ReadIndex();
	Side = stream.ReadIndex();
}

void BspVert::Save(ObjectStreamWriter& writer) const
{
	writer.WriteIndex(Point);
	writer.WriteIndex(Side);
}

void LightMap::Load(ObjectStream& stream)
{
	Offset = stream.ReadInt32();
	Pan = ReadVec3(stream);
	SizeU = stream.ReadIndex();
	SizeV = stream.ReadIndex();
	ScaleU = stream.ReadFloat();
	ScaleV = stream.ReadFloat();
	FirstLight = stream.ReadInt32();
}

void LightMap::Save(ObjectStreamWriter& writer) const
{
	writer.WriteInt32(Offset);
	WriteVec3(writer, Pan);
	writer.WriteIndex(SizeU);
	writer.WriteIndex(SizeV);
	writer.WriteFloat(ScaleU);
	writer.WriteFloat(ScaleV);
	writer.WriteInt32(FirstLight);
}

void ModelLeaf::Load(ObjectStream& stream)
{
	KeptIndexA = stream.ReadIndex();
	KeptIndexB = stream.ReadIndex();
	KeptIndexC = stream.ReadIndex();
	KeptMask = stream.ReadUInt64();
}

void ModelLeaf::Save(ObjectStreamWriter& writer) const
{
	writer.WriteIndex(KeptIndexA);
	writer.WriteIndex(KeptIndexB);
	writer.WriteIndex(KeptIndexC);
	writer.WriteUInt64(KeptMask);
}

void BspPolygon::Load(ObjectStream& stream)
{
	int32_t vertexCount = stream.ReadIndex();
	Base = ReadVec3(stream);
	Normal = ReadVec3(stream);
	TextureU = ReadVec3(stream);
	TextureV = ReadVec3(stream);
	ReadVec3Records(stream, Vertices, vertexCount);
	PolyFlags = stream.ReadUInt32();
	Actor = stream.ReadObject<UBrush>();
	Texture = stream.ReadObject<UTexture>();
	ItemName = stream.ReadName();
	Link = stream.ReadIndex();
	BrushPoly = stream.ReadIndex();
	PanU = stream.ReadInt16();
	PanV = stream.ReadInt16();
}

void BspPolygon::Save(ObjectStreamWriter& writer) const
{
	writer.WriteIndex(CountOf(Vertices));
	WriteVec3(writer, Base);
	WriteVec3(writer, Normal);
	WriteVec3(writer, TextureU);
	WriteVec3(writer, TextureV);
	for (const vec3& vertex : Vertices)
		WriteVec3(writer, vertex);
	writer.WriteUInt32(PolyFlags);
	writer.WriteObject(Actor);
	writer.WriteObject(Texture);
	writer.WriteName(ItemName);
	writer.WriteIndex(Link);
	writer.WriteIndex(BrushPoly);
	writer.WriteInt16(PanU);
	writer.WriteInt16(PanV);
}

GCHeader* MarkNodeReferences(const BspNode& node, GCHeader* markList)
{
	markList = GC::Mark(node.NodeActors, markList);
	for (const DecalAttachment& decal : node.Decals)
		markList = GC::Mark(decal.Decal, markList);
	return markList;
}

GCHeader* MarkSurfaceReferences(const BspSurface& surface, GCHeader* markList)
{
	markList = GC::Mark(surface.Texture, markList);
	return GC::Mark(surface.Actor, markList);
}
