/*
 * Calls the string natives directly as C++ functions and compares what they write into their out
 * parameters, largely through tables of cases. The helpers turn an out parameter into a return
 * value, so a case fits on one line. Out variables are often seeded with a text or number that is
 * not the expected one, which makes a native that writes nothing fail. Several tests pass one
 * variable as both operand and result, since script code may do the same. Texts with an embedded
 * NUL are built with an explicit length.
 */
#include "Native/NObject.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace
{
	// Runs a comparison native on a new BoolSlot and returns the bool it wrote; a is the left
	// operand and b the right one.
	template<typename F>
	bool Compare(F native, const std::string& a, const std::string& b)
	{
		return BoolSlot().Call(native, a, b);
	}

	// Picks between the two InStr overloads: with later set the position is passed on, even when
	// it is empty, and without it the position is ignored.
	int InStr(const std::string& s, const std::string& t, std::optional<int> position = std::nullopt, bool later = false)
	{
		// No text here is long enough for 12345 to be a real answer, so an unwritten result cannot
		// pass for an index or for -1.
		int result = 12345;
		if (later)
			NObject::InStr(s, t, position, result);
		else
			NObject::InStr(s, t, result);
		return result;
	}

	std::string Mid(const std::string& s, int start, std::optional<int> count = std::nullopt)
	{
		// A non-empty start value matters for the cases that expect "": the native has to clear
		// the result, not just skip it.
		std::string result = "old";
		NObject::Mid(s, start, count, result);
		return result;
	}
}

TEST(ObjectStringNatives, InStrFindsTheFirstExactOccurrence)
{
	EXPECT_EQ(InStr("abc", ""), 0);
	EXPECT_EQ(InStr("", ""), 0);
	EXPECT_EQ(InStr("", "a"), -1);
	EXPECT_EQ(InStr("abcabc", "ca"), 2);
	EXPECT_EQ(InStr("ABC", "b"), -1);
	// The length 3 keeps the text whole; built from the bare literal it would end at the NUL and
	// the b at index 2 would be lost.
	EXPECT_EQ(InStr(std::string("a\0b", 3), "b"), 2);

	// The later builds' position argument only decides whether there is a search at all.
	EXPECT_EQ(InStr("abc", "c", 5, true), -1);
	// The match at 0 lies before position 2 and is still reported, so the position is not where
	// the search starts.
	EXPECT_EQ(InStr("abc", "a", 2, true), 0);
	EXPECT_EQ(InStr("abc", "a", -1, true), -1);
	// Position 3 equals the length of "abc" and still allows the search, while 5 lies beyond it
	// and gives -1.
	EXPECT_EQ(InStr("abc", "c", 3, true), 2);
	EXPECT_EQ(InStr("abc", "c", std::nullopt, true), 2);
}

TEST(ObjectStringNatives, SubstringsClampTheirPositionsAndCounts)
{
	EXPECT_EQ(Mid("abcdef", 2), "cdef");
	// The range is clipped, not shifted: start -2 with count 4 covers -2 up to 2, of which 0 up to
	// 2 exists, hence "ab".
	EXPECT_EQ(Mid("abcdef", -2, 4), "ab");
	// An omitted count acts like the text's length before clipping: -2 + 6 ends at 4, which gives
	// "abcd" and not the whole text.
	EXPECT_EQ(Mid("abcdef", -2), "abcd");
	EXPECT_EQ(Mid("abcdef", 10, 2), "");
	EXPECT_EQ(Mid("abcdef", 2, -1), "");
	// Start plus count would overflow an int here, so the end must not be computed by a plain int
	// addition.
	EXPECT_EQ(Mid("abcdef", 1, INT_MAX), "bcdef");
	EXPECT_EQ(Mid("abcdef", INT_MAX, INT_MAX), "");
	EXPECT_EQ(Mid("abcdef", INT_MIN, INT_MIN), "");
	EXPECT_EQ(Mid("", 0), "");

	struct Case
	{
		int Count;
		const char* Left;
		const char* Right;
	};
	// A negative count acts like 0 and one beyond the length like the length; INT_MIN is included
	// because negating it overflows.
	for (Case c : { Case{ -1, "", "" }, Case{ 0, "", "" }, Case{ 2, "ab", "bc" }, Case{ 10, "abc", "abc" }, Case{ INT_MIN, "", "" } })
	{
		SCOPED_TRACE(c.Count);
		std::string left = "old", right = "old";
		NObject::Left("abc", c.Count, left);
		NObject::Right("abc", c.Count, right);
		EXPECT_EQ(left, c.Left);
		EXPECT_EQ(right, c.Right);
	}
}

TEST(ObjectStringNatives, APartGoesIntoTheResultsOwnTextWhateverItHeldAndMayBeTakenFromIt)
{
	// Mid, Left and Right write into the result's buffer: a result that held a longer or a shorter text, or on
	// the heap, and a result that is the text itself (S = Mid(S, 1)).
	const std::string longText(40, 'x');
	// This text has 40 characters, so Mid from 40 starts exactly at its end and Right with 39
	// drops just the first character.
	const std::string source = "?Name=Player?Class=Botpack.TMale1?team=1";
	struct Case
	{
		const char* Native;
		int Count;
		std::string Expected;
	};
	const Case cases[] = {
		{ "Mid", 1, source.substr(1) },
		{ "Mid", 12, source.substr(12) },
		{ "Mid", 40, "" },
		{ "Left", 1, "?" },
		{ "Left", 30, source.substr(0, 30) },
		{ "Right", 7, source.substr(source.size() - 7) },
		{ "Right", 39, source.substr(1) },
	};
	// Selects the native by name so that one table can drive all three. Mid gets no count and runs
	// to the end; a name other than "Mid" or "Left" falls through to Right.
	auto take = [](const char* native, const std::string& s, int count, std::string& result) {
		if (std::string(native) == "Mid")
			NObject::Mid(s, count, std::nullopt, result);
		else if (std::string(native) == "Left")
			NObject::Left(s, count, result);
		else
			NObject::Right(s, count, result);
	};
	for (const Case& c : cases)
	{
		for (const std::string& before : { std::string(), std::string("old"), longText })
		{
			SCOPED_TRACE(std::string(c.Native) + " " + std::to_string(c.Count) + " into \"" + before + "\"");
			std::string result = before;
			take(c.Native, source, c.Count, result);
			EXPECT_EQ(result, c.Expected);
		}
		SCOPED_TRACE(std::string(c.Native) + " " + std::to_string(c.Count) + " into itself");
		// The same string goes in as source and as result. A native that cleared the result before
		// reading the source would lose its input, so a copy is used and the expected texts stay
		// intact.
		std::string self = source;
		take(c.Native, self, c.Count, self);
		EXPECT_EQ(self, c.Expected);
	}

	// A one-character search looks at bytes as they are, high ones too.
	EXPECT_EQ(InStr("a\xc8z\xc8", "\xc8"), 1);
	EXPECT_EQ(InStr(longText + "?", "?"), 40);
}

TEST(ObjectStringNatives, CaseConversionAndCharacterCodesTouchOnlyAsciiLetters)
{
	std::string caps, locs;
	// The literal is split after \x9f because a hex escape takes as many hex digits as follow, and
	// the e would be read as one. The two bytes above 127 must come through unchanged in both
	// directions.
	NObject::Caps("stra\xc3\x9f" "e 1z", caps);
	NObject::Locs("STRA\xc3\x9f" "E 1Z", locs);
	EXPECT_EQ(caps, "STRA\xc3\x9f" "E 1Z");
	EXPECT_EQ(locs, "stra\xc3\x9f" "e 1z");

	int code = -1;
	NObject::Asc("", code);
	EXPECT_EQ(code, 0);
	// Byte 0xC8 must be read as unsigned: 200, where a signed char would give -56.
	NObject::Asc("\xc8x", code);
	EXPECT_EQ(code, 200);
	NObject::Asc("A", code);
	EXPECT_EQ(code, 65);

	std::string chr;
	NObject::Chr(0, chr);
	EXPECT_EQ(chr, std::string(1, '\0'));
	// Only the low byte of the code is used: 0x141 becomes 0x41, which is "A", and -56 below
	// becomes 0xC8.
	NObject::Chr(0x141, chr);
	EXPECT_EQ(chr, "A");
	NObject::Chr(-56, chr);
	EXPECT_EQ(chr, "\xc8");
}

TEST(ObjectStringNatives, ConcatenationOperators)
{
	std::string result;
	// The @ operator puts its space in even when both operands are empty.
	NObject::At_StrStr("", "", result);
	EXPECT_EQ(result, " ");
	NObject::At_StrStr("a", "b", result);
	EXPECT_EQ(result, "a b");
	NObject::Concat_StrStr("A", "", result);
	EXPECT_EQ(result, "A");
	NObject::Concat_StrStr("A", std::string("\0B", 2), result);
	EXPECT_EQ(result, std::string("A\0B", 3));

	// $= changes its left operand and returns the new text, also when both operands are one variable.
	std::string a = "ab";
	std::string b = "cd";
	NObject::ConcatEqual_StrStr(a, b, result);
	EXPECT_EQ(a, "abcd");
	EXPECT_EQ(result, "abcd");
	// Appending a to itself needs the old length fixed beforehand: "abcd" must become "abcdabcd"
	// while its own buffer may be growing.
	NObject::ConcatEqual_StrStr(a, a, result);
	EXPECT_EQ(a, "abcdabcd");
	EXPECT_EQ(result, "abcdabcd");
}

TEST(ObjectStringNatives, ComparisonsOrderUnsignedBytesCaseSensitively)
{
	struct Case
	{
		std::string A, B;
		bool Less, Equal, ComplementEqual;
	};
	// "Z" (0x5A) sorts before "a" (0x61), so case is not folded for ordering. 0xC8 sorts after
	// "a", which fails if bytes are compared as signed chars.
	const Case cases[] = {
		{ "abc", "abd", true, false, false },
		{ "ab", "abc", true, false, false },
		{ "Z", "a", true, false, false },
		{ "abc", "ABC", false, false, true },
		{ "abc", "abcd", true, false, false },
		{ "abc", "abc", false, true, true },
		{ "", "", false, true, true },
		{ "a", "\xc8", true, false, false },
		{ "[", "{", true, false, false }, // only letters fold: '[' and '{' are not a pair
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.A + " / " + c.B);
		// Exactly one of less, equal and greater holds for two texts, so two flags in the table
		// are enough to check all six ordering operators.
		bool greater = !c.Less && !c.Equal;
		EXPECT_EQ(Compare(NObject::Less_StrStr, c.A, c.B), c.Less);
		EXPECT_EQ(Compare(NObject::LessEqual_StrStr, c.A, c.B), c.Less || c.Equal);
		EXPECT_EQ(Compare(NObject::Greater_StrStr, c.A, c.B), greater);
		EXPECT_EQ(Compare(NObject::GreaterEqual_StrStr, c.A, c.B), greater || c.Equal);
		EXPECT_EQ(Compare(NObject::EqualEqual_StrStr, c.A, c.B), c.Equal);
		EXPECT_EQ(Compare(NObject::NotEqual_StrStr, c.A, c.B), !c.Equal);
		EXPECT_EQ(Compare(NObject::ComplementEqual_StrStr, c.A, c.B), c.ComplementEqual);
	}
}

TEST(ObjectStringNatives, ReplaceStrRescansTheWholeText)
{
	struct Case
	{
		std::string S, M, W, Result;
	};
	// The search starts over after a replacement: "aaab" becomes "aab", "ab" and then "b", and
	// "aab" becomes "aba" and then "baa". An empty match leaves the text as it is.
	const Case cases[] = {
		{ "a.b.c", ".", "/", "a/b/c" },
		{ "abc", "", "x", "abc" },
		{ "abc", "x", "y", "abc" },
		{ "aaab", "ab", "b", "b" },
		{ "aab", "ab", "ba", "baa" }, // a replacement of the same length completes an earlier occurrence
		{ "abab", "ab", "", "" },
		// A replacement holding the match would be found again without end: each occurrence is replaced once.
		{ "a.b", ".", "..", "a..b" },
		{ "aa", "a", "aa", "aaaa" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.S + " / " + c.M + " / " + c.W);
		std::string s = c.S, m = c.M, w = c.W, result = "old";
		NObject::ReplaceStr(s, m, w, std::nullopt, result);
		EXPECT_EQ(result, c.Result);
		EXPECT_EQ(s, c.S);
	}

	// With the optional flag given and no occurrence, the text comes back unchanged.
	std::string s = "Hello", m = "xyz", w = "q", result;
	NObject::ReplaceStr(s, m, w, true, result);
	EXPECT_EQ(result, "Hello");
}

TEST(ObjectStringNatives, ReplaceStrEndsOnAGrowingRewrite)
{
	// Each pass moves an 'a' past a 'b' and doubles the b: the text grows, and the native must still return.
	std::string s(2000, 'a'), m = "ab", w = "bba", result;
	s += "b";
	NObject::ReplaceStr(s, m, w, std::nullopt, result);
	// Rewriting to the end would take 2 to the power of 2000 b's, so the native has to stop early.
	// Where it stops is left open; the test asks just for a return and some text.
	EXPECT_FALSE(result.empty());
}

TEST(ObjectStringNatives, StartsWithAndDivide)
{
	BoolSlot slot;
	// An omitted flag behaves like false and compares case-sensitively; true ignores case. An
	// empty prefix matches, and one longer than the text does not.
	NObject::StartsWith("Hello", "hel", std::nullopt, slot.Ref);
	EXPECT_FALSE(slot.Check());
	NObject::StartsWith("Hello", "hel", true, slot.Ref);
	EXPECT_TRUE(slot.Check());
	NObject::StartsWith("Hello", "hel", false, slot.Ref);
	EXPECT_FALSE(slot.Check());
	NObject::StartsWith("Hi", "", std::nullopt, slot.Ref);
	EXPECT_TRUE(slot.Check());
	NObject::StartsWith("Hi", "Hii", true, slot.Ref);
	EXPECT_FALSE(slot.Check());

	struct Case
	{
		std::string S, D;
		bool Found;
		std::string L, R;
	};
	// The split is at the first divider. Without one the left part gets the whole text and the
	// right part is cleared; an empty divider counts as found at position 0.
	const Case cases[] = {
		{ "key=value", "=", true, "key", "value" },
		{ "a::b", "::", true, "a", "b" },
		{ "abc", ",", false, "abc", "" },
		{ "abc", "", true, "", "abc" },
		{ "a=b=c", "=", true, "a", "b=c" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.S + " / " + c.D);
		std::string s = c.S, d = c.D, l = "old", r = "old";
		NObject::Divide(s, d, l, r, slot.Ref);
		EXPECT_EQ(slot.Check(), c.Found);
		EXPECT_EQ(l, c.L);
		EXPECT_EQ(r, c.R);
	}

	// The out variables may be the text itself.
	std::string text = "left,right", comma = ",";
	// The divider is also the left result and the text also the right one, so both parts must be
	// worked out before either is written.
	NObject::Divide(text, comma, comma, text, slot.Ref);
	EXPECT_EQ(comma, "left");
	EXPECT_EQ(text, "right");
}

TEST(ObjectStringNatives, IntToStrPadsWithZerosBeforeTheSign)
{
	struct Case
	{
		int Value, Width;
		const char* Text;
	};
	// The width counts the sign: "-5" has two characters, so width 4 puts two zeros in front and
	// gives "00-5". A width that is negative or already reached adds nothing.
	for (Case c : { Case{ 7, 3, "007" }, Case{ 1234, 2, "1234" }, Case{ -5, 4, "00-5" }, Case{ 0, 0, "0" }, Case{ -7, -3, "-7" }, Case{ INT_MIN, 1, "-2147483648" } })
	{
		SCOPED_TRACE(c.Text);
		std::string result;
		NObject::IntToStr(c.Value, c.Width, result);
		EXPECT_EQ(result, c.Text);
	}

	int length = -1;
	NObject::Len(std::string("a\0b", 3), length);
	EXPECT_EQ(length, 3);
	std::string language;
	NObject::GetLanguage(language);
	EXPECT_EQ(language, "en");
}
