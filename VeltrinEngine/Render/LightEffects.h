#pragma once

#include "Utils/Vec.h"

#include <cstdint>

class UActor;

// What one light effect works on: the light, the texels of a light map with their world positions and
// shadow values, and the intensity each texel receives.
struct LightEffectContext
{
	UActor* Light = nullptr;
	int32_t Count = 0;
	const vec3* Positions = nullptr;
	float* Output = nullptr;
	vec3 LightLocation = vec3(0.0f);
	float Radius = 0.0f;
	float InvRadius = 0.0f;
	float InvRadiusSq = 0.0f;
	// Unit normal of the surface, or zero.
	vec3 Normal = vec3(0.0f);
	const float* Shadow = nullptr;
};

using LightEffectFunction = void (*)(const LightEffectContext&);

// The spatial shapes of a light, indexed by its LightEffect. Each fills Output with the intensity of every
// texel from its distance to the light, the surface normal (both sides are lit), its shadow value and, for
// some, the level time. Texels at or beyond the light's radius get 0.
namespace LightEffects
{
	void EffectDefault(const LightEffectContext& c);
	// The same formula one texel at a time with exact square roots; the benchmark's peer of the
	// four-wide EffectDefault.
	void EffectDefaultScalar(const LightEffectContext& c);
	void EffectRipple(const LightEffectContext& c);
	void EffectFastRipple(const LightEffectContext& c);
	void EffectBeamSweep(const LightEffectContext& c);
	void EffectConeLight(const LightEffectContext& c);
	void EffectLinear(const LightEffectContext& c);
	void EffectRing(const LightEffectContext& c);
	void EffectDark(const LightEffectContext& c);
	void EffectHorizontal(const LightEffectContext& c);

	// The operation of a LightEffect value; 20 and above act as 0.
	LightEffectFunction ForEffect(uint8_t effect);

	// The shared tables, filled on first use: the sines (the wave texture's table), the cosines and the
	// falloff min(1, (2a^3 - 3a^2 + 1) / a) with a = sqrt(i / 1024 + 0.0001), 1024 entries each.
	const float* SinTable();
	const float* CosTable();
	const float* FalloffTable();
}

constexpr int LightEffectCount = 20;
extern const LightEffectFunction LightEffectTable[LightEffectCount];

// Fills output (width x height floats) with the light's intensity at each texel, by its LightEffect.
void ApplyLightEffect(UActor* light, int32_t width, int32_t height, const vec3* positions, const float* shadow, const vec3& basePoint,
	const vec3& normal, float* output);
