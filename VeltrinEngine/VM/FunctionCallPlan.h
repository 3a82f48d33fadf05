#pragma once

#include "Utils/Array.h"
#include "UObject/UFunction.h"
#include "Utils/NameString.h"
#include "VM/EventName.h"
#include "VM/ExpressionValue.h"
#include "VM/InlineTextNatives.h"
#include "VM/NativeFunc.h"

#include <cstddef>
#include <cstdint>

class UProperty;
class UStruct;

// An argument of a call made with plain values (Frame::CallPlainInto): its kind and its bytes (as many as the
// kind has; a row of them is made without building them).
struct PlainArgument
{
	ExpressionValueType Kind;
	alignas(void*) uint8_t Bytes[sizeof(void*)];
};

// What every call of one function needs to know of its declaration and of the native registry, worked
// out at its first call instead of at each one. It holds while the function's name, flags, declaring
// struct and property list and the registry's generation stay as they were; a call that finds one of them changed makes it
// afresh (FunctionCallPlan::For).
struct FunctionCallPlan
{
	// A parameter of a script function: where its local lives and how an argument is stored into it.
	struct Parameter
	{
		UProperty* Property = nullptr;
		size_t Offset = 0;
		ExpressionValueType Kind = ExpressionValueType::Nothing;
		// An argument of exactly this kind is copied as Size plain bytes (no conversion is involved); 0 when
		// every argument goes through ExpressionValue::Store.
		uint8_t PlainSize = 0;
		// A single string, which an argument that is a string is assigned to (and copied out of) directly.
		bool String = false;
		bool Out = false;
	};

	// The plan of func, made or made again when what it was made from has changed. A declaration the
	// plan cannot be made from raises the error a call would raise.
	static const FunctionCallPlan& For(UFunction* func)
	{
		const FunctionCallPlan* plan = func->CallPlan.get();
		if (plan && plan->Generation == NativeFunctions::Generation() && plan->PropertyData == func->Properties.data() &&
			plan->PropertyCount == func->Properties.size() && plan->Name == func->Name && plan->FunctionFlags == func->FunctionFlags &&
			plan->DeclaringStruct == func->DeclaringStruct)
			return *plan;
		return Make(func);
	}
	static const FunctionCallPlan& Make(UFunction* func);

	// Tells this plan from every other made in the process (never 0), so that what a caller worked out for
	// one plan is not taken for another's.
	uint64_t Serial = 0;

	// What the plan was made from.
	uint64_t Generation = 0;
	NameString Name;
	uint32_t FunctionFlags = 0;
	const UStruct* DeclaringStruct = nullptr;
	UProperty* const* PropertyData = nullptr;
	size_t PropertyCount = 0;

	// Whether a call of the function is also an event test by number (UObject::IsEventEnabled).
	const EventName* Event = nullptr;

	// Natives. The implementation the registry gives the function (an empty one when none is registered).
	const NativeFuncInvoker* Native = nullptr;
	// Whether the declaration has at least the argument slots that the native's binder reads, so the
	// binder need not look at the frame again.
	bool SlotsChecked = false;
	// When the properties are parameters followed by at most the return value, the number of those
	// parameters: the evaluator's argument values can then be the slots where they lie. -1 otherwise.
	int32_t SlotParameters = -1;
	// The return value's property (the last one) for such a layout; null without a return value.
	UProperty* SlotReturn = nullptr;
	// The return slot's default when it is a plain kind: its kind and its storage bytes. Nothing when the
	// default must be built (texts, structs, arrays) or cannot be (an unsupported kind raises then).
	ExpressionValueType PlainReturnKind = ExpressionValueType::Nothing;
	alignas(void*) uint8_t PlainReturnStorage[sizeof(ExpressionValue::Storage)] = {};
	// The return slot's default is the empty string.
	bool StringReturn = false;
	// The string native of Object the evaluator works out itself, when the function is one.
	TextNative Text = TextNative::None;

	// Script functions. Whether the layout passed the checks of Frame::AllocLocals; the locals are then
	// built by the plan.
	bool LayoutChecked = false;
	// Every local is a plain value whose construction is zero bytes and whose destruction is nothing, or a
	// single string (at one of StringLocals): the plan builds and destroys the locals itself.
	bool PlainLocals = false;
	Array<size_t> StringLocals;
	size_t LocalsSize = 0;
	size_t LocalsAlignment = 1;
	// The parameters in order (the return value too), which pair with the arguments in order.
	Array<Parameter> Parameters;
	// Whether any parameter is an out parameter.
	bool HasOut = false;
	// The plan builds the locals (a parameter without an argument holds its default then) and no parameter
	// is an out parameter: a call with plain argument values of exactly the parameters' kinds
	// (Frame::CallPlainInto) copies them in as their bytes and needs nothing else of them.
	bool PlainCall = false;
	// The return value's property, whose default stands for a result the code left Nothing; null for none.
	UProperty* Return = nullptr;

	// The plan this one replaced. A call keeps using the plan it started with while its code runs, and
	// what that code calls may make the plan afresh.
	std::unique_ptr<FunctionCallPlan, FunctionCallPlanDelete> Previous;
};
