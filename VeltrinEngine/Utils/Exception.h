#pragma once

#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// What Exception::Throw raises: a std::runtime_error whose text is the message followed by the script call
// stack (when script code was running) and the native call stack. The native frames are captured as return
// addresses when the error is raised and turned into text only when the text is read, so raising an error
// that is caught and handled (a missing package, a damaged export) costs no symbol look-ups.
class EngineError : public std::runtime_error
{
public:
	EngineError(const std::string& message, std::string scriptStack, std::vector<void*> nativeFrames);

	// The whole text, made on the first call.
	const char* what() const noexcept override;
	// The message alone, as given to Exception::Throw.
	const std::string& Message() const { return MessageText; }

private:
	std::string MessageText;
	std::string ScriptStack;
	std::vector<void*> NativeFrames;
	mutable std::string Text;
};

// The one way the engine raises an error (an EngineError).
class Exception
{
public:
	[[noreturn]] static void Throw(const std::string& message);

	// Writes up to maxFrames native frames (the capture, this function and Throw included), one "at ..." line
	// each. Returns the number of frames captured, or 0 when nothing was written.
	static int WriteNativeCallstack(std::ostream& out, int maxFrames);

	// The text written after "at " for one frame's platform symbol text (null: "<unknown>"). A text of the form
	// address, symbol, " + ", offset is reduced to the demangled symbol and the offset; others stay as they are.
	static std::string FormatNativeFrame(const char* symbolText);

	// A C++ symbol or type name as the compiler mangled it, demangled; the text as it is when it is no such name.
	static std::string Demangled(const std::string& mangled);

	// The first line of an error's text, without making the call stack text of an EngineError.
	static std::string FirstLine(const std::exception& error);
	// The first line of a message.
	static std::string FirstLine(const std::string& message);

	// The return addresses of up to maxFrames frames, this function's own first; none when two or fewer.
	static std::vector<void*> CaptureNativeCallstack(int maxFrames);
	// One "at ..." line per captured frame.
	static void WriteFrames(std::ostream& out, const std::vector<void*>& frames);

	// While one lives on a thread, the errors raised on that thread capture no native call stack (their text
	// ends after the message, or after the script call stack). For code that catches every error raised inside
	// it and reads no more of it than the first line (FirstLine), as a load that records failures does: a
	// capture walks the whole stack, which costs more than the rest of raising.
	class CallstackUnread
	{
	public:
		CallstackUnread() { Depth++; }
		~CallstackUnread() { Depth--; }
		CallstackUnread(const CallstackUnread&) = delete;
		CallstackUnread& operator=(const CallstackUnread&) = delete;

	private:
		friend class Exception;
		static thread_local int Depth;
	};
};
