/*
 * Runs the probe program on packages that the tests build and write into a mini game, and checks
 * its exit code and printed lines. Small helpers build the command lines, join them with With and
 * split the output. The round trip tests dump a package, have the probe save a copy, dump that
 * copy and expect the same text. Assertions on the exit code print the probe's error text, so a
 * failed run explains itself.
 */
#include "UObject/MapTestSupport.h"

#include "Support/BspBuilder.h"
#include "Support/MeshBodyWriter.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "UObject/Level/UModel.h"

#include <filesystem>
#include <sstream>

namespace
{
	// Line ends are dropped. A last line without one still counts, and empty text gives no lines.
	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	// Compares whole lines, so "Zones 6" would not be found in a dump that prints "Zones 64".
	bool Has(const std::vector<std::string>& lines, const std::string& line)
	{
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}

	// Leaves out --root, because load-all takes the root as a plain argument; RootedGameOptions
	// puts it in front for the other commands.
	std::vector<std::string> GameOptions(const MapFixture& f)
	{
		return { "--game", f.Game.Info.GameName, "--engine", std::to_string(f.Game.Info.EngineVersion), "--build",
			std::to_string(f.Game.Info.BuildVersion) };
	}

	// Works on its own copy of the first list, so calls can be nested and a list such as
	// gameOptions used again unchanged.
	std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
	{
		a.insert(a.end(), b.begin(), b.end());
		return a;
	}

	// System/MeshPkg.u of a mini game: a vertex mesh, an LOD mesh and a skeletal mesh with its animation.
	void WriteMeshPackage(MiniGame& game, int version)
	{
		MapPackageBuilder pkg(version);
		auto name = [&](const std::string& text) { return pkg.B.Name(text); };
		// The wide layout depends on the game, not on the package version, so of the three games
		// tested below only DeusEx gets it.
		bool wide = game.Info.GameName == "DeusEx";
		// Three frames of a strip of 4 triangles: such a strip has 4 + 2 = 6 vertices, which makes
		// the 18 that the dump must print.
		MeshBody vertexMesh = StripMesh(3, 4, { { "Walk", "Moving", 0, 3, 10.0f, { { 0.5f, "Step" } } } });
		vertexMesh.Wide = wide;
		vertexMesh.KeptFloats = { 1.5f };
		AddMeshExport(pkg, "Mesh", "Vertex0", vertexMesh);
		// Starts from the finished vertex mesh and adds the LOD data; the skeletal mesh reuses
		// this body with its own tail behind it.
		MeshBody lod = vertexMesh;
		lod.Lod = true;
		lod.Wedges = { { 0, 1, 1 }, { 1, 2, 2 }, { 2, 3, 3 } };
		lod.Faces = { { 0, 1, 2, 0 } };
		AddMeshExport(pkg, "LodMesh", "Lod0", lod);
		// The animation needs its export before the skeletal mesh is written, since that mesh's
		// tail stores the reference.
		int32_t animation = pkg.AddObject("Animation", "Anim0");
		std::vector<uint8_t> body = EncodeAnimationBody(name);
		pkg.B.Export(animation).Data = body;
		AddMeshExport(pkg, "SkeletalMesh", "Skel0", lod, EncodeSkeletalTail(name, animation));
		game.WritePackage("System/MeshPkg.u", pkg.B);
	}

	std::vector<std::string> RootedGameOptions(const MiniGame& game)
	{
		return { "--root", game.Root.string(), "--game", game.Info.GameName, "--engine", std::to_string(game.Info.EngineVersion), "--build",
			std::to_string(game.Info.BuildVersion) };
	}

	// TestMap: a level with its LevelInfo and a builder model of three zones and five light maps.
	void BuildFixtureMap(MapFixture& f)
	{
		BspBuilder builder;
		// The five lit surfaces come back in the dump as LightMaps 5 and serials 0..4.
		builder.LitSurfaces = 5;
		builder.Box(vec3(0, 0, 0), vec3(100, 100, 100)).Box(vec3(200, 0, 0), vec3(300, 100, 100), 2);
		UModel* model = builder.Build();
		int32_t info = f.Map.AddObject("LevelInfo", "LevelInfo0");
		int32_t modelRef = AddModelToMap(f.Map, *model, "Model0");
		ByteWriter level;
		// The body is a bare run of values without names, so the order and width of each write are
		// the format. The count of 2 stands in front of the actor list, which holds the LevelInfo
		// and one null reference; the dump's Actors 2 includes the empty slot.
		level.I32(2);
		level.I32(2);
		level.Index(info);
		level.Index(0);
		for (const char* text : { "unreal", "", "TestMap", "" })
			f.Map.String(level, text);
		level.Index(0);
		level.I32(0);
		level.I32(0);
		level.Index(modelRef);
		level.Index(0);
		f.Map.AddObject("Level", "MyLevel", level.Bytes);
		f.Open();
	}
}

TEST(ProbeLevel, ResourceDumpShowsTheFilledZoneTableAndFreshSerials)
{
	for (int version : { 60, 61, 62, 68 })
	{
		SCOPED_TRACE(version);
		MapFixture f(version);
		BuildFixtureMap(f);
		std::string root = f.Game.Root.string();
		ProbeResult dump = RunProbe(VE_PROBE_PATH, With(With({ "resource-dump", "--root", root }, GameOptions(f)), { root + "/Maps", "TestMap" }));
		ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
		std::vector<std::string> lines = Lines(dump.Out);
		EXPECT_TRUE(Has(lines, "Model Model0"));
		// The builder makes only zones 0 to 2; loading fills the table up to 64.
		EXPECT_TRUE(Has(lines, "Zones 64"));
		EXPECT_TRUE(Has(lines, "LightMaps 5"));
		EXPECT_TRUE(Has(lines, "serials 0..4"));
		EXPECT_TRUE(Has(lines, "Level MyLevel"));
		EXPECT_TRUE(Has(lines, "Actors 2"));
		EXPECT_TRUE(Has(lines, "Polys Model0Polys"));
		// In versions 60 and 61 the nodes appear as an object of their own in the dump, in 62 and
		// 68 they do not. The number of digest lines falls from 8 to 3 at the same border.
		EXPECT_EQ(Has(lines, "BspNodes Model0Nodes"), version <= 61);
		// The prefix takes 7 of the 47 characters, leaving 40 for the digest.
		EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("digest ", 0) == 0 && l.size() == 47; }),
			version <= 61 ? 8 : 3);

		// Every byte of the map's objects is read; saved again, the objects dump the same.
		ProbeResult all = RunProbe(VE_PROBE_PATH, With(With({ "load-all", root }, GameOptions(f)), { "--consumed" }));
		ASSERT_EQ(all.ExitCode, 0) << all.Err;
		// Unread bytes leave the exit code at 0, as LoadAllNamesBodiesLeftPartlyUnread shows, so
		// the lines themselves must be searched.
		for (const std::string& line : Lines(all.Out))
		{
			EXPECT_EQ(line.rfind("failed", 0), std::string::npos) << line;
			// Limited to the fixture's own map: an unread line about another package passes.
			EXPECT_EQ(line.find("unread TestMap."), std::string::npos) << line;
		}
		std::filesystem::create_directories(f.Game.Path("Out"));
		ProbeResult saved = RunProbe(VE_PROBE_PATH,
			With(With({ "package-roundtrip", "--root", root }, GameOptions(f)), { f.Game.Path("Maps/TestMap.unr"), f.Game.Path("Out/TestMap.unr") }));
		ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
		// The copy keeps its file name and only the folder differs, so the two dumps can be
		// compared word for word.
		ProbeResult again = RunProbe(VE_PROBE_PATH, With(With({ "resource-dump", "--root", root }, GameOptions(f)), { f.Game.Path("Out"), "TestMap" }));
		ASSERT_EQ(again.ExitCode, 0) << again.Err;
		EXPECT_EQ(again.Out, dump.Out);
	}
}

// The game's maps carry the trailer that real maps hold after their paths: nothing of them is left
// unread, and a saved map saves again to the same bytes.
TEST(ProbeLevel, MapsWithTheLevelTrailerLoadWhollyAndRoundTrip)
{
	MiniGameOptions options;
	options.Maps = true;
	options.LevelTrailer = true;
	MiniGame game(options);
	std::vector<std::string> gameOptions = RootedGameOptions(game);
	// The first two entries of gameOptions are --root and its value. They are cut off because this
	// command gets the root as a plain argument.
	ProbeResult all = RunProbe(VE_PROBE_PATH, With({ "load-all", game.Root.string() }, With(std::vector<std::string>(gameOptions.begin() + 2, gameOptions.end()), { "--consumed" })));
	ASSERT_EQ(all.ExitCode, 0) << all.Err;
	// Stricter than the fixture map's test: no package at all may be reported as unread.
	EXPECT_EQ(all.Out.find("unread "), std::string::npos) << all.Out;
	EXPECT_EQ(all.Out.find("failed Test"), std::string::npos) << all.Out;

	std::filesystem::create_directories(game.Path("Out"));
	std::filesystem::create_directories(game.Path("Again"));
	ProbeResult saved = RunProbe(VE_PROBE_PATH, With(With({ "package-roundtrip" }, gameOptions), { game.Path("Maps/Test.unr"), game.Path("Out/Test.unr") }));
	ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
	ProbeResult again = RunProbe(VE_PROBE_PATH, With(With({ "package-roundtrip" }, gameOptions), { game.Path("Out/Test.unr"), game.Path("Again/Test.unr") }));
	ASSERT_EQ(again.ExitCode, 0) << again.Err;
	// The first save may differ from the file the test wrote. What must hold is that saving
	// settles, so the second copy is compared with the first, not with the original.
	EXPECT_EQ(ReadTestFile(game.Path("Again/Test.unr")), ReadTestFile(game.Path("Out/Test.unr")));
}

// Every map of the mini game, and one whose actor carries values of properties its class lacks (of each
// kind a tag can tell), saved by the writer means what it meant: every property value of every export,
// and every value kept for a property the class lacks by what it names, the same before and after.
TEST(ProbeLevel, EveryMapRoundTripsWithEveryValueTheSame)
{
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	MiniGameMap lost { "Lost", { { "Engine.Actor", "Plain0" } } };
	lost.Contents = [](MapPackageBuilder& map, int32_t levelInfo, std::vector<int32_t>& actors) {
		int32_t sounds = map.B.AddImport("Core", "Package", 0, "FarSounds");
		// Boom lies inside the FarSounds import, which is why its value is printed with the path
		// FarSounds.Boom.
		int32_t boom = map.B.AddImport("Engine", "Sound", sounds, "Boom");
		int32_t hiss = map.B.AddImport("Engine", "Sound", sounds, "Hiss");
		actors.push_back(map.AddTagged("Engine.Actor", "Odd0", [&](TaggedPropertyWriter& tags) {
			tags.NameValue("LostName", "BaseTag");
			tags.Object("LostImport", boom);
			tags.Object("LostExport", levelInfo);
			tags.Object("LostSounds", hiss, 2);
			// The struct's bytes are an object reference, a 32-bit 12 and a byte 3. An index means
			// something only within its own package, so the probe prints the object's name for it
			// and the rest as hex: 0c000000 is 12 with the low byte first, then 03.
			ByteWriter region;
			region.Index(levelInfo);
			region.I32(12);
			region.U8(3);
			tags.Struct("LostRegion", "PointRegion", region.Bytes);
			tags.Bool("LostFlag", true);
			tags.Byte("LostByte", 9);
			tags.Str("LostText", "still here");
		}));
	};
	game.WriteMap(lost);
	std::vector<std::string> gameOptions = RootedGameOptions(game);
	std::filesystem::create_directories(game.Path("Out"));
	int maps = 0;
	for (const auto& entry : std::filesystem::directory_iterator(game.Path("Maps")))
	{
		std::string name = entry.path().filename().string();
		SCOPED_TRACE(name);
		maps++;
		// The values are read before and after saving by the same command, so any difference comes
		// from the saved file.
		ProbeResult before = RunProbe(VE_PROBE_PATH, With(With({ "package-values" }, gameOptions), { entry.path().string() }));
		ASSERT_EQ(before.ExitCode, 0) << before.Err;
		ProbeResult saved = RunProbe(VE_PROBE_PATH, With(With({ "package-roundtrip" }, gameOptions), { entry.path().string(), game.Path("Out/" + name) }));
		ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
		ProbeResult after = RunProbe(VE_PROBE_PATH, With(With({ "package-values" }, gameOptions), { game.Path("Out/" + name) }));
		ASSERT_EQ(after.ExitCode, 0) << after.Err;
		EXPECT_EQ(after.Out, before.Out);
		// Equal output would also result if both runs dropped the kept values, so two of them are
		// looked for by their text.
		if (name == "Lost.unr")
		{
			EXPECT_NE(before.Out.find("kept LostImport type 5 element 0 value [object Sound FarSounds.Boom]"), std::string::npos) << before.Out;
			EXPECT_NE(before.Out.find("kept LostRegion type 10 struct PointRegion element 0 value [object LevelInfo Lost.LevelInfo0]0c00000003"),
				std::string::npos) << before.Out;
		}
	}
	// A loop over an empty folder would check nothing and still pass; the lower bound rules that
	// out.
	EXPECT_GE(maps, 5);
}

// The probe prints an error's whole message, each of its lines, and no call stack.
TEST(ProbeLevel, AnErrorIsPrintedWhole)
{
	MapFixture f(68);
	BuildFixtureMap(f);
	std::string root = f.Game.Root.string();
	// The line break in the package name makes the message span two lines, so printing only its
	// first line would show.
	ProbeResult dump = RunProbe(VE_PROBE_PATH, With(With({ "resource-dump", "--root", root }, GameOptions(f)), { root + "/Maps", "First\nSecond" }));
	EXPECT_EQ(dump.ExitCode, 1);
	ASSERT_NE(dump.Err.find("Could not find package"), std::string::npos) << dump.Err;
	// Takes everything from the last occurrence of the message to the end. Text in front of it is
	// ignored, but anything after it, such as a call stack, makes the comparison fail.
	EXPECT_EQ(dump.Err.substr(dump.Err.rfind("Could not find package")), "Could not find package First\nSecond\n");
}

TEST(ProbeLevel, LoadAllNamesBodiesLeftPartlyUnread)
{
	MapFixture f(68);
	// A vector array with four bytes behind its elements.
	ByteWriter vectors;
	// The first two zeros are read as an empty array, so the third value is never reached and
	// gives the 4 bytes of the expected line.
	vectors.I32(0);
	vectors.I32(0);
	vectors.I32(0x12345678);
	f.Map.AddObject("Vectors", "Padded", vectors.Bytes);
	f.Open();
	std::string root = f.Game.Root.string();
	// The same command without --consumed shows that unread bytes are reported only on request.
	ProbeResult plain = RunProbe(VE_PROBE_PATH, With({ "load-all", root }, GameOptions(f)));
	ProbeResult all = RunProbe(VE_PROBE_PATH, With(With({ "load-all", root }, GameOptions(f)), { "--consumed" }));
	ASSERT_EQ(all.ExitCode, 0) << all.Err;
	EXPECT_TRUE(Has(Lines(all.Out), "unread TestMap.Padded (Vectors): 4 bytes"));
	EXPECT_FALSE(Has(Lines(plain.Out), "unread TestMap.Padded (Vectors): 4 bytes"));
}

TEST(ProbeLevel, MeshPackagesLoadWhollyAndDumpTheSameAfterARoundTrip)
{
	struct Case
	{
		const char* Game;
		int Engine;
		int Version;
	};
	for (const Case& c : { Case { "UnrealTournament", 436, 69 }, Case { "DeusEx", 1112, 68 }, Case { "Unreal", 200, 61 } })
	{
		SCOPED_TRACE(c.Game);
		MiniGameOptions options;
		options.Game = c.Game;
		options.EngineVersion = c.Engine;
		MiniGame game(options);
		WriteMeshPackage(game, c.Version);
		std::vector<std::string> gameOptions = RootedGameOptions(game);

		ProbeResult dump = RunProbe(VE_PROBE_PATH, With(With({ "resource-dump" }, gameOptions), { game.Path("System"), "MeshPkg" }));
		ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
		std::vector<std::string> lines = Lines(dump.Out);
		// Vertices and VertexNormals are 3 frames of 6; Wedges 3 counts the wedges given to the
		// LOD body.
		for (const char* line : { "Mesh Vertex0", "Vertices 18", "Triangles 4", "VertexNormals 18", "LodMesh Lod0", "Wedges 3",
				 "SkeletalMesh Skel0", "Bones 1", "FloatWedges 1", "Animation Anim0", "Sequences 2" })
			EXPECT_TRUE(Has(lines, line)) << line << "\n" << dump.Out;

		ProbeResult all = RunProbe(VE_PROBE_PATH, With({ "load-all", game.Root.string() }, With(std::vector<std::string>(gameOptions.begin() + 2, gameOptions.end()), { "--consumed" })));
		ASSERT_EQ(all.ExitCode, 0) << all.Err;
		for (const std::string& line : Lines(all.Out))
		{
			EXPECT_EQ(line.rfind("failed", 0), std::string::npos) << line;
			EXPECT_EQ(line.find("unread MeshPkg."), std::string::npos) << line;
		}

		std::filesystem::create_directories(game.Path("Out"));
		ProbeResult saved = RunProbe(VE_PROBE_PATH,
			With(With({ "package-roundtrip" }, gameOptions), { game.Path("System/MeshPkg.u"), game.Path("Out/MeshPkg.u") }));
		ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
		ProbeResult again = RunProbe(VE_PROBE_PATH, With(With({ "resource-dump" }, gameOptions), { game.Path("Out"), "MeshPkg" }));
		ASSERT_EQ(again.ExitCode, 0) << again.Err;
		EXPECT_EQ(again.Out, dump.Out);
	}
}

TEST(ProbeLevel, AnimPlayPrintsEachUpdateWithItsEventsAndNotifies)
{
	MiniGame game;
	MapPackageBuilder pkg(69);
	// Ten frames at 10 a second make Run last one second, so at normal speed the frame position,
	// which goes from 0 to 1, equals the time played.
	AddMeshExport(pkg, "Mesh", "Runner", StripMesh(10, 2, { { "Run", "Moving", 0, 10, 10.0f, { { 0.5f, "Footstep" } } } }));
	game.WritePackage("System/AnimPkg.u", pkg.B);
	std::vector<std::string> options = RootedGameOptions(game);

	struct Case
	{
		std::vector<std::string> Args;
		std::vector<std::string> Expected;
	};
	// The last two arguments are the time step and the number of updates. In the first case 0.95
	// goes past the notify at 0.5 and the last frame at 1 - 1/10 = 0.9, where the animation stops
	// with rate 0. In the second the tween uses 0.1 of the first 0.3, and the other 0.2 at rate 2
	// reaches 0.4. The next update adds 0.6 and arrives at 1.0, which wraps to 0, passing the
	// notify and the last frame on the way.
	const Case cases[] = {
		{ { "Run", "0.95", "1" },
			{ "notify Footstep", "event AnimEnd", "t 0.950000 frame 0.900000 last 0.900000 rate 0.000000 finished 1" } },
		{ { "Run", "--loop", "--tween", "0.1", "--rate", "2", "0.3", "2" },
			{ "t 0.300000 frame 0.400000 last 0.900000 rate 2.000000 finished 0", "notify Footstep", "event AnimEnd",
				"t 0.600000 frame 0.000000 last 0.900000 rate 2.000000 finished 0" } },
	};
	for (const Case& c : cases)
	{
		// The argument counts, 3 and 8, tell the two cases apart in a failure message.
		SCOPED_TRACE(c.Args.size());
		ProbeResult run = RunProbe(VE_PROBE_PATH, With(With(With({ "anim-play" }, options), { game.Path("System"), "AnimPkg", "Runner" }), c.Args));
		ASSERT_EQ(run.ExitCode, 0) << run.Err;
		// The whole output is compared, so an event raised twice or in the wrong order fails too.
		EXPECT_EQ(Lines(run.Out), c.Expected);
	}
}
