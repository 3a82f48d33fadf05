/*
 * Checks in-process how the window tree is sized, placed, hit-tested and projected, using the
 * engine and root window that the fixture builds. A test changes windows or the viewport, calls
 * ConfigureTree to run the layout pass, then reads the positions and flags or the events logged on
 * the way. Placements are stale until that pass has run. The log is shared by everything in a
 * test, so it is emptied with TakeEvents before a step whose events are examined.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "UObject/UClass.h"

namespace
{
	using Lines = std::vector<std::string>;

	struct WindowLayoutTest : WindowTreeFixture
	{
		// The format %g drops trailing zeros and keeps six significant digits, so an x of
		// 1298.2223 reads as 1298.22 in the expected text.
		std::string Placement(UWindow* w)
		{
			char text[128];
			std::snprintf(text, sizeof(text), "x %g y %g w %g h %g", w->AbsoluteX, w->AbsoluteY, w->Width(), w->Height());
			return text;
		}
	};
}

TEST_F(WindowLayoutTest, ScreensGiveTheScaleAndTheVirtualScreen)
{
	// The virtual height is the screen height divided by the scale, and the virtual width is 4/3
	// of it, rounded: 1024 / 2 = 512 gives 683. The scale becomes 2 between heights 899 and 900.
	// The widescreen width follows the screen's shape up to 16:9, so 1600 x 899 gives 899 * 16 / 9
	// = 1598.22 and not 1600. At 1280 x 1024 the root is wider than the 640 available and starts
	// at (640 - 683) / 2 = -21.5.
	struct Screen
	{
		int W, H;
		float Scale, VirtualWidth, VirtualHeight, Widescreen;
		std::string Root, RightChild;
	};
	// The child: right-aligned, 100 wide, in the root.
	std::vector<Screen> screens = {
		{ 1920, 1080, 2, 720, 540, 960, "x 120 y 0 w 720 h 540", "x 740 y 0 w 100 h 20" },
		{ 800, 600, 1, 800, 600, 800, "x 0 y 0 w 800 h 600", "x 700 y 0 w 100 h 20" },
		{ 1280, 1024, 2, 683, 512, 640, "x -21.5 y 0 w 683 h 512", "x 583 y 0 w 100 h 20" },
		{ 1600, 899, 1, 1199, 899, 1598.2223f, "x 201 y 0 w 1199 h 899", "x 1298.22 y 0 w 100 h 20" },
		{ 1600, 900, 2, 600, 450, 800, "x 100 y 0 w 600 h 450", "x 600 y 0 w 100 h 20" },
	};
	// One child serves all the screens, so its alignment has to be worked out again in each pass.
	UWindow* a = New("A", Root);
	a->SetWindowAlignments(2, 0);
	a->SetSize(100, 20);
	for (const Screen& s : screens)
	{
		SCOPED_TRACE(std::to_string(s.W) + " x " + std::to_string(s.H));
		SetViewport(s.W, s.H);
		EXPECT_EQ(WindowSystem::GetUIScale(), s.Scale);
		EXPECT_EQ(WindowSystem::GetUIVirtualWidth(), s.VirtualWidth);
		EXPECT_EQ(WindowSystem::GetUIVirtualHeight(), s.VirtualHeight);
		EXPECT_FLOAT_EQ(WindowSystem::GetUIWidescreenWidth(), s.Widescreen);
		Root->ConfigureTree();
		EXPECT_EQ(Placement(Root), s.Root);
		EXPECT_EQ(Placement(a), s.RightChild);
	}
	// Full width at the root spans the widescreen width (the height stays as last sized).
	SetViewport(1920, 1080);
	a->ResetSize();
	a->SetWindowAlignments(3, 0, 0);
	Root->ConfigureTree();
	EXPECT_EQ(Placement(a), "x -120 y 0 w 960 h 20");
}

TEST_F(WindowLayoutTest, UnconfiguredChildrenAreSizedByTheirPreferences)
{
	UWindow* parent = New("P", Root);
	parent->ConfigureChild(0, 0, 200, 100);
	UWindow* byWidth = New("W", parent, "WindowTests.TestWindow");
	UWindow* free = New("F", parent, "WindowTests.TestWindow");
	byWidth->SetWidth(50);
	// Drops the creation events, so that what follows comes from the layout pass.
	TakeEvents();
	Root->ConfigureTree();
	// Only the height is asked of a window with a hard-coded width, for width 1.
	Lines events = TakeEvents();
	EXPECT_NE(std::find(events.begin(), events.end(), "event W ParentRequestedPreferredSize true 1 false 0"), events.end());
	// The fixed width 50 is kept and the height 17 is the script's answer; F has no fixed size and
	// takes both answers, 42 x 17.
	EXPECT_EQ(Placement(byWidth), "x 0 y 0 w 50 h 17");
	EXPECT_EQ(Placement(free), "x 0 y 0 w 42 h 17");
	EXPECT_EQ(byWidth->lastQueryHeight(), 17.0f);
	EXPECT_EQ(byWidth->lastQueryWidth(), 0.0f);

	// WindowReady comes once, after the parent's ConfigurationChanged and the children's passes.
	UWindow* late = New("L", parent, "Extension.Window", false);
	New("K", late);
	parent->ResizeChild();
	TakeEvents();
	Root->ConfigureTree();
	Lines second = TakeEvents();
	EXPECT_EQ(std::count(second.begin(), second.end(), "event L WindowReady"), 0);
	late->bIsVisible() = true;
	Root->ConfigureTree();
	Lines third = TakeEvents();
	auto k = std::find(third.begin(), third.end(), "event K WindowReady");
	auto l = std::find(third.begin(), third.end(), "event L WindowReady");
	// Both events must be found before their positions are compared, as a missing one would yield
	// the end iterator. The child K is ready before its parent L.
	EXPECT_TRUE(k != third.end() && l != third.end() && k < l);
	Root->ConfigureTree();
	// A pass over a tree in which nothing changed raises no events.
	EXPECT_EQ(TakeEvents(), Lines{});
}

TEST_F(WindowLayoutTest, ConfigureChildAlignmentsAndReconfigureRequests)
{
	UWindow* parent = New("P", Root, "WindowTests.TestWindow");
	UWindow* c = New("C", parent);
	c->SetWindowAlignments(1, 1, 10, 5);
	EXPECT_EQ(c->hMargin1(), 10.0f);
	EXPECT_EQ(c->vMargin1(), 5.0f);
	// One horizontal margin fills both sides. No vertical margin is passed, and vMargin1 keeps its
	// 5.
	c->SetWindowAlignments(2, 0, 7);
	EXPECT_EQ(c->hMargin0(), 7.0f);
	EXPECT_EQ(c->hMargin1(), 7.0f);
	EXPECT_EQ(c->vMargin1(), 5.0f);
	c->winHAlign() = 1;
	c->ConfigureChild(3, 4, 30, 40);
	// Placing a window by hand clears its horizontal alignment, so the alignment cannot override
	// the given position.
	EXPECT_EQ(c->winHAlign(), 0);
	EXPECT_TRUE(c->bConfigured() && c->bNeedsReconfigure());

	// Every ancestor up to the first that answers true is marked.
	UWindow* inner = New("I", c);
	// The flags are cleared first because the steps above may have set them; what is set
	// afterwards comes from the request alone.
	Root->bNeedsReconfigure() = false;
	parent->bNeedsReconfigure() = false;
	c->bNeedsReconfigure() = false;
	inner->AskParentForReconfigure();
	EXPECT_TRUE(c->bNeedsReconfigure());
	EXPECT_TRUE(parent->bNeedsReconfigure());
	EXPECT_FALSE(Root->bNeedsReconfigure());
}

TEST_F(WindowLayoutTest, CoordinatesAndTheHitTest)
{
	SetViewport(1920, 1080);
	UWindow* a = New("A", Root);
	a->SetPos(10, 20);
	a->SetSize(100, 100);
	UWindow* b = New("B", a);
	b->SetPos(5, 5);
	b->SetSize(50, 50);
	UWindow* over = New("O", a);
	over->SetPos(30, 30);
	over->SetSize(50, 50);
	Root->ConfigureTree();

	float x = 0, y = 0;
	a->ConvertCoordinates(b, 1, 2, b, x, y);
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(1.0f, 2.0f));
	a->ConvertCoordinates(b, 1, 2, a, x, y);
	// B lies at (5, 5) inside A, so the point (1, 2) becomes (6, 7).
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(6.0f, 7.0f));
	// Root children are shifted by -120 to use the widened screen.
	a->ConvertCoordinates(b, 0, 0, Root, x, y);
	// 10 + 5 - 120 = -105 across and 20 + 5 = 25 down.
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(-105.0f, 25.0f));

	// The upper of two overlapping siblings; outside every child the topmost window itself.
	EXPECT_EQ(Root->FindWindow(-110 + 35, 20 + 35, x, y), over);
	// A starts at x 10 - 120 = -110 in the root, so the point is (35, 35) in A and (5, 5) in O.
	// FindWindow returns coordinates local to the window it found.
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(5.0f, 5.0f));
	EXPECT_EQ(Root->FindWindow(-110 + 6, 20 + 6, x, y), b);
	EXPECT_EQ(Root->FindWindow(500, 500, x, y), Root);
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(500.0f, 500.0f));
	over->bIsVisible() = false;
	// The same point also lies in B, which spans 5 to 55, and a hidden window no longer takes the
	// hit.
	EXPECT_EQ(Root->FindWindow(-110 + 35, 20 + 35, x, y), b);

	// Projection: behind the camera nothing is written; in front, the point on the virtual screen.
	WindowSystem::CurrentSceneMatrices() = {};
	x = y = -1;
	EXPECT_FALSE(b->ConvertVectorToCoordinates(vec3(0, 0, 0.5f), x, y));
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1.0f, -1.0f));
	// Clip (0, 0) is the screen's centre (360, 270): b sits at (-105, 25) in the root.
	EXPECT_FALSE(b->ConvertVectorToCoordinates(vec3(0, 0, 2), x, y));
	// 360 + 105 = 465 and 270 - 25 = 245. The point is written although the call answers false,
	// since it lies outside the 50 x 50 window; false alone does not tell whether x and y were
	// set.
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(465.0f, 245.0f));
	EXPECT_TRUE(Root->ConvertVectorToCoordinates(vec3(0, 0, 2), x, y));
	EXPECT_EQ(std::make_pair(x, y), std::make_pair(360.0f, 270.0f));
}
