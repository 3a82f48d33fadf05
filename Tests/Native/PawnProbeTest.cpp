#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
	using Lines = std::vector<std::string>;

	Lines Probe(const Lines& args)
	{
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		Lines lines;
		std::istringstream in(result.Out);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	struct NavGame
	{
		TempFolder Folder;
		std::string Root = (Folder.Root / "game").string();

		NavGame() { EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", Root, "--nav" }).ExitCode, 0); }

		Lines Call(const Lines& more) const
		{
			Lines args = { "native-call", Root, "--game", "UnrealTournament", "--engine", "436", "--build", "436", "--map", "Nav", "--self", "Bot0" };
			args.insert(args.end(), more.begin(), more.end());
			return Probe(args);
		}
	};
}

TEST(PawnProbe, TheBotOnTheNavMapHeadsDownTheCheaperSideOfTheDiamond)
{
	NavGame game;
	// Bot0 stands on Start, so the route begins at Right, the first node of the chain of cost 250.
	Lines expected = { "arg 0 obj Goal", "arg 1 none", "arg 2 bool true", "arg 3 obj Right", "self RouteCache[0] Right", "self RouteCache[1] Goal" };
	for (int i = 2; i < 16; i++)
		expected.push_back("self RouteCache[" + std::to_string(i) + "] None");
	EXPECT_EQ(game.Call({ "Pawn.FindPathToward", "obj:Goal", "none", "bool:true", "out:obj", "--print", "RouteCache" }), expected);

	// A random destination is one of the map's navigation points: the start node or a node of its flood.
	Lines random = game.Call({ "Pawn.FindRandomDest", "none", "out:obj" });
	ASSERT_EQ(random.size(), 2u);
	EXPECT_EQ(random[0], "arg 0 none");
	EXPECT_TRUE(random[1] == "arg 1 obj Start" || random[1] == "arg 1 obj Left" || random[1] == "arg 1 obj Right" || random[1] == "arg 1 obj Goal")
		<< random[1];

}

TEST(PawnProbe, EveryNativeOfPawnAndNavigationPointIsBound)
{
	struct Case
	{
		const char* Game;
		const char* Engine;
		const char* Build;
		const char* Figures;
	};
	// Deus Ex adds six AI and path node queries of its own.
	const Case cases[] = {
		{ "UnrealTournament", "436", "436", "total native 28 bound 28 unbound 0" },
		{ "DeusEx", "500", "1112", "total native 34 bound 34 unbound 0" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Game);
		TempFolder folder;
		std::string root = (folder.Root / "game").string();
		ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root, "--game", c.Game, "--engine", c.Engine, "--build", c.Build }).ExitCode, 0);
		EXPECT_EQ(Probe({ "native-coverage", root, "--game", c.Game, "--engine", c.Engine, "--build", c.Build, "--class", "Pawn,NavigationPoint" }),
			Lines({ c.Figures }));
	}
}
