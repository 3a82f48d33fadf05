// The evaluator's string natives: a call of one of Object's string natives whose arguments are already
// strings and ints runs the native's own implementation on them where they lie, without the frame, the
// argument slots and the binder of a native call.

#include "VM/InlineTextNatives.h"

#include "Native/NObject.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/FunctionCallPlan.h"
#include "VM/NativeFunc.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace
{
	using Kind = ExpressionValueType;

	struct TextNativeShape
	{
		const char* Name;
		TextNative Native;
		int32_t Slots; // the slots the native's binder reads, its result included
		std::initializer_list<Kind> Parameters;
		Kind Result;
	};

	const TextNativeShape Shapes[] = {
		{ "Len", TextNative::Len, 2, { Kind::String }, Kind::Int },
		{ "InStr", TextNative::InStr, 3, { Kind::String, Kind::String }, Kind::Int },
		{ "InStr", TextNative::InStrAt, 4, { Kind::String, Kind::String, Kind::Int }, Kind::Int },
		{ "Mid", TextNative::Mid, 4, { Kind::String, Kind::Int, Kind::Int }, Kind::String },
		{ "Left", TextNative::Left, 3, { Kind::String, Kind::Int }, Kind::String },
		{ "Right", TextNative::Right, 3, { Kind::String, Kind::Int }, Kind::String },
		{ "Caps", TextNative::Caps, 2, { Kind::String }, Kind::String },
		{ "Concat_StrStr", TextNative::Concat, 3, { Kind::String, Kind::String }, Kind::String },
		{ "Less_StrStr", TextNative::Less, 3, { Kind::String, Kind::String }, Kind::Bool },
		{ "Greater_StrStr", TextNative::Greater, 3, { Kind::String, Kind::String }, Kind::Bool },
		{ "LessEqual_StrStr", TextNative::LessEqual, 3, { Kind::String, Kind::String }, Kind::Bool },
		{ "GreaterEqual_StrStr", TextNative::GreaterEqual, 3, { Kind::String, Kind::String }, Kind::Bool },
		{ "EqualEqual_StrStr", TextNative::Equal, 3, { Kind::String, Kind::String }, Kind::Bool },
		{ "NotEqual_StrStr", TextNative::NotEqual, 3, { Kind::String, Kind::String }, Kind::Bool },
		{ "ComplementEqual_StrStr", TextNative::EqualIgnoringCase, 3, { Kind::String, Kind::String }, Kind::Bool },
	};

	constexpr uint32_t PropertyParm = 0x80;
	constexpr uint32_t PropertyReturnParm = 0x400;

	// The arguments a call may give: all parameters, or all but an optional last int (the position of InStr,
	// the count of Mid).
	bool TakesArguments(TextNative native, size_t count)
	{
		switch (native)
		{
		case TextNative::Len:
		case TextNative::Caps: return count == 1;
		case TextNative::InStrAt:
		case TextNative::Mid: return count == 2 || count == 3;
		default: return count == 2;
		}
	}

	void PushBool(Evaluation& ev, bool truth)
	{
		ev.PushInPlace(ExpressionValueType::Bool, uint32_t(truth ? 1 : 0));
	}
}

TextNative ResolveTextNative(const UFunction* func)
{
	const NativeRegistration* registration = NativeFunctions::ObjectRegistrationOf(func);
	if (!registration)
		return TextNative::None;
	const Array<UProperty*>& props = func->Properties;
	for (const TextNativeShape& shape : Shapes)
	{
		if (func->Name != NameString(shape.Name) || registration->Signature.SlotCount != shape.Slots || props.size() != size_t(shape.Slots))
			continue;
		size_t i = 0;
		bool fits = true;
		for (Kind kind : shape.Parameters)
		{
			fits = fits && (props[i]->PropertyFlags & (PropertyParm | PropertyReturnParm)) == PropertyParm && props[i]->ValueType == kind;
			i++;
		}
		UProperty* result = props[i];
		if (fits && (result->PropertyFlags & (PropertyParm | PropertyReturnParm)) == (PropertyParm | PropertyReturnParm) && result->ValueType == shape.Result)
			return shape.Native;
	}
	return TextNative::None;
}

bool RunInlineTextNative(Evaluation& ev, NativeFunctionExpression* node, UFunction* func)
{
	// A call on None, a traced call and one the object's state may ignore go the way of every call.
	UObject* self = ev.Context;
	size_t count = node->Args.size();
	if (!func || !(func->FunctionFlags & UFunction::FunctionNative) || !self || !Frame::Tracepoints.empty() || !self->DisabledEvents.empty() ||
		!ev.HasValues(count))
		return false;
	const FunctionCallPlan& plan = FunctionCallPlan::For(func);
	TextNative native = plan.Text;
	if (native == TextNative::None || plan.Event || !TakesArguments(native, count))
		return false;

	// The arguments as the native's binder reads them when they have its kinds; anything else converts in the
	// binder, which also reports what does not convert.
	const std::string* text[2] = {};
	int32_t number[2] = {};
	size_t texts = 0, numbers = 0;
	for (size_t i = 0; i < count; i++)
	{
		const ExpressionValue& value = ev.Top(count - 1 - i);
		bool wantsText = i == 0 || ((native != TextNative::Mid && native != TextNative::Left && native != TextNative::Right) && i == 1);
		if (!value.ValuePtr || value.GetType() != (wantsText ? ExpressionValueType::String : ExpressionValueType::Int))
			return false;
		if (wantsText)
			text[texts++] = static_cast<const std::string*>(value.ValuePtr);
		else
			number[numbers++] = *static_cast<const int32_t*>(value.ValuePtr);
	}

	// Worked out before the arguments go, into values of the call's own; the result then takes their place.
	const std::string& a = *text[0];
	std::string made;
	int32_t integer = 0;
	uint32_t word = 0;
	BitfieldBool truth(&word, 1);
	switch (native)
	{
	case TextNative::Len: NObject::Len(a, integer); break;
	case TextNative::InStr: NObject::InStr(a, *text[1], integer); break;
	case TextNative::InStrAt: NObject::InStr(a, *text[1], count == 3 ? std::optional<int>(number[0]) : std::nullopt, integer); break;
	case TextNative::Mid: NObject::Mid(a, number[0], count == 3 ? std::optional<int>(number[1]) : std::nullopt, made); break;
	case TextNative::Left: NObject::Left(a, number[0], made); break;
	case TextNative::Right: NObject::Right(a, number[0], made); break;
	case TextNative::Caps: NObject::Caps(a, made); break;
	case TextNative::Concat: NObject::Concat_StrStr(a, *text[1], made); break;
	case TextNative::Less: NObject::Less_StrStr(a, *text[1], truth); break;
	case TextNative::Greater: NObject::Greater_StrStr(a, *text[1], truth); break;
	case TextNative::LessEqual: NObject::LessEqual_StrStr(a, *text[1], truth); break;
	case TextNative::GreaterEqual: NObject::GreaterEqual_StrStr(a, *text[1], truth); break;
	case TextNative::Equal: NObject::EqualEqual_StrStr(a, *text[1], truth); break;
	case TextNative::NotEqual: NObject::NotEqual_StrStr(a, *text[1], truth); break;
	case TextNative::EqualIgnoringCase: NObject::ComplementEqual_StrStr(a, *text[1], truth); break;
	case TextNative::None: return false;
	}
	ev.DropValues(count);
	switch (native)
	{
	case TextNative::Len:
	case TextNative::InStr:
	case TextNative::InStrAt: ev.PushInPlace(ExpressionValueType::Int, integer); break;
	case TextNative::Mid:
	case TextNative::Left:
	case TextNative::Right:
	case TextNative::Caps:
	case TextNative::Concat:
		ev.PushInPlace(ExpressionValueType::String, std::string());
		static_cast<std::string*>(ev.Top().ValuePtr)->swap(made);
		break;
	default: PushBool(ev, word != 0); break;
	}
	ev.Done();
	return true;
}
