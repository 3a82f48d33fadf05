#pragma once

#include "VM/Frame.h"

#include <functional>
#include <stdexcept>
#include <string>

// The whole text of the error that f raises, or "" when it raises nothing.
template<typename F>
std::string FullErrorOf(F&& f)
{
	try
	{
		f();
	}
	catch (const std::runtime_error& e)
	{
		return e.what();
	}
	return "";
}

// Keeps the frame describers of the test and puts the virtual machine's own back afterwards.
class FrameDescribersScope
{
public:
	FrameDescribersScope() = default;
	~FrameDescribersScope()
	{
		Frame::FunctionNamer = FunctionNamer;
		Frame::LocationWriter = LocationWriter;
		Frame::ObjectClassNamer = ObjectClassNamer;
	}
	FrameDescribersScope(const FrameDescribersScope&) = delete;
	FrameDescribersScope& operator=(const FrameDescribersScope&) = delete;

private:
	std::function<std::string(const Frame&)> FunctionNamer = Frame::FunctionNamer;
	std::function<std::string(const Frame&)> LocationWriter = Frame::LocationWriter;
	std::function<std::string(const Frame&)> ObjectClassNamer = Frame::ObjectClassNamer;
};

// The debugger's process-wide state for one test: no callback, no pending error, running; all restored after.
class ScriptErrorScope
{
public:
	ScriptErrorScope()
	{
		Frame::BreakCallback = nullptr;
		Frame::ErrorText.clear();
		Frame::StepMode = 0;
		Frame::StepFrame = nullptr;
		Frame::BreakOnError = false;
	}
	~ScriptErrorScope()
	{
		Frame::BreakCallback = BreakCallback;
		Frame::ErrorText = ErrorText;
		Frame::StepMode = StepMode;
		Frame::StepFrame = StepFrame;
		Frame::BreakOnError = BreakOnError;
		Frame::Breakpoints.clear();
		Frame::Tracepoints.clear();
	}
	ScriptErrorScope(const ScriptErrorScope&) = delete;
	ScriptErrorScope& operator=(const ScriptErrorScope&) = delete;

private:
	std::function<void()> BreakCallback = Frame::BreakCallback;
	std::string ErrorText = Frame::ErrorText;
	int StepMode = Frame::StepMode;
	Frame* StepFrame = Frame::StepFrame;
	bool BreakOnError = Frame::BreakOnError;
};
