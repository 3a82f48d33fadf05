#pragma once

#include "Utils/Array.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/FunctionCallPlan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

class Expression;
class UFunction;
class UObject;
class UProperty;

// The room on the evaluator's stacks that an evaluation of a call's statement would take (the statement and
// the call node, the argument values), taken by a call a statement run directly makes, so that calls nest as
// deeply either way and one nested too deeply raises the same error (by the way of every call).
struct CallStackRoom
{
	using EV = ExpressionEvaluator;
	static bool Fits(size_t values) { return EV::WorkCount + 2 <= EV::StackSize && EV::ValueCount + values <= EV::StackSize; }
	CallStackRoom(Expression* node, size_t values) : Values(values)
	{
		EV::WorkStack[EV::WorkCount++] = { node, 1 };
		EV::WorkStack[EV::WorkCount++] = { node, 1 };
		EV::ValueCount += values; // Nothing values
	}
	~CallStackRoom()
	{
		EV::WorkCount -= 2;
		EV::ValueCount -= Values;
	}
	CallStackRoom(const CallStackRoom&) = delete;
	CallStackRoom& operator=(const CallStackRoom&) = delete;
	size_t Values;
};

// Buffers on the heap that the text locals of calls leave behind when their locals go, for the text
// parameters of later calls to borrow: a text copied into one that is large enough needs no allocation. A
// text short enough for the text's own inline buffer needs none.
class SpareTexts
{
public:
	// The empty text takes the given text, in a spare buffer when the given text does not fit its own.
	static void Assign(std::string& text, const std::string& given)
	{
		Lend(text, given.size());
		text = given;
	}

	// Takes the text's buffer back when it has one on the heap (a large one is let go).
	[[gnu::always_inline]] static void Keep(std::string& text)
	{
		if (text.capacity() > InlineCapacity) [[unlikely]]
			KeepBuffer(text);
	}

private:
	// Gives the empty text a spare buffer when size bytes do not fit its own.
	static void Lend(std::string& text, size_t size)
	{
		if (size > text.capacity())
		{
			Array<std::string>& spares = Spares();
			if (!spares.empty())
			{
				text = std::move(spares.back());
				spares.pop_back();
			}
		}
	}
	[[gnu::noinline]] static void KeepBuffer(std::string& text)
	{
		constexpr size_t MaxSpares = 64;
		constexpr size_t MaxKept = 4096;
		Array<std::string>& spares = Spares();
		if (text.capacity() <= MaxKept && spares.size() < MaxSpares)
		{
			text.clear();
			spares.push_back(std::move(text));
		}
	}
	// Never destroyed: locals may still go while the program ends.
	static Array<std::string>& Spares()
	{
		static auto* spares = new Array<std::string>();
		return *spares;
	}

	// What a text holds without a buffer of its own (not a constant expression for every compiler).
	static inline const size_t InlineCapacity = std::string().capacity();
};

// A call of a script function that a statement run directly makes itself, in place of the evaluation of its
// call node: what every such call shares with the way of every call (Frame::Call), so that nothing can tell
// the two apart. Made in this order:
//   1. Plan answers the plan of a call that may go this way (null: the call goes the way of every call);
//   2. HasRoom whether the evaluator's stacks have the room the evaluation would take (no: the same);
//   3. the constructor takes that room and builds the frame's locals as the plan builds them (zero bytes,
//      empty texts); the caller then stores its arguments into Locals();
//   4. Run runs the code and answers the result;
//   5. the destructor gives back the locals, the frame and the room, on every way out.
class DirectScriptCall
{
public:
	// The plan of a call of func on self, when the call may be made this way: a script function whose plan
	// builds its locals, on an object (not None), with no tracepoints to see it and an event the object does
	// not ignore. Null otherwise, having done nothing.
	static const FunctionCallPlan* Plan(UFunction* func, UObject* self);
	// Whether the evaluator's stacks have the room an evaluation of the call's statement takes: the statement
	// and the call node, and the argument values. Without it the call goes the way of every call, which
	// raises the error of a call nested too deeply.
	static bool HasRoom(size_t argCount);

	// Takes the room of HasRoom, makes node the expression being run and builds the frame. A locals stack
	// without room for the locals raises as every call does.
	DirectScriptCall(UFunction* func, UObject* self, const FunctionCallPlan& plan, Expression* node, size_t argCount);
	~DirectScriptCall();
	DirectScriptCall(const DirectScriptCall&) = delete;
	DirectScriptCall& operator=(const DirectScriptCall&) = delete;

	// The callee's frame, and its locals laid out by the function (a parameter at its property's DataOffset).
	Frame& CallFrame() { return Callee; }
	uint8_t* Locals() const { return static_cast<uint8_t*>(Callee.LocalData); }
	// Runs the code. The result is the run's (it may refer to the callee's locals until the call ends), or the
	// return value's default when the run left Nothing; Nothing for a function that returns nothing.
	ExpressionValue& Run();

	// The locals of a call of the plan's function, taken from the locals stack as the plan builds them. Null,
	// having taken nothing, when they do not fit.
	[[gnu::always_inline]] static uint8_t* TakeLocals(const FunctionCallPlan& plan)
	{
		auto* block = static_cast<uint8_t*>(Frame::LocalsStack.Allocate(plan.LocalsSize, plan.LocalsAlignment));
		if (block)
			BuildLocals(block, plan);
		return block;
	}
	// Builds the locals in a block of the locals stack as the plan builds them: plain values as zero bytes, its
	// texts empty.
	[[gnu::always_inline]] static void BuildLocals(uint8_t* block, const FunctionCallPlan& plan)
	{
		size_t room = size_t(Frame::LocalsStack.Buffer + FrameLocalsStack::BufferSize - block);
		size_t zeroed = ZeroedSize(plan);
		BuildLocalsZeroing(block, plan, room >= zeroed ? zeroed : plan.LocalsSize, !plan.StringLocals.empty());
	}
	// The bytes zeroed for the plan's locals where the stack has them past the block: most functions have a
	// few words of locals, and a small block is zeroed as a fixed 16 or 64 bytes (what lies past the block is
	// free stack space, which a later block zeroes again for itself).
	static size_t ZeroedSize(const FunctionCallPlan& plan) { return plan.LocalsSize <= 16 ? 16 : plan.LocalsSize <= 64 ? 64 : plan.LocalsSize; }
	// BuildLocals with zeroed bytes zeroed (ZeroedSize, or the locals' size where the stack has less room) and
	// whether the plan has text locals.
	[[gnu::always_inline]] static void BuildLocalsZeroing(uint8_t* block, const FunctionCallPlan& plan, size_t zeroed, bool texts)
	{
		if (zeroed == 16)
			std::memset(block, 0, 16);
		else if (zeroed == 64)
			std::memset(block, 0, 64);
		else
			std::memset(block, 0, zeroed);
		if (texts) [[unlikely]]
		{
			for (size_t offset : plan.StringLocals)
				new (block + offset) std::string();
		}
	}
	// Destroys the texts of locals the plan built, keeping their buffers as spares.
	[[gnu::always_inline]] static void DestroyLocals(uint8_t* locals, const FunctionCallPlan& plan)
	{
		if (!plan.StringLocals.empty()) [[unlikely]]
		{
			for (size_t offset : plan.StringLocals)
			{
				auto* text = reinterpret_cast<std::string*>(locals + offset);
				SpareTexts::Keep(*text);
				text->~basic_string();
			}
		}
	}
	// Gives back what TakeLocals took: the texts destroyed, the block returned to the stack.
	[[gnu::always_inline]] static void GiveBackLocals(uint8_t* locals, const FunctionCallPlan& plan)
	{
		DestroyLocals(locals, plan);
		Frame::LocalsStack.Release();
	}

	// Stores a call's result into the variable of prop at destination as an assignment stores it: the same
	// plain kind as its bytes, anything else converted (which may raise the conversion errors).
	static void StoreResult(const ExpressionValue& result, void* destination, UProperty* prop);

private:
	CallStackRoom Taken;
	Frame Callee;
	const FunctionCallPlan& CalleePlan;
	ExpressionEvalResult Ran;
};
