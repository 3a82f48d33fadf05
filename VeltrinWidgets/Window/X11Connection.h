#pragma once

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class X11DisplayWindow;

// A repeating timer of the X11 event loop; its address is the id StartTimer returns.
struct X11Timer
{
	int Interval = 1;      // milliseconds, at least 1
	std::function<void()> Callback;
	int64_t Due = 0;       // milliseconds of the monotonic clock
};

// The process-wide connection to the X server behind the X11 backend: the display, the input method,
// the atom cache, the open windows, the cursor cache and the timers, and the event loop over them.
// Made at the first operation that needs it; an X server that cannot be reached throws there, and the
// next operation tries again.
class X11Connection
{
public:
	static X11Connection* Get();
	~X11Connection();

	// The atom of that name, asked of the server only once: an atom that did not exist at its first
	// lookup stays None for the rest of the run. Used for atoms this process only compares or reads.
	Atom GetAtom(const std::string& name);
	// The atom of that name, made on the server when no client has made it yet. Used for every atom this
	// process sets or announces: on a bare X server (no window manager, no desktop) nobody else has made
	// WM_PROTOCOLS or WM_DELETE_WINDOW, and a window without them cannot be closed.
	Atom InternAtom(const std::string& name);

	// One pass: paints the windows marked by Update, dispatches the pending events, runs the due timers.
	void ProcessEvents();
	// Passes until ExitLoop (or until the last window is gone), sleeping until the next event or timer.
	void RunLoop();
	void ExitLoop() { ExitRequested = true; }
	// Waits until the server has sent something: a negative timeout waits without limit, 0 polls.
	bool WaitForEvents(int timeoutMilliseconds);
	void DispatchEvent(XEvent& event);

	X11Timer* StartTimer(int timeoutMilliseconds, std::function<void()> callback);
	void StopTimer(X11Timer* timer);
	void RunDueTimers();
	// Milliseconds until the earliest timer is due (at least 1); 0 without timers.
	int GetNextTimerTimeout() const;

	Size GetScreenSize();
	Size GetScreenPixelSize();

	// The cursor-font cursor of a standard shape, made on first use and kept for the process.
	::Cursor GetStandardCursor(StandardCursor shape);

	// The open window of that id, or null.
	X11DisplayWindow* FindWindow(::Window id) const;

	// The code of the last X protocol error, 0 when none came since the last call. Protocol errors are
	// recorded instead of ending the process (another client may destroy a window we still name).
	int TakeLastError();

	static int64_t Now();

	// A second connection to the same server for the Vulkan surfaces, opened at the first one: a swap chain
	// presents from its own thread, and a whole picture written to the server on the connection the events
	// come on would hold up the game's reading of them for as long as the server takes to read it.
	::Display* GetSurfaceDisplay();

	::Display* Display = nullptr;
	std::map<std::string, Atom> Atoms;
	std::map<::Window, X11DisplayWindow*> Windows;
	std::map<StandardCursor, ::Cursor> Cursors;
	bool ExitRequested = false;
	XIM InputMethod = nullptr;
	bool XInput2 = false;
	int XInputOpcode = 0;
	int MasterPointer = 0;
	std::vector<std::shared_ptr<X11Timer>> Timers;

private:
	X11Connection();

	::Display* SurfaceDisplay = nullptr;
	bool AnyUpdatePending() const;
};
