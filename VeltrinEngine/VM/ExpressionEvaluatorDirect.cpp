// Statements run directly: most statements of script code only read local and instance variables of plain
// kinds, add, subtract, multiply or compare them with Object's int and float operators, and assign the result
// to a variable of the same kind or decide a jump with it. Such a statement is computed here by plain C++ on
// raw ints, floats and bools, without the evaluator's stacks and values, whenever nothing could tell that apart
// from its general evaluation: every check the general evaluation makes of a variable has passed before for
// the same block, the operators' calls could not be told apart from their natives, and no breakpoint may stop
// in it. Anything else is left untouched for the general evaluation, which then does all of the statement.
// Reading has no effect, so a statement found unfit halfway through is simply evaluated the general way.

#include "UObject/UFunction.h"
#include "VM/Bytecode.h"
#include "UObject/UObject.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <cstdint>
#include <utility>

namespace
{
	// What a statement run directly asks of the statement loop; NotDirect: nothing was done.
	enum class Direct : uint8_t
	{
		NotDirect,
		Next,
		Jump,  // to the root's Target
		Return // the result holds the returned value
	};

	// What a statement root's Direct byte says.
	constexpr uint8_t DirectUnknown = 0;
	constexpr uint8_t DirectShape = 1; // the statement has the shape of one that runs directly
	constexpr uint8_t DirectNever = 2;

	// The typed walk recurses over the tree; trees deeper than this go the general way.
	constexpr int MaxDepth = 12;

	// The native indices of the logical and and or (see ExpressionEvaluatorCalls.cpp).
	constexpr int32_t NativeAndAnd = 130;
	constexpr int32_t NativeOrOr = 132;

	// The property of a local or instance variable node of a plain kind; null for any other node.
	UProperty* PlainVariable(const Expression* node)
	{
		UProperty* prop = nullptr;
		if (node && node->Kind == ExpressionKind::LocalVariable)
			prop = static_cast<const LocalVariableExpression*>(node)->Variable;
		else if (node && node->Kind == ExpressionKind::InstanceVariable)
			prop = static_cast<const InstanceVariableExpression*>(node)->Variable;
		return prop && IsPlainKind(prop->ValueType) ? prop : nullptr;
	}

	// The variable node a bool variable node names, or the node itself.
	const Expression* Unwrapped(const Expression* node)
	{
		if (node && node->Kind == ExpressionKind::BoolVariable)
			return static_cast<const BoolVariableExpression*>(node)->Variable;
		return node;
	}

	// The kind of value a node computed directly gives: the kind of its variable, constant, conversion or
	// operator; Nothing when it is not one the direct run computes. The operators are those their natives are
	// now (the marks are made again when that can change).
	ExpressionValueType DirectKind(Expression* node, int depth);

	// Whether a node gives an int directly: an int, or a byte constant (which the int operators' natives and
	// assignments to ints take as an int).
	bool GivesInt(Expression* node, int depth)
	{
		if (!node)
			return false;
		ExpressionValueType kind = DirectKind(node, depth);
		return kind == ExpressionValueType::Int ||
			(kind == ExpressionValueType::Byte && (node->Kind == ExpressionKind::ByteConst || node->Kind == ExpressionKind::IntConstByte));
	}

	ExpressionValueType OperatorKind(NativeFunctionExpression* call, int depth)
	{
		if (call->Args.size() != 2)
			return ExpressionValueType::Nothing;
		Expression* a = call->Args[0];
		Expression* b = call->Args[1];
		if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
		{
			bool operands = DirectKind(a, depth + 1) == ExpressionValueType::Bool && DirectKind(b, depth + 1) == ExpressionValueType::Bool;
			return operands ? ExpressionValueType::Bool : ExpressionValueType::Nothing;
		}
		UFunction* func = NativeFunctions::GetFunctionByIndex(call->NativeIndex);
		InlineOperator op = func ? InlineOperators::Of(call, func) : InlineOperator::None;
		if (op == InlineOperator::None)
			return ExpressionValueType::Nothing;
		bool operands = InlineOperators::IsFloat(op)
			? DirectKind(a, depth + 1) == ExpressionValueType::Float && DirectKind(b, depth + 1) == ExpressionValueType::Float
			: GivesInt(a, depth + 1) && GivesInt(b, depth + 1);
		if (!operands)
			return ExpressionValueType::Nothing;
		if (InlineOperators::GivesBool(op))
			return ExpressionValueType::Bool;
		return InlineOperators::IsFloat(op) ? ExpressionValueType::Float : ExpressionValueType::Int;
	}

	ExpressionValueType DirectKind(Expression* node, int depth)
	{
		using T = ExpressionValueType;
		if (!node || depth > MaxDepth)
			return T::Nothing;
		switch (node->Kind)
		{
		case ExpressionKind::LocalVariable:
		case ExpressionKind::InstanceVariable:
		{
			UProperty* prop = PlainVariable(node);
			return prop ? prop->ValueType : T::Nothing;
		}
		case ExpressionKind::BoolVariable:
		{
			UProperty* prop = PlainVariable(Unwrapped(node));
			return prop && prop->ValueType == T::Bool ? T::Bool : T::Nothing;
		}
		case ExpressionKind::IntConst:
		case ExpressionKind::IntZero:
		case ExpressionKind::IntOne: return T::Int;
		case ExpressionKind::IntConstByte:
		case ExpressionKind::ByteConst: return T::Byte;
		case ExpressionKind::FloatConst: return T::Float;
		case ExpressionKind::True:
		case ExpressionKind::False: return T::Bool;
		case ExpressionKind::NoObject:
		case ExpressionKind::ObjectConst:
		case ExpressionKind::Self: return T::Object;
		case ExpressionKind::NameConst: return T::Name;
		case ExpressionKind::ByteToInt:
		{
			Expression* value = static_cast<ByteToIntExpression*>(node)->Value;
			return DirectKind(value, depth + 1) == T::Byte ? T::Int : T::Nothing;
		}
		case ExpressionKind::IntToByte:
		{
			Expression* value = static_cast<IntToByteExpression*>(node)->Value;
			return GivesInt(value, depth + 1) ? T::Byte : T::Nothing;
		}
		case ExpressionKind::IntToFloat:
		{
			Expression* value = static_cast<IntToFloatExpression*>(node)->Value;
			return GivesInt(value, depth + 1) ? T::Float : T::Nothing;
		}
		case ExpressionKind::FloatToInt:
		{
			Expression* value = static_cast<FloatToIntExpression*>(node)->Value;
			return DirectKind(value, depth + 1) == T::Float ? T::Int : T::Nothing;
		}
		case ExpressionKind::NativeFunction: return OperatorKind(static_cast<NativeFunctionExpression*>(node), depth);
		default: return T::Nothing;
		}
	}

	bool HasDirectShape(Expression* root)
	{
		switch (root->Kind)
		{
		case ExpressionKind::Let:
		case ExpressionKind::LetBool:
		{
			Expression* left = root->Kind == ExpressionKind::Let ? static_cast<LetExpression*>(root)->LeftSide
				: static_cast<LetBoolExpression*>(root)->LeftSide;
			Expression* right = root->Kind == ExpressionKind::Let ? static_cast<LetExpression*>(root)->RightSide
				: static_cast<LetBoolExpression*>(root)->RightSide;
			UProperty* prop = PlainVariable(Unwrapped(left));
			if (!prop || !right)
				return false;
			// The general evaluation copies the same kind and converts a byte constant into an int.
			return prop->ValueType == ExpressionValueType::Int ? GivesInt(right, 1) : DirectKind(right, 1) == prop->ValueType;
		}
		case ExpressionKind::JumpIfNot:
			return DirectKind(static_cast<JumpIfNotExpression*>(root)->Condition, 1) == ExpressionValueType::Bool;
		case ExpressionKind::Jump:
			return true;
		case ExpressionKind::Return:
		{
			Expression* value = static_cast<ReturnExpression*>(root)->Value;
			if (!value)
				return false;
			if (value->Kind == ExpressionKind::NativeFunction)
				return DirectKind(value, 1) != ExpressionValueType::Nothing;
			return PlainVariable(Unwrapped(value)) && DirectKind(value, 1) != ExpressionValueType::Nothing;
		}
		default:
			return false;
		}
	}

	// Stands for a block that no variable node was ever checked against.
	const char NoBlockTag = 0;
	const UStruct* const NoBlock = reinterpret_cast<const UStruct*>(&NoBlockTag);

	// The value a return statement run directly gives: a variable (a reference to it is the value), or an
	// owned value of a kind.
	struct ReturnValue
	{
		UProperty* Variable = nullptr;
		uint8_t* Location = nullptr;
		ExpressionValueType Kind = ExpressionValueType::Nothing;
		bool Truth = false;
		int32_t Integer = 0;
		float Number = 0.0f;
	};

	// The direct run of a frame's statements: what they run on, taken from the frame once (nothing a direct
	// statement does changes it). A value that cannot be computed here sets Failed (and reads as 0); a statement
	// writes nothing before all of its values are computed.
	class DirectRun
	{
	public:
		DirectRun(UObject* object, const UStruct* func, void* localData) : Object(object)
		{
			// A native function's frame holds its locals as script values, which only the general evaluation reads.
			if (localData && func && !func->NativeLocals)
			{
				Locals = static_cast<uint8_t*>(localData);
				LocalsLayout = func;
				LocalsSize = func->StructSize;
			}
			if (object)
			{
				const PropertyData& block = object->PropertyData;
				if (block.Data && block.Layout)
				{
					Instance = static_cast<uint8_t*>(block.Data);
					InstanceLayout = block.Layout;
					InstanceSize = block.Size;
				}
				// A call on None, a traced call and one the object's state may ignore go the way of every call.
				CallsInline = Frame::Tracepoints.empty() && object->DisabledEvents.empty();
			}
		}

		// Runs one statement of a direct shape; NotDirect: nothing was written.
		[[gnu::always_inline]] Direct Statement(Expression* statement, ReturnValue& returned)
		{
			Failed = false;
			switch (statement->Kind)
			{
			case ExpressionKind::Let:
				return Assign(static_cast<LetExpression*>(statement)->LeftSide, static_cast<LetExpression*>(statement)->RightSide);
			case ExpressionKind::LetBool:
				return Assign(static_cast<LetBoolExpression*>(statement)->LeftSide, static_cast<LetBoolExpression*>(statement)->RightSide);
			case ExpressionKind::JumpIfNot:
			{
				bool condition = Bool(static_cast<JumpIfNotExpression*>(statement)->Condition);
				if (Failed)
					return Direct::NotDirect;
				return condition ? Direct::Next : Direct::Jump;
			}
			case ExpressionKind::Jump:
				return Direct::Jump;
			case ExpressionKind::Return:
				return Return(static_cast<ReturnExpression*>(statement)->Value, returned);
			default:
				return Direct::NotDirect;
			}
		}

		// What the general evaluation would have left in the result of a statement that ran directly.
		void Result(ExpressionEvalResult& result, Expression* statement, Direct outcome) const
		{
			result.Clear();
			if (outcome == Direct::Jump)
			{
				result.Mode = ExpressionEvalMode::Jump;
				result.JumpOffset = statement->Kind == ExpressionKind::Jump ? static_cast<JumpExpression*>(statement)->Offset
					: static_cast<JumpIfNotExpression*>(statement)->Offset;
				return;
			}
			// An assignment leaves a reference to the variable it stored into.
			const Expression* left = nullptr;
			if (statement->Kind == ExpressionKind::Let)
				left = Unwrapped(static_cast<LetExpression*>(statement)->LeftSide);
			else if (statement->Kind == ExpressionKind::LetBool)
				left = Unwrapped(static_cast<LetBoolExpression*>(statement)->LeftSide);
			if (left)
				MakeReference(result.Value, (left->Kind == ExpressionKind::LocalVariable ? Locals : Instance) + VariableOf(left)->DataOffset, VariableOf(left));
		}

		bool Failed = false;

	private:
		static UProperty* VariableOf(const Expression* node)
		{
			return node->Kind == ExpressionKind::LocalVariable ? static_cast<const LocalVariableExpression*>(node)->Variable
				: static_cast<const InstanceVariableExpression*>(node)->Variable;
		}

		// The variable of a plain variable node when the general evaluation has checked it before for the same
		// block; null (and Failed) otherwise.
		[[gnu::always_inline]] uint8_t* Location(const Expression* node)
		{
			if (node->Kind == ExpressionKind::LocalVariable)
			{
				const auto* local = static_cast<const LocalVariableExpression*>(node);
				if (local->Checked.Layout == LocalsLayout && local->Checked.Size == LocalsSize) [[likely]]
					return Locals + local->Variable->DataOffset;
			}
			else
			{
				const auto* member = static_cast<const InstanceVariableExpression*>(node);
				if (member->Checked.Layout == InstanceLayout && member->Checked.Size == InstanceSize) [[likely]]
					return Instance + member->Variable->DataOffset;
			}
			Failed = true;
			return nullptr;
		}

		// The value of a variable node, which holds a T.
		template<typename T>
		[[gnu::always_inline]] T Read(const Expression* node)
		{
			uint8_t* at = Location(node);
			return at ? *reinterpret_cast<const T*>(at) : T();
		}

		// The operator of a native call node, as its mark was made; None (Failed) when the object's calls
		// could be told apart from it.
		[[gnu::always_inline]] InlineOperator Operator(NativeFunctionExpression* node)
		{
			if (CallsInline) [[likely]]
				return node->Operator.Operator;
			Failed = true;
			return InlineOperator::None;
		}

		int32_t Fail()
		{
			Failed = true;
			return 0;
		}

		// The values of nodes by the kind their marks found them to give (a byte constant also as an int):
		// variables and constants here, the rest out of line.
		[[gnu::always_inline]] int32_t Int(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable: return Read<int32_t>(node);
			case ExpressionKind::IntConst: return static_cast<IntConstExpression*>(node)->Value;
			case ExpressionKind::IntZero: return 0;
			case ExpressionKind::IntOne: return 1;
			case ExpressionKind::IntConstByte: return static_cast<IntConstByteExpression*>(node)->Value;
			case ExpressionKind::ByteConst: return static_cast<ByteConstExpression*>(node)->Value;
			default: return ComputedInt(node);
			}
		}
		[[gnu::noinline]] int32_t ComputedInt(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::ByteToInt: return Byte(static_cast<ByteToIntExpression*>(node)->Value);
			case ExpressionKind::FloatToInt: return TruncateToScriptInt(Float(static_cast<FloatToIntExpression*>(node)->Value));
			case ExpressionKind::NativeFunction:
			{
				auto* call = static_cast<NativeFunctionExpression*>(node);
				return InlineOperators::Int(Operator(call), Int(call->Args[0]), Int(call->Args[1]));
			}
			default:
				return Fail();
			}
		}

		[[gnu::always_inline]] float Float(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable: return Read<float>(node);
			case ExpressionKind::FloatConst: return static_cast<FloatConstExpression*>(node)->Value;
			default: return ComputedFloat(node);
			}
		}
		[[gnu::noinline]] float ComputedFloat(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::IntToFloat: return static_cast<float>(Int(static_cast<IntToFloatExpression*>(node)->Value));
			case ExpressionKind::NativeFunction:
			{
				auto* call = static_cast<NativeFunctionExpression*>(node);
				return InlineOperators::Float(Operator(call), Float(call->Args[0]), Float(call->Args[1]));
			}
			default:
				return float(Fail());
			}
		}

		[[gnu::always_inline]] bool Bool(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable:
			{
				uint8_t* at = Location(node);
				return at && (*reinterpret_cast<const uint32_t*>(at) & VariableOf(node)->BitfieldMask) != 0;
			}
			case ExpressionKind::True: return true;
			case ExpressionKind::False: return false;
			default: return ComputedBool(node);
			}
		}
		[[gnu::noinline]] bool ComputedBool(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::BoolVariable: return Bool(static_cast<BoolVariableExpression*>(node)->Variable);
			case ExpressionKind::NativeFunction:
			{
				auto* call = static_cast<NativeFunctionExpression*>(node);
				// And stops at a false first operand, or at a true one; neither is a call.
				if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
				{
					bool first = Bool(call->Args[0]);
					return first == (call->NativeIndex == NativeOrOr) ? first : Bool(call->Args[1]);
				}
				InlineOperator op = Operator(call);
				if (InlineOperators::IsFloat(op))
					return InlineOperators::CompareFloat(op, Float(call->Args[0]), Float(call->Args[1]));
				return InlineOperators::CompareInt(op, Int(call->Args[0]), Int(call->Args[1]));
			}
			default:
				return Fail();
			}
		}

		uint8_t Byte(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable: return Read<uint8_t>(node);
			case ExpressionKind::ByteConst: return static_cast<ByteConstExpression*>(node)->Value;
			case ExpressionKind::IntConstByte: return static_cast<IntConstByteExpression*>(node)->Value;
			case ExpressionKind::IntToByte: return static_cast<uint8_t>(Int(static_cast<IntToByteExpression*>(node)->Value));
			default: return uint8_t(Fail());
			}
		}

		UObject* ObjectValue(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable: return Read<UObject*>(node);
			case ExpressionKind::ObjectConst: return static_cast<ObjectConstExpression*>(node)->Value;
			case ExpressionKind::NoObject: return nullptr;
			case ExpressionKind::Self: return Object;
			default: Fail(); return nullptr;
			}
		}

		NameString Name(Expression* node)
		{
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable: return Read<NameString>(node);
			case ExpressionKind::NameConst: return static_cast<NameConstExpression*>(node)->Value;
			default: Fail(); return NameString();
			}
		}

		// An assignment: the right side is computed, then stored into the left variable, as its own kind.
		[[gnu::always_inline]] Direct Assign(Expression* leftSide, Expression* rightSide)
		{
			const Expression* left = Unwrapped(leftSide);
			UProperty* prop = VariableOf(left);
			switch (prop->ValueType)
			{
			case ExpressionValueType::Int: return Store(left, Int(rightSide));
			case ExpressionValueType::Float: return Store(left, Float(rightSide));
			default: return AssignOther(left, prop, rightSide);
			}
		}
		[[gnu::noinline]] Direct AssignOther(const Expression* left, UProperty* prop, Expression* rightSide)
		{
			switch (prop->ValueType)
			{
			case ExpressionValueType::Byte: return Store(left, Byte(rightSide));
			case ExpressionValueType::Object: return Store(left, ObjectValue(rightSide));
			case ExpressionValueType::Name: return Store(left, Name(rightSide));
			case ExpressionValueType::Bool:
			{
				bool value = Bool(rightSide);
				uint8_t* at = Location(left);
				if (Failed)
					return Direct::NotDirect;
				BitfieldBool(reinterpret_cast<uint32_t*>(at), prop->BitfieldMask) = value;
				return Direct::Next;
			}
			default:
				return Direct::NotDirect;
			}
		}

		template<typename T>
		[[gnu::always_inline]] Direct Store(const Expression* left, T value)
		{
			uint8_t* at = Location(left);
			if (Failed)
				return Direct::NotDirect;
			*reinterpret_cast<T*>(at) = value;
			return Direct::Next;
		}

		// The value of a return statement: a variable it returns (a reference to it stands for the value, as
		// in the general evaluation), or an operator's result.
		[[gnu::noinline]] Direct Return(Expression* value, ReturnValue& returned)
		{
			const Expression* variable = Unwrapped(value);
			if (variable->Kind != ExpressionKind::NativeFunction)
			{
				returned.Variable = VariableOf(variable);
				returned.Location = Location(variable);
			}
			else
			{
				auto* call = static_cast<NativeFunctionExpression*>(value);
				InlineOperator op = call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr ? InlineOperator::LessInt : call->Operator.Operator;
				if (InlineOperators::GivesBool(op))
				{
					returned.Kind = ExpressionValueType::Bool;
					returned.Truth = Bool(value);
				}
				else if (InlineOperators::IsFloat(op))
				{
					returned.Kind = ExpressionValueType::Float;
					returned.Number = Float(value);
				}
				else
				{
					returned.Kind = ExpressionValueType::Int;
					returned.Integer = Int(value);
				}
			}
			return Failed ? Direct::NotDirect : Direct::Return;
		}

		UObject* Object;
		uint8_t* Locals = nullptr;
		const UStruct* LocalsLayout = NoBlock;
		size_t LocalsSize = 0;
		uint8_t* Instance = nullptr;
		const UStruct* InstanceLayout = NoBlock;
		size_t InstanceSize = 0;
		bool CallsInline = false;
	};

	// Whether a statement has the shape of one that runs directly; looked at once.
	[[gnu::always_inline]] inline bool HasDirectForm(Expression* statement)
	{
		if (statement->Direct == DirectShape) [[likely]]
			return true;
		if (statement->Direct == DirectUnknown)
			statement->Direct = HasDirectShape(statement) ? DirectShape : DirectNever;
		return statement->Direct == DirectShape;
	}
}

bool ExpressionEvaluator::RunDirect(Frame& frame, uint64_t& counter, uint64_t limit, ExpressionEvalResult& result)
{
	if (!frame.Func || !frame.Func->Code)
		return false;
	Bytecode& code = *frame.Func->Code;
	// What the operators are may have changed: every statement is looked at again.
	uint32_t generation = uint32_t(NativeFunctions::Generation());
	if (code.DirectGeneration != generation) [[unlikely]]
	{
		for (Expression* statement : code.Statements)
			statement->Direct = DirectUnknown;
		code.DirectGeneration = generation;
	}
	const Array<Expression*>& statements = code.Statements;
	uint64_t index = frame.StatementIndex;
	if (index >= statements.size() || !HasDirectForm(statements[index]))
		return false;

	DirectRun run(frame.Object, frame.Func, frame.LocalData);
	Expression* last = nullptr;
	Direct lastOutcome = Direct::NotDirect;
	uint64_t executed = counter;
	ReturnValue returned;
	while (index < statements.size() && executed <= limit)
	{
		Expression* statement = statements[index];
		if (!HasDirectForm(statement) || (!Frame::Breakpoints.empty() && MayBreakIn(statement)))
			break;
		Direct outcome = run.Statement(statement, returned);
		if (outcome == Direct::NotDirect)
			break;
		last = statement;
		lastOutcome = outcome;
		if (outcome == Direct::Jump)
		{
			int32_t target = statement->Kind == ExpressionKind::Jump ? static_cast<JumpExpression*>(statement)->Target
				: static_cast<JumpIfNotExpression*>(statement)->Target;
			index = static_cast<uint64_t>(static_cast<int64_t>(target));
		}
		else
		{
			index++;
			if (outcome == Direct::Return)
				break;
		}
		executed++;
	}
	DirectStatements += executed - counter + (lastOutcome == Direct::Return ? 1 : 0);
	counter = executed;
	frame.StatementIndex = index;
	if (!last)
		return false;
	Frame::CurrentExpression = last;
	if (lastOutcome == Direct::Return)
	{
		result.Clear();
		if (returned.Variable)
			MakeReference(result.Value, returned.Location, returned.Variable);
		else if (returned.Kind == ExpressionValueType::Bool)
			result.Value.SetInPlace(ExpressionValueType::Bool, uint32_t(returned.Truth ? 1 : 0));
		else if (returned.Kind == ExpressionValueType::Float)
			result.Value.SetInPlace(ExpressionValueType::Float, returned.Number);
		else
			result.Value.SetInPlace(ExpressionValueType::Int, returned.Integer);
		result.Mode = ExpressionEvalMode::Return;
		return true;
	}
	// Running off the code ends the run with what the last statement left.
	if (index >= statements.size())
		run.Result(result, last, lastOutcome);
	return false;
}
