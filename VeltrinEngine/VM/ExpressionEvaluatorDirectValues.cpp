// The translation of the values of statements run directly: variables, constants, operators, conversions
// and Object's string natives, by the kind each gives (see ExpressionEvaluatorDirect.h).

#include "VM/ExpressionEvaluatorDirectTranslator.h"

namespace
{
	// Where a local or instance variable node, or a member (of a member) of a struct such a variable holds,
	// keeps its value: the address, the property of the value and that of the variable (which the run's
	// block must fit; a member fits its struct or the node is not run here). Null for any other node.
	UProperty* Locate(const Expression* node, Operand& at, UProperty*& variable, int depth = 0)
	{
		// A chain such as A.B.C goes one level deeper for each member, so MaxDepth bounds the
		// recursion here for callers that keep no depth of their own, such as Object and Name.
		if (!node || depth > MaxDepth)
			return nullptr;
		if (node->Kind == ExpressionKind::StructMember)
		{
			const auto* member = static_cast<const StructMemberExpression*>(node);
			UProperty* field = member->Field;
			Operand inside;
			// The holder is located first, so the base and offset of the whole chain build up from
			// the variable outwards. The cast gives null both for a null result and for a holder
			// that is no struct, and either one ends in the refusal below.
			auto* holder = dynamic_cast<UStructProperty*>(field ? Locate(member->Struct, inside, variable, depth + 1) : nullptr);
			const UStruct* layout = holder ? holder->Struct : nullptr;
			// The sum is taken in 64 bits so that an offset too large for the operand's 32 bits is
			// refused instead of wrapping. A struct at offset 40 with the field at 8 gives 48, on
			// the same base as the struct.
			if (!layout || !VariableFits(layout, layout->StructSize, field) || uint64_t(inside.Offset) + field->DataOffset > UINT32_MAX)
				return nullptr;
			at = { uint32_t(inside.Offset + field->DataOffset), inside.Base };
			return field;
		}
		UProperty* prop = nullptr;
		if (node->Kind == ExpressionKind::LocalVariable)
			prop = static_cast<const LocalVariableExpression*>(node)->Variable;
		else if (node->Kind == ExpressionKind::InstanceVariable)
			prop = static_cast<const InstanceVariableExpression*>(node)->Variable;
		if (!prop || prop->DataOffset > UINT32_MAX)
			return nullptr;
		// Only the root of a member chain gets here, so variable ends up as the property of the
		// whole struct while the property returned is that of the innermost member.
		at = { uint32_t(prop->DataOffset), uint8_t(node->Kind == ExpressionKind::LocalVariable ? Locals : Instance) };
		variable = prop;
		return prop;
	}

}

namespace Direct
{
	UProperty* DirectVariable(const Expression* node, Operand& at, UProperty*& variable)
	{
		// Both outputs may already be written when the kind is then refused and null is returned,
		// so a caller must test the result before it uses them.
		UProperty* prop = Locate(node, at, variable);
		return prop && IsDirectKind(prop->ValueType) ? prop : nullptr;
	}

	UProperty* Translator::Variable(const Expression* node, Operand& out)
	{
		// The offsets of a callee's parameters mean nothing in the caller's block, so while a
		// callee is computed in place a node has to resolve to the operand of an argument.
		if (Inlining)
			return InlinedParameter(node, out);
		UProperty* variable = nullptr;
		UProperty* prop = DirectVariable(node, out, variable);
		// The entry names the variable at the root, not the member, because it is the variable
		// that must fit the run's block. A variable read twice is noted twice, and the entry stays
		// when VariableOfKind then refuses the kind, until Restore cuts the list back.
		if (prop)
			Out.Variables.push_back({ variable, out.Base });
		return prop;
	}

	bool Translator::VariableOfKind(const Expression* node, ExpressionValueType kind, Operand& out)
	{
		UProperty* prop = Variable(node, out);
		// The kind must match exactly: an int variable is refused where a float is wanted, and
		// only an explicit conversion node bridges the two.
		return prop && prop->ValueType == kind;
	}

	Operand Translator::TextAt(std::string value)
	{
		// The operand holds a byte offset and no pointer, so it stays right when Texts grows and
		// moves its strings. The third text, for example, is at 2 * sizeof(std::string).
		Out.Texts.push_back(std::move(value));
		return { uint32_t((Out.Texts.size() - 1) * sizeof(std::string)), Texts };
	}

	InlineOperator Translator::OperatorOf(NativeFunctionExpression* call)
	{
		for (Expression* arg : call->Args)
		{
			if (!arg)
				return InlineOperator::None;
		}
		UFunction* func = NativeFunctions::GetFunctionByIndex(call->NativeIndex);
		InlineOperator op = func ? InlineOperators::Of(call, func) : InlineOperator::None;
		// The count is checked here because Operator and String read Args[0] and Args[1] without
		// looking at the size.
		return op != InlineOperator::None && call->Args.size() == InlineOperators::OperandCount(op) ? op : InlineOperator::None;
	}

	TextNative Translator::TextNativeOf(NativeFunctionExpression* call)
	{
		for (Expression* arg : call->Args)
		{
			if (!arg)
				return TextNative::None;
		}
		// These two may skip their second operand, which a text native cannot do as all its
		// arguments are computed first; Logical translates them.
		if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
			return TextNative::None;
		UFunction* func = NativeFunctions::GetFunctionByIndex(call->NativeIndex);
		// The operators the evaluator works out are no such natives.
		if (!func || InlineOperators::Of(call, func) != InlineOperator::None)
			return TextNative::None;
		return TextNativeCalled(func, call->Args.size());
	}

	bool Translator::TextCall(NativeFunctionExpression* call, TextNative native, Operand& out, int depth, const Operand* into)
	{
		if (Inlining)
			return false;
		size_t count = call->Args.size();
		Operand args[3];
		// Arguments are translated from left to right, so their operations run in that order
		// before the native's own. A refusal part way leaves the operations of the earlier
		// arguments in Out, for the caller to undo.
		for (size_t i = 0; i < count && i < 3; i++)
		{
			if (!(TextNativeTakesText(native, i) ? String(call->Args[i], args[i], depth + 1) : Int(call->Args[i], args[i], depth + 1)))
				return false;
		}
		Code code = Code::Exit;
		switch (native)
		{
		case TextNative::Len: code = Code::TextLength; break;
		case TextNative::InStr: code = Code::InStr; break;
		// Without the position it is the plain search.
		case TextNative::InStrAt: code = count == 3 ? Code::InStrAt : Code::InStr; break;
		case TextNative::Mid: code = count == 3 ? Code::MidCount : Code::Mid; break;
		case TextNative::Left: code = Code::Left; break;
		case TextNative::Right: code = Code::Right; break;
		case TextNative::Caps: code = Code::Caps; break;
		// Concatenation is emitted by String itself, as an operator.
		case TextNative::None:
		case TextNative::Concat: return false;
		default:
			// The code is found by its distance from Less: the native two after Less becomes the
			// code two after LessText. The assert compares only the two ends, so the values
			// between must be kept in the same order in both enums. A native outside this range
			// needs a case of its own above.
			static_assert(uint8_t(TextNative::EqualIgnoringCase) - uint8_t(TextNative::Less) == uint8_t(Code::EqualTextIgnoringCase) - uint8_t(Code::LessText));
			code = Code(uint8_t(Code::LessText) + (uint8_t(native) - uint8_t(TextNative::Less)));
			break;
		}
		uint32_t aux = 0;
		// An operation has room for a result and two operands, so a third goes to Extra and aux
		// holds its index: with two entries already there, the new one gets aux 2. An aux of 0 can
		// mean the first entry or no third operand, and only the code tells which.
		if (count == 3)
		{
			Out.Extra.push_back(args[2]);
			aux = uint32_t(Out.Extra.size() - 1);
		}
		CallsOperators = true;
		// Text results need a std::string slot in Texts, while an int or a truth fits a scratch
		// slot.
		out = into ? *into : TextNativeGivesText(native) ? TextAt(std::string()) : Temporary();
		Emit(code, out, args[0], args[1], aux);
		return true;
	}

	// A leaf sets out to where its value already lies and ignores into; only computed nodes write
	// there. A caller that needs the value in one given place must compare the two afterwards, as
	// Place does for truths.
	bool Translator::Int(Expression* node, Operand& out, int depth, const Operand* into)
	{
		if (!node || depth > MaxDepth)
			return false;
		switch (node->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Int, out);
		case ExpressionKind::IntConst: out = Constant(static_cast<IntConstExpression*>(node)->Value); return true;
		case ExpressionKind::IntZero: out = Constant(int32_t(0)); return true;
		case ExpressionKind::IntOne: out = Constant(int32_t(1)); return true;
		// The int operators' natives and assignments to ints take a byte constant as an int.
		case ExpressionKind::IntConstByte: out = Constant(int32_t(static_cast<IntConstByteExpression*>(node)->Value)); return true;
		// Widened before it is stored, so that the slot holds a full 32-bit int: byte 200 is kept
		// as int 200.
		case ExpressionKind::ByteConst: out = Constant(int32_t(static_cast<ByteConstExpression*>(node)->Value)); return true;
		case ExpressionKind::ByteToInt: return Convert(Code::ByteToInt, static_cast<ByteToIntExpression*>(node)->Value, out, depth, into, &Translator::Byte);
		case ExpressionKind::FloatToInt: return Convert(Code::FloatToInt, static_cast<FloatToIntExpression*>(node)->Value, out, depth, into, &Translator::Float);
		case ExpressionKind::NativeFunction:
		{
			auto* call = static_cast<NativeFunctionExpression*>(node);
			InlineOperator op = OperatorOf(call);
			// Exit stands for no match here, since none of the int operators maps to it.
			Code code = op == InlineOperator::AddInt ? Code::AddInt : op == InlineOperator::SubtractInt ? Code::SubtractInt
				: op == InlineOperator::MultiplyInt ? Code::MultiplyInt : Code::Exit;
			if (code != Code::Exit)
				return Operator(code, call, out, depth, into, &Translator::Int);
			// For Len(S) + 1, the addition translates its first operand through this path:
			// TextLength writes a temporary, 1 becomes a constant, and AddInt then reads both.
			TextNative native = TextNativeOf(call);
			return (native == TextNative::Len || native == TextNative::InStr || native == TextNative::InStrAt) && TextCall(call, native, out, depth, into);
		}
		default: return false;
		}
	}

	bool Translator::Float(Expression* node, Operand& out, int depth, const Operand* into)
	{
		if (!node || depth > MaxDepth)
			return false;
		switch (node->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Float, out);
		case ExpressionKind::FloatConst: out = Constant(static_cast<FloatConstExpression*>(node)->Value); return true;
		// An int reaches a float operator only through this node. In F * float(I), F is read in
		// place, IntToFloat fills a temporary and MultiplyFloat takes the two.
		case ExpressionKind::IntToFloat: return Convert(Code::IntToFloat, static_cast<IntToFloatExpression*>(node)->Value, out, depth, into, &Translator::Int);
		case ExpressionKind::NativeFunction:
		{
			auto* call = static_cast<NativeFunctionExpression*>(node);
			InlineOperator op = OperatorOf(call);
			Code code = op == InlineOperator::AddFloat ? Code::AddFloat : op == InlineOperator::SubtractFloat ? Code::SubtractFloat
				: op == InlineOperator::MultiplyFloat ? Code::MultiplyFloat : Code::Exit;
			// No text native gives a float, so a call that is none of these operators is refused
			// at once.
			return code != Code::Exit && Operator(code, call, out, depth, into, &Translator::Float);
		}
		default: return false;
		}
	}

	bool Translator::Bool(Expression* node, Operand& out, int depth, const Operand* into)
	{
		if (!node || depth > MaxDepth)
			return false;
		switch (node->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember:
		case ExpressionKind::BoolVariable:
		{
			Operand word;
			UProperty* prop = Variable(Unwrapped(node), word);
			if (!prop || prop->ValueType != ExpressionValueType::Bool)
				return false;
			out = into ? *into : Temporary();
			// The variable's bit is picked out of its word by the mask in Aux: with mask 4, a word
			// of 6 gives 1 and a word of 3 gives 0. A bool variable is therefore computed, and
			// honours into, where variables of other kinds are read in place.
			Emit(Code::LoadBool, out, word, {}, prop->BitfieldMask);
			return true;
		}
		case ExpressionKind::True: out = Constant(uint32_t(1)); return true;
		case ExpressionKind::False: out = Constant(uint32_t(0)); return true;
		case ExpressionKind::VirtualFunction:
		case ExpressionKind::FinalFunction:
		case ExpressionKind::GlobalFunction:
			// Only as a statement's condition or value: a call may run this code again, which reuses its
			// temporaries, so none may be read after the call.
			if (node != CallRoot)
				return false;
			out = into ? *into : Temporary();
			return Bound(node, BoundResult::Truth, out, nullptr);
		case ExpressionKind::NativeFunction:
		{
			auto* call = static_cast<NativeFunctionExpression*>(node);
			// Tested before the operators, because the second operand may only run when the first
			// does not settle the answer.
			if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
				return Logical(call, out, depth, into);
			InlineOperator op = OperatorOf(call);
			if (!InlineOperators::GivesBool(op))
			{
				TextNative native = TextNativeOf(call);
				// This relies on the order of the enum: None and the natives giving ints or texts
				// must stay below Less, and those from Less on must all give a truth.
				return native >= TextNative::Less && TextCall(call, native, out, depth, into);
			}
			Code code = CompareCode(op);
			// The operator decides how both operands are translated; the result is a truth either
			// way.
			return InlineOperators::IsFloat(op) ? Operator(code, call, out, depth, into, &Translator::Float)
				: Operator(code, call, out, depth, into, &Translator::Int);
		}
		default: return false;
		}
	}

	Code Translator::CompareCode(InlineOperator op)
	{
		using O = InlineOperator;
		switch (op)
		{
		case O::LessInt: return Code::LessInt;
		case O::LessEqualInt: return Code::LessEqualInt;
		case O::GreaterInt: return Code::GreaterInt;
		case O::GreaterEqualInt: return Code::GreaterEqualInt;
		case O::EqualInt: return Code::EqualInt;
		case O::NotEqualInt: return Code::NotEqualInt;
		case O::LessFloat: return Code::LessFloat;
		case O::LessEqualFloat: return Code::LessEqualFloat;
		case O::GreaterFloat: return Code::GreaterFloat;
		case O::GreaterEqualFloat: return Code::GreaterEqualFloat;
		// Whatever is not listed becomes NotEqualFloat, so a new operator that gives a bool needs
		// its own case here as well.
		default: return Code::NotEqualFloat;
		}
	}

	bool Translator::Logical(NativeFunctionExpression* call, Operand& out, int depth, const Operand* into)
	{
		if (call->Args.size() != 2)
			return false;
		// The slot is chosen before either operand, so that the path that skips the second and the
		// path that runs it leave the answer in the same place. A nested && or || is handed this
		// slot as into and reuses it.
		Operand result = into ? *into : Temporary();
		Operand first, second;
		if (!Bool(call->Args[0], first, depth + 1, &result))
			return false;
		// Only the constants True and False come back somewhere else, and the branch tests result,
		// so they must be copied first.
		Place(result, first);
		// Kept as an index, because translating the second operand may reallocate Operations.
		size_t branch = Out.Operations.size();
		Emit(call->NativeIndex == NativeOrOr ? Code::BranchTrue : Code::BranchFalse, result, {}, {}, 0);
		if (!Bool(call->Args[1], second, depth + 1, &result))
			return false;
		Place(result, second);
		// The target is known only now. For A && B on bool variables starting at operation 10: 10
		// loads A, 11 is the BranchFalse, 12 loads B, and 11 gets Aux 13. A false A jumps to 13
		// with 0 in result; a true A lets B overwrite it.
		Out.Operations[branch].Aux = uint32_t(Out.Operations.size());
		out = result;
		return true;
	}

	bool Translator::Byte(Expression* node, Operand& out, int depth, const Operand* into)
	{
		if (!node || depth > MaxDepth)
			return false;
		switch (node->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Byte, out);
		// Stored at its own width of one byte, unlike in Int, since the operations that read a
		// Byte operand take a byte.
		case ExpressionKind::ByteConst: out = Constant(static_cast<ByteConstExpression*>(node)->Value); return true;
		case ExpressionKind::IntConstByte: out = Constant(static_cast<IntConstByteExpression*>(node)->Value); return true;
		case ExpressionKind::IntToByte: return Convert(Code::IntToByte, static_cast<IntToByteExpression*>(node)->Value, out, depth, into, &Translator::Int);
		default: return false;
		}
	}

	bool Translator::Object(Expression* node, Operand& out, int, const Operand*)
	{
		// A null node is treated as Nothing and so refused by the default. Every form here is a
		// leaf, which is why depth and into are not used.
		switch (node ? node->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Object, out);
		case ExpressionKind::ObjectConst: out = Constant(static_cast<ObjectConstExpression*>(node)->Value); return true;
		case ExpressionKind::NoObject: out = Constant<UObject*>(nullptr); return true;
		// Self is a base of its own, so the object is not fixed in a constant when the code is
		// translated.
		case ExpressionKind::Self: out = { 0, Self }; return true;
		default: return false;
		}
	}

	bool Translator::Name(Expression* node, Operand& out, int, const Operand*)
	{
		switch (node ? node->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Name, out);
		// Constant copies the raw bytes into one 64-bit slot, so the value must fit eight bytes
		// and be plain to copy.
		case ExpressionKind::NameConst: out = Constant(static_cast<NameConstExpression*>(node)->Value); return true;
		default: return false;
		}
	}

	bool Translator::String(Expression* node, Operand& out, int depth, const Operand* into)
	{
		if (!node || depth > MaxDepth || Inlining)
			return false;
		switch (node->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::String, out);
		// The literal is copied into Texts, so the operand does not refer to the expression node.
		case ExpressionKind::StringConst: out = TextAt(std::string(static_cast<StringConstExpression*>(node)->Value)); return true;
		case ExpressionKind::NativeFunction:
		{
			auto* call = static_cast<NativeFunctionExpression*>(node);
			InlineOperator op = OperatorOf(call);
			// Text natives are looked up only when the call is no operator at all; any other
			// operator gives no text and is refused.
			if (op != InlineOperator::ConcatString && op != InlineOperator::AtString)
			{
				TextNative native = op == InlineOperator::None ? TextNativeOf(call) : TextNative::None;
				return TextNativeGivesText(native) && TextCall(call, native, out, depth, into);
			}
			Operand a, b;
			// The operands are not given into, since it may be a place that one of them still
			// reads. In (A $ B) $ S with S as into, A $ B goes to a fresh text, and S is written
			// only by the last operation, which has both operands.
			if (!String(call->Args[0], a, depth + 1) || !String(call->Args[1], b, depth + 1))
				return false;
			CallsOperators = true;
			out = into ? *into : TextAt(std::string());
			Emit(op == InlineOperator::ConcatString ? Code::Concat : Code::At, out, a, b, 0);
			return true;
		}
		default: return false;
		}
	}

}
