#pragma once

#include <exception>
#include <functional>
#include <string>

// The first line of the error an action raises, "(no error)" when it raises none. Engine errors carry
// call stacks after their first line.
inline std::string FirstErrorLine(const std::function<void()>& action)
{
	try
	{
		action();
	}
	catch (const std::exception& e)
	{
		std::string text = e.what();
		return text.substr(0, text.find('\n'));
	}
	return "(no error)";
}
