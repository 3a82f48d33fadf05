#include "VeltrinWidgets/Window/SDL2DisplayBackend.h"
#include "RuntimeSonames.h"
#include "VeltrinWidgets/Window/SDL2DisplayWindow.h"
#include "VeltrinWidgets/Window/SDL2Library.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace
{
	// The decimal integer at the start of a resource text: leading blanks and a sign allowed, reading
	// stops at the first other character ("120.5" reads 120).
	long LeadingInteger(const char* text)
	{
		while (*text == ' ' || *text == '\t')
			text++;
		bool negative = *text == '-';
		if (*text == '-' || *text == '+')
			text++;
		long value = 0;
		for (; *text >= '0' && *text <= '9' && value < 1000000; text++)
			value = value * 10 + (*text - '0');
		return negative ? -value : value;
	}

	// Xft.dpi through the X library, opened at run time: SDL has no call for it. Its types stay opaque
	// here, since Xlib's header brings macros that clash with common names.
	struct XlibLibrary : RuntimeLibraryTable<XlibLibrary>
	{
		void* (*XOpenDisplay)(const char*) = nullptr;
		char* (*XGetDefault)(void*, const char*, const char*) = nullptr;
		int (*XCloseDisplay)(void*) = nullptr;

		// Linked by the toolkit already, so the programs' check does not list it.
		static constexpr const char* Sonames[] = { VELTRIN_SONAME_X11 };
		void FindAll(RuntimeLibrary& libraries) { VELTRIN_RUNTIME_FIND(XOpenDisplay) VELTRIN_RUNTIME_FIND(XGetDefault) VELTRIN_RUNTIME_FIND(XCloseDisplay) }
	};

	double ReadXftDpiScale()
	{
		const XlibLibrary& xlib = XlibLibrary::Get();
		if (!xlib.Loaded)
			return 1.0;
		void* display = xlib.XOpenDisplay(nullptr);
		if (!display)
			return 1.0;
		double scale = 1.0;
		if (const char* dpi = xlib.XGetDefault(display, "Xft", "dpi"))
		{
			long number = LeadingInteger(dpi);
			if (number != 0)
				scale = double(number) / 96.0;
		}
		xlib.XCloseDisplay(display);
		return scale;
	}

	uint32_t RegisterTimerEventType()
	{
		static uint32_t type = Sdl().SDL_RegisterEvents(1);
		return type;
	}
}

std::unique_ptr<DisplayBackend> DisplayBackend::TryCreateSDL2()
{
	return std::make_unique<SDL2DisplayBackend>();
}

SDL2DisplayBackend::State& SDL2DisplayBackend::Shared()
{
	static State state;
	return state;
}

SDL2DisplayBackend::SDL2DisplayBackend()
{
	// Without the library the backend is unavailable: the same error as an SDL that fails to start.
	if (!Sdl().Loaded)
		throw std::runtime_error(std::string("Unable to initialize SDL:") + SDL2Library::Sonames[0] + " could not be opened");
	State& state = Shared();
	state.TimerEventType = RegisterTimerEventType();
	if (Sdl().SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
		throw std::runtime_error(std::string("Unable to initialize SDL:") + Sdl().SDL_GetError());
	state.PaintEventType = Sdl().SDL_RegisterEvents(1);

	const char* driver = Sdl().SDL_GetCurrentVideoDriver();
	if (driver && std::strcmp(driver, "x11") == 0)
		DpiScale = ReadXftDpiScale();

	for (int i = 0; i < Sdl().SDL_NumJoysticks(); i++)
		Sdl().SDL_GameControllerOpen(i);
}

std::unique_ptr<DisplayWindow> SDL2DisplayBackend::CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow*, RenderAPI renderAPI)
{
	// SDL windows have no owner relation.
	return std::make_unique<SDL2DisplayWindow>(host, type, renderAPI, DpiScale);
}

void SDL2DisplayBackend::ProcessEvents()
{
	SDL_Event event;
	while (Sdl().SDL_PollEvent(&event))
		SDL2DisplayWindow::DispatchEvent(event);
}

void SDL2DisplayBackend::RunLoop()
{
	// Closing the last window does not end the loop: only ExitLoop does.
	State& state = Shared();
	if (state.ExitRequested)
	{
		state.ExitRequested = false;
		return;
	}
	while (true)
	{
		SDL_Event event;
		std::memset(&event, 0, sizeof(event));
		if (Sdl().SDL_WaitEvent(&event) == 1)
			SDL2DisplayWindow::DispatchEvent(event);
		if (state.ExitRequested)
			break;
	}
	state.ExitRequested = false;
}

void SDL2DisplayBackend::ExitLoop()
{
	Shared().ExitRequested = true;
}

void* SDL2DisplayBackend::StartTimer(int timeoutMilliseconds, std::function<void()> onTimer)
{
	State& state = Shared();
	// Held across SDL_AddTimer, so that a first firing before the tables are filled still finds its key.
	std::lock_guard<std::mutex> lock(state.TimerMutex);
	uint64_t key = ++state.TimerKeyCounter;
	SDL_TimerID id = Sdl().SDL_AddTimer(uint32_t(timeoutMilliseconds), &SDL2DisplayBackend::TimerThreadCallback,
		reinterpret_cast<void*>(uintptr_t(key)));
	if (id == 0)
		return nullptr;
	state.TimerCallbacks.emplace(key, std::move(onTimer));
	state.TimerIds.emplace(int32_t(id), key);
	return reinterpret_cast<void*>(intptr_t(id));
}

void SDL2DisplayBackend::StopTimer(void* timerId)
{
	int32_t id = int32_t(reinterpret_cast<intptr_t>(timerId));
	Sdl().SDL_RemoveTimer(SDL_TimerID(id));
	State& state = Shared();
	std::lock_guard<std::mutex> lock(state.TimerMutex);
	auto found = state.TimerIds.find(id);
	if (found != state.TimerIds.end())
	{
		state.TimerCallbacks.erase(found->second);
		state.TimerIds.erase(found);
	}
}

uint32_t SDL2DisplayBackend::TimerThreadCallback(uint32_t interval, void* param)
{
	uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(param));
	State& state = Shared();
	std::lock_guard<std::mutex> lock(state.TimerMutex);
	if (state.TimerCallbacks.find(key) == state.TimerCallbacks.end())
		return 0; // stopped: ends the SDL timer
	SDL_Event event;
	std::memset(&event, 0, sizeof(event));
	event.type = state.TimerEventType;
	event.user.data1 = param;
	Sdl().SDL_PushEvent(&event);
	return interval;
}

void SDL2DisplayBackend::RunTimerEvent(const SDL_UserEvent& event)
{
	uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(event.data1));
	State& state = Shared();
	std::function<void()> callback;
	{
		std::lock_guard<std::mutex> lock(state.TimerMutex);
		auto found = state.TimerCallbacks.find(key);
		if (found == state.TimerCallbacks.end())
			return; // stopped after the event was posted
		callback = found->second;
	}
	// A copy, called without the lock: it may start or stop timers, its own included.
	callback();
}

Size SDL2DisplayBackend::GetScreenSize()
{
	Size pixels = GetScreenPixelSize();
	return Size(pixels.width / DpiScale, pixels.height / DpiScale);
}

Size SDL2DisplayBackend::GetScreenPixelSize()
{
	SDL_Rect bounds;
	if (Sdl().SDL_GetDisplayBounds(0, &bounds) != 0)
		throw std::runtime_error(std::string("Unable to get screen size:") + Sdl().SDL_GetError());
	return Size(bounds.w, bounds.h);
}
