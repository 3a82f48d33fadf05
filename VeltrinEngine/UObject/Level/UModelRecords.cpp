/*
 * Defines how each model record is laid out in a file and reads it in two ways: through the
 * checked stream, or straight from the bytes in the stream's window. For nodes, surfaces, vertices
 * and polygons one ReadFields template serves both ways, so their field order cannot differ; the
 * other records use the stream alone. ReadModelRecords decodes from the window while a record's
 * longest form fits and falls back to the record's Load near the end. The Save methods repeat the
 * field order by hand, so a new field has to be added there and in the longest sizes too.
 */
#include "UObject/Level/UModelRecords.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Resources/UTexture.h"

#include <bit>
#include <cstring>

// A vector is three little-endian floats, as this processor holds them: read as one run of bytes.
static_assert(std::endian::native == std::endian::little && sizeof(vec3) == 12);

vec3 ReadVec3(ObjectStream& stream)
{
	float xyz[3];
	stream.ReadBytes(xyz, sizeof(xyz));
	return vec3(xyz[0], xyz[1], xyz[2]);
}

namespace
{
	template<typename Vec3Array>
	void ReadVec3RecordsInto(ObjectStream& stream, Vec3Array& records, int64_t count)
	{
		// The whole run in one copy when the stream holds it; otherwise one at a time, which keeps what was
		// read and raises where the bytes run out.
		if (count <= 0 || count > stream.BytesLeft() / 12)
		{
			ReadRecords(stream, records, count, 12, [](ObjectStream& s, vec3& v) { v = ReadVec3(s); });
			return;
		}
		// The test above divides the bytes left instead of multiplying the count, so count * 12
		// cannot overflow here. With 30 bytes left, 2 vectors are copied at once and 3 go one at a
		// time.
		uint64_t first = records.size();
		records.resize(first + static_cast<uint64_t>(count));
		stream.ReadBytes(records.data() + first, count * 12);
	}
}

void ReadVec3Records(ObjectStream& stream, Array<vec3>& records, int64_t count)
{
	ReadVec3RecordsInto(stream, records, count);
}

void ReadVec3Records(ObjectStream& stream, Array<vec3, GCOwnedBlocks>& records, int64_t count)
{
	ReadVec3RecordsInto(stream, records, count);
}

namespace
{
	// Reads the fields of one record from the stream's window, where the caller has made sure the window
	// holds the record's longest serial form: no check per field. Its reads have the stream's names, so that
	// one field list (the ReadFields below) serves both ways of reading.
	class WindowReader
	{
	public:
		explicit WindowReader(ObjectStream& stream) : Stream(stream)
		{
			// Decoding moves only At; the stream itself stays where it was until Sync. Reading
			// from the stream before that would give the same bytes again.
			int64_t held = 0;
			At = Consumed = stream.WindowBytes(held);
			End = At + held;
		}

		const uint8_t* Position() const { return At; }
		int64_t Held() const { return End - At; }
		// Consumes in the stream what has been decoded.
		void Sync()
		{
			if (At != Consumed)
				Stream.Skip(At - Consumed);
			Consumed = At;
		}

		uint8_t ReadUInt8() { return *At++; }
		int16_t ReadInt16() { return Next<int16_t>(); }
		uint32_t ReadUInt32() { return Next<uint32_t>(); }
		int32_t ReadInt32() { return Next<int32_t>(); }
		uint64_t ReadUInt64() { return Next<uint64_t>(); }
		float ReadFloat() { return Next<float>(); }
		int32_t ReadIndex()
		{
			// The decoder asks for one byte at a time, so At moves by just the bytes this index
			// takes.
			return CompactIndex::Decode([this]() { return *At++; });
		}
		NameString ReadName() { return Stream.NameOf(ReadIndex()); }
		template<typename T>
		T* ReadObject()
		{
			return UObject::Cast<T>(Stream.ObjectOf(ReadIndex()));
		}
		// count vectors appended to records; the caller has checked that the window holds them.
		template<typename Vec3Array>
		void ReadVec3Run(Vec3Array& records, int64_t count)
		{
			// The count comes from the file and may be zero or negative, which appends nothing.
			if (count <= 0)
				return;
			uint64_t first = records.size();
			records.resize(first + static_cast<uint64_t>(count));
			std::memcpy(static_cast<void*>(records.data() + first), At, static_cast<size_t>(count * 12));
			At += count * 12;
		}

	private:
		// Little-endian, as this processor holds its numbers (asserted above).
		template<typename T>
		T Next()
		{
			T value;
			// A number may start at any byte, for instance right after a compact index, so it is
			// copied out rather than read through a typed pointer that would need alignment.
			std::memcpy(&value, At, sizeof(value));
			At += sizeof(value);
			return value;
		}

		ObjectStream& Stream;
		// At is the next byte to decode, Consumed the place the stream itself has reached, and End
		// the first byte past the window. No read compares At with End, so the caller's check has
		// to cover the whole record.
		const uint8_t* At = nullptr;
		const uint8_t* Consumed = nullptr;
		const uint8_t* End = nullptr;
	};

	vec3 ReadVec3From(ObjectStream& stream)
	{
		return ReadVec3(stream);
	}

	vec3 ReadVec3From(WindowReader& reader)
	{
		// Separate statements fix the order x, y, z; calls within one argument list may run in any
		// order.
		float x = reader.ReadFloat();
		float y = reader.ReadFloat();
		return vec3(x, y, reader.ReadFloat());
	}

	template<typename Vec3Array>
	void ReadVec3Run(ObjectStream& stream, Vec3Array& records, int64_t count)
	{
		ReadVec3Records(stream, records, count);
	}

	template<typename Vec3Array>
	void ReadVec3Run(WindowReader& reader, Vec3Array& records, int64_t count)
	{
		reader.ReadVec3Run(records, count);
	}

	// The longest serial forms, for the window's check: a compact index takes at most five bytes.
	constexpr int64_t MaxIndexSize = 5;
	// Plane 16, mask 8, flags 1, nine indices 45, vertex count 1 and two leaves 8 make 79 bytes. A
	// value that is too small would let WindowReader run past the window, so a new field must be
	// counted here.
	constexpr int64_t NodeMaxSerialSize = 16 + 8 + 1 + 9 * MaxIndexSize + 1 + 8;
	// The flags, seven indices, two pans and the actor's index: 4 + 35 + 4 + 5 = 48 bytes.
	constexpr int64_t SurfaceMaxSerialSize = 4 + 7 * MaxIndexSize + 2 + 2 + MaxIndexSize;
	constexpr int64_t VertMaxSerialSize = 2 * MaxIndexSize;
	// Without the vertices, twelve bytes each.
	constexpr int64_t PolygonMaxSerialSize = MaxIndexSize + 48 + 4 + 5 * MaxIndexSize + 2 + 2;

	// Appends count records as ReadRecords does (the same room reserved, the same records in the same
	// order, the same object look-ups), decoding each one straight from the window where it holds the
	// record's longest form (fits(bytes, count) says so); a record nearer the window's end is read by its
	// checked Load, which moves the window on and raises where the bytes run out.
	template<typename T, typename Fits>
	void ReadRecordsFromWindow(ObjectStream& stream, Array<T>& records, int64_t count, Fits fits)
	{
		if (count <= 0)
			return;
		// Limits the reservation to what the remaining bytes could hold. If the smallest form were
		// 10 bytes and 100 were left, a damaged count of a million would reserve room for 10
		// records.
		int64_t room = std::min<int64_t>(count, stream.BytesLeft() / T::MinSerialSize);
		records.reserve(records.size() + static_cast<uint64_t>(room));
		// i advances in the inner loop and once more after the fallback, so each round takes at
		// least one record, even if the window never holds a longest form.
		for (int64_t i = 0; i < count;)
		{
			// Made anew each round, because the fallback Load may move the window and leave
			// earlier pointers stale.
			WindowReader reader(stream);
			for (; i < count && fits(reader.Position(), reader.Held()); i++)
			{
				T record;
				// ReadFields is defined further down. The call depends on the template's types, so
				// it is found through its arguments when this template is instantiated.
				ReadFields(reader, record);
				records.push_back(std::move(record));
			}
			// Must come before the fallback, so that Load starts at the record the inner loop
			// stopped at. After the last record it leaves the stream just behind it.
			reader.Sync();
			if (i < count)
			{
				T record;
				record.Load(stream);
				records.push_back(std::move(record));
				i++;
			}
		}
	}

	// Asks for the longest form even though the record may be shorter: with 78 bytes held, a node
	// goes through Load whatever its real length.
	template<int64_t MaxSize>
	bool HoldsFixed(const uint8_t*, int64_t held)
	{
		return held >= MaxSize;
	}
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
	// Any nonzero byte becomes 1, so a flag read as 7 is written back as 1.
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

template<typename Reader>
static void ReadFields(Reader& stream, BspNode& node)
{
	node.Plane.x = stream.ReadFloat();
	node.Plane.y = stream.ReadFloat();
	node.Plane.z = stream.ReadFloat();
	node.Plane.w = stream.ReadFloat();
	node.KeptMask = stream.ReadUInt64();
	node.Flags = stream.ReadUInt8();
	node.FirstVertex = stream.ReadIndex();
	node.Surface = stream.ReadIndex();
	// Back stands before Front in the file. With the two swapped a file would still load, but the
	// tree would be mirrored.
	node.Back = stream.ReadIndex();
	node.Front = stream.ReadIndex();
	node.Coplanar = stream.ReadIndex();
	node.CollisionBound = stream.ReadIndex();
	node.RenderBound = stream.ReadIndex();
	node.Zone[0] = stream.ReadIndex();
	node.Zone[1] = stream.ReadIndex();
	node.VertexCount = stream.ReadUInt8();
	node.Leaf[0] = stream.ReadInt32();
	node.Leaf[1] = stream.ReadInt32();
	// Neither field is in the file. Both are reset so that loading into a used record leaves
	// nothing from before.
	node.NodeActors = nullptr;
	node.Decals.clear();
}

void BspNode::Load(ObjectStream& stream)
{
	ReadFields(stream, *this);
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

template<typename Reader>
static void ReadFields(Reader& stream, BspSurface& surface)
{
	// The word template is needed because the reader's type is a template parameter; without it
	// the < would be taken as less-than.
	surface.Texture = stream.template ReadObject<UTexture>();
	surface.PolyFlags = stream.ReadUInt32();
	surface.Base = stream.ReadIndex();
	surface.Normal = stream.ReadIndex();
	surface.TextureU = stream.ReadIndex();
	surface.TextureV = stream.ReadIndex();
	surface.LightMap = stream.ReadIndex();
	surface.BrushPoly = stream.ReadIndex();
	surface.PanU = stream.ReadInt16();
	surface.PanV = stream.ReadInt16();
	surface.Actor = stream.template ReadObject<UActor>();
	// Not in the file and not saved. UModel::ComputeLightMapBounds fills both in later, and zero
	// remains where a surface has no usable light map.
	surface.LightMapCentre = vec3();
	surface.LightMapRadius = 0.0f;
}

void BspSurface::Load(ObjectStream& stream)
{
	ReadFields(stream, *this);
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
	// Both masks are carried through unchanged, so a save gives back what was loaded.
	KeptMaskA = stream.ReadUInt64();
	KeptMaskB = stream.ReadUInt64();
}

void ModelZone::Save(ObjectStreamWriter& writer) const
{
	writer.WriteObject(ZoneActor);
	writer.WriteUInt64(KeptMaskA);
	writer.WriteUInt64(KeptMaskB);
}

template<typename Reader>
static void ReadFields(Reader& stream, BspVert& vert)
{
	// Two compact indices, so a vertex takes between 2 and 10 bytes.
	vert.Point = stream.ReadIndex();
	vert.Side = stream.ReadIndex();
}

void BspVert::Load(ObjectStream& stream)
{
	ReadFields(stream, *this);
}

void BspVert::Save(ObjectStreamWriter& writer) const
{
	writer.WriteIndex(Point);
	writer.WriteIndex(Side);
}

// The offset and the first light are full int32 values, while the two sizes are compact. The
// serial is not in the file: UModel::Load assigns it once this returns.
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

template<typename Reader>
static void ReadFields(Reader& stream, BspPolygon& polygon)
{
	// The count comes first in the file but the vertices follow only after four vectors, so it is
	// held until then.
	int32_t vertexCount = stream.ReadIndex();
	polygon.Base = ReadVec3From(stream);
	polygon.Normal = ReadVec3From(stream);
	polygon.TextureU = ReadVec3From(stream);
	polygon.TextureV = ReadVec3From(stream);
	// Appends to the list without clearing it, so the polygon must start with no vertices.
	// ReadRecordsFromWindow passes a fresh record on both of its paths.
	ReadVec3Run(stream, polygon.Vertices, vertexCount);
	polygon.PolyFlags = stream.ReadUInt32();
	polygon.Actor = stream.template ReadObject<UBrush>();
	polygon.Texture = stream.template ReadObject<UTexture>();
	polygon.ItemName = stream.ReadName();
	polygon.Link = stream.ReadIndex();
	polygon.BrushPoly = stream.ReadIndex();
	polygon.PanU = stream.ReadInt16();
	polygon.PanV = stream.ReadInt16();
}

void BspPolygon::Load(ObjectStream& stream)
{
	ReadFields(stream, *this);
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
	// The model and the old-form nodes object both mark through here, so a new reference in
	// BspNode has to be added in this one place.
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

void ReadModelRecords(ObjectStream& stream, Array<BspNode>& records, int64_t count)
{
	ReadRecordsFromWindow(stream, records, count, HoldsFixed<NodeMaxSerialSize>);
}

void ReadModelRecords(ObjectStream& stream, Array<BspSurface>& records, int64_t count)
{
	ReadRecordsFromWindow(stream, records, count, HoldsFixed<SurfaceMaxSerialSize>);
}

void ReadModelRecords(ObjectStream& stream, Array<BspVert>& records, int64_t count)
{
	ReadRecordsFromWindow(stream, records, count, HoldsFixed<VertMaxSerialSize>);
}

void ReadModelRecords(ObjectStream& stream, Array<BspPolygon>& records, int64_t count)
{
	// A polygon's length depends on its vertex count, its first field.
	ReadRecordsFromWindow(stream, records, count, [](const uint8_t* bytes, int64_t held) {
		// This also makes sure that the count itself can be decoded below, since 86 bytes hold any
		// compact index.
		if (held < PolygonMaxSerialSize)
			return false;
		// bytes is this function's own copy of the position, so the reader does not move and
		// ReadFields reads the count again.
		int32_t vertexCount = CompactIndex::Decode([&bytes]() { return *bytes++; });
		// With 110 bytes held, (110 - 86) / 12 = 2: polygons of up to 2 vertices are decoded from
		// the window, and one of 3 goes through Load. A negative count passes and reads no
		// vertices.
		return vertexCount <= (held - PolygonMaxSerialSize) / 12;
	});
}
