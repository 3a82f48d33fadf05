#pragma once

// The evaluator's inside: the state of one evaluation and one step function per node kind. Only the
// evaluator's own sources include this.

#include "UObject/UStruct.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionEvaluator.h"

#include <cstddef>
#include <cstdint>

// One run of ExpressionEvaluator::Eval: its objects, its result and the stack counts it found at entry.
// It works strictly above those counts, so evaluations nested through calls share the stacks.
class Evaluation
{
public:
	Evaluation(UObject* context, UObject* self, void* localData);

	// Schedules a child node; it runs before the current node's next visit and leaves its value on the
	// value stack. A missing child stands for a Nothing value.
	void Evaluate(Expression* child);
	// Schedules children so that they run in the order given (their values land in that order).
	void EvaluateInOrder(Expression* first, Expression* second);

	void PushValue(ExpressionValue&& value);
	// The top value of this evaluation; one that is not there raises.
	ExpressionValue PopValue();
	// Raises unless this evaluation has at least count values on the value stack.
	void RequireValues(size_t count) const;

	void PushContext(UObject* object);
	UObject* PopContext();

	// Ends the current node, its value already on the value stack (or none for the kinds that leave none).
	void Done();
	// Ends the current node with its value.
	void Finish(ExpressionValue&& value);
	// The step of a node whose value is its operand's: the operand runs on the first visit, then the node ends.
	void PassOn(Expression* operand, int32_t visits);
	// Ends a node that only sets the statement's mode; it leaves Nothing.
	void FinishWithMode(ExpressionEvalMode mode);

	UObject* Context;
	UObject* Self;
	void* LocalData;
	ExpressionEvalResult Result;
	size_t WorkBase;
	size_t ValueBase;
	size_t ContextBase;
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
