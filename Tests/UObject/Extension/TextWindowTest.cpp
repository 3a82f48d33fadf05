/*
 * Checks how text windows and text log windows react to their setters, measure themselves, draw
 * and drop old lines. A test changes a window under the root, then reads its getters or takes the
 * matching lines out of the event log, which removes them. Drawn tiles and script events come out
 * of the same log, so their order can be compared. The expected sizes all rest on the fixed letter
 * and line sizes of the test font.
 */
#include "UObject/Extension/TextWindowTestSupport.h"

#include "UObject/World/UCanvas.h"

#include <climits>
#include <cmath>
#include <functional>

namespace
{
	using Lines = std::vector<std::string>;

	struct TextWindowTest : TextWindowFixture
	{
		UTextWindow* Text = nullptr;

		TextWindowTest()
		{
			Text = NewAs<UTextWindow>("T", Root, "TextWindow");
			TakeEvents();
		}

		// The preferred size of the window for a request.
		std::pair<float, float> Preferred(UTextWindow* window, std::optional<float> width = {}, std::optional<float> height = {})
		{
			// Both numbers go in and come out: a side that was not requested starts at 0 and is
			// filled in by the window.
			float w = width.value_or(0.0f), h = height.value_or(0.0f);
			window->ParentRequestedPreferredSize(width.has_value(), w, height.has_value(), h);
			return { w, h };
		}
	};
}

TEST_F(TextWindowTest, SettersAskForANewLayoutOnlyWhenSomethingChanged)
{
	struct Case
	{
		const char* What;
		std::function<void(UTextWindow*)> Change;
		bool Reconfigures;
	};
	const float nan = std::nanf("");
	Text->SetText("hello");
	Text->SetTextMargins(2, 3);
	Text->SetLines(1, 4);
	Text->SetTextAlignments(1, 2);
	Text->SetMinWidth(10);
	// The cases run in order on one window and build on each other: "Hello" and the appended "!"
	// give the text checked at the end, and the margins 2, 4 are in place when the NaN case comes.
	const Case cases[] = {
		{ "same text", [](UTextWindow* t) { t->SetText("hello"); }, false },
		{ "text differing in case", [](UTextWindow* t) { t->SetText("Hello"); }, true },
		{ "empty append", [](UTextWindow* t) { t->AppendText(""); }, false },
		{ "append", [](UTextWindow* t) { t->AppendText("!"); }, true },
		{ "same margins", [](UTextWindow* t) { t->SetTextMargins(2, 3); }, false },
		{ "one margin", [](UTextWindow* t) { t->SetTextMargins(2, 4); }, true },
		{ "NaN margin", [=](UTextWindow* t) { t->SetTextMargins(nan, 4); }, true },
		{ "NaN margin again", [=](UTextWindow* t) { t->SetTextMargins(nan, 4); }, true },
		{ "same lines", [](UTextWindow* t) { t->SetLines(1, 4); }, false },
		{ "max lines", [](UTextWindow* t) { t->SetMaxLines(5); }, true },
		{ "same min lines", [](UTextWindow* t) { t->SetMinLines(1); }, false },
		{ "same alignments", [](UTextWindow* t) { t->SetTextAlignments(1, 2); }, false },
		{ "vertical alignment", [](UTextWindow* t) { t->SetTextAlignments(1, 0); }, true },
		{ "same min width", [](UTextWindow* t) { t->SetMinWidth(10); }, false },
		{ "NaN min width", [=](UTextWindow* t) { t->SetMinWidth(nan); }, true },
		{ "word wrap off", [](UTextWindow* t) { t->SetWordWrap(false); }, false },
		{ "word wrap on", [](UTextWindow* t) { t->SetWordWrap(true); }, true },
	};
	// Drops the requests raised by the setup above, which would otherwise count for the first
	// case.
	TakeEvents();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		c.Change(Text);
		Lines asked = Take({ "event R ChildRequestedReconfiguration" });
		// NaN is not equal to itself, so setting it a second time still counts as a change.
		EXPECT_EQ(asked.size(), c.Reconfigures ? 1u : 0u);
	}
	EXPECT_EQ(Text->GetText(), "Hello!");
	EXPECT_EQ(Text->GetTextLength(), 6);
}

TEST_F(TextWindowTest, TextPartsClipToTheTextAndAStartBeyondItFails)
{
	Text->SetText("abcdef");
	struct Case
	{
		int32_t Start, Count;
		const char* Part;
	};
	// A negative start uses up part of the count: -2 with 3 covers indexes -2 to 0, which leaves
	// only the "a". Start 6 is the length of the text and gives an empty part; 7 is the first
	// start that throws.
	const Case cases[] = {
		{ -2, 3, "a" }, { 2, 10, "cdef" }, { 6, 2, "" }, { 0, 6, "abcdef" },
		// A count that would overflow 32 bits and a part that would end before it starts.
		{ 2, INT_MAX, "cdef" }, { 4, -3, "" }, { -5, 2, "" }, { INT_MIN, INT_MAX, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Start) + " " + std::to_string(c.Count));
		// The old content shows that an empty part overwrites the string, while the throwing calls
		// below leave it as it was.
		std::string part = "old";
		EXPECT_EQ(Text->GetTextPart(c.Start, c.Count, part), int32_t(std::string(c.Part).size()));
		EXPECT_EQ(part, c.Part);
	}
	for (int32_t start : { 7, INT_MAX })
	{
		std::string part = "old";
		EXPECT_ANY_THROW(Text->GetTextPart(start, 1, part));
		EXPECT_EQ(part, "old");
	}
}

TEST_F(TextWindowTest, InitWindowTakesTheCanvasSmallFontAndTheAcceleratorComesFromTheText)
{
	UFont* small = MakeWindowTestFont("Small");
	// The font has to be in place before the window is created, because the window picks it up at
	// that moment.
	Eng->Objects.Canvas->SmallFont() = small;
	UTextWindow* fresh = UObject::Cast<UTextWindow>(New("N", Root, "Extension.TextWindow"));
	EXPECT_EQ(fresh->normalFont(), small);
	EXPECT_EQ(fresh->boldFont(), small);

	Text->SetText("|&Quit");
	Text->EnableTextAsAccelerator();
	EXPECT_EQ(Text->acceleratorKey(), 'Q');
	Text->EnableTextAsAccelerator(false);
	EXPECT_EQ(Text->acceleratorKey(), 0);
	EXPECT_FALSE(Text->bTextIsAccelerator());

	TakeEvents();
	Text->ResetLines();
	Text->ResetMinWidth();
	// Neither call asks for a new layout.
	EXPECT_EQ(TakeEvents(), Lines{});
}

TEST_F(TextWindowTest, PreferredSizesFollowTheFontTheLimitsAndTheMargins)
{
	// Letters are 5 wide and lines 10 high; the line limits count the "X" glyph, 8 high. Extents carry one
	// extra unit of width.
	struct Case
	{
		const char* What;
		const char* Text;
		int MinLines, MaxLines;
		float MinWidth;
		std::optional<float> Width;
		float W, H;
	};
	// For "abc" the width is 3 * 5 + 1 = 16 plus twice the margin 2, and the height 10 plus twice
	// the margin 1. Five lines cut to three give 3 * 8 = 24 instead of 50. A given width of 20
	// leaves 16 for the text, so "abc abc" needs two lines; a minimum width of 40 lets it fit on
	// one, though the answer stays 20.
	const Case cases[] = {
		{ "empty text is one space", "", 0, 0, 0, {}, 4 + 4, 10 + 2 },
		{ "one word", "abc", 0, 0, 0, {}, 16 + 4, 10 + 2 },
		{ "five lines cut to three", "a|nb|nc|nd|ne", 0, 3, 0, {}, 6 + 4, 24 + 2 },
		{ "one line raised to two", "a", 2, 3, 0, {}, 6 + 4, 16 + 2 },
		{ "no maximum ignores the minimum", "a", 5, 0, 0, {}, 6 + 4, 10 + 2 },
		{ "minimum above maximum ignores both", "a|nb|nc", 4, 2, 0, {}, 6 + 4, 30 + 2 },
		{ "minimum width", "abc", 0, 0, 100, {}, 100 + 4, 10 + 2 },
		{ "given width stays and wraps", "abc abc", 0, 0, 0, 20.0f, 20, 20 + 2 },
		{ "minimum width widens the wrap", "abc abc", 0, 0, 40, 20.0f, 20, 10 + 2 },
	};
	// Wrapping is a setting of the shared context, so it is switched there and not on the window.
	Eng->Extension.GC->EnableWordWrap(true);
	Text->SetTextMargins(2, 1);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		Text->SetText(c.Text);
		Text->SetLines(c.MinLines, c.MaxLines);
		Text->SetMinWidth(c.MinWidth);
		TakeEvents();
		EXPECT_EQ(Preferred(Text, c.Width), std::make_pair(c.W, c.H));
		// The script sees the computed size.
		Lines raised = Take({ "event T ParentRequestedPreferredSize" });
		// One request raises the event once.
		ASSERT_EQ(raised.size(), 1u);
	}

	// The measurement wraps as the shared context does, and puts the context's fonts back.
	Eng->Extension.GC->EnableWordWrap(false);
	Eng->Extension.GC->SetFont(nullptr);
	Text->SetText("abc abc");
	Text->SetMinWidth(0);
	// With wrapping off the same text stays on one line: 10 + 2 = 12 instead of 22.
	EXPECT_EQ(Preferred(Text, 20.0f), std::make_pair(20.0f, 12.0f));
	// The measurement used the window's own font, yet the context is back at the null font set
	// above.
	EXPECT_EQ(Eng->Extension.GC->normalFont(), nullptr);
	// A height given by the parent is left alone.
	EXPECT_EQ(Preferred(Text, {}, 99.0f).second, 99.0f);
}

TEST_F(TextWindowTest, DrawsItsTextInsideTheMarginsBeforeTheScriptEvent)
{
	Text->SetText("ab");
	Text->SetTextMargins(4, 2);
	Text->SetPos(10, 20);
	Text->SetSize(40, 14);
	Text->SetTextColor(Color(0, 255, 0, 255));
	Frame();
	Lines drawn = Take({ "tile", "event T DrawWindow" });
	// The text starts at 10 + 4 and 20 + 2. The second letter lies 5 further right and is also
	// read 5 further right in the font texture.
	Lines expected = { "tile 2050 14 22 5 10 0 0 5 10 0 255 0", "tile 2050 19 22 5 10 5 0 5 10 0 255 0", "event T DrawWindow gc" };
	EXPECT_EQ(drawn, expected);

	// Too low for its margins: no text, but the event still comes.
	Text->SetSize(40, 4);
	Text->AskParentForReconfigure();
	Frame();
	EXPECT_EQ(Take({ "tile", "event T DrawWindow" }), Lines{ "event T DrawWindow gc" });
}

namespace
{
	struct TextLogTest : TextWindowFixture
	{
		UTextLogWindow* Log = nullptr;

		TextLogTest()
		{
			Log = NewAs<UTextLogWindow>("L", Root, "TextLogWindow");
			TakeEvents();
		}
	};
}

TEST_F(TextLogTest, LinesExpireWhenTheClockStrictlyPassesTheOldestExpiry)
{
	Log->SetTextTimeout(5);
	Log->AddLog("one", Color(255, 0, 0, 255));
	Root->Tick(1);
	// The new time-out counts only for lines added later; "one" keeps its expiry at 5.
	Log->SetTextTimeout(1);
	Log->AddLog("two", Color(0, 255, 0, 255));
	EXPECT_EQ(Log->LogLines[1].ExpireTime, 2.0f);
	// Adding lines does not ask the parent for a new layout.
	EXPECT_EQ(Take({ "event R ChildRequestedReconfiguration" }), Lines{});

	// The newer line is due at 2 but waits behind the older one, due at 5.
	for (float step : { 3.5f, 0.5f })
	{
		Root->Tick(step);
		EXPECT_EQ(Log->LogLines.size(), 2u) << Log->LogClock;
	}
	Root->Tick(0.25f);
	// Once the older line goes, nothing holds back the newer one, and both leave in the same tick.
	EXPECT_EQ(Log->LogLines.size(), 0u);

	// Paused, the clock stands and new lines expire from the frozen time; a zero time-out goes at the first
	// positive step.
	Log->PauseLog(true);
	Log->SetTextTimeout(0);
	// This line is due at 5.25 + 0, the time at which the clock stands, so a step of 0 does not
	// remove it and 0.01 does.
	Log->AddLog("frozen", Color(0, 0, 255, 255));
	Root->Tick(100);
	EXPECT_EQ(Log->LogClock, 5.25f);
	EXPECT_EQ(Log->LogLines.size(), 1u);
	Log->PauseLog(false);
	Root->Tick(0);
	EXPECT_EQ(Log->LogLines.size(), 1u);
	Root->Tick(0.01f);
	EXPECT_EQ(Log->LogLines.size(), 0u);

	// Clearing keeps the clock.
	Log->AddLog("x", Color());
	Log->ClearLog();
	EXPECT_EQ(Log->LogLines.size(), 0u);
	// The sum 5.25 + 0.01 is rounded in a float, hence the tolerant comparison.
	EXPECT_FLOAT_EQ(Log->LogClock, 5.26f);
}

TEST_F(TextLogTest, MeasuresAndDrawsEveryLineInItsColour)
{
	Log->SetTextMargins(1, 2);
	Log->SetMinWidth(200);
	Log->AddLog("ab", Color(255, 0, 0, 255));
	Log->AddLog("c|nd", Color(0, 0, 255, 255));
	float w = 0.0f, h = 0.0f;
	Log->ParentRequestedPreferredSize(false, w, false, h);
	// The widest line and the summed heights; the minimum width does not apply.
	EXPECT_EQ(w, 11.0f + 2.0f);
	// The break in the second entry makes three lines of 10, plus twice the margin 2. The width
	// above comes from "ab": 2 * 5 + 1 = 11.
	EXPECT_EQ(h, 30.0f + 4.0f);
	Log->SetMaxLines(2);
	Log->ParentRequestedPreferredSize(false, w, false, h);
	// The limit counts 8 for a line, as in the plain text window: 2 * 8 = 16.
	EXPECT_EQ(h, 16.0f + 4.0f);

	// Drawn after the script event, one below the other.
	Log->SetSize(50, 40);
	Frame();
	Lines drawn = Take({ "tile", "event L DrawWindow" });
	// All three lines are drawn at 2, 12 and 22, although the maximum is still 2: the limit
	// changes the measured height, not what is drawn.
	Lines expected = { "event L DrawWindow gc", "tile 2050 1 2 5 10 0 0 5 10 255 0 0", "tile 2050 6 2 5 10 5 0 5 10 255 0 0",
		"tile 2050 1 12 5 10 10 0 5 10 0 0 255", "tile 2050 1 22 5 10 15 0 5 10 0 0 255" };
	EXPECT_EQ(drawn, expected);
}
