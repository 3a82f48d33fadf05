// The SDL2 backend on this test process's Xvfb (SDL's x11 driver): key tables, the dispatch of each
// event kind to the host, the controller's echo of the keyboard, timers on SDL's thread and the loops.
#include "Support/EventLogHost.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "VeltrinWidgets/Window/SDL2DisplayBackend.h"
#include "VeltrinWidgets/Window/SDL2DisplayWindow.h"
#include "VeltrinWidgets/Window/SDL2Library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
	class SDL2Test : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// SDL's renderer draws through llvmpipe, whose thirty-odd worker threads are still winding down
			// when the leak checker stops the process's threads at exit; that race now and then kills the
			// checker itself and fails a passing test. Nothing here depends on those threads, so llvmpipe draws
			// on the calling thread here (set before the first GL library opens in this test's process).
			setenv("LP_NUM_THREADS", "0", 0);
			// The keyboard echo check is process-wide: each test starts with no controller silenced.
			SDL2DisplayBackend::State& input = SDL2DisplayBackend::Shared();
			input.CurrentSlot = 0;
			input.KeyPressedInSlot = false;
			input.ButtonPressedInSlot = false;
			input.ControllerMirrorsKeyboard = false;
			XvfbServer::Shared();
			if (!DisplayBackend::Get() || !DisplayBackend::Get()->IsSDL2())
				DisplayBackend::Set(DisplayBackend::TryCreateSDL2());
		}

		std::unique_ptr<EventLogHost> Open(RenderAPI api = RenderAPI::Unspecified)
		{
			auto host = std::make_unique<EventLogHost>();
			host->LogFocus = true;
			host->Window = DisplayWindow::Create(host.get(), WidgetType::Window, nullptr, api);
			DisplayWindow::ProcessEvents();
			host->Take();
			return host;
		}

		static SDL2DisplayWindow* Native(EventLogHost& host) { return static_cast<SDL2DisplayWindow*>(host.Window.get()); }
		static uint32_t Id(EventLogHost& host) { return Sdl().SDL_GetWindowID(Native(host)->WindowHandle()); }

		// Events are handed to the dispatcher directly: SDL_PushEvent would stamp them with the time.
		static void Dispatch(SDL_Event event) { SDL2DisplayWindow::DispatchEvent(event); }

		static SDL_Event Key(uint32_t type, uint32_t window, SDL_Scancode scancode, uint32_t time)
		{
			SDL_Event e;
			std::memset(&e, 0, sizeof(e));
			e.type = type;
			e.key.windowID = window;
			e.key.keysym.scancode = scancode;
			e.common.timestamp = time;
			return e;
		}

		static SDL_Event Pad(uint32_t type, int button, uint32_t time)
		{
			SDL_Event e;
			std::memset(&e, 0, sizeof(e));
			e.type = type;
			e.cbutton.button = uint8_t(button);
			e.common.timestamp = time;
			return e;
		}

		// Runs the loop for a while with a timer that ends it.
		static void RunFor(int ms)
		{
			void* stop = DisplayWindow::StartTimer(ms, [] { DisplayWindow::ExitLoop(); });
			DisplayWindow::RunLoop();
			DisplayWindow::StopTimer(stop);
		}
	};
}

TEST_F(SDL2Test, ScancodesAndControllerButtonsMapToKeyCodes)
{
	const std::pair<SDL_Scancode, uint32_t> keys[] = {
		{ SDL_SCANCODE_A, 65 }, { SDL_SCANCODE_Z, 90 }, { SDL_SCANCODE_1, 49 }, { SDL_SCANCODE_0, 48 }, { SDL_SCANCODE_F12, 123 },
		{ SDL_SCANCODE_F13, 124 }, { SDL_SCANCODE_F24, 135 }, { SDL_SCANCODE_KP_0, 96 }, { SDL_SCANCODE_KP_9, 105 },
		{ SDL_SCANCODE_RETURN, 13 }, { SDL_SCANCODE_GRAVE, 192 }, { SDL_SCANCODE_MENU, 18 }, { SDL_SCANCODE_CLEAR, 254 },
		{ SDL_SCANCODE_LSHIFT, 160 }, { SDL_SCANCODE_RCTRL, 163 },
		// The keys SDL's own numbering leaves without a code get the X11 backend's.
		{ SDL_SCANCODE_MINUS, 189 }, { SDL_SCANCODE_SLASH, 191 }, { SDL_SCANCODE_LALT, 18 }, { SDL_SCANCODE_RALT, 18 },
		{ SDL_SCANCODE_CAPSLOCK, 20 }, { SDL_SCANCODE_KP_PLUS, 107 },
		{ SDL_SCANCODE_LGUI, 0 }, { SDL_SCANCODE_KP_ENTER, 0 }, { SDL_Scancode(3), 0 }, { SDL_Scancode(232), 0 }, { SDL_Scancode(400), 0 },
	};
	for (const auto& [scancode, key] : keys)
	{
		EXPECT_EQ(uint32_t(SDL2DisplayWindow::ScancodeToInputKey(scancode)), key) << scancode;
		if (key != 0 && key != 18)
		{
			EXPECT_EQ(SDL2DisplayWindow::InputKeyToScancode(InputKey(key)), scancode) << key;
		}
	}
	EXPECT_EQ(SDL2DisplayWindow::InputKeyToScancode(InputKey::LeftMouse), SDL_SCANCODE_UNKNOWN);
	EXPECT_EQ(SDL2DisplayWindow::InputKeyToScancode(InputKey(300)), SDL_SCANCODE_UNKNOWN);

	const uint32_t pad[] = { 13, 8, 32, 27, 27, 0, 13, 0, 0, 9, 9, 38, 40, 37, 39, 0 };
	for (int button = 0; button < 16; button++)
		EXPECT_EQ(uint32_t(SDL2DisplayWindow::ControllerButtonToInputKey(button)), pad[button]) << button;
	EXPECT_EQ(uint32_t(SDL2DisplayWindow::ControllerButtonToInputKey(-1)), 0u);
}

TEST_F(SDL2Test, EventsReachTheHostOfTheirWindow)
{
	auto host = Open();
	uint32_t id = Id(*host);
	auto event = [&](uint32_t type) {
		SDL_Event e;
		std::memset(&e, 0, sizeof(e));
		e.type = type;
		return e;
	};
	Dispatch(Key(SDL_KEYDOWN, id, SDL_SCANCODE_A, 1000));
	Dispatch(Key(SDL_KEYUP, id, SDL_SCANCODE_LALT, 1000));
	Dispatch(Key(SDL_KEYDOWN, id + 100, SDL_SCANCODE_B, 1000)); // no such window: dropped
	SDL_Event text = event(SDL_TEXTINPUT);
	text.text.windowID = id;
	std::strcpy(text.text.text, "\xC3\xA9");
	Dispatch(text);
	for (uint8_t button : { 1, 2, 3, 4 })
	{
		SDL_Event down = event(SDL_MOUSEBUTTONDOWN);
		down.button.windowID = id;
		down.button.button = button;
		down.button.x = 80;
		down.button.y = 40;
		Dispatch(down);
	}
	for (int amount : { 2, -1, 0 })
	{
		SDL_Event wheel = event(SDL_MOUSEWHEEL);
		wheel.wheel.windowID = id;
		wheel.wheel.y = amount;
		wheel.wheel.x = 1;
		Dispatch(wheel);
	}
	host->OnClose = [] {};
	for (uint8_t what : { SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_CLOSE })
	{
		SDL_Event window = event(SDL_WINDOWEVENT);
		window.window.windowID = id;
		window.window.event = what;
				Dispatch(window);
	}
	std::vector<std::string> lines = host->Take();
	ASSERT_EQ(lines.size(), 11u);
	EXPECT_EQ(lines[0], "key-down 65");
	EXPECT_EQ(lines[1], "key-up 18");
	EXPECT_EQ(lines[2], "key-char \xC3\xA9");
	EXPECT_EQ(lines[3].substr(0, 11), "mouse-down ");
	EXPECT_EQ(lines[3].substr(lines[3].size() - 2), " 1");
	EXPECT_EQ(lines[4].substr(lines[4].size() - 2), " 4");
	EXPECT_EQ(lines[5].substr(lines[5].size() - 2), " 2");
	EXPECT_EQ(lines[6].substr(lines[6].size() - 4), " 236");
	EXPECT_EQ(lines[7].substr(lines[7].size() - 4), " 237");
	EXPECT_EQ(lines[8], "activated");
	EXPECT_EQ(lines[9], "deactivated");
	EXPECT_EQ(lines[10], "close");
}

TEST_F(SDL2Test, MotionIsScaledUnlessTheCursorIsLocked)
{
	auto host = std::make_unique<EventLogHost>();
	host->LogMotion = true;
	host->Window = std::make_unique<SDL2DisplayWindow>(host.get(), WidgetType::Window, RenderAPI::Unspecified, 1.5);
	SDL2DisplayWindow* window = Native(*host);
	SDL_Event motion;
	std::memset(&motion, 0, sizeof(motion));
	motion.type = SDL_MOUSEMOTION;
	motion.motion.windowID = Id(*host);
	motion.motion.x = 30;
	motion.motion.y = 15;
	motion.motion.xrel = 3;
	motion.motion.yrel = -2;
	Dispatch(motion);
	window->LockCursor();
	window->LockCursor();
	Dispatch(motion);
	window->UnlockCursor();
	EXPECT_FALSE(window->IsCursorLocked());
	EXPECT_EQ(Sdl().SDL_GetRelativeMouseMode(), SDL_FALSE);
	EXPECT_EQ(host->Take(), (std::vector<std::string>{ "mouse-move 20 10", "raw-move 3 -2" }));

	window->SetWindowFrame(Rect(10, 20, 300, 200));
	int w = 0, h = 0;
	Sdl().SDL_GetWindowSize(window->WindowHandle(), &w, &h);
	EXPECT_EQ(w, 450);
	EXPECT_EQ(h, 300);
	EXPECT_DOUBLE_EQ(window->GetWindowFrame().width, 300.0);
	EXPECT_DOUBLE_EQ(window->GetClientSize().height, 200.0);

	window->LockCursor();
	host->Window.reset(); // destroying a locked window leaves relative mode
	EXPECT_EQ(Sdl().SDL_GetRelativeMouseMode(), SDL_FALSE);
}

TEST_F(SDL2Test, AControllerEchoingTheKeyboardIsSilencedForGood)
{
	auto host = Open();
	uint32_t id = Id(*host);
	Dispatch(Key(SDL_KEYDOWN, id, SDL_SCANCODE_UP, 2000)); // also makes this the last window
	Dispatch(Pad(SDL_CONTROLLERBUTTONDOWN, 11, 2010));     // another slot: delivered
	Dispatch(Pad(SDL_CONTROLLERBUTTONUP, 11, 2011));
	Dispatch(Key(SDL_KEYDOWN, id, SDL_SCANCODE_RETURN, 2020));
	Dispatch(Pad(SDL_CONTROLLERBUTTONDOWN, 0, 2025)); // same 10 ms slot as the key: dropped, and from now on
	Dispatch(Pad(SDL_CONTROLLERBUTTONUP, 0, 2026));
	Dispatch(Pad(SDL_CONTROLLERBUTTONDOWN, 2, 5000));
	Dispatch(Key(SDL_KEYDOWN, id, SDL_SCANCODE_SPACE, 5000));
	EXPECT_EQ(host->Take(), (std::vector<std::string>{ "key-down 38", "key-down 38", "key-up 38", "key-down 13", "key-up 13", "key-down 32" }));

	// A controller press whose last window is gone goes nowhere.
	Dispatch(Key(SDL_KEYUP, id + 100, SDL_SCANCODE_SPACE, 6000));
	Dispatch(Pad(SDL_CONTROLLERBUTTONUP, 2, 6000));
	EXPECT_TRUE(host->Take().empty());
}

TEST_F(SDL2Test, EachUpdatePaintsOnceAndTheLoopEndsOnlyThroughExitLoop)
{
	auto host = Open();
	host->LogPaint = true;
	host->Window->Update();
	host->Window->Update();
	DisplayWindow::ProcessEvents();
	EXPECT_EQ(host->Take(), (std::vector<std::string>{ "paint", "paint" }));

	DisplayWindow::ExitLoop();
	auto start = std::chrono::steady_clock::now();
	DisplayWindow::RunLoop(); // returns at once, and only once
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
	int fired = 0;
	void* timer = DisplayWindow::StartTimer(30, [&] {
		if (++fired == 2)
			DisplayWindow::ExitLoop();
	});
	ASSERT_NE(timer, nullptr);
	host.reset(); // closing every window does not end the loop
	DisplayWindow::RunLoop();
	EXPECT_EQ(fired, 2);
	DisplayWindow::StopTimer(timer);
}

TEST_F(SDL2Test, AStoppedTimerRunsNoMore)
{
	int selfStops = 0;
	void* self = nullptr;
	self = DisplayWindow::StartTimer(5, [&] {
		selfStops++;
		DisplayWindow::StopTimer(self);
	});
	int queued = 0;
	void* late = DisplayWindow::StartTimer(5, [&] { queued++; });
	std::this_thread::sleep_for(std::chrono::milliseconds(30)); // events of both wait in the queue
	DisplayWindow::StopTimer(late);
	RunFor(60);
	EXPECT_EQ(selfStops, 1);
	EXPECT_EQ(queued, 0);
	DisplayWindow::StopTimer(nullptr); // harmless
}

TEST_F(SDL2Test, PresentedBitmapsReuseTheirTextureAndKeysAreHeldOnEitherSide)
{
	auto host = Open();
	SDL2DisplayWindow* window = Native(*host);
	window->SetWindowFrame(Rect(40, 40, 64, 48));
	window->Show();
	std::vector<uint32_t> pixels(64 * 48, 0xFF00FF00);
	window->PresentBitmap(64, 48, pixels.data());
	ASSERT_TRUE(window->HasTexture());

	XPeerSession peer;
	void* x11 = X11WindowOf(window);
	host->OnPaint = [&] { window->PresentBitmap(64, 48, pixels.data()); };
	window->Update();
	PumpX11Events(50);
	int x = 0, y = 0;
	peer.WindowOrigin(x11, x, y);
	peer.Sync();
	EXPECT_EQ(peer.GrabRoot(x + 10, y + 10, 1, 1)[0] & 0xFFFFFF, 0x00FF00u);

	peer.Focus(x11);
	peer.Sync();
	PumpX11Events(50);
	peer.Key("Prior", true);
	peer.Key("Control_R", true);
	peer.Sync();
	PumpX11Events(50);
	EXPECT_TRUE(window->GetKeyState(InputKey::PageUp));
	EXPECT_TRUE(window->GetKeyState(InputKey::Ctrl));
	EXPECT_TRUE(window->GetKeyState(InputKey::RControl));
	EXPECT_FALSE(window->GetKeyState(InputKey::LControl));
	EXPECT_FALSE(window->GetKeyState(InputKey::Shift));
	EXPECT_FALSE(window->GetKeyState(InputKey::LeftMouse));
	peer.Key("Control_R", false);
	peer.Key("Prior", false);
	peer.Sync();
	PumpX11Events(50);
	EXPECT_FALSE(window->GetKeyState(InputKey::PageUp));

	auto gl = Open(RenderAPI::OpenGL);
	gl->Window->PresentBitmap(64, 48, pixels.data());
	EXPECT_FALSE(Native(*gl)->HasTexture());
}
