/*
 * Gathers the lights and fog spheres that affect an actor and evaluates them at mesh vertices.
 * UpdateActorLights keeps a list of reaching lights on the actor; SetupActorLighting then copies
 * that list, the ambient term and the fog on the line of sight into an ActorLighting. VertexLight
 * and VertexFog read only that filled structure, so the list must be updated before the setup, and
 * the setup done before any vertex is evaluated.
 */
#include "Render/ActorLighting.h"

#include "Render/LightCache.h"
#include "UObject/World/LightColor.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/UZoneInfo.h"

#include <algorithm>
#include <cmath>

// A zero normal makes every light's cosine 0, which leaves the ambient term alone.
vec3 ActorLighting::VertexLight(const vec3& point, const vec3& normal, bool unlit, bool twoSided) const
{
	if (unlit)
		return vec3(0.5f);
	vec3 sum(0.0f);
	for (int32_t i = 0; i < LightCount; i++)
	{
		const ActorLight& light = LightEntries[i];
		vec3 d = light.Location - point;
		float q = dot(d, d);
		float x = light.InvRadiusSq * q;
		// Outside the radius, or on the light itself where the direction is undefined.
		if (!(x < 1.0f) || q <= 0.0f)
			continue;
		// The small offset keeps a above zero for the division in the next line.
		float a = std::sqrt(x + 0.0001f);
		// The cubic falls smoothly from 1 to 0 at the radius. Divided by a it passes 1 inside
		// about half the radius, where the cap holds it: a = 0.5 gives 1, a = 0.8 gives 0.104 /
		// 0.8 = 0.13.
		float falloff = std::min(1.0f, (2.0f * a * a * a - 3.0f * a * a + 1.0f) / a);
		float c = dot(d / std::sqrt(q), normal);
		c = twoSided ? std::fabs(c) : std::max(c, 0.0f);
		sum += light.Color * (c * falloff);
	}
	// The factor 3 covers the ambient term too, so an ambient channel of 1/3 is already full
	// without any light.
	vec3 total = (sum * GlowScale + Ambient) * 3.0f;
	return vec3(std::min(1.0f, total.x), std::min(1.0f, total.y), std::min(1.0f, total.z));
}

vec4 ActorLighting::VertexFog(const vec3& point) const
{
	if (FogCount == 0)
		return vec4(0.0f, 0.0f, 0.0f, 0.0f);
	vec3 sight = point - ViewLocation;
	float length = std::sqrt(dot(sight, sight));
	// A point at the eye has nothing in front of it.
	if (!(length > 0.0f))
		return vec4(0.0f, 0.0f, 0.0f, 0.0f);
	vec3 dir = sight / length;
	vec4 fog(0.0f, 0.0f, 0.0f, 0.0f);
	for (int32_t i = 0; i < FogCount; i++)
	{
		const ActorFog& entry = FogEntries[i];
		if (!(entry.Radius > 0.0f))
			continue;
		// In units of the sphere: the sight line is eye + t dir, and r(t)^2 - 1 = t^2 + 2 beta t + gamma.
		float inv = 1.0f / entry.Radius;
		vec3 w = (ViewLocation - entry.Center) * inv;
		float beta = dot(dir, w);
		float gamma = dot(w, w) - 1.0f;
		// Negative when the sight line misses the sphere.
		float disc = beta * beta - gamma;
		float tv = inv * length;
		float integral = 0.0f;
		if (disc >= 0.0f)
		{
			float s = std::sqrt(disc);
			float t1 = s - beta, t0 = -beta - s;
			// Rejects a sphere wholly behind the eye (t1 < 0) or one that begins beyond the point
			// (t0 > tv).
			if (t1 >= 0.0f && t0 <= tv)
			{
				// The antiderivative of r(t)^2 - 1. Taking g(ta) - g(tb) integrates 1 - r^2, which
				// is densest at the centre; a full crossing through the centre gives 4/3 * 0.75 *
				// 4 = 4.
				auto g = [&](float t) { return beta * t * t + gamma * t + t * t * t * (1.0f / 3.0f); };
				float ta = t0 >= 0.0f ? t0 : 0.0f;
				float tb = std::min(tv, t1);
				integral = (g(ta) - g(tb)) * 0.75f * 4.0f;
			}
		}
		float k = std::min(1.0f, integral * entry.Density);
		// With FogFactor 0.5 and k 0.5, h is 0.5: half of the colour gathered so far is kept and
		// half of the entry's colour added. Later entries thus cover earlier ones, so their order
		// matters.
		float h = entry.FogFactor * k * 2.0f;
		float step = h > 1.0f ? 1.0f : h;
		float keep = h > 1.0f ? 0.0f : 1.0f - h;
		fog.x = std::min(1.0f, fog.x * keep + entry.Color.x * k);
		fog.y = std::min(1.0f, fog.y * keep + entry.Color.y * k);
		fog.z = std::min(1.0f, fog.z * keep + entry.Color.z * k);
		fog.w = std::min(1.0f, fog.w + step);
	}
	return fog;
}

// A negative VolumeDensity marks a light whose volume values are still to be derived. Once derived
// they are reused, the centre included, until the density is made negative again.
void LightCache::PrepareVolume(UActor* light)
{
	if (!(light->VolumeDensity < 0.0f))
		return;
	light->VolumeColor = LightColorFromHSB(128, light->LightSaturation(), light->LightHue());
	// Light brightness 255 with volume brightness 64 gives a density of 1. The colour above uses a
	// fixed brightness, so the light's own brightness acts through the density.
	light->VolumeDensity = float(light->LightBrightness()) * 0.003921569f * float(light->VolumeBrightness()) * 0.015625f;
	light->VolumeFogFactor = float(light->VolumeFog()) * 0.003921569f;
	light->VolumeWorldRadius = (float(light->VolumeRadius()) + 1.0f) * 25.0f;
	light->VolumeCenter = light->Location();
}

bool LightCache::IsGone(UActor* light)
{
	return !light || light->bDeleteMe();
}

void LightCache::DropGoneLights(Array<UActor*>& lights)
{
	lights.resize(size_t(std::remove_if(lights.begin(), lights.end(), IsGone) - lights.begin()));
}

// Tries the actor's top, centre and bottom; one unblocked trace is enough. Without a level nothing
// can block the light.
bool LightCache::LightReaches(UActor* light, UActor* actor, float halfHeight)
{
	if (!Level)
		return true;
	vec3 from = light->Location(), at = actor->Location();
	for (float dz : { halfHeight, 0.0f, -halfHeight })
	{
		if (!Level->Hash.FastTrace(actor, false, true, true, from, at + vec3(0.0f, 0.0f, dz)))
			return true;
	}
	return false;
}

void LightCache::UpdateActorLights(UActor* actor)
{
	vec3 location = actor->Location();
	// The list is rebuilt only when the actor has moved or is marked dirty, so a change to a light
	// shows up here only through that mark.
	if (!actor->ActorLightsDirty && location == actor->ActorLightsLocation)
		return;
	actor->ActorLightsDirty = false;
	actor->ActorLightsLocation = location;
	actor->ActorLights.resize(0);
	// Leaves an unlit actor with an empty list, already marked as up to date.
	if (actor->bUnlit())
		return;

	vec3 half = (actor->RenderBounds.Max - actor->RenderBounds.Min) * 0.5f;
	float radius = std::max({ half.x, half.y, half.z });
	bool specialLit = actor->bSpecialLit();
	Tree.Query(location, radius);
	for (UActor* light : Tree.Result)
	{
		if (IsGone(light) || light->bCorona() || bool(light->bSpecialLit()) != specialLit)
			continue;
		float r = LightRadius(light);
		vec3 d = light->Location() - location;
		// Measured to the actor's location, not its bounds, so this is stricter than the tree
		// query. A light of radius 0 never passes.
		if (!(r * r > dot(d, d)))
			continue;
		if (LightReaches(light, actor, half.z))
			actor->ActorLights.push_back(light);
	}
}

void LightCache::SetupActorLighting(ActorLighting& lighting, UActor* actor, UZoneInfo* zone, const vec3& sphereCenter, float sphereRadius)
{
	uint8_t glow = actor->AmbientGlow();
	// Glow 255 selects the shared GlowValue; lower values scale linearly, 51 giving 0.2.
	float g = glow == 255 ? GlowValue : float(glow) * 0.003921569f;
	vec3 ambient = zone ? LightColorFromHSB(zone->AmbientBrightness(), zone->AmbientSaturation(), zone->AmbientHue()) : vec3(0.0f);
	lighting.Ambient = ambient + vec3(g);
	lighting.GlowScale = actor->ScaleGlow() * 1.5f;

	// The list may come from an earlier frame, so lights deleted since then must go before they
	// are read below.
	DropGoneLights(actor->ActorLights);
	lighting.LightCount = 0;
	for (UActor* light : actor->ActorLights)
	{
		// Takes the first eight in list order, not the nearest or brightest.
		if (lighting.LightCount == ActorLighting::MaxLights)
			break;
		float r = LightRadius(light);
		lighting.LightEntries[lighting.LightCount++] = { light->Location(), 1.0f / (r * r), light->ComputeLightColor() };
	}

	vec3 eye = ViewLocation;
	lighting.ViewLocation = eye;
	DropGoneLights(VolumetricLights);
	lighting.FogCount = 0;
	for (UActor* light : VolumetricLights)
	{
		if (lighting.FogCount == ActorLighting::MaxFogs)
			break;
		PrepareVolume(light);
		if (!(light->VolumeDensity > 0.0f))
			continue;
		// Taken when the segment from the eye to the actor's centre passes within the fog radius plus the
		// actor's radius of the fog's centre (always when the eye is that close).
		float reach = sphereRadius + light->VolumeWorldRadius;
		float s = reach * reach;
		vec3 toFog = light->VolumeCenter - eye;
		float w = dot(toFog, toFog);
		// If the eye is already within reach of the fog, the line tests are skipped.
		if (w > s)
		{
			vec3 v = sphereCenter - eye;
			float dist = std::sqrt(dot(v, v));
			if (dist <= 1.1920929e-7f)
				continue;
			// e is the distance along the sight line to the point nearest the fog's centre, and w
			// - e * e the squared distance from the centre to that point.
			float e = dot(v / dist, toFog);
			if (e < 0.0f || s < w - e * e)
				continue;
			// Where the line enters the enlarged sphere. For fog 500 straight ahead with a reach
			// of 100 this is 400: an actor at 300 is in front of it and skips it, one at 450 takes
			// it.
			float entry = e - std::sqrt(s - (w - e * e));
			if (entry < 0.0f || entry > dist)
				continue;
		}
		lighting.FogEntries[lighting.FogCount++] = { light->VolumeColor, light->VolumeDensity, light->VolumeFogFactor, light->VolumeWorldRadius,
			light->VolumeCenter };
	}
}
