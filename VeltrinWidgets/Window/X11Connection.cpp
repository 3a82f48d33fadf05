#include "VeltrinWidgets/Window/X11Connection.h"
#include "VeltrinWidgets/Window/X11DisplayWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <stdexcept>

namespace
{
	std::unique_ptr<X11Connection>& Holder()
	{
		static std::unique_ptr<X11Connection> connection;
		return connection;
	}

	int LastError = 0;

	int RecordError(Display*, XErrorEvent* error)
	{
		LastError = error->error_code;
		return 0;
	}

	// Glyphs of the X cursor font by StandardCursor value; other values show the left pointer.
	const unsigned CursorGlyphs[] = {
		XC_left_ptr, XC_watch, XC_cross, XC_hand2, XC_xterm, XC_X_cursor, XC_fleur,
		XC_left_ptr, XC_double_arrow, XC_left_ptr, XC_sb_h_double_arrow, XC_sb_up_arrow, XC_watch,
	};
}

X11Connection* X11Connection::Get()
{
	// A failed open leaves the holder empty, so the next use tries again.
	if (!Holder())
		Holder().reset(new X11Connection());
	return Holder().get();
}

X11Connection::X11Connection()
{
	XInitThreads();
	Display = XOpenDisplay(nullptr);
	if (!Display)
		throw std::runtime_error("Could not open X11 display");
	XSetErrorHandler(RecordError);

	// Held keys then repeat presses without releases between them.
	XkbSetDetectableAutoRepeat(Display, True, nullptr);

	XSetLocaleModifiers("");
	InputMethod = XOpenIM(Display, nullptr, nullptr, nullptr);
	if (!InputMethod)
	{
		XSetLocaleModifiers("@im=none");
		InputMethod = XOpenIM(Display, nullptr, nullptr, nullptr);
	}

	int event = 0, error = 0;
	if (XQueryExtension(Display, "XInputExtension", &XInputOpcode, &event, &error))
	{
		int major = 2, minor = 0;
		if (XIQueryVersion(Display, &major, &minor) != BadRequest)
		{
			int count = 0;
			XIDeviceInfo* devices = XIQueryDevice(Display, XIAllDevices, &count);
			for (int i = 0; i < count; i++)
			{
				if (devices[i].use == XIMasterPointer)
				{
					XInput2 = true;
					MasterPointer = devices[i].deviceid;
					break;
				}
			}
			if (devices)
				XIFreeDeviceInfo(devices);
		}
	}

	if (XInput2)
	{
		// Raw motion feeds the relative movement of a locked cursor.
		unsigned char mask[3] = {};
		XISetMask(mask, XI_RawMotion);
		XIEventMask eventMask = { MasterPointer, sizeof(mask), mask };
		XISelectEvents(Display, RootWindow(Display, DefaultScreen(Display)), &eventMask, 1);
	}
}

X11Connection::~X11Connection()
{
	for (auto& entry : Cursors)
		XFreeCursor(Display, entry.second);
	if (InputMethod)
		XCloseIM(InputMethod);
	if (SurfaceDisplay)
		XCloseDisplay(SurfaceDisplay);
	XCloseDisplay(Display);
}

::Display* X11Connection::GetSurfaceDisplay()
{
	if (!SurfaceDisplay)
		SurfaceDisplay = XOpenDisplay(DisplayString(Display));
	return SurfaceDisplay ? SurfaceDisplay : Display;
}

int64_t X11Connection::Now()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count() / 1000000;
}

int X11Connection::TakeLastError()
{
	int error = LastError;
	LastError = 0;
	return error;
}

Atom X11Connection::GetAtom(const std::string& name)
{
	auto it = Atoms.find(name);
	if (it != Atoms.end())
		return it->second;
	Atom atom = XInternAtom(Display, name.c_str(), True);
	Atoms[name] = atom;
	return atom;
}

Atom X11Connection::InternAtom(const std::string& name)
{
	Atom& cached = Atoms[name];
	if (cached == None)
		cached = XInternAtom(Display, name.c_str(), False);
	return cached;
}

X11DisplayWindow* X11Connection::FindWindow(::Window id) const
{
	auto it = Windows.find(id);
	return it != Windows.end() ? it->second : nullptr;
}

bool X11Connection::AnyUpdatePending() const
{
	return std::any_of(Windows.begin(), Windows.end(), [](const auto& entry) { return entry.second->UpdatePending; });
}

void X11Connection::ProcessEvents()
{
	// A paint may open or close windows, so the ids are taken first and each looked up again.
	std::vector<::Window> pending;
	for (const auto& entry : Windows)
	{
		if (entry.second->UpdatePending)
			pending.push_back(entry.first);
	}
	for (::Window id : pending)
	{
		X11DisplayWindow* window = FindWindow(id);
		if (window && window->UpdatePending)
		{
			window->UpdatePending = false;
			window->Host->OnWindowPaint();
		}
	}

	while (XPending(Display))
	{
		XEvent event;
		XNextEvent(Display, &event);
		DispatchEvent(event);
	}

	RunDueTimers();
}

void X11Connection::DispatchEvent(XEvent& event)
{
	if (XInput2 && event.type == GenericEvent && event.xcookie.extension == XInputOpcode)
	{
		if (XGetEventData(Display, &event.xcookie))
		{
			std::vector<::Window> ids;
			for (const auto& entry : Windows)
				ids.push_back(entry.first);
			for (::Window id : ids)
			{
				X11DisplayWindow* window = FindWindow(id);
				if (window && window->OnXInputEvent(static_cast<XIEvent*>(event.xcookie.data)))
					break;
			}
			XFreeEventData(Display, &event.xcookie);
		}
		return;
	}

	if (X11DisplayWindow* window = FindWindow(event.xany.window))
		window->OnEvent(event);
}

void X11Connection::RunLoop()
{
	if (ExitRequested)
	{
		ExitRequested = false;
		return;
	}

	while (!Windows.empty())
	{
		ProcessEvents();
		if (ExitRequested || Windows.empty())
			break;

		// Sleep until the server sends something or the next timer is due; not at all while a window
		// waits for its paint or Xlib already holds events read during the pass.
		XFlush(Display);
		if (AnyUpdatePending() || XEventsQueued(Display, QueuedAlready) > 0)
			continue;
		WaitForEvents(Timers.empty() ? -1 : GetNextTimerTimeout());
	}
	ExitRequested = false;
}

bool X11Connection::WaitForEvents(int timeoutMilliseconds)
{
	pollfd fd = { ConnectionNumber(Display), POLLIN, 0 };
	int result = poll(&fd, 1, timeoutMilliseconds < 0 ? -1 : timeoutMilliseconds);
	return result > 0 && (fd.revents & POLLIN);
}

X11Timer* X11Connection::StartTimer(int timeoutMilliseconds, std::function<void()> callback)
{
	auto timer = std::make_shared<X11Timer>();
	timer->Interval = std::max(timeoutMilliseconds, 1);
	timer->Callback = std::move(callback);
	timer->Due = Now() + timer->Interval;
	Timers.push_back(timer);
	return timer.get();
}

void X11Connection::StopTimer(X11Timer* timer)
{
	auto it = std::find_if(Timers.begin(), Timers.end(), [timer](const auto& t) { return t.get() == timer; });
	if (it != Timers.end())
		Timers.erase(it);
}

void X11Connection::RunDueTimers()
{
	// Each scan starts over, so timers started or stopped by a callback are seen by the next one; a fired
	// timer is re-armed from the time of this pass, so it fires at most once per pass.
	int64_t now = Now();
	while (true)
	{
		auto it = std::find_if(Timers.begin(), Timers.end(), [now](const auto& t) { return t->Due < now; });
		if (it == Timers.end())
			break;
		std::shared_ptr<X11Timer> timer = *it;
		timer->Due = now + timer->Interval;
		timer->Callback();
	}
}

int X11Connection::GetNextTimerTimeout() const
{
	if (Timers.empty())
		return 0;
	int64_t due = Timers.front()->Due;
	for (const auto& timer : Timers)
		due = std::min(due, timer->Due);
	return int(std::max<int64_t>(due - Now(), 1));
}

Size X11Connection::GetScreenSize()
{
	Size pixels = GetScreenPixelSize();
	double widthMM = DisplayWidthMM(Display, DefaultScreen(Display));
	// Servers that report no sensible physical size get their pixel size.
	if (widthMM < 24)
		return pixels;
	double scale = (25.4 * pixels.width / widthMM) / 96.0;
	return Size(pixels.width / scale, pixels.height / scale);
}

Size X11Connection::GetScreenPixelSize()
{
	int screen = DefaultScreen(Display);
	return Size(DisplayWidth(Display, screen), DisplayHeight(Display, screen));
}

::Cursor X11Connection::GetStandardCursor(StandardCursor shape)
{
	auto it = Cursors.find(shape);
	if (it != Cursors.end())
		return it->second;
	size_t index = size_t(shape);
	unsigned glyph = index < std::size(CursorGlyphs) ? CursorGlyphs[index] : XC_left_ptr;
	::Cursor cursor = XCreateFontCursor(Display, glyph);
	Cursors[shape] = cursor;
	return cursor;
}
