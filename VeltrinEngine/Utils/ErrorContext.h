#pragma once

#include <string>

// While one lives on a thread, an error raised there through Exception::Throw names what was being done
// when it was raised: the innermost scope's text follows the message, in parentheses. For the reads of
// packages and exports, whose errors arise deep in readers that know nothing of the file they read.
// The text is made only when an error is raised, by a plain function of the scope's subject.
class ErrorContext
{
public:
	using Describe = std::string (*)(const void* subject);

	ErrorContext(Describe describe, const void* subject) : Text(describe), Subject(subject), Outer(Innermost) { Innermost = this; }
	~ErrorContext() { Innermost = Outer; }
	ErrorContext(const ErrorContext&) = delete;
	ErrorContext& operator=(const ErrorContext&) = delete;

	// The message with the innermost scope's text; the message alone without a scope, when making the text
	// fails (an error it raises names no context), or when the message ends with that text already (an
	// error given on by a caller in the same scope).
	static std::string Apply(const std::string& message);
	// Whether a scope lives on this thread.
	static bool Active() { return Innermost != nullptr; }
	// The text of a scope that names nothing: a message raised in it that names its subject itself is left
	// as it is, whatever the scopes around it.
	static std::string NoText(const void*) { return {}; }

private:
	Describe Text;
	const void* Subject;
	ErrorContext* Outer;
	static thread_local ErrorContext* Innermost;
};
