#include "ConsoleFixture.h"

#include "Debugger/SourceListing.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UFunction.h"
#include "UObject/UTextBuffer.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

namespace
{
	// The spans as TEXT:COLOR pieces.
	std::string Spans(const std::string& line)
	{
		std::string text;
		for (const HighlightSpan& span : FindHighlightSpans(line))
			text += "[" + line.substr(span.Start, span.End - span.Start) + ":" + std::to_string(span.Color) + "]";
		return text;
	}
}

TEST(SourceListingTest, HighlightsKeywordsOperatorsTypesAndStrings)
{
	const struct { const char* Line; const char* Spans; } cases[] = {
		// The first keyword's match takes the blank, so the second is not found.
		{ "return true", "[return:96][ true:0]" },
		{ "else  if (a)", "[else  if:96][ :0][(:90][a:0][):90]" },
		{ "format intValue", "[format intValue:0]" },
		{ "INT x", "[INT:93][ x:0]" },
		{ "x += 1;", "[x :0][+=:90][ 1:0][;:90]" },
		{ "f();", "[f:0][();:90]" },
		{ "a < b.c | d", "[a < b.c | d:0]" },
		// A string takes its colour over what earlier rules found inside it; the pieces stay apart.
		{ "s = \"if (x)\";", "[s :0][=:90][ :0][\":97][if:97][ :97][(:97][x:97][):97][\":97][;:90]" },
		{ "\"it's\" x", "[\"it':97][s\" x:0]" },
		{ "", "[:0]" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Line);
		EXPECT_EQ(Spans(c.Line), c.Spans);
	}
	EXPECT_EQ(ColorizeSourceLine("if (a)"), "\033[96mif\033[0m \033[90m(\033[0ma\033[90m)\033[0m");
}

TEST(SourceListingTest, RecolouringSplitsTheSpansItMeets)
{
	const struct { size_t Start, Length; const char* Result; } cases[] = {
		{ 2, 3, "0-2:0 2-5:1 5-10:0" },   // inside one span
		{ 0, 10, "0-10:1" },              // the whole line
		{ 0, 3, "0-3:1 3-10:0" },         // from the start of a span
		{ 7, 3, "0-7:0 7-10:1" },         // to the end of a span
		{ 10, 2, "0-10:0" },              // past the line
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Result);
		std::vector<HighlightSpan> spans = { { 0, 10, 0 } };
		AddHighlightSpan(spans, c.Start, c.Length, 1);
		std::string text;
		for (const HighlightSpan& s : spans)
			text += (text.empty() ? "" : " ") + std::to_string(s.Start) + "-" + std::to_string(s.End) + ":" + std::to_string(s.Color);
		EXPECT_EQ(text, c.Result);
	}
	// Across two spans: the first is cut, the second starts inside the range and is cut too.
	std::vector<HighlightSpan> spans = { { 0, 4, 0 }, { 4, 8, 2 }, { 8, 10, 0 } };
	AddHighlightSpan(spans, 2, 4, 1);
	ASSERT_EQ(spans.size(), 5u);
	EXPECT_EQ(spans[1].Start, 2u);
	EXPECT_EQ(spans[2].End, 6u);
	EXPECT_EQ(spans[3].Start, 6u);
	EXPECT_EQ(spans[3].Color, 2);
}

TEST(SourceListingTest, SplitsLinesAsTheCompilerCountsThemAndExpandsTabs)
{
	EXPECT_EQ(SplitSourceLines("a\nb\r\nc"), (std::vector<std::string>{ "a", "b", "c" }));
	EXPECT_EQ(SplitSourceLines("a\rb\n\n"), (std::vector<std::string>{ "a\rb", "" }));
	EXPECT_EQ(SplitSourceLines(""), std::vector<std::string>());
	EXPECT_EQ(ExpandTabs("abc\td"), "abc d");
	EXPECT_EQ(ExpandTabs("\tx\t"), "    x   ");
}

TEST(SourceListingTest, TheWindowMovesAtTheStartAndShrinksAtTheEnd)
{
	UTextBuffer* text = NewField<UTextBuffer>("ScriptText");
	for (int i = 1; i <= 10; i++)
		text->Text += "l" + std::to_string(i) + "\r\n";
	UFunction* function = NewField<UFunction>("F");
	function->ScriptText = text;
	Frame frame(nullptr, function, 0, true);

	const struct { int Line; int Offset; const char* Window; } cases[] = {
		{ 1, 0, " -> l1\n    l2\n    l3\n    l4\n    l5\n    l6\n" },
		{ 5, 0, "    l2\n    l3\n    l4\n -> l5\n    l6\n    l7\n" },
		{ 10, 0, "    l7\n    l8\n    l9\n -> l10\n" },
		{ 12, 0, "    l9\n    l10\n" },
		{ 14, 0, "" },
		{ 5, 6, "    l8\n    l9\n    l10\n" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Line);
		ConsoleFixture console("");
		console.App.ListOffset = c.Offset;
		PrintSourceLines(&console.App, c.Line, &frame);
		EXPECT_EQ(StripEscapes(console.TakeOutput()), c.Window);
		EXPECT_EQ(console.App.ListOffset, c.Offset + 6);
	}

	// Without a frame nothing is shown, and the offset still moves on.
	ConsoleFixture console("");
	PrintSourceLines(&console.App, 1, nullptr);
	EXPECT_EQ(console.TakeOutput(), "");
	EXPECT_EQ(console.App.ListOffset, 6);
}
