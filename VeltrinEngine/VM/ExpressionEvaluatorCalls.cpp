// The evaluator's function calls: virtual, final, global and native, and the two logical operators that
// are evaluated without a call.

#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/FunctionLookup.h"
#include "VM/InlineTextNatives.h"
#include "VM/NativeFunc.h"

#include <string>
#include <utility>

using EV = ExpressionEvaluator;

// First visit of a call: arguments are evaluated in the caller's own context, argument 0 first. The leading
// arguments that are variables or constants are evaluated at once; when all are, answers true with the
// context back as it was, and the call follows in the same visit. Otherwise the context is kept on the
// context stack until the other arguments are done.
static bool StartCall(Evaluation& ev, Expression* node, const ExpressionList& args)
{
	UObject* context = ev.Context;
	ev.Context = ev.Self;
	uint64_t now = 0;
	while (now < args.size() && EvaluateLeafNow(ev, args[now]))
		now++;
	if (now == args.size())
	{
		ev.Context = context;
		Frame::CurrentExpression = node;
		return true;
	}
	ev.PushContext(context);
	for (uint64_t i = args.size(); i > now; i--)
		ev.Evaluate(args[i - 1]);
	return false;
}

// The context of a call's later visit: the one its first visit kept.
static void RestoreContext(Evaluation& ev, int32_t visits)
{
	if (visits != 0)
		ev.Context = ev.PopContext();
}

// Second visit: calls func on the restored context with the argument values, which then leave the stack.
// A function that was not found is a script error, after which Nothing stands for the result; its message
// is only written then.
template<typename NotFound>
static void FinishCall(Evaluation& ev, UFunction* func, size_t argCount, NotFound&& notFound)
{
	ev.RequireValues(argCount);
	if (!func)
	{
		Frame::ThrowException(notFound());
		ExpressionValue::PopValues(argCount);
		return ev.FinishWithNothing();
	}
	Frame::CallOnValueStack(func, ev.Context, argCount);
	ev.Done();
}

// The native indices of the logical and and or, which evaluate their second operand only when needed.
constexpr int32_t NativeAndAnd = 130;
constexpr int32_t NativeOrOr = 132;

static void ShortCircuit(Evaluation& ev, NativeFunctionExpression* node, int32_t visits)
{
	// And stops at a false first operand, or at a true one.
	bool stopValue = node->NativeIndex == NativeOrOr;
	if (visits == 0)
	{
		ev.PushContext(ev.Context);
		ev.Context = ev.Self;
		return ev.Evaluate(node->Args.size() > 0 ? node->Args[0] : nullptr);
	}
	bool operand = ev.PopValue().ToBool();
	if (visits == 1 && operand != stopValue)
		return ev.Evaluate(node->Args.size() > 1 ? node->Args[1] : nullptr);
	ev.Context = ev.PopContext();
	ev.Finish(ExpressionValue::BoolValue(operand));
}

namespace EvaluatorSteps
{
	void Step(Evaluation& ev, VirtualFunctionExpression* node, int32_t visits)
	{
		if (visits == 0 && !StartCall(ev, node, node->Args))
			return;
		RestoreContext(ev, visits);
		FinishCall(ev, FindCalledFunction(ev.Context, node->Name, true), node->Args.size(),
			[node] { return "Script virtual function " + node->Name.ToString() + " not found!"; });
	}

	// Super calls are compiled this way.
	void Step(Evaluation& ev, FinalFunctionExpression* node, int32_t visits)
	{
		if (visits == 0 && !StartCall(ev, node, node->Args))
			return;
		RestoreContext(ev, visits);
		FinishCall(ev, node->Function, node->Args.size(), [] { return std::string("Script final function not found!"); });
	}

	void Step(Evaluation& ev, GlobalFunctionExpression* node, int32_t visits)
	{
		if (visits == 0 && !StartCall(ev, node, node->Args))
			return;
		RestoreContext(ev, visits);
		FinishCall(ev, FindCalledFunction(ev.Context, node->Name, false), node->Args.size(),
			[node] { return "Script global function " + node->Name.ToString() + " not found!"; });
	}

	void Step(Evaluation& ev, NativeFunctionExpression* node, int32_t visits)
	{
		if (node->NativeIndex == NativeAndAnd || node->NativeIndex == NativeOrOr)
			return ShortCircuit(ev, node, visits);
		if (visits == 0 && RunTextNativeOnLeaves(ev, node))
			return;
		if (visits == 0 && !StartCall(ev, node, node->Args))
			return;
		RestoreContext(ev, visits);
		UFunction* func = NativeFunctions::GetFunctionByIndex(node->NativeIndex);
		if (RunInlineOperator(ev, node, func) || RunInlineTextNative(ev, node, func))
			return;
		FinishCall(ev, func, node->Args.size(),
			[node] { return "Script native function " + std::to_string(node->NativeIndex) + " not found!"; });
	}
}
