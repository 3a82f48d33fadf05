/*
 * Drives widgets on an X11 display for tests: one shared peer session sends pointer and key input,
 * and window contents are read back as pixels of the root window. UseEditorDisplay comes first,
 * since the other helpers need its X11 backend. Widget positions pass through one conversion to
 * window pixels, so clicks and pixel checks agree on where a point lies. The input helpers do not
 * pump events after sending; GrabWindow pumps before it reads.
 */
#include "Editor/EditorTestSupport.h"

#include "Launcher/WidgetResources.h"
#include "Support/PngFixture.h"
#include "Support/TestFiles.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace
{
	XPeerSession& Peer()
	{
		static XPeerSession peer;
		return peer;
	}

	// Scaling comes last, after the content offset is added, and rounds down: x 10 with an offset
	// of 1 at scale 1.5 gives 16.5, so pixel 16.
	Point PixelOf(const Widget* widget, const Point& pos, double scale)
	{
		// The window's pixels start at its frame: its content lies inside its noncontent (a menu's border).
		Widget* window = const_cast<Widget*>(widget)->Window();
		Point p = widget->MapTo(window, pos) + window->GetContentGeometry().Pos();
		return Point(std::floor(p.x * scale), std::floor(p.y * scale));
	}
}

void UseEditorDisplay()
{
	static bool ready = false;
	if (ready)
		return;
	XvfbServer::Shared();
	unsetenv("VELTRINWIDGETS_DISPLAY_BACKEND");
	InitWidgetResources("light");
	if (!DisplayBackend::Get() || !DisplayBackend::Get()->IsX11())
		throw std::runtime_error("The X11 display backend was not installed");
	// Set only after the check, so a call that threw is tried in full again by the next one.
	ready = true;
}

uint32_t WindowPixels::At(const Widget* widget, const Point& pos) const
{
	Point p = PixelOf(widget, pos, Scale);
	// A point outside the grab reads the nearest edge pixel instead of running past the buffer.
	int x = std::clamp(int(p.x), 0, Width - 1), y = std::clamp(int(p.y), 0, Height - 1);
	return At(x, y);
}

int WindowPixels::Count(const Widget* widget, bool (*test)(uint32_t)) const
{
	Size size = widget->GetSize();
	// The far corner is exclusive, so widgets that share an edge do not both count its pixels.
	Point from = PixelOf(widget, Point(0.0, 0.0), Scale), to = PixelOf(widget, Point(size.width, size.height), Scale);
	int count = 0;
	for (int y = std::max(int(from.y), 0); y < std::min(int(to.y), Height); y++)
	{
		for (int x = std::max(int(from.x), 0); x < std::min(int(to.x), Width); x++)
			count += test(At(x, y)) ? 1 : 0;
	}
	return count;
}

void WindowPixels::SavePng(const std::string& fileName) const
{
	WriteRgbPngFile(TestOutputPath(fileName), uint32_t(Width), uint32_t(Height), Pixels);
}

WindowPixels GrabWindow(Widget* window)
{
	PumpX11Events(50);
	Peer().Sync();
	WindowPixels result;
	result.Width = window->GetPixelWidth();
	result.Height = window->GetPixelHeight();
	result.Scale = window->GetDpiScale();
	int x = 0, y = 0;
	Peer().WindowOrigin(X11WindowOf(window->GetDisplayWindow()), x, y);
	result.Pixels = Peer().GrabRoot(x, y, result.Width, result.Height);
	return result;
}

// Gives up after 50 grabs and returns the last one even if it never passed, so the caller still
// has to check the pixels.
WindowPixels GrabWindowWhen(Widget* window, bool (*ready)(const WindowPixels&, Widget*))
{
	WindowPixels pixels;
	for (int attempt = 0; attempt < 50; attempt++)
	{
		pixels = GrabWindow(window);
		if (ready(pixels, window))
			break;
		window->Update();
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return pixels;
}

bool IsNear(uint32_t pixel, float r, float g, float b, int tolerance)
{
	// With value 0.5 the target is 128 (127.5 rounded away from zero), so a tolerance of 2 accepts
	// 126 to 130.
	auto near = [&](int shift, float value) { return std::abs(int((pixel >> shift) & 0xFF) - int(std::lround(value * 255.0f))) <= tolerance; };
	return near(16, r) && near(8, g) && near(0, b);
}

void MovePointerTo(Widget* widget, const Point& pos)
{
	Widget* window = widget->Window();
	int x = 0, y = 0;
	Peer().WindowOrigin(X11WindowOf(window->GetDisplayWindow()), x, y);
	Point p = PixelOf(widget, pos, window->GetDpiScale());
	Peer().MoveTo(x + int(p.x), y + int(p.y));
	Peer().Sync();
}

void ClickWidget(Widget* widget)
{
	Size size = widget->GetSize();
	ClickAt(widget, Point(size.width * 0.5, size.height * 0.5));
}

void ClickAt(Widget* widget, const Point& pos)
{
	MovePointerTo(widget, pos);
	Peer().Click(1);
	Peer().Sync();
}

void TypeKeys(Widget* widget, const std::vector<std::string>& keys)
{
	// Focus goes to the widget's whole window; the widget itself only serves to find it. The pump
	// lets the program handle the focus change before keys arrive.
	Peer().Focus(X11WindowOf(widget->Window()->GetDisplayWindow()));
	Peer().Sync();
	PumpX11Events(50);
	for (const std::string& key : keys)
		Peer().TypeKey(key);
	Peer().Sync();
}

NoSessionBus::NoSessionBus()
{
	if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
		Old = old;
	setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
}

NoSessionBus::~NoSessionBus()
{
	if (Old.empty())
		unsetenv("DBUS_SESSION_BUS_ADDRESS");
	else
		setenv("DBUS_SESSION_BUS_ADDRESS", Old.c_str(), 1);
}
