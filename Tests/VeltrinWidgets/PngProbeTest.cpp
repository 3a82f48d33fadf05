#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

// png-decode prints the size and the SHA-1 of the RGBA pixels (the digest of the bytes 1 to 8 here),
// the same for the toolkit and for libpng, and refuses a broken file with status 1.
TEST(PngProbe, PrintsSizeAndPixelDigest)
{
	PngTestImage image;
	image.Width = 2;
	image.Height = 1;
	image.Rows = { 1, 2, 3, 4, 5, 6, 7, 8 };
	std::vector<uint8_t> file = EncodePngFile(image, {});
	TempFolder folder;
	WriteTestFile(folder.Path("probe.png"), std::string(file.begin(), file.end()));
	WriteTestFile(folder.Path("broken.png"), "\1\2\3");

	const std::string expected = "2 1 dd5783bcf1e9002bc00ad5b83a95ed6e4ebb4ad5\n";
	ProbeResult toolkit = RunProbe(VE_PROBE_PATH, { "png-decode", folder.Path("probe.png") });
	EXPECT_EQ(toolkit.ExitCode, 0);
	EXPECT_EQ(toolkit.Out, expected);
	ProbeResult libpng = RunProbe(VE_PROBE_PATH, { "png-decode", "--libpng", folder.Path("probe.png") });
	EXPECT_EQ(libpng.ExitCode, 0);
	EXPECT_EQ(libpng.Out, expected);

	ProbeResult refused = RunProbe(VE_PROBE_PATH, { "png-decode", folder.Path("broken.png") });
	EXPECT_EQ(refused.ExitCode, 1);
	EXPECT_EQ(refused.Err, "Could not decode PNG file (error 27)\n");
}
