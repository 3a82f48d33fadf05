#pragma once

#include <stdexcept>
#include <string>

// Numbers written in probe arguments and test scripts: the whole text must be the number, else
// std::runtime_error ("not a number: ...", "not a whole number: ...").

inline float ParseFloatText(const std::string& text)
{
	size_t used = 0;
	float value = 0.0f;
	try
	{
		value = std::stof(text, &used);
	}
	catch (const std::exception&)
	{
		used = 0;
	}
	if (used != text.size() || text.empty())
		throw std::runtime_error("not a number: " + text);
	return value;
}

// Decimal, or hexadecimal with 0x.
inline long long ParseIntegerText(const std::string& text)
{
	size_t used = 0;
	long long value = 0;
	try
	{
		value = std::stoll(text, &used, 0);
	}
	catch (const std::exception&)
	{
		used = 0;
	}
	if (used != text.size() || text.empty())
		throw std::runtime_error("not a whole number: " + text);
	return value;
}
