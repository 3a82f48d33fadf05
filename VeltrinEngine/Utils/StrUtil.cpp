/*
 * Converts texts to numbers with checks, and compares, searches and replaces text with optional
 * ASCII case folding. The three number parsers share one template around the C conversion
 * functions, and their errors carry the name they pass in. Case-blind work folds one byte at a
 * time, so it does not depend on the locale.
 */
#include "Utils/StrUtil.h"

#include "Utils/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
	[[noreturn]] void ThrowParseError(const char* name, const std::string& text)
	{
		Exception::Throw(std::string(name) + " (value = " + text + ")");
	}

	template<typename Result, typename Convert>
	Result ParseNumber(const char* name, const std::string& text, Convert convert)
	{
		const char* start = text.c_str();
		char* end = nullptr;
		// A successful conversion leaves errno alone, so an ERANGE from earlier code would
		// otherwise reject good text.
		errno = 0;
		auto value = convert(start, &end);
		// An end pointer that has not moved means no number was found. Characters after the number
		// are accepted: 12abc gives 12.
		if (end == start || errno == ERANGE)
			ThrowParseError(name, text);
		return value;
	}

	size_t Find(const std::string& text, const std::string& search, size_t from, bool ignoreCase)
	{
		if (!ignoreCase)
			return text.find(search, from);
		// Adding to pos, instead of subtracting the sizes, keeps a search longer than the text
		// from wrapping below zero.
		for (size_t pos = from; pos + search.size() <= text.size(); pos++)
		{
			size_t i = 0;
			while (i < search.size() && ToUpperAscii(text[pos + i]) == ToUpperAscii(search[i]))
				i++;
			if (i == search.size())
				return pos;
		}
		return std::string::npos;
	}
}

int ParseInt(const std::string& text)
{
	long value = ParseNumber<long>("stoi", text, [](const char* s, char** end) { return std::strtol(s, end, 10); });
	// Where long has 64 bits, 3000000000 passes strtol's own range check and is caught here.
	if (value < INT_MIN || value > INT_MAX)
		ThrowParseError("stoi", text);
	return (int)value;
}

float ParseFloat(const std::string& text)
{
	return ParseNumber<float>("stof", text, [](const char* s, char** end) { return std::strtof(s, end); });
}

double ParseDouble(const std::string& text)
{
	return ParseNumber<double>("stod", text, [](const char* s, char** end) { return std::strtod(s, end); });
}

std::string ToUpperAscii(std::string text)
{
	for (char& c : text)
		c = ToUpperAscii(c);
	return text;
}

std::string ToLowerAscii(std::string text)
{
	for (char& c : text)
		c = ToLowerAscii(c);
	return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); i++)
	{
		if (ToUpperAscii(a[i]) != ToUpperAscii(b[i]))
			return false;
	}
	return true;
}

bool StartsWith(const std::string& text, const std::string& prefix, bool ignoreCase)
{
	if (text.size() < prefix.size())
		return false;
	if (ignoreCase)
		return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
	return text.compare(0, prefix.size(), prefix) == 0;
}

int FindFirstOf(const std::string& text, const std::string& set)
{
	if (set.empty())
		return -1;
	size_t pos = text.find_first_of(set);
	return pos == std::string::npos ? -1 : (int)pos;
}

std::string ReplaceString(const std::string& text, const std::string& search, const std::string& replacement, bool ignoreCase)
{
	std::string result = text;
	// An empty search matches at every position, so the loop below would never end.
	if (search.empty())
		return result;

	// A replacement shorter than the search text may complete a new occurrence with the bytes after it
	// (abb with ab -> a gives a), so the search resumes early enough to catch that; each such step shortens the
	// text, so it ends. Any other replacement could be found again without end (or grow the text without bound),
	// so the search resumes after the inserted text.
	bool rescan = replacement.size() < search.size();
	size_t pos = Find(result, search, 0, ignoreCase);
	while (pos != std::string::npos)
	{
		result.replace(pos, search.size(), replacement);
		// With a three-byte search replaced at 5, the search resumes at 3, the earliest start
		// whose match can reach the replacement. The comparison comes first because the unsigned
		// subtraction would wrap near the start of the text.
		size_t from = !rescan ? pos + replacement.size() : (pos >= search.size() - 1 ? pos - (search.size() - 1) : 0);
		pos = Find(result, search, from, ignoreCase);
	}
	return result;
}

std::string IntToPaddedString(int value, int minWidth)
{
	std::string digits = std::to_string(value);
	// Value -5 at width 4 gives 00-5; a text already wide enough is kept whole.
	if (minWidth > 0 && digits.size() < (size_t)minWidth)
		digits.insert(0, (size_t)minWidth - digits.size(), '0');
	return digits;
}
