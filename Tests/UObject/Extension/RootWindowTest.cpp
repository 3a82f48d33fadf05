#include "UObject/Extension/WindowTestSupport.h"

#include "GameWindow.h"
#include "Support/RecordingWindowRenderer.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowDrawing.h"

#include <set>

namespace
{
	using Lines = std::vector<std::string>;

	class HeldKeysWindow : public GameWindow
	{
	public:
		double GetDpiScale() const override { return 1.0; }
		bool GetKeyState(int32_t key) const override { return Held.count(key) != 0; }
		std::set<int32_t> Held;
	};

	struct RootWindowTest : WindowTreeFixture
	{
		HeldKeysWindow* Keys = nullptr;
		RecordingWindowRenderer Recorder;

		RootWindowTest()
		{
			auto window = std::make_unique<HeldKeysWindow>();
			Keys = window.get();
			Eng->SetWindow(std::move(window));
			WindowSystem::SetWindowRenderer(&Recorder);
		}
		~RootWindowTest() override { WindowSystem::SetWindowRenderer(nullptr); }
	};
}

TEST_F(RootWindowTest, KeysGoToTheFocusOfTheModalWindowAndBubble)
{
	UWindow* loose = New("L", Root);
	loose->SetSelectability(true);
	TakeEvents();
	// Without a modal child nothing takes the focus and nothing is consumed.
	EXPECT_FALSE(Root->HandleKeyDown(65));
	EXPECT_EQ(TakeEvents(), Lines{});

	UWindow* modal = New("M", Root, "Extension.ModalWindow");
	UWindow* a = New("A", modal);
	a->SetSelectability(true);
	TakeEvents();
	EXPECT_TRUE(Root->HandleKeyDown(65));
	Lines expected = { "event A FocusEnteredWindow", "event M FocusEnteredDescendant A", "event R FocusEnteredDescendant A",
		"event A RawKeyPressed 65 1 false", "event M RawKeyPressed 65 1 false", "event R RawKeyPressed 65 1 false",
		"event A VirtualKeyPressed 65 false", "event M VirtualKeyPressed 65 false", "event R VirtualKeyPressed 65 false" };
	EXPECT_EQ(TakeEvents(), expected);

	// A release raises only the raw event; typed text goes up as KeyPressed.
	EXPECT_TRUE(Root->HandleKeyUp(65));
	EXPECT_EQ(Only(TakeEvents(), "event A"), Lines{ "event A RawKeyPressed 65 3 false" });
	EXPECT_TRUE(Root->HandleTextInput("hi"));
	EXPECT_EQ(Only(TakeEvents(), "event A"), Lines{ "event A KeyPressed \"hi\"" });

	// Alt raises the accelerator only with its own key.
	a->SetAcceleratorText("|&Save");
	EXPECT_EQ(a->acceleratorKey(), 'S');
	Keys->Held.insert(18);
	Root->HandleKeyDown(83);
	EXPECT_EQ(Only(TakeEvents(), "event A Acc"), Lines{ "event A AcceleratorKeyPressed \"S\"" });
	Root->HandleKeyDown(84);
	Root->HandleKeyDown(18);
	EXPECT_EQ(Only(TakeEvents(), "event A Acc"), Lines{});

	// Focus moves with leave events up to the common ancestor.
	UWindow* b = New("B", modal);
	TakeEvents();
	Root->SetFocusWindow(b);
	Lines moved = { "event A FocusLeftWindow", "event B FocusEnteredWindow" };
	EXPECT_EQ(TakeEvents(), moved);
	Root->SetFocusWindow(b);
	EXPECT_EQ(TakeEvents(), Lines{});
}

TEST_F(RootWindowTest, MouseButtonsFocusMoveAndGrab)
{
	UWindow* modal = New("M", Root, "Extension.ModalWindow");
	modal->SetSize(200, 100);
	UWindow* a = New("A", modal);
	a->SetPos(10, 10);
	a->SetSize(50, 50);
	a->SetSelectability(true);
	Root->ConfigureTree();
	TakeEvents();

	// The mouse starts at the centre of the virtual screen; move it over A.
	Root->MoveMouse(20, 30);
	EXPECT_EQ(Only(TakeEvents(), "event A"), (Lines{ "event A MouseEnteredWindow", "event A MouseMoved 10 20" }));
	EXPECT_TRUE(Root->HandleMouseButtonDown(0, 0, 1));
	Lines pressed = TakeEvents();
	EXPECT_EQ(Only(pressed, "event A Raw"), Lines{ "event A RawMouseButtonPressed 10 20 1 1" });
	EXPECT_EQ(Only(pressed, "event M MouseButtonPressed"), Lines{ "event M MouseButtonPressed 20 30 1 1" });
	EXPECT_EQ(Root->FocusWindow(), a);

	// Moving out to the modal window leaves A and enters M.
	Root->MoveMouse(150, 80);
	EXPECT_EQ(Only(TakeEvents(), "event "), (Lines{ "event A MouseLeftWindow", "event M MouseEnteredWindow", "event M MouseMoved 150 80" }));

	// A grab takes presses wherever the mouse is; the left release ends it. A consumed wheel notch is
	// pressed and released.
	a->GrabMouse();
	Root->HandleMouseButtonDown(0, 0, 2);
	EXPECT_EQ(Only(TakeEvents(), "event A Raw"), Lines{ "event A RawMouseButtonPressed 140 70 2 1" });
	Root->HandleMouseButtonUp(0, 0, 1);
	EXPECT_EQ(Root->grabbedWindow(), nullptr);
	TakeEvents();
	EXPECT_TRUE(Root->HandleMouseWheel(0, 0, 236));
	Lines wheel = Only(TakeEvents(), "event M Raw");
	EXPECT_EQ(wheel, (Lines{ "event M RawMouseButtonPressed 150 80 236 1", "event M RawMouseButtonPressed 150 80 236 3" }));

	// The mouse stays on the screen.
	Root->MoveMouse(-500, 5000);
	EXPECT_EQ(Root->MouseX(), 0.0f);
	EXPECT_EQ(Root->MouseY(), 600.0f);
	// Raw motion moves it while the cursor is shown and is consumed with a modal child.
	EXPECT_TRUE(Root->HandleMouseDelta(10, -20));
	EXPECT_EQ(Root->MouseX(), 10.0f);
	EXPECT_EQ(Root->MouseY(), 580.0f);
}

TEST_F(RootWindowTest, FramesDrawVisibleWindowsClippedToTheirParents)
{
	UTexture* tex = MakeWindowTestTexture("Tex", 8, 8);
	UWindow* a = New("A", Root);
	a->SetPos(10, 10);
	a->SetSize(100, 50);
	a->SetBackground(tex);
	a->SetBackgroundStyle(1);
	a->SetBackgroundStretching(true);
	UWindow* child = New("C", a);
	child->SetPos(80, 40);
	child->SetSize(40, 40);
	child->SetBackground(tex);
	child->SetBackgroundStyle(1);
	child->SetBackgroundStretching(true);
	UWindow* hidden = New("H", Root, "Extension.Window", false);
	hidden->SetBackground(tex);
	New("HC", hidden)->SetBackground(tex);

	WindowDrawing::PrepareWindows();
	WindowDrawing::DrawWindows();
	Lines expected = { "scene frame", "clear depth", "tile 2048 10 10 100 50 0 0 8 8 255 255 255", "tile 2048 90 50 20 10 0 0 4 2 255 255 255" };
	EXPECT_EQ(Recorder.Lines, expected);

	// The overlay lists each visible window, topmost child first, indented by depth.
	Recorder.Lines.clear();
	Eng->Extension.WindowDebug = true;
	WindowDrawing::DrawWindows();
	Lines text = Only(Recorder.Lines, "text");
	ASSERT_EQ(text.size(), 3u);
	EXPECT_EQ(text[0].rfind("text 0 100 Extension.RootWindow - ", 0), 0u);
	EXPECT_EQ(text[1].rfind("text 20 110 Extension.Window - ", 0), 0u);
	EXPECT_NE(text[1].find(" x = 10 y = 10 w = 100 h = 50"), std::string::npos);
	EXPECT_EQ(text[2].rfind("text 40 120 ", 0), 0u);
}
