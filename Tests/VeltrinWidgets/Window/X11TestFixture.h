#pragma once

// GoogleTest and the toolkit headers come before Xlib's, whose None macro would rename their None.
#include <gtest/gtest.h>

#include "Support/EventLogHost.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"
#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/X11DisplayWindow.h"
#include "Support/ProbeRun.h"
#include "Support/XPeer.h"
#include "Support/XvfbServer.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Window tests on this test process's own Xvfb: the toolkit's X11 backend is installed, and a second
// client (Peer) looks at what the toolkit did and plays the user and the window manager.
class X11Test : public ::testing::Test
{
protected:
	void SetUp() override
	{
		XvfbServer::Shared();
		if (!DisplayBackend::Get() || !DisplayBackend::Get()->IsX11())
			DisplayBackend::Set(DisplayBackend::TryCreateX11());
		Peer = std::make_unique<XPeer>();
	}

	// A window of the backend at a frame (units), shown and painted unless show is false.
	std::unique_ptr<EventLogHost> Open(WidgetType type = WidgetType::Window, const Rect& frame = Rect(50, 50, 200, 100), DisplayWindow* owner = nullptr,
		bool show = true)
	{
		auto host = std::make_unique<EventLogHost>();
		host->Window = DisplayWindow::Create(host.get(), type, owner, RenderAPI::Unspecified);
		host->Window->SetWindowFrame(frame);
		if (show)
			host->Window->Show();
		PumpX11Events(50);
		host->Take();
		return host;
	}

	// The requests of both connections have reached the server.
	void Sync()
	{
		XSync(X11Connection::Get()->Display, False);
		XSync(Peer->Display, False);
	}

	// A property as the server holds it after everything the toolkit sent.
	XPeer::Property Property(::Window window, const char* name)
	{
		Sync();
		return Peer->GetProperty(window, name);
	}

	std::vector<uint32_t> Grab(int x, int y, int width, int height)
	{
		Sync();
		return Peer->GrabRoot(x, y, width, height);
	}

	static ::Window Id(DisplayWindow* window) { return ::Window(reinterpret_cast<uintptr_t>(window->GetNativeHandle())); }
	static X11DisplayWindow* Native(EventLogHost& host) { return static_cast<X11DisplayWindow*>(host.Window.get()); }

	std::unique_ptr<XPeer> Peer;
};

// Runs the probe with DISPLAY naming the given server (another one than this process's own, for
// cases that need a fresh server state such as another Xft.dpi).
inline ProbeResult RunProbeOnDisplay(const std::string& display, const std::vector<std::string>& args)
{
	return RunProbeOnDisplay(VE_PROBE_PATH, display, args);
}
