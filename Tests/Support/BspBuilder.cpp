#include "Support/BspBuilder.h"

#include "UObject/UActor.h"
#include "UObject/UTexture.h"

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
		out.U16(static_cast<uint16_t>(surface.PanU));
		out.U16(static_cast<uint16_t>(surface.PanV));
		out.Index(refOf(surface.Actor));
	}
}

std::vector<uint8_t> EncodeModelBody(const UModel& model, int version, const ObjectRefOf& refOf)
{
	ByteWriter out;
	Box(out, model.Bounds);
	Vec(out, vec3(model.BoundingSphere.x, model.BoundingSphere.y, model.BoundingSphere.z));
	if (version > 61)
		out.Float(model.BoundingSphere.w);

	if (version <= 61)
	{
		for (UObject* object : { static_cast<UObject*>(model.VectorsObject), static_cast<UObject*>(model.PointsObject),
			     static_cast<UObject*>(model.NodesObject), static_cast<UObject*>(model.SurfacesObject), static_cast<UObject*>(model.VertsObject) })
			out.Index(refOf(object));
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
	if (version < 62)
	{
		out.Index(refOf(model.KeptObject1));
		out.Index(refOf(model.KeptObject2));
	}
	out.I32(model.KeptValue1);
	out.I32(model.KeptValue2);
	return out.Bytes;
}
