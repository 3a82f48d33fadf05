/*
 * Builds fog maps for level surfaces and brush polygons, with one colour and opacity per light map
 * texel. Both entry points find a light map record and a surface frame, then meet in BuildFogMap,
 * which keeps the maps by key and has ComputeFogMap fill them. The fog depends on the eye, so a
 * map is computed again when it is asked for in a new LightFrame.
 */
#include "Render/LightCache.h"

#include "RenderDevice/RenderDevice.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
	constexpr uint64_t FogMapMark = 2;
}

// Integrates 1 - r^2 along the sight line inside the sphere, with dir of unit length and distances
// in radii. The 0.75 makes a full crossing through the centre 1; an eye at the centre looking out
// past the edge gets 0.75 * 2/3 = 0.5.
float FogIntegral(const vec3& eye, const vec3& dir, const vec3& center, float radius, float length)
{
	if (!(radius > 0.0f))
		return 0.0f;
	vec3 w = (eye - center) / radius;
	float f = dot(dir, w);
	float e = dot(w, w) - 1.0f;
	float g = f * f - e;
	if (g < 0.0f)
		return 0.0f;
	float root = std::sqrt(g);
	float far = root - f;
	if (far < 0.0f)
		return 0.0f;
	float near = -f - root;
	float a = length / radius;
	if (near > a)
		return 0.0f;
	auto antiderivative = [&](float t) { return t * t * t * 0.33333334f + f * t * t + e * t; };
	// Clamps the span to what lies between the eye and the point, so fog behind either does not
	// count.
	return 0.75f * (antiderivative(std::max(near, 0.0f)) - antiderivative(std::min(a, far)));
}

TextureInfo LightCache::GetSurfaceFogMap(const BspSurface& surface, UZoneInfo* zone, UModel* model)
{
	SurfaceFrame frame;
	if (!SurfaceFrameOf(model, surface, frame))
		return NoMap();
	return BuildFogMap(model, surface.LightMap, frame, zone);
}

TextureInfo LightCache::GetBrushFogMap(UMover* mover, const BspPolygon& polygon, UZoneInfo* zone, UModel* model)
{
	return BuildFogMap(model, PolygonLightMap(model, polygon), BrushFrame(mover, polygon, false), zone);
}

TextureInfo LightCache::BuildFogMap(UModel* model, int32_t index, const SurfaceFrame& frame, UZoneInfo* zone)
{
	const LightMap* record = UsableRecord(model, index);
	if (!zone || !zone->bFogZone() || !record)
		return NoMap();
	uint64_t key = MapKey(zone, *record, FogMapMark);
	FogMapSlot& slot = FogMaps[key];
	if (!slot.Entry)
		slot.Entry = std::make_unique<LightMapEntry>(record->SizeU, record->SizeV, key);
	// A second request in the same light frame reuses the texels, and MapInfo is told that they
	// have not changed.
	bool changed = slot.LastFrame != LightFrame;
	if (changed)
	{
		slot.LastFrame = LightFrame;
		ComputeFogMap(*slot.Entry, *record, frame);
	}
	return MapInfo(*record, *slot.Entry, changed);
}

void LightCache::ComputeFogMap(LightMapEntry& entry, const LightMap& record, const SurfaceFrame& frame)
{
	Array<vec3> positions;
	LightMapBuilder::ComputeTexelPositions(positions, record, frame, false);
	Array<vec4> rgba;
	rgba.resize(positions.size());
	const vec3 eye = ViewLocation;
	DropGoneLights(VolumetricLights);
	for (UActor* light : VolumetricLights)
	{
		// Must come before the Volume fields are read below, since it derives them when they are
		// still marked as pending.
		PrepareVolume(light);
		for (uint64_t i = 0; i < positions.size(); i++)
		{
			vec3 sight = positions[i] - eye;
			float length = std::sqrt(dot(sight, sight));
			// A texel at the eye has nothing in front of it.
			if (!(length > 0.0f))
				continue;
			float k = 4.0f * light->VolumeDensity * FogIntegral(eye, sight / length, light->VolumeCenter, light->VolumeWorldRadius, length);
			vec3 color = k > 1.0f ? light->VolumeColor : light->VolumeColor * k;
			// With k 0.25 and a fog factor of 1, a is 0.5 and half of the earlier colour stays. A
			// missed sphere gives k = 0 and leaves the texel as it was.
			float a = k > 1.0f ? 2.0f * light->VolumeFogFactor : 2.0f * k * light->VolumeFogFactor;
			float keep = 1.0f - a;
			if (a > 1.0f)
			{
				a = 1.0f;
				keep = 0.0f;
			}
			vec4& t = rgba[i];
			t = vec4(std::min(1.0f, t.x * keep + color.x), std::min(1.0f, t.y * keep + color.y), std::min(1.0f, t.z * keep + color.z),
				std::min(1.0f, t.w + a));
		}
	}
	// Copies no more than the smaller of the two sizes, so neither buffer is overrun if they
	// differ.
	std::memcpy(entry.Mip.Data.data(), rgba.data(), std::min<uint64_t>(entry.Mip.Data.size(), rgba.size() * sizeof(vec4)));
}
