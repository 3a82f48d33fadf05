/*
 * Covers the number parsers and the small string helpers, mostly as tables of an input and its
 * exact result. The parsers accept leading white space and trailing text but throw when nothing
 * converts or the value does not fit, and FirstErrorLine reduces such an error to its message.
 * SCOPED_TRACE names the table row in a failure, since the rows of a table share one assertion.
 */
#include "Utils/StrUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace
{
	// The first line of a raised error: the message without its call stacks.
	template<typename Func>
	std::string FirstErrorLine(Func func)
	{
		try
		{
			func();
		}
		catch (const std::runtime_error& e)
		{
			std::string text = e.what();
			// When there is no line break, find gives npos and substr keeps the whole text.
			return text.substr(0, text.find('\n'));
		}
		return "(no error)";
	}
}

TEST(ParseInt, AcceptsWhatStrtolConverts)
{
	struct Case { const char* Text; int Value; };
	// Conversion is decimal and stops at the first character that does not fit: "0x1F" gives 0
	// because it ends at the x, and "007" is 7, not octal. The smallest int is written as a
	// subtraction because 2147483648 is no int literal.
	const Case cases[] = {
		{ "42", 42 }, { " 42abc", 42 }, { "-12x", -12 }, { "+7", 7 }, { "0x1F", 0 }, { "007", 7 },
		{ "2147483647", 2147483647 }, { "-2147483648", -2147483647 - 1 }, { "\t\n 5", 5 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(ParseInt(c.Text), c.Value);
	}
}

TEST(ParseInt, RejectsWithTheSystemsText)
{
	// One past either end of the int range is refused rather than clamped or wrapped.
	const char* texts[] = { "", "abc", " ", "-", "2147483648", "-2147483649", "99999999999999999999", "x12" };
	for (const char* text : texts)
	{
		SCOPED_TRACE(text);
		EXPECT_EQ(FirstErrorLine([&] { ParseInt(text); }), std::string("stoi (value = ") + text + ")");
	}
}

TEST(ParseFloat, ConvertsAndRejects)
{
	EXPECT_FLOAT_EQ(ParseFloat("1.5"), 1.5f);
	EXPECT_FLOAT_EQ(ParseFloat(" -2.5e2xyz"), -250.0f);
	EXPECT_FLOAT_EQ(ParseFloat("0x1p3"), 8.0f);
	EXPECT_TRUE(std::isinf(ParseFloat("inf")));
	EXPECT_TRUE(std::isnan(ParseFloat("nan")));
	// 1e-50 is too small and 1e39 too large for a float, and both are errors; ParseDouble takes
	// the same two texts.
	for (const char* text : { "1e-50", "1e39", "", "abc", "." })
	{
		SCOPED_TRACE(text);
		EXPECT_EQ(FirstErrorLine([&] { ParseFloat(text); }), std::string("stof (value = ") + text + ")");
	}
}

TEST(ParseDouble, ConvertsAndRejects)
{
	EXPECT_DOUBLE_EQ(ParseDouble("1e39"), 1e39);
	EXPECT_DOUBLE_EQ(ParseDouble("1e-50"), 1e-50);
	for (const char* text : { "1e400", "-1e400", "", "e5" })
	{
		SCOPED_TRACE(text);
		EXPECT_EQ(FirstErrorLine([&] { ParseDouble(text); }), std::string("stod (value = ") + text + ")");
	}
}

TEST(StrUtil, EqualsIgnoreCaseFoldsAsciiOnly)
{
	EXPECT_TRUE(EqualsIgnoreCase("Engine", "ENGINE"));
	EXPECT_TRUE(EqualsIgnoreCase("", ""));
	EXPECT_FALSE(EqualsIgnoreCase("Engine", "Engines"));
	EXPECT_FALSE(EqualsIgnoreCase("[", "{")); // differ by 0x20 but are not letters
	EXPECT_FALSE(EqualsIgnoreCase("\xc3\xa4", "\xc3\x84")); // a-umlaut and A-umlaut
}

TEST(StrUtil, StartsWith)
{
	struct Case { const char* Text; const char* Prefix; bool IgnoreCase; bool Result; };
	// An empty prefix matches every text, even an empty one; a prefix longer than the text never
	// does.
	const Case cases[] = {
		{ "abc", "", false, true }, { "", "", true, true }, { "ab", "abc", false, false },
		{ "Engine.Actor", "engine.", true, true }, { "Engine.Actor", "engine.", false, false },
		{ "Engine.Actor", "Engine.", false, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Text) + " / " + c.Prefix);
		EXPECT_EQ(StartsWith(c.Text, c.Prefix, c.IgnoreCase), c.Result);
	}
}

TEST(StrUtil, FindFirstOf)
{
	EXPECT_EQ(FindFirstOf("", "abc"), -1);
	EXPECT_EQ(FindFirstOf("abc", ""), -1);
	EXPECT_EQ(FindFirstOf("key=value", "=:"), 3);
	EXPECT_EQ(FindFirstOf("abc", "xyz"), -1);
	// The explicit lengths keep the zero byte in both strings; a plain literal would end at it.
	EXPECT_EQ(FindFirstOf(std::string("a\0b", 3), std::string("\0", 1)), 1);
}

TEST(StrUtil, ReplaceString)
{
	struct Case { const char* Text; const char* Search; const char* Replacement; bool IgnoreCase; const char* Result; };
	// A shorter replacement can join with the text before it into a new match: "abbbb" goes to
	// "abbb", "abb", "ab" and then "a". One of equal or greater length is not searched again, so
	// "aab" with "ab" to "ba" stays "aba" although that holds "ab". An empty search text changes
	// nothing.
	const Case cases[] = {
		{ "hello world", "o", "0", false, "hell0 w0rld" },
		{ "abb", "ab", "a", false, "a" }, // the first replacement completes a second occurrence
		{ "Hello HELLO", "hello", "bye", true, "bye bye" },
		{ "Hello HELLO", "hello", "bye", false, "Hello HELLO" },
		{ "text", "", "x", false, "text" },
		{ "", "a", "b", false, "" },
		{ "aaa", "a", "aa", false, "aaaaaa" }, // the replacement holds the search text: no endless loop
		{ "aXa", "x", "xX", true, "axXa" },
		{ "aaaa", "aa", "", false, "" },
		{ "abbbb", "AB", "a", true, "a" },
		{ "aab", "ab", "bbaa", false, "abbaa" }, // longer replacements never rescan: no runaway growth
		{ "aab", "ab", "ba", false, "aba" },
		{ "xaabb", "ab", "", false, "x" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Text) + " / " + c.Search + " / " + c.Replacement);
		EXPECT_EQ(ReplaceString(c.Text, c.Search, c.Replacement, c.IgnoreCase), c.Result);
	}
}

TEST(StrUtil, IntToPaddedString)
{
	struct Case { int Value; int Width; const char* Result; };
	// Zeros go in front of the finished text, sign included, so -5 at width 4 is "00-5". The width
	// is a minimum: longer numbers are not cut, and zero or negative widths add nothing.
	const Case cases[] = {
		{ 7, 3, "007" }, { 1234, 2, "1234" }, { -5, 4, "00-5" }, { 0, 0, "0" }, { 5, -3, "5" },
		{ -2147483647 - 1, 12, "0-2147483648" }, { 42, 2, "42" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Value);
		EXPECT_EQ(IntToPaddedString(c.Value, c.Width), c.Result);
	}
}
