/*
 * Runs the probe program and checks its exit code, printed output and error text. One test feeds
 * it the scene files of the source tree and compares each output with the .expected file beside
 * the scene, then gives it a broken scene. The other builds a small game folder with two maps
 * through WriteMap and lets the probe's trace-check command count disagreeing traces and floored
 * player starts in them.
 */
#include "Support/BspBuilder.h"
#include "Support/MapPackageBuilder.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
	std::string ReadText(const std::filesystem::path& path)
	{
		// A file that can't be opened reads as an empty string, so a scene without its .expected
		// file fails the comparison as soon as the probe prints anything.
		std::ifstream in(path);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	std::vector<uint8_t> VectorBytes(const vec3& v)
	{
		ByteWriter out;
		out.Float(v.x);
		out.Float(v.y);
		out.Float(v.z);
		return out.Bytes;
	}

	// A map of a LevelInfo, player starts at the given places and a builder model.
	void WriteMap(MiniGame& game, const std::string& name, const BspBuilder& builder, const std::vector<vec3>& starts)
	{
		MapPackageBuilder map;
		std::vector<int32_t> actors = { map.AddObject("LevelInfo", "LevelInfo0") };
		for (size_t i = 0; i < starts.size(); i++)
		{
			// The object is added without data at first; its Location tag is written next and
			// becomes the export's data.
			int32_t start = map.AddObject("PlayerStart", "PlayerStart" + std::to_string(i));
			TaggedPropertyWriter properties(map.B);
			properties.Struct("Location", "Vector", VectorBytes(starts[i]));
			map.B.Export(start).Data = properties.Finish();
			actors.push_back(start);
		}
		// The model has to be in the map before the level's bytes are written, since they refer to
		// it by index.
		int32_t model = AddModelToMap(map, *builder.Build(), "Model0");
		ByteWriter level;
		// The length goes in twice ahead of the indexes, so the actor list must be complete here.
		level.I32(int32_t(actors.size()));
		level.I32(int32_t(actors.size()));
		for (int32_t actor : actors)
			level.Index(actor);
		for (const char* text : { "unreal", "", name.c_str(), "" })
			map.String(level, text);
		level.Index(0);
		level.I32(0);
		level.I32(0);
		level.Index(model);
		level.Index(0);
		map.AddObject("Level", "MyLevel", level.Bytes);
		game.WritePackage("Maps/" + name + ".unr", map.B);
	}
}

TEST(ProbeWorld, ScenesPrintTheirHits)
{
	std::filesystem::path scenes = std::filesystem::path(VE_TEST_SOURCE_DIR) / "UObject" / "World" / "Scenes";
	int count = 0;
	for (const auto& entry : std::filesystem::directory_iterator(scenes))
	{
		if (entry.path().extension() != ".scene")
			continue;
		SCOPED_TRACE(entry.path().filename().string());
		count++;
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "world", entry.path().string() });
		// A failing probe ends the whole test at this scene, and the trace above names the file.
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::filesystem::path expected = entry.path();
		expected.replace_extension(".expected");
		EXPECT_EQ(result.Out, ReadText(expected));
	}
	// Without a lower bound, a folder holding no scenes would pass the loop unnoticed.
	EXPECT_GE(count, 3);

	// The acceptance line of a wall at x = 50, and the rays.
	ProbeResult wall = RunProbe(VE_PROBE_PATH, { "world", (scenes / "wall.scene").string() });
	EXPECT_EQ(wall.Out.substr(0, wall.Out.find('\n')), "hit LevelInfo0 time 0.490000 normal (-1,0,0) node 0");
	ProbeResult rays = RunProbe(VE_PROBE_PATH, { "world", (scenes / "rays.scene").string() });
	// The 21 characters are two lines of 6, each with its line break, and the 9 of "ray NoHit".
	EXPECT_EQ(rays.Out.substr(0, 21), "ray 8\nray 6\nray NoHit");

	// A scene with an error names its line. Its file is the run's own: programs that run side by side (and
	// this one's runs) never share it.
	TempFolder folder;
	std::string broken = folder.Path("broken.scene");
	WriteTestFile(broken, "solid 0,0,0 1,1,1\nactor A Pawn 0,0,0 1\n");
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "world", broken });
	EXPECT_NE(bad.ExitCode, 0);
	EXPECT_NE(bad.Err.find("line 2: too few words for actor"), std::string::npos) << bad.Err;
}

TEST(ProbeWorld, TraceCheckComparesTheTraceFormsAndFloorsThePlayerStarts)
{
	MiniGame game;
	BspBuilder floored;
	floored.Room(vec3(-1000, -1000, -300), vec3(1000, 1000, 300)).Box(vec3(-200, -200, -300), vec3(200, 200, -100)).Box(vec3(300, 0, -300), vec3(500, 200, 100));
	WriteMap(game, "Floored", floored, { vec3(0, 0, 0), vec3(0, 0, -50), vec3(600, 600, 0) });
	BspBuilder open;
	// The only start lies at x = -500, beside the box and not above it, so no floor is found.
	open.Box(vec3(0, 0, 0), vec3(100, 100, 100));
	WriteMap(game, "Open", open, { vec3(-500, 0, 0) });
	std::vector<std::string> args = { "trace-check", game.Root.string(), "--game", game.Info.GameName, "--engine",
		std::to_string(game.Info.EngineVersion), "--build", std::to_string(game.Info.BuildVersion), "--count", "300", "--seed", "7" };
	ProbeResult result = RunProbe(VE_PROBE_PATH, args);
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The floor below the first start is 100 down, the second stands 50 above it; the third is over open floor 300 down.
	EXPECT_NE(result.Out.find("map Floored traces 300 disagree 0 starts 3 floored 2\n"), std::string::npos) << result.Out;
	EXPECT_NE(result.Out.find("map Open traces 300 disagree 0 starts 1 floored 0\n"), std::string::npos) << result.Out;

	// The added words narrow the run to one map. The whole output is compared this time, so a line
	// for Floored would fail the test.
	args.push_back("--map");
	args.push_back("Open");
	ProbeResult one = RunProbe(VE_PROBE_PATH, args);
	EXPECT_EQ(one.Out, "map Open traces 300 disagree 0 starts 1 floored 0\n");
}
