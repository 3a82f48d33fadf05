#pragma once

#include "BytecodeTestSupport.h"
#include "VM/Frame.h"

#include <functional>
#include <map>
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

// The debugger's process-wide state for one test: no callback, no pending error, running; restored after, with
// the breakpoints and tracepoints and any iterator left for the evaluator removed.
class ScriptErrorScope
{
public:
	ScriptErrorScope()
	{
		Frame::BreakCallback = nullptr;
		Frame::ErrorText.clear();
		Frame::StepMode = DebugStep::Running;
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
		// An iterator a test left for an evaluation that did not take it.
		delete Frame::CreatedIterator;
		Frame::CreatedIterator = nullptr;
	}
	ScriptErrorScope(const ScriptErrorScope&) = delete;
	ScriptErrorScope& operator=(const ScriptErrorScope&) = delete;

private:
	std::function<void()> BreakCallback = Frame::BreakCallback;
	std::string ErrorText = Frame::ErrorText;
	DebugStep StepMode = Frame::StepMode;
	Frame* StepFrame = Frame::StepFrame;
	bool BreakOnError = Frame::BreakOnError;
};

// Script code assembled in memory for hand-made functions and states, whose references resolve to the
// exports of one package in memory (file version 69 unless given).
class ScriptCodeFixture
{
public:
	explicit ScriptCodeFixture(int fileVersion = 69) : Memory(fileVersion, { "None", "Begin", "Other", "Missing" }) {}

	RunningGameScope Game{ "UnrealTournament", 436 };
	ScriptErrorScope Errors;

	// Code offsets by mark: writers define a mark with At["x"] = a.Offset() and use At["x"] anywhere, also
	// before the mark's definition (the writer runs twice).
	using Marks = std::map<std::string, uint16_t>;

	void SetCode(UStruct* code, const std::function<void(BytecodeAssembler& a, Marks& at)>& write)
	{
		Marks at;
		for (int pass = 0; pass < 2; pass++)
		{
			BytecodeAssembler a;
			write(a, at);
			if (pass == 1)
				code->Code = ReadBytecode(Memory.Pkg, a);
		}
	}

	// The reference script code uses for an object: an export of the package.
	int32_t Ref(UObject* object)
	{
		auto found = Refs.find(object);
		if (found != Refs.end())
			return found->second;
		return Refs[object] = AddExportObject(Memory.Pkg, object);
	}

	// A parameter (flags 0x80 plus the given ones: 0x100 out, 0x400 return value) or local of type T.
	template<typename T>
	static T* Param(const std::string& name, uint32_t flags = 0)
	{
		T* prop = NewProperty<T>(name);
		prop->PropertyFlags = 0x80 | flags;
		return prop;
	}
	template<typename T>
	static T* Local(const std::string& name)
	{
		return NewProperty<T>(name);
	}

	// Name indices of the package.
	static constexpr int32_t BeginName = 1, OtherName = 2, MissingName = 3;

	ManagedMemoryPackage Memory;

private:
	std::map<UObject*, int32_t> Refs;
};
