#pragma once

// The evaluator's inside: the state of one evaluation and one step function per node kind. Only the
// evaluator's own sources include this.

#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"
#include "VM/ScriptMath.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether the variable of prop lies inside a block of size bytes laid out by layout, which holds prop: the
// check before any variable of a script is read or written.
bool VariableFits(const UStruct* layout, size_t size, const UProperty* prop);

// Makes an owned Nothing a reference to the variable of prop at location.
[[gnu::always_inline]] inline void MakeReference(ExpressionValue& value, void* location, UProperty* prop)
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

	// The struct the local data is laid out by (null for a native function's row of script values), from the
	// innermost running frame that holds it; none holds it: raises. The innermost frame is nearly always the
	// one whose statement runs.
	const UStruct* LocalsLayout()
	{
		if (!Frame::Callstack.empty())
		{
			const Frame* top = Frame::Callstack.back();
			if (top && top->LocalData == LocalData && top->Func)
				return top->Func->NativeLocals ? nullptr : top->Func;
		}
		return FindLocalsLayout();
	}

	// Whether children that finish on their first visit (variables, constants) may be evaluated at once
	// inside their parent's visit, without a visit of their own: not while a breakpoint may sit on one.
	bool LeavesNow() const { return !WatchEveryNode; }

	// Takes what the breakpoints mean for this evaluation: root is the statement about to be evaluated, null
	// once its first visit is over.
	void WatchBreakpoints(Expression* root)
	{
		if (!Frame::Breakpoints.empty())
			return WatchBreakpointsSlow(root);
		BreakpointEpoch = EV::BreakpointEpoch;
		WatchEveryNode = false;
		WatchNext = false;
	}

	// Sets the visit count the current node's next visit sees; called before children are scheduled.
	void SetNextVisit(int32_t visits) { EV::WorkStack[EV::WorkCount - 1].Visits = visits; }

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
	// Whether this evaluation has at least count values on the value stack.
	bool HasValues(size_t count) const { return EV::ValueCount >= ValueBase && EV::ValueCount - ValueBase >= count; }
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

	// Pushes a Nothing value.
	void PushNothing() { NewSlot(); }
	// Pushes an owned value of a plain kind.
	template<typename T>
	void PushInPlace(ExpressionValueType type, const T& value)
	{
		NewSlot().SetInPlace(type, value);
	}
	// Pushes an owned String of the text.
	void PushText(std::string_view text)
	{
		NewSlot().SetTextInPlace(text);
	}
	// Pushes a reference to the variable of prop at location.
	[[gnu::always_inline]] void PushReference(void* location, UProperty* prop) { MakeReference(NewSlot(), location, prop); }

	UObject* Context;
	UObject* Self;
	void* LocalData;
	ExpressionEvalResult& Result;
	size_t WorkBase;
	size_t ValueBase;
	size_t ContextBase;

	// The breakpoint state this evaluation saw (ExpressionEvaluator::BreakpointEpoch), whether a breakpoint
	// may sit on any node (then every node is looked for in the list at its first visit) and whether the
	// list is to be looked at the next first visit (the root's, or every node's).
	uint32_t BreakpointEpoch = 0;
	bool WatchEveryNode = false;
	bool WatchNext = false;

private:
	// A fresh slot on top of the value stack: an owned Nothing.
	[[gnu::always_inline]] ExpressionValue& NewSlot()
	{
		if (EV::ValueCount >= EV::StackSize)
			StackOverflow("value");
		return EV::ValueStack[EV::ValueCount++];
	}

	void WatchBreakpointsSlow(Expression* root);
	const UStruct* FindLocalsLayout();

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

// The int and float operators of class Object that the evaluator works out itself; see
// ExpressionEvaluatorOperators.cpp.
namespace InlineOperators
{
	using Op = InlineOperator;

	inline bool IsFloat(Op op) { return op >= Op::AddFloat && op <= Op::NotEqualFloat; }
	inline bool IsText(Op op) { return op == Op::ConcatString || op == Op::AtString; }
	// The operators the general evaluation works out itself: those of two ints or two floats.
	inline bool InEvaluation(Op op) { return op != Op::None && op <= Op::NotEqualFloat; }
	// The operators that change their first operand, a variable, and give its new value (the old one for
	// the post-increments and decrements).
	inline bool Changes(Op op) { return op >= Op::PreIncrementInt; }
	inline bool ChangesFloat(Op op) { return op >= Op::AddEqualFloat; }
	inline size_t OperandCount(Op op) { return op >= Op::PreIncrementInt && op <= Op::DecrementInt ? 1 : 2; }
	inline bool GivesBool(Op op) { return (op >= Op::LessInt && op <= Op::NotEqualInt) || (op >= Op::LessFloat && op <= Op::NotEqualFloat); }

	// Works out the operator func's native is, and keeps it in the node's cache.
	Op Refresh(NativeFunctionExpression* node, UFunction* func);
	// The operator a call of func by the node runs: the node's cache while it holds for func and the
	// native registry's generation; None when the call is no such operator.
	[[gnu::always_inline]] inline Op Of(NativeFunctionExpression* node, UFunction* func)
	{
		const OperatorCache& cache = node->Operator;
		if (cache.Function == func && cache.Generation == uint32_t(NativeFunctions::Generation())) [[likely]]
			return cache.Operator;
		return Refresh(node, func);
	}

	// The values the natives give, by the rules they share (ScriptMath): Int, CompareInt, Float and
	// CompareFloat, each over its table of operators.
#define VE_INLINE_OPERATOR_CASE(name, T, R) \
	case Op::name: return ScriptMath::name(x, y);
#define VE_INLINE_OPERATORS(function, T, R, table) \
	[[gnu::always_inline]] inline R function(Op op, T x, T y) \
	{ \
		switch (op) \
		{ \
			table(VE_INLINE_OPERATOR_CASE) \
		default: return R(); \
		} \
	}
	VE_INLINE_OPERATORS(Int, int32_t, int32_t, VE_SCRIPT_INT_OPERATORS)
	VE_INLINE_OPERATORS(CompareInt, int32_t, bool, VE_SCRIPT_INT_COMPARES)
	VE_INLINE_OPERATORS(Float, float, float, VE_SCRIPT_FLOAT_OPERATORS)
	VE_INLINE_OPERATORS(CompareFloat, float, bool, VE_SCRIPT_FLOAT_COMPARES)
#undef VE_INLINE_OPERATORS
#undef VE_INLINE_OPERATOR_CASE
}

// Ends a call of an int or float operator of class Object with its operands on the value stack by working it
// out in their place, and answers true, when that cannot be told apart from calling its native; else
// answers false and leaves everything as it was. See ExpressionEvaluatorOperators.cpp.
bool RunInlineOperator(Evaluation& ev, NativeFunctionExpression* node, UFunction* func);

// The values of the nodes that finish on their first visit without children: variables and constants.
// Each pushes its value; the step of such a node is its value and the end of the node.
namespace EvaluatorLeaves
{
	// The checks of a variable node whose block differs from the one it last fitted; see
	// ExpressionEvaluatorVariables.cpp.
	void PushLocalChecked(Evaluation& ev, LocalVariableExpression* node);
	void PushVariableChecked(Evaluation& ev, CheckedBlock& checked, const PropertyData& block, UProperty* prop);
	void PushDefault(Evaluation& ev, DefaultVariableExpression* node);

	inline void Push(Evaluation& ev, LocalVariableExpression* node)
	{
		if (!ev.LocalData)
			return ev.PushNothing();
		const UStruct* layout = ev.LocalsLayout();
		if (layout && node->Checked.Layout == layout && node->Checked.Size == layout->StructSize)
			return ev.PushReference(static_cast<uint8_t*>(ev.LocalData) + node->Variable->DataOffset, node->Variable);
		PushLocalChecked(ev, node);
	}

	inline void Push(Evaluation& ev, InstanceVariableExpression* node)
	{
		if (!ev.Context)
			return ev.PushNothing();
		const PropertyData& block = ev.Context->PropertyData;
		if (block.Data && block.Layout && node->Checked.Layout == block.Layout && node->Checked.Size == block.Size)
			return ev.PushReference(static_cast<uint8_t*>(block.Data) + node->Variable->DataOffset, node->Variable);
		PushVariableChecked(ev, node->Checked, block, node->Variable);
	}

	inline void Push(Evaluation& ev, DefaultVariableExpression* node) { PushDefault(ev, node); }
	inline void Push(Evaluation& ev, SelfExpression*) { ev.PushInPlace(ExpressionValueType::Object, ev.Self); }
	inline void Push(Evaluation& ev, IntConstExpression* node) { ev.PushInPlace(ExpressionValueType::Int, node->Value); }
	inline void Push(Evaluation& ev, FloatConstExpression* node) { ev.PushInPlace(ExpressionValueType::Float, node->Value); }
	inline void Push(Evaluation& ev, StringConstExpression* node) { ev.PushText(node->Value); }
	inline void Push(Evaluation& ev, ObjectConstExpression* node) { ev.PushInPlace(ExpressionValueType::Object, node->Value); }
	inline void Push(Evaluation& ev, NameConstExpression* node) { ev.PushInPlace(ExpressionValueType::Name, node->Value); }
	inline void Push(Evaluation& ev, ByteConstExpression* node) { ev.PushInPlace(ExpressionValueType::Byte, node->Value); }
	inline void Push(Evaluation& ev, IntZeroExpression*) { ev.PushInPlace(ExpressionValueType::Int, int32_t(0)); }
	inline void Push(Evaluation& ev, IntOneExpression*) { ev.PushInPlace(ExpressionValueType::Int, int32_t(1)); }
	inline void Push(Evaluation& ev, TrueExpression*) { ev.PushInPlace(ExpressionValueType::Bool, uint32_t(1)); }
	inline void Push(Evaluation& ev, FalseExpression*) { ev.PushInPlace(ExpressionValueType::Bool, uint32_t(0)); }
	inline void Push(Evaluation& ev, NoObjectExpression*) { ev.PushInPlace(ExpressionValueType::Object, static_cast<UObject*>(nullptr)); }
	// A Byte value, not an Int; the Int accessors accept it.
	inline void Push(Evaluation& ev, IntConstByteExpression* node) { ev.PushInPlace(ExpressionValueType::Byte, node->Value); }
}

#define VE_EVALUATOR_LEAF_KINDS(X) \
	X(LocalVariable) X(InstanceVariable) X(DefaultVariable) X(Self) X(IntConst) X(FloatConst) X(StringConst) X(ObjectConst) \
	X(NameConst) X(ByteConst) X(IntZero) X(IntOne) X(True) X(False) X(NoObject) X(IntConstByte)

// Evaluates a child that finishes on its first visit (a variable or a constant) at once, as the evaluation
// loop would when it came to it, and answers true; answers false for other children, and while a breakpoint
// may sit on such a child (the loop looks for them at every node it takes). The child's value lands on the
// value stack. A leaf raises no break, so the node being executed stays the parent.
[[gnu::always_inline]] inline bool EvaluateLeafNow(Evaluation& ev, Expression* child)
{
	if (!child || !ev.LeavesNow())
		return false;
	switch (child->Kind)
	{
#define VE_EVALUATOR_LEAF(name) \
	case ExpressionKind::name: \
		EvaluatorLeaves::Push(ev, static_cast<name##Expression*>(child)); \
		return true;
		VE_EVALUATOR_LEAF_KINDS(VE_EVALUATOR_LEAF)
#undef VE_EVALUATOR_LEAF
	default:
		return false;
	}
}
