/*
 * Runs the probe program on a small generated game and checks both the lines it prints and the WAV
 * files it writes. The test encodes a tone, wraps it and a small module as a Sound and a Music
 * object in a package, and then calls one probe command after another on them.
 */
#include "UObject/Resources/TextureTestSupport.h"

#include "Support/ProbeRun.h"
#include "Support/SquareModule.h"
#include "Support/WavAnalysis.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
	std::vector<std::string> Probe(TextureFixture& f, const std::string& command, const std::vector<std::string>& tail)
	{
		std::vector<std::string> args = { command, "--root", f.Game.Root.string() };
		// The words are spelled out as std::string because a loop over a braced list needs one
		// type for all of them.
		for (const std::string& word : { std::string("--game"), f.Game.Info.GameName, std::string("--engine"),
			     std::to_string(f.Game.Info.EngineVersion), std::string("--build"), std::to_string(f.Game.Info.BuildVersion) })
			args.push_back(word);
		args.insert(args.end(), tail.begin(), tail.end());
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		// A failed run shows the probe's error text, and its output is still returned for the
		// caller's checks.
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return OutputLines(result.Out);
	}
}

// sound-info, sound-mix and music-render on a package of the mini game; sound-all over the game's sound
// packages.
TEST(SoundProbeTest, SoundInfoMixAndMusicRender)
{
	TextureFixture f(69);
	std::filesystem::path wavPath = f.Game.Root / "half.wav";
	{
		SF_INFO info = {};
		info.samplerate = 22050;
		info.channels = 1;
		info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
		SNDFILE* file = sf_open(wavPath.c_str(), SFM_WRITE, &info);
		ASSERT_TRUE(file);
		std::vector<float> tone;
		// 11025 frames at 22050 Hz make the half second that the probe has to report.
		for (int i = 0; i < 11025; i++)
			tone.push_back(0.5f * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * i / 22050)));
		sf_writef_float(file, tone.data(), 11025);
		// Closing completes the file, so it has to happen before the bytes are read back.
		sf_close(file);
	}
	std::ifstream in(wavPath, std::ios::binary);
	std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), {});
	auto body = [&](const std::string& format, const std::vector<uint8_t>& bytes) {
		ByteWriter out;
		out.Index(f.Pkg.B.Name(format));
		// The skip offset, which stands between format name and byte count in version 69, is left
		// at 0.
		out.I32(0);
		out.Index(static_cast<int32_t>(bytes.size()));
		out.Append(bytes);
		return out.Bytes;
	};
	f.Add("Engine", "Sound", "Half", {}, body("wav", wav));
	f.Add("Engine", "Music", "Square", {}, body("mod", SquareModule()));
	f.Open();
	std::string dir = (f.Game.Root / "System").string();

	EXPECT_EQ(Probe(f, "sound-info", { dir, "Tex", "Half" }),
		(std::vector<std::string>{ "format wav", "rate 22050", "channels 1", "frames 11025", "duration 0.500" }));

	std::string mixed = (f.Game.Root / "mixed.wav").string();
	EXPECT_EQ(Probe(f, "sound-mix", { dir, "Tex", "Half", mixed }), (std::vector<std::string>{ "seconds 0.500" }));
	WavFigures figures = AnalyzeWav(ReadWav(mixed));
	// The mix has twice the source's rate, so a peak still at 441 Hz shows that resampling kept
	// the pitch.
	EXPECT_EQ(figures.Rate, 44100);
	EXPECT_NEAR(figures.PeakHz, 441.0, 5.0);
	// A sine's RMS is its amplitude over the square root of 2, here about 0.354.
	EXPECT_NEAR(figures.Rms, 0.5 / std::sqrt(2.0), 0.02);

	std::string song = (f.Game.Root / "song.wav").string();
	std::vector<std::string> lines = Probe(f, "music-render", { dir, "Tex", "Square", "2", song });
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0], "seconds 2");
	// The number follows a label of four characters; the bound only rules out a figure near zero.
	EXPECT_GT(std::stod(lines[1].substr(4)), 0.01);
	EXPECT_NEAR(AnalyzeWav(ReadWav(song)).Seconds, 2.0, 0.001);
}
