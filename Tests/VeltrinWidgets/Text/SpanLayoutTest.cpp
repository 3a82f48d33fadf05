// Rich text layout on the fixed-advance font (10 units a character, line height 12.4 with the leading):
// wrapping, the blank and newline rules, objects, alignment, the size, hit testing and drawing.
#include "../Widgets/TextWidgetFixture.h"

#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Text/SpanLayout.h"

namespace
{
	constexpr double LineHeight = 12.4; // external leading 0.9 + ascent 9 + descent 2.5

	class SpanLayoutTest : public TextWidgetTest
	{
	protected:
		void SetUp() override
		{
			TextWidgetTest::SetUp();
			OpenWindow(200, 100);
		}

		// Each line's fragments as "text@x", joined by "|".
		std::vector<std::string> Lines(const SpanLayout& layout) const
		{
			std::vector<std::string> lines;
			std::string text = layout.GetText();
			for (const SpanLine& line : layout.GetLines())
			{
				std::string joined;
				for (const SpanFragment& fragment : line.Fragments)
				{
					if (!joined.empty())
						joined += "|";
					char x[32];
					snprintf(x, sizeof(x), "@%g", fragment.X);
					joined += text.substr(fragment.Start, fragment.End - fragment.Start) + x;
				}
				lines.push_back(joined);
			}
			return lines;
		}

		std::shared_ptr<Image> Square(int size) const
		{
			std::vector<uint32_t> pixels(size_t(size * size), 0xFF0000FFu);
			return Image::Create(size, size, ImageFormat::R8G8B8A8, pixels.data());
		}
	};
}

TEST_F(SpanLayoutTest, WrapsWordsKeepsSpacesAndOverlongWordsAndBreaksTabs)
{
	struct Case
	{
		const char* text;
		double maxWidth;
		std::vector<std::string> lines;
		std::vector<double> widths;
	} cases[] = {
		{ "aaa bbb", 50, { "aaa@0| @30", "bbb@0" }, { 30, 30 } },
		{ "aaa bbb", 70, { "aaa@0| @30|bbb@40" }, { 70 } },
		// An over-long word stays on its empty line; after other text it moves to a line of its own.
		{ "aaaaaaa", 50, { "aaaaaaa@0" }, { 70 } },
		{ "a aaaaaaa", 50, { "a@0| @10", "aaaaaaa@0" }, { 10, 70 } },
		// Runs of spaces never wrap and take no width at the end of a line; runs of tabs wrap.
		{ "aaaa      b", 50, { "aaaa@0|      @40", "b@0" }, { 40, 10 } },
		{ "aaaa\t\tb", 50, { "aaaa@0", "\t\t@0|b@20" }, { 40, 30 } },
		// A space then a tab are two units; a carriage return is part of a word.
		{ "a \tb", 100, { "a@0| @10|\t@20|b@30" }, { 40 } },
		{ "a\rb c", 100, { "a\rb@0| @30|c@40" }, { 50 } },
		// Newlines end lines; a final newline leaves an empty last line.
		{ "abc\n", 100, { "abc@0", "" }, { 30, 0 } },
		{ "a\n\nb", 100, { "a@0", "", "b@0" }, { 10, 0, 10 } },
		{ "", 100, { "" }, { 0 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		SpanLayout layout;
		layout.AddText(c.text, Fixed);
		layout.Layout(Canvas, c.maxWidth);
		EXPECT_EQ(Lines(layout), c.lines);
		std::vector<double> widths;
		for (const SpanLine& line : layout.GetLines())
			widths.push_back(line.Width);
		EXPECT_EQ(widths, c.widths);
	}
}

TEST_F(SpanLayoutTest, SizeCoversTheLinesThatHoldFragments)
{
	struct Case
	{
		const char* text;
		Size size;
	} cases[] = {
		{ "", Size(0, 0) },
		{ "abc", Size(30, LineHeight) },
		{ "abc\n", Size(30, LineHeight) },
		{ "a\n\nb", Size(10, 3 * LineHeight) },
		{ "ab cd", Size(50, LineHeight) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		SpanLayout layout;
		layout.AddText(c.text, Fixed);
		Size size = layout.FindPreferredSize(Canvas);
		EXPECT_DOUBLE_EQ(size.width, c.size.width);
		EXPECT_DOUBLE_EQ(size.height, c.size.height);
	}

	SpanLayout empty;
	empty.SetPosition(Point(7, 8));
	empty.Layout(Canvas, 100);
	EXPECT_TRUE(empty.GetLines().empty());
	EXPECT_EQ(empty.GetRect(), Rect(7, 8, 0, 0));
	SpanHitResult hit = empty.HitTest(Canvas, Point(7, 8));
	EXPECT_EQ(hit.Kind, SpanHitKind::NoContent);
	EXPECT_EQ(hit.RunId, -1);

	SpanLayout twoLines;
	twoLines.AddText("ab\ncd", Fixed);
	twoLines.Layout(Canvas, 100);
	EXPECT_DOUBLE_EQ(twoLines.GetFirstBaselineOffset(), 9.0);
	EXPECT_DOUBLE_EQ(twoLines.GetLastBaselineOffset(), LineHeight + 9.0);
}

TEST_F(SpanLayoutTest, AWordAcrossRunsWrapsWholeAsOneUnitOfTwoFragments)
{
	SpanLayout layout;
	layout.AddText("xx ab", Fixed, Colorf(1, 0, 0), 1);
	layout.AddText("cd", Fixed, Colorf(0, 1, 0), 2);
	layout.Layout(Canvas, 60);
	EXPECT_EQ(Lines(layout), (std::vector<std::string>{ "xx@0| @20", "ab@0|cd@20" }));
	EXPECT_EQ(layout.GetRectsById(2), (std::vector<Rect>{ Rect(20, LineHeight, 20, LineHeight) }));
}

TEST_F(SpanLayoutTest, AnObjectThatDoesNotFitStartsANewLineEvenOnAnEmptyOne)
{
	SpanLayout layout;
	layout.AddImage(Square(20), 5.0);
	layout.AddText("ab", Fixed);
	layout.Layout(Canvas, 15);
	ASSERT_EQ(layout.GetLines().size(), 3u);
	EXPECT_TRUE(layout.GetLines()[0].Fragments.empty());
	EXPECT_DOUBLE_EQ(layout.GetLines()[0].Height, 0.0);
	const SpanLine& imageLine = layout.GetLines()[1];
	ASSERT_EQ(imageLine.Fragments.size(), 1u);
	EXPECT_EQ(imageLine.Fragments[0].Kind, SpanRunKind::Image);
	EXPECT_DOUBLE_EQ(imageLine.Fragments[0].Ascent, 15.0);
	EXPECT_DOUBLE_EQ(imageLine.Height, 25.0);
	EXPECT_EQ(Lines(layout)[2], "ab@0");

	// Inside an image the hit answers the placeholder's own offset (an image has no characters).
	SpanHitResult hit = layout.HitTest(Canvas, Point(5, 5));
	EXPECT_EQ(hit.Kind, SpanHitKind::Inside);
	EXPECT_EQ(hit.Offset, 0u);

	// An empty text run just before an object does not take the object's place.
	SpanLayout spent;
	spent.AddText("ab", Fixed);
	spent.AddText("", Fixed);
	spent.AddImage(Square(4));
	spent.Layout(Canvas, 100);
	EXPECT_EQ(Lines(spent), (std::vector<std::string>{ "ab@0|*@20" }));
}

TEST_F(SpanLayoutTest, AlignmentMovesLinesWithinTheWidthAndTakesEffectAtTheNextLayout)
{
	struct Case
	{
		SpanAlignment align;
		const char* text;
		double maxWidth;
		std::vector<std::string> lines;
	} cases[] = {
		{ SpanAlignment::Right, "aa", 100, { "aa@80" } },
		{ SpanAlignment::Center, "aa", 100, { "aa@40" } },
		// A line wider than the width stays where it is.
		{ SpanAlignment::Right, "aaaaaaaaaaaa", 100, { "aaaaaaaaaaaa@0" } },
		// Justified: fragments spread over the free space; the last line stays.
		{ SpanAlignment::Justify, "aa bb cc", 60, { "aa@0| @23.3333|bb@36.6667| @60", "cc@0" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		SpanLayout layout;
		layout.AddText(c.text, Fixed);
		layout.SetAlign(c.align);
		layout.Layout(Canvas, c.maxWidth);
		EXPECT_EQ(Lines(layout), c.lines);
	}

	SpanLayout later;
	later.AddText("aa", Fixed);
	later.Layout(Canvas, 100);
	later.SetAlign(SpanAlignment::Right);
	EXPECT_EQ(Lines(later), (std::vector<std::string>{ "aa@0" }));
	later.Layout(Canvas, 100);
	EXPECT_EQ(Lines(later), (std::vector<std::string>{ "aa@80" }));
}

TEST_F(SpanLayoutTest, HitTestFindsLinesFragmentsAndTheNearestLineOutside)
{
	SpanLayout layout;
	layout.AddText("\nabc def\n", Fixed, Colorf(), 4);
	layout.SetPosition(Point(10, 20));
	layout.Layout(Canvas, 1000);
	// Lines: empty (the leading newline's own height), "abc def", empty.
	ASSERT_EQ(layout.GetLines().size(), 3u);
	double second = 20 + LineHeight;
	struct Case
	{
		Point pos;
		SpanHitKind kind;
		size_t offset;
	} cases[] = {
		{ Point(15, 0), SpanHitKind::AboveTop, 0 },
		{ Point(0, second + 2), SpanHitKind::LeftOfLine, 1 },
		{ Point(10 + 14, second + 2), SpanHitKind::Inside, 2 },
		{ Point(10 + 16, second + 2), SpanHitKind::Inside, 3 },
		{ Point(500, second + 2), SpanHitKind::RightOfLine, 8 },
		// The boundary between the first and second line belongs to the upper one, which is empty:
		// the point goes on to the second line.
		{ Point(10 + 1, second), SpanHitKind::Inside, 1 },
		{ Point(15, 500), SpanHitKind::BelowBottom, 8 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
		SpanHitResult hit = layout.HitTest(Canvas, c.pos);
		EXPECT_EQ(hit.Kind, c.kind);
		EXPECT_EQ(hit.Offset, c.offset);
		EXPECT_EQ(hit.RunId, 4);
	}

	SpanLayout stacked;
	stacked.AddText("ab\ncd", Fixed);
	stacked.Layout(Canvas, 1000);
	SpanHitResult boundary = stacked.HitTest(Canvas, Point(1, LineHeight));
	EXPECT_EQ(boundary.Offset, 0u) << "a point on the line boundary hits the upper line";
}

TEST_F(SpanLayoutTest, DrawsTheSelectionBehindItsTextAndTheCursor)
{
	const Colorf background(0, 0, 1), cursor(1, 0, 0);
	auto draw = [&](const std::string& text, size_t start, size_t end, size_t cursorPos, bool overwrite) {
		SpanLayout layout;
		layout.AddText(text, Fixed);
		layout.Layout(Canvas, 1000);
		layout.SetSelectionRange(start, end);
		layout.SetSelectionColors(Colorf(1, 1, 1), background);
		layout.SetCursorColor(cursor);
		layout.SetCursorPos(cursorPos);
		layout.SetCursorOverwriteMode(overwrite);
		layout.ShowCursor();
		Canvas->Begin(Colorf(1, 1, 1));
		Canvas->Fills.clear();
		layout.Draw(Canvas);
	};

	draw("abcdef", 1, 3, 4, false);
	EXPECT_EQ(Canvas->FillsOf(background), (std::vector<Rect>{ Rect(10, 0, 20, 12) }));
	EXPECT_EQ(Canvas->FillsOf(cursor), (std::vector<Rect>{ Rect(40, 0, 1, 12) }));

	draw("abcdef", 5, 2, 2, true);
	EXPECT_TRUE(Canvas->FillsOf(background).empty()) << "an end before the start selects nothing";
	EXPECT_EQ(Canvas->FillsOf(cursor), (std::vector<Rect>{ Rect(20, 0, 10, 12) })) << "overwrite: one character wide";

	draw("abc", 0, 0, 3, true);
	EXPECT_EQ(Canvas->FillsOf(cursor), (std::vector<Rect>{ Rect(30, 0, 1, 12) })) << "the end cursor stays one unit wide";

	draw("abc\n", 0, 0, 4, false);
	EXPECT_TRUE(Canvas->FillsOf(cursor).empty()) << "no end cursor after a final newline";
}
