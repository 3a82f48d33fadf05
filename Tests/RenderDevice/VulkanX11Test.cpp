// GoogleTest and the toolkit headers come before Xlib's, whose None macro would rename their None.
#include <gtest/gtest.h>

#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Support/EventLogHost.h"
#include "Support/XPeer.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "VeltrinWidgets/Window/X11Connection.h"

#include <chrono>
#include <memory>
#include <thread>

// The Vulkan device presenting to a window of the toolkit's X11 backend (an Xlib surface) on this test
// program's own Xvfb; a second client reads the window's pixels back from the server.
TEST(VulkanX11Test, PresentsIntoAnX11Window)
{
	XvfbServer::Shared();
	if (!DisplayBackend::Get() || !DisplayBackend::Get()->IsX11())
		DisplayBackend::Set(DisplayBackend::TryCreateX11());
	ASSERT_TRUE(DisplayBackend::Get() && DisplayBackend::Get()->IsX11());
	XPeer peer;

	EventLogHost host;
	host.Window = DisplayWindow::Create(&host, WidgetType::Window, nullptr, RenderAPI::Vulkan);
	host.Window->SetWindowFrame(Rect(40, 40, 96, 64));
	host.Window->Show();
	PumpX11Events(50);
	{
		VulkanRenderDevice device(host.Window.get());
		int width = host.Window->GetPixelWidth(), height = host.Window->GetPixelHeight();
		ASSERT_GT(width, 0);
		SceneFrame frame;
		frame.XL = width;
		frame.YL = height;
		frame.FX = float(width);
		frame.FY = float(height);
		frame.FX2 = frame.FX * 0.5f;
		frame.FY2 = frame.FY * 0.5f;
		for (int i = 0; i < 2; i++)
		{
			device.Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(1.0f, 0.0f, 0.0f, 1.0f), nullptr, nullptr);
			device.SetSceneFrame(&frame);
			device.DrawTile(nullptr, 0, 0.0f, 0.0f, 16.0f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, vec4(0.0f, 1.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f));
			device.Unlock(true);
		}
		EXPECT_EQ(device.Commands->PresentCount, 2);
		// The presentation engine hands the image to the server from its own thread, so on a loaded
		// machine the window may still show the old contents for a while: read it until the frame shows.
		std::vector<uint32_t> pixels;
		auto shown = [&] {
			return (pixels[size_t(8) * size_t(width) + 8] & 0xFFFFFF) == 0x00FF00u &&
				(pixels[size_t(height / 2) * size_t(width) + size_t(width / 2)] & 0xFFFFFF) == 0xFF0000u;
		};
		for (int attempt = 0; attempt < 100; attempt++)
		{
			XSync(X11Connection::Get()->Display, False);
			peer.Sync();
			int x = 0, y = 0;
			peer.WindowOrigin(::Window(reinterpret_cast<uintptr_t>(host.Window->GetNativeHandle())), x, y);
			pixels = peer.GrabRoot(x, y, width, height);
			if (shown())
				break;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		EXPECT_EQ(pixels[size_t(8) * size_t(width) + 8] & 0xFFFFFF, 0x00FF00u);
		EXPECT_EQ(pixels[size_t(height / 2) * size_t(width) + size_t(width / 2)] & 0xFFFFFF, 0xFF0000u);
	}
	host.Window.reset();
	PumpX11Events(20);
}
