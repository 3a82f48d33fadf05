// The evaluator's string natives: a call of one of Object's string natives whose arguments are already
// strings and ints runs the native's own implementation on them where they lie, without the frame, the
// argument slots and the binder of a native call.

#include "VM/InlineTextNatives.h"

#include "VM/ScriptText.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/FunctionCallPlan.h"
#include "VM/NativeFunc.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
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

	// Whether the call is one for a native worked out here: on an object, untraced, of a function that is
	// such a native and no event, with as many arguments as it may take. Its native then, else None.
	TextNative CalledTextNative(Evaluation& ev, UFunction* func, size_t count)
	{
		// A call on None, a traced call and one the object's state may ignore go the way of every call.
		UObject* self = ev.Context;
		if (!self || !ExpressionEvaluator::DirectPath || !Frame::Tracepoints.empty() || !self->DisabledEvents.empty())
			return TextNative::None;
		return TextNativeCalled(func, count);
	}

	// The arguments of a call, as the native's binder reads them: its texts and its ints in order.
	struct Arguments
	{
		const std::string* Text[2] = {};
		int32_t Number[2] = {};
	};

	// Reads the count arguments of the native, each by readText or readInt (which answer false for one they
	// cannot read); false when one could not be read.
	template<typename ReadText, typename ReadInt>
	bool ReadArguments(TextNative native, size_t count, Arguments& out, ReadText readText, ReadInt readInt)
	{
		size_t texts = 0, numbers = 0;
		for (size_t i = 0; i < count; i++)
		{
			if (TextNativeTakesText(native, i) ? !readText(i, out.Text[texts++]) : !readInt(i, out.Number[numbers++]))
				return false;
		}
		return true;
	}

	// Runs the native on its arguments, drops the drop values its arguments left on the value stack and ends
	// the call node with the result in their place.
	void RunOn(Evaluation& ev, TextNative native, size_t count, const Arguments& args, size_t drop)
	{
		const std::string* const* text = args.Text;
		const int32_t* number = args.Number;
		const std::string& a = *text[0];
		std::string made;
		int32_t integer = 0;
		uint32_t word = 0;
		BitfieldBool truth(&word, 1);
		switch (native)
		{
		case TextNative::Len: ScriptText::Len(a, integer); break;
		case TextNative::InStr: ScriptText::InStr(a, *text[1], integer); break;
		case TextNative::InStrAt: ScriptText::InStr(a, *text[1], count == 3 ? std::optional<int>(number[0]) : std::nullopt, integer); break;
		case TextNative::Mid: ScriptText::Mid(a, number[0], count == 3 ? std::optional<int>(number[1]) : std::nullopt, made); break;
		case TextNative::Left: ScriptText::Left(a, number[0], made); break;
		case TextNative::Right: ScriptText::Right(a, number[0], made); break;
		case TextNative::Caps: ScriptText::Caps(a, made); break;
		case TextNative::Concat: ScriptText::Concat_StrStr(a, *text[1], made); break;
		case TextNative::Less: ScriptText::Less_StrStr(a, *text[1], truth); break;
		case TextNative::Greater: ScriptText::Greater_StrStr(a, *text[1], truth); break;
		case TextNative::LessEqual: ScriptText::LessEqual_StrStr(a, *text[1], truth); break;
		case TextNative::GreaterEqual: ScriptText::GreaterEqual_StrStr(a, *text[1], truth); break;
		case TextNative::Equal: ScriptText::EqualEqual_StrStr(a, *text[1], truth); break;
		case TextNative::NotEqual: ScriptText::NotEqual_StrStr(a, *text[1], truth); break;
		case TextNative::EqualIgnoringCase: ScriptText::ComplementEqual_StrStr(a, *text[1], truth); break;
		case TextNative::None: break;
		}
		for (; drop > 0; drop--)
			ev.DropTop();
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
		default: ev.PushInPlace(ExpressionValueType::Bool, uint32_t(word != 0 ? 1 : 0)); break;
		}
		ev.Done();
	}

	// The variable of a leaf variable node of the kind as its evaluation would reach it: null when its
	// evaluation would have to check it first (or refuse it). Arguments are evaluated on the caller itself.
	// A node without a property (code from a file may name None) is left to its evaluation, which refuses
	// it with its own error.
	const uint8_t* LeafVariable(Evaluation& ev, Expression* node, ExpressionValueType kind)
	{
		if (node->Kind == ExpressionKind::LocalVariable)
		{
			auto* local = static_cast<LocalVariableExpression*>(node);
			if (!ev.LocalData || !local->Variable || local->Variable->ValueType != kind)
				return nullptr;
			const UStruct* layout = ev.LocalsLayout();
			if (!layout || local->Checked.Layout != layout || local->Checked.Size != layout->StructSize)
				return nullptr;
			return static_cast<const uint8_t*>(ev.LocalData) + local->Variable->DataOffset;
		}
		auto* member = static_cast<InstanceVariableExpression*>(node);
		if (!ev.Self || !member->Variable || member->Variable->ValueType != kind)
			return nullptr;
		const PropertyData& block = ev.Self->PropertyData;
		if (!block.Data || !block.Layout || member->Checked.Layout != block.Layout || member->Checked.Size != block.Size)
			return nullptr;
		return static_cast<const uint8_t*>(block.Data) + member->Variable->DataOffset;
	}

	// A leaf argument, as the value its evaluation leaves reads: a text constant or variable, an int constant
	// or variable. False for any other node.
	bool LeafText(Evaluation& ev, Expression* node, const std::string*& out)
	{
		switch (node ? node->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::StringConst:
		{
			auto* constant = static_cast<StringConstExpression*>(node);
			if (!constant->Text)
				constant->Text = std::make_unique<std::string>(constant->Value);
			out = constant->Text.get();
			return true;
		}
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable: out = reinterpret_cast<const std::string*>(LeafVariable(ev, node, ExpressionValueType::String)); return out;
		default: return false;
		}
	}
	bool LeafInt(Evaluation& ev, Expression* node, int32_t& out)
	{
		switch (node ? node->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::IntConst: out = static_cast<IntConstExpression*>(node)->Value; return true;
		case ExpressionKind::IntZero: out = 0; return true;
		case ExpressionKind::IntOne: out = 1; return true;
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		{
			const uint8_t* at = LeafVariable(ev, node, ExpressionValueType::Int);
			if (at)
				std::memcpy(&out, at, sizeof(out));
			return at;
		}
		default: return false;
		}
	}
}

bool TextNativeTakesText(TextNative native, size_t i)
{
	return i == 0 || (i == 1 && native != TextNative::Mid && native != TextNative::Left && native != TextNative::Right);
}

TextNative TextNativeCalled(UFunction* func, size_t count)
{
	if (!func || !(func->FunctionFlags & UFunction::FunctionNative))
		return TextNative::None;
	const FunctionCallPlan& plan = FunctionCallPlan::For(func);
	return plan.Event || !TakesArguments(plan.Text, count) ? TextNative::None : plan.Text;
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
			fits = fits && (props[i]->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) == UProperty::PropertyParm && props[i]->ValueType == kind;
			i++;
		}
		UProperty* result = props[i];
		if (fits && (result->PropertyFlags & (UProperty::PropertyParm | UProperty::PropertyReturnParm)) == (UProperty::PropertyParm | UProperty::PropertyReturnParm) && result->ValueType == shape.Result)
			return shape.Native;
	}
	return TextNative::None;
}

bool RunInlineTextNative(Evaluation& ev, NativeFunctionExpression* node, UFunction* func)
{
	size_t count = node->Args.size();
	if (!ev.HasValues(count))
		return false;
	TextNative native = CalledTextNative(ev, func, count);
	if (native == TextNative::None)
		return false;

	// The arguments as the native's binder reads them when they have its kinds; anything else converts in the
	// binder, which also reports what does not convert.
	Arguments args;
	auto value = [&](size_t i, ExpressionValueType kind) -> const void* {
		const ExpressionValue& v = ev.Top(count - 1 - i);
		return v.GetType() == kind ? v.ValuePtr : nullptr;
	};
	auto readText = [&](size_t i, const std::string*& out) { return (out = static_cast<const std::string*>(value(i, ExpressionValueType::String))) != nullptr; };
	auto readInt = [&](size_t i, int32_t& out) {
		const void* at = value(i, ExpressionValueType::Int);
		if (at)
			out = *static_cast<const int32_t*>(at);
		return at != nullptr;
	};
	if (!ReadArguments(native, count, args, readText, readInt))
		return false;
	RunOn(ev, native, count, args, count);
	return true;
}

bool RunTextNativeOnLeaves(Evaluation& ev, NativeFunctionExpression* node)
{
	size_t count = node->Args.size();
	if (count == 0 || count > 3 || !ev.LeavesNow())
		return false;
	UFunction* func = NativeFunctions::GetFunctionByIndex(node->NativeIndex);
	// The operators the evaluator works out are no such natives.
	const OperatorCache& cache = node->Operator;
	if (!func || (cache.Function == func && cache.Generation == uint32_t(NativeFunctions::Generation()) && cache.Operator != InlineOperator::None))
		return false;
	TextNative native = CalledTextNative(ev, func, count);
	if (native == TextNative::None)
		return false;
	Arguments args;
	auto readText = [&](size_t i, const std::string*& out) { return LeafText(ev, node->Args[i], out); };
	auto readInt = [&](size_t i, int32_t& out) { return LeafInt(ev, node->Args[i], out); };
	if (!ReadArguments(native, count, args, readText, readInt))
		return false;
	// As a call whose arguments are all leaves is.
	Frame::CurrentExpression = node;
	RunOn(ev, native, count, args, 0);
	return true;
}
