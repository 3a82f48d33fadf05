/*
 * Checks the behaviour that render devices share whatever API they draw with: choosing the API,
 * present constants, colour adjustment, orthographic lines, screen flashes and the checks before a
 * surface is drawn. Most tests walk a table, give a fresh recording device the settings of one
 * case, make the call and compare the result or the recorded text. The antialiasing test instead
 * creates real devices from the launcher settings, which are shared by the whole process and are
 * put back at the end.
 */
#include "Launcher/LauncherSettings.h"
#include "RenderDevice/TextureMip.h"
#include "Support/HeadlessRenderWindow.h"
#include "Support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	// A device with the settings' defaults, whatever the user's settings file holds.
	struct DefaultDevice : RecordingRenderDevice
	{
		DefaultDevice()
		{
			// The expected scale for this byte is 0.8 + 3 * 128 / 255 = 2.3058825; the bytes 0 and
			// 255 give 0.8 and 3.8.
			HdrScale = 128;
			GammaMode = RenderGamma::D3D9;
		}
	};
}

TEST(RenderDeviceTest, CreateRefusesApisWithoutDevice)
{
	// The value 99 names no enumerator, so an unknown API has to be refused as well as the listed
	// ones.
	for (RenderAPI api : { RenderAPI::Unspecified, RenderAPI::Bitmap, RenderAPI::D3D11, RenderAPI::D3D12, RenderAPI(99) })
	{
		SCOPED_TRACE(int(api));
		try
		{
			RenderDevice::Create(nullptr, api);
			// FAIL returns from the test function, so the first API that raises no error ends the
			// test.
			FAIL() << "no error";
		}
		catch (const std::runtime_error& e)
		{
			std::string text = e.what();
			// Only the first line of the message is compared. Without a line break, find gives
			// npos and substr takes the whole text.
			EXPECT_EQ(text.substr(0, text.find('\n')), "Render API not available on this platform");
		}
	}
}

TEST(RenderDeviceTest, SettingsTypeChoosesApi)
{
	// Types outside 0 to 3 fall back to Vulkan, on both sides of the range.
	const std::pair<int, RenderAPI> cases[] = { { 0, RenderAPI::Vulkan }, { 1, RenderAPI::D3D11 }, { 2, RenderAPI::D3D12 },
		{ 3, RenderAPI::OpenGL }, { 4, RenderAPI::Vulkan }, { -1, RenderAPI::Vulkan } };
	for (auto [type, api] : cases)
		EXPECT_EQ(RenderDevice::APIFromSettingsType(type), api) << type;
}

TEST(RenderDeviceTest, PresentConstants)
{
	struct Case
	{
		const char* Name;
		// A lambda without captures converts to this plain function pointer, so a setup can change
		// only the device it is handed.
		void (*Setup)(RenderDevice&);
		float Contrast, Saturation, Brightness, HdrScale;
		// The x, y and z parts are the exponents for red, green and blue. The w part is 0 in the
		// D3D9 mode, carries the doubled brightness in gamma mode 1, and is 1 in an orthographic
		// view.
		vec4 Gamma;
	};
	// In the D3D9 mode the brightness is doubled and held between 0.05 and 2.99, the channel's
	// offset is added, and the exponent is one over the sum. Brightness 0 gives 1 / 0.05 = 20; a
	// green offset of -1 makes the sum 0, which is raised to 0.001. In gamma mode 1 the exponents
	// come from the offsets alone: red 1 gives 1 / (1 + 1) = 0.5, while blue -3 falls back to 1.
	// An orthographic view ignores contrast and brightness.
	const Case cases[] = {
		{ "defaults", [](RenderDevice&) {}, 1.0f, 1.0f, 0.0f, 2.3058825f, vec4(1, 1, 1, 0) },
		{ "brightness 2 clamps to 2.99", [](RenderDevice& d) { d.Brightness = 2.0f; }, 1, 1, 0, 2.3058825f, vec4(1 / 2.99f, 1 / 2.99f, 1 / 2.99f, 0) },
		{ "brightness 0 clamps to 0.05", [](RenderDevice& d) { d.Brightness = 0.0f; }, 1, 1, 0, 2.3058825f, vec4(20, 20, 20, 0) },
		{ "exponent below 0.001", [](RenderDevice& d) { d.GammaOffsetGreen = -1.0f; }, 1, 1, 0, 2.3058825f, vec4(1, 999.99994f, 1, 0) },
		{ "bytes at their ends", [](RenderDevice& d) { d.Contrast = 255; d.Saturation = 0; d.LinearBrightness = 255; d.HdrScale = 255; }, 4, -1, 1.8f, 3.8f, vec4(1, 1, 1, 0) },
		{ "low bytes", [](RenderDevice& d) { d.Contrast = 0; d.LinearBrightness = 0; d.HdrScale = 0; }, 0.1f, 1, -1.8f, 0.8f, vec4(1, 1, 1, 0) },
		{ "gamma mode 1", [](RenderDevice& d) { d.GammaMode = RenderGamma::Parabolic; d.Brightness = 1.0f; d.GammaOffsetRed = 1.0f; d.GammaOffsetBlue = -3.0f; }, 1, 1, 0, 2.3058825f, vec4(0.5f, 1, 1, 2) },
		{ "orthographic", [](RenderDevice& d) { d.OrthoView = true; d.Contrast = 255; d.Brightness = 1.0f; }, 1, 1, 0, 2.3058825f, vec4(1, 1, 1, 1) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		DefaultDevice device;
		c.Setup(device);
		PresentConstants p = device.GetPresentConstants();
		EXPECT_FLOAT_EQ(p.Contrast, c.Contrast);
		EXPECT_FLOAT_EQ(p.Saturation, c.Saturation);
		EXPECT_FLOAT_EQ(p.Brightness, c.Brightness);
		EXPECT_EQ(p.HdrScale, c.HdrScale);
		EXPECT_FLOAT_EQ(p.GammaCorrection.x, c.Gamma.x);
		EXPECT_FLOAT_EQ(p.GammaCorrection.y, c.Gamma.y);
		EXPECT_FLOAT_EQ(p.GammaCorrection.z, c.Gamma.z);
		EXPECT_FLOAT_EQ(p.GammaCorrection.w, c.Gamma.w);
	}
}

// The scene may be drawn in 8 bits a channel only where the present pass shows it unchanged.
TEST(RenderDeviceTest, SceneNeedsWideColorOnlyForRangeOrPresentChanges)
{
	struct Case
	{
		const char* Name;
		void (*Setup)(RenderDevice&);
		// This is an argument of the call and not a setting of the device; when true it asks for
		// wide colour even with neutral settings.
		bool HdrOutput;
		bool Wide;
	};
	// Small changes have to count: contrast 129, saturation 254 and linear brightness 127 already
	// need the wide format. Gamma mode 1 at brightness 0.5 passes a w of 1 and leaves the picture
	// unchanged, so it does not.
	const Case cases[] = {
		{ "defaults", [](RenderDevice&) {}, false, false },
		{ "high-dynamic-range output", [](RenderDevice&) {}, true, true },
		{ "bloom", [](RenderDevice& d) { d.Bloom = true; }, false, true },
		{ "brighter", [](RenderDevice& d) { d.Brightness = 0.6f; }, false, true },
		{ "one channel's gamma", [](RenderDevice& d) { d.GammaOffsetBlue = 0.1f; }, false, true },
		{ "contrast", [](RenderDevice& d) { d.Contrast = 129; }, false, true },
		{ "saturation", [](RenderDevice& d) { d.Saturation = 254; }, false, true },
		{ "linear brightness", [](RenderDevice& d) { d.LinearBrightness = 127; }, false, true },
		{ "gamma mode 1 at brightness 0.5", [](RenderDevice& d) { d.GammaMode = RenderGamma::Parabolic; }, false, false },
		{ "gamma mode 1 lifted", [](RenderDevice& d) { d.GammaMode = RenderGamma::Parabolic; d.Brightness = 0.75f; }, false, true },
		{ "orthographic, whatever the settings", [](RenderDevice& d) { d.OrthoView = true; d.Brightness = 1.0f; d.Contrast = 255; }, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		DefaultDevice device;
		c.Setup(device);
		EXPECT_EQ(device.SceneNeedsWideColor(c.HdrOutput), c.Wide);
	}
}

TEST(RenderDeviceTest, AdjustColorIsUndoneByPresentGamma)
{
	DefaultDevice device;
	vec4 color(0.5f, 0.25f, 1.0f, 0.75f);
	EXPECT_EQ(device.AdjustColor(color), color);

	// Brightness 1 doubles to an exponent of 2, so 0.5 becomes 0.25. Alpha is passed through.
	device.Brightness = 1.0f;
	vec4 squared = device.AdjustColor(vec4(0.5f, 0.5f, 0.5f, 1.0f));
	EXPECT_FLOAT_EQ(squared.x, 0.25f);
	EXPECT_FLOAT_EQ(squared.z, 0.25f);
	EXPECT_EQ(squared.w, 1.0f);
	// The present pass raises to 1/2, which gives the colour back.
	EXPECT_FLOAT_EQ(std::pow(squared.x, device.GetPresentConstants().GammaCorrection.x), 0.5f);

	// Brightness is still 1 here, so the unchanged colour shows that the orthographic view itself
	// turns the adjustment off.
	device.OrthoView = true;
	EXPECT_EQ(device.AdjustColor(color), color);
}

TEST(RenderDeviceTest, OrthographicLines)
{
	// A world point lands at the frame's centre plus its coordinate divided by the zoom, so x = 10
	// gives 50 + 10 / 2 = 55 and y = 4 gives 20 + 4 / 2 = 22.
	SceneFrame frame;
	frame.FX2 = 50.0f;
	frame.FY2 = 20.0f;
	frame.Zoom = 2.0f;
	struct Case
	{
		bool ShortAsPoints;
		vec3 P1, P2;
		const char* Expected; // the call after Draw3DLine, or empty
	};
	// A line whose ends coincide on screen draws nothing unless short lines are shown as points.
	// The point is centred on the first end, 3 / 2 = 1.5 from the frame's centre, and reaches one
	// pixel each way: 51.5 gives 50.5 to 52.5. It is drawn without the line's flags, and z is 1
	// whatever the input.
	const Case cases[] = {
		{ false, vec3(10, 4, 7), vec3(-10, 4, 7), "Draw2DLine 0x00000002 color 1 0 0 from 55 22 1 to 45 22 1" },
		{ false, vec3(3, 3, 0), vec3(3, 3, 0), "" },
		{ true, vec3(3, 3, 0), vec3(3.1f, 3.1f, 0), "Draw2DPoint 0x00000000 color 1 0 0 50.5 20.5 52.5 22.5 z 1" },
	};
	for (const Case& c : cases)
	{
		DefaultDevice device;
		device.OrthoView = true;
		device.ShortLinesAsPoints = c.ShortAsPoints;
		// The frame has to be set before the line, which is projected with it. The device keeps
		// the frame's address, so the frame must outlive its use.
		device.SetSceneFrame(&frame);
		device.Draw3DLine(PolyFlag::Masked, vec3(1, 0, 0), c.P1, c.P2);
		// SetSceneFrame and Draw3DLine are recorded themselves, so two calls mean that no 2D
		// primitive followed.
		ASSERT_EQ(device.Calls.size(), std::string(c.Expected).empty() ? 2u : 3u);
		if (device.Calls.size() == 3)
		{
			EXPECT_EQ(device.Calls[2], c.Expected);
		}
	}
}

TEST(RenderDeviceTest, ScreenFlash)
{
	struct Case
	{
		vec4 Scale, Fog;
		const char* Expected;
	};
	// The flash colour is the fog, and its alpha is 1 - 2 * the red scale, held at 0 or above:
	// 0.25 gives 0.5 and 0.75 gives 0. Only the exact neutral pair, scale 0.5 0.5 0.5 1 with fog 0
	// 0 0 1, skips the flash.
	const Case cases[] = {
		{ vec4(0.5f, 0.5f, 0.5f, 1), vec4(0, 0, 0, 1), "DrawScreenFlash none" },
		{ vec4(0.25f, 0.5f, 0.5f, 1), vec4(0.1f, 0.2f, 0.3f, 1), "DrawScreenFlash color 0.1 0.2 0.3 0.5" },
		{ vec4(0.5f, 0.5f, 0.5f, 1), vec4(0.5f, 0, 0, 1), "DrawScreenFlash color 0.5 0 0 0" },
		{ vec4(0.75f, 0.5f, 0.5f, 1), vec4(0, 0, 0, 1), "DrawScreenFlash color 0 0 0 0" },
		// The canvas frame's zero flash values are not the neutral ones (their w is 0).
		{ vec4(0, 0, 0, 0), vec4(0, 0, 0, 0), "DrawScreenFlash color 0 0 0 1" },
	};
	for (const Case& c : cases)
	{
		DefaultDevice device;
		// Lock stores the flash values that DrawScreenFlash reads, so it has to come first.
		device.Lock(c.Scale, c.Fog, vec4(), nullptr, nullptr);
		device.DrawScreenFlash();
		EXPECT_EQ(device.Calls.back(), c.Expected);
	}
}

TEST(RenderDeviceTest, ProcessorDevicesLeaveTheDefaultAntialiasingOffAndKeepAUsersOwn)
{
	// The test machine's devices are lavapipe and llvmpipe, both rasterising on the processor.
	struct Case
	{
		const char* Name;
		// Tells a setting the user picked from the same number left as a default; the first two
		// cases differ only in this.
		bool Chosen;
		int32_t Setting;
		uint8_t Applied;
	};
	const Case cases[] = {
		{ "the launcher's default", false, 2, 0 },
		{ "four samples chosen", true, 2, 2 },
		{ "two samples chosen", true, 1, 1 },
		{ "off chosen", true, 0, 0 },
	};
	// The loop overwrites the shared settings, so a copy is kept for later tests. Checks inside
	// the loop should stay EXPECT, since an ASSERT would return before the copy is put back.
	RenderDeviceSettings previous = LauncherSettings::Get().RenderDevice;
	for (RenderAPI api : { RenderAPI::Vulkan, RenderAPI::OpenGL })
	{
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(api == RenderAPI::Vulkan ? "Vulkan, " : "OpenGL, ") + c.Name);
			RenderDeviceSettings settings;
			settings.Antialias = c.Setting;
			settings.AntialiasChosen = c.Chosen;
			LauncherSettings::Get().RenderDevice = settings;
			// The window is declared before the device, so the device is destroyed while its
			// window still exists.
			HeadlessRenderWindow window(64, 64);
			std::unique_ptr<RenderDevice> device = RenderDevice::Create(&window, api);
			EXPECT_EQ(int(device->Antialias), c.Applied);
		}
	}
	LauncherSettings::Get().RenderDevice = previous;
}

TEST(RenderDeviceTest, EveryDeviceGetsOnlySurfacesThatPassTheChecksWithAFogMapOrADetailTexture)
{
	// What the device's own part was handed, per call.
	struct SurfaceDevice : RecordingRenderDevice
	{
		void DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet) override
		{
			// The record is copied because the pointer may be good only for the length of the
			// call.
			Drawn.push_back(*surface);
			Points.push_back(facet->NumPoints);
		}
		std::vector<SurfaceInfo> Drawn;
		std::vector<int32_t> Points;
	};
	vec3 points[3] = { vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0) };
	TextureMip pixels;
	pixels.USize = pixels.VSize = 1;
	pixels.Data.resize(4);
	TextureInfo base, detail, fogged, empty, noMips;
	fogged.NumMips = 1;
	fogged.Mips = &pixels;
	TextureMip none;
	// One fog map has a mip that holds no bytes, the other counts a mip but is given no mip array.
	// Neither may reach the device.
	empty.NumMips = 1;
	empty.Mips = &none;
	noMips.NumMips = 1;

	struct Case
	{
		const char* What;
		bool Surface, Facet, HasPoints;
		int32_t Count;
		TextureInfo* Fog;
		bool Drawn;
		TextureInfo* FogDrawn;
		TextureInfo* DetailDrawn;
	};
	// A surface needs at least three points. Naming a fog map at all drops the detail texture,
	// even when the fog map has no pixels and is dropped too.
	const Case cases[] = {
		{ "no surface", false, true, true, 3, nullptr, false, nullptr, nullptr },
		{ "no facet", true, false, true, 3, nullptr, false, nullptr, nullptr },
		{ "a facet without points", true, true, false, 3, nullptr, false, nullptr, nullptr },
		{ "two points", true, true, true, 2, nullptr, false, nullptr, nullptr },
		{ "no fog map: the detail texture", true, true, true, 3, nullptr, true, nullptr, &detail },
		{ "a fog map with pixels in place of the detail texture", true, true, true, 3, &fogged, true, &fogged, nullptr },
		{ "a fog map without pixels: neither", true, true, true, 3, &empty, true, nullptr, nullptr },
		{ "a fog map without mips: neither", true, true, true, 3, &noMips, true, nullptr, nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		SurfaceDevice device;
		SurfaceInfo surface;
		surface.PolyFlags = PolyFlag::Masked;
		surface.Texture = &base;
		surface.DetailTexture = &detail;
		surface.FogMap = c.Fog;
		SurfaceFacet facet;
		facet.Points = c.HasPoints ? points : nullptr;
		facet.NumPoints = c.Count;
		device.DrawComplexSurface(c.Surface ? &surface : nullptr, c.Facet ? &facet : nullptr);
		// Stops the test on a wrong count, so the indexing below stays within the vectors.
		ASSERT_EQ(device.Drawn.size(), c.Drawn ? 1u : 0u);
		if (!c.Drawn)
			continue;
		EXPECT_EQ(device.Drawn[0].PolyFlags, PolyFlag::Masked);
		EXPECT_EQ(device.Drawn[0].Texture, &base);
		EXPECT_EQ(device.Drawn[0].FogMap, c.FogDrawn);
		EXPECT_EQ(device.Drawn[0].DetailTexture, c.DetailDrawn);
		EXPECT_EQ(device.Points[0], 3);
		// The caller's record is left as it was.
		EXPECT_EQ(surface.FogMap, c.Fog);
		EXPECT_EQ(surface.DetailTexture, &detail);
	}
}
