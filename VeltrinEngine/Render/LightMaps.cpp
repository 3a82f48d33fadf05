#include "Render/LightCache.h"
#include "Render/ScenePolyFlags.h"

#include "RenderDevice/RenderDevice.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
	constexpr uint64_t LightMapMark = 1;

	// The pose a brush's maps are laid at, as the matrix from the brush's own space to the world:
	// T(location) R(rotation) S(scale) T(-pivot).
	struct BrushPose
	{
		vec3 Location;
		RotatorAxes Axes;
		vec3 Scale;
		vec3 PrePivot;

		vec3 Direction(const vec3& d) const
		{
			vec3 s = d * Scale;
			return Axes.X * s.x + Axes.Y * s.y + Axes.Z * s.z;
		}
		vec3 Point(const vec3& p) const { return Location + Direction(p - PrePivot); }
	};

	BrushPose PoseOf(UMover* mover, bool raytraceKey)
	{
		vec3 location = mover->Location();
		Rotator rotation = mover->Rotation();
		if (raytraceKey)
		{
			size_t key = mover->Value<uint8_t>(PropOffsets_Mover.BrushRaytraceKey);
			location = mover->Value<vec3>(PropOffsets_Mover.BasePos) + mover->KeyPos(key);
			Rotator base = mover->Value<Rotator>(PropOffsets_Mover.BaseRot), offset = mover->KeyRot(key);
			rotation = Rotator(base.Pitch + offset.Pitch, base.Yaw + offset.Yaw, base.Roll + offset.Roll);
		}
		return { location, GetRotatorAxes(rotation), mover->Value<vec3>(PropOffsets_Brush.MainScale), mover->PrePivot() };
	}
}

TextureInfo LightCache::MapInfo(const LightMap& record, LightMapEntry& entry, bool changed)
{
	TextureInfo info;
	info.CacheID = entry.CacheID;
	info.bRealtimeChanged = changed;
	info.UScale = record.ScaleU;
	info.VScale = record.ScaleV;
	info.UPan = record.Pan.x;
	info.VPan = record.Pan.y;
	info.Format = entry.Format;
	info.USize = entry.Mip.USize;
	info.VSize = entry.Mip.VSize;
	info.NumMips = 1;
	info.Mips = &entry.Mip;
	return info;
}

TextureInfo LightCache::NoMap()
{
	TextureInfo info;
	info.USize = info.VSize = 1;
	return info;
}

bool LightCache::SurfaceFrameOf(UModel* model, const BspSurface& surface, SurfaceFrame& frame)
{
	const vec3* base = model ? model->PointAt(surface.Base) : nullptr;
	const vec3* u = model ? model->VectorAt(surface.TextureU) : nullptr;
	const vec3* v = model ? model->VectorAt(surface.TextureV) : nullptr;
	const vec3* normal = model ? model->VectorAt(surface.Normal) : nullptr;
	if (!base || !u || !v || !normal)
		return false;
	frame = { *base, *u, *v, *normal };
	return true;
}

SurfaceFrame LightCache::BrushFrame(UMover* mover, const BspPolygon& polygon, bool raytraceKey)
{
	BrushPose pose = PoseOf(mover, raytraceKey);
	return { pose.Point(polygon.Base), pose.Direction(polygon.TextureU), pose.Direction(polygon.TextureV), pose.Direction(polygon.Normal) };
}

int32_t LightCache::PolygonLightMap(UModel* model, const BspPolygon& polygon)
{
	const BspSurface* surface = model ? model->SurfaceAt(polygon.Link) : nullptr;
	return surface ? surface->LightMap : -1;
}

const LightMap* LightCache::UsableRecord(UModel* model, int32_t index)
{
	const LightMap* record = model ? model->LightMapAt(index) : nullptr;
	if (!record || record->SizeU <= 0 || record->SizeV <= 0 || record->SizeU > MaxLightMapSide || record->SizeV > MaxLightMapSide)
		return nullptr;
	auto usable = [](float scale) { return std::isfinite(scale) && scale != 0.0f; };
	return usable(record->ScaleU) && usable(record->ScaleV) ? record : nullptr;
}

uint64_t LightCache::MapKey(UZoneInfo* zone, const LightMap& record, uint64_t mark)
{
	uint64_t key = mark;
	if (zone)
		key |= uint64_t(zone->AmbientBrightness()) << 8 | uint64_t(zone->AmbientSaturation()) << 16 | uint64_t(zone->AmbientHue()) << 24;
	return key | uint64_t(uint32_t(record.Serial)) << 32;
}

uint64_t LightCache::NewCacheID(uint64_t mark)
{
	// Bits 0 and 1 mark light and fog maps; the texture objects' identities are their addresses, whose
	// low bits are clear.
	static std::atomic<uint64_t> next{ 1 };
	return next++ << 2 | mark;
}

TextureInfo LightCache::GetSurfaceLightMap(const BspSurface& surface, UZoneInfo* zone, UModel* model)
{
	SurfaceFrame frame;
	if (!SurfaceFrameOf(model, surface, frame))
		return NoMap();
	return BuildLightMap(model, surface.LightMap, frame, zone, surface.LightMapRadius, surface.LightMapCentre, nullptr,
		(surface.PolyFlags & ScenePolyFlag::SpecialLit) != 0);
}

TextureInfo LightCache::GetBrushLightMap(UMover* mover, const BspPolygon& polygon, UZoneInfo* zone, UModel* model)
{
	int32_t index = PolygonLightMap(model, polygon);
	if (!UsableRecord(model, index))
		return NoMap();
	bool dynamic = mover->BoolValue(PropOffsets_Mover.bDynamicLightMover);
	BrushPose pose = PoseOf(mover, !dynamic);
	// The sphere of the first polygon asked for stands for the whole brush.
	if (!mover->BoundsCached && !polygon.Vertices.empty())
	{
		vec3 low = polygon.Vertices[0], high = polygon.Vertices[0];
		for (const vec3& p : polygon.Vertices)
		{
			low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
			high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
		}
		mover->BoundsCenter = (low + high) * 0.5f;
		vec3 diagonal = high - low;
		mover->BoundsRadius = std::sqrt(dot(diagonal, diagonal)) * 0.5f;
		mover->BoundsCached = true;
	}
	vec3 center = pose.Point(mover->BoundsCenter);
	vec3 rim = pose.Point(mover->BoundsCenter + vec3(mover->BoundsRadius)) - center;
	return BuildLightMap(model, index, BrushFrame(mover, polygon, !dynamic), zone, std::sqrt(dot(rim, rim)), center, dynamic ? mover : nullptr,
		mover->bSpecialLit());
}

void LightCache::ChooseLights(UModel* model, const LightMap& record, float sphereRadius, const vec3& sphereCenter, UMover* actor,
	bool specialLit, int32_t& staticStamp, int32_t& dynamicStamp)
{
	DynamicLights.resize(0);
	staticStamp = -100;
	if (actor)
	{
		// A brush lighting itself takes its own light list, and is rebuilt on every request.
		RequestCounter++;
		dynamicStamp = LightFrame;
		DropGoneLights(actor->ActorLights);
		for (UActor* light : actor->ActorLights)
		{
			PrepareLight(light);
			DynamicLights.push_back(light);
			dynamicStamp = std::max(dynamicStamp, light->LightChangedStamp);
		}
		return;
	}
	int32_t request = RequestCounter++;
	dynamicStamp = -100;
	if (record.FirstLight >= 0)
	{
		for (uint64_t i = uint64_t(record.FirstLight); i < model->LightActors.size(); i++)
		{
			UActor* light = model->LightActors[i];
			if (!light)
				break;
			PrepareLight(light);
			light->LightGatherMark = request;
			staticStamp = std::max(staticStamp, light->LightChangedStamp);
		}
	}
	// Lights near the map, once per request (a static light of the map is not taken again).
	Tree.Query(sphereCenter, sphereRadius);
	for (UActor* light : Tree.Result)
	{
		if (light->LightGatherMark == request)
			continue;
		light->LightGatherMark = request;
		if (light->bStatic() || light->bNoDelete() || bool(light->bSpecialLit()) != specialLit)
			continue;
		PrepareLight(light);
		DynamicLights.push_back(light);
		dynamicStamp = std::max(dynamicStamp, light->LightChangedStamp);
	}
}

TextureInfo LightCache::BuildLightMap(UModel* model, int32_t index, const SurfaceFrame& frame, UZoneInfo* zone, float sphereRadius,
	const vec3& sphereCenter, UMover* actor, bool specialLit)
{
	LastBuildPartial = false;
	const LightMap* record = UsableRecord(model, index);
	if (!record)
		return NoMap();
	LightMapKey key{ MapKey(zone, *record, LightMapMark), 0 };
	if (actor)
	{
		if (actor->LightMapId == 0)
			actor->LightMapId = NextBrushSerial++;
		key.BrushSerial = uint32_t(actor->LightMapId);
	}
	int32_t staticStamp = -100, dynamicStamp = -100;
	ChooseLights(model, *record, sphereRadius, sphereCenter, actor, specialLit, staticStamp, dynamicStamp);

	std::unique_ptr<LightMapEntry>& entry = LightMaps[key];
	if (entry && entry->StaticStamp == staticStamp && entry->DynamicStamp == dynamicStamp)
		return MapInfo(*record, *entry, false);

	MapsBuilt++;
	bool plain = !actor && std::none_of(DynamicLights.begin(), DynamicLights.end(), LightShines);
	// Whether the colours saved at the map's last build still hold: none of the lights in them changed (those
	// kept apart from them may have).
	bool savedHold = !actor && entry && entry->StaticStamp != -1 && entry->Mip.USize == record->SizeU && entry->Mip.VSize == record->SizeV &&
		(entry->StaticStamp == staticStamp || !LightMapBuilder::SavedPlanesChanged(*model, *record, entry->StaticStamp, entry->Planes));
	if (plain && savedHold && Builder.RedrawVarying(*model, *record, *entry))
	{
		LastBuildPartial = true;
		LastBuildTexels = Builder.Redrawn;
		entry->StaticStamp = staticStamp;
		entry->DynamicStamp = dynamicStamp;
		return MapInfo(*record, *entry, true);
	}
	Builder.Setup(*record, frame);
	if (!entry || entry->Mip.USize != Builder.Width || entry->Mip.VSize != Builder.Height)
		entry = std::make_unique<LightMapEntry>(Builder.Width, Builder.Height, NewCacheID(LightMapMark));
	bool saved = entry->StaticStamp != -1 && entry->SavedStatic.size() == Builder.Colors.size();
	entry->HeldPlain = plain;
	if (actor)
		Builder.FillAmbient(zone);
	else if (!saved)
	{
		Builder.FillAmbient(zone);
		Builder.AddStaticLights(*model, *record, entry->StaticParts.empty() ? nullptr : &entry->StaticParts);
		Builder.SaveStatic(*entry);
		entry->Planes.resize(0);
	}
	else if (savedHold)
	{
		// The saved colours still hold: only the lights kept apart from them are added again, from their
		// kept intensities while their shape stands.
		Builder.RestoreStatic(*entry);
		if (!entry->Planes.empty())
			Builder.AddStaticLights(*model, *record, &entry->StaticParts, &entry->Planes, true);
	}
	else
	{
		// A map built before whose own lights changed keeps each light's intensity from now on, and the
		// saved colours leave out the lights that changed, so that while the same lights go on changing (a
		// lamp changing colour every frame, say) a rebuild adds only those. Since no light adds anything
		// negative, the clamped sums come out the same in either order, up to the rounding of the additions.
		LightMapBuilder::MarkPlanes(*model, *record, entry->StaticStamp, entry->Planes);
		Builder.FillAmbient(zone);
		Builder.AddStaticLights(*model, *record, &entry->StaticParts, &entry->Planes, false);
		Builder.SaveStatic(*entry);
		Builder.AddStaticLights(*model, *record, &entry->StaticParts, &entry->Planes, true);
	}
	Builder.AddDynamicLights(DynamicLights);
	Builder.WriteTexels(*entry);
	entry->StaticStamp = staticStamp;
	entry->DynamicStamp = dynamicStamp;
	return MapInfo(*record, *entry, true);
}
