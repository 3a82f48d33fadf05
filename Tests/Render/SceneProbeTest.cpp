#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Utils/Vec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	std::vector<std::string> RunLines(const std::vector<std::string>& args)
	{
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(r.ExitCode, 0) << r.Err;
		return OutputLines(r.Out);
	}

	// The index of each prefix, each found after the one before; -1 from the first one missing.
	std::vector<int> InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes)
	{
		std::vector<int> at;
		size_t from = 0;
		for (const std::string& prefix : prefixes)
		{
			int found = -1;
			for (size_t i = from; i < lines.size(); i++)
			{
				if (lines[i].rfind(prefix, 0) == 0)
				{
					found = int(i);
					break;
				}
			}
			at.push_back(found);
			if (found < 0)
				break;
			from = size_t(found) + 1;
		}
		return at;
	}

	long Count(const std::vector<std::string>& lines, size_t from, size_t to, const std::string& prefix)
	{
		return std::count_if(lines.begin() + long(from), lines.begin() + long(to), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
	}

	const std::vector<std::string> PortalSequence = { "DrawStencilPolygon 0", "SetStencilReference 1", "DrawStencilPolygon 2", "SetSceneFrame",
		"DrawComplexSurface", "SetSceneFrame", "DrawStencilPolygon 1", "SetStencilReference 0" };
}

TEST(SceneProbe, PortalRoomsDrawTheirViewsBetweenTheStencilMarks)
{
	for (const char* room : { "mirror-room", "warp-room" })
	{
		SCOPED_TRACE(room);
		std::vector<std::string> lines = RunLines({ "render-frame", room });
		std::vector<int> at = InOrder(lines, PortalSequence);
		ASSERT_EQ(at.size(), PortalSequence.size());
		ASSERT_GE(at.back(), 0);
		// One portal: a mirror seen in the mirror is not marked again, it shows its own texture.
		EXPECT_EQ(Count(lines, 0, lines.size(), "DrawStencilPolygon"), 3);
		EXPECT_GE(Count(lines, size_t(at[3]), size_t(at[6]), "DrawComplexSurface"), 4);
	}
}

TEST(SceneProbe, ActorRoomHidesTheOwnersMeshFrom220AndDrawsTheSpriteFirst)
{
	std::vector<std::string> old = RunLines({ "render-frame", "actor-room", "--engine", "219" });
	std::vector<std::string> now = RunLines({ "render-frame", "actor-room", "--engine", "220" });
	EXPECT_EQ(Count(old, 0, old.size(), "DrawGouraudPolygon 0x40000000"), 12);
	EXPECT_EQ(Count(now, 0, now.size(), "DrawGouraudPolygon 0x40000000"), 0);
	std::vector<int> at = InOrder(now, { "DrawGouraudPolygon 0x00000100", "DrawComplexSurface 0x00000004" });
	EXPECT_GE(at.back(), 0);
}

TEST(SceneProbe, MeshPosePrintsTheFirstTriangle)
{
	auto corners = [](const std::vector<std::string>& lines) {
		std::vector<float> values;
		for (const std::string& line : lines)
		{
			if (line.rfind("position ", 0) != 0)
				continue;
			std::istringstream words(line.substr(9));
			float v;
			while (words >> v)
				values.push_back(v);
		}
		return values;
	};
	std::vector<std::string> plain = RunLines({ "mesh-pose" });
	ASSERT_EQ(plain.size(), 9u);
	EXPECT_EQ(plain[0], "position 532 224 96");
	EXPECT_EQ(plain[1], "uv 64 0");
	EXPECT_EQ(plain[2], "light 1 1 1");
	// Fatness 0 moves each corner 8 units in along its normal.
	std::vector<float> thin = corners(RunLines({ "mesh-pose", "--fatness", "0" }));
	std::vector<float> fat = corners(plain);
	ASSERT_EQ(thin.size(), 9u);
	for (size_t c = 0; c < 3; c++)
	{
		float dx = fat[c * 3] - thin[c * 3], dy = fat[c * 3 + 1] - thin[c * 3 + 1], dz = fat[c * 3 + 2] - thin[c * 3 + 2];
		EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 8.0f, 1e-3);
	}
	// AnimFrame -0.5 shows the recorded pose: the second, taller frame.
	std::vector<std::string> recorded = RunLines({ "mesh-pose", "--anim-frame", "-0.5" });
	ASSERT_FALSE(recorded.empty());
	EXPECT_EQ(recorded[0], "position 532 224 80");
}

TEST(SceneProbe, TheShowroomLooksAlikeOnBothDevices)
{
	std::string diff = ::testing::TempDir() + "showroom-difference.png";
	std::vector<std::string> lines = RunLines({ "render-scene-compare", "showroom", diff });
	ASSERT_EQ(lines.size(), 3u);
	long pixels = 0, differing = -1;
	ASSERT_EQ(std::sscanf(lines[0].c_str(), "pixels %ld", &pixels), 1);
	ASSERT_EQ(std::sscanf(lines[1].c_str(), "differing %ld", &differing), 1);
	EXPECT_EQ(pixels, 640 * 480);
	EXPECT_LE(differing, pixels / 100);

	// The picture shows the lit room around the red box mesh in front of the camera.
	std::string picture = ::testing::TempDir() + "showroom-vulkan.png";
	RunLines({ "render-scene", "showroom", "--api", "vulkan", picture });
	PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes(picture));
	ASSERT_TRUE(png.Ok) << png.Error;
	auto pixel = [&](uint32_t x, uint32_t y) {
		const uint8_t* p = png.Rgba.data() + (size_t(y) * png.Width + x) * 4;
		return vec3(p[0], p[1], p[2]);
	};
	vec3 box = pixel(235, 295);
	EXPECT_GT(box.x, 150.0f);
	EXPECT_LT(box.y, 80.0f);
	vec3 wall = pixel(40, 200);
	EXPECT_GT(wall.x, wall.z + 20.0f);
}

// Two mirrors facing each other: the far mirror shows the room reflected, and in it the near mirror with
// its own wall texture, never an undrawn (white) hole; both devices agree.
TEST(SceneProbe, MirrorFacingAMirrorShowsItsOwnTextureInTheReflection)
{
	for (const char* api : { "vulkan", "opengl" })
	{
		SCOPED_TRACE(api);
		std::string picture = ::testing::TempDir() + "mirror-room-" + api + ".png";
		RunLines({ "render-scene", "mirror-room", "--api", api, picture });
		PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes(picture));
		ASSERT_TRUE(png.Ok) << png.Error;
		ASSERT_EQ(png.Width, 640u);
		long white = 0;
		for (size_t i = 0; i + 3 < png.Rgba.size(); i += 4)
			white += png.Rgba[i] > 240 && png.Rgba[i + 1] > 240 && png.Rgba[i + 2] > 240 ? 1 : 0;
		EXPECT_EQ(white, 0);
		// Beside the sprite, in the middle of the picture, lies the reflected near mirror: the wall's brown,
		// red above blue.
		const uint8_t* wall = png.Rgba.data() + (size_t(240) * png.Width + 290) * 4;
		EXPECT_GT(int(wall[0]), int(wall[2]) + 20) << int(wall[0]) << " " << int(wall[1]) << " " << int(wall[2]);
	}
}
