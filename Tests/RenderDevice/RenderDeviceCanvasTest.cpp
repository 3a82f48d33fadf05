/*
 * Checks the canvas that draws by calling a render device. Most tests pair the canvas with a
 * device that writes each call down as a line of text, so a frame of Begin, drawing calls and End
 * can be compared with the expected lines in order. Textures are made through the canvas and read
 * back through their concrete type. The last test runs the probe program on a small scene file and
 * checks the same kind of lines in its output.
 */
#include "RenderDevice/RenderDeviceCanvas.h"
#include "Support/FakeDisplayWindow.h"
#include "Support/ProbeRun.h"
#include "Support/RecordingRenderDevice.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	std::vector<uint8_t> Pixels(const CanvasTexture& texture)
	{
		// The cast holds only for textures made by a RenderDeviceCanvas. The bytes are copied out
		// because some callers pass a temporary texture that dies at the end of the statement.
		const TextureMip& mip = static_cast<const RenderDeviceTexture&>(texture).Mip;
		return std::vector<uint8_t>(mip.Data.data(), mip.Data.data() + mip.Data.size());
	}

	const TextureInfo& InfoOf(const CanvasTexture* texture)
	{
		return static_cast<const RenderDeviceTexture*>(texture)->Info;
	}

	std::string Cache(const CanvasTexture* texture)
	{
		// The prefix, at most 16 hex digits and the terminator take 25 characters, so 32 are
		// enough. The spelling has to match the recorded DrawTile lines, because the ids are known
		// only at run time.
		char text[32];
		snprintf(text, sizeof(text), "cache 0x%llx", (unsigned long long)InfoOf(texture).CacheID);
		return text;
	}
}

TEST(RenderDeviceCanvasTest, TexturesAreBgra)
{
	RecordingRenderDevice device;
	RenderDeviceCanvas canvas(&device);
	const uint8_t bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	auto rgba = canvas.CreateTexture(2, 1, bytes, ImageFormat::R8G8B8A8);
	auto bgra = canvas.CreateTexture(2, 1, bytes, ImageFormat::B8G8R8A8);
	// RGBA input has the first and third byte of each texel swapped, so 1 2 3 4 becomes 3 2 1 4.
	// BGRA input is kept as it is, and null pixels give zeros.
	EXPECT_EQ(Pixels(*rgba), (std::vector<uint8_t>{ 3, 2, 1, 4, 7, 6, 5, 8 }));
	EXPECT_EQ(Pixels(*bgra), (std::vector<uint8_t>{ 1, 2, 3, 4, 5, 6, 7, 8 }));
	EXPECT_EQ(Pixels(*canvas.CreateTexture(1, 2, nullptr, ImageFormat::R8G8B8A8)), std::vector<uint8_t>(8, 0));

	const TextureInfo& info = InfoOf(rgba.get());
	EXPECT_EQ(info.Format, TextureFormat::BGRA8);
	EXPECT_EQ(info.USize, 2);
	EXPECT_EQ(info.VSize, 1);
	EXPECT_EQ(info.NumMips, 1);
	// The record points into the texture object itself, so it is valid only while that object
	// lives at the same address.
	EXPECT_EQ(info.Mips, &static_cast<RenderDeviceTexture*>(rgba.get())->Mip);
	EXPECT_EQ(info.UScale, 1.0f);
	EXPECT_FALSE(info.bRealtimeChanged);
	EXPECT_EQ(info.Texture, nullptr);
	EXPECT_EQ(info.Palette, nullptr);
}

TEST(RenderDeviceCanvasTest, TextureSizesAreBounded)
{
	RecordingRenderDevice device;
	RenderDeviceCanvas canvas(&device);
	// Each side is limited to 0 through 16384. The last pair multiplies to 2^32, which is 0 in 32
	// bits, so a check of the product alone could let it pass.
	for (auto [w, h] : { std::pair{ -1, 1 }, { 1, -1 }, { 16385, 1 }, { 1, 16385 }, { -65536, -65536 } })
		EXPECT_THROW(canvas.CreateTexture(w, h, nullptr, ImageFormat::B8G8R8A8), std::runtime_error) << w << " x " << h;
	auto empty = canvas.CreateTexture(0, 5, nullptr, ImageFormat::B8G8R8A8);
	EXPECT_EQ(Pixels(*empty).size(), 0u);
	EXPECT_EQ(Pixels(*canvas.CreateTexture(16384, 1, nullptr, ImageFormat::B8G8R8A8)).size(), 65536u);
}

TEST(RenderDeviceCanvasTest, CacheIdsAreNeverReused)
{
	RecordingRenderDevice device;
	RenderDeviceCanvas canvas(&device);
	std::vector<uint64_t> ids;
	for (int i = 0; i < 4; i++)
	{
		// Each texture dies before the next is made, so the allocator may well hand out the same address.
		auto texture = canvas.CreateTexture(1, 1, nullptr, ImageFormat::B8G8R8A8);
		ids.push_back(InfoOf(texture.get()).CacheID);
	}
	for (size_t i = 0; i < ids.size(); i++)
	{
		// With the low three bits fixed at 4, two different ids are at least 8 apart.
		EXPECT_EQ(ids[i] & 7, 4u);
		for (size_t j = 0; j < i; j++)
			EXPECT_NE(ids[i], ids[j]);
	}
}

TEST(RenderDeviceCanvasTest, FrameOfCalls)
{
	FakeDisplayWindow window(64, 48, 2.0);
	RecordingRenderDevice device(&window);
	RenderDeviceCanvas canvas(&device);
	canvas.Attach(&window);
	auto glyph = canvas.CreateTexture(2, 2, nullptr, ImageFormat::B8G8R8A8);

	canvas.Begin(Colorf(0.25f, 0.5f, 0.75f, 1.0f));
	canvas.FillTile(1, 2, 3, 4, Colorf(1, 0, 0, 0.5f));
	canvas.DrawGlyph(glyph.get(), 5, 6, 2, 2, 0, 0, 2, 2, Colorf(0, 1, 0, 1));
	canvas.DrawLineAntialiased(0, 1, 10, 11, Colorf(0, 0, 1, 1));
	canvas.Begin3D();
	canvas.End3D();
	canvas.End();

	// A filled rectangle is drawn as a tile of the white texture. The Begin3D and End3D pair
	// yields the two depth clears with the canvas frame set again between them, so later 2D calls
	// use the canvas projection.
	const std::vector<std::string> expected = {
		"Lock 0 0 0 0 0 0 0 0 0.25 0.5 0.75 1 nohit",
		"SetSceneFrame 0 0 64 48 64 48 32 24 fov 90",
		"DrawTile 0x10000000 " + Cache(canvas.GetWhiteTexture()) + " 1 2 3 4 uv 0 0 1 1 z 1 color 1 0 0 0.5 fog 0 0 0 0",
		"DrawTile 0xffffffff " + Cache(glyph.get()) + " 5 6 2 2 uv 0 0 2 2 z 1 color 0 1 0 1 fog 0 0 0 0",
		"Draw2DLine 0x00000000 color 0 0 1 from 0 1 1 to 10 11 1",
		"ClearDepth",
		"SetSceneFrame 0 0 64 48 64 48 32 24 fov 90",
		"ClearDepth",
		"Unlock 1",
	};
	EXPECT_EQ(device.Calls, expected);

	// The canvas frame: identity transforms and the projection of a 90 degree view over the window.
	EXPECT_EQ(device.Frame, &canvas.Frame);
	EXPECT_EQ(canvas.Frame.Owner, &window);
	EXPECT_EQ(canvas.Frame.NearClip, vec4(0, 0, 1, -1));
	// Half of 90 degrees gives t close to 1, and 48 / 64 = 0.75 narrows the vertical extent. The
	// elements are compared exactly, so other float steps here could fail the test.
	float t = std::tan(90.0f * 0.017453292f * 0.5f);
	mat4 projection = mat4::frustum(LeftHanded, ZeroPositiveW, -t, t, -t * 0.75f, t * 0.75f, 1.0f, 32768.0f);
	for (int i = 0; i < 16; i++)
	{
		EXPECT_EQ(canvas.Frame.Projection[i], projection[i]) << i;
		EXPECT_EQ(canvas.Frame.WorldToView[i], mat4::identity()[i]) << i;
	}
}

TEST(RenderDeviceCanvasTest, ProbeDrawsSceneThroughDevice)
{
	TempFolder folder;
	WriteTestFile(folder.Path("scene.txt"), "size 40 20\nbegin 0 0 0 1\nfill 1 2 3 4 1 0 0 1\nfill 0 0 5 5 0 1 0 0.5\n");
	ProbeResult r = RunProbe(VE_PROBE_PATH, { "canvas-device", folder.Path("scene.txt") });
	ASSERT_EQ(r.ExitCode, 0) << r.Err;
	std::vector<std::string> lines;
	// Only text ended by a line break becomes a line; an unfinished tail would be dropped.
	for (size_t start = 0, end; (end = r.Out.find('\n', start)) != std::string::npos; start = end + 1)
		lines.push_back(r.Out.substr(start, end - start));
	ASSERT_EQ(lines.size(), 5u) << r.Out;
	EXPECT_EQ(lines[0].rfind("Lock ", 0), 0u);
	EXPECT_EQ(lines[1], "SetSceneFrame 0 0 40 20 40 20 20 10 fov 90");
	// The cache id belongs to the probe's own process, so the text around it is matched instead of
	// the whole line.
	EXPECT_EQ(lines[2].rfind("DrawTile 0x10000000 cache 0x", 0), 0u);
	EXPECT_NE(lines[2].find(" 1 2 3 4 uv 0 0 1 1 z 1 color 1 0 0 1 "), std::string::npos) << lines[2];
	EXPECT_EQ(lines[3].rfind("DrawTile 0x10000000 cache 0x", 0), 0u);
	EXPECT_EQ(lines[4], "Unlock 1");
}
