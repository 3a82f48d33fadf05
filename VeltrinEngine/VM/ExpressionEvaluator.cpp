#include "VM/ExpressionEvaluator.h"

#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"

#include <utility>
#include <vector>

ExpressionEvaluator::WorkEntry ExpressionEvaluator::WorkStack[ExpressionEvaluator::StackSize];
size_t ExpressionEvaluator::WorkCount = 0;
ExpressionValue ExpressionEvaluator::ValueStack[ExpressionEvaluator::StackSize];
size_t ExpressionEvaluator::ValueCount = 0;
UObject* ExpressionEvaluator::ContextStack[ExpressionEvaluator::StackSize];
size_t ExpressionEvaluator::ContextCount = 0;

using EV = ExpressionEvaluator;

// Evaluation cannot go on past a full stack even when a debugger returns from the break.
void Evaluation::StackOverflow(const char* stackName)
{
	std::string message = std::string("Script ") + stackName + " stack overflow";
	Frame::ThrowException(message);
	Exception::Throw(message);
}

void Evaluation::MissingValue()
{
	Exception::Throw("Script expression is missing a value");
}

void Evaluation::EmptyContextStack()
{
	Exception::Throw("Script context stack is empty");
}

NothingExpression Evaluation::MissingChild;

ExpressionValue ReferenceAt(void* location, UProperty* prop)
{
	ExpressionValue value;
	MakeReference(value, location, prop);
	return value;
}

// The enabled breakpoints of Frame::Breakpoints as of one BreakpointEpoch: a set of the statement roots they
// sit on, and whether one sits on a node that roots no statement (then every node is looked for).
namespace
{
	class BreakpointRoots
	{
	public:
		// Whether a breakpoint may stop at the statement's root, or anywhere in an evaluation.
		bool OnRoot(Expression* root)
		{
			Update();
			if (Count == 0)
				return false;
			for (size_t i = Hash(root);; i = (i + 1) & (Table.size() - 1))
			{
				if (Table[i] == root)
					return true;
				if (!Table[i])
					return false;
			}
		}
		bool OnInnerNodes()
		{
			Update();
			return AnyInner;
		}

	private:
		void Update()
		{
			if (Known && Epoch == ExpressionEvaluator::BreakpointEpoch)
				return;
			Known = true;
			Epoch = ExpressionEvaluator::BreakpointEpoch;
			AnyInner = false;
			Count = 0;
			size_t size = 16;
			while (size < Frame::Breakpoints.size() * 2)
				size *= 2;
			Table.assign(size, nullptr);
			for (uint64_t i = 0; i < Frame::Breakpoints.size(); i++)
			{
				const Breakpoint& breakpoint = Frame::Breakpoints[i];
				if (!breakpoint.Enabled || !breakpoint.Statement)
					continue;
				if (breakpoint.Statement->StatementIndex < 0)
				{
					AnyInner = true;
					continue;
				}
				size_t slot = Hash(breakpoint.Statement);
				while (Table[slot] && Table[slot] != breakpoint.Statement)
					slot = (slot + 1) & (Table.size() - 1);
				if (!Table[slot])
					Count++;
				Table[slot] = breakpoint.Statement;
			}
		}

		size_t Hash(const Expression* node) const
		{
			return static_cast<size_t>((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (Table.size() - 1);
		}

		bool Known = false;
		uint32_t Epoch = 0;
		bool AnyInner = false;
		size_t Count = 0;
		std::vector<Expression*> Table;
	};

	BreakpointRoots WatchedRoots;
}

uint32_t ExpressionEvaluator::BreakpointEpoch = 0;

void Evaluation::WatchBreakpointsSlow(Expression* root)
{
	BreakpointEpoch = EV::BreakpointEpoch;
	WatchEveryNode = WatchedRoots.OnInnerNodes();
	WatchNext = WatchEveryNode || (root && WatchedRoots.OnRoot(root));
}

bool ExpressionEvaluator::MayBreakIn(Expression* statement)
{
	return WatchedRoots.OnInnerNodes() || WatchedRoots.OnRoot(statement);
}

static void BreakAtBreakpoints(Expression* node)
{
	// The debugger may edit the list while it holds a break, so it is indexed afresh each time.
	for (uint64_t i = 0; i < Frame::Breakpoints.size(); i++)
	{
		if (Frame::Breakpoints[i].Enabled && Frame::Breakpoints[i].Statement == node)
			Frame::Break();
	}
}

namespace EvaluatorSteps
{
	// Leaves: variables and constants.
#define VE_EVALUATOR_LEAF_STEP(name) \
	void Step(Evaluation& ev, name##Expression* node, int32_t) \
	{ \
		EvaluatorLeaves::Push(ev, node); \
		ev.Done(); \
	}
	VE_EVALUATOR_LEAF_KINDS(VE_EVALUATOR_LEAF_STEP)
#undef VE_EVALUATOR_LEAF_STEP

	// Assignment: the right side is evaluated first, then the left side, then the store (visits 0, 1 and 2;
	// sides that are leaves are taken at once). A Nothing left side (its context was None) stores nothing and
	// the right value stands for the assignment.
	[[gnu::always_inline]] static inline void Assign(Evaluation& ev, Expression* leftSide, Expression* rightSide, int32_t visits)
	{
		if (visits == 0)
		{
			if (!EvaluateLeafNow(ev, rightSide))
				return ev.Evaluate(rightSide);
			visits = 1;
		}
		if (visits == 1 && !EvaluateLeafNow(ev, leftSide))
		{
			ev.SetNextVisit(2);
			return ev.Evaluate(leftSide);
		}
		ev.RequireValues(2);
		ExpressionValue& left = ev.Top();
		if (left.GetType() == ExpressionValueType::Nothing)
		{
			ev.DropTop();
			return ev.Done();
		}
		ExpressionValue& right = ev.Top(1);
		// The same plain kind on both sides is a copy of its bytes; everything else converts.
		if (left.GetType() == right.GetType() && left.ValuePtr && right.ValuePtr)
		{
			switch (left.GetType())
			{
			case ExpressionValueType::Int: *static_cast<int32_t*>(left.ValuePtr) = *static_cast<const int32_t*>(right.ValuePtr); break;
			case ExpressionValueType::Float: *static_cast<float*>(left.ValuePtr) = *static_cast<const float*>(right.ValuePtr); break;
			case ExpressionValueType::Byte: *static_cast<uint8_t*>(left.ValuePtr) = *static_cast<const uint8_t*>(right.ValuePtr); break;
			case ExpressionValueType::Object: *static_cast<UObject**>(left.ValuePtr) = *static_cast<UObject* const*>(right.ValuePtr); break;
			case ExpressionValueType::Bool: left.BoolRef = right.ToBool(); break;
			// A temporary text (a call's result) is released right after: its memory is taken over.
			case ExpressionValueType::String:
				if (right.IsVariable())
					*static_cast<std::string*>(left.ValuePtr) = *static_cast<const std::string*>(right.ValuePtr);
				else
					*static_cast<std::string*>(left.ValuePtr) = std::move(*static_cast<std::string*>(right.ValuePtr));
				break;
			default: left.Store(right); break;
			}
		}
		else
		{
			left.Store(right);
		}
		ev.SinkTop();
		ev.Done();
	}

	void Step(Evaluation& ev, LetExpression* node, int32_t visits) { Assign(ev, node->LeftSide, node->RightSide, visits); }
	void Step(Evaluation& ev, LetBoolExpression* node, int32_t visits) { Assign(ev, node->LeftSide, node->RightSide, visits); }
}

// The kinds most code is made of are stepped here, where their steps inline; the rest through Dispatch.
[[gnu::noinline]] static void Dispatch(Evaluation& ev, Expression* node, int32_t visits)
{
	switch (node->Kind)
	{
#define VE_EVALUATOR_CASE(name) \
	case ExpressionKind::name: \
		EvaluatorSteps::Step(ev, static_cast<name##Expression*>(node), visits); \
		break;
		VE_EXPRESSION_KINDS(VE_EVALUATOR_CASE)
#undef VE_EVALUATOR_CASE
	default:
		Exception::Throw("Unknown script expression kind");
	}
}

ExpressionEvalResult ExpressionEvaluator::Eval(Expression* statement, UObject* context, UObject* self, void* localData)
{
	ExpressionEvalResult result;
	Eval(result, statement, context, self, localData);
	return result;
}

void ExpressionEvaluator::Eval(ExpressionEvalResult& result, Expression* statement, UObject* context, UObject* self, void* localData)
{
	result.Clear();
	// With no frame running, the debugger may have edited the breakpoints since the last evaluation.
	if (WorkCount == 0 && Frame::Callstack.empty())
		BreakpointsMayHaveChanged();
	Evaluation ev(result, context, self, localData);
	ev.WatchBreakpoints(statement);
	try
	{
		ev.Evaluate(statement);
		while (WorkCount > ev.WorkBase)
		{
			WorkEntry& entry = WorkStack[WorkCount - 1];
			Expression* node = entry.Node;
			int32_t visits = entry.Visits++;
			Frame::CurrentExpression = node;
			if (ev.BreakpointEpoch != BreakpointEpoch) [[unlikely]]
				ev.WatchBreakpoints(nullptr);
			// A node is dispatched again after each of its children: a breakpoint stops before its first visit only.
			if (visits == 0 && ev.WatchNext) [[unlikely]]
			{
				ev.WatchNext = ev.WatchEveryNode;
				BreakAtBreakpoints(node);
			}
			switch (node->Kind)
			{
#define VE_EVALUATOR_HOT_CASE(name) \
	case ExpressionKind::name: \
		EvaluatorSteps::Step(ev, static_cast<name##Expression*>(node), visits); \
		break;
				VE_EVALUATOR_LEAF_KINDS(VE_EVALUATOR_HOT_CASE)
			case ExpressionKind::Let:
				EvaluatorSteps::Assign(ev, static_cast<LetExpression*>(node)->LeftSide, static_cast<LetExpression*>(node)->RightSide, visits);
				break;
			case ExpressionKind::LetBool:
				EvaluatorSteps::Assign(ev, static_cast<LetBoolExpression*>(node)->LeftSide, static_cast<LetBoolExpression*>(node)->RightSide, visits);
				break;
				VE_EVALUATOR_HOT_CASE(JumpIfNot)
				VE_EVALUATOR_HOT_CASE(Jump)
				VE_EVALUATOR_HOT_CASE(Return)
				VE_EVALUATOR_HOT_CASE(NativeFunction)
				VE_EVALUATOR_HOT_CASE(FinalFunction)
				VE_EVALUATOR_HOT_CASE(VirtualFunction)
#undef VE_EVALUATOR_HOT_CASE
			default:
				Dispatch(ev, node, visits);
				break;
			}
		}
		// The result's value is still the Nothing it started with.
		if (ValueCount > ev.ValueBase)
		{
			result.Value.MoveFrom(ev.Top());
			ev.DropTop();
		}
		// Only damaged code leaves more than one value; they must not pile up on the shared stack.
		if (ValueCount > ev.ValueBase)
			ExpressionValue::PopValues(ValueCount - ev.ValueBase);
	}
	catch (...)
	{
		WorkCount = ev.WorkBase;
		ContextCount = ev.ContextBase;
		if (ValueCount > ev.ValueBase)
			ExpressionValue::PopValues(ValueCount - ev.ValueBase);
		throw;
	}
}

void ExpressionValue::PopValues(size_t count)
{
	if (count > EV::ValueCount)
		Exception::Throw("Script value stack has fewer values than are popped");
	for (; count > 0; count--)
		EV::ValueStack[--EV::ValueCount].Release();
}

ExpressionValue ExpressionValue::PopValue()
{
	if (EV::ValueCount == 0)
		Exception::Throw("Script value stack is empty");
	ExpressionValue& slot = EV::ValueStack[EV::ValueCount - 1];
	ExpressionValue value(std::move(slot));
	slot.Release();
	EV::ValueCount--;
	return value;
}

namespace EvaluatorSteps
{
	// Statements.

	void Step(Evaluation& ev, ReturnExpression* node, int32_t visits)
	{
		if (visits == 0 && !EvaluateLeafNow(ev, node->Value))
			return ev.Evaluate(node->Value);
		ev.Result.Mode = ExpressionEvalMode::Return;
		ev.Done();
	}

	void Step(Evaluation& ev, SwitchExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Condition);
		ev.Result.Mode = ExpressionEvalMode::Switch;
		ev.Done();
	}

	void Step(Evaluation& ev, JumpExpression* node, int32_t)
	{
		ev.Result.Mode = ExpressionEvalMode::Jump;
		ev.Result.JumpOffset = node->Offset;
		ev.FinishWithNothing();
	}

	void Step(Evaluation& ev, JumpIfNotExpression* node, int32_t visits)
	{
		if (visits == 0 && !EvaluateLeafNow(ev, node->Condition))
			return ev.Evaluate(node->Condition);
		ev.RequireValues(1);
		bool condition = ev.Top().ToBool();
		ev.DropTop();
		if (!condition)
		{
			ev.Result.Mode = ExpressionEvalMode::Jump;
			ev.Result.JumpOffset = node->Offset;
		}
		ev.Done();
	}

	void Step(Evaluation& ev, StopExpression*, int32_t) { ev.FinishWithMode(ExpressionEvalMode::Stop); }

	void Step(Evaluation& ev, AssertExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Condition);
		if (!ev.PopValue().ToBool())
		{
			std::string selfName = ev.Self ? ev.Self->Name.ToString() : "None";
			Frame::ThrowException("Script assert failed for " + selfName + " line " + std::to_string(node->Line));
		}
		ev.FinishWithNothing();
	}

	// A case reached by falling through from the case before does nothing.
	void Step(Evaluation& ev, CaseExpression*, int32_t) { ev.FinishWithNothing(); }
	void Step(Evaluation& ev, NothingExpression*, int32_t) { ev.FinishWithNothing(); }
	void Step(Evaluation& ev, FunctionArgumentsExpression*, int32_t) { ev.FinishWithNothing(); }

	void Step(Evaluation& ev, LabelTableExpression*, int32_t)
	{
		Frame::ThrowException("Label table expression is not implemented");
		ev.FinishWithNothing();
	}

	void Step(Evaluation& ev, GotoLabelExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Value);
		ExpressionValue label = ev.PopValue();
		ev.Result.Label = label.ToName();
		ev.Result.Mode = ExpressionEvalMode::GotoLabel;
		ev.Done();
	}

	void Step(Evaluation& ev, EatStringExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Value);
		ev.PopValue();
		ev.FinishWithNothing();
	}

	void Step(Evaluation& ev, Unknown0x15Expression*, int32_t) { ev.FinishWithMode(ExpressionEvalMode::Stop); }

	void Step(Evaluation& ev, SkipExpression* node, int32_t visits) { ev.PassOn(node->Value, visits); }

	void Step(Evaluation& ev, Unknown0x2bExpression* node, int32_t visits) { ev.PassOn(node->Value, visits); }

	void Step(Evaluation& ev, NativeParmExpression*, int32_t)
	{
		Frame::ThrowException("Native parm expression is not implemented");
		ev.Done();
	}

	void Step(Evaluation& ev, Unknown0x46Expression*, int32_t)
	{
		Frame::ThrowException("Unknown0x46 expression encountered");
		ev.FinishWithNothing();
	}

	void Step(Evaluation& ev, ConstructExpression*, int32_t)
	{
		Frame::ThrowException("Construct expression not implemented");
		ev.FinishWithNothing();
	}

	// Foreach loops.

	void Step(Evaluation& ev, IteratorExpression* node, int32_t visits)
	{
		if (visits == 0)
			return ev.Evaluate(node->Value);
		delete ev.Result.NewIterator;
		ev.Result.NewIterator = Frame::CreatedIterator;
		Frame::CreatedIterator = nullptr;
		ev.Result.Mode = ExpressionEvalMode::Iterator;
		ev.Result.JumpOffset = node->EndOffset;
		ev.Done();
	}

	void Step(Evaluation& ev, IteratorPopExpression*, int32_t) { ev.FinishWithMode(ExpressionEvalMode::IteratorPop); }

	void Step(Evaluation& ev, IteratorNextExpression*, int32_t) { ev.FinishWithMode(ExpressionEvalMode::IteratorNext); }
}
