#include "Support/ProbeRun.h"
#include "UObject/Resources/TextureTestSupport.h"
#include "Utils/SHA1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Textures whose mips do not fit their bytes, handed to the Vulkan device (lavapipe) and the OpenGL device
// (llvmpipe) through the probes, which read back what the device holds.
namespace
{
	std::string WhiteTexelDigest()
	{
		const uint8_t white[4] = { 255, 255, 255, 255 };
		sha1::SHA1 digest;
		digest.Update(white, sizeof(white));
		digest.Finish();
		return digest.HexDigest();
	}
}

// A mip whose record says more than its bytes hold (a side of 2^31 - 1, bytes short of the record) or
// whose level is larger than its bytes (a texture claiming 16384 x 16384 over a 4 x 4 mip) is refused: the
// white fallback on both devices, never an upload sized by the record (that asked the OpenGL device for
// gigabytes). The probes read back the one white texel; a whole texture comes back at its size.
TEST(DamagedMipTest, AMipWhoseSizesDoNotFitItsBytesUploadsAsTheWhiteFallback)
{
	struct Case
	{
		std::string Name;
		uint8_t Format;
		int32_t USize, VSize;
		TestMip Mip;
		bool White;
	};
	const int32_t huge = 0x7FFFFFFF;
	const Case cases[] = {
		{ "TallPaletted", 0, 64, 64, { std::vector<uint8_t>(64 * 64, 1), 64, huge, 6, 31 }, true },
		{ "WideBgra", 5, 64, 64, { std::vector<uint8_t>(64 * 64 * 4, 9), huge, 64, 31, 6 }, true },
		{ "TallBlocks", 3, 64, 64, { std::vector<uint8_t>(16 * 16 * 8, 3), 64, huge, 6, 31 }, true },
		{ "ShortBgra", 5, 8, 8, { std::vector<uint8_t>(100, 7), 8, 8, 3, 3 }, true },
		{ "Oversized", 0, 16384, 16384, { std::vector<uint8_t>(16, 1), 4, 4, 2, 2 }, true },
		{ "Whole", 0, 4, 4, { std::vector<uint8_t>(16, 1), 4, 4, 2, 2 }, false },
	};
	TextureFixture fixture;
	int32_t palette = fixture.Add("Engine", "Palette", "Grey", {}, [] {
		ByteWriter colours;
		colours.Index(256);
		colours.Append(std::vector<uint8_t>(1024, 128));
		return colours.Bytes;
	}());
	for (const Case& c : cases)
	{
		bool blocks = c.Format == 3;
		ByteWriter body;
		WriteTestMips(body, blocks ? std::vector<TestMip>{} : std::vector<TestMip>{ c.Mip }, true);
		if (blocks)
			WriteTestMips(body, { c.Mip }, true);
		fixture.Add("Engine", "Texture", c.Name, [&](TaggedPropertyWriter& tags) {
			tags.Int("USize", c.USize);
			tags.Int("VSize", c.VSize);
			if (blocks)
			{
				tags.Bool("bHasComp", true);
				tags.Byte("CompFormat", c.Format);
			}
			else
			{
				tags.Byte("Format", c.Format);
				tags.Object("Palette", palette);
			}
		}, body.Bytes);
	}
	fixture.Open();
	std::string white = "mip0 1 1 " + WhiteTexelDigest() + "\n";
	for (const char* api : { "vulkan", "opengl" })
	{
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(api) + " " + c.Name);
			ProbeResult r = RunProbe(VE_PROBE_PATH, { "texture-upload", api, fixture.Game.Root.string(), "--game", "UnrealTournament", "--engine", "436",
				"--build", "436", "Tex." + c.Name });
			ASSERT_EQ(r.ExitCode, 0) << r.Err << r.Out;
			EXPECT_EQ(r.Out.find("white fallback\n") != std::string::npos, c.White) << r.Out;
			if (c.White)
				EXPECT_NE(r.Out.find(" levels 1 offset 0\n" + std::string("white fallback\n") + white), std::string::npos) << r.Out;
			else
				EXPECT_NE(r.Out.find("mip0 4 4 "), std::string::npos) << r.Out;
		}
	}
}

// vk-upload reads back the image the device made: for block data too short for its size, or none, the one
// white texel rather than the size asked for.
TEST(DamagedMipTest, VkUploadReadsBackTheWhiteFallbackAtItsSize)
{
	struct Case
	{
		std::vector<std::string> Args;
		std::string Out;
	};
	const Case cases[] = {
		{ { "3", "64", "64", "" }, "format R8G8B8A8_UNORM\nwhite fallback\ndata ffffffff\n" },
		{ { "3", "8", "8", "0000ffff00000000" }, "format R8G8B8A8_UNORM\nwhite fallback\ndata ffffffff\n" },
		{ { "0", "64", "64", "00" }, "format R8G8B8A8_UNORM\nwhite fallback\ndata ffffffff\n" },
		{ { "3", "4", "4", "0000ffff00000000" }, "format BC1_RGBA_UNORM_BLOCK\ndata 0000ffff00000000\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Args[0] + " " + c.Args[1] + " " + c.Args[2] + " " + c.Args[3]);
		std::vector<std::string> args = { "vk-upload" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(r.ExitCode, 0) << r.Err << r.Out;
		EXPECT_EQ(r.Out, c.Out);
	}
}
