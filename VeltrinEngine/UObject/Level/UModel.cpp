/*
 * Reads and writes a BSP model, finds the region a point lies in, and works out a bounding sphere
 * for each surface with a usable light map. Load picks one of two layouts by file version, pads
 * the zone table, reads the sections that both layouts share, and only then counts bad indices and
 * computes the spheres, since both steps need the finished arrays. Save writes the sections in the
 * order Load reads them, so a change to one needs the matching change in the other. Light map
 * serials come from one counter that all models in the process share.
 */
#include "UObject/Level/UModel.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
	// Files of version 61 and below keep the main arrays in objects of their own.
	bool IsOldForm(int version)
	{
		return version <= 61;
	}

	// The next serial a loaded light map gets.
	int32_t NextLightMapSerial = 0;
	// Whether FindRegion has met an empty model in this run.
	bool EmptyModelReported = false;

	template<typename T>
	bool InRange(const Array<T>& array, int32_t index)
	{
		return index >= 0 && static_cast<uint64_t>(index) < array.size();
	}

	float Dot(const vec3& a, const vec3& b)
	{
		return a.x * b.x + a.y * b.y + a.z * b.z;
	}

	// Weights both ends rather than adding t * (b - a), so t = 1 gives b exactly. t is not
	// clamped: values outside 0 to 1 extrapolate, which ComputeLightMapBounds relies on for maps
	// that reach past the points it interpolates between.
	vec3 Lerp(const vec3& a, const vec3& b, float t)
	{
		return vec3((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z);
	}

	float BitsAsFloat(int32_t bits)
	{
		// Copies the bit pattern, not the number: 0x3F800000 comes back as 1.0f. Reading the
		// integer through a float pointer instead would be undefined behaviour.
		float value;
		std::memcpy(&value, &bits, sizeof(value));
		return value;
	}

	// Loads an old-form source object now; a missing one leaves its array empty and says so.
	template<typename T>
	T* LoadSource(T* object, const UModel& model, const char* what)
	{
		if (!object)
		{
			LogMessage("Model " + model.Name.ToString() + " has no " + what + " object; its " + what + " are empty");
			return nullptr;
		}
		// The caller copies the arrays out right after this, so the contents have to be there by
		// then.
		object->LoadNow();
		return object;
	}
}

// The first caller gets 0, the next 1. The counter has no lock, so calls must come from one thread
// at a time.
int32_t UModel::TakeLightMapSerial()
{
	return NextLightMapSerial++;
}

int32_t UModel::PeekNextLightMapSerial()
{
	return NextLightMapSerial;
}

void UModel::Load(ObjectStream& stream)
{
	UPrimitive::Load(stream);
	// A failed stream leaves the arrays as they are and skips the checks and derived values below.
	if (stream.Failed())
		return;
	if (IsOldForm(stream.GetVersion()))
		LoadOldFormArrays(stream);
	else
		LoadInlineArrays(stream);
	FillZoneTable();

	Polys = stream.ReadObject<UPolys>();
	// The serial is taken as each map is read, so serials follow file order and carry on across
	// models: if the first model takes 0 to 2, the next one starts at 3.
	ReadRecords(stream, LightMaps, stream.ReadIndex(), ::LightMap::MinSerialSize, [](ObjectStream& s, ::LightMap& map) {
		map.Load(s);
		map.Serial = TakeLightMapSerial();
	});
	int32_t bitCount = stream.ReadIndex();
	if (bitCount > 0)
	{
		// Tested before the resize, so a damaged count raises here instead of asking for a huge
		// allocation.
		if (bitCount > stream.BytesLeft())
			Exception::Throw("Unexpected end of file");
		LightBits.resize(static_cast<uint64_t>(bitCount));
		stream.ReadBytes(LightBits.data(), bitCount);
	}
	// The number after the count is the smallest serial size of one record: a box is six floats
	// and a flag byte, 6 * 4 + 1 = 25. Below, a hull entry takes 4 bytes and an object reference
	// at least 1.
	ReadRecords(stream, RenderBounds, stream.ReadIndex(), 25, [](ObjectStream& s, BoundingBox& box) { box = ReadBox(s); });
	ReadRecords(stream, HullData, stream.ReadIndex(), 4, [](ObjectStream& s, int32_t& entry) { entry = s.ReadInt32(); });
	ReadRecords(stream, Leaves, stream.ReadIndex());
	ReadRecords(stream, LightActors, stream.ReadIndex(), 1, [](ObjectStream& s, UActor*& actor) { actor = s.ReadObject<UActor>(); });
	if (IsOldForm(stream.GetVersion()))
	{
		KeptObject1 = stream.ReadObject();
		KeptObject2 = stream.ReadObject();
	}
	KeptValue1 = stream.ReadInt32();
	KeptValue2 = stream.ReadInt32();

	// Bad indices are counted but left in place. The sphere computation after it uses the checked
	// look-ups and passes over surfaces whose indices lead nowhere.
	ReportBadIndices();
	ComputeLightMapBounds();
}

void UModel::LoadOldFormArrays(ObjectStream& stream)
{
	// The five references stand side by side in the file, so all are read before any object is
	// loaded. Their order must match Save.
	VectorsObject = stream.ReadObject<UVectors>();
	PointsObject = stream.ReadObject<UVectors>();
	NodesObject = stream.ReadObject<UBspNodes>();
	SurfacesObject = stream.ReadObject<UBspSurfs>();
	VertsObject = stream.ReadObject<UVerts>();

	UVectors* vectors = LoadSource(VectorsObject, *this, "vectors");
	UVectors* points = LoadSource(PointsObject, *this, "points");
	UBspNodes* nodes = LoadSource(NodesObject, *this, "nodes");
	UBspSurfs* surfaces = LoadSource(SurfacesObject, *this, "surfaces");
	UVerts* verts = LoadSource(VertsObject, *this, "verts");

	// Copies: the source objects keep their own arrays (and the nodes their own decal lists).
	Vectors = vectors ? vectors->Elements : Array<vec3>();
	Points = points ? points->Elements : Array<vec3>();
	Nodes = nodes ? nodes->Nodes : Array<BspNode>();
	// In this form the zone table is stored with the nodes, and the side count with the vertices,
	// so a missing object empties both of its parts.
	Zones = nodes ? nodes->Zones : Array<ModelZone>();
	Surfaces = surfaces ? surfaces->Surfaces : Array<BspSurface>();
	Verts = verts ? verts->Verts : Array<BspVert>();
	SideCount = verts ? verts->SideCount : 0;
}

void UModel::LoadInlineArrays(ObjectStream& stream)
{
	ReadVec3Records(stream, Vectors, stream.ReadIndex());
	ReadVec3Records(stream, Points, stream.ReadIndex());
	ReadModelRecords(stream, Nodes, stream.ReadIndex());
	ReadModelRecords(stream, Surfaces, stream.ReadIndex());
	ReadModelRecords(stream, Verts, stream.ReadIndex());
	SideCount = stream.ReadInt32();
	// The zone count is a full int32, unlike the compact counts above and unlike the zone count in
	// UBspNodes. SaveInlineArrays keeps the same difference.
	ReadRecords(stream, Zones, stream.ReadInt32());
}

void UModel::FillZoneTable()
{
	// Only grows the table: 10 zones become 64, while 70 stay 70. In the inline form the added
	// entries are saved too.
	if (Zones.size() < MinZoneCount)
		Zones.resize(MinZoneCount);
}

void UModel::Save(ObjectStreamWriter& writer)
{
	UPrimitive::Save(writer);
	// The old form writes references only. The source objects save their own arrays, so a change
	// made just to the model's copies does not reach such a file.
	if (IsOldForm(writer.GetVersion()))
	{
		writer.WriteObject(VectorsObject);
		writer.WriteObject(PointsObject);
		writer.WriteObject(NodesObject);
		writer.WriteObject(SurfacesObject);
		writer.WriteObject(VertsObject);
	}
	else
	{
		SaveInlineArrays(writer);
	}

	writer.WriteObject(Polys);
	writer.WriteIndex(CountOf(LightMaps));
	SaveRecords(writer, LightMaps);
	writer.WriteIndex(CountOf(LightBits));
	writer.WriteBytes(LightBits.data(), LightBits.size());
	writer.WriteIndex(CountOf(RenderBounds));
	for (const BoundingBox& box : RenderBounds)
		WriteBox(writer, box);
	writer.WriteIndex(CountOf(HullData));
	for (int32_t entry : HullData)
		writer.WriteInt32(entry);
	writer.WriteIndex(CountOf(Leaves));
	SaveRecords(writer, Leaves);
	writer.WriteIndex(CountOf(LightActors));
	for (UActor* actor : LightActors)
		writer.WriteObject(actor);
	if (IsOldForm(writer.GetVersion()))
	{
		writer.WriteObject(KeptObject1);
		writer.WriteObject(KeptObject2);
	}
	writer.WriteInt32(KeptValue1);
	writer.WriteInt32(KeptValue2);
}

void UModel::SaveInlineArrays(ObjectStreamWriter& writer) const
{
	writer.WriteIndex(CountOf(Vectors));
	for (const vec3& vector : Vectors)
		WriteVec3(writer, vector);
	writer.WriteIndex(CountOf(Points));
	for (const vec3& point : Points)
		WriteVec3(writer, point);
	writer.WriteIndex(CountOf(Nodes));
	SaveRecords(writer, Nodes);
	writer.WriteIndex(CountOf(Surfaces));
	SaveRecords(writer, Surfaces);
	writer.WriteIndex(CountOf(Verts));
	SaveRecords(writer, Verts);
	writer.WriteInt32(SideCount);
	writer.WriteInt32(CountOf(Zones));
	SaveRecords(writer, Zones);
}

GCHeader* UModel::MarkReferences(GCHeader* markList)
{
	markList = UPrimitive::MarkReferences(markList);
	for (const BspNode& node : Nodes)
		markList = MarkNodeReferences(node, markList);
	for (const BspSurface& surface : Surfaces)
		markList = MarkSurfaceReferences(surface, markList);
	for (const ModelZone& zone : Zones)
		markList = GC::Mark(zone.ZoneActor, markList);
	for (UActor* actor : LightActors)
		markList = GC::Mark(actor, markList);
	// The source objects are marked although their contents were copied, because Save still writes
	// references to them.
	for (UObject* object : { static_cast<UObject*>(Polys), static_cast<UObject*>(VectorsObject), static_cast<UObject*>(PointsObject),
		     static_cast<UObject*>(NodesObject), static_cast<UObject*>(SurfacesObject), static_cast<UObject*>(VertsObject), KeptObject1,
		     KeptObject2 })
		markList = GC::Mark(object, markList);
	return markList;
}

uint64_t UModel::CountBadIndices() const
{
	// Only what the tree uses counts: the nodes, the vertices and surfaces they use, the light maps of those
	// surfaces. The pools keep entries that no node refers to (in the games' own maps vertices of the pool's
	// unused tail name points past the end of the point array), and nothing reads those.
	uint64_t bad = 0;
	auto check = [&bad](bool ok) { bad += ok ? 0 : 1; };
	// Negative means none for the links; the other indices must lie inside their arrays.
	auto link = [](const auto& array, int32_t index) { return index < 0 || InRange(array, index); };
	// Surfaces are noted while the nodes are walked and checked afterwards, so a bad index in a
	// surface that ten nodes share counts once, not ten times. Light maps are treated the same
	// way.
	std::vector<bool> usedSurfaces(Surfaces.size());
	for (const BspNode& node : Nodes)
	{
		check(link(Nodes, node.Front));
		check(link(Nodes, node.Back));
		check(link(Nodes, node.Coplanar));
		check(link(Surfaces, node.Surface));
		if (InRange(Surfaces, node.Surface))
			usedSurfaces[static_cast<size_t>(node.Surface)] = true;
		check(link(RenderBounds, node.RenderBound));
		check(link(HullData, node.CollisionBound));
		if (node.VertexCount == 0)
			continue;
		// The sum is made in 64 bits so it cannot wrap. With 100 vertices in the pool, first 96
		// and count 4 pass, first 97 fails. A failing run counts as one bad index and its vertices
		// are not followed.
		bool inPool = node.FirstVertex >= 0 && static_cast<uint64_t>(node.FirstVertex) + node.VertexCount <= Verts.size();
		check(inPool);
		for (uint64_t i = 0; inPool && i < node.VertexCount; i++)
			check(InRange(Points, Verts[static_cast<uint64_t>(node.FirstVertex) + i].Point));
	}
	std::vector<bool> usedLightMaps(LightMaps.size());
	for (size_t i = 0; i < Surfaces.size(); i++)
	{
		if (!usedSurfaces[i])
			continue;
		const BspSurface& surface = Surfaces[i];
		// A used surface must have a base, a normal and both axes, so a negative index is bad
		// here; only the light map may be absent.
		check(InRange(Points, surface.Base));
		check(InRange(Vectors, surface.Normal));
		check(InRange(Vectors, surface.TextureU));
		check(InRange(Vectors, surface.TextureV));
		check(link(LightMaps, surface.LightMap));
		if (InRange(LightMaps, surface.LightMap))
			usedLightMaps[static_cast<size_t>(surface.LightMap)] = true;
	}
	for (size_t i = 0; i < LightMaps.size(); i++)
	{
		if (usedLightMaps[i])
			check(link(LightActors, LightMaps[i].FirstLight));
	}
	return bad;
}

void UModel::ReportBadIndices() const
{
	uint64_t bad = CountBadIndices();
	if (bad != 0)
		LogMessage("Model " + Name.ToString() + " holds " + std::to_string(bad) + " indices outside its arrays; they count as none");
}

// Takes base, base + U and base + V as a triangle, gives each its light map coordinates, and from
// these finds where the map's outer rows and columns lie in space. The sphere is then drawn around
// the box that holds the four resulting corners.
void UModel::ComputeLightMapBounds()
{
	for (BspSurface& surface : Surfaces)
	{
		const ::LightMap* map = LightMapAt(surface.LightMap);
		const vec3* base = PointAt(surface.Base);
		const vec3* axisU = VectorAt(surface.TextureU);
		const vec3* axisV = VectorAt(surface.TextureV);
		// Such a surface keeps its centre and radius, which are zero after a load.
		if (!map || !base || !axisU || !axisV)
			continue;
		const vec3& u = *axisU;
		const vec3& v = *axisV;
		vec3 p[3] = { *base, *base + u, *base + v };
		float originU = Dot(p[0], u) + map->Pan.x - 0.5f * map->ScaleU;
		float originV = Dot(p[0], v) + map->Pan.y - 0.5f * map->ScaleV;
		float texelU[3], texelV[3];
		for (int k = 0; k < 3; k++)
		{
			texelU[k] = (Dot(p[k], u) - originU) * (1.0f / map->ScaleU);
			texelV[k] = (Dot(p[k], v) - originV) * (1.0f / map->ScaleV);
		}

		vec3 corners[4];
		int count = 0;
		for (float y : { 0.0f + 0.5f, float(map->SizeV - 1) + 0.5f })
		{
			// With ScaleV 32, no pan and V a unit vector at right angles to U, base lies at 0.5
			// and base + V at 0.5 + 1/32. The last row of a four-row map, y = 3.5, gives a = 3 /
			// (1/32) = 96, a point 96 units along V.
			float a = (y - texelV[0]) / (texelV[2] - texelV[0]);
			float b = (y - texelV[1]) / (texelV[2] - texelV[1]);
			vec3 rowA = Lerp(p[0], p[2], a);
			vec3 rowB = Lerp(p[1], p[2], b);
			float uA = texelU[0] + (y - texelV[0]) * ((texelU[2] - texelU[0]) / (texelV[2] - texelV[0])) + 0.5f;
			float uB = texelU[1] + (y - texelV[1]) * ((texelU[2] - texelU[1]) / (texelV[2] - texelV[1])) + 0.5f;
			for (float x : { 0.5f, float(map->SizeU) - 0.5f })
			{
				// uA and uB are the column values at rowA and rowB, and c places column x on the
				// line through them: uA = 2, uB = 6 and x = 3 give c = 0.25.
				float c = (x - uA) / (uB - uA);
				corners[count++] = Lerp(rowA, rowB, c);
			}
		}

		vec3 lo = corners[0], hi = corners[0];
		for (const vec3& q : corners)
		{
			lo = vec3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
			hi = vec3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
		}
		surface.LightMapCentre = vec3(0.5f * lo.x + 0.5f * hi.x, 0.5f * lo.y + 0.5f * hi.y, 0.5f * lo.z + 0.5f * hi.z);
		float dx = 0.5f * hi.x - 0.5f * lo.x, dy = 0.5f * hi.y - 0.5f * lo.y, dz = 0.5f * hi.z - 0.5f * lo.z;
		// Half the box's diagonal: half extents of 3, 4 and 0 give 5.
		surface.LightMapRadius = std::sqrt(dx * dx + dy * dy + dz * dz);
	}
}

PointRegion UModel::FindRegion(const vec3& point, ULevelInfo* levelInfo)
{
	// An empty model keeps these values, so its points get zone 0 and leaf 0.
	int32_t zoneNumber = 0;
	int32_t leaf = 0;
	if (Nodes.empty())
	{
		if (!EmptyModelReported)
		{
			EmptyModelReported = true;
			LogMessage("Model.FindRegion encountered an empty model: " + Name.ToString());
		}
	}
	else
	{
		// A damaged tree may hold a cycle: no walk takes more steps than there are nodes.
		const BspNode* node = &Nodes[0];
		float d = 0.0f;
		for (uint64_t steps = 0; steps < Nodes.size(); steps++)
		{
			// Positive in front of the plane, negative behind: for the plane z = 10, a point at z
			// = 25 gives 15. A point exactly on the plane goes to the front child, or to the back
			// child if there is no front one.
			d = ((node->Plane.x * point.x + node->Plane.y * point.y) + node->Plane.z * point.z) - node->Plane.w;
			int32_t next = -1;
			if (node->Front >= 0 && d >= 0.0f)
				next = node->Front;
			else if (node->Back >= 0 && d <= 0.0f)
				next = node->Back;
			const BspNode* child = NodeAt(next);
			if (!child)
				break;
			node = child;
		}
		// When the walk stops for lack of a child, d still belongs to this node, as node moves on
		// only once a child is found. Entry 1 of Zone and Leaf is the front side, entry 0 the
		// back.
		int side = d >= 0.0f ? 1 : 0;
		zoneNumber = node->Zone[side] & 0xFF;
		leaf = node->Leaf[side];
	}

	PointRegion region;
	region.BspLeaf = leaf;
	region.ZoneNumber = static_cast<uint8_t>(zoneNumber);
	const ModelZone* zone = Checked(Zones, zoneNumber);
	// The cast gives null for a null actor or one of another class, so these cases end at
	// levelInfo, as does a zone number outside the table.
	UZoneInfo* zoneInfo = zone ? dynamic_cast<UZoneInfo*>(zone->ZoneActor) : nullptr;
	region.Zone = zoneInfo ? zoneInfo : levelInfo;
	return region;
}

BoundingBox UModel::GetNodeCollisionBound(const BspNode& node) const
{
	BoundingBox invalid;
	invalid.IsValid = 0;
	if (node.CollisionBound < 0)
		return invalid;
	uint64_t j = static_cast<uint64_t>(node.CollisionBound);
	// CollisionBound starts a run of non-negative entries ended by a negative one. Behind that end
	// stand six floats stored as integer bits, the minimum and then the maximum.
	while (j < HullData.size() && HullData[j] >= 0)
		j++;
	// The last entry read is j + 6. With 10 entries, an end mark at 3 passes and one at 4 does
	// not. A run without an end mark leaves j at the size or beyond and fails here too.
	if (j + 6 >= HullData.size())
		return invalid;
	BoundingBox box;
	box.Min = vec3(BitsAsFloat(HullData[j + 1]), BitsAsFloat(HullData[j + 2]), BitsAsFloat(HullData[j + 3]));
	box.Max = vec3(BitsAsFloat(HullData[j + 4]), BitsAsFloat(HullData[j + 5]), BitsAsFloat(HullData[j + 6]));
	box.IsValid = 1;
	return box;
}
