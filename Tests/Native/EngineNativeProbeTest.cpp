/*
 * Runs the probe program with different command lines and compares the text it prints with
 * expected lines. Probe starts it through RunProbe, requires exit code 0 and splits the output
 * into lines, which the tests compare whole or search with Find. Runs that are meant to fail call
 * RunProbe directly, so that exit code and error text can be checked. Tests that need game
 * packages first create a game folder, with the probe's own fixture-game command or with a package
 * built in the test, and only then pass its path to the command under test.
 */
#include "Support/FakeGameFolder.h"
#include "Support/ProbeRun.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/UFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Splits at newlines and keeps empty lines in between. A newline at the very end adds no extra
	// entry, so the last element is the last printed line; empty output gives an empty vector.
	std::vector<std::string> Lines(const std::string& out)
	{
		std::vector<std::string> lines;
		std::istringstream in(out);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	std::vector<std::string> Probe(const std::vector<std::string>& args)
	{
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		// EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
		// value. After a failed run the caller still gets the lines and goes on with its own
		// checks.
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return Lines(result.Out);
	}

	// The position of a line, or -1.
	long Find(const std::vector<std::string>& lines, const std::string& line)
	{
		// Compares whole lines and takes the first of equal ones. The result is signed, so the
		// callers' test for >= 0 fails on a missing line.
		auto it = std::find(lines.begin(), lines.end(), line);
		return it == lines.end() ? -1 : long(it - lines.begin());
	}
}

TEST(EngineNativeProbeTest, NativeRegistryListsTheRegistrationsInOrder)
{
	std::vector<std::string> lines = Probe({ "native-registry", "--game", "Unreal", "--engine", "227", "--build", "227", "--sub", "11", "--class", "GameInfo" });
	long first = Find(lines, "GameInfo.GetNetworkNumber 0 1 self");
	long replaced = Find(lines, "GameInfo.GetNetworkNumber 0 2 static replaces");
	EXPECT_GE(first, 0);
	// Relies on the check before it: with both lines missing the two positions are -1, and with
	// only the replacement missing -1 is not greater than first.
	EXPECT_GT(replaced, first);
	EXPECT_GE(Find(lines, "GameInfo.LoadTravelInventory 920 2 static"), 0);
	// The closing line counts the lines before it, itself excluded: 5 lines in all must end in
	// "total 4".
	EXPECT_EQ(lines.back(), "total " + std::to_string(lines.size() - 1));
	// Skips the total line. Searching backwards from position 0 can match only at the start, which
	// makes rfind a prefix test.
	for (size_t i = 0; i + 1 < lines.size(); i++)
		EXPECT_EQ(lines[i].rfind("GameInfo.", 0), 0u) << lines[i];

	// Without --class the whole registry is listed, so this run can show that classes registered
	// for other games are absent.
	lines = Probe({ "native-registry", "--game", "UnrealTournament", "--engine", "436", "--build", "436" });
	std::string lastLevelInfo;
	for (const std::string& line : lines)
	{
		// The dot ends the class name, so a longer name that merely begins the same way is not
		// rejected.
		for (const char* absent : { "XEmitter.", "XParticleEmitter.", "Projector.", "PathNodeIterator.", "PawnPathNodeIterator." })
			EXPECT_NE(line.rfind(absent, 0), 0u) << line;
		// Each match overwrites the one before, which leaves the last LevelInfo registration. For
		// this game InitEventManager comes last; the static LevelInfo natives after it belong to
		// Unreal 227.
		if (line.rfind("LevelInfo.", 0) == 0)
			lastLevelInfo = line;
	}
	EXPECT_EQ(lastLevelInfo, "LevelInfo.InitEventManager 650 0 self");
}

TEST(EngineNativeProbeTest, NativeCallPrintsArgumentsLogLinesAndErrors)
{
	// Arguments are numbered from 0, so the out:str after four strings is arg 4. A replaces %k, B
	// replaces %o and C replaces %w.
	std::vector<std::string> lines = Probe({ "native-call", "--game", "UnrealTournament", "--engine", "436", "--build", "436",
		"GameInfo.ParseKillMessage", "str:A", "str:B", "str:C", "str:%k killed %o with %w", "out:str" });
	EXPECT_GE(Find(lines, "arg 4 str A killed B with C"), 0);

	// Each colour byte becomes two lower-case hex digits in the order given: 255 is ff, 128 is 80,
	// 0 is 00, 255 is ff.
	lines = Probe({ "native-call", "--game", "Unreal", "--engine", "227", "--build", "227", "GameInfo.MakeColorCode", "color:255,128,0,255", "out:str" });
	EXPECT_GE(Find(lines, "arg 1 str #ff8000ff"), 0);

	// An omitted optional argument, a log line, and a binder error.
	lines = Probe({ "native-call", "--game", "Unreal", "--engine", "227", "--build", "227", "GameInfo.GetNetworkNumber", "none", "out:str" });
	EXPECT_GE(Find(lines, "log Unimplemented: GameInfo.GetNetworkNumber() [U227]"), 0);
	EXPECT_GE(Find(lines, "arg 1 str "), 0);
	// The int stands where an object is expected. The binder's error is a line of normal output
	// and the exit code stays 0, so Probe can be used here.
	lines = Probe({ "native-call", "--game", "Unreal", "--engine", "227", "--build", "227", "XEmitter.Kill", "int:1" });
	EXPECT_GE(Find(lines, "error Not an object value"), 0);

	// A function that is not registered for the game fails the run itself: exit code 1, with the
	// message in Err.
	ProbeResult missing = RunProbe(VE_PROBE_PATH, { "native-call", "--game", "UnrealTournament", "--engine", "436", "--build", "436", "XEmitter.Kill" });
	EXPECT_EQ(missing.ExitCode, 1);
	EXPECT_NE(missing.Err.find("No native XEmitter.Kill"), std::string::npos) << missing.Err;
}

TEST(EngineNativeProbeTest, NativeCallWarpsThroughTheZoneFrameOfTheFixtureGame)
{
	TempFolder folder;
	std::string root = (folder.Root / "game").string();
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root }).ExitCode, 0);
	std::vector<std::string> lines = Probe({ "native-call", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436",
		"--self", "Engine.WarpZoneInfo", "--set", "WarpCoords=(Origin=(X=100,Y=0,Z=0),XAxis=(X=0,Y=1,Z=0),YAxis=(X=-1,Y=0,Z=0),ZAxis=(X=0,Y=0,Z=1))",
		"WarpZoneInfo.Warp", "vec:10,0,0", "vec:1,0,0", "rot:0,0,0" });
	// The position becomes its dot products with the three axes plus the origin: 10,0,0 gives
	// 0,-10,0 and then 100,-10,0. The direction 1,0,0 is turned the same way without the origin.
	// The yaw of -16384 is a quarter turn, with 65536 units to a full one, and faces along that
	// new direction.
	EXPECT_EQ(lines, (std::vector<std::string>{ "arg 0 vec 100,-10,0", "arg 1 vec 0,-1,0", "arg 2 rot 0,-16384,0" }));

	// --print shows a property of Self after the call; a Self of another class fails in the cast.
	lines = Probe({ "native-call", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436", "--self", "Engine.LevelInfo",
		"--set", "Pauser=Someone", "--print", "Pauser", "LevelInfo.GetAddressURL", "out:str" });
	EXPECT_EQ(lines, (std::vector<std::string>{ "arg 0 str :7777", "self Pauser \"Someone\"" }));
	lines = Probe({ "native-call", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436", "--self", "Engine.LevelInfo",
		"WarpZoneInfo.Warp", "out:vec", "out:vec", "out:rot" });
	// The cast error is printed as output with exit code 0; at(0) throws if nothing was printed.
	EXPECT_EQ(lines.at(0), "error Could not cast object LevelInfo0 (class LevelInfo) to WarpZoneInfo");
}

TEST(EngineNativeProbeTest, NativeCallStepsTheLoopAForeachNativeStarts)
{
	TempFolder folder;
	std::string root = (folder.Root / "game").string();
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root }).ExitCode, 0);
	// A zone outside any level has no actors: the loop ends at once and leaves its variable None.
	std::vector<std::string> lines = Probe({ "native-call", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436", "--self", "Engine.ZoneInfo",
		"ZoneInfo.ZoneActors", "class:Engine.Actor", "out:obj" });
	EXPECT_EQ(lines, (std::vector<std::string>{ "yield end", "arg 0 obj Actor", "arg 1 obj None" }));
}

TEST(EngineNativeProbeTest, NativeCallRunsOnAnActorOfALoadedMap)
{
	TempFolder folder;
	std::string root = (folder.Root / "game").string();
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root, "--maps" }).ExitCode, 0);
	std::vector<std::string> common = { "native-call", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436", "--map", "Floor" };
	// Appends to a copy of common, so options of one call don't reach the next. Each call is a
	// probe run of its own, and a decal attached in one is not there in another.
	auto call = [&](const std::vector<std::string>& more) {
		std::vector<std::string> args = common;
		args.insert(args.end(), more.begin(), more.end());
		return Probe(args);
	};
	// Decal0 hangs 100 units above the floor looking down: 200 units reach it, 100 do not.
	using Lines = std::vector<std::string>;
	// Lines names a type here and hides the function of that name. The decal's four corners form a
	// 64 unit square around the origin on the floor, with the last pair of numbers running from 0
	// to 64 along its edges.
	EXPECT_EQ(call({ "--self", "Decal0", "Decal.AttachDecal", "float:200", "vec:1,0,0", "out:obj", "--print-decals" }),
		(Lines{ "arg 0 float 200", "arg 1 vec 1,0,0", "arg 2 obj LevelInfo0", "decal 5 0 32,32,0 0,0", "decal 5 1 32,-32,0 64,0",
			"decal 5 2 -32,-32,0 64,64", "decal 5 3 -32,32,0 0,64" }));
	EXPECT_EQ(call({ "--self", "Decal0", "Decal.AttachDecal", "float:100", "vec:1,0,0", "out:obj", "--print-decals" }),
		(Lines{ "arg 0 float 100", "arg 1 vec 1,0,0", "arg 2 obj None" }));

	// The mini game's login puts the player at the origin: MiniActor2 (900 units off) lies beyond 500 units,
	// everything else within, in level order.
	EXPECT_EQ(call({ "--self", "Player", "Actor.RadiusActors", "class:Engine.Actor", "out:obj", "float:500" }),
		(Lines{ "yield 0 LevelInfo0", "yield 1 Decal0", "yield 2 PlayerStart0", "yield 3 MiniActor0", "yield 4 MiniActor1", "yield 5 gameinfo",
			"yield 6 MiniPlayer0", "yield 7 PlayerReplicationInfo0", "yield end", "arg 0 obj Actor", "arg 1 obj None", "arg 2 float 500" }));
	// From the player start, 300 units away, MiniActor1 (583 units off) is beyond them too.
	EXPECT_EQ(call({ "--self", "PlayerStart0", "Actor.RadiusActors", "class:Engine.Actor", "out:obj", "float:500" }),
		(Lines{ "yield 0 LevelInfo0", "yield 1 Decal0", "yield 2 PlayerStart0", "yield 3 MiniActor0", "yield 4 gameinfo", "yield end", "arg 0 obj Actor", "arg 1 obj None",
			"arg 2 float 500" }));

	// The lambda is called on the spot to extend a copy of common. Probe would report the expected
	// failure as an error.
	ProbeResult missing = RunProbe(VE_PROBE_PATH, [&] {
		std::vector<std::string> args = common;
		args.insert(args.end(), { "--self", "Nobody", "Actor.RadiusActors", "class:Engine.Actor", "out:obj", "float:500" });
		return args;
	}());
	EXPECT_NE(missing.ExitCode, 0);
	EXPECT_NE(missing.Err.find("No actor Nobody in the map"), std::string::npos) << missing.Err;
}

TEST(EngineNativeProbeTest, NativeCoverageListsTheLoadedNativesWithoutAnImplementation)
{
	TempFolder folder;
	std::string root = (folder.Root / "game").string();
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root }).ExitCode, 0);
	std::vector<std::string> lines = Probe({ "native-coverage", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436",
		"--class", "GameInfo,StatLog,StatLogFile,Commandlet,WarpZoneInfo" });
	// The 21 are 2 of GameInfo, 10 of StatLog, 6 of StatLogFile, 1 of Commandlet and 2 of
	// WarpZoneInfo.
	EXPECT_EQ(lines, (std::vector<std::string>{ "total native 21 bound 21 unbound 0" }));

	// A package declaring natives the engine does not have.
	FakeGameFolder game("UnrealTournament", 436);
	ScriptPackageBuilder engine;
	int32_t object = engine.ClassImport("Core", "Object");
	// The FunctionNative flag is what makes a function count; index 0 leaves only its name to find
	// the implementation by.
	auto native = [](const char* name, uint16_t index) { return ScriptPackageBuilder::Function{ name, {}, UFunction::FunctionNative, index }; };
	engine.AddClass("GameInfo", object, {}, {}, 0, { native("ParseKillMessage", 0), native("Invented", 0) });
	// Scripted lacks the native flag and must not be counted, so the total below is 4 and not 5.
	engine.AddClass("WarpZoneInfo", object, {}, {}, 0, { native("Warp", 314), native("Missing", 3999), ScriptPackageBuilder::Function{ "Scripted", {}, 0, 0 } });
	game.WritePackage("System/Engine.u", engine.B);
	std::vector<std::string> common = { "native-coverage", game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436" };
	EXPECT_EQ(Probe(common), (std::vector<std::string>{ "unbound GameInfo.Invented 0", "unbound WarpZoneInfo.Missing 3999",
		"total native 4 bound 2 unbound 2" }));
	// The class filter narrows the totals as well as the unbound lines.
	common.insert(common.end(), { "--class", "GameInfo" });
	EXPECT_EQ(Probe(common), (std::vector<std::string>{ "unbound GameInfo.Invented 0", "total native 2 bound 1 unbound 1" }));
}
