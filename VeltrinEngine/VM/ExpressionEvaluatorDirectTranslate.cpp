// The translation of statements run directly: assignments, jumps, returns, changes of variables and calls
// (see ExpressionEvaluatorDirect.h).

#include "VM/ExpressionEvaluatorDirectTranslator.h"

namespace
{
	// The arguments of a call node of a script function by name or by reference; null for any other node.
	const ExpressionList* CallArguments(const Expression* node)
	{
		// A null node is looked up as Nothing, so callers may pass one. The list stays inside the
		// node. Bound and AssignCall dereference the result unchecked, which holds because Root
		// and Assign send them only nodes of these three kinds.
		switch (node ? node->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::FinalFunction: return &static_cast<const FinalFunctionExpression*>(node)->Args;
		case ExpressionKind::VirtualFunction: return &static_cast<const VirtualFunctionExpression*>(node)->Args;
		case ExpressionKind::GlobalFunction: return &static_cast<const GlobalFunctionExpression*>(node)->Args;
		default: return nullptr;
		}
	}

	// The translations replaced while a run was going (see ActiveRuns).
	std::vector<std::unique_ptr<DirectCode, DirectCodeDeleter>> Retired;
}

namespace Direct
{
	// Translates statement s as a unit: either its operations, led by a Begin that carries s, are
	// all added, or Restore takes back what a half-done attempt emitted and the result is false.
	// The translators below may therefore return false at any point without tidying up, as long as
	// the failure is passed up to here.
	bool Translator::Statement(Expression* root, uint32_t s, std::vector<std::pair<uint32_t, int32_t>>& jumps)
	{
		Mark mark = Marked();
		// First and End bound the part of Out.Variables that this statement added, so entries must
		// be appended in statement order and a nested translator must not remove entries from
		// before First.
		Out.Checks[s].First = uint32_t(Out.Variables.size());
		CallsOperators = false;
		CurrentStatement = s;
		CallRoot = nullptr;
		Emit(Code::Begin, {}, {}, {}, s);
		if (!Root(root, jumps))
		{
			Restore(mark);
			return false;
		}
		Out.Checks[s].End = uint32_t(Out.Variables.size());
		Out.Checks[s].CallsOperators = CallsOperators;
		return true;
	}

	// Picks the translation by the kind of the statement's outermost node. Each jump is recorded
	// in jumps as the index of its operation and the statement it goes to; the operation's Aux is
	// filled in by Translate once all entries are known, since a forward target has no entry yet.
	bool Translator::Root(Expression* root, std::vector<std::pair<uint32_t, int32_t>>& jumps)
	{
		switch (root->Kind)
		{
		case ExpressionKind::Let:
			return Assign(static_cast<LetExpression*>(root)->LeftSide, static_cast<LetExpression*>(root)->RightSide);
		case ExpressionKind::LetBool:
			return Assign(static_cast<LetBoolExpression*>(root)->LeftSide, static_cast<LetBoolExpression*>(root)->RightSide);
		case ExpressionKind::JumpIfNot:
		{
			auto* jump = static_cast<JumpIfNotExpression*>(root);
			Operand condition;
			CallRoot = jump->Condition;
			if (!jump->Condition || !Bool(jump->Condition, condition, 1))
				return false;
			// The index recorded is that of the operation about to be emitted. If the comparison
			// itself becomes the jump, the index moves back by one: with the comparison at 7 the
			// size is 8, so 8 is recorded and then lowered to 7.
			jumps.emplace_back(uint32_t(Out.Operations.size()), jump->Target);
			// A comparison (the last operation, as it is the condition itself) jumps itself.
			Operation& made = Out.Operations.back();
			auto* call = jump->Condition->Kind == ExpressionKind::NativeFunction ? static_cast<NativeFunctionExpression*>(jump->Condition) : nullptr;
			// && and || are left out because the last operation may then be a comparison belonging
			// to their right side alone, and turning that into the jump would lose the outcome of
			// the left side.
			if (call && call->NativeIndex != NativeAndAnd && call->NativeIndex != NativeOrOr && IsCompare(made.Code))
			{
				jumps.back().first--;
				made.Code = JumpUnless(made.Code);
				return true;
			}
			Emit(Code::JumpIfFalse, condition, {}, {}, 0);
			return true;
		}
		case ExpressionKind::Jump:
			jumps.emplace_back(uint32_t(Out.Operations.size()), static_cast<JumpExpression*>(root)->Target);
			Emit(Code::Jump, {}, {}, {}, 0);
			return true;
		case ExpressionKind::Return:
			return Return(static_cast<ReturnExpression*>(root)->Value);
		case ExpressionKind::NativeFunction:
			return Change(static_cast<NativeFunctionExpression*>(root));
		case ExpressionKind::VirtualFunction:
		case ExpressionKind::FinalFunction:
		case ExpressionKind::GlobalFunction:
			// A call whose value is dropped; the last statement's value is what a run past the end leaves,
			// which only the general evaluation has.
			return CurrentStatement + 1 < Out.Entries.size() && Bound(root, BoundResult::Dropped, {}, nullptr);
		default:
			return false;
		}
	}

	// Swaps operations for variants that work on locals directly or hold a constant within
	// themselves. It replaces one operation by one and leaves Aux alone, so entries and jump
	// targets stay valid. It runs after everything is emitted.
	void Translator::Specialise()
	{
		auto local = [](const Operation& op, int i) { return op.Bases[i] == Locals; };
		for (Operation& op : Out.Operations)
		{
			// A scratch operand's offset is in bytes and its slots are eight bytes wide, so offset
			// 24 is slot 3. A slot not marked in Temporaries holds a constant, whose value can be
			// read now; a temporary has its value only during a run.
			size_t slot = op.Offsets[2] / sizeof(uint64_t);
			bool constant = op.Bases[2] == Scratch && slot < Temporaries.size() && !Temporaries[slot];
			uint32_t value = constant ? uint32_t(Out.Scratch[slot]) : 0;
			Code code = op.Code;
			if (code == Code::AddInt && local(op, 0) && local(op, 1) && constant)
				code = Code::AddIntLocal;
			// x - k is x + -k for ints as they wrap (not for floats: the sign of a NaN would change).
			else if (code == Code::SubtractInt && local(op, 0) && local(op, 1) && constant)
			{
				// The negation is done on unsigned values, so subtracting 1 becomes adding
				// 0xFFFFFFFF, and the lowest int, which has no positive counterpart, also comes
				// out right.
				code = Code::AddIntLocal;
				value = 0u - value;
			}
			else if (code == Code::AddFloat && local(op, 0) && local(op, 1) && constant)
				code = Code::AddFloatLocal;
			else if (code == Code::JumpLessInt && local(op, 1) && local(op, 2))
				code = Code::JumpLessIntLocals;
			else if (code == Code::JumpLessInt && local(op, 1) && constant)
				code = Code::JumpLessIntLocal;
			if (code == op.Code)
				continue;
			// From here on Offsets[2] of a constant variant is the value's 32 bits and no longer a
			// place, for floats too. JumpLessIntLocals has no constant and keeps the offset of its
			// second local.
			op.Code = code;
			if (code != Code::JumpLessIntLocals)
				op.Offsets[2] = value;
		}
	}

	// Translates a call whose arguments are worked out first and then described in a BoundCall;
	// the CallBound operation carries the index of that record. The result goes to at and
	// destination, or nowhere when it is dropped. On failure the operations of earlier arguments
	// remain, so the caller must restore.
	bool Translator::Bound(Expression* node, BoundResult result, Operand at, UProperty* destination)
	{
		const ExpressionList& args = *CallArguments(node);
		if (args.size() > MaxCallArguments)
			return false;
		BoundCall made;
		made.Node = node;
		made.Result = result;
		made.Destination = destination;
		made.Count = uint32_t(args.size());
		for (size_t n = 0; n < args.size(); n++)
		{
			if (!BoundArgumentOf(args[n], made.Kinds[n], made.Arguments[n], made.Variables[n]))
				return false;
		}
		// LocalTexts[n] holds when argument n is a string variable among the locals and no other
		// string argument names the same one. For f(a, b, a) with string locals, the first and
		// third are false, as each finds the other, and the second is true. This needs all
		// arguments known, hence the second loop.
		for (uint32_t n = 0; n < made.Count; n++)
		{
			auto text = [&](uint32_t m) { return made.Kinds[m] == ExpressionValueType::String && made.Variables[m]; };
			made.LocalTexts[n] = text(n) && made.Arguments[n].Base == Locals;
			for (uint32_t m = 0; m < made.Count && made.LocalTexts[n]; m++)
				made.LocalTexts[n] = m == n || !text(m) || !(made.Arguments[m] == made.Arguments[n]);
		}
		Out.BoundCalls.push_back(made);
		Emit(Code::CallBound, at, {}, {}, uint32_t(Out.BoundCalls.size() - 1));
		return true;
	}

	// Finds the kind of an argument from the argument alone, without asking what the callee
	// expects. variable is set only when the argument names a variable, and stays null for
	// constants and computed values.
	bool Translator::BoundArgumentOf(Expression* arg, ExpressionValueType& kind, Operand& at, UProperty*& variable)
	{
		using K = ExpressionValueType;
		variable = nullptr;
		const Expression* unwrapped = Unwrapped(arg);
		switch (unwrapped ? unwrapped->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::Nothing: return false;
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember:
		{
			UProperty* prop = Variable(unwrapped, at);
			// A bool variable node around a variable of another kind is refused, not read as a
			// bool.
			if (!prop || (arg->Kind == ExpressionKind::BoolVariable && prop->ValueType != K::Bool))
				return false;
			kind = prop->ValueType;
			variable = prop;
			return true;
		}
		// A byte constant gives a byte.
		case ExpressionKind::IntConstByte:
		// Decided by the node, so that the attempts below, which begin with Int, do not get to
		// choose the kind.
		case ExpressionKind::ByteConst: kind = K::Byte; return Byte(arg, at, 1);
		default: break;
		}
		Mark mark = Marked();
		// The first kind whose translator accepts the argument wins, so the order is part of the
		// outcome. Each failed attempt is undone before the next, or its leftover operations would
		// run as well.
		for (K k : { K::Int, K::Float, K::Bool, K::String, K::Object, K::Name, K::Byte })
		{
			bool ok = false;
			switch (k)
			{
			case K::Int: ok = Int(arg, at, 1); break;
			case K::Float: ok = Float(arg, at, 1); break;
			case K::Bool: ok = Bool(arg, at, 1); break;
			case K::String: ok = String(arg, at, 1); break;
			case K::Object: ok = Object(arg, at, 1); break;
			case K::Name: ok = Name(arg, at, 1); break;
			default: ok = Byte(arg, at, 1); break;
			}
			if (ok)
			{
				kind = k;
				return true;
			}
			Restore(mark);
		}
		return false;
	}

	// Translates an operator that changes its first argument into plain arithmetic with the
	// variable as both source and destination: x -= 3 becomes a subtraction of 3 from x into x.
	// Increments before and after the value share one translation because a statement drops the
	// value; LastResult works out the difference where it still counts.
	bool Translator::Change(NativeFunctionExpression* call)
	{
		using O = InlineOperator;
		if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
			return false;
		O op = OperatorOf(call);
		if (!InlineOperators::Changes(op))
			return false;
		bool floats = InlineOperators::ChangesFloat(op);
		Operand variable, by;
		if (!VariableOfKind(call->Args[0], floats ? ExpressionValueType::Float : ExpressionValueType::Int, variable))
			return false;
		// These four operators have no second argument to read, so the step of one is supplied as
		// a constant.
		if (op == O::PreIncrementInt || op == O::IncrementInt || op == O::PreDecrementInt || op == O::DecrementInt)
			by = Constant(int32_t(1));
		else if (!(floats ? Float(call->Args[1], by, 1) : Int(call->Args[1], by, 1)))
			return false;
		// AddInt stands for the increments and for the int addition, which have no case of their
		// own below.
		Code code = Code::AddInt;
		switch (op)
		{
		case O::PreDecrementInt:
		case O::DecrementInt:
		case O::SubtractEqualInt: code = Code::SubtractInt; break;
		case O::AddEqualFloat: code = Code::AddFloat; break;
		case O::SubtractEqualFloat: code = Code::SubtractFloat; break;
		case O::MultiplyEqualFloat: code = Code::MultiplyFloat; break;
		default: break;
		}
		CallsOperators = true;
		Emit(code, variable, variable, by, 0);
		return true;
	}

	// Translates a call whose plain value goes into a local variable. Argument kinds are taken
	// from the nodes by ArgumentKind. A false result is not final: Assign restores and tries
	// Bound, which takes more kinds of arguments and destinations.
	bool Translator::AssignCall(const Expression* left, UProperty* prop, Operand dest, Expression* call)
	{
		const ExpressionList& args = *CallArguments(call);
		if (left->Kind != ExpressionKind::LocalVariable || !IsPlainKind(prop->ValueType) || args.size() > MaxCallArguments)
			return false;
		DirectCall made;
		made.Node = call;
		// Only a final call names its function here. For the others Final stays unset, which also
		// keeps Inline from taking them.
		if (call->Kind == ExpressionKind::FinalFunction)
			made.Final = static_cast<FinalFunctionExpression*>(call)->Function;
		made.Destination = prop;
		// WordKind is set for int and float alone, and Inline requires it, so calls giving other
		// kinds are never inlined.
		if (prop->ValueType == ExpressionValueType::Int || prop->ValueType == ExpressionValueType::Float)
			made.WordKind = prop->ValueType;
		made.Count = uint32_t(args.size());
		for (size_t n = 0; n < args.size(); n++)
		{
			Expression* arg = args[n];
			Operand& at = made.Arguments[n];
			ExpressionValueType& kind = made.Kinds[n];
			kind = ArgumentKind(arg);
			bool ok = false;
			Mark mark = Marked();
			switch (kind)
			{
			case ExpressionValueType::Int: ok = Int(arg, at, 1); break;
			case ExpressionValueType::Float: ok = Float(arg, at, 1); break;
			case ExpressionValueType::Byte: ok = Byte(arg, at, 1); break;
			case ExpressionValueType::Object: ok = Object(arg, at, 1); break;
			case ExpressionValueType::Name: ok = Name(arg, at, 1); break;
			case ExpressionValueType::Nothing:
				// An operator's result: an int or a float.
				kind = ExpressionValueType::Int;
				ok = Int(arg, at, 1);
				// Int is tried first and Float only after the int attempt is undone. If neither
				// takes the operator, the whole call is refused.
				if (!ok)
				{
					Restore(mark);
					kind = ExpressionValueType::Float;
					ok = Float(arg, at, 1);
				}
				break;
			default: break;
			}
			if (!ok)
				return false;
		}
		// The record is added before Inline, which works on it by index. The mark is taken after
		// that, so undoing a failed inlining removes its operations and keeps the record that the
		// ordinary Call needs.
		Out.Calls.push_back(made);
		uint32_t index = uint32_t(Out.Calls.size() - 1);
		Mark mark = Marked();
		if (Inline(index, dest))
			return true;
		Restore(mark);
		Emit(Code::Call, dest, {}, {}, index);
		return true;
	}

	// Places the callee's return expression beside the call, for a script function whose first
	// statement is a return. The layout is CallInline, the ordinary Call, a Jump over the
	// computation, then the computation: with CallInline at 10, the Call is at 11, the Jump at 12
	// and the computation starts at 13. On false, operations may remain and AssignCall restores
	// them.
	bool Translator::Inline(uint32_t index, Operand dest)
	{
		DirectCall& call = Out.Calls[index];
		UFunction* callee = call.Final;
		// Inlining is set while a callee's expression is being translated, so inlining does not
		// nest. Substitutes holds the parameters of one callee only and could not serve two.
		if (!callee || Inlining || call.WordKind == ExpressionValueType::Nothing || !callee->Code || (callee->FunctionFlags & UFunction::FunctionNative))
			return false;
		const Bytecode& code = *callee->Code;
		if (code.Statements.empty() || !code.Statements[0] || code.Statements[0]->Kind != ExpressionKind::Return)
			return false;
		Expression* value = static_cast<ReturnExpression*>(code.Statements[0])->Value;
		const FunctionCallPlan* planned = nullptr;
		try
		{
			planned = &FunctionCallPlan::For(callee);
		}
		catch (const std::runtime_error&)
		{
			// The call raises what it raises when it is made.
			return false;
		}
		const FunctionCallPlan& plan = *planned;
		// The parameter count is one above the argument count because the return value is among
		// the parameters: a call with two arguments needs three. A call that leaves out an
		// argument is therefore not inlined.
		if (!plan.PlainCall || plan.Event || !plan.Return || plan.Return->ValueType != call.WordKind || plan.Parameters.size() != call.Count + 1 ||
			plan.LocalsAlignment > 16 || plan.LocalsSize > FrameLocalsStack::BufferSize)
			return false;
		Substitutes.clear();
		bool aliased = false;
		for (uint32_t n = 0; n < call.Count; n++)
		{
			const FunctionCallPlan::Parameter& param = plan.Parameters[n];
			// Kinds must match exactly, since the computation reads the argument's place as if it
			// were the parameter and nothing converts it.
			if (param.Kind != call.Kinds[n] || !param.PlainSize || !VariableFits(callee, callee->StructSize, param.Property))
				return false;
			Substitutes.push_back({ param.Property, call.Arguments[n] });
			call.InlineParameters[n] = param.Property;
			// Notes a call such as x = f(x, 2). If f returns (a + b) * a, writing a + b straight
			// into x would spoil the second reading of a.
			aliased = aliased || call.Arguments[n] == dest;
		}
		Emit(Code::CallInline, {}, {}, {}, index);
		Emit(Code::Call, dest, {}, {}, index);
		size_t skip = Out.Operations.size();
		Emit(Code::Jump, {}, {}, {}, 0);
		uint32_t start = uint32_t(Out.Operations.size());
		// An argument that is the destination is read after the destination is first written only when
		// the computation goes elsewhere first.
		Inlining = true;
		Operand result;
		bool translated = call.WordKind == ExpressionValueType::Int ? Int(value, result, 1, aliased ? nullptr : &dest)
			: Float(value, result, 1, aliased ? nullptr : &dest);
		Inlining = false;
		if (!translated)
			return false;
		// The result can lie elsewhere than dest, for instance when the aliased case kept dest
		// from being offered; then it takes a copy of four bytes, enough for an int or a float.
		if (!(result == dest))
			Emit(Code::Copy4, dest, result, {}, 0);
		// The Jump was emitted before the length of the computation was known. It now leads past
		// the computation and its copy, where the path through the ordinary Call joins again.
		Out.Operations[skip].Aux = uint32_t(Out.Operations.size());
		DirectCall& made = Out.Calls[index];
		// Set only once the translation has succeeded. InlineCode and InlineSerial record which
		// code and which plan it was made from, and InlineValuesBelow leaves room on the value
		// stack for the call's arguments.
		made.InlineStart = start;
		made.InlineCode = &code;
		made.InlineSerial = plan.Serial;
		made.InlineValuesBelow = ExpressionEvaluator::StackSize - made.Count;
		made.InlineLocalsTop = FrameLocalsStack::BufferSize - plan.LocalsSize - (plan.LocalsAlignment - 1);
		// A tracepoint or an ignored event sends the statement the general way, which makes the call.
		CallsOperators = true;
		return true;
	}

	// Gives the caller's operand that stands for a callee's parameter during inlining. Parameters
	// are matched by their property, not by name. For any other node the result is null and out is
	// left as it was.
	UProperty* Translator::InlinedParameter(const Expression* node, Operand& out)
	{
		if (!node || node->Kind != ExpressionKind::LocalVariable)
			return nullptr;
		UProperty* prop = static_cast<const LocalVariableExpression*>(node)->Variable;
		for (const Substitute& substitute : Substitutes)
		{
			if (substitute.Parameter == prop)
			{
				out = substitute.At;
				return prop;
			}
		}
		return nullptr;
	}

	// Names the kind of an argument without emitting anything. Two results have a special sense
	// for AssignCall: Nothing means an operator whose kind must be tried, and String means
	// refused, as AssignCall has no case for it. String variables and struct members thus end up
	// with Bound.
	ExpressionValueType Translator::ArgumentKind(const Expression* arg)
	{
		switch (arg ? arg->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		{
			Operand at;
			UProperty* variable = nullptr;
			UProperty* prop = DirectVariable(arg, at, variable);
			return prop ? prop->ValueType : ExpressionValueType::String;
		}
		case ExpressionKind::IntConst:
		case ExpressionKind::IntZero:
		case ExpressionKind::IntOne: return ExpressionValueType::Int;
		case ExpressionKind::IntConstByte:
		case ExpressionKind::ByteConst: return ExpressionValueType::Byte;
		case ExpressionKind::FloatConst: return ExpressionValueType::Float;
		case ExpressionKind::NoObject:
		case ExpressionKind::ObjectConst:
		case ExpressionKind::Self: return ExpressionValueType::Object;
		case ExpressionKind::NameConst: return ExpressionValueType::Name;
		case ExpressionKind::NativeFunction: return ExpressionValueType::Nothing;
		default: return ExpressionValueType::String; // not one taken here
		}
	}

	// Translates an assignment, using the kind of the destination to choose how the right side is
	// read. The destination is resolved first, so its place can be offered to the computation.
	bool Translator::Assign(Expression* leftSide, Expression* rightSide)
	{
		Operand dest;
		UProperty* prop = Variable(Unwrapped(leftSide), dest);
		if (!prop || !rightSide)
			return false;
		if (CallArguments(rightSide))
		{
			// A destination wrapped in another node, as a bool variable is, is not taken when the
			// right side is a call.
			if (leftSide != Unwrapped(leftSide))
				return false;
			Mark mark = Marked();
			if (AssignCall(leftSide, prop, dest, rightSide))
				return true;
			Restore(mark);
			// Reached when AssignCall refused. The destination must still be a local, but may be
			// of a kind that is not plain, such as a string.
			return leftSide->Kind == ExpressionKind::LocalVariable && Bound(rightSide, BoundResult::Stored, dest, prop);
		}
		// The destination's entry is taken off and put back after the right side is translated, so
		// that it follows the entries of the variables the value reads. It must be the last entry
		// at this point, which is why nothing may be translated between resolving the destination
		// and this line.
		VariableCheck check = Out.Variables.back();
		Out.Variables.pop_back();
		Operand value;
		bool ok = false;
		Code copy = Code::Copy4;
		switch (prop->ValueType)
		{
		// Where dest is passed, the computation may write into it directly; value then equals dest
		// and no copy follows. Objects and names are not offered it and are copied as eight bytes.
		case ExpressionValueType::Int: ok = Int(rightSide, value, 1, &dest); break;
		case ExpressionValueType::Float: ok = Float(rightSide, value, 1, &dest); break;
		case ExpressionValueType::Byte: ok = Byte(rightSide, value, 1, &dest); copy = Code::Copy1; break;
		case ExpressionValueType::Object: ok = Object(rightSide, value, 1); copy = Code::Copy8; break;
		case ExpressionValueType::Name: ok = Name(rightSide, value, 1); copy = Code::Copy8; break;
		case ExpressionValueType::String: ok = String(rightSide, value, 1, &dest); copy = Code::CopyText; break;
		case ExpressionValueType::Bool:
			if (!Bool(rightSide, value, 1))
				return false;
			// A bool is stored through the property's bit mask, carried in Aux, and not copied
			// like the other kinds.
			Out.Variables.push_back(check);
			Emit(Code::StoreBool, dest, value, {}, prop->BitfieldMask);
			return true;
		default: return false;
		}
		if (!ok)
			return false;
		Out.Variables.push_back(check);
		if (!(value == dest))
			Emit(copy, dest, value, {}, 0);
		return true;
	}

	// Translates a return. The kind returned must be known now, as each kind has its own
	// operation; variables instead carry the index of their property in Out.Returned.
	bool Translator::Return(Expression* value)
	{
		if (!value)
			return false;
		const Expression* variable = Unwrapped(value);
		Operand result;
		switch (variable->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		case ExpressionKind::StructMember:
		{
			Operand at;
			UProperty* prop = Variable(variable, at);
			// A bool variable node names a bool; a plain variable node any kind.
			if (!prop || (value->Kind == ExpressionKind::BoolVariable && prop->ValueType != ExpressionValueType::Bool))
				return false;
			Out.Returned.push_back(prop);
			Emit(Code::ReturnVariable, at, {}, {}, uint32_t(Out.Returned.size() - 1));
			return true;
		}
		// The constants whose values are of the kinds returned here (a byte constant gives a byte).
		case ExpressionKind::Nothing: Emit(Code::ReturnNothing, {}, {}, {}, 0); return true;
		case ExpressionKind::True:
		case ExpressionKind::False: return Bool(value, result, 1) && (Emit(Code::ReturnBool, result, {}, {}, 0), true);
		case ExpressionKind::IntConst:
		case ExpressionKind::IntZero:
		case ExpressionKind::IntOne: return Int(value, result, 1) && (Emit(Code::ReturnInt, result, {}, {}, 0), true);
		case ExpressionKind::FloatConst: return Float(value, result, 1) && (Emit(Code::ReturnFloat, result, {}, {}, 0), true);
		case ExpressionKind::StringConst: return String(value, result, 1) && (Emit(Code::ReturnText, result, {}, {}, 0), true);
		case ExpressionKind::NativeFunction: break;
		// A call's value is of the kind the function found gives.
		default: return false;
		}
		// An operator's kind is found by trying Bool, Float, Int and then String, undoing each
		// failure before the next attempt. Float comes before Int here, so int constants are
		// settled by their node above and never reach this point.
		Mark mark = Marked();
		if (Bool(value, result, 1))
			Emit(Code::ReturnBool, result, {}, {}, 0);
		else if (Restore(mark), Float(value, result, 1))
			Emit(Code::ReturnFloat, result, {}, {}, 0);
		else if (Restore(mark), Int(value, result, 1))
			Emit(Code::ReturnInt, result, {}, {}, 0);
		else if (Restore(mark), String(value, result, 1))
			Emit(Code::ReturnText, result, {}, {}, 0);
		else
			return false;
		return true;
	}

	// Builds the direct code for all statements of a function and replaces any earlier one. The
	// pointer returned is owned by code.Direct, so the caller must not delete it. Statements that
	// cannot be translated get no entry, and runs leave through an Exit when they reach one.
	DirectCode* Translate(Bytecode& code, uint32_t generation)
	{
		// While a run is going it may still be executing an old translation, so replaced ones are
		// kept in Retired and freed by a later call made when no run is active.
		if (ActiveRuns == 0)
			Retired.clear();
		if (code.Direct)
			Retired.push_back(std::move(code.Direct));
		auto* out = new DirectCode();
		code.Direct.reset(out);
		out->Generation = generation;
		out->Statements = &code.Statements;
		// Code longer than any the compiler makes runs the general way only.
		size_t count = code.Statements.size() < MaxStatements ? code.Statements.size() : 0;
		// Entries covers every statement even when count is 0, and -1 means there is no direct
		// code to enter at that statement. Passed and Checks cover only the statements tried.
		out->Entries.assign(code.Statements.size(), -1);
		out->Passed.assign(count, 0);
		out->Checks.assign(count, {});
		Translator translator(*out);
		std::vector<std::pair<uint32_t, int32_t>> jumps;
		std::vector<size_t> jumpSources;
		bool fallsThrough = false;
		for (size_t s = 0; s < count; s++)
		{
			uint32_t start = uint32_t(out->Operations.size());
			Expression* statement = code.Statements[s];
			size_t jumpsBefore = jumps.size();
			bool translated = statement && translator.Statement(statement, uint32_t(s), jumps);
			// Jumps recorded by a failed statement are dropped, since the operations they point at
			// were taken back. jumpSources is kept at the same length: if two jumps exist and
			// statement 5 adds a third, jumpSources[2] becomes 5.
			jumps.resize(translated ? jumps.size() : jumpsBefore);
			jumpSources.resize(jumps.size(), s);
			if (translated)
			{
				out->Entries[s] = int32_t(start);
				ExpressionKind kind = statement->Kind;
				// A conditional jump counts as falling through, because its condition may hold and
				// the run then goes on to the next statement.
				fallsThrough = kind != ExpressionKind::Jump && kind != ExpressionKind::Return;
				continue;
			}
			// Without this Exit a run would slide into the code of a later statement and skip this
			// one. Of several untranslated statements in a row only the first needs it, as nothing
			// runs on into the others.
			if (fallsThrough)
				translator.Emit(Code::Exit, {}, {}, {}, uint32_t(s));
			fallsThrough = false;
		}
		if (fallsThrough)
			translator.Emit(Code::Exit, {}, {}, {}, uint32_t(count));
		// Jumps go to the Begin of their target, or leave the run there. A jump back starts a loop.
		for (size_t j = 0; j < jumps.size(); j++)
		{
			auto [at, target] = jumps[j];
			if (target >= 0 && size_t(target) < count && out->Entries[size_t(target)] >= 0)
			{
				out->Operations[at].Aux = uint32_t(out->Entries[size_t(target)]);
				Operation& begin = out->Operations[size_t(out->Entries[size_t(target)])];
				// Equality counts as a jump back, so a statement jumping to itself is a loop too.
				// A jump from statement 9 to 4 turns the Begin of 4 into a BeginLoop, in place, so
				// the entry and the statement number in it are kept.
				if (size_t(target) <= jumpSources[j])
				{
					begin.Code = Code::BeginLoop;
					begin.Offsets[1] = uint32_t(count);
				}
				continue;
			}
			// The target has no direct code, so the jump gets an Exit of its own at the end,
			// carrying the target. Its operand has offset 1, unlike the empty operand of the Exits
			// reached by running on.
			out->Operations[at].Aux = uint32_t(out->Operations.size());
			translator.Emit(Code::Exit, { 1, Scratch }, {}, {}, uint32_t(target));
		}
		translator.Specialise();
		return out;
	}

	// What the general evaluation would have left in the result of a statement that ran directly and was
	// the last before the run went past the end of the code.
	void LastResult(ExpressionEvalResult& result, Expression* statement, bool jumped, uint8_t* const* bases)
	{
		result.Clear();
		if (statement->Kind == ExpressionKind::Jump || (statement->Kind == ExpressionKind::JumpIfNot && jumped))
		{
			// The result carries the jump's Offset, not the Target statement index that the direct
			// code uses. A conditional jump that was not taken leaves the result cleared.
			result.Mode = ExpressionEvalMode::Jump;
			result.JumpOffset = statement->Kind == ExpressionKind::Jump ? static_cast<JumpExpression*>(statement)->Offset
				: static_cast<JumpIfNotExpression*>(statement)->Offset;
			return;
		}
		// An operator changing a variable leaves the value its native gives.
		if (statement->Kind == ExpressionKind::NativeFunction)
		{
			auto* call = static_cast<NativeFunctionExpression*>(statement);
			Operand place;
			UProperty* variable = nullptr;
			DirectVariable(call->Args[0], place, variable);
			uint8_t* at = bases[place.Base] + place.Offset;
			InlineOperator op = call->Operator.Operator;
			if (InlineOperators::ChangesFloat(op))
			{
				result.Value = ExpressionValue::FloatValue(Load<float>(at));
				return;
			}
			// The variable already holds the new value, so the old one is worked back for the
			// forms that give it: if x was 7, x++ has stored 8 and leaves 7, while ++x leaves 8.
			int32_t value = Load<int32_t>(at);
			if (op == InlineOperator::IncrementInt)
				value = ScriptMath::SubtractInt(value, 1);
			else if (op == InlineOperator::DecrementInt)
				value = ScriptMath::AddInt(value, 1);
			result.Value = ExpressionValue::IntValue(value);
			return;
		}
		// An assignment leaves a reference to the variable it stored into.
		const Expression* left = nullptr;
		// For any other kind of statement left stays null and the result remains cleared.
		if (statement->Kind == ExpressionKind::Let)
			left = Unwrapped(static_cast<LetExpression*>(statement)->LeftSide);
		else if (statement->Kind == ExpressionKind::LetBool)
			left = Unwrapped(static_cast<LetBoolExpression*>(statement)->LeftSide);
		Operand place;
		UProperty* variable = nullptr;
		if (UProperty* prop = left ? DirectVariable(left, place, variable) : nullptr)
			MakeReference(result.Value, bases[place.Base] + place.Offset, prop);
	}
}

// Defined here, where DirectCode is complete, so code that only holds the pointer can do with a
// declaration of the type.
void DirectCodeDeleter::operator()(DirectCode* code) const
{
	delete code;
}
