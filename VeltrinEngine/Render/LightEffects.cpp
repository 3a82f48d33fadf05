#include "Render/LightEffects.h"

#include "Render/LightCache.h"
#include "Utils/SineTable.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
	constexpr int TableSize = 1024;
	// 1024 / 2 pi: a table index per radian.
	constexpr float IndexPerRadian = 162.97466f;

	// The table entry of x (in table steps), wrapping; a value too large to count (or not a number) is 0.
	int TableIndex(float x)
	{
		if (!(std::fabs(x) < 9.0e18f))
			return 0;
		return int(int64_t(x) & (TableSize - 1));
	}

	float LevelTime(UActor* light)
	{
		ULevelInfo* info = light->Level();
		return info ? info->TimeSeconds() : 0.0f;
	}

	// The terms every effect of one texel starts from: d from the texel to the light, its squared length
	// and t, the squared distance in units of the radius.
	struct Texel
	{
		vec3 D;
		float DistSq;
		float T;
	};

	Texel TexelTerms(const LightEffectContext& c, int32_t i)
	{
		vec3 d = c.LightLocation - c.Positions[i];
		float d2 = dot(d, d);
		return { d, d2, d2 * c.InvRadiusSq };
	}

	// Whether the texel lies inside the radius and off the light itself, where its direction is defined.
	bool Lit(const Texel& x)
	{
		return x.T < 1.0f && x.DistSq > 0.0f;
	}

	float Falloff(float a)
	{
		return std::min(1.0f, (2.0f * a * a * a - 3.0f * a * a + 1.0f) / a);
	}

	float TableFalloff(float t)
	{
		return LightEffects::FalloffTable()[TableIndex(t * 1023.0f)];
	}

	// The ripple shapes: the falloff modulated by a sine of the distance moving outward with time.
	void Ripple(const LightEffectContext& c, float timeScale)
	{
		const float* sines = LightEffects::SinTable();
		float shift = timeScale * LevelTime(c.Light);
		for (int32_t i = 0; i < c.Count; i++)
		{
			Texel x = TexelTerms(c, i);
			float value = 0.0f;
			if (Lit(x))
			{
				float dist = std::sqrt(x.DistSq);
				float incidence = std::fabs(dot(c.Normal, x.D)) / dist;
				float wave = 0.6f + 0.4f * sines[TableIndex((dist * 0.04f + shift) * IndexPerRadian)];
				value = TableFalloff(x.T) * c.Shadow[i] * incidence * wave;
			}
			c.Output[i] = value;
		}
	}

	// The beam and cone shapes: a spot factor (1 - e)^2 of e = (1 - cosine to the axis) / width, 0 beyond
	// e = 1. sign -1 takes the axis pointing from the light toward the texel.
	void Spot(const LightEffectContext& c, const vec3& axis, float sign, float width)
	{
		for (int32_t i = 0; i < c.Count; i++)
		{
			Texel x = TexelTerms(c, i);
			float value = 0.0f;
			if (Lit(x))
			{
				float invDist = 1.0f / std::sqrt(x.DistSq);
				float cosine = sign * dot(x.D, axis) * invDist;
				float e = (1.0f - cosine) / width;
				float spot = e > 1.0f ? 0.0f : (1.0f - e) * (1.0f - e);
				float incidence = std::fabs(dot(c.Normal, x.D)) * invDist;
				value = spot * TableFalloff(x.T) * c.Shadow[i] * incidence;
			}
			c.Output[i] = value;
		}
	}

	void DefaultOne(const LightEffectContext& c, int32_t i)
	{
		Texel x = TexelTerms(c, i);
		float value = 0.0f;
		if (Lit(x))
		{
			float invDist = 1.0f / std::sqrt(x.DistSq);
			float a = x.DistSq * invDist * c.InvRadius;
			value = Falloff(a) * c.Shadow[i] * std::fabs(dot(c.Normal, x.D)) * invDist;
		}
		c.Output[i] = value;
	}
}

const float* LightEffects::SinTable()
{
	return SineTable::Get();
}

const float* LightEffects::CosTable()
{
	static const auto* table = [] {
		static float t[TableSize];
		for (int i = 0; i < TableSize; i++)
			t[i] = float(std::cos(i * 6.28318530718 / TableSize));
		return t;
	}();
	return table;
}

const float* LightEffects::FalloffTable()
{
	static const auto* table = [] {
		static float t[TableSize];
		for (int i = 0; i < TableSize; i++)
			t[i] = Falloff(std::sqrt(float(i) / 1024.0f + 0.0001f));
		return t;
	}();
	return table;
}

void LightEffects::EffectDefaultScalar(const LightEffectContext& c)
{
	for (int32_t i = 0; i < c.Count; i++)
		DefaultOne(c, i);
}

void LightEffects::EffectDefault(const LightEffectContext& c)
{
	int32_t i = 0;
#if defined(__SSE2__)
	// Four texels at a time, 1 / D from the approximate reciprocal. The texel on the light itself and those
	// outside the radius are masked to 0 (their NaN and infinite terms never reach the output).
	const __m128 lx = _mm_set1_ps(c.LightLocation.x), ly = _mm_set1_ps(c.LightLocation.y), lz = _mm_set1_ps(c.LightLocation.z);
	const __m128 nx = _mm_set1_ps(c.Normal.x), ny = _mm_set1_ps(c.Normal.y), nz = _mm_set1_ps(c.Normal.z);
	const __m128 invRadius = _mm_set1_ps(c.InvRadius), radius = _mm_set1_ps(c.Radius), invRadiusSq = _mm_set1_ps(c.InvRadiusSq);
	const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f), three = _mm_set1_ps(3.0f), zero = _mm_setzero_ps();
	const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
	for (; i + 4 <= c.Count; i += 4)
	{
		const vec3* p = c.Positions + i;
		__m128 dx = _mm_sub_ps(lx, _mm_set_ps(p[3].x, p[2].x, p[1].x, p[0].x));
		__m128 dy = _mm_sub_ps(ly, _mm_set_ps(p[3].y, p[2].y, p[1].y, p[0].y));
		__m128 dz = _mm_sub_ps(lz, _mm_set_ps(p[3].z, p[2].z, p[1].z, p[0].z));
		__m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
		__m128 dist = _mm_sqrt_ps(d2);
		__m128 invDist = _mm_rcp_ps(dist);
		__m128 a = _mm_mul_ps(dist, invRadius);
		__m128 poly = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(two, a), three), a), a), one);
		__m128 falloff = _mm_min_ps(one, _mm_mul_ps(poly, _mm_mul_ps(radius, invDist)));
		__m128 nd = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, dx), _mm_mul_ps(ny, dy)), _mm_mul_ps(nz, dz));
		__m128 incidence = _mm_mul_ps(_mm_and_ps(nd, absMask), invDist);
		__m128 value = _mm_mul_ps(_mm_mul_ps(falloff, _mm_loadu_ps(c.Shadow + i)), incidence);
		__m128 inside = _mm_and_ps(_mm_cmplt_ps(_mm_mul_ps(d2, invRadiusSq), one), _mm_cmpgt_ps(d2, zero));
		_mm_storeu_ps(c.Output + i, _mm_and_ps(inside, value));
	}
#endif
	for (; i < c.Count; i++)
		DefaultOne(c, i);
}

void LightEffects::EffectRipple(const LightEffectContext& c)
{
	Ripple(c, 2.0f);
}

void LightEffects::EffectFastRipple(const LightEffectContext& c)
{
	Ripple(c, 4.0f);
}

void LightEffects::EffectBeamSweep(const LightEffectContext& c)
{
	// The beam turns in the horizontal plane; without a period it stands at the light's phase.
	float phase = float(c.Light->LightPhase()) * 0.003921569f;
	if (uint8_t period = c.Light->LightPeriod())
		phase += 40.0f * LevelTime(c.Light) / float(period);
	int k = TableIndex(phase * 6.2831855f * IndexPerRadian);
	vec3 beam(SinTable()[k], CosTable()[k], 0.0f);
	Spot(c, beam, 1.0f, 0.001960814f);
}

void LightEffects::EffectConeLight(const LightEffectContext& c)
{
	Rotator rotation = c.Light->Rotation();
	float p = RotatorComponentAngle(rotation.Pitch), y = RotatorComponentAngle(rotation.Yaw);
	vec3 forward(std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), std::sin(p));
	float k = 1.0f - float(c.Light->LightCone()) * 0.003921569f;
	if (!(k < 1.0f))
	{
		EffectDark(c);
		return;
	}
	Spot(c, forward, -1.0f, 1.0f - k);
}

void LightEffects::EffectLinear(const LightEffectContext& c)
{
	for (int32_t i = 0; i < c.Count; i++)
	{
		Texel x = TexelTerms(c, i);
		c.Output[i] = c.Shadow[i] * std::max(0.0f, 1.0f - std::sqrt(x.DistSq) * c.InvRadius);
	}
}

void LightEffects::EffectRing(const LightEffectContext& c)
{
	for (int32_t i = 0; i < c.Count; i++)
	{
		Texel x = TexelTerms(c, i);
		float a = std::sqrt(x.DistSq) * c.InvRadius;
		c.Output[i] = a > 0.8f && a < 1.0f ? (1.0f - std::fabs(a - 0.9f) * 10.0f) * c.Shadow[i] : 0.0f;
	}
}

void LightEffects::EffectDark(const LightEffectContext& c)
{
	std::fill(c.Output, c.Output + c.Count, 0.0f);
}

void LightEffects::EffectHorizontal(const LightEffectContext& c)
{
	for (int32_t i = 0; i < c.Count; i++)
	{
		Texel x = TexelTerms(c, i);
		float flat = x.D.x * x.D.x + x.D.y * x.D.y;
		c.Output[i] = std::max(0.0f, 1.0f - flat * c.InvRadiusSq) * c.Shadow[i];
	}
}

using namespace LightEffects;

const LightEffectFunction LightEffectTable[LightEffectCount] = {
	EffectDefault, EffectRipple, EffectRipple, EffectRipple, EffectBeamSweep, EffectRipple, EffectFastRipple, EffectDefault,
	EffectConeLight, EffectRipple, EffectRipple, EffectDefault, EffectConeLight, EffectLinear, EffectRing, EffectDark,
	EffectRipple, EffectHorizontal, EffectRipple, EffectDefault,
};

LightEffectFunction LightEffects::ForEffect(uint8_t effect)
{
	return effect < LightEffectCount ? LightEffectTable[effect] : LightEffectTable[0];
}

void ApplyLightEffect(UActor* light, int32_t width, int32_t height, const vec3* positions, const float* shadow, const vec3& basePoint,
	const vec3& normal, float* output)
{
	(void)basePoint;
	LightEffectContext c;
	c.Light = light;
	c.Count = width * height;
	c.Positions = positions;
	c.Output = output;
	c.LightLocation = light->Location();
	c.Radius = LightCache::LightRadius(light);
	c.InvRadius = 1.0f / c.Radius;
	c.InvRadiusSq = 1.0f / (c.Radius * c.Radius);
	c.Normal = normal;
	c.Shadow = shadow;
	ForEffect(light->LightEffect())(c);
}
