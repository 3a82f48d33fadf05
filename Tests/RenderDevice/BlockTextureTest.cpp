#include "RenderDevice/OpenGL/GLRenderDevice.h"
#include "RenderDevice/OpenGL/GLUploadManager.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/TextureManager.h"
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Support/HeadlessRenderWindow.h"
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/RenderScript.h"
#include "Support/TestFiles.h"
#include "UObject/Resources/TextureTestSupport.h"
#include "Utils/BlockCompression.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Block-compressed textures drawn by the Vulkan device (lavapipe) and the OpenGL device (llvmpipe).
namespace
{
	const uint32_t BuiltCodes[] = { 3, 6, 7, 8, 9, 10, 11, 12, 13, 14 };

	std::string Hex(const std::vector<uint8_t>& bytes)
	{
		std::string text;
		char pair[3];
		for (uint8_t b : bytes)
		{
			snprintf(pair, sizeof(pair), "%02x", b);
			text += pair;
		}
		return text;
	}

	// Bytes that reach every mode and end value of the codes: a fixed linear congruential sequence.
	std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed)
	{
		std::vector<uint8_t> bytes(count);
		for (uint8_t& b : bytes)
		{
			seed = seed * 1664525u + 1013904223u;
			b = uint8_t(seed >> 24);
		}
		return bytes;
	}

	// The CPU decode of the blocks as one BGRA mip, as the script's hex.
	std::string DecodedBgra(uint32_t code, const std::vector<uint8_t>& blocks, int width, int height)
	{
		BlockCompression::Codec codec;
		EXPECT_TRUE(BlockCompression::FindCodec(code, codec));
		std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
		BlockCompression::Decode(codec, blocks.data(), width, height, rgba.data());
		for (size_t i = 0; i < rgba.size(); i += 4)
			std::swap(rgba[i], rgba[i + 2]);
		return Hex(rgba);
	}

	struct DeviceRun
	{
		RenderScriptRun Run;
		bool AllSupported = true;
	};

	// Runs a script on a new device of a headless window; decodeAll first makes the device decode every
	// block code on the CPU, as a device that samples none of them does.
	DeviceRun RunOn(RenderAPI api, const std::string& script, bool decodeAll = false)
	{
		int width = 0, height = 0;
		ReadRenderScriptSize(script, width, height);
		HeadlessRenderWindow window(width, height);
		std::unique_ptr<RenderDevice> device = RenderDevice::Create(&window, api);
		device->Antialias = RenderAntialias::Off;
		device->Bloom = false;
		device->GammaCorrectScreenshots = false;
		if (decodeAll)
		{
			std::set<uint32_t> all(std::begin(BuiltCodes), std::end(BuiltCodes));
			if (api == RenderAPI::Vulkan)
				static_cast<VulkanRenderDevice*>(device.get())->Uploads->DecodedCodes = all;
			else
				static_cast<GLRenderDevice*>(device.get())->GetUploadManager()->DecodedCodes = all;
		}
		DeviceRun result;
		for (uint32_t code : BuiltCodes)
			result.AllSupported = result.AllSupported && device->SupportsTextureFormat(int32_t(code));
		result.Run = RunRenderScript(*device, script, false);
		return result;
	}

	int Channel(uint32_t pixel, int shift)
	{
		return int((pixel >> shift) & 0xFF);
	}

	// The largest channel difference between two equal-sized rectangles of a read-back (the first place
	// of it is reported when it is above tolerance).
	int LargestDifference(const RenderScriptRun& run, int ax, int bx, int y, int width, int height, int tolerance = 2)
	{
		int largest = 0;
		for (int row = y; row < y + height; row++)
			for (int column = 0; column < width; column++)
			{
				uint32_t a = run.Pixels[size_t(row) * size_t(run.Width) + size_t(ax + column)];
				uint32_t b = run.Pixels[size_t(row) * size_t(run.Width) + size_t(bx + column)];
				int worst = 0;
				for (int shift = 0; shift < 24; shift += 8)
					worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
				if (worst > tolerance && largest <= tolerance)
					ADD_FAILURE() << "at " << column << "," << row << ": " << std::hex << (a & 0xFFFFFF) << " against " << (b & 0xFFFFFF);
				largest = std::max(largest, worst);
			}
		return largest;
	}

	const RenderAPI Devices[] = { RenderAPI::Vulkan, RenderAPI::OpenGL };
	const char* DeviceName(RenderAPI api) { return api == RenderAPI::Vulkan ? "vulkan" : "opengl"; }

	// A solid DXT1 block: both end colours the same, every index 0.
	std::string SolidDxt1(uint16_t color)
	{
		return Hex({ uint8_t(color), uint8_t(color >> 8), uint8_t(color), uint8_t(color >> 8), 0, 0, 0, 0 });
	}

	uint32_t PixelAt(const RenderScriptRun& run, int x, int y)
	{
		return run.Pixels[size_t(y) * size_t(run.Width) + size_t(x)] & 0xFFFFFF;
	}
}

// A tile of each built code draws the texels of the CPU decode, whether the device
// samples the blocks or decodes them itself: the block texture on the left, its decoded BGRA twin on the right.
TEST(BlockTextureTest, EachCodeDrawsItsCpuDecode)
{
	std::string textures;
	for (uint32_t code : BuiltCodes)
	{
		BlockCompression::Codec codec;
		ASSERT_TRUE(BlockCompression::FindCodec(code, codec));
		std::vector<uint8_t> blocks = NoiseBytes(BlockCompression::PictureBytes(codec, 8, 8), code * 7919u);
		textures += "texture blocks" + std::to_string(code) + " " + std::to_string(code) + " 8 8 " + Hex(blocks) + "\n";
		textures += "texture decoded" + std::to_string(code) + " 5 8 8 " + DecodedBgra(code, blocks, 8, 8) + "\n";
	}
	for (RenderAPI api : Devices)
	{
		for (bool decodeAll : { false, true })
		{
			SCOPED_TRACE(std::string(DeviceName(api)) + (decodeAll ? " decoding on the CPU" : " sampling blocks"));
			for (uint32_t code : BuiltCodes)
			{
				SCOPED_TRACE(code);
				std::string c = std::to_string(code);
				DeviceRun run = RunOn(api, "size 128 64\n" + textures + "lock 0 0 0 1\nframe\ntile blocks" + c + " NoSmooth 0 0 64 64 0 0 8 8 1 1 1 1 1\ntile decoded" + c +
					" NoSmooth 64 0 64 64 0 0 8 8 1 1 1 1 1\nunlock\npixel 0 0\n", decodeAll);
				EXPECT_TRUE(run.AllSupported);
				ASSERT_EQ(run.Run.Pixels.size(), 128u * 64u);
				// The devices interpolate the blocks' end values without rounding to 8 bits, and the present
				// pass's gamma and dither may carry a texel half a step off one step further: 2 at most.
				EXPECT_LE(LargestDifference(run.Run, 0, 64, 0, 64, 64), 2);
			}
		}
	}
}

// Textures of 2 x 2 and 1 x 8 texels get enlarged levels (LevelOffset 1 and 2, which texture-upload
// shows) and draw as the same mips stored as BGRA at every distance: magnified, at their size and at each
// smaller size. The block textures draw on the left, their BGRA twins on the right.
TEST(BlockTextureTest, SmallTexturesDrawTheirMipsAtEveryDistance)
{
	const uint16_t colors[4] = { 0xF800, 0x07E0, 0x001F, 0xFFFF };
	const char* const bgra[4] = { "0000ffff", "00ff00ff", "ff0000ff", "ffffffff" };
	auto bgraMip = [&](int level, int texels) {
		std::string hex;
		for (int i = 0; i < texels; i++)
			hex += bgra[level];
		return hex;
	};
	std::string script = "size 128 64\nset LODBias 0\n";
	script += "texture square 3 2 2 " + SolidDxt1(colors[0]) + " mip 1 1 " + SolidDxt1(colors[1]) + "\n";
	script += "texture squareBgra 5 2 2 " + bgraMip(0, 4) + " mip 1 1 " + bgraMip(1, 1) + "\n";
	script += "texture tall 3 1 8 " + SolidDxt1(colors[0]) + SolidDxt1(colors[0]);
	for (int level = 1; level < 4; level++)
		script += " mip 1 " + std::to_string(8 >> level) + " " + SolidDxt1(colors[level]);
	script += "\ntexture tallBgra 5 1 8 " + bgraMip(0, 8);
	for (int level = 1; level < 4; level++)
		script += " mip 1 " + std::to_string(8 >> level) + " " + bgraMip(level, 8 >> level);
	// The bias takes effect from the second frame on (the Vulkan device remakes its samplers at a frame's end).
	script += "\nlock 0 0 0 1\nframe\nunlock\nlock 0 0 0 1\nframe\n";
	// A 2 x 2 texture on one pixel sits on a tie of llvmpipe's nearest mip (level of detail 1), which it
	// settles for the BGRA twin the other way: that tile is drawn smoothed only.
	const char* const squareTiles[] = { "0 0 32 32", "40 0 2 2", "48 0 3 3", "52 0 1.5 1.5", "40 8 6 6", "56 0 0.8 0.8", "44 0 1 1" };
	const char* const tallTiles[] = { "0 32 4 32", "10 32 1 8", "12 32 1 4", "14 32 1 2", "16 32 1 1", "20 32 2 16", "24 32 1 3" };
	// A tile of the texture on the left and of its twin 64 pixels to the right, the whole texture each.
	auto tiles = [&](const std::string& name, const char* flags, const char* place, const char* texels) {
		std::istringstream words(place);
		float x, y, w, h;
		words >> x >> y >> w >> h;
		std::string size = " " + std::to_string(w) + " " + std::to_string(h) + " 0 0 " + texels + " 1 1 1 1 1\n";
		return "tile " + name + " " + flags + " " + std::to_string(x) + " " + std::to_string(y) + size + "tile " + name + "Bgra " + flags + " " +
			std::to_string(x + 64.0f) + " " + std::to_string(y) + size;
	};
	for (const char* flags : { "NoSmooth", "0" })
	{
		for (const char* tile : squareTiles)
		{
			if (std::string(tile) != "44 0 1 1" || std::string(flags) != "NoSmooth")
				script += tiles("square", flags, tile, "2 2");
		}
		for (const char* tile : tallTiles)
			script += tiles("tall", flags, tile, "1 8");
		for (RenderAPI api : Devices)
		{
			SCOPED_TRACE(std::string(DeviceName(api)) + " " + flags);
			DeviceRun run = RunOn(api, script + "unlock\npixel 0 0\n");
			EXPECT_LE(LargestDifference(run.Run, 0, 64, 0, 64, 64), 2);
			// The magnified tiles show mip 0, red.
			EXPECT_EQ(PixelAt(run.Run, 16, 16), 0xFF0000u);
			EXPECT_EQ(PixelAt(run.Run, 2, 48), 0xFF0000u);
		}
		script = script.substr(0, script.find("tile "));
	}
}

// A block array shorter than its blocks draws the white fallback; one with a byte more than its blocks
// draws them. Neither reads outside its bytes (the test build checks every access). A texture of any
// code without mips, or whose first mip holds no pixels, has nothing to sample: the white fallback on
// both devices.
TEST(BlockTextureTest, DamagedBlockArrays)
{
	std::string block = SolidDxt1(0xF800);
	struct Case
	{
		std::string Texture; // the script's texture line after "texture": its name first
		uint32_t Rgb;
	};
	const Case cases[] = {
		{ "short 3 8 8 " + (block + block + block + block).substr(0, 62), 0xFFFFFF },
		{ "odd 3 8 8 " + block + block + block + block + "ab", 0xFF0000 },
		{ "shorthalf 10 8 8 " + Hex(NoiseBytes(63, 7)), 0xFFFFFF },
		{ "nomips 3 8 8 nomips", 0xFFFFFF },
		{ "nomipsbgra 5 8 8 nomips", 0xFFFFFF },
		{ "emptybgra 5 8 8 -", 0xFFFFFF },
		{ "emptypaletted 0 8 8 - palette 000000ff", 0xFFFFFF },
	};
	std::string script = "size " + std::to_string(16 * std::size(cases)) + " 16\n";
	for (const Case& c : cases)
		script += "texture " + c.Texture + "\n";
	script += "texture shortmip 7 8 8 " + Hex(NoiseBytes(64, 5)) + " mip 4 4 " + Hex(NoiseBytes(15, 6)) + "\n";
	script += "lock 0 0 0 1\nframe\n";
	for (size_t i = 0; i < std::size(cases); i++)
		script += "tile " + cases[i].Texture.substr(0, cases[i].Texture.find(' ')) + " NoSmooth " + std::to_string(16 * i) + " 0 16 16 0 0 8 8 1 1 1 1 1\n";
	script += "tile shortmip 0 0 0 1 1 0 0 8 8 1 1 1 1 1\n";
	script += "unlock\npixel 0 0\n";
	for (RenderAPI api : Devices)
	{
		SCOPED_TRACE(DeviceName(api));
		DeviceRun run = RunOn(api, script);
		for (size_t i = 0; i < std::size(cases); i++)
		{
			SCOPED_TRACE(cases[i].Texture.substr(0, cases[i].Texture.find(' ')));
			EXPECT_EQ(PixelAt(run.Run, int(16 * i + 8), 8), cases[i].Rgb);
		}
	}
}

// texture-upload hands a stored texture to a device as the scene renderer does and reads mip 0 back: each
// code's compressed-only texture comes back as the CPU decode (within 1 per channel, where a device
// rounds its interpolation otherwise; one signed step for the signed code); a texture with both sets uploads its compressed one; a 2 x 2 one
// comes back from its level 1.
TEST(BlockTextureTest, StoredTexturesReadBack)
{
	TextureFixture fixture;
	std::map<std::string, std::vector<uint8_t>> expected;
	for (uint32_t code : BuiltCodes)
	{
		BlockCompression::Codec codec;
		ASSERT_TRUE(BlockCompression::FindCodec(code, codec));
		std::vector<uint8_t> mip0 = NoiseBytes(BlockCompression::PictureBytes(codec, 8, 4), code * 104729u);
		std::vector<uint8_t> mip1 = NoiseBytes(BlockCompression::PictureBytes(codec, 4, 2), code);
		ByteWriter body;
		WriteTestMips(body, {}, true);
		WriteTestMips(body, { TestMip{ mip0, 8, 4, 3, 2 }, TestMip{ mip1, 4, 2, 2, 1 } }, true);
		std::string name = "Code" + std::to_string(code);
		fixture.Add("Engine", "Texture", name, [&](TaggedPropertyWriter& tags) {
			tags.Int("USize", 8);
			tags.Int("VSize", 4);
			tags.Bool("bHasComp", true);
			tags.Byte("CompFormat", uint8_t(code));
		}, body.Bytes);
		std::vector<uint8_t>& rgba = expected[name];
		rgba.resize(8 * 4 * 4);
		BlockCompression::Decode(codec, mip0.data(), 8, 4, rgba.data());
	}
	// A palette picture (all index 0 of a black palette) beside red DXT1 blocks; a 2 x 2 DXT1 texture.
	std::vector<uint8_t> red = { 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0 };
	int32_t palette = fixture.Add("Engine", "Palette", "Black", {}, [] {
		ByteWriter colours;
		colours.Index(256);
		colours.Append(std::vector<uint8_t>(1024, 0));
		return colours.Bytes;
	}());
	ByteWriter both;
	WriteTestMips(both, { TestMip{ std::vector<uint8_t>(16, 0), 4, 4, 2, 2 } }, true);
	WriteTestMips(both, { TestMip{ red, 4, 4, 2, 2 } }, true);
	fixture.Add("Engine", "Texture", "Both", [&](TaggedPropertyWriter& tags) {
		tags.Int("USize", 4);
		tags.Int("VSize", 4);
		tags.Object("Palette", palette);
		tags.Bool("bHasComp", true);
		tags.Byte("CompFormat", 3);
	}, both.Bytes);
	ByteWriter square;
	WriteTestMips(square, {}, true);
	WriteTestMips(square, { TestMip{ red, 2, 2, 1, 1 }, TestMip{ red, 1, 1, 0, 0 } }, true);
	fixture.Add("Engine", "Texture", "Square", [&](TaggedPropertyWriter& tags) {
		tags.Int("USize", 2);
		tags.Int("VSize", 2);
		tags.Bool("bHasComp", true);
		tags.Byte("CompFormat", 3);
	}, square.Bytes);
	fixture.Open();
	std::vector<uint8_t> redTexels;
	for (int i = 0; i < 16; i++)
		redTexels.insert(redTexels.end(), { 255, 0, 0, 255 });
	expected["Both"] = redTexels;
	expected["Square"] = std::vector<uint8_t>(redTexels.begin(), redTexels.begin() + 16);

	std::string png = (fixture.Game.Root / "mip0.png").string();
	for (const char* api : { "vulkan", "opengl" })
	{
		for (const auto& [name, rgba] : expected)
		{
			SCOPED_TRACE(std::string(api) + " " + name);
			ProbeResult r = RunProbe(VE_PROBE_PATH, { "texture-upload", api, fixture.Game.Root.string(), "--game", "UnrealTournament", "--engine", "436",
				"--build", "436", "--png", png, "Tex." + name });
			ASSERT_EQ(r.ExitCode, 0) << r.Err;
			bool small = name == "Square";
			EXPECT_NE(r.Out.find(small ? " levels 3 offset 1\n" : name == "Both" ? " levels 1 offset 0\n" : " levels 2 offset 0\n"), std::string::npos) << r.Out;
			PngReferenceResult picture = DecodePngWithLibpng(ReadFileBytes(png));
			ASSERT_TRUE(picture.Ok) << picture.Error;
			ASSERT_EQ(picture.Rgba.size(), rgba.size()) << r.Out;
			int largest = 0;
			for (size_t i = 0; i < rgba.size(); i++)
				largest = std::max(largest, std::abs(int(picture.Rgba[i]) - int(rgba[i])));
			// A signed channel has steps of 1/127, two of 255: the devices may round its interpolation one step apart.
			EXPECT_LE(largest, name == "Code13" ? 2 : 1) << r.Out;
			if (largest == 0)
			{
				// Equal pixels give texture-rgba's digest of a compressed-only texture.
				ProbeResult cpu = RunProbe(VE_PROBE_PATH, { "texture-rgba", fixture.Game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build",
					"436", "Tex." + name });
				if (name != "Both")
				{
					EXPECT_NE(r.Out.find("mip0 " + cpu.Out), std::string::npos) << r.Out << cpu.Out;
				}
			}
		}
	}
}

// Both devices decode BC6H blocks of every mode to the same half floats as the CPU decoder, bit for bit.
// Each row of blocks holds one mode (the fourteen, then the reserved ones, then any block): all ones, all
// zeros and a checker of the other bits first, then noise.
TEST(BlockTextureTest, Bc6hModesDecodeAsTheDevicesDo)
{
	const uint8_t modeBits[16] = { 0x00, 0x01, 0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A, 0x1E, 0x03, 0x07, 0x0B, 0x0F, 0x13, 0xFF };
	const int blocksPerRow = 16, size = 64;
	std::vector<uint8_t> blocks;
	for (int row = 0; row < 16; row++)
	{
		for (int b = 0; b < blocksPerRow; b++)
		{
			std::vector<uint8_t> block = b == 0 ? std::vector<uint8_t>(16, 0xFF) : b == 1 ? std::vector<uint8_t>(16, 0) : b == 2 ? std::vector<uint8_t>(16, 0x55) :
				NoiseBytes(16, uint32_t(row * 131 + b));
			uint8_t mode = modeBits[row];
			if (row == 14)
				mode = uint8_t(0x13 + 4 * (b & 3)); // the four reserved values
			if (mode < 2)
				block[0] = uint8_t((block[0] & ~3) | mode);
			else if (mode != 0xFF)
				block[0] = uint8_t((block[0] & ~31) | mode);
			if (mode == 0x0F && b == 3)
			{
				// Ends of 16 bits: A is 0x8000 in every channel (the most negative signed value), B is A, every index 0.
				block.assign(16, 0);
				block[0] = 0x0F;
				block[4] = 0x80; // bit 39: red bit 15 (the high bits are stored from bit 15 down)
				block[6] = 0x02; // bit 49: green bit 15
				block[7] = 0x08; // bit 59: blue bit 15
			}
			blocks.insert(blocks.end(), block.begin(), block.end());
		}
	}
	TextureFixture fixture;
	for (uint32_t code : { 10u, 11u })
	{
		ByteWriter body;
		WriteTestMips(body, {}, true);
		WriteTestMips(body, { TestMip{ blocks, size, size, 6, 6 } }, true);
		fixture.Add("Engine", "Texture", "Code" + std::to_string(code), [&](TaggedPropertyWriter& tags) {
			tags.Int("USize", size);
			tags.Int("VSize", size);
			tags.Bool("bHasComp", true);
			tags.Byte("CompFormat", uint8_t(code));
		}, body.Bytes);
	}
	fixture.Open();
	std::string out = (fixture.Game.Root / "mip0.half").string();
	for (uint32_t code : { 10u, 11u })
	{
		BlockCompression::Codec codec;
		ASSERT_TRUE(BlockCompression::FindCodec(code, codec));
		std::vector<uint16_t> expected(size_t(size) * size * 4);
		for (int by = 0; by < size / 4; by++)
			for (int bx = 0; bx < size / 4; bx++)
			{
				uint16_t texels[64];
				BlockCompression::DecodeHalfBlock(codec, blocks.data() + size_t(by * blocksPerRow + bx) * 16, texels);
				for (int y = 0; y < 4; y++)
					std::copy(texels + y * 16, texels + y * 16 + 16, expected.begin() + ((by * 4 + y) * size + bx * 4) * 4);
			}
		// The 0x8000 ends: -32768 scales to the signed variant's -infinity, 1.5 unsigned.
		EXPECT_EQ(expected[size_t(52 * size + 12) * 4], code == 10 ? 0xFC00 : 0x3E00);
		for (const char* api : { "vulkan", "opengl" })
		{
			SCOPED_TRACE(std::string(api) + " " + std::to_string(code));
			ProbeResult r = RunProbe(VE_PROBE_PATH, { "texture-upload", api, fixture.Game.Root.string(), "--game", "UnrealTournament", "--engine", "436",
				"--build", "436", "--half", out, "Tex.Code" + std::to_string(code) });
			ASSERT_EQ(r.ExitCode, 0) << r.Err;
			// The device samples the blocks itself.
			std::string format = std::string(api) == "vulkan" ? (code == 10 ? "BC6H_SFLOAT_BLOCK" : "BC6H_UFLOAT_BLOCK")
																: (code == 10 ? "GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT" : "GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT");
			EXPECT_EQ(r.Out.rfind("format " + format + " ", 0), 0u) << r.Out;
			std::vector<uint8_t> bytes = ReadFileBytes(out);
			ASSERT_EQ(bytes.size(), expected.size() * 2);
			// Texels that differ, counted by row of blocks (the mode), the first of each reported.
			int wrong[16] = {};
			for (size_t i = 0; i < expected.size(); i++)
			{
				uint16_t device = uint16_t(bytes[i * 2] | bytes[i * 2 + 1] << 8);
				int row = int(i / 4 / size / 4);
				if (device != expected[i] && wrong[row]++ == 0)
					ADD_FAILURE() << "mode row " << row << " texel " << (i / 4) % size << "," << i / 4 / size << " channel " << i % 4 << ": device " << std::hex
								  << device << " against " << expected[i];
			}
		}
	}
}
