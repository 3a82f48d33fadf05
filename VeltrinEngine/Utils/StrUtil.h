#pragma once

#include <string>

// Checked conversions of setting, property and command texts to numbers. Leading white space and a sign are
// accepted and the conversion stops at the first character that does not fit; no digits, a range error or
// (for ParseInt) a value outside 32 bits raises "stoi (value = <text>)", "stof (...)" or "stod (...)".
int ParseInt(const std::string& text);
float ParseFloat(const std::string& text);
double ParseDouble(const std::string& text);

// Case folding of the engine's texts: a fixed ASCII table, only 'a'..'z' / 'A'..'Z' change, whatever the locale.
inline char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
std::string ToUpperAscii(std::string text);
std::string ToLowerAscii(std::string text);

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
bool StartsWith(const std::string& text, const std::string& prefix, bool ignoreCase = false);

// Index of the first byte of text that occurs in set; -1 when there is none.
int FindFirstOf(const std::string& text, const std::string& set);

// Replaces every occurrence of search, including occurrences that the replacements themselves complete.
std::string ReplaceString(const std::string& text, const std::string& search, const std::string& replacement, bool ignoreCase = false);

// Decimal text of value, padded on the left with '0' up to minWidth (the zeros go before a minus sign).
std::string IntToPaddedString(int value, int minWidth);
