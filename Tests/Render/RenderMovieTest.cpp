/*
 * Checks how the renderer puts a video picture on the canvas and how it describes textures to a
 * device. The first test compares the recorded call log line by line; the second passes one
 * texture through several descriptions in turn, so what an earlier call changes in the texture
 * holds for the later ones.
 */
#include "Render/RenderSubsystem.h"
#include "Support/SceneRecordingDevice.h"
#include "Support/SceneWorld.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(RenderMovie, APictureAndItsOverlayFillTheCanvas)
{
	SceneWorld world;
	world.Viewport->SizeX = 1024;
	world.Viewport->SizeY = 768;
	SceneRecordingDevice device;
	RenderSubsystem render(&device, &world);
	TextureInfo picture;
	picture.CacheID = 0x10;
	picture.USize = 320;
	picture.VSize = 240;
	TextureInfo overlay;
	overlay.CacheID = 0x20;
	overlay.USize = 64;
	overlay.VSize = 32;
	render.DrawVideoFrame(picture, &overlay);
	EXPECT_EQ(device.Brightness, 0.4f);
	// Picture and overlay are both stretched over the whole 1024 x 768 canvas, each with its full
	// size as uv range. The picture comes first, so the overlay lies on top.
	std::vector<std::string> expected = {
		"Lock 0.5 0.5 0.5 1 0 0 0 1 0 0 0 0 nohit",
		"SetSceneFrame 0 0 1024 768 1024 768 512 384 fov 90",
		"DrawTile 0x00000100 cache 0x10 0 0 1024 768 uv 0 0 320 240 z 1 color 1 1 1 1 fog 0 0 0 0",
		"DrawTile 0x10000100 cache 0x20 0 0 1024 768 uv 0 0 64 32 z 1 color 1 1 1 1 fog 0 0 0 0",
		"DrawScreenFlash none",
		"Unlock 1",
	};
	EXPECT_EQ(device.Calls, expected);

	// Without an overlay only the picture is drawn.
	device.Calls.clear();
	render.DrawVideoFrame(picture, nullptr);
	EXPECT_EQ(device.Calls.size(), expected.size() - 1);
}

TEST(RenderMovie, TextureDescriptionsScaleAndPanAsTheirSurfaces)
{
	SceneWorld world;
	SceneRecordingDevice device;
	RenderSubsystem render(&device, &world);
	UTexture* texture = UObject::Cast<UTexture>(SceneWorld::NewEngineObject("Texture", "Described"));
	TextureMip mip;
	mip.USize = 64;
	mip.VSize = 32;
	texture->Mips.push_back(mip);
	texture->DrawScale() = 2.0f;
	texture->TextureChanged = true;

	TextureInfo info;
	// Set before the call to show that GetTextureInfo keeps the caller's pan.
	info.UPan = 3.0f;
	render.GetTextureInfo(info, texture);
	EXPECT_EQ(info.CacheID, reinterpret_cast<uint64_t>(texture));
	EXPECT_EQ(info.UScale, 2.0f);
	EXPECT_EQ(info.VScale, 2.0f);
	EXPECT_EQ(info.UPan, 3.0f);
	EXPECT_EQ(info.NumMips, 1);
	// The description takes over the changed flag and clears it on the texture, so a change is
	// reported once; this is why the last description below has it false.
	EXPECT_TRUE(info.bRealtimeChanged);
	EXPECT_FALSE(texture->TextureChanged);

	// A palette of fewer than 256 colours never reaches a device, from the scene or from the window tree.
	UPalette* palette = UObject::Cast<UPalette>(SceneWorld::NewEngineObject("Palette", "Short"));
	palette->Colors.resize(16);
	texture->Palette() = palette;
	TextureInfo shortPalette;
	render.GetTextureInfo(shortPalette, texture);
	EXPECT_EQ(shortPalette.Palette, nullptr);
	EXPECT_EQ(FillTextureInfo(texture).Palette, nullptr);
	// Resizing may move the colours, so the address is read only afterwards.
	palette->Colors.resize(256);
	EXPECT_EQ(FillTextureInfo(texture).Palette, palette->Colors.data());

	TextureInfo none;
	render.GetTextureInfo(none, nullptr);
	EXPECT_EQ(none.CacheID, 0u);
	EXPECT_EQ(none.Texture, nullptr);

	// A brush polygon pans like a surface: by its own pans, and automatically by the zone's speeds.
	BspPolygon poly;
	poly.PolyFlags = 0x400;
	poly.PanU = 5;
	poly.PanV = -7;
	render.Clock.AutoPanTime = 32.0f;
	TextureInfo panned;
	render.GetPolyTextureInfo(panned, poly, texture, 1.0f, 0.5f);
	// The polygon's own pans are negated. With these flags only V moves by itself: 7 - 0.5 * 32 =
	// -9, while the U speed of 1 leaves U at -5.
	EXPECT_EQ(panned.UPan, -5.0f);
	EXPECT_EQ(panned.VPan, 7.0f - 16.0f);
	EXPECT_FALSE(panned.bRealtimeChanged);
}
