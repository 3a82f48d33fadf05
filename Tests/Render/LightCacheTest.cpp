/*
 * Exercises the per-level light cache over small worlds with a few lights. UpdateLights starts a
 * frame: it gathers the lit actors, builds the query tree, advances LightFrame and handles flicker
 * and time-varying lights. PrepareLight then compares a light's key with its current values, at
 * most once in that frame, and stamps it if they differ. Reset instead collects the volumetric
 * lights from the model's list. The tests count frames exactly, so an added UpdateLights call
 * shifts the expected stamps.
 */
#include "Utils/NativeRandom.h"
#include "Render/LightCache.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
	// A world whose level owns the cache under test. Lights must be added before UpdateLights,
	// because queries see only the tree built by the last update.
	struct LightFixture
	{
		// A light of LightType 1 and brightness 128 at a place, listed in the level.
		UActor* Light(const vec3& location, uint8_t radius = 0)
		{
			// The list grows with each light, so its size gives every light made here a name of
			// its own.
			UActor* light = World.Spawn("Light", "Light" + std::to_string(World.Level->Actors.size()), location, 0, 0);
			light->LightType() = 1;
			light->LightBrightness() = 128;
			// The byte becomes a world radius of (radius + 1) x 25, so the default 0 still reaches
			// 25 units.
			light->LightRadius() = radius;
			World.Level->Actors.push_back(light);
			return light;
		}

		// Returns a copy, because the next query replaces Tree.Result.
		std::vector<UActor*> Query(const vec3& point, float radius)
		{
			Cache().Tree.Query(point, radius);
			return std::vector<UActor*>(Cache().Tree.Result.begin(), Cache().Tree.Result.end());
		}

		// Looked up on each call, yet it is the same cache for the level, so frame count and tree
		// carry over between calls.
		LightCache& Cache() { return LevelLights(World.Level); }

		CollisionWorld World;
	};
}

TEST(LightCache, GlowPulsesBetweenATenthAndAHalf)
{
	LightCache cache;
	struct Step
	{
		float Delta;
		float Phase;
		float Value;
	};
	// 0.8 of a turn per second: a quarter turn takes 0.3125 seconds.
	const Step steps[] = { { 0.0f, 0.0f, 0.3f }, { 0.3125f, 0.25f, 0.5f }, { 0.625f, 0.75f, 0.1f }, { 0.3125f, 0.0f, 0.3f }, { 2.5f, 0.0f, 0.3f } };
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.Delta);
		cache.UpdateLightValue(s.Delta);
		EXPECT_NEAR(cache.GlowPhase, s.Phase, 1e-5f);
		EXPECT_NEAR(cache.GlowValue, s.Value, 1e-5f);
		EXPECT_LT(cache.GlowPhase, 1.0f);
	}
}

TEST(LightCache, LightListTakesLitActorsInListOrder)
{
	LightFixture f;
	UActor* first = f.Light(vec3(0, 0, 0));
	UActor* dark = f.Light(vec3(10, 0, 0));
	dark->LightBrightness() = 0;
	UActor* none = f.Light(vec3(20, 0, 0));
	none->LightType() = 0;
	UActor* second = f.Light(vec3(30, 0, 0));
	// Empty slots in the actor list have to be skipped.
	f.World.Level->Actors.push_back(nullptr);
	f.Cache().UpdateLights();
	EXPECT_EQ(f.Cache().Tree.Lights, (std::vector<UActor*>{ first, second }));
	EXPECT_EQ(f.Cache().LightFrame, 1);
	f.Cache().UpdateLights();
	EXPECT_EQ(f.Cache().LightFrame, 2);
	// Still two after a second update: the list is rebuilt, not appended to.
	EXPECT_EQ(f.Cache().Tree.Lights.size(), 2u);

	// A level without lights has no tree; every query answers nothing.
	LightFixture empty;
	empty.Cache().UpdateLights();
	EXPECT_EQ(empty.Cache().Tree.Root, -1);
	EXPECT_TRUE(empty.Query(vec3(0, 0, 0), 1.0e6f).empty());
}

TEST(LightCache, TimeVaryingLightsAreStampedEveryFrame)
{
	struct Case
	{
		uint8_t Type, Effect, Period;
		bool Changed;
	};
	// Effect 4 appears twice because it moves only with a period: period 0 leaves the light
	// steady, period 5 makes it change.
	const Case cases[] = {
		{ 1, 0, 0, false }, { 6, 0, 0, false }, { 1, 1, 0, true }, { 1, 9, 0, true }, { 1, 18, 0, true }, { 1, 4, 0, false },
		{ 1, 4, 5, true }, { 1, 19, 0, false }, { 2, 0, 0, true }, { 4, 0, 0, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Type) + " " + std::to_string(c.Effect) + " " + std::to_string(c.Period));
		// A new world per case restarts the frame count and gives a light whose stamp is still -1.
		LightFixture f;
		UActor* light = f.Light(vec3(0, 0, 0));
		light->LightType() = c.Type;
		light->LightEffect() = c.Effect;
		light->LightPeriod() = c.Period;
		f.Cache().UpdateLights();
		f.Cache().UpdateLights();
		// Stamp 2 shows that the second update stamped the light again; -1 means neither update
		// touched it.
		EXPECT_EQ(light->LightChangedStamp, c.Changed ? 2 : -1);
	}
}

TEST(LightCache, FlickerDrawsFromTheScriptGeneratorOnlyWhenItsTimeHasCome)
{
	LightFixture f;
	UActor* light = f.Light(vec3(0, 0, 0));
	light->LightType() = 4;
	f.World.LevelInfo->TimeSeconds() = 5.0f;
	// The generator's state is global, so it is put back at the end to keep this test from
	// affecting others.
	uint32_t saved = NativeRandom::GetState();
	NativeRandom::SetState(12345);
	// Predicts the draw: the same seed is set again before UpdateLights, which must then give this
	// result and leave the state exactly one draw further on.
	bool expected = NativeRandom::UniformInt(0, 1) != 0;
	uint32_t afterOne = NativeRandom::GetState();
	NativeRandom::SetState(12345);
	f.Cache().UpdateLights();
	EXPECT_FLOAT_EQ(light->NextFlickerTime, 5.04f);
	EXPECT_EQ(light->FlickerOn, expected);
	EXPECT_EQ(NativeRandom::GetState(), afterOne);

	// Before the next time nothing is drawn and the state stays.
	light->FlickerOn = !expected;
	// Just short of the 5.04 set by the first update. The flag was inverted beforehand so that
	// rewriting the old result would show.
	f.World.LevelInfo->TimeSeconds() = 5.03f;
	f.Cache().UpdateLights();
	EXPECT_EQ(light->FlickerOn, !expected);
	EXPECT_EQ(NativeRandom::GetState(), afterOne);
	NativeRandom::SetState(saved);
}

TEST(LightCache, PrepareLightComparesItsKeyOncePerFrame)
{
	LightFixture f;
	UActor* light = f.Light(vec3(0, 0, 0));
	f.Cache().UpdateLights();
	f.Cache().PrepareLight(light);
	// The first comparison counts as a change, so the light gets the stamp of frame 1.
	EXPECT_EQ(light->LightChangedStamp, 1);
	EXPECT_EQ(light->LightKeyRadius, 25.0f);
	EXPECT_EQ(light->LightKeyBrightness, 128);

	// A change within the frame already checked goes unseen until the next frame's check.
	light->LightBrightness() = 200;
	f.Cache().PrepareLight(light);
	EXPECT_EQ(light->LightKeyBrightness, 128);
	f.Cache().UpdateLights();
	f.Cache().PrepareLight(light);
	EXPECT_EQ(light->LightChangedStamp, 2);
	EXPECT_EQ(light->LightKeyBrightness, 200);
	f.Cache().UpdateLights();
	f.Cache().PrepareLight(light);
	// Frame 3 found the key unchanged, so the stamp still names frame 2, the last one with a
	// change.
	EXPECT_EQ(light->LightChangedStamp, 2);
	light->LightRadius() = 255;
	f.Cache().UpdateLights();
	f.Cache().PrepareLight(light);
	// Frame 4 sees the new radius: (255 + 1) x 25 = 6400.
	EXPECT_EQ(light->LightChangedStamp, 4);
	EXPECT_EQ(light->LightKeyRadius, 6400.0f);
}

TEST(LightCache, TreeQueriesFindTheNearLights)
{
	LightFixture f;
	UActor* lone = f.Light(vec3(0, 0, 0));
	f.Cache().UpdateLights();
	ASSERT_EQ(f.Cache().Tree.Nodes.size(), 1u);
	// The root is not tested: a lone light answers every query.
	EXPECT_EQ(f.Query(vec3(1.0e5f, 0, 0), 1.0f), (std::vector<UActor*>{ lone }));

	UActor* far = f.Light(vec3(10000, 0, 0));
	UActor* high = f.Light(vec3(0, 0, 5000), 3);
	f.Cache().UpdateLights();
	const LightTree& tree = f.Cache().Tree;
	// Nodes are stored children first, which puts the root last. A leaf's child indices are
	// negative and pass the check below too.
	EXPECT_EQ(tree.Root, int32_t(tree.Nodes.size()) - 1);
	for (size_t i = 0; i < tree.Nodes.size(); i++)
	{
		for (int32_t child : { tree.Nodes[i].FirstChild, tree.Nodes[i].SecondChild })
			EXPECT_LT(child, int32_t(i));
	}
	EXPECT_EQ(f.Query(vec3(0, 0, 0), 10.0f), (std::vector<UActor*>{ lone }));
	EXPECT_EQ(f.Query(vec3(9990, 0, 0), 1.0f), (std::vector<UActor*>{ far }));
	// The high light's box reaches 100 units down from 5000 (radius (3 + 1) x 25), plus 0.1.
	EXPECT_EQ(f.Query(vec3(0, 0, 4800), 100.0f), (std::vector<UActor*>{ high }));
	// 4800 + 99 = 4899 falls short of the box's lower edge at 4899.9, while 100 reached 4900.
	EXPECT_TRUE(f.Query(vec3(0, 0, 4800), 99.0f).empty());
	std::vector<UActor*> all = f.Query(vec3(5000, 0, 0), 20000.0f);
	// Compared as sets, since the order of results follows the tree and not the actor list.
	EXPECT_EQ(std::set<UActor*>(all.begin(), all.end()), (std::set<UActor*>{ lone, far, high }));

	// Lights at one place: no axis parts them, so they are halved by their place in the list.
	LightFixture same;
	std::vector<UActor*> lights;
	for (int i = 0; i < 5; i++)
		lights.push_back(same.Light(vec3(50, 50, 50)));
	same.Cache().UpdateLights();
	const LightTree& halves = same.Cache().Tree;
	// Five leaves and the four inner nodes that join them; an inner node has LightIndex -1.
	EXPECT_EQ(halves.Nodes.size(), 9u);
	const LightTreeNode& root = halves.Nodes[uint64_t(halves.Root)];
	EXPECT_EQ(root.LightIndex, -1);
	// Halving by list position keeps the lights in list order, so here the order can be compared
	// as well.
	EXPECT_EQ(same.Query(vec3(50, 50, 50), 1.0f), lights);
	EXPECT_FLOAT_EQ(root.Min.x, 50.0f - 25.0f - 0.1f);
	// Extent is half the box's size: 25 of radius plus the 0.1 margin.
	EXPECT_FLOAT_EQ(root.Extent.x, 25.1f);
}

TEST(LightCache, ResetCollectsTheVolumetricLightsOfTheModelOnce)
{
	LightFixture f;
	UActor* a = f.Light(vec3(0, 0, 0));
	UActor* b = f.Light(vec3(0, 0, 0));
	UActor* flat = f.Light(vec3(0, 0, 0));
	a->VolumeRadius() = 10;
	b->VolumeRadius() = 20;
	UModel* model = f.World.Level->Model;
	// Holds nulls, repeats and a light without a volume radius; only a and b may come through,
	// once each.
	for (UActor* light : std::vector<UActor*>{ a, nullptr, b, a, flat, nullptr, b })
		model->LightActors.push_back(light);
	f.Cache().UpdateLights();
	f.Cache().UpdateLightValue(0.3125f);
	f.Cache().Reset();
	std::vector<UActor*> expected = { a, b };
	// The collected lights come out ordered by address, so the expected list is sorted the same
	// way.
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(std::vector<UActor*>(f.Cache().VolumetricLights.begin(), f.Cache().VolumetricLights.end()), expected);
	// The tree, the frame and the pulse stay.
	EXPECT_EQ(f.Cache().Tree.Lights.size(), 3u);
	EXPECT_EQ(f.Cache().LightFrame, 1);
	EXPECT_NEAR(f.Cache().GlowValue, 0.5f, 1e-5f);
	f.Cache().Reset();
	// A second Reset collects afresh and does not add to the earlier list.
	EXPECT_EQ(f.Cache().VolumetricLights.size(), 2u);
}
