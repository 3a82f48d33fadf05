// The evaluator's int and float operators: the natives of class Object that only add, subtract, multiply or
// compare two values of the kind are worked out in place of their call, with the same results, whenever
// the call could not be told apart from running the native. Statements run directly also join texts with
// Object's $ and @ (see ExpressionEvaluatorDirect.cpp).

#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"
#include "VM/ScriptMath.h"

#include <cstdint>

namespace
{
	using Op = InlineOperator;

	struct OperatorName
	{
		const char* Name;
		Op Operator;
	};

	constexpr OperatorName OperatorNames[] = {
		{ "Add_IntInt", Op::AddInt }, { "Subtract_IntInt", Op::SubtractInt }, { "Multiply_IntInt", Op::MultiplyInt },
		{ "Less_IntInt", Op::LessInt }, { "LessEqual_IntInt", Op::LessEqualInt }, { "Greater_IntInt", Op::GreaterInt },
		{ "GreaterEqual_IntInt", Op::GreaterEqualInt }, { "EqualEqual_IntInt", Op::EqualInt }, { "NotEqual_IntInt", Op::NotEqualInt },
		{ "Add_FloatFloat", Op::AddFloat }, { "Subtract_FloatFloat", Op::SubtractFloat }, { "Multiply_FloatFloat", Op::MultiplyFloat },
		{ "Less_FloatFloat", Op::LessFloat }, { "LessEqual_FloatFloat", Op::LessEqualFloat }, { "Greater_FloatFloat", Op::GreaterFloat },
		{ "GreaterEqual_FloatFloat", Op::GreaterEqualFloat }, { "NotEqual_FloatFloat", Op::NotEqualFloat },
		{ "Concat_StrStr", Op::ConcatString }, { "At_StrStr", Op::AtString },
		{ "AddAdd_PreInt", Op::PreIncrementInt }, { "AddAdd_Int", Op::IncrementInt }, { "SubtractSubtract_PreInt", Op::PreDecrementInt },
		{ "SubtractSubtract_Int", Op::DecrementInt }, { "AddEqual_IntInt", Op::AddEqualInt }, { "SubtractEqual_IntInt", Op::SubtractEqualInt },
		{ "AddEqual_FloatFloat", Op::AddEqualFloat }, { "SubtractEqual_FloatFloat", Op::SubtractEqualFloat },
		{ "MultiplyEqual_FloatFloat", Op::MultiplyEqualFloat },
	};

	// The operator the function's native is, when the native registered under its index is Object's of that
	// name and the function declares exactly its two operands and its result.
	Op Resolve(const UFunction* func)
	{
		if (!NativeFunctions::ObjectRegistrationOf(func))
			return Op::None;
		Op op = Op::None;
		for (const OperatorName& entry : OperatorNames)
		{
			if (func->Name == NameString(entry.Name))
				op = entry.Operator;
		}
		if (op == Op::None)
			return Op::None;
		bool floats = InlineOperators::IsFloat(op) || InlineOperators::ChangesFloat(op);
		ExpressionValueType operand = floats ? ExpressionValueType::Float
			: InlineOperators::IsText(op) ? ExpressionValueType::String : ExpressionValueType::Int;
		ExpressionValueType result = InlineOperators::GivesBool(op) ? ExpressionValueType::Bool : operand;
		const Array<UProperty*>& props = func->Properties;
		size_t operands = InlineOperators::OperandCount(op);
		if (props.size() != operands + 1)
			return Op::None;
		for (size_t i = 0; i < operands; i++)
		{
			if ((props[i]->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) != UProperty::PropertyParm || props[i]->ValueType != operand)
				return Op::None;
		}
		// An operator that changes its first operand only does so through an out parameter.
		if (InlineOperators::Changes(op) && !(props[0]->PropertyFlags & UProperty::PropertyOutParm))
			return Op::None;
		UProperty* returned = props[operands];
		if ((returned->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) != (UProperty::PropertyParm | UProperty::PropertyReturnParm) || returned->ValueType != result)
			return Op::None;
		return op;
	}
}

InlineOperator InlineOperators::Refresh(NativeFunctionExpression* node, UFunction* func)
{
	OperatorCache& cache = node->Operator;
	cache.Operator = Resolve(func);
	cache.Function = func;
	cache.Generation = uint32_t(NativeFunctions::Generation());
	return cache.Operator;
}

bool RunInlineOperator(Evaluation& ev, NativeFunctionExpression* node, UFunction* func)
{
	if (!func || node->Args.size() != 2 || !ExpressionEvaluator::DirectPath)
		return false;
	Op op = InlineOperators::Of(node, func);
	// A call on None, a traced call and one the object's state may ignore go the way of every call.
	UObject* self = ev.Context;
	if (!InlineOperators::InEvaluation(op) || !self || !Frame::Tracepoints.empty() || !self->DisabledEvents.empty() || !ev.HasValues(2))
		return false;
	const ExpressionValue& a = ev.Top(1);
	const ExpressionValue& b = ev.Top();
	ExpressionValueType operand = InlineOperators::IsFloat(op) ? ExpressionValueType::Float : ExpressionValueType::Int;
	// Other kinds convert inside the native, which also reports what does not convert.
	if (a.GetType() != operand || b.GetType() != operand || !a.ValuePtr || !b.ValuePtr)
		return false;
	int32_t i = 0;
	float f = 0.0f;
	bool truth = false;
	if (operand == ExpressionValueType::Int)
	{
		int32_t x = *static_cast<const int32_t*>(a.ValuePtr);
		int32_t y = *static_cast<const int32_t*>(b.ValuePtr);
		if (InlineOperators::GivesBool(op))
			truth = InlineOperators::CompareInt(op, x, y);
		else
			i = InlineOperators::Int(op, x, y);
	}
	else
	{
		float x = *static_cast<const float*>(a.ValuePtr);
		float y = *static_cast<const float*>(b.ValuePtr);
		if (InlineOperators::GivesBool(op))
			truth = InlineOperators::CompareFloat(op, x, y);
		else
			f = InlineOperators::Float(op, x, y);
	}
	// The result takes the operands' place, as a native's does.
	ev.DropTop();
	ev.DropTop();
	if (InlineOperators::GivesBool(op))
		ev.PushInPlace(ExpressionValueType::Bool, uint32_t(truth ? 1 : 0));
	else if (operand == ExpressionValueType::Int)
		ev.PushInPlace(ExpressionValueType::Int, i);
	else
		ev.PushInPlace(ExpressionValueType::Float, f);
	ev.Done();
	return true;
}
