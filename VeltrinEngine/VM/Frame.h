#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"
#include "VM/Iterator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class Expression;
class ExpressionValue;
class ObjectStream;
class ObjectStreamWriter;
class UFunction;
class UObject;
class UProperty;
class UStruct;
struct ExpressionEvalResult;
struct FunctionCallPlan;
struct PlainArgument;

// Raised from a break when the debugger quits: it unwinds the stopped script call and the game loop. The
// virtual machine's error handlers (a native's failure, for one) pass it on instead of going on with the game.
class DebuggerExit : public std::runtime_error
{
public:
	DebuggerExit() : std::runtime_error("Debugger exit") {}
};

// A statement of script code the debugger stops at.
struct Breakpoint
{
	NameString Class;    // package name, "." and class name, as given
	NameString Function;
	NameString State;    // None for a function of the class itself
	Expression* Statement = nullptr; // root node of the statement
	bool Enabled = true;
};

// A function name whose calls the debugger watches, in any class.
struct Tracepoint
{
	using Hook = std::function<void(UFunction* func, UObject* object, const ArrayView<ExpressionValue>& args)>;

	NameString Function;
	// Shared, so that a pass over the list keeps a hook alive that the debugger removes from inside it, without
	// copying the hook for every call.
	std::shared_ptr<const Hook> Callback;
	bool Enabled = true;
};

// The bump stack that call frames take their locals from: one process-wide 1 MiB buffer, released strictly in
// the reverse order of allocation (a call frame lives in one scope of its caller).
struct FrameLocalsStack
{
	static constexpr size_t BufferSize = 1048576;

	// A block of size bytes at the given alignment (a power of two); null when it does not fit in what is left.
	// A block, even an empty one, pushes the top it found.
	void* Allocate(size_t size, size_t alignment)
	{
		size_t free = BufferSize - Top;
		if (size > free)
			return nullptr;
		uintptr_t at = reinterpret_cast<uintptr_t>(Buffer + Top);
		uintptr_t start = (at + alignment - 1) & ~uintptr_t(alignment - 1);
		if (start < at || start - at > free - size)
			return nullptr;
		SavedTops.push_back(Top);
		Top = (start - reinterpret_cast<uintptr_t>(Buffer)) + size;
		return reinterpret_cast<void*>(start);
	}
	// Restores the top the last allocation found.
	void Release()
	{
		if (SavedTops.empty())
			return;
		Top = SavedTops.back();
		SavedTops.pop_back();
	}

	alignas(16) uint8_t Buffer[BufferSize];
	size_t Top = 0; // the first free byte
	Array<size_t> SavedTops;
};

// What the debugger has the scripts do: run, stay paused in a break, or break again at the next statement
// (Into), at the next statement of the frame that stepped (Over) or after that frame returns (Out).
enum class DebugStep : uint8_t
{
	Running = 0,
	Paused = 1,
	Into = 2,
	Over = 3,
	Out = 4
};

// One activation of script code: a call of a script or native function, or the state code of an object
// (its state frame). The virtual machine pushes the frames it runs onto Frame::Callstack (innermost last);
// the log and Exception::Throw only read that list.
class Frame
{
public:
	Frame() = default;
	// A frame on func (null: none) positioned at a statement, with its locals built. A state frame keeps its
	// locals on the heap, so it outlives any call; a call frame takes them from Frame::LocalsStack.
	Frame(UObject* object, UStruct* func, uint64_t statementIndex, bool heapLocals);
	// Releases the locals, then deletes the open iterators, innermost first (the array's own order).
	~Frame()
	{
		if (LocalData)
			FreeLocals();
	}
	Frame(const Frame&) = delete;
	Frame& operator=(const Frame&) = delete;

	// Builds the locals of Func (none without one): every property of a script struct default-constructed at its
	// offset, or one Nothing script value per property for a native function.
	void AllocLocals();
	// Destroys the locals and frees their block. A native function's values that refer to variables leave
	// them untouched.
	void FreeLocals();

	// Releases the locals, runs state (may be null) from now on and builds fresh locals for it. The
	// statement index and latent state are kept.
	void ChangeState(UStruct* state);

	// Positions the frame at a label of its state (None: "Begin"), looked up from the object's class
	// through its base classes in the states named like the frame's state. Without such a label the state
	// code stops (LatentStopped).
	void GotoLabel(NameString label);

	bool HeapLocals = false;     // the locals block is a heap allocation (state frames), not on LocalsStack
	// The locals; null when there is no Func, and for a state frame read with its object until it first runs.
	void* LocalData = nullptr;
	UObject* Object = nullptr;   // the object the code runs on (self)
	UStruct* Func = nullptr;     // the function or state being run; null when there is none
	uint64_t StatementIndex = 0; // the next statement to run
	// The latent state of a frame that runs, and of one whose state code has stopped; any other is the number
	// of the latent action the state code waits in (the native's own, as saved games hold it).
	static constexpr int32_t LatentRunnable = 0;
	static constexpr int32_t LatentStopped = 1;
	int32_t LatentState = LatentRunnable;
	Array<std::unique_ptr<Iterator>> Iterators; // the open foreach loops, innermost last

	// Calls a script or native function on self with the arguments (in parameter order; the callee may
	// write out parameters through them). Returns the result, or Nothing when the call was skipped or the
	// function returns nothing.
	static ExpressionValue Call(UFunction* func, UObject* self, ArrayView<ExpressionValue> args);
	// The same call with the evaluator's own argument values, the argCount topmost ones on its value stack;
	// the result takes their place there. A native may take them as its argument slots where they lie.
	static void CallOnValueStack(UFunction* func, UObject* self, size_t argCount);
	// The call a statement run directly makes of node (a function call node) for an assignment to a local
	// variable: the function called on self with plain argument values, the result stored into the variable
	// of prop at destination as an assignment stores it. Answers false, having done nothing, unless it is a
	// call of a script function whose parameters take exactly these kinds of values as their bytes, with no
	// out parameters, and nothing about it needs a look by the way of every call (self None, tracepoints,
	// an event the object ignores). It is made through DirectScriptCall, as other direct calls are.
	static bool CallPlainInto(UFunction* func, UObject* self, Expression* node, const PlainArgument* args, size_t count, void* destination,
		UProperty* prop);
	// The native half of Call.
	static ExpressionValue CallNative(UFunction* func, UObject* self, ArrayView<ExpressionValue> args);

	// Runs the frame's statements until a return, a stop, a latent suspension of a state frame or the end
	// of its object's state.
	ExpressionEvalResult Run();
	// The same into result, which then holds the outcome of the last statement run.
	void RunInto(ExpressionEvalResult& result);
	// The statement loop of a run whose set-up is done (the frame is on the call stack): from StatementIndex
	// on, counter statements having run in this run already. Without tryDirect the first statement is not
	// tried for a direct run (a direct run has just left it).
	void RunStatements(ExpressionEvalResult& result, uint64_t counter, bool tryDirect = true);
	// Positions the frame after the case of a switch that matches value.
	void SelectCase(const ExpressionValue& value);
	// Runs the state code unless it waits (LatentState not LatentRunnable).
	void Tick();

	// A break: with the debugger's callback set, the game pauses (DebugStep::Paused) inside it; without one nothing
	// pauses and the pending script error, if any, is raised.
	static void Break();
	// Sets the pending script error and breaks.
	static void ThrowException(const std::string& message);
	// The call stack text in a process-wide buffer, for a debugger attached from outside.
	static const char* GetCallstackForDebugger();

	// Debugger hooks.
	static bool AddBreakpoint(NameString className, NameString functionName, NameString stateName, int32_t statementIndex);
	static void AddTracepoint(NameString functionName, std::function<void(UFunction*, UObject*, const ArrayView<ExpressionValue>&)> callback);
	static void RunTracepoints(UFunction* func, UObject* object, ArrayView<ExpressionValue> args);
	static void Resume();
	static void StepInto();
	static void StepOver();
	static void StepOut();

	// The frames being executed, innermost last.
	static Array<Frame*> Callstack;
	// The node being executed.
	static Expression* CurrentExpression;
	static DebugStep StepMode;
	static Frame* StepFrame;
	// What a break runs (the debugger's prompt); none: a break raises its script error. The engine's
	// MutingAudioOnBreak wraps a callback so that the game's sound pauses with it.
	static std::function<void()> BreakCallback;
	// The pending script error message; never cleared.
	static std::string ErrorText;
	// Accessed None breaks instead of logging.
	static bool BreakOnError;
	static Array<Breakpoint> Breakpoints;
	static Array<Tracepoint> Tracepoints;
	// The iterator an iterator native leaves for the evaluator (owned).
	static Iterator* CreatedIterator;
	static FrameLocalsStack LocalsStack;

	// The call stack of the active frames, innermost first, one "at <function><location>" line each, lines
	// joined by a newline with none after the last; empty when no frame is active. It does not fail.
	static std::string GetCallstack();

	// The dotted name of the frame's function with its enclosing states and class, outermost first
	// (Class.State.Function); empty when the frame has no function. It does not fail.
	static std::string GetFunctionName(const Frame* frame);

	// The full class name of the frame's object (Package.Class); empty when it has none. It does not fail.
	static std::string GetObjectClassName(const Frame* frame);

	// How frames are named and located in call stacks and log lines. They start as the virtual machine's own
	// describers, which walk its structs and debug information; without one frames are nameless and unlocated.
	static std::function<std::string(const Frame& frame)> FunctionNamer;
	static std::function<std::string(const Frame& frame)> LocationWriter;
	static std::function<std::string(const Frame& frame)> ObjectClassNamer;

private:
	// The statement loop's actions: the value of the return variable for a return without a value; a goto to a
	// label of this code or of the object's states of the same name (false: not found, logged); opening,
	// advancing or closing a foreach loop (false: a script error without an iterator that a debugger resumed).
	void ReturnVariableValue(ExpressionValue& value);
	bool JumpToLabel(NameString label);
	bool StepIterator(ExpressionEvalResult& result);

	// The two ways of CallOnValueStack: a native run on the argument values where they lie (false when its
	// layout or the stack's room does not allow it), and every other call, skipped ones (no plan) included.
	static bool CallNativeInPlace(UFunction* func, UObject* self, size_t base, size_t argCount, const FunctionCallPlan& plan);
	static void CallBesideValueStack(UFunction* func, UObject* self, size_t base, size_t argCount, const FunctionCallPlan* plan);
};

// The state frame an object's export begins with when it has one (ObjectFlags::HasStateFrame): the struct it
// runs, the state, the disabled events, the latent action and where its code goes on. Reading it replaces the
// object's StateFrame (none is built for a frame that names no state) and adds the disabled events; the
// frame builds its locals when it first runs, since most loaded frames never do (an actor in no state runs
// its class, with no code). Writing saves the object's frame in the same form.
void ReadSavedStateFrame(UObject& object, ObjectStream& stream);
void WriteSavedStateFrame(const UObject& object, ObjectStreamWriter& writer);

// Keeps a frame on Frame::Callstack for the lifetime of the scope, exceptions included.
class FrameCallstackScope
{
public:
	explicit FrameCallstackScope(Frame* frame) { Frame::Callstack.push_back(frame); }
	~FrameCallstackScope() { Frame::Callstack.pop_back(); }
	FrameCallstackScope(const FrameCallstackScope&) = delete;
	FrameCallstackScope& operator=(const FrameCallstackScope&) = delete;
};
