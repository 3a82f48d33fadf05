/*
 * Simulates windows, input and time in one thread without a display. Windows made by the backend
 * enter its Windows list and leave it on destruction, taking their queued events along. Post and
 * its variants only queue callbacks; ProcessEvents paints, delivers them and fires timers, and
 * RunLoop repeats that pass, moving the virtual clock when only timers are left. Callbacks may
 * destroy windows, post events or change timers in the middle of a pass, which decides the order
 * of many steps here.
 */
#include "Support/FakeDisplayWindow.h"

#include <algorithm>

// The backend must not be null, as its scale is read here, and it must outlive the window. The
// size is 100 by 100 pixels while Frame is in units, so a scale of 2 gives a frame of 50 by 50.
FakeDisplayWindow::FakeDisplayWindow(FakeDisplayBackend* backend, DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI)
	: Backend(backend), Host(host), Type(type), Owner(owner), API(renderAPI), Width(100), Height(100), DpiScale(backend->DpiScale),
	  Frame(0, 0, 100 / backend->DpiScale, 100 / backend->DpiScale)
{
	Backend->Windows.push_back(this);
}

FakeDisplayWindow::~FakeDisplayWindow()
{
	// A window made directly with a size has no backend and is in no list.
	if (!Backend)
		return;
	auto& windows = Backend->Windows;
	windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
	// Events for this window die with it, so that a later window at the same address never gets them.
	auto& events = Backend->Events;
	events.erase(std::remove_if(events.begin(), events.end(), [this](const auto& e) { return e.Window == this; }), events.end());
}

std::string FakeDisplayWindow::GetClipboardText()
{
	return Backend ? Backend->Clipboard : std::string();
}

void FakeDisplayWindow::SetClipboardText(const std::string& text)
{
	if (Backend)
		Backend->Clipboard = text;
}

std::unique_ptr<DisplayWindow> FakeDisplayBackend::CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI)
{
	return std::make_unique<FakeDisplayWindow>(this, host, type, owner, renderAPI);
}

void FakeDisplayBackend::ProcessEvents()
{
	// Painting may close windows, so each is looked up again before it is painted.
	std::vector<FakeDisplayWindow*> pending;
	// Collected first because a paint callback may add or remove windows, which would invalidate
	// an iteration over Windows.
	for (FakeDisplayWindow* window : Windows)
	{
		if (window->UpdatePending)
			pending.push_back(window);
	}
	for (FakeDisplayWindow* window : pending)
	{
		// IsOpen must come first: it compares addresses only, while UpdatePending reads the
		// window, which may be gone.
		if (IsOpen(window) && window->UpdatePending)
		{
			// Cleared before painting, so an Update called from the paint callback is kept for the
			// next pass.
			window->UpdatePending = false;
			if (window->Host)
				window->Host->OnWindowPaint();
		}
	}

	// Only the events queued before the pass; those an event queues wait for the next pass.
	size_t count = Events.size();
	// The queue can shrink during the pass. With three events for one window, a first one that
	// destroys it drops the other two, and the empty check ends the loop.
	for (size_t i = 0; i < count && !Events.empty(); i++)
	{
		// Taken off the queue before it runs, since the callback may itself post events or erase
		// some.
		QueuedEvent event = std::move(Events.front());
		Events.pop_front();
		if (event.Window->Host)
			event.Event(*event.Window->Host);
	}

	RunDueTimers();
}

void FakeDisplayBackend::RunLoop()
{
	// An exit requested before the loop starts is used up here without running a pass.
	if (ExitRequested)
	{
		ExitRequested = false;
		return;
	}
	LoopDepth++;
	while (!Windows.empty())
	{
		ProcessEvents();
		if (ExitRequested)
			break;
		// Outstanding paints and events are handled before the clock may move.
		bool painting = std::any_of(Windows.begin(), Windows.end(), [](FakeDisplayWindow* w) { return w->UpdatePending; });
		if (painting || !Events.empty())
			continue;
		if (Timers.empty())
			break;
		int64_t next = Timers.front()->Due;
		for (const auto& timer : Timers)
			next = std::min(next, timer->Due);
		// With Now at 100 and timers due at 150 and 130, the clock jumps to 130 and the next pass
		// fires that timer. The max keeps time from running backwards when a timer is already
		// overdue.
		Now = std::max(Now, next);
	}
	LoopDepth--;
	// Resetting the request makes an exit end only the innermost of nested loops.
	ExitRequested = false;
}

void* FakeDisplayBackend::StartTimer(int timeoutMilliseconds, std::function<void()> onTimer)
{
	auto timer = std::make_shared<Timer>();
	// At least 1, because a timer with no interval would stay due and RunDueTimers would never
	// finish.
	timer->Interval = std::max(timeoutMilliseconds, 1);
	timer->Due = Now + timer->Interval;
	timer->Callback = std::move(onTimer);
	Timers.push_back(timer);
	// The address serves as the id for StopTimer; the list keeps ownership.
	return timer.get();
}

void FakeDisplayBackend::StopTimer(void* timerId)
{
	auto it = std::find_if(Timers.begin(), Timers.end(), [timerId](const auto& t) { return t.get() == timerId; });
	// An id that is not in the list, such as one already stopped, is ignored.
	if (it != Timers.end())
		Timers.erase(it);
}

void FakeDisplayBackend::AdvanceTime(int64_t milliseconds)
{
	Now += milliseconds;
	RunDueTimers();
}

void FakeDisplayBackend::RunDueTimers()
{
	// Each scan starts over, so timers started or stopped by a callback are seen; a fired timer is due
	// again only after its interval, which keeps it from firing twice in one pass.
	int64_t now = Now;
	while (true)
	{
		auto it = std::find_if(Timers.begin(), Timers.end(), [now](const auto& t) { return t->Due <= now; });
		if (it == Timers.end())
			break;
		// This copy keeps the timer and its callback alive if the callback stops its own timer.
		std::shared_ptr<Timer> timer = *it;
		// Missed intervals are not made up: a timer of 10 started at 0 and advanced by 35 fires
		// once and is next due at 45.
		timer->Due = now + timer->Interval;
		timer->Callback();
	}
}

bool FakeDisplayBackend::IsOpen(const FakeDisplayWindow* window) const
{
	return std::find(Windows.begin(), Windows.end(), window) != Windows.end();
}

void FakeDisplayBackend::Post(FakeDisplayWindow* window, std::function<void(DisplayWindowHost& host)> event)
{
	Events.push_back({ window, std::move(event) });
}

void FakeDisplayBackend::PostMouseMove(FakeDisplayWindow* window, Point pos)
{
	Post(window, [pos](DisplayWindowHost& host) { host.OnWindowMouseMove(pos); });
}

void FakeDisplayBackend::PostMouseDown(FakeDisplayWindow* window, Point pos, InputKey button)
{
	Post(window, [window, pos, button](DisplayWindowHost& host) {
		// The state changes on delivery, not on posting, so GetKeyState agrees with the event the
		// host is handling.
		window->KeyState[button] = true;
		host.OnWindowMouseDown(pos, button);
	});
}

void FakeDisplayBackend::PostMouseUp(FakeDisplayWindow* window, Point pos, InputKey button)
{
	Post(window, [window, pos, button](DisplayWindowHost& host) {
		window->KeyState[button] = false;
		host.OnWindowMouseUp(pos, button);
	});
}

void FakeDisplayBackend::PostClick(FakeDisplayWindow* window, Point pos, InputKey button)
{
	PostMouseDown(window, pos, button);
	PostMouseUp(window, pos, button);
}

void FakeDisplayBackend::PostMouseWheel(FakeDisplayWindow* window, Point pos, InputKey wheel)
{
	Post(window, [pos, wheel](DisplayWindowHost& host) { host.OnWindowMouseWheel(pos, wheel); });
}

void FakeDisplayBackend::PostKeyDown(FakeDisplayWindow* window, InputKey key)
{
	Post(window, [window, key](DisplayWindowHost& host) {
		window->KeyState[key] = true;
		host.OnWindowKeyDown(key);
	});
}

void FakeDisplayBackend::PostKeyUp(FakeDisplayWindow* window, InputKey key)
{
	Post(window, [window, key](DisplayWindowHost& host) {
		window->KeyState[key] = false;
		host.OnWindowKeyUp(key);
	});
}

void FakeDisplayBackend::PostKeyChar(FakeDisplayWindow* window, const std::string& text)
{
	Post(window, [text](DisplayWindowHost& host) { host.OnWindowKeyChar(text); });
}

void FakeDisplayBackend::PostClose(FakeDisplayWindow* window)
{
	// Only asks the host to close; whether the window is destroyed is up to its handler.
	Post(window, [](DisplayWindowHost& host) { host.OnWindowClose(); });
}
