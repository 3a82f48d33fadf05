/*
 * Builds the console's terminal sequences and cleans, splits, pads and parses its text. The
 * functions share no state; IsConsoleNumber and ParseConsoleNumber skip white space and a sign in
 * the same way and must stay in step.
 */
#include "Commandlet/ConsoleText.h"

#include <cctype>
#include <cstdint>

std::string ResetColor()
{
	return "\033[0m";
}

std::string SetColor(ConsoleColor color)
{
	return "\033[" + std::to_string(int(color)) + "m";
}

std::string NewLine()
{
	return "\n";
}

std::string CursorBack(int count)
{
	return "\033[" + std::to_string(count) + "D";
}

std::string DeleteChars(int count)
{
	return "\033[" + std::to_string(count) + "P";
}

std::string PadRight(const std::string& text, size_t width)
{
	return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

Array<std::string> SplitString(const std::string& text, char separator)
{
	Array<std::string> pieces;
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find(separator, start);
		if (end == std::string::npos)
			end = text.size();
		// An empty piece between two adjacent separators is dropped here: "a  b" split at spaces
		// gives "a" and "b".
		if (end > start)
			pieces.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return pieces;
}

std::string ConsoleSafeText(const std::string& text)
{
	static const char digits[] = "0123456789abcdef";
	std::string safe;
	safe.reserve(text.size());
	for (char c : text)
	{
		// Where char is signed, 0x9b would be negative and never match the comparison below.
		unsigned char b = static_cast<unsigned char>(c);
		if ((b < 32 && b != '\n') || b == 127 || b == 0x9b)
		{
			safe += "\\x";
			// The high half of the byte comes first: 27 gives 1 and 11, written as "1b".
			safe += digits[b >> 4];
			safe += digits[b & 15];
		}
		else
		{
			safe += c;
		}
	}
	return safe;
}

int ParseConsoleNumber(const std::string& text)
{
	size_t pos = 0;
	while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
		pos++;
	bool negative = false;
	if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
		negative = text[pos++] == '-';
	// Accumulated modulo 2^32, so a long number keeps its low 32 bits as the truncation asks.
	uint32_t value = 0;
	for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; pos++)
		value = value * 10u + static_cast<uint32_t>(text[pos] - '0');
	// Negating in unsigned arithmetic cannot overflow, so "-2147483648" reads correctly. Without a
	// sign, "4294967295" becomes -1.
	if (negative)
		value = 0u - value;
	return static_cast<int32_t>(value);
}

bool IsConsoleNumber(const std::string& text)
{
	size_t pos = 0;
	while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
		pos++;
	if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
		pos++;
	return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}
