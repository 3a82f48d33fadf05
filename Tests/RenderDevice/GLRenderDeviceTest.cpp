#include "RenderDevice/OpenGL/GLLoader.h"
#include "RenderDevice/OpenGL/GLRenderDevice.h"
#include "RenderDevice/OpenGL/GLTextureManager.h"
#include "RenderDevice/OpenGL/GLUploadManager.h"
#include "RenderDevice/TextureConversion.h"
#include "RenderDevice/TextureMip.h"
#include "Support/ErrorText.h"
#include "Support/HeadlessRenderWindow.h"
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/RenderScript.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The OpenGL device on llvmpipe through EGL, without an X server.

namespace
{
	std::string ScriptPath(const std::string& name)
	{
		return std::string(VE_RENDER_SCRIPTS_DIR) + "/" + name;
	}

	std::string ReadText(const std::string& path)
	{
		std::ifstream file(path);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	std::string Joined(const std::vector<std::string>& lines)
	{
		std::string text;
		for (const std::string& line : lines)
			text += line + "\n";
		return text;
	}

	// The printed lines of a script on the device, "draws N" after each frame among them.
	std::string RunOn(GLRenderDevice& device, const std::string& text)
	{
		return Joined(RunRenderScript(device, text, true, [&device] { return uint64_t(device.GetDrawCount()); }).Lines);
	}

	// A device over a headless window, with the settings the tests rely on whatever the settings file says.
	struct GLFixture
	{
		explicit GLFixture(int width = 64, int height = 64) : Window(width, height)
		{
			Device = std::make_unique<GLRenderDevice>(&Window);
			Device->Antialias = RenderAntialias::Off;
			Device->Bloom = false;
			Device->GammaCorrectScreenshots = false;
			Device->UseVSync = false;
			Device->GammaMode = RenderGamma::D3D9;
			Device->Hdr = false;
			Device->LightMode = RenderLight::Normal;
		}

		std::string Run(const std::string& text) { return RunOn(*Device, text); }

		uint32_t Pixel(int x, int y)
		{
			std::vector<uint32_t> pixels(size_t(Window.Width) * size_t(Window.Height));
			Device->ReadPixels(pixels.data());
			return pixels[size_t(y) * Window.Width + x];
		}

		HeadlessRenderWindow Window;
		std::unique_ptr<GLRenderDevice> Device;
	};

	// The red tile, a shown and a masked texel of the paletted tile (the blue shows), the glyph's blue
	// corner and its green middle, the translucent grey (after the dark clamp) over blue, the line.
	const char* const TilesExpected =
		"draws 5\n"
		"pixel 30 12 0 0 255 255\n"
		"pixel 72 8 0 255 255 255\n"
		"pixel 84 8 255 0 0 255\n"
		"pixel 8 72 255 0 0 255\n"
		"pixel 20 84 0 255 0 255\n"
		"pixel 80 50 255 126 126 255\n"
		"pixel 100 100 255 255 255 255\n";

	// A committed script on a device of its own; pixels, when given, get the window's read-back.
	std::string RunScriptFile(const std::string& name, std::vector<uint32_t>* pixels = nullptr)
	{
		std::string text = ReadText(ScriptPath(name));
		int width = 0, height = 0;
		ReadRenderScriptSize(text, width, height);
		HeadlessRenderWindow window(width, height);
		GLRenderDevice device(&window);
		std::string out = RunOn(device, text);
		if (pixels)
		{
			pixels->assign(size_t(width) * size_t(height), 0);
			device.ReadPixels(pixels->data());
		}
		return out;
	}

	// "pixel X Y B G R A" lines of a script's output, as (B, G, R, A) per line.
	std::vector<std::vector<int>> PixelLines(const std::string& out)
	{
		std::vector<std::vector<int>> pixels;
		std::istringstream lines(out);
		std::string word;
		while (lines >> word)
		{
			if (word != "pixel")
				continue;
			int x, y, b, g, r, a;
			lines >> x >> y >> b >> g >> r >> a;
			pixels.push_back({ b, g, r, a });
		}
		return pixels;
	}

	void ExpectColor(uint32_t pixel, int r, int g, int b, int tolerance = 1)
	{
		EXPECT_NEAR(int((pixel >> 16) & 0xFF), r, tolerance) << std::hex << pixel;
		EXPECT_NEAR(int((pixel >> 8) & 0xFF), g, tolerance) << std::hex << pixel;
		EXPECT_NEAR(int(pixel & 0xFF), b, tolerance) << std::hex << pixel;
	}

	TextureInfo SolidTexture(TextureMip& mip, uint64_t id, int width, int height, uint32_t bgra)
	{
		mip.USize = width;
		mip.VSize = height;
		mip.Data = Array<uint8_t>();
		for (int i = 0; i < width * height; i++)
			for (int shift = 0; shift < 32; shift += 8)
				mip.Data.push_back(uint8_t(bgra >> shift));
		TextureInfo info;
		info.CacheID = id;
		info.Format = TextureFormat::BGRA8;
		info.USize = width;
		info.VSize = height;
		info.NumMips = 1;
		info.Mips = &mip;
		return info;
	}

	// One frame of a 16 x 16 window: the 2 x 2 texel tile of info over the whole scene.
	void DrawTileFrame(GLRenderDevice& device, TextureInfo& info)
	{
		device.Lock(vec4(0.5f, 0.5f, 0.5f, 1), vec4(0, 0, 0, 1), vec4(0, 0, 0, 1), nullptr, nullptr);
		SceneFrame scene;
		scene.XL = scene.YL = 16;
		scene.FX = scene.FY = 16.0f;
		scene.FX2 = scene.FY2 = 8.0f;
		device.SetSceneFrame(&scene);
		device.DrawTile(&info, 0, 0, 0, 16, 16, 0, 0, 2, 2, 1.0f, vec4(1, 1, 1, 1), vec4());
		device.Unlock(true);
	}
}

TEST(GLRenderDeviceTest, CommittedScripts)
{
	std::vector<std::vector<int>> clear = PixelLines(RunScriptFile("clear.txt"));
	ASSERT_EQ(clear.size(), 1u);
	const int expected[4] = { 191, 128, 64, 255 };
	for (int c = 0; c < 4; c++)
		EXPECT_NEAR(clear[0][c], expected[c], 1) << c;

	// Every texture change ends a batch on this device.
	EXPECT_EQ(RunScriptFile("batch.txt"), "draws 2\npixel 16 32 0 0 255 255\npixel 48 32 0 255 0 255\n");
	EXPECT_EQ(RunScriptFile("hits.txt"), "draws 3\nhit 3\ndraws 3\nhit 4\ndraws 1\ndraws 1\nhit none\ndraws 3\nhit 3\n");

	std::vector<std::vector<int>> gamma = PixelLines(RunScriptFile("gamma.txt"));
	ASSERT_FALSE(gamma.empty());
	for (const std::vector<int>& p : gamma)
	{
		for (int c = 0; c < 3; c++)
			EXPECT_TRUE(p[c] == 180 || p[c] == 181) << p[c];
	}

	std::vector<uint32_t> pixels;
	std::string tiles = RunScriptFile("tiles.txt", &pixels);
	EXPECT_EQ(tiles, TilesExpected) << tiles;
	WriteRgbPngFile(testing::TempDir() + "gl-tiles.png", 128, 128, pixels);
}

TEST(GLRenderDeviceTest, ContextAndEntryPoints)
{
	size_t logged = Logger::Get().Lines.size();
	GLFixture f;
	// One start-up line names the driver and its version.
	std::vector<std::string> named;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
	{
		if (Logger::Get().Lines[i].Text.starts_with("OpenGL device: "))
			named.push_back(Logger::Get().Lines[i].Text);
	}
	ASSERT_EQ(named.size(), 1u);
	EXPECT_NE(named[0].find("llvmpipe"), std::string::npos) << named[0];
	EXPECT_NE(named[0].find(", version "), std::string::npos) << named[0];
	EXPECT_TRUE(f.Window.GLContextCreated);
	EXPECT_FALSE(f.Window.PlatformName.empty());
	EXPECT_TRUE(ogl_VersionAtLeast(4, 5));
	EXPECT_EQ(GLRenderDevice::FindMissingEntryPoint(), "");
	EXPECT_TRUE(f.Device->PrecacheRequested); // the first Flush of construction
}

TEST(GLRenderDeviceTest, MissingEntryPointFailsConstruction)
{
	struct Hiding : HeadlessRenderWindow
	{
		Hiding() : HeadlessRenderWindow(16, 16) {}
		void* GLGetProcAddress(const char* name) override
		{
			return std::string(name) == "glBlitFramebuffer" ? nullptr : HeadlessRenderWindow::GLGetProcAddress(name);
		}
	} window;
	size_t logged = Logger::Get().Lines.size();
	EXPECT_EQ(FirstErrorLine([&] { GLRenderDevice device(&window); }), "Could not init GLRenderDevice");
	bool found = false;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		found = found || Logger::Get().Lines[i].Text == "Could not create opengl renderer: OpenGL entry point glBlitFramebuffer is missing";
	EXPECT_TRUE(found);
}

TEST(GLRenderDeviceTest, SwapInterval)
{
	struct Case
	{
		bool VSync;
		bool Refuse;
		std::vector<int> Asked;
	};
	const Case cases[] = { { true, false, { -1 } }, { true, true, { -1, 1 } }, { false, false, { 0 } } };
	for (const Case& c : cases)
	{
		GLFixture f(8, 8);
		f.Device->UseVSync = c.VSync;
		f.Window.RefuseAdaptiveSwap = c.Refuse;
		f.Run("lock 0 0 0 1\nframe\nunlock\n");
		EXPECT_EQ(f.Window.SwapIntervals, c.Asked);
		EXPECT_EQ(f.Window.SwapCount, 1);
	}
}

TEST(GLRenderDeviceTest, FramesThatDoNotStart)
{
	GLFixture f(0, 0);
	// A minimised window: no scene buffers, no frame, and Unlock presents nothing.
	f.Run("lock 1 0 0 1\nunlock\n");
	EXPECT_EQ(f.Window.SwapCount, 0);
	uint32_t pixel = 1;
	f.Device->ReadPixels(&pixel); // a 0 x 0 window: nothing to write
	EXPECT_EQ(pixel, 1u);

	// Unlock without a Lock does nothing; the window grows and the next frame draws.
	f.Device->Unlock(true);
	EXPECT_EQ(f.Window.SwapCount, 0);
	f.Window.Width = f.Window.Height = 4;
	std::vector<uint32_t> pixels(16, 1);
	f.Device->ReadPixels(pixels.data());
	EXPECT_EQ(pixels, std::vector<uint32_t>(16, 0)); // no scene yet: zeros
	f.Run("lock 1 0 0 1\nframe\nunlock\n");
	ExpectColor(f.Pixel(3, 3), 255, 0, 0);
}

TEST(GLRenderDeviceTest, ResizeFlushesTexturesAndReadsAtTheWindowSize)
{
	GLFixture f(32, 32);
	TextureMip mip;
	TextureInfo red = SolidTexture(mip, 7, 2, 2, 0xFFFF0000);
	f.Device->PrecacheTexture(&red, 0);
	EXPECT_EQ(f.Device->GetTextureManager()->CachedCount(false), 1u);
	f.Run("lock 0 0 1 1\nframe\nunlock\n");
	EXPECT_EQ(f.Device->GetTextureManager()->CachedCount(false), 1u);

	// Read back after the window changed but before a frame: the last scene scaled to the new size.
	f.Window.Width = 64;
	f.Window.Height = 16;
	ExpectColor(f.Pixel(63, 15), 0, 0, 255);

	f.Run("lock 0 1 0 1\nframe\nunlock\n");
	EXPECT_EQ(f.Device->GetTextureManager()->CachedCount(false), 0u);
	ExpectColor(f.Pixel(63, 15), 0, 255, 0);
}

TEST(GLRenderDeviceTest, PolygonLimits)
{
	// 10,924 vertices need 32,766 indices and fit; 10,925 need 32,769 and are dropped.
	for (int count : { 10924, 10925 })
	{
		GLFixture f(16, 16);
		std::ostringstream text;
		text << "lock 0 0 0 1\nframe\ngouraud none 0";
		for (int i = 0; i < count; i++)
		{
			double a = 2.0 * 3.14159265358979 * i / count;
			text << " " << 1.5 * std::cos(a) << " " << 1.5 * std::sin(a) << " 1 0 0 1 1 1";
		}
		text << "\nunlock\n";
		SCOPED_TRACE(count);
		EXPECT_EQ(f.Run(text.str()), count == 10924 ? "draws 1\n" : "draws 0\n");
		int lit = count == 10924 ? 255 : 0;
		ExpectColor(f.Pixel(8, 8), lit, lit, lit);
	}

	// A polygon of two vertices draws nothing; a stencil mode outside 0..2 neither; a pop of an empty
	// hit stack pops nothing.
	GLFixture f(16, 16);
	EXPECT_EQ(f.Run("lock 0 0 0 1\nframe\ngouraud none 0 0 0 1 0 0 1 1 1 1 1 1 0 0 1 1 1\n"
	                "stencil 3 -2 -2 2 2 -2 2 2 2 2\nstencil -1 -2 -2 2 2 -2 2 2 2 2\npop\nunlock\n"),
		"draws 0\n");
}

TEST(GLRenderDeviceTest, FullBuffersSubmitAndContinue)
{
	// 5,000 tiles of 4 vertices exceed the 16,384 vertices of one mapping: the device draws what it has
	// and continues in fresh storage.
	GLFixture f(16, 16);
	std::string text = "texture white 5 1 1 ffffffff\nlock 0 0 0 1\nframe\n";
	for (int i = 0; i < 5000; i++)
		text += "tile white 0 " + std::to_string(i % 16) + " 0 1 16 0 0 1 1 1 1 1 1 1\n";
	text += "unlock\n";
	EXPECT_EQ(f.Run(text), "draws 2\n");
	ExpectColor(f.Pixel(15, 8), 255, 255, 255);
}

TEST(GLRenderDeviceTest, ScreenFlashAndStencil)
{
	GLFixture f(16, 16);
	// FlashScale.x 0.25: coverage 0.5, so the screen becomes fog + 0.5 x screen.
	f.Run("lock 0.8 0.8 0.8 1 flash 0.25 0.5 0.5 1 0.2 0 0 1\nframe\nflash\nunlock\n");
	ExpectColor(f.Pixel(8, 8), 153, 102, 102, 2);

	// The neutral flash draws nothing.
	GLFixture g(16, 16);
	EXPECT_EQ(g.Run("lock 0.8 0.8 0.8 1 flash 0.5 0.5 0.5 1 0 0 0 1\nframe\nflash\nunlock\n"), "draws 0\n");
	ExpectColor(g.Pixel(8, 8), 204, 204, 204);

	// A portal marked over the left half passes the drawing at reference 1 only there.
	GLFixture s(16, 16);
	s.Run("texture red 5 1 1 0000ffff\nlock 0 0 0 1\nframe\nstencil 0 -2 -2 2 0 -2 2 0 2 2 -2 2 2\nstencilref 1\n"
	      "tile red 0 0 0 16 16 0 0 1 1 1 1 1 1 1\nstencilref 0\nunlock\n");
	ExpectColor(s.Pixel(4, 8), 255, 0, 0);
	ExpectColor(s.Pixel(12, 8), 0, 0, 0);
}

TEST(GLRenderDeviceTest, TextureCacheVariants)
{
	GLFixture f(16, 16);
	GLTextureManager* cache = f.Device->GetTextureManager();
	TextureMip mip;
	mip.USize = mip.VSize = 1;
	mip.Data.push_back(1);
	TextureInfo paletted;
	paletted.CacheID = 42;
	paletted.Format = TextureFormat::Paletted;
	paletted.USize = paletted.VSize = 1;
	paletted.NumMips = 1;
	paletted.Mips = &mip;

	// The same identity plain and masked: two GL textures.
	GLCachedTexture* plain = cache->GetTexture(&paletted, false);
	GLCachedTexture* masked = cache->GetTexture(&paletted, true);
	EXPECT_NE(plain, masked);
	EXPECT_NE(plain->Texture->Name, masked->Texture->Name);
	EXPECT_EQ(cache->GetTexture(&paletted, false), plain);

	// Only paletted textures have a masked variant; ConstantColor precaches it, Masked with Translucent not.
	TextureMip bgraMip;
	TextureInfo bgra = SolidTexture(bgraMip, 43, 1, 1, 0xFFFFFFFF);
	EXPECT_EQ(cache->GetTexture(&bgra, true), cache->GetTexture(&bgra, false));
	cache->ClearCache();
	f.Device->PrecacheTexture(&paletted, PolyFlag::ConstantColor);
	EXPECT_EQ(cache->CachedCount(true), 1u);
	f.Device->PrecacheTexture(&paletted, PolyFlag::Masked | PolyFlag::Translucent);
	EXPECT_EQ(cache->CachedCount(false), 1u);

	// The null texture: made once, kept by ClearCache.
	GLCachedTexture* null = cache->GetTexture(nullptr, false);
	EXPECT_EQ(cache->GetTexture(nullptr, true), null);
	cache->ClearCache();
	EXPECT_EQ(cache->GetTexture(nullptr, false), null);
	EXPECT_EQ(cache->CachedCount(false), 0u);
}

TEST(GLRenderDeviceTest, TextureLayouts)
{
	struct Case
	{
		uint32_t Format;
		int USize, VSize, Mips;
		bool Pixels; // whether the first mip holds pixel data
		bool Converted;
		int Width, Height, Levels;
	};
	// Without mips, or with an empty first mip, a texture has nothing to sample: the white fallback, as on
	// the Vulkan device. Mips with pixels hold their levels' bytes.
	const Case cases[] = {
		{ TextureFormat::BGRA8, 16384, 2, 1, true, true, 16384, 2, 1 },
		{ TextureFormat::BGRA8, 16385, 4, 3, true, false, 1, 1, 1 },
		{ TextureFormat::Paletted, 4, 16385, 3, true, false, 1, 1, 1 },
		{ TextureFormat::Paletted, -1, 4, 1, true, false, 1, 1, 1 },
		{ TextureFormat::Paletted, 4, 0, 1, true, false, 1, 1, 1 },
		{ 99, 8, 8, 4, true, false, 1, 1, 1 },
		{ TextureFormat::RGBA32F, 2, 2, 2, true, true, 2, 2, 2 },
		{ TextureFormat::Paletted, 64, 64, 0, true, false, 1, 1, 1 },
		{ TextureFormat::BGRA8, 8, 8, 4, false, false, 1, 1, 1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Format) + " " + std::to_string(c.USize) + "x" + std::to_string(c.VSize) + " mips " + std::to_string(c.Mips));
		std::vector<TextureMip> mips(size_t(std::max(c.Mips, 1)));
		size_t texelBytes = c.Format == TextureFormat::BGRA8 ? 4 : c.Format == TextureFormat::RGBA32F ? 16 : 1;
		for (size_t i = 0; i < mips.size() && c.Pixels; i++)
		{
			GetMipLevelSize(std::max(c.USize, 1), std::max(c.VSize, 1), int(i), mips[i].USize, mips[i].VSize);
			mips[i].Data.resize(size_t(mips[i].USize) * size_t(mips[i].VSize) * texelBytes);
		}
		TextureInfo info;
		info.Format = c.Format;
		info.USize = c.USize;
		info.VSize = c.VSize;
		info.NumMips = c.Mips;
		info.Mips = mips.data();
		GLTextureLayout layout = GetGLTextureLayout(info);
		EXPECT_EQ(layout.Uploader != nullptr, c.Converted);
		EXPECT_EQ(layout.Width, c.Width);
		EXPECT_EQ(layout.Height, c.Height);
		EXPECT_EQ(layout.Levels, c.Levels);
		EXPECT_EQ(layout.LevelOffset, 0);
		if (!c.Converted)
		{
			EXPECT_EQ(layout.InternalFormat, GLenum(GL_RGBA8));
		}
	}
}

TEST(GLRenderDeviceTest, ChangedTexturesUploadAgain)
{
	GLFixture f(16, 16);
	TextureMip mip;
	TextureInfo info = SolidTexture(mip, 9, 2, 2, 0xFFFF0000);
	auto draw = [&] { DrawTileFrame(*f.Device, info); };
	draw();
	ExpectColor(f.Pixel(8, 8), 255, 0, 0);

	// New pixels without the flag keep the old upload; with it they are uploaded and the flag cleared.
	SolidTexture(mip, 9, 2, 2, 0xFF00FF00);
	draw();
	ExpectColor(f.Pixel(8, 8), 255, 0, 0);
	info.bRealtimeChanged = true;
	draw();
	EXPECT_FALSE(info.bRealtimeChanged);
	ExpectColor(f.Pixel(8, 8), 0, 255, 0);

	// A rectangle outside mip 0 uploads nothing but clears the flag of a cached texture; an uncached
	// texture keeps it.
	for (auto rect : { std::array<int, 4>{ -1, 0, 1, 1 }, std::array<int, 4>{ 0, 0, 0, 1 }, std::array<int, 4>{ 1, 1, 2, 1 } })
	{
		info.bRealtimeChanged = true;
		f.Device->UpdateTextureRect(&info, rect[0], rect[1], rect[2], rect[3]);
		EXPECT_FALSE(info.bRealtimeChanged);
	}
	TextureMip otherMip;
	TextureInfo other = SolidTexture(otherMip, 10, 2, 2, 0xFF0000FF);
	other.bRealtimeChanged = true;
	f.Device->UpdateTextureRect(&other, 0, 0, 1, 1);
	EXPECT_TRUE(other.bRealtimeChanged);

	// A rectangle inside: only that texel changes.
	SolidTexture(mip, 9, 2, 2, 0xFF0000FF);
	f.Device->UpdateTextureRect(&info, 1, 1, 1, 1);
	draw();
	ExpectColor(f.Pixel(2, 2), 0, 255, 0);
	ExpectColor(f.Pixel(14, 14), 0, 0, 255);

	// First drawn without pixels (the white fallback), then given them, or changed to another size: the
	// texture keeps its storage, as on the Vulkan device (white stays white), and writes no level it lacks.
	info = SolidTexture(mip, 11, 2, 2, 0xFFFF0000);
	mip.Data = Array<uint8_t>();
	draw();
	ExpectColor(f.Pixel(8, 8), 255, 255, 255);
	for (int side : { 2, 4 })
	{
		SCOPED_TRACE(side);
		info = SolidTexture(mip, side == 2 ? 11 : 9, side, side, 0xFFFF0000);
		info.bRealtimeChanged = true;
		EXPECT_NO_THROW(draw());
		EXPECT_NO_THROW(f.Device->UpdateTextureRect(&info, 0, 0, 1, 1));
		if (side == 2)
		{
			EXPECT_NO_THROW(draw());
			ExpectColor(f.Pixel(8, 8), 255, 255, 255);
		}
	}
}

TEST(GLRenderDeviceTest, EachFrameIsShownAtItsUnlock)
{
	// Every frame reaches the window at its own Unlock, with a texture changed every frame drawn with its
	// new pixels (a change that covers every level goes into new storage).
	for (RenderAntialias antialias : { RenderAntialias::Off, RenderAntialias::MSAA4x })
	{
		SCOPED_TRACE(int(antialias));
		GLFixture f(16, 16);
		f.Device->Antialias = antialias;
		TextureMip mip;
		TextureInfo info;
		auto draw = [&](uint32_t bgra) {
			info = SolidTexture(mip, 9, 2, 2, bgra);
			info.bRealtimeChanged = true;
			DrawTileFrame(*f.Device, info);
		};
		// What the window shows: the headless window's one buffer.
		auto shown = [] {
			uint32_t pixel = 0;
			GLEntryPoints::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
			GLEntryPoints::glReadBuffer(GL_BACK);
			GLEntryPoints::glReadPixels(8, 8, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
			return pixel;
		};
		const uint32_t colors[3] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
		for (int frame = 0; frame < 3; frame++)
		{
			SCOPED_TRACE(frame);
			draw(colors[frame]);
			const int r = (colors[frame] >> 16) & 0xFF, g = (colors[frame] >> 8) & 0xFF, b = colors[frame] & 0xFF;
			ExpectColor(f.Pixel(8, 8), r, g, b);
			EXPECT_EQ(f.Window.SwapCount, frame + 1);
			ExpectColor(shown(), r, g, b);
		}
	}
}

TEST(GLRenderDeviceTest, MultisampledScene)
{
	GLFixture f(16, 16);
	f.Device->Antialias = RenderAntialias::MSAA2x;
	f.Run("texture red 5 1 1 0000ffff\nlock 0 0 0 1\nframe\ntile red 0 3.4 3.4 8.2 8.2 0 0 1 1 1 1 1 1 1\nunlock\n");
	// llvmpipe offers 4 samples at most and gives 4 for 2.
	EXPECT_GE(f.Device->GetSceneSamples(), 2);
	// Snapped to whole pixels: 3..12 covered fully, 2 and 12 not at all.
	ExpectColor(f.Pixel(3, 3), 255, 0, 0);
	ExpectColor(f.Pixel(11, 11), 255, 0, 0);
	ExpectColor(f.Pixel(2, 2), 0, 0, 0);
	ExpectColor(f.Pixel(12, 12), 0, 0, 0);
}

TEST(GLRenderDeviceTest, BloomKeepsAnOrdinaryScene)
{
	GLFixture f(33, 17);
	f.Device->Bloom = true;
	f.Run("lock 0.25 0.5 0.75 1\nframe\nunlock\n");
	ExpectColor(f.Pixel(16, 8), 64, 128, 191);
}

TEST(GLRenderDeviceTest, PresentTables)
{
	const float* dither = GLRenderDevice::GetDitherTable();
	const float row0[8] = { 0.5f, 16.5f, 8.5f, 24.5f, 1.5f, 17.5f, 9.5f, 25.5f };
	const float row1[8] = { 48.5f, 32.5f, 56.5f, 40.5f, 49.5f, 33.5f, 57.5f, 41.5f };
	for (int x = 0; x < 8; x++)
	{
		EXPECT_FLOAT_EQ(dither[x], row0[x] / 64.0f);
		EXPECT_FLOAT_EQ(dither[8 + x], row1[x] / 64.0f);
	}

	const int sizes[][6] = { { 1, 1, 1, 1, 1, 1 }, { 1920, 1080, 960, 540, 120, 68 } };
	for (const auto& s : sizes)
	{
		int w = 0, h = 0;
		GLRenderDevice::GetBloomLevelSize(s[0], s[1], 0, w, h);
		EXPECT_EQ(w, s[2]);
		EXPECT_EQ(h, s[3]);
		GLRenderDevice::GetBloomLevelSize(s[0], s[1], 3, w, h);
		EXPECT_EQ(w, s[4]);
		EXPECT_EQ(h, s[5]);
	}
}

TEST(GLRenderDeviceTest, ProbeRunsScripts)
{
	std::string png = testing::TempDir() + "gl-clear.png";
	ProbeResult r = RunProbe(VE_PROBE_PATH, { "render-device", "opengl", ScriptPath("clear.txt"), png, "--present" });
	ASSERT_EQ(r.ExitCode, 0) << r.Err;
	EXPECT_EQ(r.Out, "draws 0\npixel 32 32 191 128 64 255\npresented 1\n");
	EXPECT_FALSE(ReadFileBytes(png).empty());
}

TEST(GLRenderDeviceTest, FlushInsideAFrame)
{
	// The frame goes on with what was drawn; the texture is uploaded again for the second tile.
	GLFixture f(16, 16);
	EXPECT_EQ(f.Run("texture red 5 1 1 0000ffff\nlock 0 0 0 1\nframe\ntile red 0 0 0 8 16 0 0 1 1 1 1 1 1 1\nflush\n"
	                "tile red 0 8 0 8 16 0 0 1 1 1 1 1 1 1\nunlock\n"),
		"draws 2\n");
	EXPECT_EQ(f.Device->GetTextureManager()->CachedCount(false), 1u);
	ExpectColor(f.Pixel(4, 8), 255, 0, 0);
	ExpectColor(f.Pixel(12, 8), 255, 0, 0);
}
