#include "Render/ActorLighting.h"
#include "Render/LightCache.h"
#include "UObject/World/LightColor.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
	void ExpectNear(const vec3& a, const vec3& b, float tolerance = 1e-5f)
	{
		EXPECT_NEAR(a.x, b.x, tolerance);
		EXPECT_NEAR(a.y, b.y, tolerance);
		EXPECT_NEAR(a.z, b.z, tolerance);
	}

	ActorLighting OneLight(const vec3& location, float radius, const vec3& color)
	{
		ActorLighting l;
		l.GlowScale = 1.0f;
		l.LightCount = 1;
		l.LightEntries[0] = { location, 1.0f / (radius * radius), color };
		return l;
	}

	ActorFog Fog(const vec3& center, float radius, float density, float factor, const vec3& color = vec3(0.2f, 0.4f, 0.6f))
	{
		return { color, density, factor, radius, center };
	}

	// A room 1000 units on a side with a wall from x 400 to 500, 300 high, parting it.
	struct ActorFixture
	{
		ActorFixture()
		{
			BspBuilder builder;
			builder.Room(vec3(0, 0, 0), vec3(1000, 1000, 1000));
			builder.Box(vec3(400, 0, 0), vec3(500, 1000, 300));
			World.Build(builder);
		}

		UActor* Light(const vec3& location, uint8_t radius)
		{
			UActor* light = World.Spawn("Light", "Light" + std::to_string(World.Level->Actors.size()), location, 0, 0);
			light->LightType() = 1;
			light->LightBrightness() = 255;
			light->LightSaturation() = 255;
			light->LightRadius() = radius;
			light->bCorona() = false;
			light->bSpecialLit() = false;
			World.Level->Actors.push_back(light);
			return light;
		}

		// A mesh-like actor with a box of the given half height around its location.
		UActor* Actor(const vec3& location, float halfHeight)
		{
			UActor* actor = World.Spawn("Actor", "Lit" + std::to_string(World.Level->Actors.size()), location, 10, halfHeight);
			actor->RenderBounds = BoundingBox(location - vec3(10, 10, halfHeight), location + vec3(10, 10, halfHeight));
			actor->bUnlit() = false;
			actor->bSpecialLit() = false;
			World.Level->Actors.push_back(actor);
			return actor;
		}

		// The list in no particular order: the tree gives its candidates depth first.
		std::set<UActor*> LightsOf(UActor* actor)
		{
			Cache().UpdateActorLights(actor);
			return std::set<UActor*>(actor->ActorLights.begin(), actor->ActorLights.end());
		}

		LightCache& Cache() { return LevelLights(World.Level); }

		CollisionWorld World;
	};
}

TEST(ActorLighting, VertexLightCases)
{
	const vec3 red(0.3f, 0.0f, 0.0f);
	auto falloff = [](float x) {
		float a = std::sqrt(x + 0.0001f);
		return std::min(1.0f, (2 * a * a * a - 3 * a * a + 1) / a);
	};
	struct Case
	{
		const char* Name;
		vec3 Point, Normal;
		bool Unlit, TwoSided;
		vec3 Expected;
	};
	// The light stands at the origin with radius 100; the points lie below it.
	const Case cases[] = {
		{ "unlit is grey", vec3(0, 0, -50), vec3(0, 0, 1), true, false, vec3(0.5f) },
		{ "facing at half radius", vec3(0, 0, -50), vec3(0, 0, 1), false, false, red * (falloff(0.25f) * 3) },
		{ "close to the light the falloff is capped", vec3(0, 0, -1), vec3(0, 0, 1), false, false, vec3(0.9f, 0, 0) },
		{ "at the radius nothing", vec3(0, 0, -100), vec3(0, 0, 1), false, false, vec3(0.0f) },
		{ "behind one-sided nothing", vec3(0, 0, -50), vec3(0, 0, -1), false, false, vec3(0.0f) },
		{ "behind two-sided mirrored", vec3(0, 0, -50), vec3(0, 0, -1), false, true, red * (falloff(0.25f) * 3) },
		{ "on the light nothing", vec3(0, 0, 0), vec3(0, 0, 1), false, false, vec3(0.0f) },
	};
	ActorLighting l = OneLight(vec3(0, 0, 0), 100.0f, red);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		vec3 v = l.VertexLight(c.Point, c.Normal, c.Unlit, c.TwoSided);
		ExpectNear(v, c.Expected);
		EXPECT_TRUE(std::isfinite(v.x));
	}

	// No lights and black ambient give black; glow scales the lights, not the ambient, and channels stop at 1.
	ActorLighting dark;
	ExpectNear(dark.VertexLight(vec3(0.0f), vec3(0, 0, 1), false, false), vec3(0.0f));
	ActorLighting bright = OneLight(vec3(0, 0, 0), 100.0f, vec3(0.4f, 0.1f, 0.0f));
	bright.GlowScale = 2.0f;
	bright.Ambient = vec3(0.0f, 0.05f, 0.1f);
	ExpectNear(bright.VertexLight(vec3(0, 0, -1), vec3(0, 0, 1), false, false), vec3(1.0f, 0.75f, 0.3f));
}

TEST(ActorLighting, VertexFogCases)
{
	ActorLighting none;
	EXPECT_EQ(none.VertexFog(vec3(100, 0, 0)), vec4(0, 0, 0, 0));

	struct Case
	{
		const char* Name;
		ActorFog Entry;
		vec3 Point;
		float Integral; // 3 x the integral of 1 - r^2 in sphere units, before the density
	};
	// The eye at the origin looks along +X; a sphere of radius 100 at x = 300 integrates 4 x 0.75 x 4 / 3
	// through its centre.
	const Case cases[] = {
		{ "through the whole sphere", Fog(vec3(300, 0, 0), 100, 0.1f, 0.1f), vec3(1000, 0, 0), 4.0f },
		{ "sphere behind the eye", Fog(vec3(-300, 0, 0), 100, 0.1f, 0.1f), vec3(1000, 0, 0), 0.0f },
		{ "sphere beyond the point", Fog(vec3(300, 0, 0), 100, 0.1f, 0.1f), vec3(150, 0, 0), 0.0f },
		// Up to the centre: half of it.
		{ "point inside the sphere", Fog(vec3(300, 0, 0), 100, 0.1f, 0.1f), vec3(300, 0, 0), 2.0f },
		// The eye at the centre: from 0 to 1 on one side.
		{ "eye inside the sphere", Fog(vec3(0, 0, 0), 100, 0.1f, 0.1f), vec3(1000, 0, 0), 2.0f },
		{ "line passing beside the sphere", Fog(vec3(300, 150, 0), 100, 0.1f, 0.1f), vec3(1000, 0, 0), 0.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		ActorLighting l;
		l.FogCount = 1;
		l.FogEntries[0] = c.Entry;
		vec4 fog = l.VertexFog(c.Point);
		float k = std::min(1.0f, c.Integral * c.Entry.Density);
		EXPECT_NEAR(fog.x, c.Entry.Color.x * k, 1e-5f);
		EXPECT_NEAR(fog.z, c.Entry.Color.z * k, 1e-5f);
		EXPECT_NEAR(fog.w, c.Entry.FogFactor * k * 2, 1e-5f);
	}

	// A thick second volume (h > 1) replaces the colour of the first and makes the fog opaque.
	ActorLighting two;
	two.FogCount = 2;
	two.FogEntries[0] = Fog(vec3(300, 0, 0), 100, 0.1f, 0.1f, vec3(1, 0, 0));
	two.FogEntries[1] = Fog(vec3(600, 0, 0), 100, 1.0f, 1.0f, vec3(0, 0, 0.5f));
	vec4 fog = two.VertexFog(vec3(1000, 0, 0));
	EXPECT_EQ(fog, vec4(0, 0, 0.5f, 1));
	// A point at the eye has no fog in front of it.
	EXPECT_EQ(two.VertexFog(vec3(0, 0, 0)), vec4(0, 0, 0, 0));
}

TEST(ActorLighting, ActorLightListTakesReachingVisibleLights)
{
	ActorFixture f;
	UActor* actor = f.Actor(vec3(700, 500, 100), 200);
	UActor* near = f.Light(vec3(650, 500, 100), 3);  // R 100, 50 away
	UActor* rim = f.Light(vec3(800, 500, 100), 3);   // exactly R away: not taken
	UActor* corona = f.Light(vec3(700, 550, 100), 3);
	corona->bCorona() = true;
	UActor* special = f.Light(vec3(700, 450, 100), 3);
	special->bSpecialLit() = true;
	// Over the wall: the top of the actor sees it, its centre and bottom do not.
	UActor* overWall = f.Light(vec3(200, 500, 400), 40);
	f.Cache().UpdateLights();
	EXPECT_EQ(f.LightsOf(actor), (std::set<UActor*>{ near, overWall }));
	(void)rim;

	// While the actor stands still the list stays, even when the lights change.
	near->Location() = vec3(0, 0, 0);
	f.Cache().UpdateLights();
	EXPECT_EQ(f.LightsOf(actor), (std::set<UActor*>{ near, overWall }));

	// Moved, with a short box: the wall hides the light from all three points.
	near->Location() = vec3(650, 500, 100);
	f.Cache().UpdateLights();
	actor->Location() = vec3(700, 500, 90);
	actor->RenderBounds = BoundingBox(vec3(690, 490, 80), vec3(710, 510, 100));
	EXPECT_EQ(f.LightsOf(actor), (std::set<UActor*>{ near }));

	// A special-lit actor takes only the special-lit light; an unlit one none.
	actor->bSpecialLit() = true;
	actor->ActorLightsDirty = true;
	EXPECT_EQ(f.LightsOf(actor), (std::set<UActor*>{ special }));
	actor->bUnlit() = true;
	actor->ActorLightsDirty = true;
	EXPECT_TRUE(f.LightsOf(actor).empty());
}

TEST(ActorLighting, SetupFillsAmbientGlowLightsAndFog)
{
	ActorFixture f;
	UActor* actor = f.Actor(vec3(700, 500, 100), 50);
	std::vector<UActor*> lights;
	for (int i = 0; i < 10; i++)
		lights.push_back(f.Light(vec3(700 + float(i), 520, 100), 10));
	actor->ActorLights.resize(0);
	for (UActor* light : lights)
		actor->ActorLights.push_back(light);
	actor->ActorLightsDirty = false;

	ULevelInfo* zone = f.World.LevelInfo;
	zone->AmbientBrightness() = 64;
	zone->AmbientSaturation() = 255;
	zone->AmbientHue() = 0;
	actor->AmbientGlow() = 51;
	actor->ScaleGlow() = 2.0f;

	ActorLighting l;
	f.Cache().SetupActorLighting(l, actor, zone, actor->Location(), 50.0f);
	ExpectNear(l.Ambient, LightColorFromHSB(64, 255, 0) + vec3(0.2f));
	EXPECT_FLOAT_EQ(l.GlowScale, 3.0f);
	ASSERT_EQ(l.LightCount, 8);
	EXPECT_EQ(l.LightEntries[7].Location, lights[7]->Location());
	EXPECT_FLOAT_EQ(l.LightEntries[0].InvRadiusSq, 1.0f / (275.0f * 275.0f));
	ExpectNear(l.LightEntries[0].Color, LightColorFromHSB(255, 255, 0));
	EXPECT_EQ(l.FogCount, 0);

	// AmbientGlow 255 pulses with the cache's glow value.
	actor->AmbientGlow() = 255;
	f.Cache().UpdateLightValue(0.3125f);
	f.Cache().SetupActorLighting(l, actor, zone, actor->Location(), 50.0f);
	ExpectNear(l.Ambient, LightColorFromHSB(64, 255, 0) + vec3(0.5f));

	// A destroyed light leaves the list when it is read.
	lights[1]->bDeleteMe() = true;
	f.Cache().SetupActorLighting(l, actor, zone, actor->Location(), 50.0f);
	EXPECT_EQ(actor->ActorLights.size(), 9u);
	EXPECT_EQ(l.LightEntries[1].Location, lights[2]->Location());
}

TEST(ActorLighting, SetupTakesFogsOnTheLineOfSight)
{
	ActorFixture f;
	UActor* actor = f.Actor(vec3(900, 500, 100), 50);
	auto fogLight = [&](const vec3& at, uint8_t volumeRadius) {
		UActor* light = f.Light(at, 10);
		light->VolumeRadius() = volumeRadius;
		light->VolumeBrightness() = 64;
		light->VolumeFog() = 255;
		f.Cache().VolumetricLights.push_back(light);
		return light;
	};
	UActor* aroundEye = fogLight(vec3(100, 500, 100), 3);  // radius 100, the eye inside
	UActor* onLine = fogLight(vec3(500, 560, 100), 1);     // radius 50, 60 off the line: within 50 + 50
	UActor* offLine = fogLight(vec3(500, 700, 100), 1);    // 200 off the line
	UActor* behind = fogLight(vec3(-300, 500, 100), 3);    // behind the eye
	UActor* beyond = fogLight(vec3(1300, 500, 100), 1);    // beyond the actor
	UActor* dark = fogLight(vec3(300, 500, 100), 3);
	dark->VolumeBrightness() = 0;
	f.Cache().ViewLocation = vec3(100, 500, 100);

	ActorLighting l;
	f.Cache().SetupActorLighting(l, actor, f.World.LevelInfo, actor->Location(), 50.0f);
	ASSERT_EQ(l.FogCount, 2);
	EXPECT_EQ(l.FogEntries[0].Center, aroundEye->Location());
	EXPECT_EQ(l.FogEntries[1].Center, onLine->Location());
	EXPECT_EQ(l.ViewLocation, vec3(100, 500, 100));
	// The parameters are the light's cached fog: brightness / 255 x volume brightness / 64 and so on.
	EXPECT_FLOAT_EQ(l.FogEntries[0].Density, 1.0f * 0.003921569f * 255 * 64 * 0.015625f);
	EXPECT_FLOAT_EQ(l.FogEntries[0].FogFactor, 255 * 0.003921569f);
	EXPECT_FLOAT_EQ(l.FogEntries[0].Radius, 100.0f);
	ExpectNear(l.FogEntries[0].Color, LightColorFromHSB(128, 255, 0));
	EXPECT_EQ(dark->VolumeDensity, 0.0f);
	(void)offLine, (void)behind, (void)beyond;

	// Cached once: moving the light later leaves its fog where it was first seen.
	aroundEye->Location() = vec3(900, 900, 900);
	f.Cache().SetupActorLighting(l, actor, f.World.LevelInfo, actor->Location(), 50.0f);
	EXPECT_EQ(l.FogEntries[0].Center, vec3(100, 500, 100));
}
