#pragma once

// The evaluator's inside: the state of one evaluation and one step function per node kind. Only the
// evaluator's own sources include this.

#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/Frame.h"

#include <cstddef>
#include <cstdint>

// Makes an owned Nothing a reference to the variable of prop at location.
inline void MakeReference(ExpressionValue& value, void* location, UProperty* prop)
{
	value.Type = prop->ValueType;
	value.ValuePtr = location;
	value.VariableProperty = prop;
	// BitfieldBool assignment would write the bit; the view itself is set field by field.
	value.BoolRef.Word = static_cast<uint32_t*>(location);
	value.BoolRef.Mask = prop->BitfieldMask;
}

// One run of ExpressionEvaluator::Eval: its objects, its result and the stack counts it found at entry.
// It works strictly above those counts, so evaluations nested through calls share the stacks. The value
// stack's slots above its count are always owned Nothing values, so a value is moved into a slot without
// releasing it first; the steps read and replace their operands where they lie.
class Evaluation
{
	using EV = ExpressionEvaluator;

public:
	Evaluation(ExpressionEvalResult& result, UObject* context, UObject* self, void* localData)
		: Context(context), Self(self), LocalData(localData), Result(result), WorkBase(EV::WorkCount), ValueBase(EV::ValueCount),
		  ContextBase(EV::ContextCount)
	{
	}

	// Schedules a child node; it runs before the current node's next visit and leaves its value on the
	// value stack. A missing child stands for a Nothing value.
	void Evaluate(Expression* child)
	{
		if (EV::WorkCount >= EV::StackSize)
			StackOverflow("work");
		EV::WorkStack[EV::WorkCount++] = { child ? child : &MissingChild, 0 };
	}
	// Schedules children so that they run in the order given (their values land in that order).
	void EvaluateInOrder(Expression* first, Expression* second)
	{
		Evaluate(second);
		Evaluate(first);
	}

	void PushValue(ExpressionValue&& value) { NewSlot().MoveFrom(value); }
	// The top value of this evaluation, moved out; one that is not there raises.
	ExpressionValue PopValue()
	{
		RequireValues(1);
		return ExpressionValue::PopValue();
	}
	// Raises unless this evaluation has at least count values on the value stack.
	void RequireValues(size_t count) const
	{
		// Damaged code can put a node that leaves no value where a value is expected.
		if (EV::ValueCount < ValueBase || EV::ValueCount - ValueBase < count)
			MissingValue();
	}
	// The value depth places below the top, in place; the caller has required it.
	ExpressionValue& Top(size_t depth = 0) { return EV::ValueStack[EV::ValueCount - 1 - depth]; }
	// Releases the top value; the caller has required it.
	void DropTop() { EV::ValueStack[--EV::ValueCount].Release(); }
	// Releases the count values on top, top first; one that is not there raises.
	void DropValues(size_t count)
	{
		RequireValues(count);
		for (; count > 0; count--)
			DropTop();
	}
	// The top value takes the place of the one below it; the caller has required both.
	void SinkTop()
	{
		ExpressionValue& below = Top(1);
		below.Release();
		below.MoveFrom(Top());
		DropTop();
	}

	void PushContext(UObject* object)
	{
		if (EV::ContextCount >= EV::StackSize)
			StackOverflow("context");
		EV::ContextStack[EV::ContextCount++] = object;
	}
	UObject* PopContext()
	{
		if (EV::ContextCount <= ContextBase)
			EmptyContextStack();
		return EV::ContextStack[--EV::ContextCount];
	}

	// Ends the current node, its value already on the value stack (or none for the kinds that leave none).
	void Done() { EV::WorkCount--; }
	// Ends the current node with its value.
	void Finish(ExpressionValue&& value)
	{
		PushValue(std::move(value));
		Done();
	}
	// Ends the current node with a reference to the variable of prop at location.
	void FinishWithReference(void* location, UProperty* prop)
	{
		MakeReference(NewSlot(), location, prop);
		Done();
	}
	// The step of a node whose value is its operand's: the operand runs on the first visit, then the node ends.
	void PassOn(Expression* operand, int32_t visits)
	{
		if (visits == 0)
			Evaluate(operand);
		else
			Done();
	}
	// Ends the current node with a Nothing value.
	void FinishWithNothing()
	{
		NewSlot();
		Done();
	}
	// Ends a node that only sets the statement's mode; it leaves Nothing.
	void FinishWithMode(ExpressionEvalMode mode)
	{
		Result.Mode = mode;
		FinishWithNothing();
	}

	UObject* Context;
	UObject* Self;
	void* LocalData;
	ExpressionEvalResult& Result;
	size_t WorkBase;
	size_t ValueBase;
	size_t ContextBase;

private:
	// A fresh slot on top of the value stack: an owned Nothing.
	ExpressionValue& NewSlot()
	{
		if (EV::ValueCount >= EV::StackSize)
			StackOverflow("value");
		return EV::ValueStack[EV::ValueCount++];
	}

	// A full stack is a script error (calls nested too deeply).
	[[noreturn]] static void StackOverflow(const char* stackName);
	[[noreturn]] static void MissingValue();
	[[noreturn]] static void EmptyContextStack();
	// Stands for a missing child: it leaves a Nothing value like any other child would leave its value.
	static NothingExpression MissingChild;
};

// A reference to the variable of prop at location (an array element or a struct member).
ExpressionValue ReferenceAt(void* location, UProperty* prop);

// Calls visit with start and each of its base structs, nearest first, until visit answers true; answers
// whether one did. Base links come from package data and may form a cycle, so the walk gives up after
// more steps than any real chain has.
template<typename Visit>
bool AnyInBaseChain(UStruct* start, Visit&& visit)
{
	constexpr int MaxBaseChain = 256;
	int steps = 0;
	for (UStruct* s = start; s && steps < MaxBaseChain; s = s->BaseStruct, steps++)
	{
		if (visit(s))
			return true;
	}
	return false;
}

// Steps: visits is how often the node was visited before (0 on the first visit).
namespace EvaluatorSteps
{
#define VE_EVALUATOR_STEP(name) void Step(Evaluation& ev, name##Expression* node, int32_t visits);
	VE_EXPRESSION_KINDS(VE_EVALUATOR_STEP)
#undef VE_EVALUATOR_STEP
}

// Evaluates a child that finishes on its first visit (a variable or a constant) at once, as the evaluation
// loop would when it came to it, and answers true; answers false for other children, and while breakpoints
// are set (they are looked for at every node the loop takes). The child's value lands on the value stack.
template<typename Node>
bool EvaluateLeafNow(Evaluation& ev, Node* node)
{
	if (!Frame::Breakpoints.empty())
		return false;
	ev.Evaluate(node);
	ExpressionEvaluator::WorkStack[ExpressionEvaluator::WorkCount - 1].Visits = 1;
	Frame::CurrentExpression = node;
	EvaluatorSteps::Step(ev, node, 0);
	return true;
}

inline bool EvaluateLeafNow(Evaluation& ev, Expression* child)
{
	switch (child ? child->Kind : ExpressionKind::Count)
	{
#define VE_EVALUATOR_LEAF(name) \
	case ExpressionKind::name: \
		return EvaluateLeafNow(ev, static_cast<name##Expression*>(child));
		VE_EVALUATOR_LEAF(LocalVariable)
		VE_EVALUATOR_LEAF(InstanceVariable)
		VE_EVALUATOR_LEAF(DefaultVariable)
		VE_EVALUATOR_LEAF(Self)
		VE_EVALUATOR_LEAF(IntConst)
		VE_EVALUATOR_LEAF(FloatConst)
		VE_EVALUATOR_LEAF(StringConst)
		VE_EVALUATOR_LEAF(ObjectConst)
		VE_EVALUATOR_LEAF(NameConst)
		VE_EVALUATOR_LEAF(ByteConst)
		VE_EVALUATOR_LEAF(IntZero)
		VE_EVALUATOR_LEAF(IntOne)
		VE_EVALUATOR_LEAF(True)
		VE_EVALUATOR_LEAF(False)
		VE_EVALUATOR_LEAF(NoObject)
		VE_EVALUATOR_LEAF(IntConstByte)
#undef VE_EVALUATOR_LEAF
	default:
		return false;
	}
}
