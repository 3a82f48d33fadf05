/*
 * Feeds tables of inputs and expected results to the console's text helpers: log times, leading
 * numbers, splitting and escaping. Each row is traced by its input or its result, so a failure
 * names the case.
 */
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"

#include <gtest/gtest.h>

TEST(ConsoleTextTest, FormatsLogTimesAsTruncatedMillisecondsOfAtLeastFourDigits)
{
	// Digits past the millisecond are cut, not rounded: 12.3456 gives 12.345, not 12.346.
	const struct { float Seconds; const char* Text; } cases[] = {
		{ 0.0f, "0.000" }, { 0.005f, "0.005" }, { 0.5f, "0.500" }, { 12.3456f, "12.345" },
		{ 0.0999f, "0.099" }, { 1234.5f, "1234.500" }, { 3.0f, "3.000" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Seconds);
		EXPECT_EQ(DebuggerApp::FormatLogTime(c.Seconds), c.Text);
	}
}

TEST(ConsoleTextTest, ReadsNumbersFromTheStartOfTheText)
{
	// Values beyond 32 bits wrap: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31 and
	// gives the lowest int.
	const struct { const char* Text; int Value; } cases[] = {
		{ "2abc", 2 }, { "abc", 0 }, { "", 0 }, { "  -3", -3 }, { "+4", 4 }, { "0", 0 }, { "- 5", 0 },
		{ "4294967297", 1 }, { "2147483648", -2147483647 - 1 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(ParseConsoleNumber(c.Text), c.Value);
	}
}

TEST(ConsoleTextTest, SplitsAtRunsOfSeparatorsWithoutEmptyPieces)
{
	const struct { const char* Text; char Separator; std::vector<std::string> Pieces; } cases[] = {
		{ "a b", ' ', { "a", "b" } },
		{ "  a   b  ", ' ', { "a", "b" } },
		{ "", ' ', {} },
		{ "   ", ' ', {} },
		{ "Pawn.Health.x", '.', { "Pawn", "Health", "x" } },
		{ "..a..", '.', { "a" } },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		Array<std::string> pieces = SplitString(c.Text, c.Separator);
		EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.Pieces);
	}
}

TEST(ConsoleTextTest, EscapesTerminalControlBytes)
{
	// The explicit length 4 keeps the nul byte in the string. The literal after \x9b is split
	// because the 2 would otherwise be read as part of the hex escape.
	const struct { std::string Text; std::string Safe; } cases[] = {
		{ "plain text", "plain text" },
		{ "\033[2J", "\\x1b[2J" },
		{ "a\tb\rc", "a\\x09b\\x0dc" },
		{ "two\nlines", "two\nlines" },
		{ std::string("nul\0", 4), "nul\\x00" },
		{ "del\x7f", "del\\x7f" },
		{ "csi\x9b" "2J", "csi\\x9b2J" },
		{ "Caf\xe9", "Caf\xe9" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Safe);
		EXPECT_EQ(ConsoleSafeText(c.Text), c.Safe);
	}
}
