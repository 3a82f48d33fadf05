/*
 * Turns a handful of convex solids into a complete BSP model, and writes such models as package
 * bytes. The shape methods only collect planes; Build then clips each plane to a face, numbers the
 * nodes and fills the model's arrays together, so that a node, its surface and its polygon share
 * one index. AddModelToMap writes the polygon list first, then for old file versions the separate
 * array objects, and the model last, since its body refers to the others. The small writers at the
 * top serve both file forms, so a change in one of them alters both.
 */
#include "Support/BspBuilder.h"

#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Resources/UTexture.h"
#include "Support/MapPackageBuilder.h"

#include <algorithm>
#include <cmath>

#include <cstring>

namespace
{
	void Vec(ByteWriter& out, const vec3& v)
	{
		out.Float(v.x);
		out.Float(v.y);
		out.Float(v.z);
	}

	void Box(ByteWriter& out, const BoundingBox& box)
	{
		Vec(out, box.Min);
		Vec(out, box.Max);
		out.U8(box.IsValid);
	}

	// Fields go out in file order, not in the order of the struct: Back comes before Front, and
	// the two leaves are fixed 32-bit values while the other links are written as indices.
	void Node(ByteWriter& out, const BspNode& node)
	{
		for (float value : { node.Plane.x, node.Plane.y, node.Plane.z, node.Plane.w })
			out.Float(value);
		out.U64(node.KeptMask);
		out.U8(node.Flags);
		for (int32_t value : { node.FirstVertex, node.Surface, node.Back, node.Front, node.Coplanar, node.CollisionBound, node.RenderBound,
			     node.Zone[0], node.Zone[1] })
			out.Index(value);
		out.U8(node.VertexCount);
		out.I32(node.Leaf[0]);
		out.I32(node.Leaf[1]);
	}

	void Surface(ByteWriter& out, const BspSurface& surface, const ObjectRefOf& refOf)
	{
		out.Index(refOf(surface.Texture));
		out.U32(surface.PolyFlags);
		for (int32_t value : { surface.Base, surface.Normal, surface.TextureU, surface.TextureV, surface.LightMap, surface.BrushPoly })
			out.Index(value);
		// The cast keeps the low 16 bits, so a pan of -1 is written as 65535.
		out.U16(static_cast<uint16_t>(surface.PanU));
		out.U16(static_cast<uint16_t>(surface.PanV));
		out.Index(refOf(surface.Actor));
	}
}

std::vector<uint8_t> EncodeModelBody(const UModel& model, int version, const ObjectRefOf& refOf, const std::vector<int32_t>& oldFormRefs)
{
	ByteWriter out;
	Box(out, model.Bounds);
	Vec(out, vec3(model.BoundingSphere.x, model.BoundingSphere.y, model.BoundingSphere.z));
	// The old form stores the sphere's centre without its radius.
	if (version > 61)
		out.Float(model.BoundingSphere.w);

	if (version <= 61)
	{
		// The five references stand for vectors, points, nodes, surfaces and vertices, in that
		// order. Without a list from the caller they are looked up from the model's own array
		// objects.
		std::vector<int32_t> refs = oldFormRefs;
		if (refs.empty())
		{
			for (UObject* object : { static_cast<UObject*>(model.VectorsObject), static_cast<UObject*>(model.PointsObject),
				     static_cast<UObject*>(model.NodesObject), static_cast<UObject*>(model.SurfacesObject), static_cast<UObject*>(model.VertsObject) })
				refs.push_back(refOf(object));
		}
		for (int32_t ref : refs)
			out.Index(ref);
	}
	else
	{
		out.Index(static_cast<int32_t>(model.Vectors.size()));
		for (const vec3& v : model.Vectors)
			Vec(out, v);
		out.Index(static_cast<int32_t>(model.Points.size()));
		for (const vec3& v : model.Points)
			Vec(out, v);
		out.Index(static_cast<int32_t>(model.Nodes.size()));
		for (const BspNode& node : model.Nodes)
			Node(out, node);
		out.Index(static_cast<int32_t>(model.Surfaces.size()));
		for (const BspSurface& surface : model.Surfaces)
			Surface(out, surface, refOf);
		out.Index(static_cast<int32_t>(model.Verts.size()));
		for (const BspVert& vert : model.Verts)
		{
			out.Index(vert.Point);
			out.Index(vert.Side);
		}
		// Side count and zone count are 32-bit values here. In the old form AddModelToMap writes
		// both as indices, the zones inside the nodes object and the side count inside the
		// vertices object.
		out.I32(model.SideCount);
		out.I32(static_cast<int32_t>(model.Zones.size()));
		for (const ModelZone& zone : model.Zones)
		{
			out.Index(refOf(zone.ZoneActor));
			out.U64(zone.KeptMaskA);
			out.U64(zone.KeptMaskB);
		}
	}

	out.Index(refOf(model.Polys));
	out.Index(static_cast<int32_t>(model.LightMaps.size()));
	for (const LightMap& map : model.LightMaps)
	{
		out.I32(map.Offset);
		Vec(out, map.Pan);
		out.Index(map.SizeU);
		out.Index(map.SizeV);
		out.Float(map.ScaleU);
		out.Float(map.ScaleV);
		out.I32(map.FirstLight);
	}
	out.Index(static_cast<int32_t>(model.LightBits.size()));
	out.Append(model.LightBits.data(), model.LightBits.size());
	out.Index(static_cast<int32_t>(model.RenderBounds.size()));
	for (const BoundingBox& box : model.RenderBounds)
		Box(out, box);
	out.Index(static_cast<int32_t>(model.HullData.size()));
	for (int32_t entry : model.HullData)
		out.I32(entry);
	out.Index(static_cast<int32_t>(model.Leaves.size()));
	for (const ModelLeaf& leaf : model.Leaves)
	{
		out.Index(leaf.KeptIndexA);
		out.Index(leaf.KeptIndexB);
		out.Index(leaf.KeptIndexC);
		out.U64(leaf.KeptMask);
	}
	out.Index(static_cast<int32_t>(model.LightActors.size()));
	for (UActor* actor : model.LightActors)
		out.Index(refOf(actor));
	// The same boundary as version <= 61 above: these two references exist only in the old form.
	if (version < 62)
	{
		out.Index(refOf(model.KeptObject1));
		out.Index(refOf(model.KeptObject2));
	}
	out.I32(model.KeptValue1);
	out.I32(model.KeptValue2);
	return out.Bytes;
}

namespace
{
	// Returns a plane whose points p satisfy dot(n, p) = W with n of unit length. FacePolygon
	// relies on that length to find a point on the plane.
	vec4 PlaneThrough(const vec3& normal, const vec3& point)
	{
		vec3 n = normalize(normal);
		return vec4(n.x, n.y, n.z, dot(n, point));
	}

	// The face of a convex solid on one of its planes: a large square on the plane, clipped by the other
	// planes (inside is behind an outward plane, in front of an inward one).
	std::vector<dvec3> FacePolygon(const std::vector<vec4>& planes, size_t face, bool inward)
	{
		const vec4& p = planes[face];
		dvec3 n(p.x, p.y, p.z);
		// The helper must not be parallel to the normal, or the cross product would vanish. For a
		// normal of (0, 0, 1) the X axis is taken instead of Z.
		dvec3 helper = std::abs(n.z) < 0.9 ? dvec3(0, 0, 1) : dvec3(1, 0, 0);
		dvec3 u = normalize(cross(helper, n));
		dvec3 v = cross(n, u);
		// Normal times W lies on the plane only because the normal has unit length.
		dvec3 centre = n * double(p.w);
		// The starting square reaches 1048576 units each way from the centre, so a solid must be
		// closed by its planes well within that to get true corners.
		const double big = 1 << 20;
		std::vector<dvec3> polygon = { centre - u * big - v * big, centre + u * big - v * big, centre + u * big + v * big, centre - u * big + v * big };
		// Clips against one plane at a time. The polygon stays convex, and once it is empty the
		// loop ends and an empty face is returned.
		for (size_t j = 0; j < planes.size() && !polygon.empty(); j++)
		{
			if (j == face)
				continue;
			const vec4& q = planes[j];
			auto side = [&](const dvec3& point) {
				// Positive in front of the plane. The sign is flipped for a room, so that zero or
				// less means inside in both cases.
				double d = q.x * point.x + q.y * point.y + q.z * point.z - q.w;
				return inward ? -d : d;
			};
			std::vector<dvec3> clipped;
			for (size_t i = 0; i < polygon.size(); i++)
			{
				const dvec3& a = polygon[i];
				const dvec3& b = polygon[(i + 1) % polygon.size()];
				double da = side(a), db = side(b);
				// A corner exactly on the plane is kept here, and the strict comparisons below add
				// no crossing for it, so it does not appear twice.
				if (da <= 0)
					clipped.push_back(a);
				// The crossing divides the edge by the two distances: with da = -2 and db = 6 the
				// factor is -2 / -8 = 0.25, a quarter of the way from a to b.
				if ((da < 0 && db > 0) || (da > 0 && db < 0))
					clipped.push_back(a + (b - a) * (da / (da - db)));
			}
			polygon = std::move(clipped);
		}
		return polygon;
	}

	BoundingBox BoxOf(const std::vector<vec3>& points)
	{
		// Starting from the first point keeps the origin out of the box. With no points the box
		// shrinks to a default vec3.
		BoundingBox box(points.empty() ? vec3() : points[0], points.empty() ? vec3() : points[0]);
		for (const vec3& p : points)
		{
			box.Min = vec3(std::min(box.Min.x, p.x), std::min(box.Min.y, p.y), std::min(box.Min.z, p.z));
			box.Max = vec3(std::max(box.Max.x, p.x), std::max(box.Max.y, p.y), std::max(box.Max.z, p.z));
		}
		return box;
	}

	BoundingBox Union(const BoundingBox& a, const BoundingBox& b)
	{
		return BoxOf({ a.Min, a.Max, b.Min, b.Max });
	}

	// Hull data is an array of integers, so box coordinates are stored there by bit pattern, not
	// by value: 1.0 becomes 1065353216.
	int32_t FloatBitsOf(float value)
	{
		int32_t bits;
		std::memcpy(&bits, &value, sizeof(bits));
		return bits;
	}
}

BspBuilder& BspBuilder::Add(const Solid& solid)
{
	Solids.push_back(solid);
	return *this;
}

BspBuilder& BspBuilder::Box(const vec3& min, const vec3& max, int32_t zone)
{
	Solid solid;
	solid.Zone = zone;
	// A lower side faces the negative axis, so its W is the negated minimum: min.x = -16 gives
	// (-1, 0, 0, 16), and x = -16 satisfies -x = 16.
	solid.Planes = { vec4(-1, 0, 0, -min.x), vec4(1, 0, 0, max.x), vec4(0, -1, 0, -min.y), vec4(0, 1, 0, max.y), vec4(0, 0, -1, -min.z),
		vec4(0, 0, 1, max.z) };
	return Add(solid);
}

// Adds two solids, so a step takes two leaf numbers. From (0, 0, 0) to (32, 64, 16), the lower box
// is 8 high and the upper one spans x 16 to 32 and z 8 to 16.
BspBuilder& BspBuilder::Step(const vec3& min, const vec3& max)
{
	float midZ = 0.5f * (min.z + max.z);
	float midX = 0.5f * (min.x + max.x);
	Box(min, vec3(max.x, max.y, midZ));
	return Box(vec3(midX, min.y, midZ), max);
}

BspBuilder& BspBuilder::SlantedPlane(const vec3& min, const vec3& max, float thickness)
{
	// The normal is the slope direction turned a quarter: a rise of 3 over a run of 4 gives (-0.6,
	// 0, 0.8). It faces up only if max.x is larger than min.x.
	vec4 top = PlaneThrough(vec3(-(max.z - min.z), 0, max.x - min.x), min);
	Solid solid;
	// The underside is the top plane reversed and moved back along its normal, so thickness is
	// measured at right angles to the slope, not vertically. No planes close it in z; the ends are
	// upright cuts at min.x and max.x.
	solid.Planes = { top, vec4(-top.x, -top.y, -top.z, -(top.w - thickness)), vec4(-1, 0, 0, -min.x), vec4(1, 0, 0, max.x), vec4(0, -1, 0, -min.y),
		vec4(0, 1, 0, max.y) };
	return Add(solid);
}

BspBuilder& BspBuilder::Wedge(const vec3& min, const vec3& max)
{
	vec4 slope = PlaneThrough(vec3(max.z - min.z, 0, max.x - min.x), vec3(min.x, min.y, max.z));
	Solid solid;
	// Five planes are enough: the slope meets the floor at max.x, so no side is needed there.
	solid.Planes = { vec4(0, 0, -1, -min.z), vec4(-1, 0, 0, -min.x), vec4(0, -1, 0, -min.y), vec4(0, 1, 0, max.y), slope };
	return Add(solid);
}

BspBuilder& BspBuilder::Room(const vec3& min, const vec3& max)
{
	// The room is kept apart from Solids, so adding it does not shift their leaf numbers, whenever
	// it is called. A second call replaces the first room.
	HasRoom = true;
	RoomSolid.Zone = OpenZone;
	RoomSolid.Planes = { vec4(1, 0, 0, min.x), vec4(-1, 0, 0, -max.x), vec4(0, 1, 0, min.y), vec4(0, -1, 0, -max.y), vec4(0, 0, 1, min.z),
		vec4(0, 0, -1, -max.z) };
	return *this;
}

UModel* BspBuilder::Build(const std::string& name) const
{
	UModel* model = GC::New<UModel>(NameString(name), nullptr, ObjectFlags::NoFlags);
	UPolys* polys = GC::New<UPolys>(NameString(name + "Polys"), nullptr, ObjectFlags::NoFlags);
	model->Polys = polys;

	// Solid k of the list below is Solids[k - 1] when there is a room.
	std::vector<const Solid*> order;
	if (HasRoom)
		order.push_back(&RoomSolid);
	for (const Solid& solid : Solids)
		order.push_back(&solid);
	// Plane f of solid s becomes node firstNode[s] + f. Knowing this beforehand lets nodes link to
	// solids not yet written: a room, a box and a wedge start at 0, 6 and 12.
	std::vector<int32_t> firstNode;
	int32_t nodeCount = 0;
	for (const Solid* solid : order)
	{
		firstNode.push_back(nodeCount);
		nodeCount += static_cast<int32_t>(solid->Planes.size());
	}

	// Faces first: their points give the boxes the render bounds and hulls need.
	std::vector<std::vector<std::vector<vec3>>> faces(order.size());
	std::vector<BoundingBox> solidBoxes;
	for (size_t s = 0; s < order.size(); s++)
	{
		std::vector<vec3> all;
		for (size_t f = 0; f < order[s]->Planes.size(); f++)
		{
			std::vector<vec3> face;
			// Clipping is done in doubles and only the finished corners are rounded to float.
			for (const dvec3& p : FacePolygon(order[s]->Planes, f, HasRoom && s == 0))
				face.push_back(vec3(float(p.x), float(p.y), float(p.z)));
			all.insert(all.end(), face.begin(), face.end());
			faces[s].push_back(std::move(face));
		}
		solidBoxes.push_back(BoxOf(all));
	}
	// Render bound of a solid's nodes: everything that can be reached below them, that solid and the later ones.
	std::vector<int32_t> renderBound(order.size());
	// Runs from the last solid back, so that RenderBounds.back() is the box of the solid after
	// this one. Indices therefore run the other way: of three solids the first gets bound 2 and
	// the last gets 0.
	for (size_t s = order.size(); s-- > 0;)
	{
		BoundingBox box = solidBoxes[s];
		// The room uses its own box alone.
		if (s + 1 < order.size() && !(HasRoom && s == 0))
			box = Union(box, model->RenderBounds.back());
		model->RenderBounds.push_back(box);
		renderBound[s] = static_cast<int32_t>(model->RenderBounds.size() - 1);
	}

	// Zone 0 always has an entry, so the table size is the highest zone number plus one.
	int32_t zoneCount = OpenZone + 1;
	for (size_t s = 0; s < order.size(); s++)
	{
		const Solid& solid = *order[s];
		bool room = HasRoom && s == 0;
		zoneCount = std::max(zoneCount, solid.Zone + 1);
		// With a room, position s holds Solids[s - 1]: the first added solid gets leaf 2 either
		// way.
		int32_t leafInside = room ? OutsideLeaf : SolidLeaf(HasRoom ? s - 1 : s);
		int32_t zoneInside = room ? 0 : solid.Zone;
		// -1 ends the chain: in front of the last solid there is only open space.
		int32_t next = s + 1 < order.size() ? firstNode[s + 1] : -1;

		// The hull of a solid: its planes, the end mark, then its box.
		int32_t hull = -1;
		if (!room)
		{
			// For a box whose first node is 6 this appends 6 to 11, then -1, then six float bit
			// patterns: 13 entries. Room nodes keep hull -1.
			hull = static_cast<int32_t>(model->HullData.size());
			for (size_t f = 0; f < solid.Planes.size(); f++)
				model->HullData.push_back(firstNode[s] + static_cast<int32_t>(f));
			model->HullData.push_back(-1);
			const BoundingBox& box = solidBoxes[s];
			for (float value : { box.Min.x, box.Min.y, box.Min.z, box.Max.x, box.Max.y, box.Max.z })
				model->HullData.push_back(FloatBitsOf(value));
		}

		for (size_t f = 0; f < solid.Planes.size(); f++)
		{
			int32_t index = firstNode[s] + static_cast<int32_t>(f);
			bool last = f + 1 == solid.Planes.size();
			const vec4& plane = solid.Planes[f];
			const std::vector<vec3>& face = faces[s][f];
			BspNode node;
			node.Plane = plane;
			// Inside the room is in front of its faces; inside a solid is behind them.
			if (room)
			{
				// A room chains its faces through Front and passes on to the first solid after the
				// last one. With one box inside, node 0 leads to 1 and node 5 to 6, while behind
				// each of them the walk ends.
				node.Front = last ? next : index + 1;
				node.Back = -1;
			}
			else
			{
				// In front of any one face a point is already outside this solid, so it skips the
				// remaining faces. Only points behind a face go on to the next.
				node.Front = next;
				node.Back = last ? -1 : index + 1;
			}
			// Entry 0 describes the side behind the plane and entry 1 the side in front, for room
			// and solid alike.
			node.Zone[0] = zoneInside;
			node.Leaf[0] = leafInside;
			node.Zone[1] = OpenZone;
			node.Leaf[1] = OpenLeaf;
			node.Surface = index;
			node.CollisionBound = hull;
			node.RenderBound = renderBound[s];
			node.FirstVertex = static_cast<int32_t>(model->Verts.size());
			// The count is one byte, so a face can have at most 255 corners.
			node.VertexCount = static_cast<uint8_t>(face.size());

			vec3 normal(plane.x, plane.y, plane.z);
			vec3 helper = std::abs(normal.z) < 0.9f ? vec3(0, 0, 1) : vec3(1, 0, 0);
			vec3 axisU = normalize(cross(helper, normal));
			vec3 axisV = cross(normal, axisU);
			BspSurface surface;
			surface.Base = static_cast<int32_t>(model->Points.size());
			surface.Normal = static_cast<int32_t>(model->Vectors.size());
			// The three vectors are pushed together below as normal, U, V. These indices hold only
			// if that order is kept and nothing comes between them.
			surface.TextureU = surface.Normal + 1;
			surface.TextureV = surface.Normal + 2;
			model->Vectors.push_back(normal);
			model->Vectors.push_back(axisU);
			model->Vectors.push_back(axisV);
			// A plane clipped away entirely still gets a node and a surface, so one point on the
			// plane is stored to give Base a valid target.
			if (face.empty())
				model->Points.push_back(normal * plane.w);
			for (const vec3& corner : face)
			{
				// The index is taken before the point is pushed. Corners are not shared between
				// faces, so a cube has 24 points, not 8.
				model->Verts.push_back(BspVert { static_cast<int32_t>(model->Points.size()), 0 });
				model->Points.push_back(corner);
			}
			// Counts over all faces in node order, so with a room its six faces are lit first.
			if (index < LitSurfaces)
			{
				surface.LightMap = static_cast<int32_t>(model->LightMaps.size());
				LightMap map;
				map.SizeU = map.SizeV = 4;
				map.ScaleU = map.ScaleV = 32.0f;
				map.Serial = UModel::TakeLightMapSerial();
				model->LightMaps.push_back(map);
				for (int i = 0; i < 16; i++)
					model->LightBits.push_back(0x80);
			}
			// Exactly one surface, node and polygon is added for each plane, which is what keeps
			// index valid for all three.
			model->Surfaces.push_back(surface);
			model->Nodes.push_back(node);

			BspPolygon polygon;
			polygon.Base = face.empty() ? normal * plane.w : face[0];
			polygon.Normal = normal;
			polygon.TextureU = axisU;
			polygon.TextureV = axisV;
			for (const vec3& corner : face)
				polygon.Vertices.push_back(corner);
			polygon.Link = index;
			polygon.BrushPoly = -1;
			polys->Polygons.push_back(std::move(polygon));
		}
	}

	model->Zones.resize(static_cast<uint64_t>(zoneCount));
	// SolidLeaf(Solids.size()) is one past the last leaf: two solids give leaves 0 to 3. The
	// outside leaf is present even without a room.
	for (int32_t leaf = 0; leaf < SolidLeaf(Solids.size()); leaf++)
		model->Leaves.push_back(ModelLeaf { leaf, -1, -1, 0 });
	BoundingBox all = solidBoxes.empty() ? BoundingBox() : solidBoxes[0];
	for (const BoundingBox& box : solidBoxes)
		all = Union(all, box);
	model->Bounds = all;
	vec3 centre = (all.Min + all.Max) * 0.5f;
	// The radius is half the diagonal of the box, so the sphere encloses all its corners.
	model->BoundingSphere = vec4(centre.x, centre.y, centre.z, length(all.Max - centre));
	// Called last, once the surfaces, points and light maps it can draw on are filled in.
	model->ComputeLightMapBounds();
	return model;
}

std::vector<uint8_t> EncodePolysBody(const UPolys& polys, MapPackageBuilder& map, const ObjectRefOf& refOf)
{
	ByteWriter out;
	out.I32(static_cast<int32_t>(polys.Polygons.size()));
	out.I32(static_cast<int32_t>(polys.Polygons.size()));
	for (const BspPolygon& polygon : polys.Polygons)
	{
		// The corner count comes ahead of the base and axes, the corners themselves after them.
		out.Index(static_cast<int32_t>(polygon.Vertices.size()));
		for (const vec3& v : { polygon.Base, polygon.Normal, polygon.TextureU, polygon.TextureV })
			Vec(out, v);
		for (const vec3& v : polygon.Vertices)
			Vec(out, v);
		out.U32(polygon.PolyFlags);
		out.Index(refOf(polygon.Actor));
		out.Index(refOf(polygon.Texture));
		out.Index(map.B.Name(polygon.ItemName.ToString()));
		out.Index(polygon.Link);
		out.Index(polygon.BrushPoly);
		out.U16(static_cast<uint16_t>(polygon.PanU));
		out.U16(static_cast<uint16_t>(polygon.PanV));
	}
	return out.Bytes;
}

int32_t AddModelToMap(MapPackageBuilder& map, const UModel& model, const std::string& name, const ObjectRefOf& otherRefs)
{
	int32_t polysRef = 0;
	// The polygons' own actor and texture references are written as 0; otherRefs is not applied to
	// them.
	if (model.Polys)
		polysRef = map.AddObject("Polys", name + "Polys", EncodePolysBody(*model.Polys, map, [](UObject*) { return 0; }));
	UObject* polys = model.Polys;
	// The model's polygon list resolves to the export just added; otherRefs is asked only about
	// other objects that are not null. It captures locals by reference, so it must not outlive
	// this call.
	ObjectRefOf refOf = [&](UObject* object) {
		if (object && object == polys)
			return polysRef;
		return object && otherRefs ? otherRefs(object) : 0;
	};

	std::vector<int32_t> oldFormRefs;
	if (map.B.FileVersion <= 61)
	{
		// Each array object: an int32 count, the same count again, the elements.
		auto counts = [](ByteWriter& out, uint64_t count) {
			out.I32(static_cast<int32_t>(count));
			out.I32(static_cast<int32_t>(count));
		};
		ByteWriter vectors, points, nodes, surfaces, verts;
		counts(vectors, model.Vectors.size());
		for (const vec3& v : model.Vectors)
			Vec(vectors, v);
		counts(points, model.Points.size());
		for (const vec3& v : model.Points)
			Vec(points, v);
		counts(nodes, model.Nodes.size());
		for (const BspNode& node : model.Nodes)
			Node(nodes, node);
		// The zones have no object of their own in the old form and follow the nodes.
		nodes.Index(static_cast<int32_t>(model.Zones.size()));
		for (const ModelZone& zone : model.Zones)
		{
			nodes.Index(refOf(zone.ZoneActor));
			nodes.U64(zone.KeptMaskA);
			nodes.U64(zone.KeptMaskB);
		}
		counts(surfaces, model.Surfaces.size());
		for (const BspSurface& surface : model.Surfaces)
			Surface(surfaces, surface, refOf);
		counts(verts, model.Verts.size());
		for (const BspVert& vert : model.Verts)
		{
			verts.Index(vert.Point);
			verts.Index(vert.Side);
		}
		verts.Index(model.SideCount);
		// Braced elements are evaluated from left to right, so the exports are added in the order
		// in which the model body lists its references. Points use the class Vectors as well.
		oldFormRefs = { map.AddObject("Vectors", name + "Vectors", vectors.Bytes), map.AddObject("Vectors", name + "Points", points.Bytes),
			map.AddObject("BspNodes", name + "Nodes", nodes.Bytes), map.AddObject("BspSurfs", name + "Surfs", surfaces.Bytes),
			map.AddObject("Verts", name + "Verts", verts.Bytes) };
	}
	// Added last because every reference in its body must already have its number.
	return map.AddObject("Model", name, EncodeModelBody(model, map.B.FileVersion, refOf, oldFormRefs));
}
