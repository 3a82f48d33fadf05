#pragma once

#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

class SDL2DisplayWindow;

// The backend over SDL2, under whatever video driver SDL picks. Timers expire on SDL's timer thread,
// which only posts an event; the callbacks run on the toolkit's thread when a loop dispatches it.
class SDL2DisplayBackend : public DisplayBackend
{
public:
	// Opens the SDL2 library and initialises SDL (throws "Unable to initialize SDL:" with SDL's text, or with
	// the library's name when it cannot be opened), reads Xft.dpi under the x11 driver and opens the game
	// controllers present now.
	SDL2DisplayBackend();
	~SDL2DisplayBackend() override = default;

	bool IsSDL2() override { return true; }

	std::unique_ptr<DisplayWindow> CreateWindow(DisplayWindowHost* host, WidgetType type, DisplayWindow* owner, RenderAPI renderAPI) override;
	void ProcessEvents() override;
	void RunLoop() override;
	void ExitLoop() override;
	void* StartTimer(int timeoutMilliseconds, std::function<void()> onTimer) override;
	void StopTimer(void* timerId) override;
	Size GetScreenSize() override;
	Size GetScreenPixelSize() override;

	double DpiScale = 1.0;

	// Runs the callback of a timer event's key, when that timer still exists.
	static void RunTimerEvent(const SDL_UserEvent& event);

	// Process-wide state, shared by the backend and its windows.
	struct State
	{
		std::unordered_map<int32_t, SDL2DisplayWindow*> Windows;
		uint32_t PaintEventType = 0;
		uint32_t TimerEventType = 0;
		bool ExitRequested = false;
		int32_t LastWindowId = 0;
		uint64_t CurrentSlot = 0;
		bool KeyPressedInSlot = false;
		bool ButtonPressedInSlot = false;
		bool ControllerMirrorsKeyboard = false;
		// The keys held as of the key event being dispatched, by scancode. SDL's own keyboard state runs
		// ahead: it already holds the releases still waiting in the queue.
		bool KeysDown[SDL_NUM_SCANCODES] = {};

		std::mutex TimerMutex;
		uint64_t TimerKeyCounter = 0;
		std::map<uint64_t, std::function<void()>> TimerCallbacks;
		std::map<int32_t, uint64_t> TimerIds;
	};
	static State& Shared();

private:
	static uint32_t TimerThreadCallback(uint32_t interval, void* key);
};
