#include "Utils/Exception.h"

#include "VM/Frame.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <sstream>
#include <stdexcept>
#include <vector>

void Exception::Throw(const std::string& message)
{
	std::ostringstream text;
	text << message << std::endl;
	std::string scriptStack = Frame::GetCallstack();
	if (!scriptStack.empty())
	{
		text << std::endl << "Script call stack:" << std::endl << scriptStack << std::endl << std::endl << "Native call stack: " << std::endl;
		WriteNativeCallstack(text, 4);
	}
	else
	{
		WriteNativeCallstack(text, 32);
	}
	throw std::runtime_error(text.str());
}

// Not inlined: the captured frames must begin with this function and Throw, which the frame limits count.
__attribute__((noinline)) int Exception::WriteNativeCallstack(std::ostream& out, int maxFrames)
{
	if (maxFrames < 1)
		return 0;

	std::vector<void*> frames(maxFrames, nullptr);
	int count = backtrace(frames.data(), maxFrames);
	if (count <= 2)
		return 0;

	char** symbols = backtrace_symbols(frames.data(), count);
	if (!symbols)
		return 0;
	for (int i = 0; i < count; i++)
		out << "at " << FormatNativeFrame(symbols[i]) << std::endl;
	std::free(symbols);
	return count;
}

std::string Exception::FormatNativeFrame(const char* symbolText)
{
	if (!symbolText)
		return "<unknown>";

	std::string text = symbolText;
	size_t plus = text.rfind(" + ");
	size_t address = text.find("0x");
	if (plus == std::string::npos || address == std::string::npos)
		return text;

	size_t start = text.find_first_of(" \t", address);
	if (start == std::string::npos)
		return text;
	start = text.find_first_not_of(" \t", start);
	if (start == std::string::npos || start >= plus)
		return text;

	std::string symbol = text.substr(start, plus - start);
	if (symbol.compare(0, 3, "__Z") == 0)
		symbol.erase(0, 1);
	if (symbol.compare(0, 2, "_Z") == 0)
	{
		int status = 0;
		char* demangled = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
		if (demangled && status == 0)
			symbol = demangled;
		std::free(demangled);
	}
	return symbol + text.substr(plus);
}
