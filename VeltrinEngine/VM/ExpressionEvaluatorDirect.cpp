// Statements run directly: most statements of script code only read local and instance variables of plain
// kinds or texts, add, subtract, multiply, compare or join them with Object's operators, take parts of texts
// or search them with Object's string natives, and assign the result to a variable of the same kind, decide
// a jump with it, return it or change a variable by it (++, --, +=, -=, *=), or call a script function with
// them. The code of a function is translated once
// (again when the native registry's generation moves) into a flat list of operations on addresses, one or a
// few per such statement, and the statement loop runs stretches of them in one switch, without the
// evaluator's stacks and values, whenever nothing could tell that apart from their general evaluation:
// the checks the general evaluation makes of a variable pass for the blocks of the run, the operators' calls
// could not be told apart from their natives, and no breakpoint may stop in the statement. A statement that
// does not pass is left untouched for the general evaluation, which then does all of it.

#include "VM/ScriptText.h"
#include "UObject/UFunction.h"
#include "UObject/UObject.h"
#include "UObject/UStructProperty.h"
#include "VM/Bytecode.h"
#include "VM/DirectScriptCall.h"
#include "VM/ExpressionEvaluatorSteps.h"
#include "VM/Frame.h"
#include "VM/FunctionCallPlan.h"
#include "VM/FunctionLookup.h"
#include "VM/InlineTextNatives.h"
#include "VM/NativeFunc.h"
#include "VM/ScriptMath.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
	// What one operation does. Addresses are a base (below) and an offset; a truth value computed here is a
	// 32-bit 0 or 1.
	//   Begin: the start of statement Aux: the checks before it, and its count. Offset 0 holds the stamp of the
	//   blocks the statement last passed its checks for. BeginLoop: the same for a statement a jump goes back
	//   to, which also looks whether the statement limit is near: offset 1 holds the code's statement count,
	//   the most statements a run can go through without coming back to one of these.
	//   Exit: leave the run before statement Aux (sign-extended: -1 is past every statement); offset 0 is 1
	//   for the exit of a jump, 0 for running on to the statement.
	//   Jump: continue at operation Aux; JumpIfFalse: the same when the truth at 0 is false; Jump<compare>:
	//   the same when the comparison of 1 and 2 is false.
	//   BranchFalse, BranchTrue: inside a statement, continue at operation Aux when the truth at 0 is so.
	//   Copy4 (int, float, truth), Copy8 (object, name), Copy1, CopyText: 0 = 1.
	//   LoadBool: 0 = the bit Aux of the word at 1, as a truth; StoreBool: the bit Aux of the word at 0 = 1.
	//   The operators and conversions: 0 = 1 op 2, or op 1.
	//   ReturnVariable: return a reference to the variable at 0 of the property Returned[Aux]; Return<kind>:
	//   return the value at 0.
	//   The most frequent forms on locals, the constant in the place of operand 2's offset: AddIntLocal and
	//   AddFloatLocal: local 0 = local 1 + the constant; JumpLessIntLocals: JumpLessInt on locals 1 and 2;
	//   JumpLessIntLocal: on local 1 and the constant.
	//   Call: the script call Calls[Aux], its result stored into the variable at 0 (Frame::CallPlainInto).
	//   CallInline: goes on at operation Calls[Aux].InlineStart, where the call's return value is computed in
	//   place, when the call may be (see Translator::Inline); else on to the Call operation after it.
	//   Object's string natives on texts and ints: TextLength, InStr: the int at 0 = the native of 1 (and 2);
	//   InStrAt: the same with the position Extra[Aux]; Mid, Left, Right, Caps: the text at 0 = the native of 1
	//   (and 2), in the text's own buffer; MidCount: Mid with the count Extra[Aux]. The comparisons of texts
	//   are compares as those of ints and floats are.
	//   ReturnText: return the text at 0; ReturnNothing: return Nothing.
	//   CallBound: the script call BoundCalls[Aux] (see CallBound), its result stored into the variable at 0,
	//   made the truth at 0 or dropped.
#define VE_DIRECT_COMPARES(X) \
	X(LessInt) X(LessEqualInt) X(GreaterInt) X(GreaterEqualInt) X(EqualInt) X(NotEqualInt) \
	X(LessFloat) X(LessEqualFloat) X(GreaterFloat) X(GreaterEqualFloat) X(NotEqualFloat) \
	X(LessText) X(GreaterText) X(LessEqualText) X(GreaterEqualText) X(EqualText) X(NotEqualText) X(EqualTextIgnoringCase)
#define VE_DIRECT_CODES(X) \
	X(Begin) X(BeginLoop) X(Exit) X(Jump) X(JumpIfFalse) X(BranchFalse) X(BranchTrue) \
	X(Copy4) X(Copy8) X(Copy1) X(CopyText) X(LoadBool) X(StoreBool) \
	X(AddInt) X(SubtractInt) X(MultiplyInt) X(AddFloat) X(SubtractFloat) X(MultiplyFloat) \
	VE_DIRECT_COMPARES(X) \
	X(JumpLessInt) X(JumpLessEqualInt) X(JumpGreaterInt) X(JumpGreaterEqualInt) X(JumpEqualInt) X(JumpNotEqualInt) \
	X(JumpLessFloat) X(JumpLessEqualFloat) X(JumpGreaterFloat) X(JumpGreaterEqualFloat) X(JumpNotEqualFloat) \
	X(JumpLessText) X(JumpGreaterText) X(JumpLessEqualText) X(JumpGreaterEqualText) X(JumpEqualText) X(JumpNotEqualText) \
	X(JumpEqualTextIgnoringCase) \
	X(ByteToInt) X(IntToByte) X(IntToFloat) X(FloatToInt) X(Concat) X(At) \
	X(ReturnVariable) X(ReturnInt) X(ReturnFloat) X(ReturnBool) \
	X(AddIntLocal) X(AddFloatLocal) X(JumpLessIntLocals) X(JumpLessIntLocal) X(Call) X(CallInline) \
	X(TextLength) X(InStr) X(InStrAt) X(Mid) X(MidCount) X(Left) X(Right) X(Caps) X(ReturnText) X(ReturnNothing) X(CallBound)

	enum class Code : uint8_t
	{
#define VE_DIRECT_ENUM(name) name,
		VE_DIRECT_CODES(VE_DIRECT_ENUM)
#undef VE_DIRECT_ENUM
	};

	// The jump that is taken when a comparison is false.
	constexpr Code JumpUnless(Code compare) { return Code(uint8_t(compare) - uint8_t(Code::LessInt) + uint8_t(Code::JumpLessInt)); }
	constexpr bool IsCompare(Code code) { return code >= Code::LessInt && code <= Code::EqualTextIgnoringCase; }
	// Whether the handler of the code may stop the run (answer no operation to go on with).
	constexpr bool MayStop(Code code)
	{
		switch (code)
		{
		case Code::Begin:
		case Code::BeginLoop:
		case Code::Exit:
		case Code::ReturnVariable:
		case Code::ReturnInt:
		case Code::ReturnFloat:
		case Code::ReturnBool:
		case Code::ReturnText:
		case Code::ReturnNothing:
		case Code::Call:
		case Code::CallBound: return true;
		default: return false;
		}
	}
	static_assert(JumpUnless(Code::EqualTextIgnoringCase) == Code::JumpEqualTextIgnoringCase);

	enum Base : uint8_t
	{
		Locals,
		Instance,
		Scratch, // the code's constants and intermediate values
		Self,    // the frame's object, as an object variable
		Texts,   // the code's text constants and intermediate texts
		BaseCount
	};

	struct Operand
	{
		uint32_t Offset = 0;
		uint8_t Base = Scratch;
		bool operator==(const Operand&) const = default;
	};

	struct Operation
	{
		// Where the run goes for the code, and the operation a jump goes to: set on the first run.
		const void* Handler = nullptr;
		const Operation* Target = nullptr;
		::Code Code = ::Code::Exit;
		uint8_t Bases[3] = {};
		uint32_t Offsets[3] = {};
		uint32_t Aux = 0;
	};

	// A variable of a statement that must fit the block the run gives its base.
	struct VariableCheck
	{
		const UProperty* Property;
		uint8_t Base;
	};

	// A call of a script function whose result an assignment stores into a local: the call node, the
	// variable's property and the arguments' kinds and places.
	constexpr size_t MaxCallArguments = 8;
	struct DirectCall
	{
		Expression* Node = nullptr;
		// The function of a call node that names it (not by name).
		UFunction* Final = nullptr;
		UProperty* Destination = nullptr;
		uint32_t Count = 0;
		ExpressionValueType Kinds[MaxCallArguments] = {};
		Operand Arguments[MaxCallArguments];
		// What the run last worked out for a callee's plan (by its serial; 0 for none): whether the call is
		// entered, and then the bytes and the callee's local each argument is copied as.
		uint64_t CheckedSerial = 0;
		bool Enters = false;
		// What a run last worked out for the call (see RunSerial): the callee entered, its plan and its code.
		uint64_t ValidRun = 0;
		UFunction* ValidCallee = nullptr;
		const FunctionCallPlan* ValidPlan = nullptr;
		DirectCode* ValidTarget = nullptr;
		// Of an entered callee's locals: their alignment less one, the bytes zeroed for them (see
		// DirectScriptCall::ZeroedSize), the last start on the locals stack with room for those, and whether
		// they hold texts.
		size_t ValidAlignMask = 0;
		size_t ValidZeroed = 0;
		size_t ValidLastStart = 0;
		bool ValidTexts = false;
		// Whether every argument is copied as 4 bytes.
		bool ValidWords = false;
		// The most values the evaluator's value stack may hold for the argument values to fit.
		size_t ValidValuesBelow = 0;
		// The destination's kind when it is an int or a float (a result of its own kind is its 4 bytes), else
		// Nothing.
		ExpressionValueType WordKind = ExpressionValueType::Nothing;
		uint8_t Sizes[MaxCallArguments] = {};
		uint32_t To[MaxCallArguments] = {};
		// A call computed in place (see Translator::Inline): the operation its return value starts at, the
		// code and plan of the callee it was translated from, the callee's parameters the arguments stand
		// for, and the run that last found it may be computed in place (or found it may not).
		uint32_t InlineStart = 0;
		const Bytecode* InlineCode = nullptr;
		uint64_t InlineSerial = 0;
		const UProperty* InlineParameters[MaxCallArguments] = {};
		uint64_t InlineRun = 0;
		uint64_t InlineRefused = 0;
		// The most values the evaluator's value stack and the highest top the locals stack may have for a
		// call to have the room it takes.
		size_t InlineValuesBelow = 0;
		size_t InlineLocalsTop = 0;
	};

	// A call of a script function that binds texts, truths or out parameters (see CallBound): the call
	// node, what becomes of its result, and the arguments' kinds and places, with the variable each one is
	// (null for a value).
	enum class BoundResult : uint8_t
	{
		Dropped,
		Truth,
		Stored
	};
	struct BoundCall
	{
		Expression* Node = nullptr;
		BoundResult Result = BoundResult::Dropped;
		UProperty* Destination = nullptr;
		uint32_t Count = 0;
		ExpressionValueType Kinds[MaxCallArguments] = {};
		Operand Arguments[MaxCallArguments];
		UProperty* Variables[MaxCallArguments] = {};
		// The arguments that are text variables among the caller's locals, none of them passed twice in the
		// call: one an out parameter takes may be moved into the callee's local and back (see BindArguments).
		bool LocalTexts[MaxCallArguments] = {};
		// What the run RunSerial worked out for entering the call (see DirectRun::EnterBound): the callee, its
		// plan and its translated code, and the bytes zeroed for its locals.
		uint64_t ValidRun = 0;
		UFunction* ValidCallee = nullptr;
		const FunctionCallPlan* ValidPlan = nullptr;
		DirectCode* ValidTarget = nullptr;
		size_t ValidZeroed = 0;
	};

	// The arguments of a call node of a script function by name or by reference; null for any other node.
	const Array<Expression*>* CallArguments(const Expression* node)
	{
		switch (node ? node->Kind : ExpressionKind::Nothing)
		{
		case ExpressionKind::FinalFunction: return &static_cast<const FinalFunctionExpression*>(node)->Args;
		case ExpressionKind::VirtualFunction: return &static_cast<const VirtualFunctionExpression*>(node)->Args;
		case ExpressionKind::GlobalFunction: return &static_cast<const GlobalFunctionExpression*>(node)->Args;
		default: return nullptr;
		}
	}

	struct StatementChecks
	{
		uint32_t First = 0;
		uint32_t End = 0;
		bool CallsOperators = false;
	};

	// The native indices of the logical and and or (see ExpressionEvaluatorCalls.cpp).
	constexpr int32_t NativeAndAnd = 130;
	constexpr int32_t NativeOrOr = 132;

	// Trees nested deeper than this go the general way.
	constexpr int MaxDepth = 12;

	// Code of more statements than this goes the general way. (Code offsets are 16 bits: no code has as many.)
	constexpr size_t MaxStatements = 0x10000;

	// Stands for a block that no variable fits.
	const char NoBlockTag = 0;
	const UStruct* const NoBlock = reinterpret_cast<const UStruct*>(&NoBlockTag);

	bool IsDirectKind(ExpressionValueType kind) { return IsPlainKind(kind) || kind == ExpressionValueType::String; }

	// The variable node a bool variable node names, or the node itself.
	const Expression* Unwrapped(const Expression* node)
	{
		if (node && node->Kind == ExpressionKind::BoolVariable)
			return static_cast<const BoolVariableExpression*>(node)->Variable;
		return node;
	}

	// Where a local or instance variable node, or a member (of a member) of a struct such a variable holds,
	// keeps its value: the address, the property of the value and that of the variable (which the run's
	// block must fit; a member fits its struct or the node is not run here). Null for any other node.
	UProperty* Locate(const Expression* node, Operand& at, UProperty*& variable, int depth = 0)
	{
		if (!node || depth > MaxDepth)
			return nullptr;
		if (node->Kind == ExpressionKind::StructMember)
		{
			const auto* member = static_cast<const StructMemberExpression*>(node);
			UProperty* field = member->Field;
			Operand inside;
			auto* holder = dynamic_cast<UStructProperty*>(field ? Locate(member->Struct, inside, variable, depth + 1) : nullptr);
			const UStruct* layout = holder ? holder->Struct : nullptr;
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
		at = { uint32_t(prop->DataOffset), uint8_t(node->Kind == ExpressionKind::LocalVariable ? Locals : Instance) };
		variable = prop;
		return prop;
	}

	// The property of a node Locate finds of a kind run here; null for any other node.
	UProperty* DirectVariable(const Expression* node, Operand& at, UProperty*& variable)
	{
		UProperty* prop = Locate(node, at, variable);
		return prop && IsDirectKind(prop->ValueType) ? prop : nullptr;
	}

	template<typename T>
	[[gnu::always_inline]] inline T Load(const uint8_t* at)
	{
		T value;
		std::memcpy(&value, at, sizeof(T));
		return value;
	}

	template<typename T>
	[[gnu::always_inline]] inline void Save(uint8_t* at, T value)
	{
		std::memcpy(at, &value, sizeof(T));
	}

	std::string& Text(uint8_t* at) { return *reinterpret_cast<std::string*>(at); }

	// A comparison of Object's of two texts, as the truth its native gives.
	using TextCompare = void (*)(const std::string&, const std::string&, BitfieldBool&);
	[[gnu::always_inline]] inline bool TextTruth(TextCompare compare, uint8_t* a, uint8_t* b)
	{
		uint32_t word = 0;
		BitfieldBool truth(&word, 1);
		compare(Text(a), Text(b), truth);
		return word != 0;
	}

	// The script function a call node calls on self now; null when none is found.
	UFunction* CalledFunction(Expression* node, UObject* self)
	{
		if (node->Kind == ExpressionKind::FinalFunction)
			return static_cast<FinalFunctionExpression*>(node)->Function;
		if (node->Kind == ExpressionKind::VirtualFunction)
			return FindCalledFunction(self, static_cast<VirtualFunctionExpression*>(node)->Name, true);
		return FindCalledFunction(self, static_cast<GlobalFunctionExpression*>(node)->Name, false);
	}

	// A call's result stored into the variable of prop at at, as an assignment stores it; a text is moved.
	void StoreResult(uint8_t* at, UProperty* prop, ExpressionValue& value)
	{
		if (prop->ValueType == ExpressionValueType::String && value.GetType() == ExpressionValueType::String && value.ValuePtr && !value.IsVariable())
		{
			Text(at) = std::move(*static_cast<std::string*>(value.ValuePtr));
			return;
		}
		DirectScriptCall::StoreResult(value, at, prop);
	}

	// An argument of a bound call: the value of its kind at At (a truth that is no variable is a 32-bit 0 or
	// 1), and the variable it is, or null for a value; an out parameter writes back into a variable only.
	// Movable: a text that nothing but the call can look at while it runs (see BoundCall::LocalTexts; and no
	// debugger could show the caller's locals).
	struct BoundArgument
	{
		ExpressionValueType Kind;
		void* At;
		UProperty* Variable;
		bool Movable = false;
	};

	bool BoundTruth(const BoundArgument& arg)
	{
		uint32_t word;
		std::memcpy(&word, arg.At, sizeof(word));
		return (word & (arg.Variable ? arg.Variable->BitfieldMask : ~0u)) != 0;
	}

	// The plan of a call of func on self that binds the arguments (BindArguments takes them): arguments of plain
	// kinds, truths and texts of exactly the parameters' kinds, as many as it has parameters at most. Null unless
	// the call may be made directly (DirectScriptCall::Plan).
	const FunctionCallPlan* BindingPlan(UFunction* func, UObject* self, const BoundArgument* args, size_t count)
	{
		const FunctionCallPlan* planned = DirectScriptCall::Plan(func, self);
		if (!planned || count > planned->Parameters.size())
			return nullptr;
		for (size_t n = 0; n < count; n++)
		{
			const FunctionCallPlan::Parameter& param = planned->Parameters[n];
			bool copies = param.PlainSize || param.String || (param.Kind == ExpressionValueType::Bool && param.Property->ArrayDim == 1);
			if (args[n].Kind != param.Kind || !copies)
				return nullptr;
		}
		return planned;
	}

	// Whether the argument is moved into the out parameter's local and back (BindArguments, CopyOut).
	bool MovesText(const FunctionCallPlan::Parameter& param, const BoundArgument& arg) { return arg.Movable && param.Out && param.String; }

	// Stores the arguments into the callee's locals as its parameters. Texts go in without allocating where a
	// buffer is large enough. The text of an out parameter that nothing else can look at during the call is
	// moved in (the caller's variable is empty until CopyOut moves the parameter's text back): the copy in and
	// the copy out of the way of every call, without copying.
	void BindArguments(const FunctionCallPlan& plan, uint8_t* locals, const BoundArgument* args, size_t count)
	{
		for (size_t n = 0; n < count; n++)
		{
			const FunctionCallPlan::Parameter& param = plan.Parameters[n];
			uint8_t* local = locals + param.Offset;
			if (param.String)
			{
				auto& text = *reinterpret_cast<std::string*>(local);
				auto& given = *static_cast<std::string*>(args[n].At);
				if (MovesText(param, args[n]))
				{
					text = std::move(given);
					continue;
				}
				SpareTexts::Assign(text, given);
			}
			else if (param.PlainSize)
				std::memcpy(local, args[n].At, param.PlainSize);
			else
				BitfieldBool(reinterpret_cast<uint32_t*>(local), param.Property->BitfieldMask) = BoundTruth(args[n]);
		}
	}

	// Writes the out parameters of a call that ran with the plan back into the arguments that are variables,
	// while the callee's locals are still there. Unless other code ran (outside), the plan is the one a call
	// would take now.
	void CopyOut(UFunction* func, const FunctionCallPlan& plan, uint8_t* locals, const BoundArgument* args, size_t count, bool outside)
	{
		if (!plan.HasOut)
			return;
		auto moveBack = [&](size_t n) {
			*static_cast<std::string*>(args[n].At) = std::move(*reinterpret_cast<std::string*>(locals + plan.Parameters[n].Offset));
		};
		// The run may have made the plan afresh: the copy-out follows the one a call would take now, but for a
		// text moved in, which goes back from where it was moved to.
		const FunctionCallPlan& after = outside ? FunctionCallPlan::For(func) : plan;
		for (size_t n = 0; n < count; n++)
		{
			if (MovesText(plan.Parameters[n], args[n]))
				moveBack(n);
		}
		for (size_t n = 0; n < count && n < after.Parameters.size(); n++)
		{
			const FunctionCallPlan::Parameter& param = after.Parameters[n];
			const BoundArgument& arg = args[n];
			if (!param.Out || !arg.Variable)
				continue;
			if (MovesText(plan.Parameters[n], arg))
				continue;
			// The caller's text takes the text into its own buffer when it fits, else takes the callee's buffer
			// and gives the callee's local its own, which the locals give back as a spare.
			if (&after == &plan && param.String && arg.Kind == ExpressionValueType::String)
			{
				auto& text = *static_cast<std::string*>(arg.At);
				auto& local = *reinterpret_cast<std::string*>(locals + param.Offset);
				if (local.size() <= text.capacity())
				{
					text.assign(local.data(), local.size());
				}
				else
				{
					std::string given = std::move(text);
					text = std::move(local);
					local = std::move(given);
				}
			}
			else
				ExpressionValue::Variable(static_cast<uint8_t*>(arg.At) - arg.Variable->DataOffset, arg.Variable)
					.Store(ExpressionValue::Variable(locals, param.Property));
		}
	}

	// A call a statement run directly makes of node (a function call node) for any statement, the result given
	// back as the call gives it: the arguments bound (BindingPlan, BindArguments), out parameters written back
	// into the arguments that are variables. Answers false, having done nothing, unless the call may be made
	// directly.
	bool CallBound(UFunction* func, UObject* self, Expression* node, const BoundArgument* args, size_t count, ExpressionValue& out)
	{
		const FunctionCallPlan* planned = BindingPlan(func, self, args, count);
		if (!planned || !DirectScriptCall::HasRoom(count))
			return false;
		const FunctionCallPlan& plan = *planned;
		DirectScriptCall call(func, self, plan, node, count);
		uint8_t* locals = call.Locals();
		BindArguments(plan, locals, args, count);
		ExpressionValue& result = call.Run();
		// The callee's locals are about to go.
		if (result.IsVariable())
			result.Detach();
		CopyOut(func, plan, locals, args, count, true);
		out = std::move(result);
		return true;
	}
}

// The translated code of one Bytecode.
struct DirectCode
{
	uint32_t Generation = 0;
	// The statements of the code translated.
	const Array<Expression*>* Statements = nullptr;
	std::vector<Operation> Operations;
	bool Threaded = false;
	// Once threaded: the operation a run of the code from its first statement starts at, null when the first
	// statement does not run here, and that statement.
	const Operation* Entry = nullptr;
	Expression* EntryStatement = nullptr;
	// Per statement: the operation its Begin is, -1 when it does not run here.
	std::vector<int32_t> Entries;
	// Per statement: Stamp when it passed the checks for the blocks of Key, ~Stamp when it failed them.
	std::vector<uint32_t> Passed;
	std::vector<StatementChecks> Checks;
	std::vector<VariableCheck> Variables;
	std::vector<uint64_t> Scratch;
	std::vector<std::string> Texts;
	std::vector<UProperty*> Returned;
	std::vector<DirectCall> Calls;
	std::vector<BoundCall> BoundCalls;
	std::vector<Operand> Extra;

	// The blocks the statements' checks were last made for.
	struct Blocks
	{
		const UStruct* LocalsLayout = NoBlock;
		size_t LocalsSize = 0;
		const UStruct* InstanceLayout = NoBlock;
		size_t InstanceSize = 0;
		bool CallsInline = false;
		bool operator==(const Blocks&) const = default;
	};
	Blocks Key;
	uint32_t Stamp = 1;

	// Whether statement s may run for the blocks of Key; checked on first need, kept until Key changes.
	bool Passes(uint32_t s)
	{
		const StatementChecks& checks = Checks[s];
		bool passes = Key.CallsInline || !checks.CallsOperators;
		for (uint32_t i = checks.First; passes && i < checks.End; i++)
		{
			const VariableCheck& check = Variables[i];
			const UStruct* layout = check.Base == Locals ? Key.LocalsLayout : Key.InstanceLayout;
			passes = layout != NoBlock && VariableFits(layout, check.Base == Locals ? Key.LocalsSize : Key.InstanceSize, check.Property);
		}
		Passed[s] = passes ? Stamp : ~Stamp;
		return passes;
	}

	void UseBlocks(const Blocks& blocks)
	{
		Key = blocks;
		if (++Stamp >= 0x7fffffff) [[unlikely]]
		{
			// The stamps start over: none that a statement or a Begin holds may stand for the new ones.
			std::fill(Passed.begin(), Passed.end(), 0u);
			for (Operation& operation : Operations)
			{
				if (operation.Code == Code::Begin || operation.Code == Code::BeginLoop)
					operation.Offsets[0] = 0;
			}
			Stamp = 1;
		}
	}
};

void DirectCodeDeleter::operator()(DirectCode* code) const
{
	delete code;
}

namespace
{
	// Translates the statements of one code.
	class Translator
	{
	public:
		explicit Translator(DirectCode& code) : Out(code) {}

		// Adds the operations of one statement after a Begin; false (nothing added) when it has no direct form.
		bool Statement(Expression* root, uint32_t s, std::vector<std::pair<uint32_t, int32_t>>& jumps)
		{
			Mark mark = Marked();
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

		void Emit(Code code, Operand a, Operand b, Operand c, uint32_t aux)
		{
			Operation op;
			op.Code = code;
			op.Bases[0] = a.Base;
			op.Bases[1] = b.Base;
			op.Bases[2] = c.Base;
			op.Offsets[0] = a.Offset;
			op.Offsets[1] = b.Offset;
			op.Offsets[2] = c.Offset;
			op.Aux = aux;
			Out.Operations.push_back(op);
		}

	private:
		struct Mark
		{
			size_t Operations, Variables, Scratch, Texts, Returned, Calls, BoundCalls, Extra;
		};
		Mark Marked() const
		{
			return { Out.Operations.size(), Out.Variables.size(), Out.Scratch.size(), Out.Texts.size(), Out.Returned.size(), Out.Calls.size(),
				Out.BoundCalls.size(), Out.Extra.size() };
		}
		void Restore(const Mark& mark)
		{
			Out.Operations.resize(mark.Operations);
			Out.Variables.resize(mark.Variables);
			Out.Scratch.resize(mark.Scratch);
			Temporaries.resize(mark.Scratch);
			Out.Texts.resize(mark.Texts);
			Out.Returned.resize(mark.Returned);
			Out.Calls.resize(mark.Calls);
			Out.BoundCalls.resize(mark.BoundCalls);
			Out.Extra.resize(mark.Extra);
		}

		bool Root(Expression* root, std::vector<std::pair<uint32_t, int32_t>>& jumps)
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
				jumps.emplace_back(uint32_t(Out.Operations.size()), jump->Target);
				// A comparison (the last operation, as it is the condition itself) jumps itself.
				Operation& made = Out.Operations.back();
				auto* call = jump->Condition->Kind == ExpressionKind::NativeFunction ? static_cast<NativeFunctionExpression*>(jump->Condition) : nullptr;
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

		// The property of a variable node (or struct member) of a kind run here, with its address and the
		// check of its variable noted; null for any other node.
		UProperty* Variable(const Expression* node, Operand& out)
		{
			if (Inlining)
				return InlinedParameter(node, out);
			UProperty* variable = nullptr;
			UProperty* prop = DirectVariable(node, out, variable);
			if (prop)
				Out.Variables.push_back({ variable, out.Base });
			return prop;
		}

		// A variable node of the kind; false for any other node.
		bool VariableOfKind(const Expression* node, ExpressionValueType kind, Operand& out)
		{
			UProperty* prop = Variable(node, out);
			return prop && prop->ValueType == kind;
		}

		template<typename T>
		Operand Constant(T value)
		{
			Out.Scratch.push_back(0);
			Temporaries.push_back(false);
			Operand at{ uint32_t((Out.Scratch.size() - 1) * sizeof(uint64_t)), Scratch };
			std::memcpy(&Out.Scratch.back(), &value, sizeof(T));
			return at;
		}
		Operand Temporary()
		{
			Operand at = Constant<uint64_t>(0);
			Temporaries.back() = true;
			return at;
		}

	public:
		// Gives the most frequent operations on locals and constants their own forms.
		void Specialise()
		{
			auto local = [](const Operation& op, int i) { return op.Bases[i] == Locals; };
			for (Operation& op : Out.Operations)
			{
				size_t slot = op.Offsets[2] / sizeof(uint64_t);
				bool constant = op.Bases[2] == Scratch && slot < Temporaries.size() && !Temporaries[slot];
				uint32_t value = constant ? uint32_t(Out.Scratch[slot]) : 0;
				Code code = op.Code;
				if (code == Code::AddInt && local(op, 0) && local(op, 1) && constant)
					code = Code::AddIntLocal;
				// x - k is x + -k for ints as they wrap (not for floats: the sign of a NaN would change).
				else if (code == Code::SubtractInt && local(op, 0) && local(op, 1) && constant)
				{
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
				op.Code = code;
				if (code != Code::JumpLessIntLocals)
					op.Offsets[2] = value;
			}
		}

	private:
		Operand TextAt(std::string value)
		{
			Out.Texts.push_back(std::move(value));
			return { uint32_t((Out.Texts.size() - 1) * sizeof(std::string)), Texts };
		}

		// The operator a native call node with two operands is now; None when it is none of those run here.
		InlineOperator OperatorOf(NativeFunctionExpression* call)
		{
			for (Expression* arg : call->Args)
			{
				if (!arg)
					return InlineOperator::None;
			}
			UFunction* func = NativeFunctions::GetFunctionByIndex(call->NativeIndex);
			InlineOperator op = func ? InlineOperators::Of(call, func) : InlineOperator::None;
			return op != InlineOperator::None && call->Args.size() == InlineOperators::OperandCount(op) ? op : InlineOperator::None;
		}

		// The string native of Object a native call node runs now, worked out on its operands (when nothing
		// refuses the call, which the statement's checks see to); None for any other node.
		TextNative TextNativeOf(NativeFunctionExpression* call)
		{
			for (Expression* arg : call->Args)
			{
				if (!arg)
					return TextNative::None;
			}
			if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
				return TextNative::None;
			UFunction* func = NativeFunctions::GetFunctionByIndex(call->NativeIndex);
			// The operators the evaluator works out are no such natives.
			if (!func || InlineOperators::Of(call, func) != InlineOperator::None)
				return TextNative::None;
			return TextNativeCalled(func, call->Args.size());
		}

		// A string native on texts and ints run here: its text into out (into, when given), its int or its truth
		// into out.
		bool TextCall(NativeFunctionExpression* call, TextNative native, Operand& out, int depth, const Operand* into)
		{
			if (Inlining)
				return false;
			size_t count = call->Args.size();
			Operand args[3];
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
			case TextNative::None:
			case TextNative::Concat: return false;
			default:
				static_assert(uint8_t(TextNative::EqualIgnoringCase) - uint8_t(TextNative::Less) == uint8_t(Code::EqualTextIgnoringCase) - uint8_t(Code::LessText));
				code = Code(uint8_t(Code::LessText) + (uint8_t(native) - uint8_t(TextNative::Less)));
				break;
			}
			uint32_t aux = 0;
			if (count == 3)
			{
				Out.Extra.push_back(args[2]);
				aux = uint32_t(Out.Extra.size() - 1);
			}
			CallsOperators = true;
			out = into ? *into : TextNativeGivesText(native) ? TextAt(std::string()) : Temporary();
			Emit(code, out, args[0], args[1], aux);
			return true;
		}

		// A call of a script function made as a bound call: its arguments computed, then the call made, its
		// result dropped, made the truth at at or stored into the variable of destination at at.
		bool Bound(Expression* node, BoundResult result, Operand at, UProperty* destination)
		{
			const Array<Expression*>& args = *CallArguments(node);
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

		// An argument of a bound call: a variable as itself, any other node as the value of the kind it gives.
		bool BoundArgumentOf(Expression* arg, ExpressionValueType& kind, Operand& at, UProperty*& variable)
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
				if (!prop || (arg->Kind == ExpressionKind::BoolVariable && prop->ValueType != K::Bool))
					return false;
				kind = prop->ValueType;
				variable = prop;
				return true;
			}
			// A byte constant gives a byte.
			case ExpressionKind::IntConstByte:
			case ExpressionKind::ByteConst: kind = K::Byte; return Byte(arg, at, 1);
			default: break;
			}
			Mark mark = Marked();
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

		// A statement that is a call of an operator changing a variable: the variable's new value is computed
		// into it (the call's own value is only made when the run ends after it, see LastResult).
		bool Change(NativeFunctionExpression* call)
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
			if (op == O::PreIncrementInt || op == O::IncrementInt || op == O::PreDecrementInt || op == O::DecrementInt)
				by = Constant(int32_t(1));
			else if (!(floats ? Float(call->Args[1], by, 1) : Int(call->Args[1], by, 1)))
				return false;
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

		// Translates a node that gives a value of a kind; out is where the value is (into, when the node is
		// computed and into is given). False when the node is not one run here.
		bool Int(Expression* node, Operand& out, int depth, const Operand* into = nullptr)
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
			case ExpressionKind::ByteConst: out = Constant(int32_t(static_cast<ByteConstExpression*>(node)->Value)); return true;
			case ExpressionKind::ByteToInt: return Convert(Code::ByteToInt, static_cast<ByteToIntExpression*>(node)->Value, out, depth, into, &Translator::Byte);
			case ExpressionKind::FloatToInt: return Convert(Code::FloatToInt, static_cast<FloatToIntExpression*>(node)->Value, out, depth, into, &Translator::Float);
			case ExpressionKind::NativeFunction:
			{
				auto* call = static_cast<NativeFunctionExpression*>(node);
				InlineOperator op = OperatorOf(call);
				Code code = op == InlineOperator::AddInt ? Code::AddInt : op == InlineOperator::SubtractInt ? Code::SubtractInt
					: op == InlineOperator::MultiplyInt ? Code::MultiplyInt : Code::Exit;
				if (code != Code::Exit)
					return Operator(code, call, out, depth, into, &Translator::Int);
				TextNative native = TextNativeOf(call);
				return (native == TextNative::Len || native == TextNative::InStr || native == TextNative::InStrAt) && TextCall(call, native, out, depth, into);
			}
			default: return false;
			}
		}

		bool Float(Expression* node, Operand& out, int depth, const Operand* into = nullptr)
		{
			if (!node || depth > MaxDepth)
				return false;
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable:
			case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Float, out);
			case ExpressionKind::FloatConst: out = Constant(static_cast<FloatConstExpression*>(node)->Value); return true;
			case ExpressionKind::IntToFloat: return Convert(Code::IntToFloat, static_cast<IntToFloatExpression*>(node)->Value, out, depth, into, &Translator::Int);
			case ExpressionKind::NativeFunction:
			{
				auto* call = static_cast<NativeFunctionExpression*>(node);
				InlineOperator op = OperatorOf(call);
				Code code = op == InlineOperator::AddFloat ? Code::AddFloat : op == InlineOperator::SubtractFloat ? Code::SubtractFloat
					: op == InlineOperator::MultiplyFloat ? Code::MultiplyFloat : Code::Exit;
				return code != Code::Exit && Operator(code, call, out, depth, into, &Translator::Float);
			}
			default: return false;
			}
		}

		// A truth value: out is always a 32-bit 0 or 1.
		bool Bool(Expression* node, Operand& out, int depth, const Operand* into = nullptr)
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
				if (call->NativeIndex == NativeAndAnd || call->NativeIndex == NativeOrOr)
					return Logical(call, out, depth, into);
				InlineOperator op = OperatorOf(call);
				if (!InlineOperators::GivesBool(op))
				{
					TextNative native = TextNativeOf(call);
					return native >= TextNative::Less && TextCall(call, native, out, depth, into);
				}
				Code code = CompareCode(op);
				return InlineOperators::IsFloat(op) ? Operator(code, call, out, depth, into, &Translator::Float)
					: Operator(code, call, out, depth, into, &Translator::Int);
			}
			default: return false;
			}
		}

		static Code CompareCode(InlineOperator op)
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
			default: return Code::NotEqualFloat;
			}
		}

		// And stops at a false first operand, or at a true one; neither is a call.
		bool Logical(NativeFunctionExpression* call, Operand& out, int depth, const Operand* into)
		{
			if (call->Args.size() != 2)
				return false;
			Operand result = into ? *into : Temporary();
			Operand first, second;
			if (!Bool(call->Args[0], first, depth + 1, &result))
				return false;
			Place(result, first);
			size_t branch = Out.Operations.size();
			Emit(call->NativeIndex == NativeOrOr ? Code::BranchTrue : Code::BranchFalse, result, {}, {}, 0);
			if (!Bool(call->Args[1], second, depth + 1, &result))
				return false;
			Place(result, second);
			Out.Operations[branch].Aux = uint32_t(Out.Operations.size());
			out = result;
			return true;
		}

		// After a translation into result that found the value elsewhere (a leaf): copies the truth there.
		void Place(const Operand& result, const Operand& value)
		{
			if (!(value == result))
				Emit(Code::Copy4, result, value, {}, 0);
		}

		// A conversion of a value of the kind the translation gives.
		template<typename Translate>
		bool Convert(Code code, Expression* value, Operand& out, int depth, const Operand* into, Translate operand)
		{
			Operand from;
			if (!(this->*operand)(value, from, depth + 1, nullptr))
				return false;
			out = into ? *into : Temporary();
			Emit(code, out, from, {}, 0);
			return true;
		}

		template<typename Operands>
		bool Operator(Code code, NativeFunctionExpression* call, Operand& out, int depth, const Operand* into, Operands operands)
		{
			Operand a, b;
			if (!(this->*operands)(call->Args[0], a, depth + 1, nullptr) || !(this->*operands)(call->Args[1], b, depth + 1, nullptr))
				return false;
			CallsOperators = true;
			out = into ? *into : Temporary();
			Emit(code, out, a, b, 0);
			return true;
		}

		bool Byte(Expression* node, Operand& out, int depth, const Operand* into = nullptr)
		{
			if (!node || depth > MaxDepth)
				return false;
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable:
			case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Byte, out);
			case ExpressionKind::ByteConst: out = Constant(static_cast<ByteConstExpression*>(node)->Value); return true;
			case ExpressionKind::IntConstByte: out = Constant(static_cast<IntConstByteExpression*>(node)->Value); return true;
			case ExpressionKind::IntToByte: return Convert(Code::IntToByte, static_cast<IntToByteExpression*>(node)->Value, out, depth, into, &Translator::Int);
			default: return false;
			}
		}

		bool Object(Expression* node, Operand& out, int, const Operand* = nullptr)
		{
			switch (node ? node->Kind : ExpressionKind::Nothing)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable:
			case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Object, out);
			case ExpressionKind::ObjectConst: out = Constant(static_cast<ObjectConstExpression*>(node)->Value); return true;
			case ExpressionKind::NoObject: out = Constant<UObject*>(nullptr); return true;
			case ExpressionKind::Self: out = { 0, Self }; return true;
			default: return false;
			}
		}

		bool Name(Expression* node, Operand& out, int, const Operand* = nullptr)
		{
			switch (node ? node->Kind : ExpressionKind::Nothing)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable:
			case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::Name, out);
			case ExpressionKind::NameConst: out = Constant(static_cast<NameConstExpression*>(node)->Value); return true;
			default: return false;
			}
		}

		bool String(Expression* node, Operand& out, int depth, const Operand* into = nullptr)
		{
			if (!node || depth > MaxDepth || Inlining)
				return false;
			switch (node->Kind)
			{
			case ExpressionKind::LocalVariable:
			case ExpressionKind::InstanceVariable:
			case ExpressionKind::StructMember: return VariableOfKind(node, ExpressionValueType::String, out);
			case ExpressionKind::StringConst: out = TextAt(static_cast<StringConstExpression*>(node)->Value); return true;
			case ExpressionKind::NativeFunction:
			{
				auto* call = static_cast<NativeFunctionExpression*>(node);
				InlineOperator op = OperatorOf(call);
				if (op != InlineOperator::ConcatString && op != InlineOperator::AtString)
				{
					TextNative native = op == InlineOperator::None ? TextNativeOf(call) : TextNative::None;
					return TextNativeGivesText(native) && TextCall(call, native, out, depth, into);
				}
				Operand a, b;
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

		// An assignment of a script call's result to a local of a plain kind, with arguments of plain kinds other
		// than bool: the arguments are computed, then the call made (which stores the result).
		bool AssignCall(const Expression* left, UProperty* prop, Operand dest, Expression* call)
		{
			const Array<Expression*>& args = *CallArguments(call);
			if (left->Kind != ExpressionKind::LocalVariable || !IsPlainKind(prop->ValueType) || args.size() > MaxCallArguments)
				return false;
			DirectCall made;
			made.Node = call;
			if (call->Kind == ExpressionKind::FinalFunction)
				made.Final = static_cast<FinalFunctionExpression*>(call)->Function;
			made.Destination = prop;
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
			Out.Calls.push_back(made);
			uint32_t index = uint32_t(Out.Calls.size() - 1);
			Mark mark = Marked();
			if (Inline(index, dest))
				return true;
			Restore(mark);
			Emit(Code::Call, dest, {}, {}, index);
			return true;
		}

		// A call of a final function whose code starts with the return of int or float arithmetic on its
		// parameters and constants, into a local of the kind it returns, is computed in the caller's operations
		// with the arguments in the parameters' places: CallInline, which goes there whenever the call could not
		// be told from running the callee (the same callee, code and plan, no breakpoint, room for the call),
		// else on to the Call after it and a Jump past the computation. Nothing of the callee can be seen while
		// it runs: its one statement makes no call and raises nothing.
		bool Inline(uint32_t index, Operand dest)
		{
			DirectCall& call = Out.Calls[index];
			UFunction* callee = call.Final;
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
			if (!plan.PlainCall || plan.Event || !plan.Return || plan.Return->ValueType != call.WordKind || plan.Parameters.size() != call.Count + 1 ||
				plan.LocalsAlignment > 16 || plan.LocalsSize > FrameLocalsStack::BufferSize)
				return false;
			Substitutes.clear();
			bool aliased = false;
			for (uint32_t n = 0; n < call.Count; n++)
			{
				const FunctionCallPlan::Parameter& param = plan.Parameters[n];
				if (param.Kind != call.Kinds[n] || !param.PlainSize || !VariableFits(callee, callee->StructSize, param.Property))
					return false;
				Substitutes.push_back({ param.Property, call.Arguments[n] });
				call.InlineParameters[n] = param.Property;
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
			if (!(result == dest))
				Emit(Code::Copy4, dest, result, {}, 0);
			Out.Operations[skip].Aux = uint32_t(Out.Operations.size());
			DirectCall& made = Out.Calls[index];
			made.InlineStart = start;
			made.InlineCode = &code;
			made.InlineSerial = plan.Serial;
			made.InlineValuesBelow = ExpressionEvaluator::StackSize - made.Count;
			made.InlineLocalsTop = FrameLocalsStack::BufferSize - plan.LocalsSize - (plan.LocalsAlignment - 1);
			// A tracepoint or an ignored event sends the statement the general way, which makes the call.
			CallsOperators = true;
			return true;
		}

		// The operand an argument gives for a parameter of a callee computed in place; null for any other node.
		UProperty* InlinedParameter(const Expression* node, Operand& out)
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

		// The kind of a call's argument as it is given: a variable's or a constant's own; Nothing for an
		// operator, whose kind its translation finds.
		static ExpressionValueType ArgumentKind(const Expression* arg)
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

		// An assignment: the right side is computed, then stored into the left variable, as its own kind.
		bool Assign(Expression* leftSide, Expression* rightSide)
		{
			Operand dest;
			UProperty* prop = Variable(Unwrapped(leftSide), dest);
			if (!prop || !rightSide)
				return false;
			if (CallArguments(rightSide))
			{
				if (leftSide != Unwrapped(leftSide))
					return false;
				Mark mark = Marked();
				if (AssignCall(leftSide, prop, dest, rightSide))
					return true;
				Restore(mark);
				return leftSide->Kind == ExpressionKind::LocalVariable && Bound(rightSide, BoundResult::Stored, dest, prop);
			}
			VariableCheck check = Out.Variables.back();
			Out.Variables.pop_back();
			Operand value;
			bool ok = false;
			Code copy = Code::Copy4;
			switch (prop->ValueType)
			{
			case ExpressionValueType::Int: ok = Int(rightSide, value, 1, &dest); break;
			case ExpressionValueType::Float: ok = Float(rightSide, value, 1, &dest); break;
			case ExpressionValueType::Byte: ok = Byte(rightSide, value, 1, &dest); copy = Code::Copy1; break;
			case ExpressionValueType::Object: ok = Object(rightSide, value, 1); copy = Code::Copy8; break;
			case ExpressionValueType::Name: ok = Name(rightSide, value, 1); copy = Code::Copy8; break;
			case ExpressionValueType::String: ok = String(rightSide, value, 1, &dest); copy = Code::CopyText; break;
			case ExpressionValueType::Bool:
				if (!Bool(rightSide, value, 1))
					return false;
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

		// The value of a return statement: a variable it returns (a reference to it stands for the value, as
		// in the general evaluation), or an operator's result.
		bool Return(Expression* value)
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

		DirectCode& Out;
		bool CallsOperators = false;
		// While a callee's return value is translated in place: its parameters and the arguments' operands.
		struct Substitute
		{
			const UProperty* Parameter;
			Operand At;
		};
		bool Inlining = false;
		std::vector<Substitute> Substitutes;
		uint32_t CurrentStatement = 0;
		// The call node that may be translated as a truth: a statement's condition or returned value.
		const Expression* CallRoot = nullptr;
		// Per scratch slot: whether operations write it (else it holds a constant).
		std::vector<bool> Temporaries;
	};

	// The runs going on (nested through calls), and translations replaced while one was going: a run keeps
	// using the operations it started with, so those stay until no run is going.
	size_t ActiveRuns = 0;
	std::vector<std::unique_ptr<DirectCode, DirectCodeDeleter>> Retired;

	DirectCode* Translate(Bytecode& code, uint32_t generation)
	{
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
			jumps.resize(translated ? jumps.size() : jumpsBefore);
			jumpSources.resize(jumps.size(), s);
			if (translated)
			{
				out->Entries[s] = int32_t(start);
				ExpressionKind kind = statement->Kind;
				fallsThrough = kind != ExpressionKind::Jump && kind != ExpressionKind::Return;
				continue;
			}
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
				if (size_t(target) <= jumpSources[j])
				{
					begin.Code = Code::BeginLoop;
					begin.Offsets[1] = uint32_t(count);
				}
				continue;
			}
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

namespace
{
	using EV = ExpressionEvaluator;

	// A call a run entered itself (see DoCall): the callee's frame, and what the caller's run goes on with
	// after it.
	struct EnteredCall
	{
		Frame Callee;
		const FunctionCallPlan* Plan = nullptr;
		// The top of the locals stack before the callee's locals.
		size_t LocalsTop = 0;
		// The argument values' room on the evaluator's value stack.
		uint32_t Values = 0;
		// The caller's run at its Call operation (its frame's locals hold the variable the result goes to, and
		// its statement index is one past the call's statement).
		uint32_t CallerStamp = 0;
		Frame* CallerFrame = nullptr;
		DirectCode* CallerProgram = nullptr;
		const Operation* CallerOp = nullptr;
		uint64_t CallerExecuted = 0;
		// The caller's variable, and its kind when a result of that kind is its 4 bytes (an int or a float;
		// else Nothing).
		uint8_t* Destination = nullptr;
		ExpressionValueType WordKind = ExpressionValueType::Nothing;
		// Whether the callee's locals hold texts.
		bool Texts = false;
		// A bound call (see DirectRun::EnterBound): the call and the arguments it bound; null for a plain call.
		const BoundCall* Bound = nullptr;
		BoundArgument BoundArgs[MaxCallArguments];

		const DirectCall& Call() const { return CallerProgram->Calls[CallerOp->Aux]; }
	};

	// The calls runs have entered, innermost last. Each holds two entries of the evaluator's work stack (no
	// evaluation gives back more than it took), and none is entered without room for them there: the work
	// stack gives out first.
	constexpr size_t MaxEntered = ExpressionEvaluator::StackSize / 2 + 1;
	EnteredCall Entered[MaxEntered];
	EnteredCall* EnteredTop = Entered;

	// Leaves the innermost entered call: its locals go, its frame leaves the call stack and its room on the
	// evaluator's stacks is given back.
	[[gnu::always_inline]] inline void LeaveEntered()
	{
		EnteredCall& entered = *--EnteredTop;
		Frame& callee = entered.Callee;
		if (entered.Texts) [[unlikely]]
			DirectScriptCall::DestroyLocals(static_cast<uint8_t*>(callee.LocalData), *entered.Plan);
		Frame::LocalsStack.Top = entered.LocalsTop;
		callee.LocalData = nullptr;
		// The statement loop may have run in the frame and left loops open when it raised.
		while (!callee.Iterators.empty()) [[unlikely]]
			callee.Iterators.pop_back();
		Frame::Callstack.pop_back();
		EV::WorkCount -= 2;
		EV::ValueCount -= entered.Values;
	}

	// Works out whether a call of a callee with this plan may be entered from the call, and where its arguments go.
	[[gnu::noinline]] void CheckCall(DirectCall& call, UFunction* callee, const FunctionCallPlan& plan)
	{
		call.CheckedSerial = plan.Serial;
		call.Enters = false;
		// A native, out parameters, locals the plan does not build, an event whose test needs a look and
		// arguments of another kind go by Frame::CallPlainInto or the way of every call. The locals stack is
		// aligned for every alignment up to 16 by the offset alone.
		if ((callee->FunctionFlags & UFunction::FunctionNative) || !plan.PlainCall || plan.Event || call.Count > plan.Parameters.size() ||
			plan.LocalsAlignment > 16 || plan.LocalsSize > FrameLocalsStack::BufferSize)
			return;
		for (uint32_t n = 0; n < call.Count; n++)
		{
			const FunctionCallPlan::Parameter& param = plan.Parameters[n];
			if (call.Kinds[n] != param.Kind || !param.PlainSize || param.Offset > UINT32_MAX)
				return;
			call.Sizes[n] = param.PlainSize;
			call.To[n] = uint32_t(param.Offset);
		}
		call.Enters = true;
	}

	// The blocks of a run of func's code on its locals and the object's variables.
	DirectCode::Blocks BlocksOf(const UStruct* func, bool locals, const DirectCode::Blocks& instance)
	{
		DirectCode::Blocks blocks = instance;
		blocks.LocalsLayout = locals ? func : NoBlock;
		blocks.LocalsSize = locals ? func->StructSize : 0;
		return blocks;
	}

	// What an entered call returned (at null: nothing, which stands for the return value's default), as a
	// value of its own that outlives the callee's locals. The caller's variable takes it once the call has
	// been left, converted as an assignment converts: a conversion error is the caller's, as it is when the
	// call returns by the way of every call.
	[[gnu::noinline]] void TakeReturned(ExpressionValue& value, const EnteredCall& entered, UProperty* returned, uint8_t* at, ExpressionValueType kind)
	{
		if (!at)
		{
			if (entered.Plan->Return)
				value = ExpressionValue::FromProperty(entered.Plan->Return);
		}
		else if (returned)
		{
			MakeReference(value, at, returned);
			value.Detach();
		}
		else if (kind == ExpressionValueType::String)
			value = ExpressionValue::StringValue(Text(at));
		else if (kind == ExpressionValueType::Bool)
			value = ExpressionValue::BoolValue(Load<uint32_t>(at) != 0);
		else if (kind == ExpressionValueType::Float)
			value = ExpressionValue::FloatValue(Load<float>(at));
		else
			value = ExpressionValue::IntValue(Load<int32_t>(at));
	}

	// An entered call whose code cannot go on directly from statement index: the statement loop runs the rest
	// in its frame, as the call's own run would have, and its result is taken as TakeReturned takes it.
	[[gnu::noinline]] void FinishEntered(ExpressionValue& value, EnteredCall& entered, uint64_t index, int64_t last, bool jumped, uint64_t executed,
		const Array<Expression*>& statements, uint8_t* const* bases)
	{
		Frame& callee = entered.Callee;
		ExpressionEvalResult ran;
		ExpressionEvaluator::DirectStatements += executed;
		if (last >= 0)
		{
			Frame::CurrentExpression = statements[size_t(last)];
			callee.StatementIndex = index;
			// Running off the code ends the run with what the last statement left.
			if (index >= statements.size())
				LastResult(ran, statements[size_t(last)], jumped, bases);
		}
		// The run itself got as far as its first look at the statement.
		callee.RunStatements(ran, executed, false);
		ExpressionValue& result = ran.Value;
		if (entered.Plan->Return && result.GetType() == ExpressionValueType::Nothing)
			result = ExpressionValue::FromProperty(entered.Plan->Return);
		if (result.IsVariable())
			result.Detach();
		value = std::move(result);
	}

	// Whether a call translated to be computed in place may be, in a run that may make calls directly and
	// watches no breakpoint (may): its callee has the code and the plan it was translated from, and the
	// parameters still fit the callee.
	[[gnu::noinline]] bool InlineHolds(const DirectCall& call, bool may)
	{
		UFunction* callee = call.Final;
		if (!may || callee->Code.get() != call.InlineCode)
			return false;
		try
		{
			if (FunctionCallPlan::For(callee).Serial != call.InlineSerial)
				return false;
		}
		catch (const std::runtime_error&)
		{
			// The call raises it.
			return false;
		}
		for (uint32_t n = 0; n < call.Count; n++)
		{
			if (!VariableFits(callee, callee->StructSize, call.InlineParameters[n]))
				return false;
		}
		return true;
	}

	// Stands for the stamp of a run that looks closer at every statement: no statement has passed for it.
	constexpr uint32_t Careful = 0xffffffffu;

	// The serials of runs (see runSerial in RunDirect).
	uint64_t RunSerials = 0;
}

namespace
{
	// One run of RunDirect: the blocks its variables are in, what it is at (the frame and code of the innermost
	// call it entered, or its own) and what it found. RunDirect's loop goes from operation to operation through
	// the table of the handlers below, one for each code: a handler does its operation and answers the one the
	// run goes on with, or null when the run stops before the statement Index (see Stop).
	class DirectRun
	{
	public:
		// The translated code of the frame, when the run may start at its statement: none else.
		static DirectCode* ProgramFor(Frame& frame, uint64_t counter, uint64_t limit)
		{
			UStruct* func = frame.Func;
			if (!ExpressionEvaluator::DirectPath || !func || !func->Code)
				return nullptr;
			Bytecode& code = *func->Code;
			DirectCode* program = code.Direct.get();
			// What the operators are may have changed: the code is translated again.
			uint32_t generation = uint32_t(NativeFunctions::Generation());
			if (!program || program->Generation != generation) [[unlikely]]
				program = Translate(code, generation);
			uint64_t index = frame.StatementIndex;
			if (index >= program->Entries.size() || program->Entries[index] < 0 || counter > limit)
				return nullptr;
			return program;
		}

		DirectRun(Frame& frame, DirectCode& program, uint64_t counter, uint64_t limit, const void* const* handlers)
			: Own(frame), Counter(counter), Limit(limit), Self(frame.Object), Generation(program.Generation), Program(&program),
			  Current(&frame), Statements(program.Statements), Executed(counter), Scope(EnteredTop)
		{
			ActiveRuns++;
			// The blocks the variables are in; a native function's frame holds its locals as script values, which
			// only the general evaluation reads.
			DirectCode::Blocks blocks;
			if (Self)
			{
				const PropertyData& block = Self->PropertyData;
				if (block.Data && block.Layout)
				{
					Bases[Instance] = static_cast<uint8_t*>(block.Data);
					blocks.InstanceLayout = block.Layout;
					blocks.InstanceSize = block.Size;
				}
				// A call on None, a traced call and one the object's state may ignore go the way of every call.
				blocks.CallsInline = Frame::Tracepoints.empty() && Self->DisabledEvents.empty();
			}
			InstanceBlocks = blocks;
			CallsInline = blocks.CallsInline;
			if (frame.LocalData && !frame.Func->NativeLocals)
			{
				Bases[Locals] = static_cast<uint8_t*>(frame.LocalData);
				blocks = BlocksOf(frame.Func, true, InstanceBlocks);
			}
			if (!(blocks == program.Key)) [[unlikely]]
				program.UseBlocks(blocks);
			Bases[Scratch] = reinterpret_cast<uint8_t*>(program.Scratch.data());
			Bases[::Self] = reinterpret_cast<uint8_t*>(&Self);
			Bases[Texts] = reinterpret_cast<uint8_t*>(program.Texts.data());
			if (!program.Threaded) [[unlikely]]
				Thread(program, handlers);
			LocalsBase = Bases[Locals];
			Passed = program.Passed.data();
			Stamp = Watch || counter + Statements->size() > limit ? Careful : program.Stamp;
		}

		~DirectRun()
		{
			// The calls the run entered are left on every way out, and the code of a run still going is kept when
			// it is translated again.
			while (EnteredTop != Scope)
				LeaveEntered();
			ActiveRuns--;
		}

		DirectRun(const DirectRun&) = delete;
		DirectRun& operator=(const DirectRun&) = delete;

		const Operation* First() const { return Program->Operations.data() + Program->Entries[Own.StatementIndex]; }

		// The run stopped before statement Index. An entered call that stops leaves this loop: the statement loop
		// runs the rest of it, and the run goes on in its caller with the operation answered. Else null.
		const Operation* Stop()
		{
			if (EnteredTop == Scope)
				return nullptr;
			Outside = true;
			RunSerial = ++RunSerials;
			FinishEntered(Taken, EnteredTop[-1], Index, Last, Jumped, Executed, *Statements, Bases);
			if (EnteredTop[-1].Bound)
				return LeaveBound();
			StoresTaken = true;
			return LeaveEnteredCall();
		}

		// The end of a run that has stopped: what it ran is counted, the frame stands at where the run ended,
		// and result holds what a return gave (answering true) or what running off the code left.
		bool Finish(uint64_t& counter, ExpressionEvalResult& result)
		{
			ExpressionEvaluator::DirectStatements += Executed - Counter + Inlined;
			counter = Executed;
			if (Last < 0)
				return false;
			Frame::CurrentExpression = (*Statements)[size_t(Last)];
			if (ReturnedAt || ReturnsNothing)
			{
				Own.StatementIndex = uint64_t(Last) + 1;
				result.Clear();
				if (Returned)
					MakeReference(result.Value, ReturnedAt, Returned);
				else if (ReturnedKind == ExpressionValueType::String)
					result.Value = ExpressionValue::StringValue(Text(ReturnedAt));
				else if (ReturnedKind == ExpressionValueType::Bool)
					result.Value = ExpressionValue::BoolValue(Load<uint32_t>(ReturnedAt) != 0);
				else if (ReturnedKind == ExpressionValueType::Float)
					result.Value = ExpressionValue::FloatValue(Load<float>(ReturnedAt));
				else if (!ReturnsNothing)
					result.Value = ExpressionValue::IntValue(Load<int32_t>(ReturnedAt));
				result.Mode = ExpressionEvalMode::Return;
				return true;
			}
			Own.StatementIndex = Index;
			// Running off the code ends the run with what the last statement left.
			if (Index >= Statements->size())
				LastResult(result, (*Statements)[size_t(Last)], Jumped, Bases);
			return false;
		}

		// The handlers, by code.

		// A statement's start: its checks, made for the blocks of the code's Key once, then remembered in the
		// Begin (the run's Stamp).
		[[gnu::always_inline]] const Operation* DoBegin(const Operation* op)
		{
			if (op->Offsets[0] == Stamp) [[likely]]
				return Begun(op);
			return CheckBegin(op);
		}
		// The same for a statement a jump goes back to, which also looks whether the statement limit is near.
		[[gnu::always_inline]] const Operation* DoBeginLoop(const Operation* op)
		{
			if (op->Offsets[0] == Stamp && Executed + op->Offsets[1] <= Limit) [[likely]]
				return Begun(op);
			if (Executed + op->Offsets[1] > Limit)
				Stamp = Careful;
			return CheckBegin(op);
		}
		const Operation* DoExit(const Operation* op)
		{
			Index = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(op->Aux)));
			Jumped = op->Offsets[0] != 0;
			return nullptr;
		}
		[[gnu::always_inline]] const Operation* DoJump(const Operation* op) { return op->Target; }
		[[gnu::always_inline]] const Operation* DoJumpIfFalse(const Operation* op) { return Load<uint32_t>(At(op, 0)) != 0 ? op + 1 : op->Target; }
		[[gnu::always_inline]] const Operation* DoBranchFalse(const Operation* op) { return Load<uint32_t>(At(op, 0)) == 0 ? op->Target : op + 1; }
		[[gnu::always_inline]] const Operation* DoBranchTrue(const Operation* op) { return Load<uint32_t>(At(op, 0)) != 0 ? op->Target : op + 1; }
		[[gnu::always_inline]] const Operation* DoCopy4(const Operation* op) { return std::memcpy(At(op, 0), At(op, 1), 4), op + 1; }
		[[gnu::always_inline]] const Operation* DoCopy8(const Operation* op) { return std::memcpy(At(op, 0), At(op, 1), 8), op + 1; }
		[[gnu::always_inline]] const Operation* DoCopy1(const Operation* op) { return *At(op, 0) = *At(op, 1), op + 1; }
		const Operation* DoCopyText(const Operation* op) { return Text(At(op, 0)) = Text(At(op, 1)), op + 1; }
		[[gnu::always_inline]] const Operation* DoLoadBool(const Operation* op)
		{
			Save<uint32_t>(At(op, 0), (Load<uint32_t>(At(op, 1)) & op->Aux) != 0 ? 1 : 0);
			return op + 1;
		}
		[[gnu::always_inline]] const Operation* DoStoreBool(const Operation* op)
		{
			BitfieldBool(reinterpret_cast<uint32_t*>(At(op, 0)), op->Aux) = Load<uint32_t>(At(op, 1)) != 0;
			return op + 1;
		}

		// Object's operators by the rules the natives give, a comparison also as the jump taken when it is false.
#define VE_OPERATOR(name, T, R) \
	[[gnu::always_inline]] const Operation* Do##name(const Operation* op) \
	{ \
		Save<R>(At(op, 0), ScriptMath::name(Load<T>(At(op, 1)), Load<T>(At(op, 2)))); \
		return op + 1; \
	}
#define VE_OPERATOR_COMPARE(name, T, R) \
	[[gnu::always_inline]] const Operation* Do##name(const Operation* op) \
	{ \
		Save<uint32_t>(At(op, 0), ScriptMath::name(Load<T>(At(op, 1)), Load<T>(At(op, 2)))); \
		return op + 1; \
	} \
	[[gnu::always_inline]] const Operation* DoJump##name(const Operation* op) { return ScriptMath::name(Load<T>(At(op, 1)), Load<T>(At(op, 2))) ? op + 1 : op->Target; }
		VE_SCRIPT_INT_OPERATORS(VE_OPERATOR)
		VE_SCRIPT_FLOAT_OPERATORS(VE_OPERATOR)
		VE_SCRIPT_INT_COMPARES(VE_OPERATOR_COMPARE)
		VE_SCRIPT_FLOAT_COMPARES(VE_OPERATOR_COMPARE)
#undef VE_OPERATOR_COMPARE
#undef VE_OPERATOR
		// The comparisons of texts, by Object's natives.
#define VE_TEXT_COMPARE(code, native) \
	const Operation* Do##code(const Operation* op) { return Save<uint32_t>(At(op, 0), TextTruth(native, At(op, 1), At(op, 2))), op + 1; } \
	const Operation* DoJump##code(const Operation* op) { return TextTruth(native, At(op, 1), At(op, 2)) ? op + 1 : op->Target; }
		VE_TEXT_COMPARE(LessText, ScriptText::Less_StrStr)
		VE_TEXT_COMPARE(GreaterText, ScriptText::Greater_StrStr)
		VE_TEXT_COMPARE(LessEqualText, ScriptText::LessEqual_StrStr)
		VE_TEXT_COMPARE(GreaterEqualText, ScriptText::GreaterEqual_StrStr)
		VE_TEXT_COMPARE(EqualText, ScriptText::EqualEqual_StrStr)
		VE_TEXT_COMPARE(NotEqualText, ScriptText::NotEqual_StrStr)
		VE_TEXT_COMPARE(EqualTextIgnoringCase, ScriptText::ComplementEqual_StrStr)
#undef VE_TEXT_COMPARE

		[[gnu::always_inline]] const Operation* DoByteToInt(const Operation* op) { return Save<int32_t>(At(op, 0), *At(op, 1)), op + 1; }
		[[gnu::always_inline]] const Operation* DoIntToByte(const Operation* op) { return *At(op, 0) = static_cast<uint8_t>(Load<int32_t>(At(op, 1))), op + 1; }
		[[gnu::always_inline]] const Operation* DoIntToFloat(const Operation* op) { return Save<float>(At(op, 0), static_cast<float>(Load<int32_t>(At(op, 1)))), op + 1; }
		[[gnu::always_inline]] const Operation* DoFloatToInt(const Operation* op) { return Save<int32_t>(At(op, 0), TruncateToScriptInt(Load<float>(At(op, 1)))), op + 1; }
		const Operation* DoConcat(const Operation* op) { return ScriptText::Concat_StrStr(Text(At(op, 1)), Text(At(op, 2)), Text(At(op, 0))), op + 1; }
		const Operation* DoAt(const Operation* op) { return ScriptText::At_StrStr(Text(At(op, 1)), Text(At(op, 2)), Text(At(op, 0))), op + 1; }

		// The most frequent forms on locals, the constant in the place of operand 2's offset.
		[[gnu::always_inline]] const Operation* DoAddIntLocal(const Operation* op)
		{
			Save<int32_t>(LocalsBase + op->Offsets[0], ScriptMath::AddInt(Load<int32_t>(LocalsBase + op->Offsets[1]), int32_t(op->Offsets[2])));
			return op + 1;
		}
		[[gnu::always_inline]] const Operation* DoAddFloatLocal(const Operation* op)
		{
			Save<float>(LocalsBase + op->Offsets[0], ScriptMath::AddFloat(Load<float>(LocalsBase + op->Offsets[1]), std::bit_cast<float>(op->Offsets[2])));
			return op + 1;
		}
		[[gnu::always_inline]] const Operation* DoJumpLessIntLocals(const Operation* op)
		{
			return ScriptMath::LessInt(Load<int32_t>(LocalsBase + op->Offsets[1]), Load<int32_t>(LocalsBase + op->Offsets[2])) ? op + 1 : op->Target;
		}
		[[gnu::always_inline]] const Operation* DoJumpLessIntLocal(const Operation* op)
		{
			return ScriptMath::LessInt(Load<int32_t>(LocalsBase + op->Offsets[1]), int32_t(op->Offsets[2])) ? op + 1 : op->Target;
		}

		// Object's string natives on texts and ints.
		const Operation* DoTextLength(const Operation* op)
		{
			int length;
			ScriptText::Len(Text(At(op, 1)), length);
			Save<int32_t>(At(op, 0), length);
			return op + 1;
		}
		const Operation* DoInStr(const Operation* op)
		{
			int position;
			ScriptText::InStr(Text(At(op, 1)), Text(At(op, 2)), position);
			Save<int32_t>(At(op, 0), position);
			return op + 1;
		}
		const Operation* DoInStrAt(const Operation* op)
		{
			int position;
			ScriptText::InStr(Text(At(op, 1)), Text(At(op, 2)), std::optional<int>(Load<int32_t>(ExtraAt(op))), position);
			Save<int32_t>(At(op, 0), position);
			return op + 1;
		}
		const Operation* DoMid(const Operation* op) { return ScriptText::Mid(Text(At(op, 1)), Load<int32_t>(At(op, 2)), std::nullopt, Text(At(op, 0))), op + 1; }
		const Operation* DoMidCount(const Operation* op)
		{
			ScriptText::Mid(Text(At(op, 1)), Load<int32_t>(At(op, 2)), std::optional<int>(Load<int32_t>(ExtraAt(op))), Text(At(op, 0)));
			return op + 1;
		}
		const Operation* DoLeft(const Operation* op) { return ScriptText::Left(Text(At(op, 1)), Load<int32_t>(At(op, 2)), Text(At(op, 0))), op + 1; }
		const Operation* DoRight(const Operation* op) { return ScriptText::Right(Text(At(op, 1)), Load<int32_t>(At(op, 2)), Text(At(op, 0))), op + 1; }
		const Operation* DoCaps(const Operation* op) { return ScriptText::Caps(Text(At(op, 1)), Text(At(op, 0))), op + 1; }

		// Returns: of a variable, a value of a kind, or nothing.
		const Operation* DoReturnVariable(const Operation* op)
		{
			Returned = Program->Returned[op->Aux];
			return Return(op, Returned->ValueType);
		}
		[[gnu::always_inline]] const Operation* DoReturnInt(const Operation* op) { return Return(op, ExpressionValueType::Int); }
		[[gnu::always_inline]] const Operation* DoReturnFloat(const Operation* op) { return Return(op, ExpressionValueType::Float); }
		const Operation* DoReturnBool(const Operation* op) { return Return(op, ExpressionValueType::Bool); }
		const Operation* DoReturnText(const Operation* op) { return Return(op, ExpressionValueType::String); }
		const Operation* DoReturnNothing(const Operation*)
		{
			ReturnsNothing = true;
			return EnteredTop != Scope ? ReturnEntered() : nullptr;
		}

		// A call computed in place (see Translator::Inline), or the Call after this operation.
		[[gnu::always_inline]] const Operation* DoCallInline(const Operation* op)
		{
			DirectCall& call = Program->Calls[op->Aux];
			if (call.InlineRun != RunSerial) [[unlikely]]
			{
				if (call.InlineRefused == RunSerial || !InlineHolds(call, CallsDirect && !Watch))
				{
					call.InlineRefused = RunSerial;
					return op + 1;
				}
				call.InlineRun = RunSerial;
			}
			// The room the call would take on the evaluator's stacks and the locals stack.
			if (EV::WorkCount + 2 <= EV::StackSize && EV::ValueCount <= call.InlineValuesBelow && Frame::LocalsStack.Top <= call.InlineLocalsTop) [[likely]]
			{
				Inlined++;
				return op->Target;
			}
			return op + 1;
		}

		// The script call Calls[Aux]: a callee whose code starts with a statement run here is entered (its frame
		// made here, its statements run in this loop, its return storing the result and coming back to the
		// operation after this one); else it is made by Frame::CallPlainInto.
		[[gnu::always_inline]] const Operation* DoCall(const Operation* op)
		{
			DirectCall& call = Program->Calls[op->Aux];
			UFunction* callee = call.Final ? call.Final : CalledFunction(call.Node, Self);
			// The statement loop's position while the call runs, for call stacks.
			uint64_t at = uint64_t(Last);
			Current->StatementIndex = at + 1;
			// What the run worked out for the call stands for a callee it made the call with (not None, from a
			// call frame).
			if (call.ValidRun != RunSerial || call.ValidCallee != callee) [[unlikely]]
			{
				if (!CallsDirect || !callee)
					return LeaveToStatementLoop(at);
				Validate(call, callee);
			}
			size_t top = Frame::LocalsStack.Top;
			size_t start = (top + call.ValidAlignMask) & ~call.ValidAlignMask;
			if (call.ValidTarget && EV::WorkCount + 2 <= EV::StackSize && EV::ValueCount <= call.ValidValuesBelow && start <= call.ValidLastStart) [[likely]]
				return Enter(op, call, callee, top, start);
			return CallPlain(op, call, callee, at);
		}

		// The script call BoundCalls[Aux] (see CallBound), its result stored into the variable at 0, made the
		// truth at 0 or dropped.
		const Operation* DoCallBound(const Operation* op)
		{
			BoundCall& call = Program->BoundCalls[op->Aux];
			BoundArgument args[MaxCallArguments];
			// A debugger shows the locals of the frames on the call stack when it breaks.
			bool movable = !Frame::BreakCallback;
			for (uint32_t n = 0; n < call.Count; n++)
				args[n] = { call.Kinds[n], Bases[call.Arguments[n].Base] + call.Arguments[n].Offset, call.Variables[n], movable && call.LocalTexts[n] };
			// The statement loop's position while the call runs, for call stacks.
			uint64_t at = uint64_t(Last);
			Current->StatementIndex = at + 1;
			// The callee the run entered the call with is the one a look-up finds while no other code has run.
			if (call.ValidRun == RunSerial) [[likely]]
			{
				if (const Operation* entry = EnterBound(op, call, args))
					return entry;
			}
			UFunction* callee = CalledFunction(call.Node, Self);
			if (CallsDirect && callee && ValidateBound(call, callee, args))
			{
				if (const Operation* entry = EnterBound(op, call, args))
					return entry;
			}
			Outside = true;
			RunSerial = ++RunSerials;
			ExpressionValue value;
			if (!CallsDirect || !callee || !CallBound(callee, Self, call.Node, args, call.Count, value))
			{
				// Nothing was done but computing the arguments: the statement is the general evaluation's.
				return LeaveToStatementLoop(at);
			}
			return BoundCallMade(op, call, value, at);
		}

	private:
		using EV = ExpressionEvaluator;

		// After a bound call at its operation, made by code other than the run's: the result stored, made the
		// truth or dropped, and the run goes on unless the call changed what it assumed.
		const Operation* BoundCallMade(const Operation* op, const BoundCall& call, ExpressionValue& value, uint64_t at)
		{
			bool truth = call.Result == BoundResult::Truth && value.ToBool();
			if (call.Result == BoundResult::Truth)
				Save<uint32_t>(At(op, 0), truth ? 1 : 0);
			else if (call.Result == BoundResult::Stored)
				StoreResult(At(op, 0), call.Destination, value);
			if (ChangedByCall()) [[unlikely]]
			{
				// A condition's jump (the operation after the call) is part of its statement: a false one leaves
				// the run at its target, whose Begin or Exit names the statement.
				Index = at + 1;
				const Operation* next = op + 1;
				if (call.Result == BoundResult::Truth && next->Code == Code::JumpIfFalse && !truth)
				{
					Jumped = true;
					Index = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(next->Target->Aux)));
				}
				return nullptr;
			}
			return Refix(op);
		}

		// A bound call of a callee whose code starts with a statement run here is entered as a plain call is, its
		// arguments bound as CallBound binds them; its return writes its out parameters back and then takes its
		// result as the bound call takes it (LeaveBound). Null, having done nothing, when it is not entered.
		const Operation* EnterBound(const Operation* op, const BoundCall& call, const BoundArgument* args)
		{
			const FunctionCallPlan& plan = *call.ValidPlan;
			if (EV::WorkCount + 2 > EV::StackSize || EV::ValueCount + call.Count > EV::StackSize)
				return nullptr;
			size_t zeroed = call.ValidZeroed;
			size_t top = Frame::LocalsStack.Top;
			size_t mask = plan.LocalsAlignment - 1;
			size_t start = (top + mask) & ~mask;
			if (start > FrameLocalsStack::BufferSize - zeroed)
				return nullptr;
			UFunction* callee = call.ValidCallee;
			DirectCode* target = call.ValidTarget;
			uint8_t* block = Frame::LocalsStack.Buffer + start;
			Frame::LocalsStack.Top = start + plan.LocalsSize;
			bool texts = !plan.StringLocals.empty();
			DirectScriptCall::BuildLocalsZeroing(block, plan, zeroed, texts);
			const Operation* entry = Push(op, callee, plan, target, block, top, call.Count, ExpressionValueType::Nothing, texts);
			EnteredCall& entered = EnteredTop[-1];
			entered.Bound = &call;
			std::copy(args, args + call.Count, entered.BoundArgs);
			BindArguments(plan, block, args, call.Count);
			return entry;
		}

		// Whether the run may enter the bound call of callee (see EnterBound), and what it needs for that, worked
		// out once while no other code runs: the callee's plan binds the arguments, and its code starts with a
		// statement run here, checked for the callee's blocks.
		[[gnu::noinline]] bool ValidateBound(BoundCall& call, UFunction* callee, const BoundArgument* args)
		{
			const FunctionCallPlan* plan = BindingPlan(callee, Self, args, call.Count);
			if (!plan || plan->LocalsAlignment > 16 || plan->LocalsSize > FrameLocalsStack::BufferSize)
				return false;
			Bytecode* code = callee->Code.get();
			DirectCode* target = code ? code->Direct.get() : nullptr;
			if (!target || !target->Entry || target->Generation != Generation)
				return false;
			if (DirectCode::Blocks calleeBlocks = BlocksOf(callee, true, InstanceBlocks); !(calleeBlocks == target->Key))
				target->UseBlocks(calleeBlocks);
			call.ValidRun = RunSerial;
			call.ValidCallee = callee;
			call.ValidPlan = plan;
			call.ValidTarget = target;
			call.ValidZeroed = DirectScriptCall::ZeroedSize(*plan);
			return true;
		}

		// The end of an entered bound call, its result in Taken: its out parameters are written back while its
		// locals are there; then it is left and its result taken as a bound call's is.
		const Operation* LeaveBound()
		{
			EnteredCall& entered = EnteredTop[-1];
			const BoundCall& call = *entered.Bound;
			auto* locals = static_cast<uint8_t*>(entered.Callee.LocalData);
			CopyOut(static_cast<UFunction*>(entered.Callee.Func), *entered.Plan, locals, entered.BoundArgs, call.Count, Outside);
			LeaveEntered();
			const Operation* op = RestoreCaller(entered);
			int8_t truth = TakenTruth;
			TakenTruth = -1;
			if (!Outside) [[likely]]
			{
				if (call.Result == BoundResult::Truth)
					Save<uint32_t>(At(op, 0), truth >= 0 ? uint32_t(truth) : Taken.ToBool() ? 1 : 0);
				else if (call.Result == BoundResult::Stored)
					StoreResult(At(op, 0), call.Destination, Taken);
				Taken.Clear();
				return op + 1;
			}
			ExpressionValue value = truth >= 0 ? ExpressionValue::BoolValue(truth != 0) : std::move(Taken);
			Taken.Clear();
			return BoundCallMade(op, call, value, uint64_t(Last));
		}

		[[gnu::always_inline]] uint8_t* At(const Operation* op, int i) const { return Bases[op->Bases[i]] + op->Offsets[i]; }
		// The place of the operation's extra operand, Extra[Aux].
		uint8_t* ExtraAt(const Operation* op) const
		{
			const Operand& extra = Program->Extra[op->Aux];
			return Bases[extra.Base] + extra.Offset;
		}

		[[gnu::always_inline]] const Operation* Begun(const Operation* op)
		{
			Executed++;
			Last = op->Aux;
			return op + 1;
		}
		[[gnu::noinline]] const Operation* CheckBegin(const Operation* op)
		{
			uint32_t s = op->Aux;
			uint32_t now = Program->Stamp;
			if ((Passed[s] != now && (Passed[s] == ~now || !Program->Passes(s))) || Executed > Limit || (Watch && ExpressionEvaluator::MayBreakIn((*Statements)[s])))
			{
				Index = s;
				return nullptr;
			}
			const_cast<Operation*>(op)->Offsets[0] = now;
			return Begun(op);
		}

		// A return of the value at 0 of the kind: from an entered call back to its caller, else the run's end.
		[[gnu::always_inline]] const Operation* Return(const Operation* op, ExpressionValueType kind)
		{
			ReturnedKind = kind;
			ReturnedAt = At(op, 0);
			return EnteredTop != Scope ? ReturnEntered() : nullptr;
		}

		// Nothing was done of the statement at: it is the general evaluation's.
		const Operation* LeaveToStatementLoop(uint64_t at)
		{
			Executed--;
			Index = at;
			return nullptr;
		}

		// What the call may do with this callee, worked out once in the run: its plan, its translated code (which
		// it enters when that starts with a statement run here) and that code's Key made the callee's blocks.
		[[gnu::noinline]] void Validate(DirectCall& call, UFunction* callee)
		{
			const FunctionCallPlan& plan = FunctionCallPlan::For(callee);
			if (call.CheckedSerial != plan.Serial)
				CheckCall(call, callee, plan);
			Bytecode* calleeCode = call.Enters ? callee->Code.get() : nullptr;
			DirectCode* target = calleeCode ? calleeCode->Direct.get() : nullptr;
			if (target && (!target->Entry || target->Generation != Generation))
				target = nullptr;
			if (target)
			{
				if (DirectCode::Blocks calleeBlocks = BlocksOf(callee, true, InstanceBlocks); !(calleeBlocks == target->Key))
					target->UseBlocks(calleeBlocks);
			}
			call.ValidRun = RunSerial;
			call.ValidCallee = callee;
			call.ValidPlan = &plan;
			call.ValidTarget = target;
			if (target)
			{
				// A call entered with its locals in the last bytes of the stack, short of the zeroed ones, goes by
				// Frame::CallPlainInto as one without room for them.
				call.ValidAlignMask = plan.LocalsAlignment - 1;
				call.ValidZeroed = DirectScriptCall::ZeroedSize(plan);
				call.ValidLastStart = FrameLocalsStack::BufferSize - call.ValidZeroed;
				call.ValidTexts = !plan.StringLocals.empty();
				call.ValidWords = std::all_of(call.Sizes, call.Sizes + call.Count, [](uint8_t size) { return size == 4; });
				call.ValidValuesBelow = EV::StackSize - call.Count;
			}
		}

		// Enters the call: its locals taken from the locals stack (the entered call keeps the top it found), its
		// frame on the call stack, the caller's run kept to come back to.
		[[gnu::always_inline]] const Operation* Enter(const Operation* op, const DirectCall& call, UFunction* callee, size_t top, size_t start)
		{
			const FunctionCallPlan& plan = *call.ValidPlan;
			DirectCode* target = call.ValidTarget;
			uint8_t* block = Frame::LocalsStack.Buffer + start;
			Frame::LocalsStack.Top = start + plan.LocalsSize;
			DirectScriptCall::BuildLocalsZeroing(block, plan, call.ValidZeroed, call.ValidTexts);
			if (call.ValidWords) [[likely]]
			{
				for (uint32_t n = 0; n < call.Count; n++)
					std::memcpy(block + call.To[n], Bases[call.Arguments[n].Base] + call.Arguments[n].Offset, 4);
			}
			else
				CopyArguments(call, block);
			return Push(op, callee, plan, target, block, top, call.Count, call.WordKind, call.ValidTexts);
		}

		// Enters a call whose locals are built at block: its frame on the call stack, the caller's run kept to come
		// back to, the run going on at the callee's first operation (answered).
		[[gnu::always_inline]] const Operation* Push(const Operation* op, UFunction* callee, const FunctionCallPlan& plan, DirectCode* target,
			uint8_t* block, size_t top, uint32_t count, ExpressionValueType wordKind, bool texts)
		{
			EnteredCall& entered = *EnteredTop;
			Frame& calleeFrame = entered.Callee;
			calleeFrame.Object = Self;
			calleeFrame.Func = callee;
			calleeFrame.LocalData = block;
			calleeFrame.StatementIndex = 0;
			calleeFrame.LatentState = 0;
			try
			{
				Frame::Callstack.push_back(&calleeFrame);
			}
			catch (...)
			{
				calleeFrame.LocalData = nullptr;
				DirectScriptCall::DestroyLocals(block, plan);
				Frame::LocalsStack.Top = top;
				throw;
			}
			entered.Plan = &plan;
			entered.LocalsTop = top;
			entered.Values = count;
			entered.CallerStamp = Stamp;
			entered.CallerFrame = Current;
			entered.CallerProgram = Program;
			entered.CallerOp = op;
			entered.CallerExecuted = Executed;
			entered.Destination = At(op, 0);
			entered.WordKind = wordKind;
			entered.Texts = texts;
			entered.Bound = nullptr;
			// The room an evaluation of the call's statement takes (the statement and the call node, the argument
			// values), so that calls nest as deeply as by the way of every call. Nothing reads the entries below an
			// evaluation's own.
			EV::WorkCount += 2;
			EV::ValueCount += count;
			EnteredTop++;

			Current = &calleeFrame;
			Program = target;
			Statements = target->Statements;
			Frame::CurrentExpression = target->EntryStatement;
			LocalsBase = block;
			Bases[Locals] = block;
			Bases[Scratch] = reinterpret_cast<uint8_t*>(target->Scratch.data());
			Bases[Texts] = reinterpret_cast<uint8_t*>(target->Texts.data());
			Passed = target->Passed.data();
			Stamp = target->Stamp | CarefulCalls;
			Executed = 0;
			Last = -1;
			return target->Entry;
		}

		void CopyArguments(const DirectCall& call, uint8_t* block) const
		{
			for (uint32_t n = 0; n < call.Count; n++)
			{
				const uint8_t* from = Bases[call.Arguments[n].Base] + call.Arguments[n].Offset;
				uint8_t* to = block + call.To[n];
				switch (call.Sizes[n])
				{
				case 1: *to = *from; break;
				case 4: std::memcpy(to, from, 4); break;
				default: std::memcpy(to, from, 8); break;
				}
			}
		}

		// The call made by Frame::CallPlainInto, as code other than the run's.
		[[gnu::noinline]] const Operation* CallPlain(const Operation* op, const DirectCall& call, UFunction* callee, uint64_t at)
		{
			Outside = true;
			RunSerial = ++RunSerials;
			PlainArgument args[MaxCallArguments];
			for (uint32_t n = 0; n < call.Count; n++)
			{
				args[n].Kind = call.Kinds[n];
				const uint8_t* from = Bases[call.Arguments[n].Base] + call.Arguments[n].Offset;
				switch (call.Kinds[n])
				{
				case ExpressionValueType::Byte: args[n].Bytes[0] = *from; break;
				case ExpressionValueType::Int:
				case ExpressionValueType::Float: std::memcpy(args[n].Bytes, from, 4); break;
				default: std::memcpy(args[n].Bytes, from, 8); break;
				}
			}
			if (!Frame::CallPlainInto(callee, Self, call.Node, args, call.Count, At(op, 0), call.Destination))
				return LeaveToStatementLoop(at);
			return AfterCall(op);
		}

		// The return of an entered call: the result is stored before the callee's locals, which it may refer to,
		// go (a value of the variable's own int or float kind as its bytes; else it is taken and stored once the
		// call has been left), and the run goes on in the caller.
		[[gnu::always_inline]] const Operation* ReturnEntered()
		{
			EnteredCall& entered = EnteredTop[-1];
			if (ReturnedKind == entered.WordKind && !entered.Bound)
				std::memcpy(entered.Destination, ReturnedAt, 4);
			else if (entered.Bound && ReturnedKind == ExpressionValueType::Bool && !Returned && entered.Bound->Result != BoundResult::Stored)
				TakenTruth = Load<uint32_t>(ReturnedAt) != 0 ? 1 : 0;
			else
			{
				// A function that returns nothing gives Nothing, which Taken holds.
				if (!ReturnsNothing || entered.Plan->Return)
					TakeReturned(Taken, entered, Returned, ReturnsNothing ? nullptr : ReturnedAt, ReturnedKind);
				StoresTaken = !entered.Bound;
			}
			Returned = nullptr;
			ReturnedAt = nullptr;
			ReturnedKind = ExpressionValueType::Nothing;
			ReturnsNothing = false;
			Frame::CurrentExpression = (*Statements)[size_t(Last)];
			ExpressionEvaluator::DirectStatements += Executed;
			if (entered.Bound) [[unlikely]]
				return LeaveBound();
			return LeaveEnteredCall();
		}

		// Leaves the innermost entered call and goes on in its caller after the call.
		[[gnu::always_inline]] const Operation* LeaveEnteredCall()
		{
			EnteredCall& entered = EnteredTop[-1];
			LeaveEntered();
			if (StoresTaken) [[unlikely]]
			{
				StoresTaken = false;
				DirectScriptCall::StoreResult(Taken, entered.Destination, entered.Call().Destination);
				Taken.Clear();
			}
			const Operation* op = RestoreCaller(entered);
			if (!Outside) [[likely]]
				return op + 1;
			return AfterCall(op);
		}

		// The run goes on in the caller of a call it has left, at the call's operation (answered).
		[[gnu::always_inline]] const Operation* RestoreCaller(const EnteredCall& entered)
		{
			Current = entered.CallerFrame;
			Program = entered.CallerProgram;
			Statements = Program->Statements;
			LocalsBase = static_cast<uint8_t*>(Current->LocalData);
			Bases[Locals] = LocalsBase;
			Bases[Scratch] = reinterpret_cast<uint8_t*>(Program->Scratch.data());
			Bases[Texts] = reinterpret_cast<uint8_t*>(Program->Texts.data());
			Passed = Program->Passed.data();
			Stamp = entered.CallerStamp;
			Executed = entered.CallerExecuted;
			Last = int64_t(Current->StatementIndex) - 1;
			return entered.CallerOp;
		}

		// Whether a call changed what this run assumed (a debugger stepping, breakpoints, traces, disabled events,
		// the operators): the statement loop looks at it before the next statement.
		bool ChangedByCall() const
		{
			return Frame::StepMode >= 2 || !Frame::Breakpoints.empty() != Watch || (Frame::Tracepoints.empty() && Self->DisabledEvents.empty()) != CallsInline ||
				uint32_t(NativeFunctions::Generation()) != Generation;
		}

		// After a call that ran code other than the run's: the operation after the call, unless the call changed
		// what the run assumed.
		const Operation* AfterCall(const Operation* op)
		{
			if (ChangedByCall()) [[unlikely]]
			{
				Index = uint64_t(Last) + 1;
				return nullptr;
			}
			return Refix(op);
		}

		// A run of the same code for another object's blocks made the checks afresh for those. Back in its own code
		// with everything it assumed looked at afresh, the run stands as one just begun: the calls it enters from
		// now on come back to a caller nothing else has touched.
		const Operation* Refix(const Operation* op)
		{
			if (DirectCode::Blocks now = BlocksOf(Current->Func, true, InstanceBlocks); !(now == Program->Key)) [[unlikely]]
				Program->UseBlocks(now);
			if (Stamp != Careful)
				Stamp = Program->Stamp;
			if (EnteredTop == Scope)
				Outside = false;
			return op + 1;
		}

		// The first run gives every operation the handler of its code, and every jump its target.
		static void Thread(DirectCode& program, const void* const* handlers)
		{
			for (Operation& operation : program.Operations)
			{
				operation.Handler = handlers[uint8_t(operation.Code)];
				if (operation.Code != Code::Begin && operation.Code != Code::BeginLoop && operation.Code != Code::Exit &&
					operation.Code != Code::LoadBool && operation.Code != Code::StoreBool && operation.Code != Code::ReturnVariable &&
					operation.Code != Code::Call && operation.Code != Code::CallInline && operation.Aux < program.Operations.size())
					operation.Target = &program.Operations[operation.Aux];
				if (operation.Code == Code::CallInline)
					operation.Target = &program.Operations[program.Calls[operation.Aux].InlineStart];
			}
			if (!program.Entries.empty() && program.Entries[0] >= 0)
			{
				program.Entry = &program.Operations[size_t(program.Entries[0])];
				program.EntryStatement = (*program.Statements)[0];
			}
			program.Threaded = true;
		}

		Frame& Own;
		const uint64_t Counter;
		const uint64_t Limit;
		UObject* Self;
		const uint32_t Generation;
		// The blocks of the object's variables, the same in every call the run enters.
		DirectCode::Blocks InstanceBlocks;
		bool CallsInline = false;
		uint8_t* Bases[BaseCount] = {};

		// What the run is at: the code and frame of the innermost call it entered, or its own.
		DirectCode* Program;
		Frame* Current;
		const Array<Expression*>* Statements;
		uint8_t* LocalsBase = nullptr;
		uint32_t* Passed = nullptr;
		// The stamp of the blocks the statements' checks were made for (see DirectCode::Stamp), or Careful.
		uint32_t Stamp = Careful;
		uint64_t Executed;
		// The statement of the last Begin.
		int64_t Last = -1;
		// The statement the run stopped before, and whether it left the code by a jump (see LastResult).
		uint64_t Index = 0;
		bool Jumped = false;
		// A return: the property of a variable returned, the place of the value, its kind, or nothing.
		UProperty* Returned = nullptr;
		uint8_t* ReturnedAt = nullptr;
		ExpressionValueType ReturnedKind = ExpressionValueType::Nothing;
		bool ReturnsNothing = false;
		// The calls computed in place, whose callee's statement counts as one run directly.
		uint64_t Inlined = 0;
		// What an entered call gave back that its caller's variable takes once the call has been left.
		ExpressionValue Taken;
		bool StoresTaken = false;
		// The truth an entered bound call returned, whose result is made a truth or dropped (0 or 1, in place of
		// Taken); -1 for none.
		int8_t TakenTruth = -1;

		// Every Begin looks closer when a breakpoint may stop in its statement or the statement limit is near:
		// the run's stamp is then one no statement has passed for.
		const bool Watch = !Frame::Breakpoints.empty();
		// A call the run enters starts its count afresh, and no code has more statements than MaxStatements: its
		// stamp is its code's, or Careful (all bits set) with these bits.
		const uint32_t CarefulCalls = Watch || Limit < MaxStatements ? Careful : 0;
		// Only a call frame makes calls here: what a call does to a state frame (a change of state, a latent
		// action) is for the statement loop to see.
		const bool CallsDirect = Self && Self->StateFrame.get() != &Own;
		// Whether code other than this run's has run since it started: what the run assumed may have changed.
		bool Outside = false;
		// Stands for the run until code other than its own runs (a serial no other run has had). What a call
		// worked out under it holds while it stays: only other code changes functions, plans, translations, the
		// operators or the Keys the run's codes are checked for.
		uint64_t RunSerial = ++RunSerials;
		// The entered calls below the run's own.
		EnteredCall* const Scope;
	};
}

bool ExpressionEvaluator::RunDirect(Frame& frame, uint64_t& counter, uint64_t limit, ExpressionEvalResult& result)
{
	DirectCode* program = DirectRun::ProgramFor(frame, counter, limit);
	if (!program)
		return false;
	// The table: the handler of each code, as the place in the loop below that runs it (threaded into the
	// operations on the first run).
	static const void* const handlers[] = {
#define VE_DIRECT_HANDLER(name) &&Do##name,
		VE_DIRECT_CODES(VE_DIRECT_HANDLER)
#undef VE_DIRECT_HANDLER
	};
	DirectRun run(frame, *program, counter, limit, handlers);
	const Operation* op = run.First();
	goto* op->Handler;
#define VE_DIRECT_STEP(name) \
	Do##name: \
	op = run.Do##name(op); \
	if (!MayStop(Code::name) || op) [[likely]] \
		goto* op->Handler; \
	goto stopped;
	VE_DIRECT_CODES(VE_DIRECT_STEP)
#undef VE_DIRECT_STEP
stopped:
	op = run.Stop();
	if (op)
		goto* op->Handler;
	return run.Finish(counter, result);
}
