/*
 * Checks how clip windows and radio boxes place, size and measure their children, and how a clip
 * passes focus, presses and cursor on to its child. Each test builds a small window tree under
 * Root, runs ConfigureTree and compares positions as "x y width height" strings. Events pile up in
 * the fixture until TakeEvents removes them, so a test empties the list before the step whose
 * events it wants to see.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "UObject/Resources/UTexture.h"

#include <limits>

namespace
{
	using Lines = std::vector<std::string>;

	struct ClipRadioBoxWindowTest : WindowTreeFixture
	{
		// A window whose preferred size is its background's.
		UWindow* Sized(const std::string& name, UWindow* parent, int32_t w, int32_t h, bool show = true)
		{
			UWindow* window = New(name, parent, "Extension.Window", show);
			window->SetBackground(MakeWindowTestTexture(name + "Tex", w, h));
			return window;
		}

		// Casting to int drops fractions, so the string shows whole units only: a child at (-10,
		// 25) sized 120 by 90 reads "-10 25 120 90".
		std::string Frame(UWindow* w)
		{
			return std::to_string(int(w->X())) + " " + std::to_string(int(w->Y())) + " " + std::to_string(int(w->Width())) + " " +
				std::to_string(int(w->Height()));
		}

		// Keeps the lines that contain the text anywhere, in their order. A text without a window
		// name therefore shows which windows got an event, and one starting "event B" narrows it
		// to B.
		Lines Matching(const Lines& lines, const std::string& text)
		{
			Lines kept;
			for (const std::string& line : lines)
			{
				if (line.find(text) != std::string::npos)
					kept.push_back(line);
			}
			return kept;
		}
	};
}

TEST_F(ClipRadioBoxWindowTest, TheClipPlacesItsChildAtTheOffsetOnItsNextConfiguration)
{
	UClipWindow* clip = UObject::Cast<UClipWindow>(New("C", Root, "Extension.ClipWindow"));
	clip->SetSize(50, 40);
	int32_t x = 9, y = 9;
	// Set before the clip has a child: reading it back gives 0 and 0, and x and y start at 9 to
	// show that they are written. The offset is still stored, as the child added next lands on it.
	clip->SetChildPosition(-10, 25);
	clip->GetChildPosition(x, y);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);

	UWindow* child = Sized("K", clip, 120, 90);
	Root->ConfigureTree();
	EXPECT_EQ(Frame(child), "-10 25 120 90");
	EXPECT_EQ(clip->GetChild(), child);
	clip->GetChildPosition(x, y);
	EXPECT_EQ(x, -10);
	EXPECT_EQ(y, 25);

	// Setting the position asks for no layout: the child stays until the clip is configured again.
	clip->SetChildPosition(0, -30);
	clip->bNeedsReconfigure() = false;
	Root->ConfigureTree();
	EXPECT_EQ(Frame(child), "-10 25 120 90");

	// Reading rounds halves away from zero, stops at the int32 limits and turns NaN into 0.
	// ChildPositionX is written directly because SetChildPosition is only given whole numbers
	// here.
	const struct
	{
		float Stored;
		int32_t Read;
	} rounding[] = { { 2.5f, 3 }, { -2.5f, -3 }, { 2.49f, 2 }, { 1e20f, INT32_MAX }, { -1e20f, INT32_MIN },
		{ std::numeric_limits<float>::quiet_NaN(), 0 } };
	for (const auto& r : rounding)
	{
		SCOPED_TRACE(r.Stored);
		clip->ChildPositionX = r.Stored;
		clip->GetChildPosition(x, y);
		EXPECT_EQ(x, r.Read);
	}
}

TEST_F(ClipRadioBoxWindowTest, TheForceFlagsSizeTheChildToTheClip)
{
	UClipWindow* clip = UObject::Cast<UClipWindow>(New("C", Root, "Extension.ClipWindow"));
	clip->SetSize(50, 40);
	// The test window's script prefers 42 x 17 whatever it is asked.
	UWindow* child = New("K", clip, "WindowTests.TestWindow");
	// The rows run in order on one clip of 50 x 40. With only the width forced, the child gets 50
	// from the clip and keeps its own 17. The last row depends on the one before it, whose flags
	// it must leave in place.
	const struct
	{
		std::optional<bool> Width, Height;
		const char* Frame;
	} cases[] = {
		{ false, false, "0 0 42 17" },
		{ true, true, "0 0 50 40" },
		{ true, false, "0 0 50 17" },
		{ false, true, "0 0 42 40" },
		// Absent flags keep what was set.
		{ {}, {}, "0 0 42 40" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Frame);
		clip->ForceChildSize(c.Width, c.Height);
		clip->bNeedsReconfigure() = true;
		Root->ConfigureTree();
		EXPECT_EQ(Frame(child), c.Frame);
	}

	// The clip prefers its largest child, hidden ones too.
	Sized("H", clip, 60, 5, false);
	clip->ResetSize();
	float w = 0.0f, h = 0.0f;
	clip->QueryPreferredSize(w, h);
	// Width and height are taken separately: 60 comes from the hidden H and 17 from K, since H is
	// only 5 high. The height still forced to 40 on K does not count.
	EXPECT_EQ(w, 60.0f);
	EXPECT_EQ(h, 17.0f);
	EXPECT_EQ(clip->QueryPreferredWidth(3.0f), 60.0f);
}

TEST_F(ClipRadioBoxWindowTest, APressOnTheClipFocusesItsChildAndStopsThere)
{
	UWindow* modal = New("M", Root, "Extension.ModalWindow");
	modal->SetSize(200, 200);
	UClipWindow* clip = UObject::Cast<UClipWindow>(New("C", modal, "Extension.ClipWindow"));
	clip->SetSize(50, 40);
	UWindow* child = Sized("K", clip, 120, 90);
	Root->ConfigureTree();
	Root->MoveMouse(10, 10);
	TakeEvents();

	// The press lands on the clip's area at (10, 10). The single event that follows belongs to K,
	// so neither the clip nor the modal window above it reports the press.
	EXPECT_TRUE(Root->HandleMouseButtonDown(0, 0, 1));
	EXPECT_EQ(Root->FocusWindow(), child);
	Lines pressed = Matching(TakeEvents(), " MouseButtonPressed ");
	EXPECT_EQ(pressed, Lines{ "event K MouseButtonPressed 10 10 1 1" });

	// Without a child the press clears the focus and the cursor is a plain window's.
	UClipWindow* empty = UObject::Cast<UClipWindow>(New("E", modal, "Extension.ClipWindow"));
	// The press is claimed even with no child. K held the focus until now, so the null below is a
	// real change.
	EXPECT_TRUE(empty->MouseButtonPressed(0, 0, 1, 1));
	EXPECT_EQ(Root->FocusWindow(), nullptr);
	EXPECT_EQ(empty->GetCursorTexture(), nullptr);
	EXPECT_EQ(empty->GetCursorShadow(), nullptr);
	EXPECT_EQ(empty->GetCursorColor(), Color(255, 255, 255, 255));
	EXPECT_EQ(empty->GetCursorHotX(), 0.0f);
	EXPECT_EQ(empty->GetCursorHotY(), 0.0f);

	// With a child the cursor is the child's.
	UTexture* cursor = MakeWindowTestTexture("Cursor", 4, 4);
	UWindow* inner = New("I", empty, "Extension.ModalWindow");
	// Different values for each hot spot coordinate and colour channel make a mix-up visible.
	inner->SetDefaultCursor(cursor, cursor, 3.0f, 4.0f, Color(1, 2, 3, 4));
	EXPECT_EQ(empty->GetCursorTexture(), cursor);
	EXPECT_EQ(empty->GetCursorShadow(), cursor);
	EXPECT_EQ(empty->GetCursorColor(), Color(1, 2, 3, 4));
	EXPECT_EQ(empty->GetCursorHotX(), 3.0f);
	EXPECT_EQ(empty->GetCursorHotY(), 4.0f);
}

TEST_F(ClipRadioBoxWindowTest, RadioBoxesLayTheirTogglesOutInARow)
{
	URadioBoxWindow* box = UObject::Cast<URadioBoxWindow>(New("B", Root, "Extension.RadioBoxWindow"));
	UWindow* a = Sized("A", box, 40, 10);
	UWindow* b = Sized("T", box, 60, 12);
	UWindow* c = Sized("C", box, 50, 8);
	TakeEvents();
	float w = 0.0f, h = 0.0f;
	box->QueryPreferredSize(w, h);
	// Widths add up, 40 + 60 + 50 = 150, while the height is that of the tallest toggle, 12.
	EXPECT_EQ(w, 150.0f);
	EXPECT_EQ(h, 12.0f);
	// The box answers without asking its script.
	EXPECT_EQ(Matching(TakeEvents(), "event B ParentRequestedPreferredSize"), Lines{});

	Root->ConfigureTree();
	EXPECT_EQ(Frame(a) + ", " + Frame(b) + ", " + Frame(c), "0 0 40 10, 40 0 60 12, 100 0 50 8");
	EXPECT_EQ(a->AbsoluteX + b->AbsoluteX + c->AbsoluteX, 140.0f);

	// Sharing the width: a hidden toggle takes no share and is not configured.
	UWindow* hidden = Sized("H", box, 70, 7, false);
	hidden->Lower();
	box->bSizeChildrenToParent() = true;
	box->SetSize(90, 20);
	box->AskParentForReconfigure();
	Root->ConfigureTree();
	// Three visible toggles share 90, so each is 30 wide and as high as the box. Counting the
	// hidden one would give 22.5.
	EXPECT_EQ(Frame(a) + ", " + Frame(b) + ", " + Frame(c), "0 0 30 20, 30 0 30 20, 60 0 30 20");
	EXPECT_FALSE(hidden->bConfigured());

	// With nothing visible the script hears of no change.
	for (UWindow* toggle : { a, b, c })
		toggle->Hide();
	box->bNeedsReconfigure() = true;
	TakeEvents();
	Root->ConfigureTree();
	EXPECT_EQ(Matching(TakeEvents(), "event B ConfigurationChanged"), Lines{});

	// A box sized to its children leaves them alone.
	box->bSizeChildrenToParent() = false;
	box->bSizeParentToChildren() = true;
	box->bNeedsReconfigure() = true;
	Root->ConfigureTree();
	// A keeps the frame from the shared layout, and this time the script does hear of the change,
	// although the toggles are still hidden.
	EXPECT_EQ(Frame(a), "0 0 30 20");
	EXPECT_EQ(Matching(TakeEvents(), "event B ConfigurationChanged"), Lines{ "event B ConfigurationChanged" });

	EXPECT_EQ(box->GetEnabledToggle(), nullptr);
}
