#include "UObject/World/LightColor.h"
#include "Render/LightEffects.h"
#include "Support/CollisionWorld.h"
#include "Support/ProbeRun.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
	void ExpectColor(const vec3& c, const vec3& expected, float tolerance = 1e-6f)
	{
		EXPECT_NEAR(c.x, expected.x, tolerance);
		EXPECT_NEAR(c.y, expected.y, tolerance);
		EXPECT_NEAR(c.z, expected.z, tolerance);
	}

	// A light at the origin over a row of texels on the floor plane below it, lit from above.
	struct EffectFixture
	{
		EffectFixture()
		{
			Light = World.Spawn("Light", "EffectLight", vec3(0, 0, 0), 0, 0);
			Light->LightType() = 1;
			Light->LightBrightness() = 255;
			Light->LightRadius() = 3; // R = 100
			Light->Level() = World.LevelInfo;
		}

		// The intensity at each position, all shadows 1, normal up.
		std::vector<float> Run(const std::vector<vec3>& positions, const vec3& normal = vec3(0, 0, 1))
		{
			std::vector<float> shadow(positions.size(), 1.0f), out(positions.size(), -1.0f);
			ApplyLightEffect(Light, int32_t(positions.size()), 1, positions.data(), shadow.data(), vec3(0.0f), normal, out.data());
			return out;
		}

		CollisionWorld World;
		UActor* Light = nullptr;
	};
}

TEST(LightColor, ColourFunctionTable)
{
	struct Case
	{
		uint8_t B, S, H;
		vec3 Expected;
	};
	const float full = 104.00004f * 0.003921569f;
	const Case cases[] = {
		{ 255, 0, 0, vec3(full, 0, 0) },
		{ 255, 0, 85, vec3(0, full, 0) },
		{ 255, 0, 170, vec3(0, 0, full) },
		// Saturation above 249 is grey whatever the hue; 249 still has colour.
		{ 255, 250, 7, vec3(full) },
		{ 0, 255, 0, vec3(0.0f) },
		{ 0, 100, 40, vec3(0.0f) },
		// Saturation 249 x 0.4 = 99.6, + 2 above 32: l = 101.6 / 104 x m, nearly grey.
		{ 255, 249, 0, vec3(full, 101.6f * 104.00004f / 104.0f * 0.003921569f, 101.6f * 104.00004f / 104.0f * 0.003921569f) },
		// Hue 42: f = 0.4941; with saturation 0, P = m(1 - f) and Q = m f.
		{ 255, 0, 42, vec3(104.00004f * (1 - 0.49411765f) / 255, 104.00004f * 0.49411765f / 255, 0) },
		// The thirds: 84 still in the first, 169 in the second.
		{ 255, 0, 84, vec3(104.00004f * (1 - 0.98823535f) / 255, 104.00004f * 0.98823535f / 255, 0) },
		{ 255, 0, 169, vec3(0, 104.00004f * (1 - 0.98823535f) / 255, 104.00004f * 0.98823535f / 255) },
		// Small saturation: 10 x 0.4 = 4, no +2.
		{ 64, 10, 0, vec3(52.10188f / 255, 4.0f * 52.10188f / 104.0f / 255, 4.0f * 52.10188f / 104.0f / 255) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.B) + " " + std::to_string(c.S) + " " + std::to_string(c.H));
		ExpectColor(LightColorFromHSB(c.B, c.S, c.H), c.Expected, 2e-6f);
	}
	EXPECT_FLOAT_EQ(BrightnessTableEntry(255), 104.00004f);
	EXPECT_EQ(BrightnessTableEntry(0), 0.0f);
}

TEST(LightColor, ProbePrintsShortestTexts)
{
	struct Case
	{
		std::vector<std::string> Args;
		std::string Out;
	};
	const Case cases[] = {
		{ { "255", "0", "0" }, "0.40784332 0 0\n" },
		{ { "255", "0", "85" }, "0 0.40784332 0\n" },
		{ { "255", "0", "170" }, "0 0 0.40784332\n" },
		{ { "255", "250", "7" }, "0.40784332 0.40784332 0.40784332\n" },
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "light-color" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(r.ExitCode, 0) << r.Err;
		EXPECT_EQ(r.Out, c.Out);
	}
	EXPECT_NE(RunProbe(VE_PROBE_PATH, { "light-color", "256", "0", "0" }).ExitCode, 0);
}

TEST(LightColor, ColourByLightType)
{
	EffectFixture f;
	UActor* light = f.Light;
	light->LightSaturation() = 255;
	const vec3 steady = LightColorFromHSB(255, 255, 0);
	struct Case
	{
		uint8_t Type;
		float Time;
		uint8_t Phase, Period;
		bool Flicker;
		vec3 Expected;
	};
	const Case cases[] = {
		{ 1, 0, 0, 0, false, steady },
		{ 0, 0, 0, 0, false, steady },
		// Pulse: phase 64 is near the top (index 254, truncated); tau 0.75 the bottom, 0.3 x 255 = 76.
		{ 2, 0, 64, 0, false, LightColorFromHSB(254, 255, 0) },
		{ 2, 0.75f / 40.0f, 0, 0, false, LightColorFromHSB(76, 255, 0) },
		{ 7, 0.75f / 40.0f, 0, 0, false, LightColorFromHSB(153, 255, 0) },
		// Blink: on while fmod(tau, 2) < 1; the period divides the time term.
		{ 3, 0.5f / 40.0f, 0, 0, false, steady },
		{ 3, 1.5f / 40.0f, 0, 0, false, vec3(0.0f) },
		{ 3, 1.5f / 40.0f * 4, 0, 4, false, vec3(0.0f) },
		{ 3, 2.5f / 40.0f * 4, 0, 4, false, steady },
		{ 4, 0, 0, 0, true, steady },
		{ 4, 0, 0, 0, false, vec3(0.0f) },
		// Strobe at 10 T.
		{ 5, 0.05f, 0, 0, false, steady },
		{ 5, 0.15f, 0, 0, false, vec3(0.0f) },
		// Palette types without a palette are black.
		{ 8, 0, 0, 0, false, vec3(0.0f) },
		{ 9, 0, 0, 0, false, vec3(0.0f) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Type) + " at " + std::to_string(c.Time));
		light->LightType() = c.Type;
		light->LightPhase() = c.Phase;
		light->LightPeriod() = c.Period;
		light->FlickerOn = c.Flicker;
		f.World.LevelInfo->TimeSeconds() = c.Time;
		ExpectColor(light->ComputeLightColor(), c.Expected, 2e-6f);
	}
}

TEST(LightColor, PaletteTypesPickEntriesByLifeAndPhase)
{
	EffectFixture f;
	UActor* light = f.Light;
	UTexture* skin = static_cast<UTexture*>(CollisionWorld::NewEngineObject("Texture", "LightSkin"));
	UPalette* palette = static_cast<UPalette*>(CollisionWorld::NewEngineObject("Palette", "LightPalette"));
	for (uint8_t i = 0; i < 4; i++)
		palette->Colors.push_back(Color(uint8_t(10 * (i + 1)), uint8_t(20 * (i + 1)), uint8_t(30 * (i + 1)), 255));
	skin->Palette() = palette;
	light->Skin() = skin;
	auto entry = [](int i) { return vec3(10.0f * (i + 1), 20.0f * (i + 1), 30.0f * (i + 1)) * 0.003921569f; };

	// Type 8 runs through the palette as LifeSpan falls from the class default; at the default it is the
	// last entry. A class default of 0 gives the last entry too, and LifeSpan 0 is black.
	float& classLife = light->Class->Value<float>(PropOffsets_Actor.LifeSpan);
	float savedLife = classLife;
	classLife = 8.0f;
	light->LightType() = 8;
	struct LifeCase
	{
		float Life, ClassLife;
		vec3 Expected;
	};
	const LifeCase lives[] = {
		{ 8.0f, 8.0f, entry(3) }, { 4.0f, 8.0f, entry(2) }, { 1.0f, 8.0f, entry(0) }, { 100.0f, 8.0f, entry(3) },
		{ 1.0f, 0.0f, entry(3) }, { 0.0f, 8.0f, vec3(0.0f) },
	};
	for (const LifeCase& c : lives)
	{
		SCOPED_TRACE(std::to_string(c.Life) + " of " + std::to_string(c.ClassLife));
		light->LifeSpan() = c.Life;
		classLife = c.ClassLife;
		ExpectColor(light->ComputeLightColor(), c.Expected);
	}
	classLife = savedLife;

	// Type 9 cycles with the fraction of tau.
	light->LightType() = 9;
	light->LifeSpan() = 1.0f;
	light->LightPhase() = 192; // tau = 0.7529
	ExpectColor(light->ComputeLightColor(), entry(3));
	light->LightPhase() = 64;
	ExpectColor(light->ComputeLightColor(), entry(1));
}

TEST(LightEffects, TableAndEffectsAbove19)
{
	using namespace LightEffects;
	const LightEffectFunction expected[] = { EffectDefault, EffectRipple, EffectRipple, EffectRipple, EffectBeamSweep, EffectRipple,
		EffectFastRipple, EffectDefault, EffectConeLight, EffectRipple, EffectRipple, EffectDefault, EffectConeLight, EffectLinear,
		EffectRing, EffectDark, EffectRipple, EffectHorizontal, EffectRipple, EffectDefault };
	for (int i = 0; i < 20; i++)
		EXPECT_EQ(ForEffect(uint8_t(i)), expected[i]) << i;
	EXPECT_EQ(ForEffect(20), EffectDefault);
	EXPECT_EQ(ForEffect(255), EffectDefault);
	EXPECT_EQ(SinTable()[0], 0.0f);
	EXPECT_EQ(CosTable()[0], 1.0f);
	EXPECT_NEAR(SinTable()[256], 1.0f, 1e-7f);
}

TEST(LightEffects, ShapesAlongARadius)
{
	// Texels at distance 0 (on the light), 30 straight below, 50 at 45 degrees, 100 (the radius), 120.
	const std::vector<vec3> texels = { vec3(0, 0, 0), vec3(0, 0, -30), vec3(50 / std::sqrt(2.0f), 0, -50 / std::sqrt(2.0f)),
		vec3(0, 0, -100), vec3(120, 0, 0), vec3(0, 0, -90) };
	auto falloff = [](float a) { return std::min(1.0f, (2 * a * a * a - 3 * a * a + 1) / a); };
	struct Case
	{
		uint8_t Effect;
		std::vector<float> Expected;
	};
	const float cos45 = 1 / std::sqrt(2.0f);
	const Case cases[] = {
		{ 0, { 0, 1, falloff(0.5f) * cos45, 0, 0, falloff(0.9f) } },
		{ 20, { 0, 1, falloff(0.5f) * cos45, 0, 0, falloff(0.9f) } },
		{ 13, { 1, 0.7f, 0.5f, 0, 0, 0.1f } },
		{ 14, { 0, 0, 0, 0, 0, 1 } },
		{ 15, { 0, 0, 0, 0, 0, 0 } },
		// Horizontal: from dx, dy only, so the texels straight below are at full strength.
		{ 17, { 1, 1, 1 - 0.125f, 1, 0, 1 } },
	};
	EffectFixture f;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Effect));
		f.Light->LightEffect() = c.Effect;
		std::vector<float> out = f.Run(texels);
		for (size_t i = 0; i < texels.size(); i++)
			EXPECT_NEAR(out[i], c.Expected[i], 2e-3f) << "texel " << i;
	}
}

TEST(LightEffects, DefaultFourWideMatchesScalarAndShadows)
{
	// 11 texels: two groups of four and three left over, with shadows from 0 to 2.
	EffectFixture f;
	std::vector<vec3> positions;
	std::vector<float> shadow;
	for (int i = 0; i < 11; i++)
	{
		positions.push_back(vec3(float(i * 9 - 40), float(i * 3), -20.0f));
		shadow.push_back(float(i % 3) * 1.0f);
	}
	positions[5] = vec3(0, 0, 0);
	LightEffectContext c;
	c.Light = f.Light;
	c.Count = 11;
	c.Positions = positions.data();
	c.LightLocation = vec3(0, 0, 0);
	c.Radius = 100;
	c.InvRadius = 0.01f;
	c.InvRadiusSq = 0.0001f;
	c.Normal = vec3(0, 0, 1);
	c.Shadow = shadow.data();
	std::vector<float> wide(11, -1), scalar(11, -1);
	c.Output = wide.data();
	LightEffects::EffectDefault(c);
	c.Output = scalar.data();
	LightEffects::EffectDefaultScalar(c);
	for (int i = 0; i < 11; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_NEAR(wide[i], scalar[i], 2e-3f * std::max(1.0f, scalar[i]));
		EXPECT_TRUE(std::isfinite(wide[i]));
		if (shadow[i] == 0.0f || i == 5)
		{
			EXPECT_EQ(wide[i], 0.0f);
		}
	}
}

TEST(LightEffects, ConeAndBeam)
{
	EffectFixture f;
	// Facing straight down (pitch -90 degrees): a texel right below is on the axis, one at 60 degrees off it
	// is outside a narrow cone, and one above the light is behind it.
	f.Light->Rotation() = Rotator(-16384, 0, 0);
	f.Light->LightEffect() = 8;
	const std::vector<vec3> texels = { vec3(0, 0, -40), vec3(40 * std::sin(1.0472f), 0, -40 * std::cos(1.0472f)), vec3(0, 0, 40) };
	f.Light->LightCone() = 0;
	for (float v : f.Run(texels))
		EXPECT_EQ(v, 0.0f);
	// LightCone 255: the spot factor is c^2 in front and 0 behind.
	f.Light->LightCone() = 255;
	std::vector<float> wide = f.Run(texels, vec3(0, 0, 1));
	float tableFalloff = LightEffects::FalloffTable()[int(0.16f * 1023) & 1023];
	EXPECT_NEAR(wide[0], tableFalloff, 1e-4f);
	EXPECT_NEAR(wide[1], tableFalloff * 0.25f * 0.5f, 1e-3f);
	EXPECT_EQ(wide[2], 0.0f);
	f.Light->LightCone() = 100;
	std::vector<float> narrow = f.Run(texels);
	EXPECT_GT(narrow[0], 0.0f);
	EXPECT_EQ(narrow[1], 0.0f);

	// Beam sweep without a period stands at its phase: phase 0 points along +Y (x = sin, y = cos).
	f.Light->LightEffect() = 4;
	f.Light->LightPeriod() = 0;
	f.Light->LightPhase() = 0;
	f.World.LevelInfo->TimeSeconds() = 3.0f;
	const std::vector<vec3> ring = { vec3(0, -50, 0), vec3(-50, 0, 0), vec3(0, 50, 0) };
	std::vector<float> beam = f.Run(ring, vec3(0, 1, 0));
	// d points from the texel to the light, so the texel at -Y lies in the beam.
	EXPECT_GT(beam[0], 0.2f);
	EXPECT_EQ(beam[1], 0.0f);
	EXPECT_EQ(beam[2], 0.0f);
	// A quarter turn of phase (64 / 255 is about 0.251) swings it to +X, lighting the texel at -X.
	f.Light->LightPhase() = 64;
	beam = f.Run(ring, vec3(1, 0, 0));
	EXPECT_EQ(beam[0], 0.0f);
	EXPECT_GT(beam[1], 0.0f);
}

TEST(LightEffects, RipplesMoveWithTime)
{
	EffectFixture f;
	f.Light->LightEffect() = 1;
	const std::vector<vec3> texels = { vec3(0, 0, -30), vec3(0, 0, -100) };
	auto wave = [](float dist, float shift) {
		return 0.6f + 0.4f * LightEffects::SinTable()[int((dist * 0.04f + shift) * 162.97466f) & 1023];
	};
	float falloff = LightEffects::FalloffTable()[int(0.09f * 1023) & 1023];
	for (float time : { 0.0f, 0.3f, 1.1f })
	{
		SCOPED_TRACE(time);
		f.World.LevelInfo->TimeSeconds() = time;
		f.Light->LightEffect() = 1;
		std::vector<float> slow = f.Run(texels);
		EXPECT_NEAR(slow[0], falloff * wave(30, 2 * time), 1e-5f);
		EXPECT_EQ(slow[1], 0.0f);
		f.Light->LightEffect() = 6;
		EXPECT_NEAR(f.Run(texels)[0], falloff * wave(30, 4 * time), 1e-5f);
	}
}
