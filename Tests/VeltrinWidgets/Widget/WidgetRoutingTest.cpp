#include "WidgetTestFixture.h"

namespace
{
	class WidgetRoutingTest : public WidgetTest
	{
	public:
		void SetUp() override
		{
			WidgetTest::SetUp();
			Window = OpenWindow(200, 100);
			Panel = Child(Window, "panel", Rect(10, 10, 100, 50));
			Back = Child(Panel, "back", Rect(0, 0, 60, 30));
			Front = Child(Panel, "front", Rect(20, 10, 60, 30));
			Log.clear();
		}
		void TearDown() override
		{
			delete Window;
			WidgetTest::TearDown();
		}

		std::vector<std::string> Press(Point pos)
		{
			Backend->PostMouseDown(FakeWindow(Window), pos, InputKey::LeftMouse);
			Backend->PostMouseUp(FakeWindow(Window), pos, InputKey::LeftMouse);
			Backend->ProcessEvents();
			std::vector<std::string> lines;
			for (const std::string& line : Take())
			{
				if (line.rfind("mouse-down", 0) == 0 || line.rfind("mouse-doubleclick", 0) == 0)
					lines.push_back(line);
			}
			return lines;
		}

		std::vector<std::string> Move(Point pos)
		{
			Backend->PostMouseMove(FakeWindow(Window), pos);
			Backend->ProcessEvents();
			return Take();
		}

		LoggingWidget* Window = nullptr;
		LoggingWidget* Panel = nullptr;
		LoggingWidget* Back = nullptr;
		LoggingWidget* Front = nullptr;
	};
}

TEST_F(WidgetRoutingTest, APressGoesToTheTopmostWidgetAndBubblesToItsParents)
{
	struct Case
	{
		const char* Name;
		Point Pos;
		std::vector<std::string> Lines;
	};
	const Case cases[] = {
		// Over both children: the later one, then the parent, never the earlier sibling.
		{ "overlap", Point(40, 30), { "mouse-down front 10 10 1", "mouse-down panel 30 20 1", "mouse-down window 40 30 1" } },
		{ "back only", Point(15, 15), { "mouse-down back 5 5 1", "mouse-down panel 5 5 1", "mouse-down window 15 15 1" } },
		// The right and bottom edges are outside.
		{ "front's right edge", Point(90, 25), { "mouse-down panel 80 15 1", "mouse-down window 90 25 1" } },
		{ "outside everything", Point(150, 80), { "mouse-down window 150 80 1" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		EXPECT_EQ(Press(c.Pos), c.Lines);
	}

	Front->Hide();
	Panel->Handles = true;
	EXPECT_EQ(Press(Point(75, 25)), (std::vector<std::string>{ "mouse-down panel 65 15 1" }));
}

TEST_F(WidgetRoutingTest, MovesGoUpTheChainAndLeavesStopAtTheCommonAncestor)
{
	EXPECT_EQ(Move(Point(40, 30)), (std::vector<std::string>{ "mouse-move front 10 10", "mouse-move panel 30 20", "mouse-move window 40 30" }));
	// From the button to its panel: a leave for the button only.
	EXPECT_EQ(Move(Point(100, 50)), (std::vector<std::string>{ "mouse-leave front", "mouse-move panel 90 40", "mouse-move window 100 50" }));
	// From the panel onto the button: no leave.
	EXPECT_EQ(Move(Point(40, 30)), (std::vector<std::string>{ "mouse-move front 10 10", "mouse-move panel 30 20", "mouse-move window 40 30" }));
	// Between siblings: a leave for the one left.
	EXPECT_EQ(Move(Point(15, 15)), (std::vector<std::string>{ "mouse-leave front", "mouse-move back 5 5", "mouse-move panel 5 5", "mouse-move window 15 15" }));
	// The window's leave reaches the hover widget and every ancestor.
	Backend->Post(FakeWindow(Window), [](DisplayWindowHost& host) { host.OnWindowMouseLeave(); });
	Backend->ProcessEvents();
	EXPECT_EQ(Take(), (std::vector<std::string>{ "mouse-leave back", "mouse-leave panel", "mouse-leave window" }));
}

TEST_F(WidgetRoutingTest, TheCursorOfTheHoverWidgetShowsAtOnce)
{
	Move(Point(40, 30));
	Front->SetCursor(StandardCursor::Hand);
	EXPECT_EQ(FakeWindow(Window)->Cursor, StandardCursor::Hand);
	Back->SetCursor(StandardCursor::Text);
	EXPECT_EQ(FakeWindow(Window)->Cursor, StandardCursor::Hand);
	Move(Point(15, 15));
	EXPECT_EQ(FakeWindow(Window)->Cursor, StandardCursor::Text);
}

TEST_F(WidgetRoutingTest, ACaptureWidgetTakesEveryMouseEventAlone)
{
	Back->SetPointerCapture();
	EXPECT_TRUE(FakeWindow(Window)->MouseCaptured);
	EXPECT_EQ(Press(Point(150, 80)), (std::vector<std::string>{ "mouse-down back 140 70 1" }));
	EXPECT_EQ(Move(Point(0, 0)), (std::vector<std::string>{ "mouse-move back -10 -10" }));
	// Another widget's release still ends the capture.
	Front->ReleasePointerCapture();
	EXPECT_FALSE(FakeWindow(Window)->MouseCaptured);
	EXPECT_EQ(Press(Point(40, 30)).size(), 3u);
}

TEST_F(WidgetRoutingTest, ReleasingEndsTheKindOfCaptureHeld)
{
	FakeDisplayWindow* fake = FakeWindow(Window);
	Back->LockCursor();
	EXPECT_TRUE(fake->CursorLocked);
	Backend->Post(fake, [](DisplayWindowHost& host) { host.OnWindowRawMouseMove(3, -2); });
	Backend->ProcessEvents();
	EXPECT_EQ(Take(), std::vector<std::string>{ "raw-move back 3 -2" });
	// A pointer release after a lock shows the cursor again.
	Back->ReleasePointerCapture();
	EXPECT_FALSE(fake->CursorLocked);

	// Deleting or detaching a widget that holds a capture ends it on the window too.
	Front->LockCursor();
	delete Front;
	Front = nullptr;
	EXPECT_FALSE(fake->CursorLocked);
	Back->SetPointerCapture();
	Panel->SetParent(nullptr);
	EXPECT_FALSE(fake->MouseCaptured);
	EXPECT_EQ(Press(Point(15, 15)), (std::vector<std::string>{ "mouse-down window 15 15 1" }));
	delete Panel;
	Panel = nullptr;
}

TEST_F(WidgetRoutingTest, KeysGoToTheFocusWidgetEvenWhenHidden)
{
	Backend->PostKeyDown(FakeWindow(Window), InputKey::A);
	Backend->ProcessEvents();
	EXPECT_TRUE(Take().empty());

	Back->SetFocus();
	Front->SetFocus();
	Front->SetFocus();
	EXPECT_EQ(Take(), (std::vector<std::string>{ "set-focus back", "lost-focus back", "set-focus front" }));
	EXPECT_TRUE(Front->HasFocus());
	Front->Hide();
	Backend->PostKeyDown(FakeWindow(Window), InputKey::A);
	Backend->PostKeyChar(FakeWindow(Window), "a");
	Backend->ProcessEvents();
	EXPECT_EQ(Take(), (std::vector<std::string>{ "key-down front 65", "key-char front a" }));

	// A detached subtree takes its focus with it.
	Panel->SetParent(nullptr);
	Backend->PostKeyDown(FakeWindow(Window), InputKey::A);
	Backend->ProcessEvents();
	EXPECT_TRUE(Take().empty());
	delete Panel;
	Panel = nullptr;
}

TEST_F(WidgetRoutingTest, AQuickSecondPressNearbyIsADoubleClick)
{
	EXPECT_EQ(Press(Point(15, 15))[0], "mouse-down back 5 5 1");
	EXPECT_EQ(Press(Point(17, 18))[0], "mouse-doubleclick back 7 8 1");
	EXPECT_EQ(Press(Point(17, 18))[0], "mouse-down back 7 8 1"); // a third press starts over
	EXPECT_EQ(Press(Point(30, 18))[0], "mouse-down back 20 8 1"); // too far
	Backend->PostMouseDown(FakeWindow(Window), Point(30, 18), InputKey::RightMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(Take()[0], "mouse-down back 20 8 2"); // another button
}

TEST_F(WidgetRoutingTest, HandlersMayDeleteTheirOwnWindow)
{
	// A press whose handler deletes the whole window, then a close that deletes it by default; the
	// address sanitizer sees any later touch of either.
	Front->OnPress = [this] {
		// The hook dies with the widget: nothing of it is read after the delete.
		WidgetRoutingTest* fixture = this;
		delete fixture->Window;
		fixture->Window = nullptr;
	};
	Backend->PostMouseDown(FakeWindow(Front), Point(40, 30), InputKey::LeftMouse);
	Backend->PostMouseUp(FakeWindow(Front), Point(40, 30), InputKey::LeftMouse);
	Backend->ProcessEvents();
	EXPECT_EQ(Take(), std::vector<std::string>{ "mouse-down front 10 10 1" });
	EXPECT_TRUE(Backend->Windows.empty());

	Window = OpenWindow(50, 50);
	Backend->PostClose(FakeWindow(Window));
	Backend->PostKeyDown(FakeWindow(Window), InputKey::A);
	Backend->ProcessEvents();
	EXPECT_EQ(Take(), std::vector<std::string>{ "close window" });
	EXPECT_TRUE(Backend->Windows.empty());
	Window = nullptr;
}
