#include "VM/ExpressionEvaluator.h"

#include "Utils/Exception.h"

ExpressionEvaluator::WorkEntry ExpressionEvaluator::WorkStack[ExpressionEvaluator::StackSize];
size_t ExpressionEvaluator::WorkCount = 0;
ExpressionValue ExpressionEvaluator::ValueStack[ExpressionEvaluator::StackSize];
size_t ExpressionEvaluator::ValueCount = 0;
UObject* ExpressionEvaluator::ContextStack[ExpressionEvaluator::StackSize];
size_t ExpressionEvaluator::ContextCount = 0;

// Placeholder bodies until the evaluator lands; they raise.
ExpressionEvalResult ExpressionEvaluator::Eval(Expression*, UObject*, UObject*, void*)
{
	Exception::Throw("ExpressionEvaluator::Eval is not built yet");
}

void ExpressionValue::PopValues(size_t)
{
	Exception::Throw("ExpressionValue::PopValues is not built yet");
}

ExpressionValue ExpressionValue::PopValue()
{
	Exception::Throw("ExpressionValue::PopValue is not built yet");
}
