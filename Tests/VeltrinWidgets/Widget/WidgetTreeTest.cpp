/*
 * Covers what a widget does as part of a tree: snapping to device pixels, mapping points between
 * widgets, child order and deletion, and the start, placement and painting of top-level windows.
 * The fake backend supplies scale, screen and window frames, so geometry is checked as plain
 * numbers. Scale and theme colours are set before a window is created, since the window takes them
 * up from there. Widgets with a parent are deleted by it, so the tests delete only the roots.
 */
#include "WidgetTestFixture.h"

#include <stdexcept>

TEST_F(WidgetTest, GridFittingKeepsLengthsOnWholeDevicePixels)
{
	struct Case
	{
		double Scale;
		double Size;
		double FitSize;
		double Position;
		double FitPosition;
	};
	// Sizes round up only from a fraction of .75 (1.74 gives 1, 1.75 gives 2), a positive size
	// keeps at least one pixel, and a negative one becomes 0. Positions round to the nearest
	// pixel, halves away from zero. At scale 1.5 a length of 1 is 1.5 pixels: as a size it fits to
	// 1 pixel, as a position to 2.
	const Case cases[] = {
		{ 1.0, 0.1, 1.0, 2.5, 3.0 }, { 1.0, 1.74, 1.0, -2.5, -3.0 }, { 1.0, 1.75, 2.0, 0.4, 0.0 }, { 1.0, 0.0, 0.0, 0.0, 0.0 },
		{ 1.0, -3.0, 0.0, 1.0, 1.0 }, { 2.0, 0.3, 0.5, 0.3, 0.5 }, { 1.5, 1.0, 1.0 / 1.5, 1.0, 2.0 / 1.5 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Scale);
		Backend->DpiScale = c.Scale;
		Widget window(nullptr, WidgetType::Window);
		EXPECT_DOUBLE_EQ(window.GridFitSize(c.Size), c.FitSize) << c.Size;
		EXPECT_DOUBLE_EQ(window.GridFitPosition(c.Position), c.FitPosition) << c.Position;
	}
}

TEST_F(WidgetTest, ContentEdgesAreClampedThenSnappedAndNeverCross)
{
	Widget parent;
	Widget child(&parent);
	child.SetStyleDouble("noncontent-left", 8);
	child.SetStyleDouble("noncontent-right", 8);
	child.SetFrameGeometry(Rect(0, 0, 10, 10));
	// The left edge is at 8 and the right one would be at 10 - 8 = 2, so the width becomes 0
	// instead of negative.
	EXPECT_EQ(child.GetContentGeometry(), Rect(8, 0, 0, 10));
	child.SetNoncontentSizes(1.2, 2, 3, 4);
	child.SetFrameGeometry(Rect(10, 20, 100, 50));
	// Left is 10 + 1.2 = 11.2, snapped to 11; right is 110 - 3 = 107, so the width is 96. Edges
	// are snapped, not the width, and the frame keeps its values.
	EXPECT_EQ(child.GetContentGeometry(), Rect(11, 22, 96, 44));
	EXPECT_EQ(child.GetFrameGeometry(), Rect(10, 20, 100, 50));
}

TEST_F(WidgetTest, MappingWalksTheContentOriginsAndFailsOutsideTheChain)
{
	LoggingWidget* window = OpenWindow(200, 100);
	LoggingWidget* panel = Child(window, "panel", Rect(10, 20, 100, 50));
	LoggingWidget* button = Child(panel, "button", Rect(5, 5, 20, 10));
	Widget stranger;
	// Going down subtracts the content origins on the way: 30 - 10 - 5 = 15 and 40 - 20 - 5 = 15.
	// MapTo adds them again.
	EXPECT_EQ(button->MapFrom(window, Point(30, 40)), Point(15, 15));
	EXPECT_EQ(button->MapTo(window, Point(15, 15)), Point(30, 40));
	EXPECT_EQ(button->MapFrom(button, Point(3, 4)), Point(3, 4));
	FakeWindow(window)->SetWindowFrame(Rect(100, 200, 200, 100));
	// The window's place on the screen is added to the chain: 100 + 10 + 5 = 115, 200 + 20 + 5 =
	// 225.
	EXPECT_EQ(button->MapToGlobal(Point(0, 0)), Point(115, 225));
	EXPECT_EQ(button->MapFromGlobal(Point(115, 225)), Point(0, 0));

	// The stranger has no parent and is no window, so both the walk to a given parent and the
	// search for a window run off the top of the tree.
	const std::pair<std::function<void()>, const char*> failures[] = {
		{ [&] { button->MapTo(&stranger, Point()); }, "MapTo: not a parent of widget" },
		{ [&] { button->MapFrom(&stranger, Point()); }, "MapFrom: not a parent of widget" },
		{ [&] { stranger.MapFromGlobal(Point()); }, "MapFromGlobal: no window widget found" },
		{ [&] { stranger.MapToGlobal(Point()); }, "MapToGlobal: no window widget found" },
	};
	for (const auto& [call, message] : failures)
	{
		SCOPED_TRACE(message);
		try
		{
			call();
			// Reached only if the call returned without throwing.
			ADD_FAILURE() << "no error";
		}
		catch (const std::runtime_error& e)
		{
			EXPECT_STREQ(e.what(), message);
		}
	}
	delete window;
}

namespace
{
	// Records the order of deletion. The log is written to by the destructor, so it must outlive
	// the widget.
	class Noted : public Widget
	{
	public:
		Noted(Widget* parent, std::vector<std::string>* log, std::string name) : Widget(parent), Log(log), Name(std::move(name)) {}
		~Noted() override { Log->push_back(Name); }
		std::vector<std::string>* Log;
		std::string Name;
	};

	std::vector<Widget*> Children(Widget* parent)
	{
		std::vector<Widget*> children;
		for (Widget* c = parent->FirstChild(); c; c = c->NextSibling())
			children.push_back(c);
		return children;
	}
}

TEST_F(WidgetTest, TheTreeKeepsChildOrderAndDeletesTheLastChildFirst)
{
	std::vector<std::string> deleted;
	auto* parent = new Noted(nullptr, &deleted, "parent");
	auto* a = new Noted(parent, &deleted, "a");
	auto* b = new Noted(parent, &deleted, "b");
	auto* c = new Noted(parent, &deleted, "c");
	EXPECT_EQ(Children(parent), (std::vector<Widget*>{ a, b, c }));
	c->MoveBefore(a);
	EXPECT_EQ(Children(parent), (std::vector<Widget*>{ c, a, b }));
	a->MoveBefore(b); // already before b
	// A null sibling means the end of the list.
	c->MoveBefore(nullptr);
	EXPECT_EQ(Children(parent), (std::vector<Widget*>{ a, b, c }));
	EXPECT_TRUE(parent->IsAncestorOf(c));
	EXPECT_FALSE(c->IsAncestorOf(c));
	EXPECT_TRUE(c->IsDescendantOf(parent));

	Widget other;
	Widget orphan;
	// The widget to move before has to be a child of the same parent.
	EXPECT_THROW(a->MoveBefore(&other), std::runtime_error);
	try
	{
		// The parent is checked even for a null sibling.
		orphan.MoveBefore(nullptr);
		ADD_FAILURE();
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_STREQ(e.what(), "Widget must have a parent before it can be moved");
	}
	delete parent;
	// The parent's own destructor body runs first, then the widget deletes its children last first.
	EXPECT_EQ(deleted, (std::vector<std::string>{ "parent", "c", "b", "a" }));
}

TEST_F(WidgetTest, ATopLevelWidgetStartsAsRootWithTheThemesWindowColours)
{
	Style->SetColor("root", "window-background", Colorf(0.2f, 0.4f, 0.6f, 1.0f));
	Style->SetColor("root", "window-border", Colorf(1.2f, -0.1f, 0.5f, 1.0f));
	Widget window(nullptr, WidgetType::Window);
	EXPECT_EQ(window.GetStyleState(), "root");
	EXPECT_EQ(window.GetWindowBackground(), Colorf(0.2f, 0.4f, 0.6f, 1.0f));
	FakeDisplayWindow* fake = FakeWindow(&window);
	// Channels are clamped to 0..1 and cut to bytes: 1.2 gives FF, -0.1 gives 00, and 0.5 gives
	// 127.5, cut to 7F. Red is in the lowest byte and alpha in the highest.
	EXPECT_EQ(fake->BorderColor, 0xFF7F00FFu);
	EXPECT_EQ(fake->CaptionColor, 0u); // transparent: not applied

	// A dialog owned by the window is its child: deleted with it, but painted in its own window.
	Widget* dialog = new Widget(&window, WidgetType::Dialog);
	EXPECT_EQ(FakeWindow(dialog)->Owner, fake);
	EXPECT_EQ(window.LastChild(), dialog);
}

TEST_F(WidgetTest, TheFirstShowCentresThePreferredSizeUnlessItIsEmpty)
{
	auto* owner = OpenWindow(400, 300);
	FakeWindow(owner)->SetWindowFrame(Rect(100, 100, 400, 300));
	auto* dialog = new LoggingWidget(&Log, "dialog", owner, WidgetType::Dialog);
	dialog->Show();
	EXPECT_EQ(FakeWindow(dialog)->Frame, Rect(0, 0, 100, 100)); // preferred size 0: the backend's frame stays
	dialog->PreferredWidth = 200;
	dialog->PreferredHeight = 100;
	dialog->SetStyleDouble("noncontent-left", 10);
	// The Show with an empty size did not use up the centring, so this one still does it. The
	// noncontent 10 makes the width 210, and within the owner's frame x is 100 + (400 - 210) / 2 =
	// 195 and y is 100 + (300 - 100) / 2 = 200.
	dialog->Show();
	EXPECT_EQ(FakeWindow(dialog)->Frame, Rect(195, 200, 210, 100));
	EXPECT_TRUE(FakeWindow(dialog)->Visible);

	auto* lone = new LoggingWidget(&Log, "lone", nullptr, WidgetType::Window);
	lone->PreferredWidth = 920;
	lone->PreferredHeight = 80;
	lone->Show();
	// Without an owner the screen is the reference: (1920 - 920) / 2 = 500 and (1080 - 80) / 2 =
	// 500.
	EXPECT_EQ(FakeWindow(lone)->Frame, Rect(500, 500, 920, 80)); // on the 1920 x 1080 screen
	delete lone;
	delete owner;
}

TEST_F(WidgetTest, AWindowPaintsItsTreeClippedToEachContentRectangle)
{
	// Red holds for widgets without a state of their own; the root's transparent background lets
	// the blue window background show through.
	Style->SetColor("", "background-color", Colorf(1, 0, 0, 1));
	Style->SetColor("root", "background-color", Colorf(0, 0, 0, 0));
	Style->SetColor("root", "window-background", Colorf(0, 0, 1, 1));
	auto* window = OpenWindow(40, 20);
	LoggingWidget* panel = Child(window, "panel", Rect(10, 5, 20, 10));
	panel->SetNoncontentSizes(2, 2, 2, 2);
	// Child set the frame before the noncontent sizes were known, so it is set again to work out
	// the content rectangle with them.
	panel->SetFrameGeometry(Rect(10, 5, 20, 10));
	LoggingWidget* inner = Child(panel, "inner", Rect(-5, 0, 100, 100)); // spills over: clipped to the panel's content
	inner->SetStyleColor("background-color", Colorf(0, 1, 0, 1));
	LoggingWidget* hidden = Child(window, "hidden", Rect(0, 0, 5, 5));
	hidden->SetStyleColor("background-color", Colorf(1, 1, 1, 1));
	hidden->Hide();

	window->Update();
	Backend->ProcessEvents();
	FakeDisplayWindow* fake = FakeWindow(window);
	ASSERT_EQ(fake->PresentedWidth, 40);
	auto pixel = [&](int x, int y) { return fake->Presented[size_t(y) * 40 + size_t(x)] & 0xFFFFFFu; };
	EXPECT_EQ(pixel(0, 0), 0x0000FFu);  // window background; the hidden child is not painted
	EXPECT_EQ(pixel(10, 5), 0xFF0000u); // the panel's frame
	EXPECT_EQ(pixel(12, 7), 0x00FF00u); // the inner widget, inside the panel's content
	// The panel's content runs from 12 up to 28 across and from 7 up to 13 down, so this is its
	// last pixel and x = 28 is the first one outside.
	EXPECT_EQ(pixel(27, 12), 0x00FF00u);
	EXPECT_EQ(pixel(28, 12), 0xFF0000u); // outside the panel's content again
	delete window;
}
