#pragma once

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
//
// The pieces: the operations and the translated code (this header), the translation of statements
// (ExpressionEvaluatorDirectTranslate.cpp) and of values (ExpressionEvaluatorDirectValues.cpp), the run
// (ExpressionEvaluatorDirectRun.h, ExpressionEvaluatorDirect.cpp) and its calls (ExpressionEvaluatorDirectCalls.cpp).
// Only those include this.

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

namespace Direct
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
		Direct::Code Code = Direct::Code::Exit;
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
	inline const char NoBlockTag = 0;
	inline const UStruct* const NoBlock = reinterpret_cast<const UStruct*>(&NoBlockTag);

	inline bool IsDirectKind(ExpressionValueType kind) { return IsPlainKind(kind) || kind == ExpressionValueType::String; }

	// The variable node a bool variable node names, or the node itself.
	inline const Expression* Unwrapped(const Expression* node)
	{
		if (node && node->Kind == ExpressionKind::BoolVariable)
			return static_cast<const BoolVariableExpression*>(node)->Variable;
		return node;
	}

	// The property of a node Locate finds of a kind run here; null for any other node.
	UProperty* DirectVariable(const Expression* node, Operand& at, UProperty*& variable);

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

	inline std::string& Text(uint8_t* at) { return *reinterpret_cast<std::string*>(at); }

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
	UFunction* CalledFunction(Expression* node, UObject* self);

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

	// A call a statement run directly makes of node (a function call node) for any statement, the result given
	// back as the call gives it: the arguments bound (BindingPlan, BindArguments), out parameters written back
	// into the arguments that are variables. Answers false, having done nothing, unless the call may be made
	// directly.
	bool CallBound(UFunction* func, UObject* self, Expression* node, const BoundArgument* args, size_t count, ExpressionValue& out);
}

using namespace Direct;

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

namespace Direct
{
	// Translates the statements of code for the native registry's generation, replacing the code's translation.
	DirectCode* Translate(Bytecode& code, uint32_t generation);

	// What the general evaluation would have left in the result of a statement that ran directly and was
	// the last before the run went past the end of the code.
	void LastResult(ExpressionEvalResult& result, Expression* statement, bool jumped, uint8_t* const* bases);

	// The runs going on (nested through calls), and translations replaced while one was going: a run keeps
	// using the operations it started with, so those stay until no run is going.
	[[gnu::visibility("hidden")]] inline size_t ActiveRuns = 0;

	// The blocks of a run of func's code on its locals and the object's variables.
	inline DirectCode::Blocks BlocksOf(const UStruct* func, bool locals, const DirectCode::Blocks& instance)
	{
		DirectCode::Blocks blocks = instance;
		blocks.LocalsLayout = locals ? func : NoBlock;
		blocks.LocalsSize = locals ? func->StructSize : 0;
		return blocks;
	}

	// Stands for the stamp of a run that looks closer at every statement: no statement has passed for it.
	constexpr uint32_t Careful = 0xffffffffu;

	// The serials of runs (see runSerial in RunDirect).
	[[gnu::visibility("hidden")]] inline uint64_t RunSerials = 0;
}
