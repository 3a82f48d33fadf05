/*
 * Raises engine errors and turns their call stacks into text. Throw gathers the script stack, the
 * innermost context's text and raw return addresses into an EngineError; symbols are looked up
 * only when what() first runs. The context scope and the CallstackUnread depth are thread-local,
 * so one thread's scopes never affect another's errors.
 */
#include "Utils/Exception.h"

#include "Utils/ErrorContext.h"
#include "Utils/ScriptStack.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <sstream>
#include <stdexcept>
#include <vector>

EngineError::EngineError(const std::string& message, std::string scriptStack, std::vector<void*> nativeFrames)
	: std::runtime_error(message), MessageText(message), ScriptStack(std::move(scriptStack)), NativeFrames(std::move(nativeFrames))
{
}

const char* EngineError::what() const noexcept
{
	if (!Text.empty())
		return Text.c_str();
	try
	{
		std::ostringstream text;
		text << MessageText << std::endl;
		if (!ScriptStack.empty())
			text << std::endl << "Script call stack:" << std::endl << ScriptStack << std::endl << std::endl << "Native call stack: " << std::endl;
		Exception::WriteFrames(text, NativeFrames);
		// Kept in the object because the returned pointer must outlive this call; later calls
		// return the same text.
		Text = text.str();
		return Text.c_str();
	}
	catch (...)
	{
		// Out of memory while making the text: the message alone.
		return std::runtime_error::what();
	}
}

thread_local int Exception::CallstackUnread::Depth = 0;
thread_local ErrorContext* ErrorContext::Innermost = nullptr;

std::string ErrorContext::Apply(const std::string& message)
{
	ErrorContext* scope = Innermost;
	if (!scope)
		return message;
	// Errors raised while the text is made are raised without it, and not once more.
	Innermost = nullptr;
	std::string text;
	try
	{
		text = scope->Text(scope->Subject);
	}
	catch (...)
	{
	}
	// Reached even when making the text threw, since the catch swallows it; otherwise the scope
	// would stay lost to later errors.
	Innermost = scope;
	if (text.empty())
		return message;
	text = " (" + text + ")";
	// With the text " (a.pkg)", the message "Bad header (a.pkg)" comes back unchanged, while "Bad
	// header" gains it.
	if (message.size() >= text.size() && message.compare(message.size() - text.size(), text.size(), text) == 0)
		return message;
	return message + text;
}

void Exception::Throw(const std::string& message)
{
	std::string scriptStack = ScriptStack::Callstack();
	// Chosen before scriptStack is moved from below. Without script code the native frames are the
	// only trace, so 32 are taken instead of 4.
	int maxFrames = CallstackUnread::Depth > 0 ? 0 : scriptStack.empty() ? 32 : 4;
	throw EngineError(ErrorContext::Apply(message), std::move(scriptStack), CaptureNativeCallstack(maxFrames));
}

// Not inlined: the captured frames must begin with this function and its caller, which the limits count.
__attribute__((noinline)) std::vector<void*> Exception::CaptureNativeCallstack(int maxFrames)
{
	if (maxFrames < 1)
		return {};
	std::vector<void*> frames(static_cast<size_t>(maxFrames), nullptr);
	int count = backtrace(frames.data(), maxFrames);
	// Two frames are just this function and its caller, so a limit of 1 or 2 always gives an empty
	// result.
	if (count <= 2)
		return {};
	frames.resize(static_cast<size_t>(count));
	return frames;
}

void Exception::WriteFrames(std::ostream& out, const std::vector<void*>& frames)
{
	if (frames.empty())
		return;
	char** symbols = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
	if (!symbols)
		return;
	for (size_t i = 0; i < frames.size(); i++)
		out << "at " << FormatNativeFrame(symbols[i]) << std::endl;
	// backtrace_symbols returns one allocated block that holds the strings too, so only the block
	// is freed.
	std::free(symbols);
}

__attribute__((noinline)) int Exception::WriteNativeCallstack(std::ostream& out, int maxFrames)
{
	std::vector<void*> frames = CaptureNativeCallstack(maxFrames);
	WriteFrames(out, frames);
	return static_cast<int>(frames.size());
}

std::string Exception::FormatNativeFrame(const char* symbolText)
{
	if (!symbolText)
		return "<unknown>";

	std::string text = symbolText;
	// "3 game 0x10f2 _ZN3Foo3BarEv + 28" becomes "Foo::Bar() + 28". A text without a spaced plus,
	// such as "game(_Z3foov+0x1c) [0x4f2]", is returned whole.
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
	// Drops the extra leading underscore, since the demangler expects names to begin with _Z.
	if (symbol.compare(0, 3, "__Z") == 0)
		symbol.erase(0, 1);
	if (symbol.compare(0, 2, "_Z") == 0)
		symbol = Demangled(symbol);
	return symbol + text.substr(plus);
}

std::string Exception::Demangled(const std::string& mangled)
{
	int status = -1;
	char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
	std::string text = demangled && status == 0 ? std::string(demangled) : mangled;
	std::free(demangled);
	return text;
}

std::string Exception::FirstLine(const std::exception& error)
{
	// Taking Message() avoids what(), which would look up the symbols.
	const auto* engineError = dynamic_cast<const EngineError*>(&error);
	return FirstLine(engineError ? engineError->Message() : std::string(error.what()));
}

std::string Exception::FirstLine(const std::string& message)
{
	// Without a newline, find gives npos and substr returns the whole message.
	return message.substr(0, message.find('\n'));
}
