#pragma once

#include "Utils/Vec.h"

#include <cstdint>

// One light that reaches a mesh: its place, 1 / radius^2 and its colour of this frame.
struct ActorLight
{
	vec3 Location = vec3(0.0f);
	float InvRadiusSq = 0.0f;
	vec3 Color = vec3(0.0f);
};

// One volumetric fog sphere the line of sight to a mesh crosses.
struct ActorFog
{
	vec3 Color = vec3(0.0f);
	float Density = 0.0f;
	float FogFactor = 0.0f;
	float Radius = 0.0f;
	vec3 Center = vec3(0.0f);
};

// The light a mesh is lit with, filled once per drawn mesh by LightCache::SetupActorLighting: the zone's
// ambient light with the actor's glow, up to eight lights, the eye, and up to four fog spheres. The mesh
// paths evaluate it at the corners of every triangle; it needs no allocation.
struct ActorLighting
{
	static constexpr int MaxLights = 8;
	static constexpr int MaxFogs = 4;

	vec3 Ambient = vec3(0.0f);
	// 1.5 x the actor's ScaleGlow; scales the lights, not the ambient term.
	float GlowScale = 0.0f;
	ActorLight LightEntries[MaxLights];
	int32_t LightCount = 0;
	vec3 ViewLocation = vec3(0.0f);
	ActorFog FogEntries[MaxFogs];
	int32_t FogCount = 0;

	// The light colour at a world point with a unit normal (or zero). unlit gives 0.5 grey; twoSided lights
	// both faces alike. Each channel is at most 1.
	vec3 VertexLight(const vec3& point, const vec3& normal, bool unlit, bool twoSided) const;
	// The fog colour and opacity in front of a world point, seen from ViewLocation.
	vec4 VertexFog(const vec3& point) const;
};
