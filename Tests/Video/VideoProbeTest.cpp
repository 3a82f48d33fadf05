/*
 * Runs the probe program with various commands and compares its exit code, output and error text
 * with fixed expectations, using a film that the probe itself made and two damaged copies of it.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

TEST(VideoProbe, AdpcmAgreesWithLibavcodecAndGarbageIsAnError)
{
	ProbeResult adpcm = RunProbe(VE_PROBE_PATH, { "adpcm-check", "--channels", "2", "--rate", "22050", "--block-align", "2048", "--seconds", "2" });
	EXPECT_EQ(adpcm.ExitCode, 0) << adpcm.Err;
	// Two seconds at 22050 Hz are 44100 samples per channel; at 2036 to a block they need 22
	// blocks, which decode to 22 * 2036 = 44792.
	EXPECT_EQ(adpcm.Out, "blocks 22\nsamples 44792\ndifferences 0\n");
	ProbeResult garbage = RunProbe(VE_PROBE_PATH, { "video-decode-garbage" });
	EXPECT_EQ(garbage.Out, "decode 2\n");
}

TEST(VideoProbe, TestAviInfoAndDamagedCopies)
{
	TempFolder folder;
	std::string film = folder.Path("film.avi");
	ProbeResult made = RunProbe(VE_PROBE_PATH, { "make-test-avi", film, "--seconds", "2", "--fps", "15" });
	ASSERT_EQ(made.ExitCode, 0) << made.Err;
	ProbeResult info = RunProbe(VE_PROBE_PATH, { "avi-info", film });
	EXPECT_EQ(info.ExitCode, 0) << info.Err;
	EXPECT_EQ(info.Out, "width 320\nheight 240\ncodec IV50\nrate 15\nscale 1\nframes 30\nchannels 2\nsample-rate 22050\nblock-align 2048\n"
						"video-chunks 30\nsound-chunks 22\n");

	std::string bytes = ReadTestFile(film);
	WriteTestFile(folder.Path("cut.avi"), bytes.substr(0, bytes.size() / 3));
	std::string flipped = bytes;
	// Flipping one bit of the size's low byte shifts it by 64, while the file's real length stays
	// the same.
	flipped[4] = char(flipped[4] ^ 0x40); // the RIFF size
	WriteTestFile(folder.Path("flipped.avi"), flipped);
	for (const char* name : { "cut.avi", "flipped.avi" })
	{
		ProbeResult damaged = RunProbe(VE_PROBE_PATH, { "avi-info", folder.Path(name) });
		EXPECT_EQ(damaged.ExitCode, 1) << name;
		EXPECT_EQ(damaged.Err.rfind("Damaged movie file " + folder.Path(name) + ": ", 0), 0u) << damaged.Err;
		EXPECT_EQ(damaged.Err.find('\n'), damaged.Err.size() - 1) << "one error line";
	}

	ProbeResult carve = RunProbe(VE_PROBE_PATH, { "movie-carve", "640", "480", "--row", "200" });
	EXPECT_EQ(carve.Out.substr(0, 14), "xl 188\nxr 449\n");
}
