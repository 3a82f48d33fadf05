#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Support/HeadlessRenderWindow.h"
#include "UObject/Resources/UTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// Frames of the Vulkan device on lavapipe, read back with ReadPixels. One device serves the suite: its
// construction and the scene pipelines of a size are the slow part.
namespace
{
	const vec4 NoFlashScale(0.5f, 0.5f, 0.5f, 1.0f);
	const vec4 NoFlashFog(0.0f, 0.0f, 0.0f, 1.0f);
	const vec4 Black(0.0f, 0.0f, 0.0f, 1.0f);
	const vec4 White(1.0f, 1.0f, 1.0f, 1.0f);

	struct SolidTexture
	{
		explicit SolidTexture(uint32_t bgra, uint64_t id)
		{
			Mip.USize = Mip.VSize = 1;
			for (int i = 0; i < 4; i++)
				Mip.Data.push_back(uint8_t(bgra >> (8 * i)));
			Info.CacheID = id;
			Info.Format = TextureFormat::BGRA8;
			Info.USize = Info.VSize = 1;
			Info.NumMips = 1;
			Info.Mips = &Mip;
		}
		TextureMip Mip;
		TextureInfo Info;
	};

	class VulkanFrames : public testing::Test
	{
	public:
		static void SetUpTestSuite()
		{
			Window = new HeadlessRenderWindow(64, 64);
			Device = new VulkanRenderDevice(Window);
		}
		static void TearDownTestSuite()
		{
			delete Device;
			delete Window;
			Device = nullptr;
			Window = nullptr;
		}

	protected:
		void SetUp() override
		{
			Window->Width = Window->Height = 64;
			Device->Antialias = RenderAntialias::Off;
			Device->Bloom = false;
			Device->GammaCorrectScreenshots = false;
		}

		void Begin(vec4 clear = Black, uint8_t* hitData = nullptr, int32_t* hitSize = nullptr, vec4 flashScale = NoFlashScale, vec4 flashFog = NoFlashFog)
		{
			Device->Lock(flashScale, flashFog, clear, hitData, hitSize);
			Frame = SceneFrame();
			Frame.XL = Window->Width;
			Frame.YL = Window->Height;
			Frame.FX = float(Window->Width);
			Frame.FY = float(Window->Height);
			Frame.FX2 = Frame.FX * 0.5f;
			Frame.FY2 = Frame.FY * 0.5f;
			Device->SetSceneFrame(&Frame);
		}

		// Unlocks and reads the frame back (BGRA words).
		std::vector<uint32_t> End(bool present = false)
		{
			Device->Unlock(present);
			std::vector<uint32_t> pixels(size_t(Window->Width) * size_t(Window->Height));
			Device->ReadPixels(pixels.data());
			return pixels;
		}

		uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const { return pixels[size_t(y) * size_t(Window->Width) + size_t(x)]; }

		void Tile(TextureInfo* info, float x, float y, float w, float h, vec4 color = White, uint32_t flags = 0)
		{
			Device->DrawTile(info, flags, x, y, w, h, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, color, vec4(0.0f, 0.0f, 0.0f, 0.0f));
		}

		static HeadlessRenderWindow* Window;
		static VulkanRenderDevice* Device;
		SceneFrame Frame;
	};

	HeadlessRenderWindow* VulkanFrames::Window = nullptr;
	VulkanRenderDevice* VulkanFrames::Device = nullptr;

	constexpr uint32_t OpaqueRed = 0xFFFF0000;
	constexpr uint32_t OpaqueBlack = 0xFF000000;
	constexpr uint32_t OpaqueWhite = 0xFFFFFFFF;
}

TEST_F(VulkanFrames, MinimisedWindowSkipsTheFrame)
{
	Window->Width = Window->Height = 0;
	uint64_t draws = Device->DrawCount;
	int presents = Device->Commands->PresentCount;
	uint8_t hit[16] = {};
	int32_t hitSize = sizeof(hit);
	Device->HitX = Device->HitY = 0;
	Device->HitXL = Device->HitYL = 4;
	Device->Lock(NoFlashScale, NoFlashFog, Black, hit, &hitSize);
	Device->SetSceneFrame(&Frame);
	uint8_t record = 1;
	Device->PushHit(&record, 1);
	Tile(nullptr, 0, 0, 8, 8);
	Device->DrawScreenFlash();
	Device->ClearDepth();
	Device->Unlock(true);
	EXPECT_EQ(hitSize, 0);
	EXPECT_EQ(Device->DrawCount, draws);
	EXPECT_EQ(Device->Commands->PresentCount, presents);

	// The next frame of a visible window draws again.
	Window->Width = Window->Height = 64;
	Begin();
	Tile(nullptr, 0, 0, 8, 8);
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(At(pixels, 4, 4), OpaqueWhite);
	EXPECT_EQ(At(pixels, 12, 12), OpaqueBlack);
}

TEST_F(VulkanFrames, HitRectangleIsClampedToTheScene)
{
	struct Case
	{
		int X, Y, W, H;
		int32_t Expected;
	};
	// A tile of record 7 covers 0..8 x 0..8.
	const Case cases[] = {
		{ -10, -10, 30, 30, 7 },
		{ 60, 60, 100, 100, -1 },
		{ 100, 100, 10, 10, -1 },
		{ -20, 0, 10, 10, -1 },
		{ 4, 4, 0, 5, -1 },
	};
	for (const Case& c : cases)
	{
		Device->HitX = c.X;
		Device->HitY = c.Y;
		Device->HitXL = c.W;
		Device->HitYL = c.H;
		uint8_t hit[16] = {};
		int32_t hitSize = sizeof(hit);
		Begin(Black, hit, &hitSize);
		int32_t value = 7;
		Device->PushHit(reinterpret_cast<const uint8_t*>(&value), 4);
		Tile(nullptr, 0, 0, 8, 8);
		// Popping more than the stack holds empties it.
		Device->PopHit(100, false);
		Tile(nullptr, 30, 30, 4, 4);
		Device->Unlock(false);
		if (c.Expected < 0)
			EXPECT_EQ(hitSize, 0) << c.X << " " << c.Y << " " << c.W << " " << c.H;
		else
		{
			ASSERT_EQ(hitSize, 4) << c.X << " " << c.Y;
			int32_t got = 0;
			std::memcpy(&got, hit, 4);
			EXPECT_EQ(got, c.Expected);
		}
	}
}

TEST_F(VulkanFrames, CallsOutsideTheirRangeAreIgnored)
{
	Begin();
	uint64_t vertices = Device->VertexCount;
	vec3 triangle[3] = { vec3(-10, -10, 10), vec3(10, -10, 10), vec3(10, 10, 10) };
	Device->DrawStencilPolygon(3, triangle, 3);
	Device->DrawStencilPolygon(-1, triangle, 3);
	Device->DrawStencilPolygon(0, triangle, 2);
	EXPECT_EQ(Device->VertexCount, vertices);

	// A Gouraud polygon without a texture is drawn with the white null texture and its light.
	GouraudVertex points[4];
	const vec3 corners[4] = { vec3(-10, -10, 10), vec3(0, -10, 10), vec3(0, 0, 10), vec3(-10, 0, 10) };
	for (int i = 0; i < 4; i++)
	{
		points[i].Point = corners[i];
		points[i].Light = vec3(0.0f, 1.0f, 0.0f);
	}
	Device->DrawGouraudPolygon(nullptr, points, 4, 0);
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(At(pixels, 16, 16), 0xFF00FF00u);
	EXPECT_EQ(At(pixels, 48, 48), OpaqueBlack);
}

TEST_F(VulkanFrames, PolygonsBeyondTheBuffersAreIgnoredOrRestart)
{
	Begin();
	std::vector<vec3> points(400000);
	for (size_t i = 0; i < points.size(); i++)
	{
		double a = 2.0 * 3.14159265358979 * double(i) / double(points.size());
		points[i] = vec3(float(8.0 * std::cos(a)), float(8.0 * std::sin(a)), 10.0f);
	}
	Device->DrawStencilPolygon(2, points.data(), int32_t(points.size()));
	EXPECT_EQ(Device->VertexCount, 0u);

	// Nearly full buffers (nothing pending in them): 300,000 points restart the pass and are drawn.
	Device->VertexCount = VulkanRenderDevice::MaxVertices - 1000;
	Device->IndexCount = Device->BatchStart = VulkanRenderDevice::MaxIndices - 1000;
	GouraudVertex gouraud;
	gouraud.Light = vec3(1.0f, 0.0f, 0.0f);
	std::vector<GouraudVertex> fan(300000, gouraud);
	for (size_t i = 0; i < fan.size(); i++)
		fan[i].Point = points[i * 4 / 3];
	Device->DrawGouraudPolygon(nullptr, fan.data(), int32_t(fan.size()), 0);
	EXPECT_EQ(Device->VertexCount, 300000u);
	EXPECT_EQ(Device->IndexCount, 3 * 300000u - 6);
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(At(pixels, 32, 32), OpaqueRed);
	EXPECT_EQ(At(pixels, 1, 1), OpaqueBlack);
}

TEST_F(VulkanFrames, FullBindlessArrayRestartsBeforeTexturedDraws)
{
	SolidTexture red(0xFFFF0000, 1 << 8);
	SolidTexture green(0xFF00FF00, 2 << 8);
	Begin();
	Tile(&red.Info, 40, 0, 4, 4);
	// More than 16,532 elements in use: a surface first submits and empties the array, so its texture
	// takes element 1 again.
	Device->DescriptorSets->NextTextureIndex = 16533;
	vec3 square[4] = { vec3(-10, -10, 10), vec3(0, -10, 10), vec3(0, 0, 10), vec3(-10, 0, 10) };
	SurfaceInfo surface;
	surface.Texture = &green.Info;
	SurfaceFacet facet;
	facet.MapCoords.XAxis = vec3(1, 0, 0);
	facet.MapCoords.YAxis = vec3(0, 1, 0);
	facet.Points = square;
	facet.NumPoints = 4;
	Device->DrawComplexSurface(&surface, &facet);
	EXPECT_EQ(Device->DescriptorSets->GetNextTextureIndex(), 2);
	// Tiles make the same check, so they never take the white texture of a full array.
	Device->DescriptorSets->NextTextureIndex = 16536;
	Tile(&red.Info, 48, 48, 8, 8);
	EXPECT_EQ(Device->DescriptorSets->GetNextTextureIndex(), 2);
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(At(pixels, 42, 2), OpaqueRed);
	EXPECT_EQ(At(pixels, 16, 16), 0xFF00FF00u);
	EXPECT_EQ(At(pixels, 52, 52), OpaqueRed);
}

TEST_F(VulkanFrames, TilesSnapToPixelsWithMultisampling)
{
	Device->Antialias = RenderAntialias::MSAA4x;
	Begin();
	Tile(nullptr, 10.4f, 10.4f, 20.3f, 20.3f, vec4(1.0f, 0.0f, 0.0f, 1.0f));
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(Device->Textures->RenderTargets->SceneSamples, 4);
	// X 10, width 21: whole pixels 10 to 30, the edges fully covered.
	EXPECT_EQ(At(pixels, 10, 20), OpaqueRed);
	EXPECT_EQ(At(pixels, 30, 20), OpaqueRed);
	EXPECT_EQ(At(pixels, 9, 20), OpaqueBlack);
	EXPECT_EQ(At(pixels, 31, 20), OpaqueBlack);
}

TEST_F(VulkanFrames, PointOfOnePixel)
{
	Begin();
	Device->Draw2DPoint(0, vec3(1.0f, 1.0f, 1.0f), 5, 5, 5, 5, 1.0f);
	std::vector<uint32_t> pixels = End();
	int lit = 0;
	for (int y = 0; y < 12; y++)
		for (int x = 0; x < 12; x++)
			lit += At(pixels, x, y) == OpaqueWhite;
	EXPECT_EQ(lit, 1);
	EXPECT_EQ(std::count(pixels.begin(), pixels.end(), OpaqueBlack), ptrdiff_t(pixels.size()) - 1);
}

TEST_F(VulkanFrames, StencilReferenceAndClearDepth)
{
	Begin();
	uint64_t draws = Device->DrawCount;
	Tile(nullptr, 0, 0, 2, 2);
	Device->SetStencilReference(int32_t(Device->StencilReference));
	Tile(nullptr, 4, 0, 2, 2);
	Device->Unlock(false);
	EXPECT_EQ(Device->DrawCount, draws + 1);

	// A portal marks the stencil over the left half; clearing the depth keeps the mark, and a full tile
	// drawn with the mark's reference shows only there.
	Begin();
	vec3 left[4] = { vec3(-10, -10, 10), vec3(0, -10, 10), vec3(0, 10, 10), vec3(-10, 10, 10) };
	Device->DrawStencilPolygon(0, left, 4);
	Device->ClearDepth();
	Device->SetStencilReference(1);
	Tile(nullptr, 0, 0, 64, 64, vec4(1.0f, 0.0f, 0.0f, 1.0f));
	Device->SetStencilReference(0);
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(At(pixels, 16, 32), OpaqueRed);
	EXPECT_EQ(At(pixels, 48, 32), OpaqueBlack);
}

TEST_F(VulkanFrames, ClearingTheDepthInAFrameKeepsItsColourAndHits)
{
	// A near white tile (hit record 5) hides a far red one; after the depth is cleared a far green tile shows
	// over the left half, and the hit-test rectangle on the right half still answers the white tile's record.
	for (int antialias : { 0, 2 })
	{
		Device->Antialias = RenderAntialias(antialias);
		Device->HitX = 40;
		Device->HitY = 8;
		Device->HitXL = Device->HitYL = 4;
		uint8_t hit[16] = {};
		int32_t hitSize = sizeof(hit);
		Begin(Black, hit, &hitSize);
		const vec4 none(0.0f, 0.0f, 0.0f, 0.0f);
		int32_t record = 5;
		Device->PushHit(reinterpret_cast<const uint8_t*>(&record), 4);
		Device->DrawTile(nullptr, 0, 0, 0, 64, 64, 0, 0, 1, 1, 1.0f, White, none);
		Device->PopHit(4, false);
		Device->DrawTile(nullptr, 0, 0, 0, 64, 64, 0, 0, 1, 1, 2.0f, vec4(1.0f, 0.0f, 0.0f, 1.0f), none);
		Device->ClearDepth();
		Device->DrawTile(nullptr, 0, 0, 0, 32, 64, 0, 0, 1, 1, 2.0f, vec4(0.0f, 1.0f, 0.0f, 1.0f), none);
		std::vector<uint32_t> pixels = End();
		EXPECT_EQ(At(pixels, 16, 32), 0xFF00FF00u) << antialias;
		EXPECT_EQ(At(pixels, 48, 32), OpaqueWhite) << antialias;
		ASSERT_EQ(hitSize, 4) << antialias;
		int32_t got = 0;
		std::memcpy(&got, hit, 4);
		EXPECT_EQ(got, 5) << antialias;
	}
}

TEST_F(VulkanFrames, BloomSpreadsBrightLight)
{
	// Only light above 1.0 blooms: a black tile on a clear of 2.0 takes some of it near its edges.
	for (bool bloom : { false, true })
	{
		Device->Bloom = bloom;
		Begin(vec4(2.0f, 2.0f, 2.0f, 1.0f));
		Tile(nullptr, 24, 24, 16, 16, vec4(0.0f, 0.0f, 0.0f, 1.0f));
		std::vector<uint32_t> pixels = End();
		uint32_t edge = At(pixels, 25, 32) & 0xFF;
		if (bloom)
			EXPECT_GT(edge, 0u);
		else
			EXPECT_EQ(edge, 0u);
		EXPECT_EQ(At(pixels, 4, 4), OpaqueWhite);
	}
}

TEST_F(VulkanFrames, ResizedWindowRemakesTheTargets)
{
	Window->Width = 40;
	Window->Height = 24;
	Begin(vec4(0.0f, 0.0f, 1.0f, 1.0f));
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(Device->Textures->RenderTargets->Width, 40);
	EXPECT_EQ(Device->Textures->RenderTargets->Height, 24);
	EXPECT_EQ(At(pixels, 39, 23), 0xFF0000FFu);
}

TEST_F(VulkanFrames, PresentingKeepsTheSwapChainCurrent)
{
	CommandBufferManager* commands = Device->Commands.get();
	int creates = commands->SwapChainCreates;
	int presents = commands->PresentCount;
	Begin();
	End(true);
	Begin();
	End(true);
	EXPECT_EQ(commands->PresentCount, presents + 2);
	int made = commands->SwapChainCreates;
	EXPECT_LE(made, creates + 1);
	EXPECT_EQ(commands->RenderFinishedSemaphores.size(), commands->SwapChain->Images.size());

	// A changed vsync setting or window size remakes it.
	Device->UseVSync = !Device->UseVSync;
	Begin();
	End(true);
	EXPECT_EQ(commands->SwapChainCreates, made + 1);
	Window->Width = 48;
	Begin();
	End(true);
	EXPECT_EQ(commands->SwapChainCreates, made + 2);
	EXPECT_EQ(commands->SwapChain->Width, 48);
	EXPECT_EQ(commands->PresentCount, presents + 4);
	Device->UseVSync = !Device->UseVSync;
}

// A frame is drawn while the next one is recorded: each slot keeps its own vertices, so a run of frames in
// flight ends in the picture its last frame draws alone.
TEST_F(VulkanFrames, FramesInFlightKeepTheirOwnVerticesAndPictures)
{
	auto record = [&](int frame) {
		Begin();
		for (int n = 0; n < 64; n++)
			Tile(nullptr, float((n * 5 + frame * 11) % 56), float((n * 7) % 56), 8.0f, 8.0f, frame % 2 ? White : vec4(1.0f, 0.0f, 0.0f, 1.0f));
	};
	record(5);
	std::vector<uint32_t> alone = End();

	for (int frame = 0; frame <= 5; frame++)
	{
		record(frame);
		void* recorded = Device->Buffers->SceneVertices;
		Device->Unlock(true);
		EXPECT_NE(Device->Buffers->SceneVertices, recorded) << "frame " << frame << ": the next frame would overwrite one in flight";
	}
	std::vector<uint32_t> pixels(alone.size());
	Device->ReadPixels(pixels.data());
	EXPECT_EQ(pixels, alone);

	// A new window size while a frame is in flight: the scene targets and the swap chain are remade once
	// it has finished, and the next frames draw at the new size.
	record(0);
	Device->Unlock(true);
	Window->Width = 40;
	Window->Height = 24;
	for (int frame = 0; frame < 2; frame++)
	{
		Begin(vec4(0.0f, 0.0f, 1.0f, 1.0f));
		Tile(nullptr, 0, 0, 8, 8);
		Device->Unlock(true);
	}
	EXPECT_EQ(Device->Commands->SwapChain->Width, 40);
	pixels.assign(size_t(40 * 24), 0);
	Device->ReadPixels(pixels.data());
	EXPECT_EQ(At(pixels, 4, 4), OpaqueWhite);
	EXPECT_EQ(At(pixels, 39, 23), 0xFF0000FFu);
	Window->Width = Window->Height = 64;

	// A hit-test frame is waited for, so its answer is there at Unlock.
	uint8_t hit[4] = {};
	int32_t hitSize = sizeof(hit);
	Device->HitX = Device->HitY = 0;
	Device->HitXL = Device->HitYL = 64;
	Begin(Black, hit, &hitSize);
	uint8_t recordByte = 9;
	Device->PushHit(&recordByte, 1);
	Tile(nullptr, 0, 0, 8, 8);
	Device->PopHit(1, false);
	Device->Unlock(true);
	EXPECT_EQ(hitSize, 1);
	EXPECT_EQ(hit[0], 9);
}

TEST_F(VulkanFrames, FlushInsideAFrameContinuesIt)
{
	SolidTexture red(0xFFFF0000, 3 << 8);
	Device->PrecacheRequested = false;
	Begin();
	Tile(&red.Info, 0, 0, 8, 8);
	Device->Flush(true);
	EXPECT_TRUE(Device->Textures->Textures.empty());
	EXPECT_TRUE(Device->PrecacheRequested);
	Tile(&red.Info, 16, 0, 8, 8);
	std::vector<uint32_t> pixels = End();
	EXPECT_EQ(At(pixels, 4, 4), OpaqueRed);
	EXPECT_EQ(At(pixels, 20, 4), OpaqueRed);
	Device->PrecacheRequested = false;
}

TEST_F(VulkanFrames, ScreenFlashTintsTheScene)
{
	// A flash scale of 0.25 covers half: the screen becomes fog + screen x 0.5, over tiles as well.
	Begin(vec4(0.0f, 0.0f, 1.0f, 1.0f), nullptr, nullptr, vec4(0.25f, 0.25f, 0.25f, 1.0f), vec4(0.5f, 0.0f, 0.0f, 1.0f));
	Tile(nullptr, 0, 0, 8, 8);
	Device->DrawScreenFlash();
	Tile(nullptr, 56, 56, 8, 8);
	std::vector<uint32_t> pixels = End();
	auto near = [](uint32_t got, uint32_t expected) {
		for (int shift = 0; shift < 32; shift += 8)
			if (std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1)
				return false;
		return true;
	};
	EXPECT_TRUE(near(At(pixels, 32, 32), 0xFF800080)) << std::hex << At(pixels, 32, 32);
	EXPECT_TRUE(near(At(pixels, 4, 4), 0xFFFF8080)) << std::hex << At(pixels, 4, 4);
	// What is drawn after the flash is not tinted: the camera is set again.
	EXPECT_EQ(At(pixels, 60, 60), OpaqueWhite);

	// The neutral flash draws nothing.
	uint64_t draws = Device->DrawCount;
	Begin();
	Device->DrawScreenFlash();
	End();
	EXPECT_EQ(Device->DrawCount, draws);
}

TEST_F(VulkanFrames, TilesWithinTheTextureUseTheClampingSampler)
{
	// A row of 64 texels; the variant of the element a tile takes says which sampler it reads with.
	TextureMip mip;
	mip.USize = 64;
	mip.VSize = 1;
	for (int i = 0; i < 64 * 4; i++)
		mip.Data.push_back(0xFF);
	struct Case
	{
		float U, UL;
		bool Clamped;
	};
	const Case cases[] = { { 0, 64, true }, { 0, 65, false }, { 1, 63, true }, { -1, 10, false }, { 0, 64.0005f, true } };
	uint64_t id = 9 << 8;
	for (const Case& c : cases)
	{
		TextureInfo info;
		info.CacheID = id++;
		info.Format = TextureFormat::BGRA8;
		info.USize = 64;
		info.VSize = 1;
		info.NumMips = 1;
		info.Mips = &mip;
		Begin();
		Device->DrawTile(&info, 0, 0, 0, 8, 8, c.U, 0, c.UL, 1, 1.0f, White, vec4(0.0f, 0.0f, 0.0f, 0.0f));
		CachedTexture* texture = Device->Textures->GetTexture(&info, false);
		End();
		EXPECT_EQ(texture->DescriptorIndex[2] != -1, c.Clamped) << c.U << " " << c.UL;
		EXPECT_EQ(texture->DescriptorIndex[0] != -1, !c.Clamped) << c.U << " " << c.UL;
	}
}
