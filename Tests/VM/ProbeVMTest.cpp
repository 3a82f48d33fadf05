/*
 * Runs the probe program on script packages that the tests write to temporary folders, and checks
 * its exit code, output and error text. ProbeVMTest covers the bytecode commands, which dump one
 * function or state or read all code of the named packages. The ProbeScriptCallTest tests call
 * script functions of a game folder with arguments such as str:y and int:0. A package has to be
 * saved before the probe starts, as the files are all that the two share.
 */
#include "ScriptFixture.h"

#include "Support/FakeGameFolder.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace
{
	// gtest makes a new fixture for each test, so a test may overwrite a package, as the damaged
	// TestPkg does, without disturbing the others.
	struct ProbeVMTest : testing::Test
	{
		void SetUp() override
		{
			BuildMiniCore().Save(Folder.Path("Core.u"));
			BuildScriptPkg().Save(Folder.Path("TestPkg.u"));
		}

		// Puts the package folder right after the command: { "bytecode-all", "Core" } becomes
		// bytecode-all, folder, Core. The list must therefore hold at least the command, as
		// begin() + 1 is invalid on an empty vector. It is taken by value, so the insertion stays
		// in here.
		ProbeResult Run(std::vector<std::string> args)
		{
			args.insert(args.begin() + 1, Folder.Root.string());
			return RunProbe(VE_PROBE_PATH, args);
		}

		TempFolder Folder;
	};
}

TEST_F(ProbeVMTest, DumpsTheStatementTreesOfAFunctionOrState)
{
	ProbeResult fire = Run({ "bytecode-dump", "TestPkg", "Thing.Fire" });
	EXPECT_EQ(fire.ExitCode, 0) << fire.Err;
	// The number after @ is the byte offset of a token. Let takes 1 byte, InstanceVariable 1 and a
	// 4-byte reference, so IntConst starts at 6; with its 4-byte value it ends at 11. The call to
	// Fire takes 6 bytes, which puts Return at 17 and its Nothing at 18, 19 bytes in all.
	EXPECT_EQ(fire.Out,
		"Thing.Fire: 3 statements, 19 bytes\n"
		"Let @0\n"
		"  InstanceVariable @1 Count\n"
		"  IntConst @6 70000\n"
		"VirtualFunction @11 Fire\n"
		"Return @17\n"
		"  Nothing @18\n");

	ProbeResult idle = Run({ "bytecode-dump", "TestPkg", "Thing.Idle" });
	// The label table makes up 17 of the 18 bytes: its token, then 8 bytes for Begin and 8 for the
	// closing entry, which isn't printed.
	EXPECT_EQ(idle.Out, "Thing.Idle: 2 statements, 18 bytes\nStop @0\nLabelTable @1 Begin=0\n");
	// A third part in the path selects a function declared inside a state.
	ProbeResult tick = Run({ "bytecode-dump", "TestPkg", "Thing.Idle.Tick" });
	EXPECT_EQ(tick.Out, "Thing.Idle.Tick: 1 statements, 2 bytes\nReturn @0\n  Nothing @1\n");

	ProbeResult missing = Run({ "bytecode-dump", "TestPkg", "Thing.Jump" });
	EXPECT_EQ(missing.ExitCode, 1);
	EXPECT_EQ(missing.Err, "No function or state Thing.Jump in package TestPkg\n");
}

TEST_F(ProbeVMTest, ReadsAllCodeOfPackagesAndReportsEachFailure)
{
	ProbeResult all = Run({ "bytecode-all", "Core", "TestPkg" });
	EXPECT_EQ(all.ExitCode, 0) << all.Err;
	// States count as functions here: Fire has 3 statements, Idle 2 and Tick 1. Core adds nothing
	// to the sums.
	EXPECT_EQ(all.Out, "functions 3 statements 6 failed 0\n");

	// Fire's recorded size disagrees with its tokens: Fire fails, and with it the class that declares it;
	// the state and its function still load.
	BuildScriptPkg(1).Save(Folder.Path("TestPkg.u"));
	ProbeResult damaged = Run({ "bytecode-all", "TestPkg" });
	// Packages that fail to load in part still give exit code 0; the failures show in the output.
	// The 3 remaining statements are those of Idle and Tick, while the count of functions still
	// includes Fire.
	EXPECT_EQ(damaged.ExitCode, 0) << damaged.Err;
	EXPECT_EQ(damaged.Out,
		"functions 3 statements 3 failed 2\n"
		"failed TestPkg.Thing: Bytecode load failed (loading Function Thing.Fire of package TestPkg)\n"
		"failed TestPkg.Thing.Fire: Bytecode load failed (loading Function Thing.Fire of package TestPkg)\n");
}

// With --root and the game options the probes open the game folder as the game does: the packages of its
// search paths are found beside those of PKGDIR, which alone lacks the Core that TestPkg imports.
TEST_F(ProbeVMTest, OpensAGameFolderGivenByRoot)
{
	FakeGameFolder game("UnrealTournament", 436);
	// A folder apart from the fixture's, which holds a Core.u as well. With TestPkg alone in it,
	// Core can come from nowhere but the game folder.
	TempFolder packages;
	BuildScriptPkg().Save(packages.Path("TestPkg.u"));
	const std::vector<std::string> options = { "--root", game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436" };
	// Builds command, options, package folder, names, in that order. Without the root, the same
	// call shows what the folder can do by itself.
	auto run = [&](const std::string& command, const std::vector<std::string>& rest, bool withRoot) {
		std::vector<std::string> args = { command };
		if (withRoot)
			args.insert(args.end(), options.begin(), options.end());
		args.push_back(packages.Root.string());
		args.insert(args.end(), rest.begin(), rest.end());
		return RunProbe(VE_PROBE_PATH, args);
	};

	ProbeResult all = run("bytecode-all", { "Core", "TestPkg" }, true);
	EXPECT_EQ(all.ExitCode, 0) << all.Err;
	EXPECT_EQ(all.Out, "functions 3 statements 6 failed 0\n");
	ProbeResult dump = run("bytecode-dump", { "TestPkg", "Thing.Idle.Tick" }, true);
	EXPECT_EQ(dump.Out, "Thing.Idle.Tick: 1 statements, 2 bytes\nReturn @0\n  Nothing @1\n") << dump.Err;

	ProbeResult bare = run("bytecode-all", { "TestPkg" }, false);
	// Looks for this one line in the output and leaves the rest of it open.
	EXPECT_NE(bare.Out.find("failed TestPkg.Thing: Could not find package Core (loading Class Thing of package TestPkg)\n"), std::string::npos) << bare.Out;
	// A root without the game options is refused: the usage text goes to the error output. rfind
	// with position 0 tests whether the text begins with the given words.
	ProbeResult missingGame = RunProbe(VE_PROBE_PATH, { "bytecode-all", "--root", game.Root.string(), packages.Root.string(), "TestPkg" });
	EXPECT_EQ(missingGame.ExitCode, 1);
	EXPECT_EQ(missingGame.Err.rfind("usage: bytecode-all", 0), 0u) << missingGame.Err;
}

TEST(ProbeScriptCallTest, CallsAGameFolderFunctionWithTypedArgumentsAndPrintsResultOutsAndTime)
{
	// Calls.Thing: function string Echo(string Text, out int Count, optional name Tag) { Count = 7; return Text; }
	FakeGameFolder game("UnrealTournament", 436);
	BuildMiniCore().Save(game.Path("System/Core.u"));
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	ScriptPackageBuilder::Function echo{ "Echo", {}, 0, 0,
		{ { "StrProperty", "Text", 1, 0x80 }, { "IntProperty", "Count", 1, 0x180 }, { "NameProperty", "Tag", 1, 0x90 },
			{ "StrProperty", "ReturnValue", 1, 0x480 } } };
	// The code of Echo needs the export numbers of Text and Count, which exist once the class is
	// added. So the class is first added to a copy without code, and the numbers are read there.
	// They hold in pkg because it adds the same class from the same starting point; a change to
	// one AddClass call has to be made in the other.
	ScriptPackageBuilder layout = pkg;
	layout.AddClass("Thing", object, {}, {}, 0, { echo });
	int32_t text = layout.ExportRef("Text"), count = layout.ExportRef("Count");
	echo.Code = StoredScript([&](BytecodeAssembler& a) {
		a.Token(Op::Let).Token(Op::LocalVariable).Object(count).Token(Op::IntConst).I32(7);
		a.Token(Op::Return).Token(Op::LocalVariable).Object(text);
	});
	pkg.AddClass("Thing", object, {}, {}, 0, { echo });
	pkg.Save(game.Path("System/Calls.u"));
	auto call = [&](const std::vector<std::string>& rest) {
		std::vector<std::string> args = { "script-call", game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436" };
		args.insert(args.end(), rest.begin(), rest.end());
		return RunProbe(VE_PROBE_PATH, args);
	};

	ProbeResult once = call({ "Calls.Thing.Echo", "str:y", "int:0" });
	EXPECT_EQ(once.ExitCode, 0) << once.Err;
	// Out values are listed by parameter position from 0, so Count is 1. The 0 passed in has been
	// replaced by 7, and the optional Tag could be left out.
	EXPECT_EQ(once.Out, "result y\nout 1 7\n");
	ProbeResult repeated = call({ "Calls.Thing.Echo", "str:face", "int:3", "name:Skin", "--repeat", "50" });
	EXPECT_EQ(repeated.ExitCode, 0) << repeated.Err;
	// The time per call differs from run to run, so the check ends just before it.
	EXPECT_EQ(repeated.Out.rfind("result face\nout 1 7\nper call ", 0), 0u) << repeated.Out;

	EXPECT_EQ(call({ "Calls.Thing.Missing" }).Out, "Calls.Thing.Missing is not a function\n");
	// In turn: an argument without a type, a type the command doesn't take, a function path
	// without its package, and --repeat without a number.
	for (const std::vector<std::string>& wrong : { std::vector<std::string>{ "Calls.Thing.Echo", "text" }, { "Calls.Thing.Echo", "vector:1" },
			 { "Thing.Echo" }, { "Calls.Thing.Echo", "--repeat" } })
	{
		ProbeResult usage = call(wrong);
		EXPECT_EQ(usage.ExitCode, 1) << wrong[0];
		EXPECT_EQ(usage.Err.rfind("usage: script-call ROOT", 0), 0u) << usage.Err;
	}
}

// The game's option parsing, run by the probe on the mini game's GameInfo: the URL's options are taken one by
// one (GrabOption), split at "=" (GetKeyValue) and their keys compared without letter case.
TEST(ProbeScriptCallTest, ParsesTheOptionsOfAURLWithGameInfoScripts)
{
	MiniGame game;
	auto call = [&](const std::vector<std::string>& rest) { return RunProbe(VE_PROBE_PATH, game.ProbeArgs("script-call", rest)); };
	const std::string url = "str:?Name=Player?Class=Botpack.TMale1?team=1?skin=x?face=y";

	ProbeResult face = call({ "Engine.GameInfo.ParseOption", url, "str:face", "--repeat", "2000" });
	EXPECT_EQ(face.ExitCode, 0) << face.Err;
	EXPECT_EQ(face.Out.rfind("result y\nper call ", 0), 0u) << face.Out << face.Err;

	struct Case
	{
		std::vector<std::string> Args;
		std::string Out;
	};
	// GrabOption takes an option off the front if the text starts with "?": "?a=1?b" leaves "?b"
	// and gives "a=1", while "plain" returns False and keeps both values passed in. That is why
	// ParseOption finds no face in a URL lacking the first "?". GetKeyValue splits at the first
	// "=", so "a=b=c" gives a and "b=c"; without one the whole text is the key and the old value v
	// is emptied.
	for (const Case& c : std::vector<Case>{
			 { { "Engine.GameInfo.ParseOption", url, "str:TEAM" }, "result 1\n" },
			 { { "Engine.GameInfo.ParseOption", url, "str:Class" }, "result Botpack.TMale1\n" },
			 { { "Engine.GameInfo.ParseOption", url, "str:Name" }, "result Player\n" },
			 { { "Engine.GameInfo.ParseOption", url, "str:Mesh" }, "result \n" },
			 { { "Engine.GameInfo.ParseOption", "str:Name=Player?face=y", "str:face" }, "result \n" },
			 { { "Engine.GameInfo.GrabOption", "str:?a=1?b", "str:" }, "result True\nout 0 ?b\nout 1 a=1\n" },
			 { { "Engine.GameInfo.GrabOption", "str:?last", "str:old" }, "result True\nout 0 \nout 1 last\n" },
			 { { "Engine.GameInfo.GrabOption", "str:plain", "str:old" }, "result False\nout 0 plain\nout 1 old\n" },
			 { { "Engine.GameInfo.GetKeyValue", "str:a=b=c", "str:", "str:" }, "result \nout 1 a\nout 2 b=c\n" },
			 { { "Engine.GameInfo.GetKeyValue", "str:skin", "str:k", "str:v" }, "result \nout 1 skin\nout 2 \n" },
		 })
	{
		ProbeResult result = call(c.Args);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		EXPECT_EQ(result.Out, c.Out) << c.Args[0] << " " << c.Args[1];
	}
}
