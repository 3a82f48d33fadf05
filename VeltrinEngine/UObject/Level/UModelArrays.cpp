/*
 * Loads, saves and marks the objects that keep a model's arrays outside the model, and the polygon
 * lists. Each Load reads the base class, the pair of counts and then the elements, and each Save
 * mirrors that order; UBspNodes and UVerts have one more section behind their elements. For old
 * files UModel copies the arrays out after loading, while polygons stay here and are only referred
 * to.
 */
#include "UObject/Level/UModel.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Resources/UTexture.h"

// The array objects of older files store an int32 count, a second int32 that readers skip and writers
// set equal to the count, then the elements.
namespace
{
	int32_t ReadCounts(ObjectStream& stream)
	{
		int32_t count = stream.ReadInt32();
		stream.ReadInt32();
		return count;
	}

	void WriteCounts(ObjectStreamWriter& writer, int32_t count)
	{
		writer.WriteInt32(count);
		writer.WriteInt32(count);
	}
}

void UPolys::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	// ReadCounts runs before the call that takes its result, so the stream already stands at the
	// first element.
	ReadModelRecords(stream, Polygons, ReadCounts(stream));
}

void UPolys::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteCounts(writer, CountOf(Polygons));
	SaveRecords(writer, Polygons);
}

GCHeader* UPolys::MarkReferences(GCHeader* markList)
{
	markList = UObject::MarkReferences(markList);
	for (const BspPolygon& polygon : Polygons)
	{
		markList = GC::Mark(polygon.Actor, markList);
		markList = GC::Mark(polygon.Texture, markList);
	}
	return markList;
}

void UBspNodes::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	ReadModelRecords(stream, Nodes, ReadCounts(stream));
	// The zones have a single compact count, not the pair used for the nodes.
	ReadRecords(stream, Zones, stream.ReadIndex());
}

void UBspNodes::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteCounts(writer, CountOf(Nodes));
	SaveRecords(writer, Nodes);
	writer.WriteIndex(CountOf(Zones));
	SaveRecords(writer, Zones);
}

GCHeader* UBspNodes::MarkReferences(GCHeader* markList)
{
	markList = UObject::MarkReferences(markList);
	for (const BspNode& node : Nodes)
		markList = MarkNodeReferences(node, markList);
	// These entries are separate from the model's copies, and Save writes their actors, so they
	// are marked here as well.
	for (const ModelZone& zone : Zones)
		markList = GC::Mark(zone.ZoneActor, markList);
	return markList;
}

void UBspSurfs::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	ReadModelRecords(stream, Surfaces, ReadCounts(stream));
}

void UBspSurfs::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteCounts(writer, CountOf(Surfaces));
	SaveRecords(writer, Surfaces);
}

GCHeader* UBspSurfs::MarkReferences(GCHeader* markList)
{
	markList = UObject::MarkReferences(markList);
	for (const BspSurface& surface : Surfaces)
		markList = MarkSurfaceReferences(surface, markList);
	return markList;
}

// Plain vectors hold no object references, so there is nothing to mark beyond the base class.
void UVectors::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	ReadVec3Records(stream, Elements, ReadCounts(stream));
}

void UVectors::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteCounts(writer, CountOf(Elements));
	for (const vec3& element : Elements)
		WriteVec3(writer, element);
}

void UVerts::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	ReadModelRecords(stream, Verts, ReadCounts(stream));
	// A compact index here, but a full int32 in the model's inline form.
	SideCount = stream.ReadIndex();
}

void UVerts::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteCounts(writer, CountOf(Verts));
	SaveRecords(writer, Verts);
	writer.WriteIndex(SideCount);
}
