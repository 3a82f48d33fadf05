#include "RenderDevice/OpenGL/GLTextureUploader.h"
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "Support/ProbeRun.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
	TextureMip Mip(int width, int height, const std::vector<uint8_t>& bytes)
	{
		TextureMip mip;
		mip.USize = width;
		mip.VSize = height;
		for (uint8_t b : bytes)
			mip.Data.push_back(b);
		return mip;
	}

	// Converts through both devices' uploaders, which must agree.
	std::vector<uint8_t> Convert(uint32_t code, const TextureMip& mip, int x, int y, int w, int h, const Color* palette = nullptr, bool masked = false)
	{
		const TextureUploader* vk = TextureUploader::GetUploader(code);
		const GLTextureUploader* gl = GLTextureUploader::GetUploader(code);
		EXPECT_TRUE(vk && gl);
		if (!vk || !gl)
			return {};
		// Poisoned buffers show any byte the conversion leaves unwritten.
		std::vector<uint8_t> a(vk->GetUploadSize(x, y, w, h), 0xCD), b(gl->GetUploadSize(x, y, w, h), 0xCD);
		vk->UploadRect(a.data(), mip, x, y, w, h, palette, masked);
		gl->UploadRect(b.data(), mip, x, y, w, h, palette, masked);
		EXPECT_EQ(a, b);
		return a;
	}
}

TEST(TextureUploaderTest, FormatsOfBothDevices)
{
	ASSERT_TRUE(TextureUploader::GetUploader(0));
	EXPECT_EQ(TextureUploader::GetUploader(0)->GetVkFormat(), VK_FORMAT_R8G8B8A8_UNORM);
	EXPECT_EQ(TextureUploader::GetUploader(5)->GetVkFormat(), VK_FORMAT_B8G8R8A8_UNORM);
	EXPECT_EQ(TextureUploader::GetUploader(53)->GetVkFormat(), VK_FORMAT_R32G32B32A32_SFLOAT);
	EXPECT_STREQ(GetGLEnumName(GLTextureUploader::GetUploader(5)->PixelFormat), "GL_BGRA");
	EXPECT_STREQ(GetGLEnumName(GLTextureUploader::GetUploader(53)->InternalFormat), "GL_RGBA32F");
	EXPECT_STREQ(GetGLEnumName(GLTextureUploader::GetUploader(53)->PixelType), "GL_FLOAT");
	// The block codes upload their blocks as they are; their CPU decoders write B8G8R8A8.
	struct Block
	{
		uint32_t Code;
		VkFormat Vulkan;
		const char* OpenGL;
		size_t BlockBytes;
	};
	const Block blocks[] = {
		{ 3, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT", 8 },
		{ 6, VK_FORMAT_BC2_UNORM_BLOCK, "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT", 16 },
		{ 7, VK_FORMAT_BC3_UNORM_BLOCK, "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT", 16 },
		{ 8, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT", 8 },
		{ 9, VK_FORMAT_BC7_UNORM_BLOCK, "GL_COMPRESSED_RGBA_BPTC_UNORM", 16 },
		{ 10, VK_FORMAT_BC6H_SFLOAT_BLOCK, "GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT", 16 },
		{ 11, VK_FORMAT_BC6H_UFLOAT_BLOCK, "GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT", 16 },
		{ 12, VK_FORMAT_BC4_UNORM_BLOCK, "GL_COMPRESSED_RED_RGTC1", 8 },
		{ 13, VK_FORMAT_BC4_SNORM_BLOCK, "GL_COMPRESSED_SIGNED_RED_RGTC1", 8 },
		{ 14, VK_FORMAT_BC5_UNORM_BLOCK, "GL_COMPRESSED_RG_RGTC2", 16 },
	};
	for (const Block& b : blocks)
	{
		SCOPED_TRACE(b.Code);
		ASSERT_TRUE(TextureUploader::GetUploader(b.Code) && GLTextureUploader::GetUploader(b.Code));
		EXPECT_EQ(TextureUploader::GetUploader(b.Code)->GetVkFormat(), b.Vulkan);
		EXPECT_STREQ(GetGLEnumName(GLTextureUploader::GetUploader(b.Code)->InternalFormat), b.OpenGL);
		EXPECT_EQ(GLTextureUploader::GetUploader(b.Code)->PixelFormat, 0u);
		// A 5 x 5 mip takes the four blocks covering it.
		EXPECT_EQ(TextureUploader::GetUploader(b.Code)->GetUploadSize(0, 0, 5, 5), 4 * b.BlockBytes);
		ASSERT_TRUE(TextureUploader::GetDecodingUploader(b.Code) && GLTextureUploader::GetDecodingUploader(b.Code));
		EXPECT_EQ(TextureUploader::GetDecodingUploader(b.Code)->GetVkFormat(), VK_FORMAT_B8G8R8A8_UNORM);
		EXPECT_STREQ(GetGLEnumName(GLTextureUploader::GetDecodingUploader(b.Code)->PixelFormat), "GL_BGRA");
		EXPECT_EQ(TextureUploader::GetDecodingUploader(b.Code)->GetUploadSize(0, 0, 5, 5), 100u);
	}
	// Other codes have no format.
	for (uint32_t code : { 1u, 2u, 4u, 15u, 52u, 54u, 255u })
	{
		EXPECT_FALSE(TextureUploader::GetUploader(code)) << code;
		EXPECT_FALSE(GLTextureUploader::GetUploader(code)) << code;
		EXPECT_FALSE(TextureUploader::GetDecodingUploader(code)) << code;
	}
	EXPECT_FALSE(TextureUploader::GetDecodingUploader(5));
}

// The CPU decoders write the rectangle's texels as B, G, R, A from the blocks covering it; a short block
// array decodes to nothing (zeros), never reading past its end.
TEST(TextureUploaderTest, DecodedBlocks)
{
	// Two DXT1 blocks side by side: red (c0 = c1 = 0xF800, three-colour mode: index 0 is c0) and a block
	// whose texels take indices 0, 1, 2, 3 along every row between white and black.
	TextureMip mip = Mip(8, 4, { 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4 });
	const TextureUploader* vk = TextureUploader::GetDecodingUploader(3);
	const GLTextureUploader* gl = GLTextureUploader::GetDecodingUploader(3);
	ASSERT_TRUE(vk && gl);
	std::vector<uint8_t> a(vk->GetUploadSize(3, 1, 3, 2), 0xCD), b(a.size(), 0xCD);
	vk->UploadRect(a.data(), mip, 3, 1, 3, 2, nullptr, false);
	gl->UploadRect(b.data(), mip, 3, 1, 3, 2, nullptr, false);
	EXPECT_EQ(a, b);
	const std::vector<uint8_t> row = { 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255 };
	std::vector<uint8_t> expected = row;
	expected.insert(expected.end(), row.begin(), row.end());
	EXPECT_EQ(a, expected);

	// One byte short of the two blocks: no pixels; a rectangle reaching outside gives zeros there.
	TextureMip shortMip = Mip(8, 4, std::vector<uint8_t>(15, 0xFF));
	std::vector<uint8_t> none(vk->GetUploadSize(0, 0, 8, 4), 0xCD);
	vk->UploadRect(none.data(), shortMip, 0, 0, 8, 4, nullptr, false);
	EXPECT_EQ(none, std::vector<uint8_t>(none.size(), 0));
	std::vector<uint8_t> outside(vk->GetUploadSize(6, 3, 4, 2), 0xCD);
	vk->UploadRect(outside.data(), mip, 6, 3, 4, 2, nullptr, false);
	EXPECT_EQ(std::vector<uint8_t>(outside.begin(), outside.begin() + 8), (std::vector<uint8_t>{ 170, 170, 170, 255, 85, 85, 85, 255 }));
	EXPECT_EQ(std::vector<uint8_t>(outside.begin() + 8, outside.end()), std::vector<uint8_t>(outside.size() - 8, 0));
}

TEST(TextureUploaderTest, PalettedLooksUpEntriesAsStored)
{
	Color palette[256] = {};
	palette[0] = Color(0x10, 0x20, 0x30, 0xFF);
	palette[1] = Color(0xFF, 0, 0, 0xFF);
	palette[255] = Color(1, 2, 3, 4);
	TextureMip mip = Mip(2, 2, { 0, 1, 255, 0 });
	EXPECT_EQ(Convert(0, mip, 0, 0, 2, 2, palette), (std::vector<uint8_t>{ 0x10, 0x20, 0x30, 0xFF, 0xFF, 0, 0, 0xFF, 1, 2, 3, 4, 0x10, 0x20, 0x30, 0xFF }));
	// Masked: index 0 is transparent black, the others stay.
	EXPECT_EQ(Convert(0, mip, 0, 0, 2, 2, palette, true), (std::vector<uint8_t>{ 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 1, 2, 3, 4, 0, 0, 0, 0 }));
	// No palette: nothing to look up.
	EXPECT_EQ(Convert(0, mip, 0, 0, 1, 1), (std::vector<uint8_t>{ 0, 0, 0, 0 }));
}

TEST(TextureUploaderTest, Rectangles)
{
	// A 3 x 2 BGRA mip whose texel (u, v) holds bytes u, v, 0xAA, 0xBB.
	std::vector<uint8_t> bytes;
	for (int v = 0; v < 2; v++)
		for (int u = 0; u < 3; u++)
			bytes.insert(bytes.end(), { uint8_t(u), uint8_t(v), 0xAA, 0xBB });
	TextureMip mip = Mip(3, 2, bytes);
	struct Case
	{
		int X, Y, W, H;
		std::vector<uint8_t> Expected;
	};
	const Case cases[] = {
		{ 1, 1, 2, 1, { 1, 1, 0xAA, 0xBB, 2, 1, 0xAA, 0xBB } },
		{ 2, 0, 1, 2, { 2, 0, 0xAA, 0xBB, 2, 1, 0xAA, 0xBB } },
		// Texels outside the mip are written as 0, never read.
		{ 2, 1, 2, 2, { 2, 1, 0xAA, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ -1, 0, 2, 1, { 0, 0, 0, 0, 0, 0, 0xAA, 0xBB } },
		{ 0, 0, 0, 1, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.W << " " << c.H);
		EXPECT_EQ(Convert(5, mip, c.X, c.Y, c.W, c.H), c.Expected);
	}
}

TEST(TextureUploaderTest, FloatTexelsAreSixteenBytes)
{
	const float texels[8] = { 0.5f, 1.0f, 2.0f, 1.0f, -1.0f, 0.0f, 0.25f, 0.75f };
	std::vector<uint8_t> bytes(sizeof(texels));
	std::memcpy(bytes.data(), texels, sizeof(texels));
	std::vector<uint8_t> out = Convert(53, Mip(2, 1, bytes), 1, 0, 1, 1);
	ASSERT_EQ(out.size(), 16u);
	EXPECT_EQ(0, std::memcmp(out.data(), texels + 4, 16));
}

TEST(TextureUploaderTest, ShortMipHasNoPixels)
{
	Color palette[256] = {};
	palette[7] = Color(9, 9, 9, 9);
	struct Case
	{
		uint32_t Code;
		int Width, Height;
		size_t Bytes;
	};
	// One byte short of what the size needs, a negative size and an empty mip.
	const Case cases[] = { { 0, 4, 4, 15 }, { 5, 2, 2, 15 }, { 53, 1, 2, 31 }, { 5, -2, 2, 16 }, { 0, 2, 2, 0 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Code);
		TextureMip mip = Mip(c.Width, c.Height, std::vector<uint8_t>(c.Bytes, 7));
		EXPECT_FALSE(MipHasPixels(*FindTextureFormatRule(c.Code), mip));
		std::vector<uint8_t> out = Convert(c.Code, mip, 0, 0, 2, 2, palette);
		EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0));
	}
}

// A texture is drawn from its mips only when every mip with bytes holds those of its own record and of its
// level of the texture's size; sides of 2^31 - 1 do not overflow the count. Mips without bytes are left out.
TEST(TextureUploaderTest, MipsAreDrawnOnlyWhenTheirBytesHoldTheirSizes)
{
	const int32_t huge = 0x7FFFFFFF;
	struct Case
	{
		uint32_t Code;
		int USize, VSize;                   // the texture's
		std::vector<std::pair<int, int>> Records; // each mip's record
		std::vector<size_t> Bytes;          // each mip's byte count
		bool Drawn;
	};
	const Case cases[] = {
		{ 0, 4, 4, { { 4, 4 }, { 2, 2 } }, { 16, 4 }, true },
		{ 0, 4, 4, { { 4, 4 }, { 2, 2 } }, { 16, 0 }, true },
		{ 0, 4, 4, { { 4, 4 }, { 2, 2 } }, { 0, 4 }, false },
		{ 0, 4, 4, { { 4, 4 }, { 2, 2 } }, { 16, 3 }, false },
		{ 0, 64, 64, { { 64, huge } }, { 4096 }, false },
		{ 5, 64, 64, { { huge, 64 } }, { 16384 }, false },
		{ 53, 4, 4, { { huge, huge } }, { 256 }, false },
		{ 3, 64, 64, { { 64, huge } }, { 2048 }, false },
		{ 3, 8, 8, { { 8, 8 } }, { 31 }, false },
		{ 0, 16384, 16384, { { 4, 4 } }, { 16 }, false },
		{ 0, 4, 4, { { 8, 8 } }, { 64 }, true },
		{ 5, 4, 4, { { 4, 4 }, { 2, 2 }, { 1, 1 }, { 1, 1 } }, { 64, 16, 4, 4 }, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Code << " " << c.USize << "x" << c.VSize << " " << c.Records[0].first << "x" << c.Records[0].second);
		std::vector<TextureMip> mips;
		for (size_t i = 0; i < c.Records.size(); i++)
			mips.push_back(Mip(c.Records[i].first, c.Records[i].second, std::vector<uint8_t>(c.Bytes[i], 1)));
		EXPECT_EQ(CanDrawMips(*FindTextureFormatRule(c.Code), mips.data(), int(mips.size()), c.USize, c.VSize), c.Drawn);
	}
}

TEST(TextureUploaderTest, ProbeConvertsLikeTheUploaders)
{
	for (const char* api : { "vulkan", "opengl" })
	{
		ProbeResult r = RunProbe(VE_PROBE_PATH, { "texture-convert", api, "0", "2", "2", "00010203", "--palette", "000000ff,ff0000ff,00ff00ff,0000ffff", "--masked" });
		EXPECT_EQ(r.ExitCode, 0) << r.Err;
		std::string format = std::string(api) == "vulkan" ? "R8G8B8A8_UNORM" : "GL_RGBA8/GL_RGBA/GL_UNSIGNED_BYTE";
		EXPECT_EQ(r.Out, "format " + format + "\nbytes 16\ndata 00000000ff0000ff00ff00ff0000ffff\n");
	}
	ProbeResult rect = RunProbe(VE_PROBE_PATH, { "texture-convert", "vulkan", "5", "2", "1", "0102030405060708", "--rect", "1", "0", "1", "1" });
	EXPECT_EQ(rect.Out, "format B8G8R8A8_UNORM\nbytes 4\ndata 05060708\n");
	// Blocks as they are, or decoded on the CPU (a red DXT1 block: BGRA 0000ffff per texel).
	for (const char* api : { "vulkan", "opengl" })
	{
		ProbeResult blocks = RunProbe(VE_PROBE_PATH, { "texture-convert", api, "3", "4", "4", "00f800f800000000" });
		std::string format = std::string(api) == "vulkan" ? "BC1_RGBA_UNORM_BLOCK" : "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT/GL_NONE/GL_NONE";
		EXPECT_EQ(blocks.Out, "format " + format + "\nbytes 8\ndata 00f800f800000000\n");
		ProbeResult decoded = RunProbe(VE_PROBE_PATH, { "texture-convert", api, "3", "2", "1", "00f800f800000000", "--decoded" });
		format = std::string(api) == "vulkan" ? "B8G8R8A8_UNORM" : "GL_RGBA8/GL_BGRA/GL_UNSIGNED_BYTE";
		EXPECT_EQ(decoded.Out, "format " + format + "\nbytes 8\ndata 0000ffff0000ffff\n");
	}
	// The BC6H codes: their blocks as they are; decoded, a block of a reserved mode is opaque black.
	const std::string reserved = "13000000000000000000000000000000";
	for (const char* api : { "vulkan", "opengl" })
	{
		bool vulkan = std::string(api) == "vulkan";
		for (const char* code : { "10", "11" })
		{
			SCOPED_TRACE(std::string(api) + " " + code);
			bool isSigned = std::string(code) == "10";
			ProbeResult blocks = RunProbe(VE_PROBE_PATH, { "texture-convert", api, code, "4", "4", reserved });
			std::string format = vulkan ? (isSigned ? "BC6H_SFLOAT_BLOCK" : "BC6H_UFLOAT_BLOCK")
										: (isSigned ? "GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT/GL_NONE/GL_NONE" : "GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT/GL_NONE/GL_NONE");
			EXPECT_EQ(blocks.Out, "format " + format + "\nbytes 16\ndata " + reserved + "\n");
			ProbeResult decoded = RunProbe(VE_PROBE_PATH, { "texture-convert", api, code, "1", "1", reserved, "--decoded" });
			format = vulkan ? "B8G8R8A8_UNORM" : "GL_RGBA8/GL_BGRA/GL_UNSIGNED_BYTE";
			EXPECT_EQ(decoded.Out, "format " + format + "\nbytes 4\ndata 000000ff\n");
		}
	}
	ProbeResult none = RunProbe(VE_PROBE_PATH, { "texture-convert", "opengl", "15", "4", "4", "" });
	EXPECT_EQ(none.ExitCode, 1);
	EXPECT_EQ(none.Err, "no uploader for texture format 15\n");
}
