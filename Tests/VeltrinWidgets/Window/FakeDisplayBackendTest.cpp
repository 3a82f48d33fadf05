/*
 * Checks the fake display backend by itself, with a host that logs callbacks in place of real
 * widgets. The fixture installs the backend and then creates one window through
 * DisplayWindow::Create, which goes to the installed backend, as do RunLoop and StartTimer. Posted
 * events wait in a queue until a pass over the events delivers them to the host, whose log shows
 * their order. Time is virtual: it moves when a test advances it or when a running loop jumps to
 * the next timer.
 */
#include "Support/FakeDisplayWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	// A host that writes down what it is told, and may close its window on a chosen callback.
	class LogHost : public DisplayWindowHost
	{
	public:
		void OnWindowPaint() override { Log.push_back("paint"); }
		void OnWindowMouseMove(const Point&) override { Log.push_back("move"); }
		// Callbacks with an empty body leave no trace, so the log cannot tell whether they ran.
		void OnWindowMouseLeave() override {}
		void OnWindowMouseDown(const Point& pos, InputKey button) override { Log.push_back("down " + Text(pos, button)); }
		void OnWindowMouseDoubleclick(const Point&, InputKey) override {}
		void OnWindowMouseUp(const Point& pos, InputKey button) override { Log.push_back("up " + Text(pos, button)); }
		void OnWindowMouseWheel(const Point& pos, InputKey wheel) override { Log.push_back("wheel " + Text(pos, wheel)); }
		void OnWindowRawMouseMove(int, int) override {}
		void OnWindowRawInput(int, uint8_t) override {}
		void OnWindowKeyChar(std::string text) override { Log.push_back("char " + text); }
		void OnWindowKeyDown(InputKey key) override { Log.push_back("key-down " + std::to_string(int(key))); }
		void OnWindowKeyUp(InputKey key) override { Log.push_back("key-up " + std::to_string(int(key))); }
		void OnWindowGeometryChanged() override {}
		void OnWindowClose() override
		{
			// The host owns the window and destroys it inside the window's own callback, so the
			// backend must not touch the window once this returns. The fixture's plain Window
			// pointer dangles from here on.
			Log.push_back("close");
			Window.reset();
		}
		void OnWindowActivated() override {}
		void OnWindowDeactivated() override {}
		void OnWindowDpiScaleChanged() override {}

		static std::string Text(const Point& pos, InputKey key) { return std::to_string(int(pos.x)) + " " + std::to_string(int(pos.y)) + " " + std::to_string(int(key)); }

		std::vector<std::string> Log;
		std::unique_ptr<DisplayWindow> Window;
	};

	class FakeDisplayBackendTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			auto backend = std::make_unique<FakeDisplayBackend>();
			Backend = backend.get();
			DisplayBackend::Set(std::move(backend));
			Host.Window = DisplayWindow::Create(&Host, WidgetType::Window, nullptr, RenderAPI::Unspecified);
			Window = static_cast<FakeDisplayWindow*>(Host.Window.get());
		}
		void TearDown() override
		{
			// The window goes first, as it belongs to the backend that the next line removes.
			Host.Window.reset();
			DisplayBackend::Set(nullptr);
		}

		FakeDisplayBackend* Backend = nullptr;
		LogHost Host;
		FakeDisplayWindow* Window = nullptr;
	};
}

TEST_F(FakeDisplayBackendTest, ForwardersReachTheInstalledBackendAndChildWindowsAreRefused)
{
	EXPECT_EQ(Window->Host, &Host);
	EXPECT_EQ(Backend->Windows.size(), 1u);
	// Caught by hand instead of with EXPECT_THROW, because the message is checked too.
	try
	{
		DisplayWindow::Create(&Host, WidgetType::Child, nullptr, RenderAPI::Unspecified);
		FAIL() << "a child window was made";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_STREQ(e.what(), "WidgetType.Child not allowed for DisplayWindow");
	}
	EXPECT_EQ(DisplayWindow::GetScreenSize(), Size(1920, 1080));
}

TEST_F(FakeDisplayBackendTest, APassPaintsFirstThenDeliversEventsAndKeyState)
{
	Window->Update();
	Backend->PostKeyDown(Window, InputKey::A);
	Backend->PostKeyChar(Window, "a");
	Backend->PostClick(Window, Point(3, 4));
	Backend->PostMouseWheel(Window, Point(3, 4), InputKey::MouseWheelUp);
	DisplayWindow::ProcessEvents();
	EXPECT_EQ(Host.Log, (std::vector<std::string>{ "paint", "key-down 65", "char a", "down 3 4 1", "up 3 4 1", "wheel 3 4 236" }));
	// No key-up was posted for A, so it still counts as held; the click posted its own release.
	EXPECT_TRUE(Window->GetKeyState(InputKey::A));
	EXPECT_FALSE(Window->GetKeyState(InputKey::LeftMouse));
}

TEST_F(FakeDisplayBackendTest, EventsOfAClosedWindowAreDroppedAndTheLoopEndsWithIt)
{
	// The close is delivered first and destroys the window, so the key queued behind it is
	// dropped. With no window left, RunLoop returns without an ExitLoop.
	Backend->PostClose(Window);
	Backend->PostKeyDown(Window, InputKey::A);
	DisplayWindow::RunLoop();
	EXPECT_EQ(Host.Log, (std::vector<std::string>{ "close" }));
	EXPECT_TRUE(Backend->Windows.empty());
}

TEST_F(FakeDisplayBackendTest, TimersRunOnTheVirtualClock)
{
	std::vector<int64_t> fired;
	void* repeating = DisplayWindow::StartTimer(100, [&] { fired.push_back(Backend->Now); });
	Backend->AdvanceTime(99);
	EXPECT_TRUE(fired.empty());
	Backend->AdvanceTime(1);
	// The timer was due at 200 and 300 as well, but one pass fires it once, at 100 + 250 = 350.
	Backend->AdvanceTime(250); // once per pass, re-armed from the pass
	EXPECT_EQ(fired, (std::vector<int64_t>{ 100, 350 }));

	// A zero timeout counts as 1 ms; a callback that stops its own timer completes and never fires again.
	void* once = nullptr;
	// The callback holds "once" by reference, because the id is known only after StartTimer has
	// returned.
	int onceCount = 0;
	once = DisplayWindow::StartTimer(0, [&] { onceCount++; DisplayWindow::StopTimer(once); });
	Backend->AdvanceTime(1);
	Backend->AdvanceTime(10);
	EXPECT_EQ(onceCount, 1);
	DisplayWindow::StopTimer(repeating);
	DisplayWindow::StopTimer(repeating); // an id no longer running is ignored
	EXPECT_EQ(Backend->TimerCount(), 0u);
}

TEST_F(FakeDisplayBackendTest, RunLoopJumpsToTimersUntilExitLoopAndNestedLoopsEndInnermostFirst)
{
	int outerTicks = 0;
	bool innerReturned = false;
	void* timer = nullptr;
	timer = DisplayWindow::StartTimer(50, [&] {
		outerTicks++;
		if (outerTicks == 2)
		{
			// Ticks come at 50, 100 and 150. The second one runs a nested loop that this timer
			// ends at 110. It has to be stopped afterwards, or its next ExitLoop would end the
			// outer loop before the third tick.
			void* inner = DisplayWindow::StartTimer(10, [] { DisplayWindow::ExitLoop(); });
			DisplayWindow::RunLoop();
			DisplayWindow::StopTimer(inner);
			innerReturned = true;
		}
		if (outerTicks == 3)
			DisplayWindow::ExitLoop();
	});
	DisplayWindow::RunLoop();
	DisplayWindow::StopTimer(timer);
	EXPECT_TRUE(innerReturned);
	EXPECT_EQ(outerTicks, 3);
	EXPECT_EQ(Backend->Now, 150);

	// An ExitLoop before RunLoop makes that loop return at once.
	DisplayWindow::ExitLoop();
	// This call uses the request up, so it cannot end a later loop.
	DisplayWindow::RunLoop();
	EXPECT_FALSE(Backend->ExitRequested);
}
