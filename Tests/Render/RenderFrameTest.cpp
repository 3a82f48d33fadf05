/*
 * Draws frames of a small built world through a device that records its calls as text, then
 * compares those lines and the renderer's counters with expected values. FrameFixture joins world,
 * font, device and renderer, and RunningGame sets the game name and engine version on which many
 * results depend. The call log grows from frame to frame, so a test that reads a later frame
 * clears it first. The tests with Probe in their names start a separate program instead and check
 * the lines it prints.
 */
#include "Utils/GameLaunchInfo.h"
#include "Render/RenderSubsystem.h"
#include "Support/ProbeRun.h"
#include "Support/SceneRecordingDevice.h"
#include "Support/SceneWorld.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UConsole.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
	// Sets the running game for one test and puts the old one back.
	struct RunningGame
	{
		// Saved is filled before the body runs, so it holds the game running at construction, and
		// fields other than name and version carry over from it. Several objects may live in one
		// scope: they are destroyed in reverse order, so each restores what the one before it had
		// set.
		RunningGame(const std::string& name, int32_t version) : Saved(GameLaunchInfo::Running())
		{
			GameLaunchInfo info = Saved;
			info.GameName = name;
			info.EngineVersion = version;
			GameLaunchInfo::SetRunning(info);
		}
		~RunningGame() { GameLaunchInfo::SetRunning(Saved); }
		GameLaunchInfo Saved;
	};

	struct FrameFixture
	{
		FrameFixture()
		{
			World.Build(SceneWorld::BoxRoom());
			World.CameraLocation = vec3(100, 256, 128);
			Font = World.MakeFixedFont(8, 16);
			Device.GlyphPage = Font->Pages[0].Texture;
			Device.GlyphWidth = 8;
		}

		// Returns copies in call order, so the result stays usable after Calls is cleared. The
		// rfind from position 0 can match only at the start of a call.
		std::vector<std::string> Matching(const std::string& prefix) const
		{
			std::vector<std::string> lines;
			for (const std::string& call : Device.Calls)
			{
				if (call.rfind(prefix, 0) == 0)
					lines.push_back(call);
			}
			return lines;
		}

		SceneWorld World;
		UFont* Font = nullptr;
		SceneRecordingDevice Device;
		// Declared last because it is given the addresses of Device and World: both are built
		// before it and destroyed after it.
		RenderSubsystem Render{ &Device, &World };
	};

	// Trigonometry on quarter turns can leave a tiny remainder where 0 is expected, hence a
	// tolerance instead of equality. A NaN component gives false.
	bool Near(const vec3& a, const vec3& b)
	{
		return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
	}
}

TEST(RenderFrame, CanvasScaleFollowsTheEngineVersionAndHeight)
{
	struct Case
	{
		const char* Game;
		int32_t Version;
		int32_t Width, Height;
		int32_t UIScale;
		float ClipX, ClipY;
		int32_t SizeX;
	};
	// For version 300 the step to scale 2 lies between heights 1151 and 1152. The clip size is the
	// window divided by the scale in whole units: 1001 / 2 gives 500. For HP the width follows
	// from the height, 600 * 4 / 3 = 800, whether the window is 1024 or 3000 wide. An empty window
	// keeps scale 1.
	const Case cases[] = {
		{ "Unreal", 300, 1024, 768, 1, 1024, 768, 1024 },
		{ "Unreal", 300, 1536, 1152, 2, 768, 576, 768 },
		{ "Unreal", 399, 1000, 1151, 1, 1000, 1151, 1000 },
		{ "UnrealTournament", 400, 1280, 960, 1, 1280, 960, 1280 },
		{ "UnrealTournament", 400, 1920, 1440, 2, 960, 720, 960 },
		{ "UnrealTournament", 436, 0, 0, 1, 0, 0, 0 },
		{ "UnrealTournament", 436, 1001, 1500, 2, 500, 750, 500 },
		// A 4:3 canvas whatever the window's shape.
		{ "HP", 400, 1024, 600, 1, 800, 600, 800 },
		{ "HP", 400, 3000, 600, 1, 800, 600, 800 },
	};
	FrameFixture f;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Version) + " " + std::to_string(c.Height));
		RunningGame game(c.Game, c.Version);
		f.World.Viewport->SizeX = c.Width;
		f.World.Viewport->SizeY = c.Height;
		// A leftover position, written again for each case because the fixture is shared;
		// SetupCanvas has to bring it back to 0.
		f.World.Canvas->CurX() = 5;
		f.Render.SetupCanvas();
		EXPECT_EQ(f.Render.Canvas.UIScale, c.UIScale);
		EXPECT_EQ(f.World.Canvas->ClipX(), c.ClipX);
		EXPECT_EQ(f.World.Canvas->ClipY(), c.ClipY);
		EXPECT_EQ(f.World.Canvas->SizeX(), c.SizeX);
		EXPECT_EQ(f.World.Canvas->CurX(), 0.0f);
		// CanvasFrame stays in window pixels: at 1920 x 1440 XL is 1920 and FY2 is 720, although
		// the clip width is 960.
		EXPECT_EQ(f.Render.Canvas.CanvasFrame.XL, c.Width);
		EXPECT_EQ(f.Render.Canvas.CanvasFrame.FY2, 0.5f * float(c.Height));
	}
	// The console learns the canvas size from version 220 on.
	{
		RunningGame game("Unreal", 219);
		f.World.Viewport->SizeX = 640;
		f.World.Viewport->SizeY = 480;
		// The 1 is a marker: it survives SetupCanvas at version 219, and the same call at 220
		// replaces it with 640.
		f.World.Console->FrameX() = 1;
		f.Render.SetupCanvas();
		EXPECT_EQ(f.World.Console->FrameX(), 1.0f);
	}
	RunningGame game("Unreal", 220);
	f.Render.SetupCanvas();
	EXPECT_EQ(f.World.Console->FrameX(), 640.0f);
	EXPECT_EQ(f.World.Console->FrameY(), 480.0f);
}

TEST(RenderFrame, CameraAxesAndWorldToView)
{
	struct Case
	{
		Rotator Rotation;
		vec3 X, Y, Z;
	};
	// A full turn is 65536 units, so 16384 is a quarter turn, and adding 65536 to it must change
	// nothing. Yaw turns X to +Y, pitch lifts X to +Z, and roll leaves X alone while Y goes to -Z.
	const Case cases[] = {
		{ Rotator(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1) },
		{ Rotator(0, 16384, 0), vec3(0, 1, 0), vec3(-1, 0, 0), vec3(0, 0, 1) },
		{ Rotator(0, 65536 + 16384, 0), vec3(0, 1, 0), vec3(-1, 0, 0), vec3(0, 0, 1) },
		{ Rotator(16384, 0, 0), vec3(0, 0, 1), vec3(0, 1, 0), vec3(-1, 0, 0) },
		{ Rotator(0, 0, 16384), vec3(1, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Rotation.Pitch) + " " + std::to_string(c.Rotation.Yaw) + " " + std::to_string(c.Rotation.Roll));
		Coords axes = CameraAxes(c.Rotation);
		EXPECT_TRUE(Near(axes.XAxis, c.X));
		EXPECT_TRUE(Near(axes.YAxis, c.Y));
		EXPECT_TRUE(Near(axes.ZAxis, c.Z));
	}
	// Rotation zero: world +X is view +z, +Y view +x, +Z view -y, relative to the camera.
	mat4 m = CameraWorldToView(CameraAxes(Rotator(0, 0, 0)), vec3(10, 20, 30));
	// Each point lies one unit from the camera along one world axis, so the result is that axis in
	// view space: (10, 20, 31) less (10, 20, 30) is (0, 0, 1), which becomes (0, -1, 0).
	vec4 ahead = m * vec4(11, 20, 30, 1);
	vec4 right = m * vec4(10, 21, 30, 1);
	vec4 up = m * vec4(10, 20, 31, 1);
	EXPECT_TRUE(Near(vec3(ahead.x, ahead.y, ahead.z), vec3(0, 0, 1)));
	EXPECT_TRUE(Near(vec3(right.x, right.y, right.z), vec3(1, 0, 0)));
	EXPECT_TRUE(Near(vec3(up.x, up.y, up.z), vec3(0, -1, 0)));
	EXPECT_EQ(up.w, 1.0f);
}

TEST(RenderFrame, FrameOrderAndTheNoDrawWorldSwitch)
{
	FrameFixture f;
	{
		RunningGame game("UnrealTournament", 436);
		f.Render.DrawGame(0.0f);
	}
	const std::vector<std::string>& calls = f.Device.Calls;
	ASSERT_GE(calls.size(), 4u);
	EXPECT_EQ(calls.front().rfind("Lock 0.5 0.5 0.5 1 0 0 0 1 0 0 0 0 nohit", 0), 0u);
	EXPECT_EQ(calls.back(), "Unlock 1");
	// The eye looks down +X from near the -X wall: every face but the one behind it.
	EXPECT_EQ(f.Matching("DrawComplexSurface").size(), 5u);
	auto flash = std::find(calls.begin(), calls.end(), "DrawScreenFlash none");
	ASSERT_NE(flash, calls.end());
	auto lastSurface = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("DrawComplexSurface", 0) == 0; });
	// Both sides are positions counted from 1: a last surface at index 6 gives 7, a flash at index
	// 7 gives 8, and 7 < 8 holds. With no surface at all the left side would be 0 and pass, so the
	// count of five above is needed too.
	EXPECT_LT(calls.rend() - lastSurface, flash - calls.begin() + 1);
	EXPECT_EQ(f.Render.Clock.FrameCounter, 1);
	EXPECT_EQ(f.Render.Stats.SurfacesThisFrame, 5u);
	EXPECT_EQ(f.Render.Stats.ViewsThisFrame, 1u);

	// bNoDrawWorld skips scene and flash from version 220 on; earlier versions ignore it.
	f.World.Console->bNoDrawWorld() = true;
	struct Case
	{
		int32_t Version;
		size_t Surfaces;
	};
	// Versions 219 and 220 stand on either side of the change. Surfaces also decides the flash:
	// none is expected with 0, exactly one with 5.
	for (const Case& c : { Case{ 227, 0 }, Case{ 220, 0 }, Case{ 219, 5 }, Case{ 200, 5 } })
	{
		SCOPED_TRACE(c.Version);
		RunningGame game("Unreal", c.Version);
		f.Device.Calls.clear();
		f.Render.DrawGame(0.0f);
		EXPECT_EQ(f.Matching("DrawComplexSurface").size(), c.Surfaces);
		EXPECT_EQ(f.Matching("DrawScreenFlash").size(), c.Surfaces ? 1u : 0u);
		EXPECT_EQ(f.Device.Calls.back(), "Unlock 1");
	}

	// Without a level there is no scene and no light cache to touch, yet the frame opens and closes.
	f.World.HasLevel = false;
	// The switch goes off again, otherwise it alone would explain the missing surfaces at version
	// 436.
	f.World.Console->bNoDrawWorld() = false;
	RunningGame game("UnrealTournament", 436);
	f.Device.Calls.clear();
	f.Render.DrawGame(0.1f);
	// This logs its Flush after the frame's Unlock, so Unlock is counted below instead of being
	// looked for at the end.
	f.Render.ResetForNewLevel();
	EXPECT_TRUE(f.Matching("DrawComplexSurface").empty());
	EXPECT_EQ(f.Matching("Unlock").size(), 1u);
	EXPECT_EQ(f.Device.Calls.back(), "Flush 1");
}

TEST(RenderFrame, FramesPerSecondTakeTheCountOncePerSecond)
{
	FrameFixture f;
	struct Step
	{
		uint64_t Clock;
		int32_t FPS;
	};
	// The first frame takes its count at once; frames up to 999999 microseconds later keep counting.
	const Step steps[] = { { 5000000, 1 }, { 5500000, 1 }, { 5999999, 1 }, { 6000000, 3 }, { 6100000, 3 }, { 7100001, 2 } };
	// DrawStats counts one frame per call. After the count is taken at 5000000, the frames at
	// 5500000, 5999999 and 6000000 make 3, taken once a full 1000000 has passed; then 6100000 and
	// 7100001 make 2. In between the old figure stays.
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.Clock);
		f.World.Clock = s.Clock;
		f.Render.DrawStats();
		EXPECT_EQ(f.Render.Stats.FPS, s.FPS);
	}
}

TEST(RenderFrame, StatisticsAndCollisionTextAreRightAlignedOneLineApart)
{
	FrameFixture f;
	RunningGame game("UnrealTournament", 436);
	f.World.Canvas->SmallFont() = f.Font;
	f.World.Canvas->MedFont() = f.Font;
	f.Render.Display.ShowRenderStats = true;
	f.Render.DrawGame(0.0f);
	std::vector<std::string> text = f.Matching("text ");
	ASSERT_EQ(text.size(), 8u);
	// Lines end 16 units before the right edge at 1024: five glyphs of 8 make 40, and 1024 - 16 -
	// 40 = 968. Index 5 stands at 180 + 5 * 16 = 260.
	EXPECT_EQ(text[0], "text 968 180 \"1 FPS\"");
	EXPECT_EQ(text[5], "text 864 260 \"5 visible surfaces\"");
	EXPECT_EQ(text[7], "text 856 292 \"0 lightmaps updated\"");

	// The collision text of a node without a surface: no texture line, numbers as %f.
	BspNode node;
	node.Plane = vec4(0, 0, 1, 64);
	node.Surface = -1;
	node.CollisionBound = 7;
	f.World.CollisionDebugNode = &node;
	f.World.HitNormal = vec3(0, 0, 1);
	f.Render.Display.ShowRenderStats = false;
	f.Render.Display.ShowCollisionDebug = true;
	f.Device.Calls.clear();
	f.Render.DrawGame(0.0f);
	text = f.Matching("text ");
	std::vector<std::string> lines;
	// Cuts each line at its opening quote, so the wording is compared apart from the positions.
	for (const std::string& t : text)
		lines.push_back(t.substr(t.find('"')));
	EXPECT_EQ(lines, (std::vector<std::string>{ "\"BspNode CollisionBound: 7\"", "\"BspNode Surface: -1\"",
		"\"BspNode Plane: (0.000000, 0.000000, 1.000000, 64.000000)\"", "\"BspNode Bound Min: (0.000000, 0.000000, 0.000000)\"",
		"\"BspNode Bound Max: (0.000000, 0.000000, 0.000000)\"", "\"HitNormal: (0.000000, 0.000000, 1.000000)\"",
		"\"HitLocation: (0.000000, 0.000000, 0.000000)\"" }));
	ASSERT_EQ(text.size(), 7u);
	EXPECT_EQ(text[0].rfind("text ", 0), 0u);
	EXPECT_NE(text[1].find(" 196 "), std::string::npos);

	// Deus Ex builds the render lines every frame; they show only with a small font.
	RunningGame deusEx("DeusEx", 1100);
	// The render statistics were turned off above, so both switches are now off and lines that
	// still appear are due to the game alone.
	f.Render.Display.ShowCollisionDebug = false;
	// MedFont stays set, so the empty result shows that it does not stand in for a missing small
	// font.
	f.World.Canvas->SmallFont() = nullptr;
	f.Device.Calls.clear();
	f.Render.DrawGame(0.0f);
	EXPECT_TRUE(f.Matching("text ").empty());
	f.World.Canvas->SmallFont() = f.Font;
	f.Device.Calls.clear();
	f.Render.DrawGame(0.0f);
	EXPECT_EQ(f.Matching("text ").size(), 8u);
}

TEST(RenderFrame, TexturesAdvanceOncePerScene)
{
	FrameFixture f;
	UTexture* texture = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "Animated"));
	UTexture* frame = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "Frame"));
	TextureMip mip;
	mip.USize = mip.VSize = 4;
	texture->Mips.push_back(mip);
	frame->Mips.push_back(mip);
	texture->AnimCurrent() = frame;
	frame->TextureChanged = true;
	f.Render.DrawTile(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, vec4(1, 1, 1, 1), vec4(0, 0, 0, 0));
	// A tile drawn before the first scene leaves both counters at 0; after one DrawScene,
	// UpdateTexture has the texture's counter at 1.
	EXPECT_EQ(texture->UpdateFrame, 0);
	EXPECT_EQ(frame->UpdateFrame, 0);
	// The tile shows the animation frame and takes its changed flag.
	char cache[40];
	std::snprintf(cache, sizeof(cache), "cache 0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frame)));
	EXPECT_NE(f.Device.Calls.back().find(cache), std::string::npos);
	EXPECT_FALSE(frame->TextureChanged);
	f.Render.DrawScene();
	f.Render.UpdateTexture(texture);
	EXPECT_EQ(texture->UpdateFrame, 1);
}

namespace
{
	// Takes DXT1 (format 3) beside the formats of the recording device, when asked to; keeps the last tile's formats.
	struct CompressedTakingDevice : SceneRecordingDevice
	{
		bool TakesDxt1 = false;
		// This start value and the null TileMips equal no expected result, so a tile that never
		// arrives fails the test.
		uint32_t TileFormat = ~0u;
		const TextureMip* TileMips = nullptr;
		bool SupportsTextureFormat(int32_t format) override
		{
			return SceneRecordingDevice::SupportsTextureFormat(format) || (TakesDxt1 && format == 3);
		}
		void DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl,
			float z, vec4 color, vec4 fog) override
		{
			// Mips is kept as a pointer, not as a copy, because the test tells the two mip lists
			// apart by address.
			TileFormat = info->Format;
			TileMips = info->Mips;
			SceneRecordingDevice::DrawTile(info, polyFlags, x, y, xl, yl, u, v, ul, vl, z, color, fog);
		}
	};
}

// A texture with DXT1 mips beside its palette mips draws through the palette mips, unless the device takes
// DXT1 and the compressed picture has the palette picture's size.
TEST(RenderFrame, CompressedMipsGoToTheDevicesThatTakeThem)
{
	struct Case
	{
		bool TakesDxt1;
		int32_t CompressedSize;
		bool Compressed;
	};
	const Case cases[] = { { false, 4, false }, { true, 4, true }, { true, 8, false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.TakesDxt1) + " " + std::to_string(c.CompressedSize));
		SceneWorld world;
		world.Build(SceneWorld::BoxRoom());
		CompressedTakingDevice device;
		device.TakesDxt1 = c.TakesDxt1;
		RenderSubsystem render{ &device, &world };
		UTexture* texture = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "Runway"));
		TextureMip palette;
		palette.USize = palette.VSize = 4;
		palette.Data.resize(16);
		TextureMip compressed;
		compressed.USize = compressed.VSize = c.CompressedSize;
		// DXT1 takes half a byte per texel: 8 bytes for 4 x 4, 32 for 8 x 8. The palette mip has
		// one byte per texel, hence its 16.
		compressed.Data.resize(size_t(c.CompressedSize * c.CompressedSize / 2));
		texture->LoadedMips.push_back(palette);
		texture->Mips = texture->LoadedMips;
		texture->CompressedMips.push_back(compressed);
		texture->CompressedFormat = 3;
		render.DrawTile(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, vec4(1, 1, 1, 1), vec4(0, 0, 0, 0));
		EXPECT_EQ(device.TileFormat, c.Compressed ? 3u : 0u);
		EXPECT_EQ(device.TileMips, c.Compressed ? texture->CompressedMips.data() : texture->Mips.data());
	}
}

TEST(RenderFrame, ProbeDrawsTheFixtures)
{
	// EXPECT, because ASSERT returns without a value and cannot be used in a lambda that returns
	// lines. After a failed run the checks go on with whatever was printed.
	auto run = [](const std::vector<std::string>& args) {
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(r.ExitCode, 0) << r.Err;
		return OutputLines(r.Out);
	};
	auto count = [](const std::vector<std::string>& lines, const std::string& prefix) {
		return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
	};
	std::vector<std::string> box = run({ "render-frame", "box" });
	ASSERT_FALSE(box.empty());
	EXPECT_EQ(box.front().rfind("Lock", 0), 0u);
	EXPECT_EQ(count(box, "DrawComplexSurface"), 5);
	// The probe's box room has a light map on every face: four floats per texel, 4 x 4.
	for (const std::string& line : box)
	{
		if (line.rfind("DrawComplexSurface", 0) == 0)
		{
			EXPECT_NE(line.find(" lightmap 53 4 4"), std::string::npos) << line;
		}
	}
	EXPECT_EQ(count(box, "DrawScreenFlash"), 1);
	EXPECT_EQ(box.back(), "Unlock 1");

	// Facing the wall, nothing of the far room (its end wall at x 2048, the pillar at 1500..1600) is drawn.
	std::vector<std::string> rooms = run({ "render-frame", "two-rooms" });
	EXPECT_EQ(count(rooms, "DrawComplexSurface"), 5);
	for (const std::string& line : rooms)
	{
		EXPECT_EQ(line.find("centre 2048"), std::string::npos) << line;
		// The match is on text: "centre 15" catches x from 1500 to 1599, and "centre 16" below
		// takes in the pillar's far side at 1600.
		EXPECT_EQ(line.find("centre 15"), std::string::npos) << line;
		EXPECT_EQ(line.find("centre 16"), std::string::npos) << line;
	}
	// Turned round, the near room's end wall shows.
	std::vector<std::string> back = run({ "render-frame", "two-rooms", "--camera", "500", "256", "128", "0", "32768", "0" });
	// Yaw 32768 is half a turn, so the camera at x 500 now looks along -X at the wall centred on
	// (0, 256, 128).
	EXPECT_NE(std::find_if(back.begin(), back.end(), [](const std::string& l) { return l.find("centre 0 256 128") != std::string::npos; }),
		back.end());

	std::vector<std::string> stats = run({ "render-frame", "box", "--stat", "render" });
	std::vector<std::string> text;
	for (const std::string& line : stats)
	{
		if (line.rfind("text ", 0) == 0)
			text.push_back(line);
	}
	ASSERT_EQ(text.size(), 8u);
	EXPECT_EQ(text[0], "text 968 180 \"1 FPS\"");
	for (size_t i = 0; i < text.size(); i++)
	{
		SCOPED_TRACE(text[i]);
		float x = std::stof(text[i].substr(5));
		size_t quote = text[i].find('"');
		float y = std::stof(text[i].substr(text[i].find(' ', 5) + 1));
		size_t length = text[i].size() - quote - 2;
		EXPECT_EQ(x + 8.0f * float(length), 1024.0f - 16.0f);
		EXPECT_EQ(y, 180.0f + 16.0f * float(i));
	}

	EXPECT_EQ(count(run({ "render-frame", "box", "--engine", "227", "--no-draw-world" }), "DrawComplexSurface"), 0);
	EXPECT_EQ(count(run({ "render-frame", "box", "--engine", "200", "--no-draw-world" }), "DrawComplexSurface"), 5);
}

TEST(RenderFrame, ProbeWrapsText)
{
	struct Case
	{
		std::vector<std::string> Args;
		std::vector<std::string> Lines;
	};
	// Glyphs are 10 x 16. At clip 100 the first word and its space take 70 and the second word
	// would reach 130, so the line breaks and the space still counts in XL. At clip 65 the space
	// would reach 70, so XL stays 60. YL is 16 per line drawn.
	const Case cases[] = {
		{ { "--clip", "100", "aaaaaa bbbbbb" }, { "line 0 0 \"aaaaaa \"", "line 0 16 \"bbbbbb\"", "XL 70", "YL 32" } },
		// The space overflows and vanishes at the break.
		{ { "--clip", "65", "aaaaaa bbbbbb" }, { "line 0 0 \"aaaaaa\"", "line 0 16 \"bbbbbb\"", "XL 60", "YL 32" } },
		// Newlines: the empty line between two adds nothing.
		{ { "--clip", "1000", "ab\n\ncd\n" }, { "line 0 0 \"ab\"", "line 0 16 \"cd\"", "XL 20", "YL 32" } },
		// A word wider than the clip is drawn whole on its own line.
		{ { "--clip", "30", "abcdef gh" }, { "line 0 0 \"abcdef\"", "line 0 16 \"gh\"", "XL 60", "YL 32" } },
		// Centred: a 40-unit line in 101 is offset by the nearest integer to 30.5.
		{ { "--clip", "101", "--center", "abcd" }, { "line 31 0 \"abcd\"", "XL 40", "YL 16" } },
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "render-text", "--glyph", "10", "16" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		SCOPED_TRACE(args.back());
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(r.ExitCode, 0) << r.Err;
		EXPECT_EQ(OutputLines(r.Out), c.Lines);
	}
}

TEST(RenderFrame, ANoticeShowsAtTheTopLeftForFiveSecondsFromItsFirstFrame)
{
	FrameFixture f;
	RunningGame game("UnrealTournament", 436);
	f.World.Canvas->SmallFont() = f.Font;
	f.Render.ShowNotice("Could not enter Test2: no start");
	struct Step
	{
		uint64_t Clock;
		bool Shown;
	};
	// Time runs from the first frame drawn, at 1000000, and not from ShowNotice. 5999999 is
	// 4999999 microseconds later and still shows the notice; 6000000 is exactly five seconds later
	// and does not.
	const Step steps[] = { { 1000000, true }, { 5999999, true }, { 6000000, false }, { 9000000, false } };
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.Clock);
		f.World.Clock = s.Clock;
		f.Device.Calls.clear();
		f.Render.DrawGame(0.0f);
		std::vector<std::string> text = f.Matching("text ");
		EXPECT_EQ(text, s.Shown ? std::vector<std::string>{ "text 16 16 \"Could not enter Test2: no start\"" } : std::vector<std::string>{});
	}
}
