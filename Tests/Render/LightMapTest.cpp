#include "Render/LightCache.h"
#include "UObject/World/LightColor.h"
#include "Render/LightMapBuilder.h"
#include "Support/LightMapFixture.h"
#include "Support/ProbeRun.h"
#include "Support/RecordingRenderDevice.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UBrush.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
	const vec3 Ambient = LightColorFromHSB(32, 0, 0);

	// The red, green and blue of every texel, row by row.
	std::vector<vec3> Colors(const TextureInfo& info)
	{
		std::vector<vec3> colors;
		for (int32_t y = 0; y < info.VSize; y++)
		{
			for (int32_t x = 0; x < info.USize; x++)
			{
				std::array<float, 4> t = LightMapFixture::Texel(info, x, y);
				colors.push_back(vec3(t[0], t[1], t[2]));
			}
		}
		return colors;
	}

	// The 3 x 3 filtered value of one bit pattern at texel (x, y) of a 4 x 4 map, edges clamped.
	float Filtered(const std::array<uint8_t, 4>& rows, int x, int y)
	{
		const float w[3] = { 0.125f, 0.25f, 0.125f };
		float sum = 0;
		for (int dy = -1; dy <= 1; dy++)
		{
			for (int dx = -1; dx <= 1; dx++)
			{
				int yy = std::clamp(y + dy, 0, 3), xx = std::clamp(x + dx, 0, 3);
				float bit = float((rows[size_t(yy)] >> xx) & 1);
				sum += bit * w[dx + 1] * (dy == 0 ? 2.0f : 1.0f);
			}
		}
		return sum;
	}
}

TEST(LightMap, MapDescriptionAndTexels)
{
	LightMapFixture f;
	TextureInfo info = f.Request();
	EXPECT_EQ(info.Format, 53u);
	EXPECT_EQ(info.USize, 4);
	EXPECT_EQ(info.VSize, 4);
	EXPECT_EQ(info.NumMips, 1);
	ASSERT_NE(info.Mips, nullptr);
	EXPECT_EQ(info.Mips[0].Data.size(), 4u * 4u * 16u);
	EXPECT_EQ(info.UScale, 32.0f);
	EXPECT_EQ(info.VScale, 32.0f);
	EXPECT_EQ(info.CacheID & 3, 1u);
	EXPECT_EQ(info.Texture, nullptr);
	EXPECT_TRUE(info.bRealtimeChanged);
	for (int32_t y = 0; y < 4; y++)
	{
		for (int32_t x = 0; x < 4; x++)
		{
			std::array<float, 4> t = LightMapFixture::Texel(info, x, y);
			EXPECT_EQ(t[3], 1.0f);
			for (int c = 0; c < 3; c++)
				EXPECT_LE(t[size_t(c)], 1.0f);
			EXPECT_GE(t[0], Ambient.x - 1e-6f);
		}
	}
	// The green dynamic light over the (0, 0) corner reaches that corner and not the far one.
	EXPECT_GT(LightMapFixture::Texel(info, 0, 0)[1], LightMapFixture::Texel(info, 0, 0)[2]);
	EXPECT_EQ(LightMapFixture::Texel(info, 3, 3)[1], LightMapFixture::Texel(info, 3, 3)[2]);
	EXPECT_EQ(f.Cache().MapsBuilt, 1u);
}

TEST(LightMap, ShadowBitsFilterTheStaticLight)
{
	// Against the map with every bit lit (filtered 2), each texel keeps filtered / 2 of the static light.
	LightMapFixture full({ 0x0F, 0x0F, 0x0F, 0x0F }, false);
	std::vector<vec3> lit = Colors(full.Request());
	for (const std::array<uint8_t, 4>& rows : { LightMapFixture::HandMadeShadow, std::array<uint8_t, 4>{ 0x00, 0x02, 0x00, 0x00 } })
	{
		LightMapFixture f(rows, false);
		std::vector<vec3> colors = Colors(f.Request());
		for (int y = 0; y < 4; y++)
		{
			for (int x = 0; x < 4; x++)
			{
				SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
				float expected = (lit[size_t(y * 4 + x)].y - Ambient.y) * Filtered(rows, x, y) / 2.0f + Ambient.y;
				EXPECT_NEAR(colors[size_t(y * 4 + x)].y, expected, 1e-5f);
			}
		}
	}
	// All bits clear: the static light adds nothing.
	LightMapFixture dark({ 0, 0, 0, 0 }, false);
	for (const vec3& c : Colors(dark.Request()))
	{
		EXPECT_NEAR(c.x, Ambient.x, 1e-6f);
		EXPECT_EQ(c.y, 0.0f);
	}
}

TEST(LightMap, StampsDecideRebuilds)
{
	LightMapFixture f;
	TextureInfo first = f.Request();
	EXPECT_TRUE(first.bRealtimeChanged);
	TextureInfo again = f.Request();
	EXPECT_FALSE(again.bRealtimeChanged);
	EXPECT_EQ(again.CacheID, first.CacheID);
	EXPECT_EQ(again.Mips, first.Mips);
	// Nothing changed in the next frame either.
	f.NextFrame();
	EXPECT_FALSE(f.Request().bRealtimeChanged);
	EXPECT_EQ(f.Cache().MapsBuilt, 1u);

	// The dynamic light moves: the next frame rebuilds, keeping the static part.
	f.DynamicLight->Location() = vec3(112, 112, 40);
	f.NextFrame();
	TextureInfo moved = f.Request();
	EXPECT_TRUE(moved.bRealtimeChanged);
	EXPECT_GT(LightMapFixture::Texel(moved, 3, 3)[1], LightMapFixture::Texel(moved, 3, 3)[2]);
	EXPECT_EQ(LightMapFixture::Texel(moved, 0, 0)[1], LightMapFixture::Texel(moved, 0, 0)[2]);

	// Another ambient colour is another map.
	f.World.LevelInfo->AmbientHue() = 170;
	TextureInfo blue = f.Request();
	EXPECT_TRUE(blue.bRealtimeChanged);
	EXPECT_NE(blue.CacheID, first.CacheID);
	EXPECT_EQ(f.Cache().LightMaps.size(), 2u);
	f.Cache().Reset();
	EXPECT_TRUE(f.Cache().LightMaps.empty());
}

TEST(LightMap, AMapWhoseOwnLightsChangeAgainAndAgainMatchesOneBuiltAfresh)
{
	// The floor's run holds a lamp (plane 0, half its bits lit) before the fixture's static light (plane 1).
	struct LampState
	{
		uint8_t Hue = 40, Brightness = 200;
		vec3 Location = vec3(100, 20, 60);
		uint8_t OtherBrightness = 128;
		bool OtherGone = false;
		uint8_t DynamicBrightness = 0;
	};
	auto litFloor = [](LightMapFixture& f, const LampState& state) {
		UActor* lamp = f.World.Spawn("Light", "Lamp", state.Location, 0, 0);
		lamp->LightType() = 1;
		lamp->LightRadius() = 8;
		lamp->LightSaturation() = 0;
		lamp->LightHue() = state.Hue;
		lamp->LightBrightness() = state.Brightness;
		f.StaticLight->LightBrightness() = state.OtherBrightness;
		f.StaticLight->bDeleteMe() = state.OtherGone;
		f.DynamicLight->LightBrightness() = state.DynamicBrightness;
		f.Model->LightActors.Insert(0, lamp);
		for (uint8_t row : { 0x05, 0x0F, 0x0A, 0x03 })
			f.Model->LightBits.push_back(row);
		f.NextFrame();
		return lamp;
	};
	LightMapFixture f;
	LampState state;
	UActor* lamp = litFloor(f, state);
	std::vector<vec3> last = Colors(f.Request());
	// Colour changes frame after frame (the later ones add the lamp on top of the other light's kept sum),
	// then a move, then colour again, the other light going and coming back and the dynamic light coming
	// on and going dark while the lamp changes: each map is the one a fresh cache builds for the lights as
	// they stand, but for the rounding of the sums, whose order differs once the lamp is added last.
	struct Step
	{
		const char* Name;
		LampState State;
	};
	const Step steps[] = {
		{ "hue", { 41, 200, vec3(100, 20, 60) } },
		{ "hue again", { 42, 200, vec3(100, 20, 60) } },
		{ "brightness", { 42, 120, vec3(100, 20, 60) } },
		{ "moved aside, reaching a part of the map", { 43, 120, vec3(300, 120, 10) } },
		{ "the dynamic light comes on beside the lamp's reach", { 44, 120, vec3(300, 120, 10), 128, false, 128 } },
		{ "the dynamic light goes dark outside the lamp's reach", { 45, 120, vec3(300, 120, 10), 128, false, 0 } },
		{ "the hue alone with the lamp aside", { 46, 120, vec3(300, 120, 10) } },
		{ "moved", { 42, 120, vec3(20, 100, 50) } },
		{ "hue after the move", { 90, 120, vec3(20, 100, 50) } },
		{ "the other light goes as the hue changes", { 91, 120, vec3(20, 100, 50), 128, true } },
		{ "the hue alone after it went", { 92, 120, vec3(20, 100, 50), 128, true } },
		{ "the other light comes back dimmer as the hue changes", { 93, 120, vec3(20, 100, 50), 60 } },
		{ "the hue alone once more", { 94, 120, vec3(20, 100, 50), 60 } },
		{ "a dynamic light comes on as the hue changes", { 95, 120, vec3(20, 100, 50), 60, false, 128 } },
		{ "the hue alone beside the dynamic light", { 96, 120, vec3(20, 100, 50), 60, false, 128 } },
		{ "the dynamic light goes dark as the hue changes", { 97, 120, vec3(20, 100, 50), 60, false, 0 } },
		{ "the hue alone after the dynamic light", { 98, 120, vec3(20, 100, 50), 60, false, 0 } },
	};
	int partial = 0, smaller = 0;
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.Name);
		lamp->LightHue() = step.State.Hue;
		lamp->LightBrightness() = step.State.Brightness;
		lamp->Location() = step.State.Location;
		f.StaticLight->LightBrightness() = step.State.OtherBrightness;
		f.StaticLight->bDeleteMe() = step.State.OtherGone;
		f.DynamicLight->LightBrightness() = step.State.DynamicBrightness;
		f.NextFrame();
		TextureInfo changed = f.Request();
		EXPECT_TRUE(changed.bRealtimeChanged);
		LightMapFixture fresh;
		litFloor(fresh, step.State);
		std::vector<vec3> colors = Colors(changed), expected = Colors(fresh.Request());
		ASSERT_EQ(colors.size(), expected.size());
		for (size_t i = 0; i < colors.size(); i++)
		{
			EXPECT_NEAR(colors[i].x, expected[i].x, 1e-6f) << "texel " << i;
			EXPECT_NEAR(colors[i].y, expected[i].y, 1e-6f) << "texel " << i;
			EXPECT_NEAR(colors[i].z, expected[i].z, 1e-6f) << "texel " << i;
		}
		// A build that says it wrote only some texels (so that the device takes only those) left every
		// other one as it was.
		if (f.Cache().LastBuildPartial)
		{
			const TexelRect& r = f.Cache().LastBuildTexels;
			partial++;
			smaller += (r.X1 - r.X0) * (r.Y1 - r.Y0) < 16;
			for (int32_t i = 0; i < 16; i++)
			{
				if (i % 4 < r.X0 || i % 4 >= r.X1 || i / 4 < r.Y0 || i / 4 >= r.Y1)
				{
					EXPECT_EQ(colors[size_t(i)], last[size_t(i)]) << "texel " << i;
				}
			}
		}
		last = colors;
	}
	EXPECT_GE(partial, 5);
	EXPECT_GE(smaller, 1);
}

TEST(LightMap, StaticLightIsNotTakenAgainAsDynamic)
{
	// A listed light that could pass for a dynamic one (neither bStatic nor bNoDelete) lights the map once.
	LightMapFixture f({ 0x0F, 0x0F, 0x0F, 0x0F }, false);
	std::vector<vec3> once = Colors(f.Request());
	LightMapFixture g({ 0x0F, 0x0F, 0x0F, 0x0F }, false);
	g.StaticLight->bStatic() = false;
	g.StaticLight->bNoDelete() = false;
	g.NextFrame();
	std::vector<vec3> colors = Colors(g.Request());
	EXPECT_TRUE(g.Cache().DynamicLights.empty());
	for (size_t i = 0; i < colors.size(); i++)
		EXPECT_NEAR(colors[i].y, once[i].y, 1e-6f);
}

TEST(LightMap, StaticRunPlanesAndDamagedRecords)
{
	// A dark light first in the run still owns plane 0: the lit light reads plane 1 (all bits set).
	{
		LightMapFixture f({ 0x00, 0x00, 0x00, 0x00 }, false);
		UActor* dark = f.World.Spawn("Light", "DarkLight", vec3(0, 0, 10), 0, 0);
		dark->LightType() = 0;
		f.Model->LightActors.Insert(0, dark);
		for (int i = 0; i < 4; i++)
			f.Model->LightBits.push_back(0x0F);
		LightMapFixture full({ 0x0F, 0x0F, 0x0F, 0x0F }, false);
		EXPECT_EQ(Colors(f.Request()), Colors(full.Request()));
	}
	// A plane past the end of the light bits counts as unshadowed; a run past the end of the list stops.
	{
		LightMapFixture f({ 0x00, 0x00, 0x00, 0x00 }, false);
		f.Model->LightBits.resize(2);
		f.Model->LightActors.resize(1);
		LightMapFixture full({ 0x0F, 0x0F, 0x0F, 0x0F }, false);
		EXPECT_EQ(Colors(f.Request()), Colors(full.Request()));
		f.Model->LightMaps[0].FirstLight = 5;
		f.Model->LightMaps[0].Offset = -1;
		EXPECT_EQ(f.Cache().BuildLightMap(f.Model, 0, { vec3(0.0f), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1) }, f.World.LevelInfo, 1, vec3(0.0f),
					  nullptr, false)
					  .NumMips,
			1);
	}
	// Records that cannot be built get the map-less description.
	struct Case
	{
		const char* Name;
		int32_t Index, SizeU, SizeV;
		float ScaleU;
	};
	const Case cases[] = {
		{ "index -1", -1, 4, 4, 32 },
		{ "index past the records", 1, 4, 4, 32 },
		{ "no width", 0, 0, 4, 32 },
		{ "negative height", 0, 4, -2, 32 },
		{ "zero scale", 0, 4, 4, 0 },
		{ "side too large", 0, 4, 1 << 20, 32 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		LightMapFixture f;
		f.Model->LightMaps[0].SizeU = c.SizeU;
		f.Model->LightMaps[0].SizeV = c.SizeV;
		f.Model->LightMaps[0].ScaleU = c.ScaleU;
		f.Model->Surfaces[0].LightMap = c.Index;
		TextureInfo info = f.Request();
		EXPECT_EQ(info.CacheID, 0u);
		EXPECT_EQ(info.NumMips, 0);
		EXPECT_EQ(info.Mips, nullptr);
		EXPECT_EQ(info.USize, 1);
		EXPECT_EQ(info.VSize, 1);
		EXPECT_EQ(info.UScale, 1.0f);
		EXPECT_EQ(info.Format, 0u);
	}
}

TEST(LightMap, TexelPositionsFollowTheTextureAxes)
{
	// Texel (j, i) lies where the map coordinates are j - 0.5 along U and i along V; with plane points
	// one texture unit is found in the surface's plane, without them it is B + U and B + V.
	struct Case
	{
		const char* Name;
		vec3 U, V;
		bool PlanePoints;
		vec3 UnitU, UnitV; // world offsets of one texture unit
	};
	const Case cases[] = {
		{ "unit axes", vec3(1, 0, 0), vec3(0, 1, 0), true, vec3(1, 0, 0), vec3(0, 1, 0) },
		{ "scaled axes", vec3(2, 0, 0), vec3(0, 0.5f, 0), true, vec3(0.5f, 0, 0), vec3(0, 2, 0) },
		{ "scaled axes for fog", vec3(2, 0, 0), vec3(0, 0.5f, 0), false, vec3(2, 0, 0), vec3(0, 0.5f, 0) },
	};
	LightMap record;
	record.SizeU = 3;
	record.SizeV = 2;
	record.ScaleU = 16;
	record.ScaleV = 8;
	record.Pan = vec3(4, 2, 0);
	const vec3 base(10, 20, 30);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Array<vec3> positions;
		LightMapBuilder::ComputeTexelPositions(positions, record, { base, c.U, c.V, vec3(0, 0, 1) }, c.PlanePoints);
		ASSERT_EQ(positions.size(), 6u);
		for (int i = 0; i < 2; i++)
		{
			for (int j = 0; j < 3; j++)
			{
				// Units along U and V of the pan and the texel's coordinates, in the axes' own measure.
				float alongU = (float(j) - 0.5f) * 16 + 4, alongV = float(i) * 8 + 2;
				float du = c.PlanePoints ? 1.0f : 1.0f / dot(c.U, c.U), dv = c.PlanePoints ? 1.0f : 1.0f / dot(c.V, c.V);
				vec3 expected = base + c.UnitU * (alongU * du) + c.UnitV * (alongV * dv);
				vec3 p = positions[uint64_t(i * 3 + j)];
				EXPECT_NEAR(p.x, expected.x, 1e-3f);
				EXPECT_NEAR(p.y, expected.y, 1e-3f);
				EXPECT_NEAR(p.z, expected.z, 1e-3f);
			}
		}
	}
}

TEST(LightMap, BrushMapsKeepTheirSerialsApart)
{
	// Two dynamic light movers over the same record: brush serials 1 and 4097 share their low 12 bits but
	// get maps of their own, rebuilt every frame and without shadows.
	LightMapFixture f({ 0, 0, 0, 0 }, false);
	BspPolygon polygon;
	polygon.Base = vec3(0, 0, 0);
	polygon.Normal = vec3(0, 0, 1);
	polygon.TextureU = vec3(1, 0, 0);
	polygon.TextureV = vec3(0, 1, 0);
	polygon.Link = 0;
	polygon.Vertices.push_back(vec3(0, 0, 0));
	polygon.Vertices.push_back(vec3(128, 128, 0));
	std::vector<UMover*> movers;
	for (int32_t serial : { 1, 4097 })
	{
		UMover* mover = UObject::Cast<UMover>(f.World.SpawnMover("Mover" + std::to_string(serial), vec3(0, 0, 0), vec3(0, 0, -8), vec3(128, 128, 0)));
		mover->BoolValue(PropOffsets_Mover.bDynamicLightMover) = true;
		mover->bSpecialLit() = false;
		mover->LightMapId = serial;
		mover->ActorLights.push_back(f.StaticLight);
		movers.push_back(mover);
	}
	TextureInfo a = f.Cache().GetBrushLightMap(movers[0], polygon, f.World.LevelInfo, f.Model);
	TextureInfo b = f.Cache().GetBrushLightMap(movers[1], polygon, f.World.LevelInfo, f.Model);
	EXPECT_NE(a.CacheID, b.CacheID);
	EXPECT_EQ(f.Cache().LightMaps.size(), 2u);
	f.NextFrame();
	EXPECT_TRUE(f.Cache().GetBrushLightMap(movers[0], polygon, f.World.LevelInfo, f.Model).bRealtimeChanged);
	// The brush's own light is unshadowed (the shadow bits are all clear) and lights it fully.
	EXPECT_GT(LightMapFixture::Texel(a, 1, 1)[1], 0.1f);
	EXPECT_TRUE(movers[0]->BoundsCached);
	EXPECT_NEAR(movers[0]->BoundsRadius, 64 * std::sqrt(2.0f), 1e-3f);

	// A mover that is not a dynamic light mover lights itself like a surface at its raytrace key: listed
	// static lights with their shadows.
	UMover* still = movers[1];
	still->BoolValue(PropOffsets_Mover.bDynamicLightMover) = false;
	TextureInfo c = f.Cache().GetBrushLightMap(still, polygon, f.World.LevelInfo, f.Model);
	EXPECT_NEAR(LightMapFixture::Texel(c, 1, 1)[1], 0.0f, 1e-6f);
}

TEST(LightMap, ProbePrintsTexelsAndRebuilds)
{
	ProbeResult r = RunProbe(VE_PROBE_PATH, { "lightmap", "one-surface" });
	ASSERT_EQ(r.ExitCode, 0) << r.Err;
	std::vector<std::string> lines = OutputLines(r.Out);
	ASSERT_EQ(lines.size(), 18u);
	EXPECT_EQ(lines[0].rfind("texel 0 0 ", 0), 0u);
	EXPECT_EQ(lines[15].rfind("texel 3 3 ", 0), 0u);
	EXPECT_EQ(lines[15].substr(lines[15].size() - 2), " 1");
	EXPECT_EQ(lines[16], "rebuilt 1");
	EXPECT_EQ(lines[17], "rebuilt 0");

	ProbeResult dark = RunProbe(VE_PROBE_PATH, { "lightmap", "one-surface-dark", "--no-dynamic" });
	ASSERT_EQ(dark.ExitCode, 0) << dark.Err;
	std::string ambient = FormatShortest(Ambient.x) + " 0 0 1";
	for (size_t i = 0; i < 16; i++)
		EXPECT_EQ(OutputLines(dark.Out)[i].substr(OutputLines(dark.Out)[i].size() - ambient.size()), ambient);
	EXPECT_NE(RunProbe(VE_PROBE_PATH, { "lightmap", "nowhere" }).ExitCode, 0);
}
