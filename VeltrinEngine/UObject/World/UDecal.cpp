// Decals: a texture quad projected onto the BSP surface behind the decal and clipped to the node polygons
// of that plane.

#include "UObject/World/UDecal.h"

#include "Collision/CollisionHash.h"
#include "Utils/NativeRandom.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Rotator.h"

#include <cmath>
#include <climits>
#include <cstdint>

namespace
{
	constexpr uint32_t PolyFlagsRefusingDecals = 0x01 | 0x80;
	constexpr float SmallLength = 1.1920929e-7f;

	// The polygon being clipped: points, texture coordinates and the distances to the current edge. Kept
	// between calls so that clipping allocates nothing once the arrays have grown.
	struct ClipScratch
	{
		Array<vec3> Points;
		Array<vec2> UVs;
		Array<float> Distances;
	};
	ClipScratch Scratch;

	float RandomUnit()
	{
		return float(double(NativeRandom::Next()) / 2147483647.0);
	}

	vec3 NormalizedOrZero(const vec3& v)
	{
		float size = length(v);
		return size > SmallLength ? v / size : vec3();
	}

	// The texture's down direction on the plane of normal n.
	vec3 DownDirection(const vec3& n, vec3 d)
	{
		if (dot(d, d) < 0.01f)
		{
			do
			{
				float r1 = RandomUnit(), r2 = RandomUnit(), r3 = RandomUnit();
				d = vec3(2.0f * r3 - 1.0f, 2.0f * r2 - 1.0f, 2.0f * r1 - 1.0f);
			} while (dot(d, d) < 1.0f);
		}
		vec3 onPlane = d - n * dot(n, d);
		if (dot(onPlane, onPlane) < 0.01f)
			return NormalizedOrZero(std::abs(n.x) <= std::abs(n.y) ? cross(n, vec3(1, 0, 0)) : cross(n, vec3(0, 1, 0)));
		return -NormalizedOrZero(onPlane);
	}

	// Cuts the scratch polygon at the edge from qPrev to qCur of a polygon with normal n, keeping the
	// inner side and the points on the edge.
	void ClipToEdge(const vec3& n, const vec3& qPrev, const vec3& qCur)
	{
		Array<vec3>& p = Scratch.Points;
		Array<vec2>& uv = Scratch.UVs;
		Array<float>& s = Scratch.Distances;
		vec3 m = cross(n, qCur - qPrev);
		float d = dot(qCur, m);
		s.clear();
		for (const vec3& point : p)
			s.push_back(dot(point, m) - d);
		// Each pair of the polygon as it stood is examined once; an inserted point lies on the edge.
		for (size_t i = 1; i <= p.size(); i++)
		{
			size_t a = i - 1, b = i % p.size();
			if (!((s[a] > 0.0f && s[b] < 0.0f) || (s[a] < 0.0f && s[b] > 0.0f)))
				continue;
			vec3 delta = p[b] - p[a];
			float t = -s[a] / dot(delta, m);
			vec3 point = p[a] + delta * t;
			vec2 coords = uv[a] + (uv[b] - uv[a]) * t;
			p.Insert(i, point);
			uv.Insert(i, coords);
			s.Insert(i, 0.0f);
		}
		size_t kept = 0;
		for (size_t i = 0; i < p.size(); i++)
		{
			if (s[i] < 0.0f)
				continue;
			p[kept] = p[i];
			uv[kept] = uv[i];
			kept++;
		}
		p.resize(kept);
		uv.resize(kept);
	}

	// The node's polygon from the model's vertex pool; false when an index of it lies outside its array.
	bool NodePolygon(const UModel& model, const BspNode& node, Array<vec3>& polygon)
	{
		polygon.clear();
		for (int64_t k = 0; k < node.VertexCount; k++)
		{
			int64_t index = int64_t(node.FirstVertex) + k;
			const BspVert* vert = index <= INT32_MAX ? model.VertAt(int32_t(index)) : nullptr;
			const vec3* point = vert ? model.PointAt(vert->Point) : nullptr;
			if (!point)
				return false;
			polygon.push_back(*point);
		}
		return true;
	}

	// Whether the pointer is one of the model's nodes.
	bool HoldsNode(const UModel* model, const BspNode* node)
	{
		if (!model || model->Nodes.empty())
			return false;
		auto first = reinterpret_cast<uintptr_t>(model->Nodes.data()), at = reinterpret_cast<uintptr_t>(node);
		return at >= first && at < first + model->Nodes.size() * sizeof(BspNode) && (at - first) % sizeof(BspNode) == 0;
	}
}

UObject* UDecal::AttachDecal(float traceDistance, const vec3& direction)
{
	UTexture* texture = Texture();
	if (!texture)
		return nullptr;
	ULevel* level = XLevel();
	UModel* model = level ? level->Model : nullptr;
	if (!model)
		return nullptr;

	// The decal faces away from the surface it sticks to.
	vec3 dir = -GetRotatorAxes(Rotation()).X;
	vec3 location = Location();
	TraceHitList hits = level->Hash.TraceWorld(dvec3(location.x, location.y, location.z), dvec3(dir.x, dir.y, dir.z), false, 0.0,
		double(traceDistance));
	if (hits.empty())
		return nullptr;
	const CollisionHit& hit = hits[0];
	// A node of the map without a surface has nothing to take the decal.
	const BspSurface* surface = hit.Node ? model->SurfaceAt(hit.Node->Surface) : nullptr;
	if (!surface || (surface->PolyFlags & PolyFlagsRefusingDecals) || !HoldsNode(model, hit.PlaneNode))
		return nullptr;

	vec3 n = hit.Normal;
	vec3 center = location + dir * hit.Time;
	vec3 down = DownDirection(n, direction);
	float uSize = float(texture->USize()), vSize = float(texture->VSize());
	vec3 a = (uSize * DrawScale() * 0.5f) * cross(n, down);
	vec3 b = (vSize * DrawScale() * 0.5f) * down;
	const vec3 quad[4] = { center - a - b, center + a - b, center + a + b, center - a + b };
	const vec2 quadUVs[4] = { vec2(0, 0), vec2(uSize, 0), vec2(uSize, vSize), vec2(0, vSize) };

	Array<vec3> polygon;
	int32_t chainStart = int32_t(hit.PlaneNode - model->Nodes.data());
	model->ForEachCoplanar(chainStart, [&](int32_t index, const BspNode&) {
		BspNode& node = model->Nodes[size_t(index)];
		// A node whose polygon lies outside the model's arrays is left alone.
		if (!NodePolygon(*model, node, polygon))
			return;
		Scratch.Points.clear();
		Scratch.UVs.clear();
		for (int i = 0; i < 4; i++)
		{
			Scratch.Points.push_back(quad[i]);
			Scratch.UVs.push_back(quadUVs[i]);
		}
		for (size_t k = 0; k < polygon.size() && !Scratch.Points.empty(); k++)
			ClipToEdge(n, polygon[(k + polygon.size() - 1) % polygon.size()], polygon[k]);
		if (Scratch.Points.empty())
			return;
		DecalAttachment piece;
		piece.Decal = this;
		piece.Vertices.reserve(Scratch.Points.size());
		piece.TexCoords.reserve(Scratch.UVs.size());
		for (size_t i = 0; i < Scratch.Points.size(); i++)
		{
			piece.Vertices.push_back(Scratch.Points[i]);
			piece.TexCoords.push_back(Scratch.UVs[i]);
		}
		node.Decals.push_back(std::move(piece));
		AttachedNodes.push_back(&node);
	});
	return Level();
}

void UDecal::DetachDecal()
{
	// Nodes of a model the level no longer has are not touched.
	ULevel* level = XLevel();
	UModel* model = level ? level->Model : nullptr;
	for (BspNode* node : AttachedNodes)
	{
		if (!HoldsNode(model, node))
			continue;
		Array<DecalAttachment>& decals = node->Decals;
		size_t kept = 0;
		for (size_t i = 0; i < decals.size(); i++)
		{
			if (decals[i].Decal == this)
				continue;
			if (kept != i)
				decals[kept] = std::move(decals[i]);
			kept++;
		}
		decals.resize(kept);
	}
	AttachedNodes.clear();
}

void UDecal::ReleaseLevelDecals(ULevel* level)
{
	if (!level || !level->Model)
		return;
	for (BspNode& node : level->Model->Nodes)
	{
		for (DecalAttachment& piece : node.Decals)
		{
			if (UDecal* decal = UObject::TryCast<UDecal>(piece.Decal))
				decal->AttachedNodes.clear();
		}
		node.Decals.clear();
	}
}
