#pragma once

#include "Utils/Array.h"

#include <cstddef>
#include <string>

// The ANSI colours of the debugger console's texts (the bright foreground codes).
enum class ConsoleColor : int
{
	Gray = 90,   // operators of source lines, secondary details
	Red = 91,    // errors
	Green = 92,  // what the user can type: commands, choices, the input line
	Yellow = 93, // type names of source lines
	Cyan = 96,   // names and values: games, functions, lines, properties; keywords of source lines
	White = 97   // string literals of source lines
};

// ANSI terminal texts of the debugger console.
std::string ResetColor();
std::string SetColor(ConsoleColor color);
std::string NewLine();
std::string CursorBack(int count);
std::string DeleteChars(int count);

// The pieces of text between separators: runs of separators count as one, and no piece is empty.
Array<std::string> SplitString(const std::string& text, char separator);

// The text followed by spaces up to width characters; a longer text stays whole.
std::string PadRight(const std::string& text, size_t width);

// Text from packages, scripts and game folders made safe for the terminal: control bytes (below 32, except
// the line feed), delete (127) and the one-byte control sequence introducer (0x9B) become visible escapes
// such as "\x1b", so no game file can move the cursor or change the terminal's state.
std::string ConsoleSafeText(const std::string& text);

// A base-10 number read from the start of a text as the console's number arguments are: leading white space
// skipped, an optional sign, digits up to the first other character; no digits give 0. Truncated to 32 bits.
int ParseConsoleNumber(const std::string& text);
// Whether ParseConsoleNumber finds digits at the start of the text (after white space and a sign), so that a
// word that is no number is not taken for 0.
bool IsConsoleNumber(const std::string& text);
