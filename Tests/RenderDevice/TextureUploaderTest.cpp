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
	// The block-compressed codes wait for their compression to be settled; other codes have no format.
	for (uint32_t code : { 1u, 2u, 3u, 4u, 6u, 7u, 10u, 14u, 15u, 52u, 54u, 255u })
	{
		EXPECT_FALSE(TextureUploader::GetUploader(code)) << code;
		EXPECT_FALSE(GLTextureUploader::GetUploader(code)) << code;
	}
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
	ProbeResult none = RunProbe(VE_PROBE_PATH, { "texture-convert", "opengl", "3", "4", "4", "" });
	EXPECT_EQ(none.ExitCode, 1);
	EXPECT_EQ(none.Err, "no uploader for texture format 3\n");
}
