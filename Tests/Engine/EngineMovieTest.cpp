#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
	// A "playavi" line through ve_probe engine-movie in a headless mini game; the output without the
	// probe's other lines: the films, the drawn pictures, the error and the input state.
	class EngineMovieTest : public testing::Test
	{
	protected:
		EngineMovieTest() : Game(WithMaps()) {}

		static MiniGameOptions WithMaps()
		{
			MiniGameOptions options;
			options.Maps = true;
			return options;
		}

		std::vector<std::string> Play(std::vector<std::string> options, std::vector<std::string> prefixes = { "play ", "drawn ", "input ", "log: " })
		{
			std::vector<std::string> args = { "engine-movie", Game.Root.string(), "--game", Game.Options.Game, "--engine",
				std::to_string(Game.Options.EngineVersion), "--build", std::to_string(Game.Info.BuildVersion) };
			args.insert(args.end(), options.begin(), options.end());
			ProbeResult result = RunProbe(VE_PROBE_PATH, args);
			EXPECT_EQ(result.ExitCode, 0) << result.Err;
			std::vector<std::string> lines;
			for (const std::string& line : OutputLines(result.Out))
			{
				for (const std::string& prefix : prefixes)
				{
					if (line.rfind(prefix, 0) == 0)
						lines.push_back(line);
				}
			}
			return lines;
		}

		static std::vector<std::string> Drawn(int first, int last)
		{
			std::vector<std::string> lines;
			for (int i = first; i <= last; i++)
				lines.push_back("drawn " + std::to_string(i));
			return lines;
		}

		static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
		{
			std::vector<std::string> lines;
			for (const auto& part : parts)
				lines.insert(lines.end(), part.begin(), part.end());
			return lines;
		}

		HomeScope Home;
		MiniGame Game;
	};
}

TEST_F(EngineMovieTest, AFilmShowsEveryPictureOnItsClockThenInputIsBack)
{
	// 30 pictures at 15 a second on 10 ms steps: none is overtaken.
	EXPECT_EQ(Play({ "--fake-film", "film.avi:frames=30,fps=15", "--step-ms", "10", "playavi film.avi X" }),
		Join({ { "play film.avi" }, Drawn(0, 29), { "input on" } }));
	// A fourth word changes nothing; two words play nothing.
	EXPECT_EQ(Play({ "--fake-film", "film.avi:frames=3,fps=15", "playavi film.avi X Z" }), Join({ { "play film.avi" }, Drawn(0, 2), { "input on" } }));
	EXPECT_EQ(Play({ "--fake-film", "film.avi:frames=3,fps=15", "playavi film.avi" }), (std::vector<std::string>{ "input on" }));
}

TEST_F(EngineMovieTest, SlowStepsSkipPicturesAndCountAtMostOneSecond)
{
	// Steps of 2.5 s count as 1 s each, the first one too (the clock restarted as the films opened):
	// picture 15 is shown, those before it are passed over, and the next step ends the film.
	EXPECT_EQ(Play({ "--fake-film", "film.avi:frames=30,fps=15", "--step-ms", "2500", "playavi film.avi X" }),
		(std::vector<std::string>{ "play film.avi", "drawn 15", "input on" }));
	// Steps of 125 ms at 15 pictures a second: every other picture is passed over.
	EXPECT_EQ(Play({ "--fake-film", "film.avi:frames=15,fps=15", "--step-ms", "125", "playavi film.avi X" }),
		(std::vector<std::string>{ "play film.avi", "drawn 1", "drawn 3", "drawn 5", "drawn 7", "drawn 9", "drawn 11", "drawn 13", "input on" }));
}

TEST_F(EngineMovieTest, TheYSequencePlaysTheMainFilmOverTheOpeningOne)
{
	std::vector<std::string> films = { "--fake-film", "buildup.avi:frames=3,fps=15", "--fake-film", "main.avi:frames=4,fps=15", "--fake-film",
		"breakdn.avi:frames=2,fps=15" };
	std::vector<std::string> yes = films;
	yes.push_back("playavi main.avi Y Z");
	EXPECT_EQ(Play(yes), Join({ { "play buildup.avi" }, Drawn(0, 2), { "play main.avi background" }, Drawn(0, 3), { "play breakdn.avi" }, Drawn(0, 1),
							 { "input on" } }));
	// Each frame of the device draws the picture, and the carved opening picture over the main film.
	std::vector<std::string> draws = Play(yes, { "film-draws " });
	ASSERT_EQ(draws.size(), 3u);
	for (size_t film = 0; film < draws.size(); film++)
	{
		int frames = 0, tiles = 0;
		ASSERT_EQ(std::sscanf(draws[film].c_str(), "film-draws %d tiles %d", &frames, &tiles), 2) << draws[film];
		EXPECT_GT(frames, 0);
		EXPECT_EQ(tiles, film == 1 ? 2 * frames : frames) << draws[film];
	}
	// Three words: the Y is not looked at.
	std::vector<std::string> three = films;
	three.push_back("playavi main.avi Y");
	EXPECT_EQ(Play(three), Join({ { "play main.avi" }, Drawn(0, 3), { "input on" } }));
}

TEST_F(EngineMovieTest, EscapeOrCloseEndsTheWholeSequence)
{
	std::vector<std::string> films = { "--fake-film", "buildup.avi:frames=30,fps=15", "--fake-film", "main.avi:frames=4,fps=15", "--fake-film",
		"breakdn.avi:frames=2,fps=15", "--step-ms", "10" };
	for (const char* option : { "--escape-at", "--close-at" })
	{
		std::vector<std::string> args = films;
		args.insert(args.end(), { option, "0.5", "playavi main.avi Y Z" });
		// Picture 8 is drawn at 0.53 s; the key arrives with the next pump.
		EXPECT_EQ(Play(args), Join({ { "play buildup.avi" }, Drawn(0, 8), { "input on" } })) << option;
	}
}

TEST_F(EngineMovieTest, AMissingOrBrokenFilmIsLoggedAndInputComesBack)
{
	EXPECT_EQ(Play({ "playavi nothing.avi X" }), (std::vector<std::string>{ "log: Error playing nothing.avi: No movie file nothing.avi in the game's folders", "input on" }));
	// A picture that does not decode ends the film where it is.
	std::vector<std::string> broken = Play({ "--fake-film", "film.avi:frames=30,fps=15,bad=5", "playavi film.avi X" });
	ASSERT_EQ(broken.size(), 8u);
	EXPECT_EQ(std::vector<std::string>(broken.begin(), broken.begin() + 6), Join({ { "play film.avi" }, Drawn(0, 4) }));
	EXPECT_EQ(broken[6].rfind("log: Error playing film.avi: ", 0), 0u) << broken[6];
	EXPECT_EQ(broken[7], "input on");
}
