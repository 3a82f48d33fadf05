/*
 * Checks fog at two levels: the integral of fog density along a sight line, called directly and
 * through the probe program, and then the fog map that the light cache keeps for one floor
 * surface. The map test is a sequence in which each step relies on the zone flag, eye position,
 * light list and frame count left by the step before. A map is computed once per frame, so changes
 * show only after NextFrame.
 */
#include "Render/LightCache.h"
#include "Support/LightMapFixture.h"
#include "Support/ProbeRun.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

TEST(FogMap, IntegralAlongTheSightLine)
{
	struct Case
	{
		const char* Name;
		vec3 Eye, Dir, Center;
		float Radius, Length, Expected;
	};
	// The integral is scaled so that a full crossing through the centre gives 1. With the eye at x
	// = -200 and radius 100 the sphere spans x = -100 to 100: length 400 crosses it all, 200 stops
	// at the centre for 0.5, and 50 ends at -150, before the sphere begins.
	const Case cases[] = {
		{ "through the whole sphere", vec3(-200, 0, 0), vec3(1, 0, 0), vec3(0.0f), 100, 400, 1.0f },
		{ "up to the centre", vec3(-200, 0, 0), vec3(1, 0, 0), vec3(0.0f), 100, 200, 0.5f },
		{ "sphere behind the eye", vec3(200, 0, 0), vec3(1, 0, 0), vec3(0.0f), 100, 400, 0.0f },
		{ "sphere beyond the texel", vec3(-200, 0, 0), vec3(1, 0, 0), vec3(0.0f), 100, 50, 0.0f },
		// The eye at the centre: the integral starts at the eye, half of the whole.
		{ "eye inside", vec3(0.0f), vec3(0, 1, 0), vec3(0.0f), 100, 400, 0.5f },
		{ "passing beside", vec3(-200, 150, 0), vec3(1, 0, 0), vec3(0.0f), 100, 400, 0.0f },
		{ "no radius", vec3(-200, 0, 0), vec3(1, 0, 0), vec3(0.0f), 0, 400, 0.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		EXPECT_NEAR(FogIntegral(c.Eye, c.Dir, c.Center, c.Radius, c.Length), c.Expected, 1e-6f);
	}

	struct ProbeCase
	{
		// Eye, direction and centre as three numbers each, then radius and length, in the
		// parameter order of FogIntegral.
		std::vector<std::string> Args;
		float Expected;
	};
	const ProbeCase probes[] = {
		{ { "-200", "0", "0", "1", "0", "0", "0", "0", "0", "100", "400" }, 1.0f },
		{ { "-200", "0", "0", "1", "0", "0", "0", "0", "0", "100", "200" }, 0.5f },
		{ { "200", "0", "0", "1", "0", "0", "0", "0", "0", "100", "400" }, 0.0f },
	};
	for (const ProbeCase& p : probes)
	{
		std::vector<std::string> args = { "fog-integral" };
		args.insert(args.end(), p.Args.begin(), p.Args.end());
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		// Must stop the test here, because std::stof throws on output that holds no number.
		ASSERT_EQ(r.ExitCode, 0) << r.Err;
		EXPECT_NEAR(std::stof(r.Out), p.Expected, 1e-6f);
	}
	// Four numbers of the eleven: an incomplete call has to fail through its exit code.
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "fog-integral", "-200", "0", "0", "1" }).ExitCode == 0, false);
	// Compared as text, since a numeric comparison would also accept "-0" or "0.0".
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "fog-integral", "200", "0", "0", "1", "0", "0", "0", "0", "0", "100", "400" }).Out, "0\n");
}

TEST(FogMap, MapsOfAFogZone)
{
	LightMapFixture f;
	// The level info serves as the zone, so its flag alone moves the floor in and out of fog.
	ULevelInfo* zone = f.World.LevelInfo;
	const BspSurface& floor = f.Model->Surfaces[0];

	// Outside a fog zone: no map.
	zone->bFogZone() = false;
	TextureInfo none = f.Cache().GetSurfaceFogMap(floor, zone, f.Model);
	EXPECT_EQ(none.NumMips, 0);
	EXPECT_EQ(none.CacheID, 0u);
	EXPECT_EQ(f.Cache().GetSurfaceFogMap(floor, nullptr, f.Model).NumMips, 0);

	// A fog zone without volumetric lights: a map of clear texels.
	zone->bFogZone() = true;
	f.Cache().ViewLocation = vec3(64, 64, 200);
	TextureInfo clear = f.Cache().GetSurfaceFogMap(floor, zone, f.Model);
	ASSERT_EQ(clear.NumMips, 1);
	EXPECT_EQ(clear.Format, 53u);
	// The low two bits keep the kinds of map apart: 2 here, while light maps carry 1.
	EXPECT_EQ(clear.CacheID & 3, 2u);
	EXPECT_TRUE(clear.bRealtimeChanged);
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(LightMapFixture::Texel(clear, x, y), (std::array<float, 4>{ 0, 0, 0, 0 }));

	// A fog sphere over the (0, 0) corner, between the eye and the corner texels only.
	UActor* fog = f.World.Spawn("Light", "FogLight", vec3(0, 0, 40), 0, 0);
	fog->LightType() = 1;
	fog->LightBrightness() = 255;
	fog->VolumeBrightness() = 64;
	fog->VolumeFog() = 128;
	fog->VolumeRadius() = 0; // 25 units
	// Added straight to the cache's list, without a Reset to collect it from the model.
	f.Cache().VolumetricLights.push_back(fog);
	// Same frame: the map stays as computed.
	EXPECT_FALSE(f.Cache().GetSurfaceFogMap(floor, zone, f.Model).bRealtimeChanged);
	f.Cache().ViewLocation = vec3(-16, 0, 200);
	f.NextFrame();
	TextureInfo fogged = f.Cache().GetSurfaceFogMap(floor, zone, f.Model);
	EXPECT_TRUE(fogged.bRealtimeChanged);
	// The rebuilt map keeps its id although eye and lights changed, so bRealtimeChanged is what
	// tells that the texels are new.
	EXPECT_EQ(fogged.CacheID, clear.CacheID);
	std::array<float, 4> corner = LightMapFixture::Texel(fogged, 0, 0);
	EXPECT_GT(corner[3], 0.0f);
	EXPECT_LE(corner[3], 1.0f);
	// Summed over the channels, so the check does not depend on the light's hue.
	EXPECT_GT(corner[0] + corner[1] + corner[2], 0.0f);
	EXPECT_EQ(LightMapFixture::Texel(fogged, 3, 3), (std::array<float, 4>{ 0, 0, 0, 0 }));
	EXPECT_FALSE(f.Cache().GetSurfaceFogMap(floor, zone, f.Model).bRealtimeChanged);
}
