#include "VM/ExpressionEvaluator.h"

#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"

#include <utility>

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

static void BreakAtBreakpoints(Expression* node)
{
	// The debugger may edit the list while it holds a break, so it is indexed afresh each time.
	for (uint64_t i = 0; i < Frame::Breakpoints.size(); i++)
	{
		if (Frame::Breakpoints[i].Enabled && Frame::Breakpoints[i].Statement == node)
			Frame::Break();
	}
}

static void Dispatch(Evaluation& ev, Expression* node, int32_t visits)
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
	Evaluation ev(result, context, self, localData);
	try
	{
		ev.Evaluate(statement);
		while (WorkCount > ev.WorkBase)
		{
			WorkEntry& entry = WorkStack[WorkCount - 1];
			Expression* node = entry.Node;
			int32_t visits = entry.Visits++;
			Frame::CurrentExpression = node;
			// A node is dispatched again after each of its children: a breakpoint stops before its first visit only.
			if (visits == 0 && !Frame::Breakpoints.empty())
				BreakAtBreakpoints(node);
			Dispatch(ev, node, visits);
		}
		if (ValueCount > ev.ValueBase)
		{
			result.Value = std::move(ev.Top());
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
		if (visits == 0)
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
		if (visits == 0)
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
