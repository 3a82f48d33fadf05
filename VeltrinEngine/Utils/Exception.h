#pragma once

#include <ostream>
#include <string>

// The one way the engine raises an error: a std::runtime_error whose text is the message followed by the
// script call stack (when script code is running) and the native call stack.
class Exception
{
public:
	[[noreturn]] static void Throw(const std::string& message);

	// Writes up to maxFrames native frames (this function and Throw included), one "at ..." line each.
	// Returns the number of frames captured, or 0 when nothing was written.
	static int WriteNativeCallstack(std::ostream& out, int maxFrames);

	// The text written after "at " for one frame's platform symbol text (null: "<unknown>"). A text of the form
	// address, symbol, " + ", offset is reduced to the demangled symbol and the offset; others stay as they are.
	static std::string FormatNativeFrame(const char* symbolText);
};
