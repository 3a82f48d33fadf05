#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <functional>
#include <string>

class UObject;
class UStruct;

// One activation of a script function or state. The virtual machine pushes the frames it runs onto
// Frame::Callstack (innermost last); the log and Exception::Throw only read that list.
class Frame
{
public:
	UObject* Object = nullptr; // the object the code runs on (self)
	UStruct* Func = nullptr;   // the function or state being run; null when there is none
	uint64_t StatementIndex = 0; // the next statement to run
	int32_t LatentState = 0; // 0 runnable, 1 stopped, else the latent action the state code waits in

	// The frames being executed, innermost last.
	static Array<Frame*> Callstack;

	// The call stack of the active frames, innermost first, one "at <function><location>" line each, lines
	// joined by a newline with none after the last; empty when no frame is active. It does not fail.
	static std::string GetCallstack();

	// The dotted name of the frame's function with its enclosing states and class, outermost first
	// (Class.State.Function); empty when the frame has no function. It does not fail.
	static std::string GetFunctionName(const Frame* frame);

	// The full class name of the frame's object (Package.Class); empty when it has none. It does not fail.
	static std::string GetObjectClassName(const Frame* frame);

	// How frames are named and located in call stacks and log lines. The virtual machine installs the describers that walk its
	// structs and debug information; until one is installed frames are nameless and unlocated.
	static std::function<std::string(const Frame& frame)> FunctionNamer;
	static std::function<std::string(const Frame& frame)> LocationWriter;
	static std::function<std::string(const Frame& frame)> ObjectClassNamer;
};

// Keeps a frame on Frame::Callstack for the lifetime of the scope, exceptions included.
class FrameCallstackScope
{
public:
	explicit FrameCallstackScope(Frame* frame) { Frame::Callstack.push_back(frame); }
	~FrameCallstackScope() { Frame::Callstack.pop_back(); }
	FrameCallstackScope(const FrameCallstackScope&) = delete;
	FrameCallstackScope& operator=(const FrameCallstackScope&) = delete;
};
