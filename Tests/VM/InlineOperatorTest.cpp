/*
 * Checks that Object's operators and string functions give the same result whether the evaluator
 * works them out itself, runs them directly within a statement or makes a real call of the native.
 * The fixture registers the natives, declares matching functions under their indices and assembles
 * script code around them. That code runs with ExpressionEvaluator::DirectPath on and then off,
 * and the second run is the reference for the first. DirectPath and the table of natives are
 * shared by the whole process, so the runs switch the path back on and the fixture clears the
 * table at its end.
 */
#include "FrameTestSupport.h"

#include "Native/NObject.h"
#include "UObject/UStructProperty.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace
{
	// The Object natives the evaluator works out itself, each as a native function object under its index.
	struct InlineOperatorTest : testing::Test, ScriptCodeFixture
	{
		UObject* Object = MakeObject(MakeClass("Calc", nullptr, {}), "Calc0");
		// The functions entered in the table of natives, kept so that the destructor can withdraw
		// them.
		std::vector<UFunction*> Functions;

		InlineOperatorTest()
		{
			// The game scope of ScriptCodeFixture is already in force here, since base classes are
			// built before this body runs. The table is emptied first so that it holds this
			// registration and nothing from before.
			NativeFunctions::ClearNatives();
			NObject::RegisterFunctions();
		}
		~InlineOperatorTest() override
		{
			// The base classes are destroyed after this body, so the game scope and the package
			// still exist while the functions are withdrawn.
			for (UFunction* func : Functions)
				NativeFunctions::ForgetFunction(func);
			NativeFunctions::ClearNatives();
			Frame::Tracepoints.clear();
		}

		// Finds the index by name in the list of registrations, so the tests hold no index numbers
		// of their own. The result is 0 when no registration has the name.
		static int32_t IndexOf(const std::string& name)
		{
			for (const NativeRegistration& registration : NativeFunctions::Registrations())
			{
				if (registration.FunctionName == NameString(name))
					return registration.NativeIndex;
			}
			return 0;
		}

		// Declares a binary operator with both operands of one type. A comparison differs from
		// arithmetic just in Result, for example UIntProperty operands with a UBoolProperty
		// result.
		template<typename Operand, typename Result>
		int32_t Declare(const std::string& name)
		{
			return Register(MakeStruct<UFunction>(name, { Param<Operand>("A"), Param<Operand>("B"), Param<Result>("ReturnValue", 0x400) }));
		}
		// The native of that name as a game declares it: its parameters and its result.
		int32_t Declare(const std::string& name, std::initializer_list<UField*> properties) { return Register(MakeStruct<UFunction>(name, properties)); }

		// An operator of Object that changes its first operand (an out parameter), declared as the game does.
		int32_t DeclareChanging(const std::string& name, bool floats, bool operand)
		{
			// The casts give both branches one type, which the conditional operator needs. For A
			// the flags come to 0x180: 0x80 from Param for a parameter and 0x100 for out.
			auto param = [&](const std::string& p, uint32_t flags) -> UProperty* {
				return floats ? static_cast<UProperty*>(Param<UFloatProperty>(p, flags)) : static_cast<UProperty*>(Param<UIntProperty>(p, flags));
			};
			return Register(operand ? MakeStruct<UFunction>(name, { param("A", 0x100), param("B", 0), param("ReturnValue", 0x400) })
									: MakeStruct<UFunction>(name, { param("A", 0x100), param("ReturnValue", 0x400) }));
		}

		// Enters a declared function of Object under the index its native has.
		int32_t Register(UFunction* func)
		{
			// The function's name must be that of the registered native, because the index is
			// looked up by it. The index and the native locals are set before AssignNativeIndex,
			// which is handed nothing but the function.
			func->FunctionFlags = UFunction::FunctionNative;
			func->NativeIndex = uint32_t(IndexOf(func->Name.ToString()));
			func->UseNativeLocals();
			NativeFunctions::AssignNativeIndex(func);
			Functions.push_back(func);
			return int32_t(func->NativeIndex);
		}

		// The operator's value on two constants, worked out by the evaluator and by the native itself (the direct
		// path off makes every call a real one).
		template<typename Write>
		std::pair<ExpressionValue, ExpressionValue> BothWays(int32_t index, Write writeOperands)
		{
			// The code is a single expression statement: the call, the operands and the end of the
			// parameters. The writer adds the operands alone and must not close the call itself.
			BytecodeAssembler a;
			a.Native(index);
			writeOperands(a);
			a.EndParms();
			auto code = ReadBytecode(Memory.Pkg, a);
			ExpressionValue inline_ = ExpressionEvaluator::Eval(code->Statements[0], Object, Object, nullptr).Value;
			// The first value was worked out with the direct path on and the second one is made
			// with it off, so the pair is always in the order evaluator, native. The switch goes
			// back on for whatever runs next.
			ExpressionEvaluator::DirectPath = false;
			ExpressionValue native = ExpressionEvaluator::Eval(code->Statements[0], Object, Object, nullptr).Value;
			ExpressionEvaluator::DirectPath = true;
			return { std::move(inline_), std::move(native) };
		}

		// The operator on two parameters in statements that run directly, "R = A op B; return R;" and "return
		// A op B;", and in the same statements with every call made (the direct path off): the four
		// results.
		template<typename Operand, typename Result>
		std::vector<ExpressionValue> InStatements(int32_t index, const ExpressionValue& x, const ExpressionValue& y)
		{
			// The functions are built at the first use of an index and kept, so later operands run
			// through code that has already been called. One index must therefore always come with
			// the same Operand and Result types.
			auto& functions = StatementFunctions[index];
			if (!functions.first)
			{
				UProperty* a = Param<Operand>("A");
				UProperty* b = Param<Operand>("B");
				UProperty* r = Local<Result>("R");
				functions.first = MakeStruct<UFunction>("Assigned", { a, b, r, Param<Result>("ReturnValue", 0x400) });
				// Let is followed by the variable to store into and then by the value, here the
				// call with its two operands. The second statement returns the variable that was
				// stored.
				SetCode(functions.first, [&](BytecodeAssembler& code, Marks&) {
					code.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(r)).Native(index);
					code.Token(Op::LocalVariable).Object(Ref(a)).Token(Op::LocalVariable).Object(Ref(b)).EndParms();
					code.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(r));
				});
				// Each function gets properties of its own, because the offset in a property holds
				// for the one struct it was laid out in.
				UProperty* a2 = Param<Operand>("A");
				UProperty* b2 = Param<Operand>("B");
				functions.second = MakeStruct<UFunction>("Returned", { a2, b2, Param<Result>("ReturnValue", 0x400) });
				SetCode(functions.second, [&](BytecodeAssembler& code, Marks&) {
					code.Token(Op::Return).Native(index).Token(Op::LocalVariable).Object(Ref(a2)).Token(Op::LocalVariable).Object(Ref(b2)).EndParms();
				});
				// A comparison also decides a jump: "if (A op B) return true; return false;".
				if (std::is_same_v<Result, UBoolProperty>)
				{
					UProperty* a3 = Param<Operand>("A");
					UProperty* b3 = Param<Operand>("B");
					Branches[index] = MakeStruct<UFunction>("Branched", { a3, b3, Param<Result>("ReturnValue", 0x400) });
					// SetCode runs this writer twice. In the first pass at["false"] is still 0,
					// and the second pass writes the offset found by the first. Both passes give
					// the same offsets because the jump target takes two bytes whatever its value.
					SetCode(Branches[index], [&](BytecodeAssembler& code, Marks& at) {
						code.Token(Op::JumpIfNot).U16(at["false"]).Native(index);
						code.Token(Op::LocalVariable).Object(Ref(a3)).Token(Op::LocalVariable).Object(Ref(b3)).EndParms();
						code.Token(Op::Return).Token(Op::True);
						at["false"] = code.Offset();
						code.Token(Op::Return).Token(Op::False);
					});
				}
			}
			// Arithmetic has two functions to call and a comparison three, so the results number 4
			// or 6.
			std::vector<UFunction*> called = { functions.first, functions.second };
			if (Branches.count(index))
				called.push_back(Branches[index]);
			std::vector<ExpressionValue> results;
			// All the direct runs come first and all the real calls after them. The element at
			// half the size is thus the first one made by the native, which the callers use as the
			// reference.
			for (bool general : { false, true })
			{
				ExpressionEvaluator::DirectPath = !general;
				for (UFunction* func : called)
				{
					// The arguments are made anew for each call, so that no call can see what an
					// earlier one left in them.
					ExpressionValue args[2] = { x, y };
					results.push_back(Frame::Call(func, Object, ArrayView<ExpressionValue>(args, 2)));
				}
				ExpressionEvaluator::DirectPath = true;
			}
			return results;
		}
		// Object's string natives as a game declares them, and the comparisons in the order of their names.
		struct TextNatives
		{
			int32_t Len, InStr, Mid, Left, Right, Caps, Concat;
			std::vector<int32_t> Compares;
		};
		static constexpr const char* TextCompareNames[] = { "Less_StrStr", "Greater_StrStr", "LessEqual_StrStr", "GreaterEqual_StrStr",
			"EqualEqual_StrStr", "NotEqual_StrStr", "ComplementEqual_StrStr" };
		TextNatives DeclareTextNatives()
		{
			// This flag marks the last parameter of Mid as optional, so that a script may call it
			// with two arguments or with three.
			constexpr uint32_t optional = 0x10;
			auto str = [](const char* name, uint32_t flags = 0) -> UProperty* { return Param<UStrProperty>(name, flags); };
			auto number = [](const char* name, uint32_t flags = 0) -> UProperty* { return Param<UIntProperty>(name, flags); };
			// Adds the return flag to a property that Param has already marked as a parameter,
			// which makes 0x480. It works for any property type, so the lists below read like
			// declarations.
			auto result = [](UProperty* prop) { prop->PropertyFlags |= 0x400; return prop; };
			TextNatives natives;
			natives.Len = Declare("Len", { str("S"), result(number("ReturnValue")) });
			natives.InStr = Declare("InStr", { str("S"), str("T"), result(number("ReturnValue")) });
			natives.Mid = Declare("Mid", { str("S"), number("I"), number("J", optional), result(str("ReturnValue")) });
			natives.Left = Declare("Left", { str("S"), number("I"), result(str("ReturnValue")) });
			natives.Right = Declare("Right", { str("S"), number("I"), result(str("ReturnValue")) });
			natives.Caps = Declare("Caps", { str("S"), result(str("ReturnValue")) });
			natives.Concat = Declare("Concat_StrStr", { str("A"), str("B"), result(str("ReturnValue")) });
			for (const char* name : TextCompareNames)
				natives.Compares.push_back(Declare(name, { str("A"), str("B"), result(Param<UBoolProperty>("ReturnValue")) }));
			return natives;
		}

		// By native index, the functions "Assigned" and "Returned" that InStatements builds.
		// Branches holds the third one, "Branched", and has an entry for comparisons alone.
		std::map<int32_t, std::pair<UFunction*, UFunction*>> StatementFunctions;
		std::map<int32_t, UFunction*> Branches;

		// Floats are compared by their bits, because == finds a NaN unequal to itself and takes -0
		// and 0 for the same value.
		static uint32_t Bits(float value)
		{
			uint32_t bits;
			std::memcpy(&bits, &value, sizeof(bits));
			return bits;
		}
	};
}

TEST_F(InlineOperatorTest, IntOperatorsGiveWhatTheirNativesGive)
{
	const char* ops[] = { "Add_IntInt", "Subtract_IntInt", "Multiply_IntInt", "Less_IntInt", "LessEqual_IntInt", "Greater_IntInt",
		"GreaterEqual_IntInt", "EqualEqual_IntInt", "NotEqual_IntInt" };
	// Every value meets every other, 36 pairs for each operator. The two limits bring in results
	// outside the range, such as the largest value plus 1, where both ways must still agree.
	const int32_t values[] = { 0, 1, -1, 12345, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() };
	for (const char* op : ops)
	{
		// A call of rfind with position 0 tests for a prefix. The operators that start with Add,
		// Subtract or Multiply give an int, and the remaining six give a bool.
		bool compares = std::string(op).find("_IntInt") != std::string::npos && std::string(op).rfind("Add", 0) != 0 &&
			std::string(op).rfind("Subtract", 0) != 0 && std::string(op).rfind("Multiply", 0) != 0;
		int32_t index = compares ? Declare<UIntProperty, UBoolProperty>(op) : Declare<UIntProperty, UIntProperty>(op);
		for (int32_t x : values)
		{
			for (int32_t y : values)
			{
				SCOPED_TRACE(std::string(op) + " " + std::to_string(x) + " " + std::to_string(y));
				auto [inline_, native] = BothWays(index, [&](BytecodeAssembler& a) { a.Token(Op::IntConst).I32(x).Token(Op::IntConst).I32(y); });
				// The kind is checked before the value, since converting a result of the wrong
				// kind could hide the difference.
				ASSERT_EQ(native.GetType(), compares ? ExpressionValueType::Bool : ExpressionValueType::Int);
				ASSERT_EQ(inline_.GetType(), native.GetType());
				if (compares)
					EXPECT_EQ(inline_.ToBool(), native.ToBool());
				else
					EXPECT_EQ(inline_.ToInt(), native.ToInt());
			}
		}
	}
}

TEST_F(InlineOperatorTest, FloatOperatorsGiveWhatTheirNativesGive)
{
	const char* ops[] = { "Add_FloatFloat", "Subtract_FloatFloat", "Multiply_FloatFloat", "Less_FloatFloat", "LessEqual_FloatFloat",
		"Greater_FloatFloat", "GreaterEqual_FloatFloat", "NotEqual_FloatFloat", "EqualEqual_FloatFloat" };
	// These reach the special results: 1e30 times itself overflows to infinity, infinity minus
	// infinity is NaN, and 0 and -0 are equal in a comparison though their bits differ.
	const float values[] = { 0.0f, -0.0f, 1.5f, -2.25f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
	for (const char* op : ops)
	{
		std::string name = op;
		bool compares = name.rfind("Add", 0) != 0 && name.rfind("Subtract", 0) != 0 && name.rfind("Multiply", 0) != 0;
		int32_t index = compares ? Declare<UFloatProperty, UBoolProperty>(op) : Declare<UFloatProperty, UFloatProperty>(op);
		for (float x : values)
		{
			for (float y : values)
			{
				SCOPED_TRACE(name + " " + std::to_string(x) + " " + std::to_string(y));
				auto [inline_, native] = BothWays(index, [&](BytecodeAssembler& a) { a.Token(Op::FloatConst).Float(x).Token(Op::FloatConst).Float(y); });
				// Comparisons with NaN are part of the pairs, so a comparison written as the
				// opposite of another one would show here: both x < NaN and x >= NaN are false.
				ASSERT_EQ(inline_.GetType(), native.GetType());
				if (compares)
					EXPECT_EQ(inline_.ToBool(), native.ToBool());
				else
					EXPECT_EQ(Bits(inline_.ToFloat()), Bits(native.ToFloat()));
			}
		}
	}
}

TEST_F(InlineOperatorTest, OperandsOfOtherKindsAndOtherDeclarationsGoToTheNative)
{
	// A byte operand converts inside the native; a text one is the native's error, which costs its result.
	int32_t add = Declare<UIntProperty, UIntProperty>("Add_IntInt");
	// The sum 300 does not fit a byte, so the result also shows that the byte operand was widened
	// before the addition.
	auto [bytes, nativeBytes] = BothWays(add, [](BytecodeAssembler& a) { a.Token(Op::ByteConst).U8(200).Token(Op::IntConst).I32(100); });
	EXPECT_EQ(bytes.ToInt(), 300);
	auto [text, nativeText] = BothWays(add, [](BytecodeAssembler& a) { a.Token(Op::StringConst).String("x").Token(Op::IntOne); });
	EXPECT_EQ(text.GetType(), nativeText.GetType());

	// Declared with a result of another kind, the native's own failure stands.
	UFunction* odd = MakeStruct<UFunction>("Less_IntInt", { Param<UIntProperty>("A"), Param<UIntProperty>("B"), Param<UIntProperty>("ReturnValue", 0x400) });
	// These are the steps Register takes, written out for a comparison that claims an int result.
	// Adding it to Functions lets the destructor withdraw it as well.
	odd->FunctionFlags = UFunction::FunctionNative;
	odd->NativeIndex = uint32_t(IndexOf("Less_IntInt"));
	odd->UseNativeLocals();
	NativeFunctions::AssignNativeIndex(odd);
	Functions.push_back(odd);
	auto [declared, nativeDeclared] = BothWays(int32_t(odd->NativeIndex), [](BytecodeAssembler& a) { a.Token(Op::IntZero).Token(Op::IntOne); });
	// No fixed outcome is expected here. Kind and value must match whatever the native gives for 0
	// < 1 under this declaration.
	EXPECT_EQ(declared.GetType(), nativeDeclared.GetType());
	EXPECT_EQ(declared.ToInt(), nativeDeclared.ToInt());
}

TEST_F(InlineOperatorTest, StatementsRunDirectlyGiveWhatTheNativesGive)
{
	// Float chooses the type of the operands and Compares whether the result is a bool, so the two
	// flags select one of four template instances.
	struct Case
	{
		const char* Name;
		bool Float;
		bool Compares;
	};
	const Case cases[] = { { "Add_IntInt", false, false }, { "Subtract_IntInt", false, false }, { "Multiply_IntInt", false, false },
		{ "Less_IntInt", false, true }, { "GreaterEqual_IntInt", false, true }, { "NotEqual_IntInt", false, true },
		{ "Add_FloatFloat", true, false }, { "Subtract_FloatFloat", true, false }, { "Multiply_FloatFloat", true, false },
		{ "LessEqual_FloatFloat", true, true }, { "Greater_FloatFloat", true, true }, { "NotEqual_FloatFloat", true, true } };
	const int32_t ints[] = { 0, -1, 12345, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() };
	const float floats[] = { 0.0f, -0.0f, -2.25f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
	// The counter is shared and keeps growing, so the test looks at its increase. The bound at the
	// end, 12 * 20 = 240, is low: each int operator runs 25 pairs and each float operator 36,
	// through two or three functions.
	uint64_t direct = ExpressionEvaluator::DirectStatements;
	for (const Case& c : cases)
	{
		int32_t index = c.Float ? (c.Compares ? Declare<UFloatProperty, UBoolProperty>(c.Name) : Declare<UFloatProperty, UFloatProperty>(c.Name))
			: (c.Compares ? Declare<UIntProperty, UBoolProperty>(c.Name) : Declare<UIntProperty, UIntProperty>(c.Name));
		// This choice of types must match the one made for Declare above, since the functions are
		// built from these types and then kept for the index.
		auto run = [&](const ExpressionValue& x, const ExpressionValue& y) {
			if (c.Float)
				return c.Compares ? InStatements<UFloatProperty, UBoolProperty>(index, x, y) : InStatements<UFloatProperty, UFloatProperty>(index, x, y);
			return c.Compares ? InStatements<UIntProperty, UBoolProperty>(index, x, y) : InStatements<UIntProperty, UIntProperty>(index, x, y);
		};
		auto check = [&](const std::string& trace, const ExpressionValue& x, const ExpressionValue& y) {
			SCOPED_TRACE(std::string(c.Name) + " " + trace);
			std::vector<ExpressionValue> results = run(x, y);
			// Arithmetic gives the kind of its operands and a comparison gives a bool. Every
			// result is held to this kind, including those of the real calls.
			ExpressionValueType kind = c.Compares ? ExpressionValueType::Bool : c.Float ? ExpressionValueType::Float : ExpressionValueType::Int;
			// The first half ran directly, the second made every call.
			const ExpressionValue& native = results[results.size() / 2];
			for (const ExpressionValue& result : results)
			{
				ASSERT_EQ(result.GetType(), kind);
				if (c.Compares)
					EXPECT_EQ(result.ToBool(), native.ToBool());
				else if (c.Float)
					EXPECT_EQ(Bits(result.ToFloat()), Bits(native.ToFloat()));
				else
					EXPECT_EQ(result.ToInt(), native.ToInt());
			}
		};
		if (c.Float)
		{
			for (float x : floats)
				for (float y : floats)
					check(std::to_string(x) + " " + std::to_string(y), ExpressionValue::FloatValue(x), ExpressionValue::FloatValue(y));
		}
		else
		{
			// The operands arrive as parameters here, not as constants in the code, so one
			// function serves all the pairs.
			for (int32_t x : ints)
				for (int32_t y : ints)
					check(std::to_string(x) + " " + std::to_string(y), ExpressionValue::IntValue(x), ExpressionValue::IntValue(y));
		}
	}
	// After the first call of each function checked its variables, its statements ran directly.
	EXPECT_GT(ExpressionEvaluator::DirectStatements, direct + 12 * 20);
}

TEST_F(InlineOperatorTest, AnOperatorTheObjectsStateIgnoresIsSkippedInStatementsToo)
{
	int32_t add = Declare<UIntProperty, UIntProperty>("Add_IntInt");
	// This first round builds the functions and runs them once, both ways, before the operator is
	// disabled.
	std::vector<ExpressionValue> before = InStatements<UIntProperty, UIntProperty>(add, ExpressionValue::IntValue(2), ExpressionValue::IntValue(3));
	EXPECT_EQ(before[0].ToInt(), 5);
	// A skipped call gives Nothing, which stores 0 and returns the result's default.
	Object->DisabledEvents[NameString()].insert(NameString("Add_IntInt"));
	// The same functions run again, now already called before. The evaluator must therefore notice
	// the disabled operator at the time of the call and cannot rely on what it found in the first
	// round.
	std::vector<ExpressionValue> skipped = InStatements<UIntProperty, UIntProperty>(add, ExpressionValue::IntValue(2), ExpressionValue::IntValue(3));
	for (const ExpressionValue& result : skipped)
		EXPECT_EQ(result.ToInt(), 0);
	// Entries are removed again so that the object ignores nothing after the check.
	Object->DisabledEvents.clear();
}

TEST_F(InlineOperatorTest, TextsJoinedInStatementsRunDirectlyAreTheNativesTexts)
{
	// S = A $ B; S = S $ A; S = B $ S; S = S @ S; S = S $ "!"; return S; (the result aliasing either operand,
	// or both, and texts past any inline buffer).
	int32_t concat = Declare<UStrProperty, UStrProperty>("Concat_StrStr");
	int32_t at = Declare<UStrProperty, UStrProperty>("At_StrStr");
	UProperty* a = Param<UStrProperty>("A");
	UProperty* b = Param<UStrProperty>("B");
	UProperty* s = Local<UStrProperty>("S");
	UFunction* joins = MakeStruct<UFunction>("Joins", { a, b, s, Param<UStrProperty>("ReturnValue", 0x400) });
	// Writes a reference to a variable and returns the assembler, so that calls can be nested. The
	// innermost call writes first.
	auto variable = [&](BytecodeAssembler& code, UProperty* v) -> BytecodeAssembler& { return code.Token(Op::LocalVariable).Object(Ref(v)); };
	SetCode(joins, [&](BytecodeAssembler& code, Marks&) {
		// Reads from the inside out: Let, the target S, the call, then x, y and the end of the
		// parameters.
		auto join = [&](int32_t index, UProperty* x, UProperty* y) {
			variable(variable(variable(code.Token(Op::Let), s).Native(index), x), y).EndParms();
		};
		join(concat, a, b);
		join(concat, s, a);
		join(concat, b, s);
		join(at, s, s);
		variable(variable(code.Token(Op::Let), s).Native(concat), s).Token(Op::StringConst).String("!").EndParms();
		variable(code.Token(Op::Return), s);
	});
	// The texts are an empty one, a short one and one of 40 characters. An empty operand leaves a
	// join with nothing to add, and the long one makes the target grow while it is also being
	// read.
	const std::string texts[] = { "", "x", std::string(40, 'y') };
	for (const std::string& x : texts)
	{
		for (const std::string& y : texts)
		{
			std::string results[2];
			for (bool general : { false, true })
			{
				ExpressionEvaluator::DirectPath = !general;
				ExpressionValue args[2] = { ExpressionValue::StringValue(x), ExpressionValue::StringValue(y) };
				uint64_t direct = ExpressionEvaluator::DirectStatements;
				// The bool serves as the index: results[0] is the direct run and results[1] the
				// one with real calls.
				results[general] = Frame::Call(joins, Object, ArrayView<ExpressionValue>(args, 2)).ToString();
				// The code has five assignments and a return, and all six must run directly. With
				// the path off the counter must not move.
				EXPECT_EQ(ExpressionEvaluator::DirectStatements - direct, general ? 0u : 6u);
				ExpressionEvaluator::DirectPath = true;
			}
			// With x = "x" and y = "" S becomes "x", "xx", "xx", "xx xx" and "xx xx!". The
			// expected text is built the same way: joined is "xx", then the join with a space and
			// the mark.
			std::string joined = y + (x + y + x);
			EXPECT_EQ(results[0], joined + " " + joined + "!");
			EXPECT_EQ(results[0], results[1]);
		}
	}
}

TEST_F(InlineOperatorTest, OperatorsChangingAVariableInStatementsRunDirectlyGiveWhatTheNativesGive)
{
	// The increments and decrements have one operand, so they are declared without B. Each has a
	// form before and a form after the variable, and these are separate natives.
	int32_t preIncrement = DeclareChanging("AddAdd_PreInt", false, false), increment = DeclareChanging("AddAdd_Int", false, false);
	int32_t preDecrement = DeclareChanging("SubtractSubtract_PreInt", false, false), decrement = DeclareChanging("SubtractSubtract_Int", false, false);
	int32_t addInt = DeclareChanging("AddEqual_IntInt", false, true), subtractInt = DeclareChanging("SubtractEqual_IntInt", false, true);
	int32_t addFloat = DeclareChanging("AddEqual_FloatFloat", true, true), subtractFloat = DeclareChanging("SubtractEqual_FloatFloat", true, true);
	int32_t multiplyFloat = DeclareChanging("MultiplyEqual_FloatFloat", true, true);

	// I += B; I++; ++I; I -= B; I--; --I; F += G; F *= G; F -= G; I += I; and a last statement run off the
	// end of the code (a debugger resuming), whose value the call gives.
	auto variable = [&](BytecodeAssembler& code, UProperty* v) -> BytecodeAssembler& { return code.Token(Op::LocalVariable).Object(Ref(v)); };
	// Builds the function anew for each last statement. The argument floats tells whether that
	// statement works on F or on I.
	auto makeCode = [&](int32_t last, bool floats) {
		UIntProperty* i = Param<UIntProperty>("I");
		UIntProperty* b = Param<UIntProperty>("B");
		UFloatProperty* f = Param<UFloatProperty>("F");
		UFloatProperty* g = Param<UFloatProperty>("G");
		UFunction* func = MakeStruct<UFunction>("Changes", { i, b, f, g, Param<UIntProperty>("ReturnValue", 0x400) });
		SetCode(func, [&](BytecodeAssembler& code, Marks&) {
			// These calls stand as statements without Let. Their effect is the change to the first
			// operand, which is an out parameter.
			variable(variable(code.Native(addInt), i), b).EndParms();
			for (int32_t index : { increment, preIncrement })
				variable(code.Native(index), i).EndParms();
			variable(variable(code.Native(subtractInt), i), b).EndParms();
			for (int32_t index : { decrement, preDecrement })
				variable(code.Native(index), i).EndParms();
			for (int32_t index : { addFloat, multiplyFloat, subtractFloat })
				variable(variable(code.Native(index), f), g).EndParms();
			variable(variable(code.Native(addInt), i), i).EndParms();
			variable(code.Native(last), floats ? static_cast<UProperty*>(f) : i);
			// The two operators with a second operand need one here as well, G for floats and B
			// for ints. An increment or decrement closes after the first.
			if (last == addFloat || last == addInt)
				variable(code, floats ? static_cast<UProperty*>(g) : b);
			code.EndParms();
		});
		return func;
	};
	// Lets execution go on at once when it breaks at the end of the code. It is needed because the
	// function has no return statement.
	Frame::BreakCallback = [] { Frame::Resume(); };
	struct Last
	{
		int32_t Index;
		bool Floats;
	};
	for (Last last : { Last{ increment, false }, Last{ decrement, false }, Last{ preIncrement, false }, Last{ addInt, false }, Last{ addFloat, true } })
	{
		UFunction* func = makeCode(last.Index, last.Floats);
		for (int32_t x : { 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() })
		{
			for (float y : { -0.0f, 1e30f, std::numeric_limits<float>::quiet_NaN() })
			{
				SCOPED_TRACE(std::to_string(last.Index) + " " + std::to_string(x) + " " + std::to_string(y));
				ExpressionValue results[2];
				for (bool general : { false, true })
				{
					ExpressionEvaluator::DirectPath = !general;
					// B is a third of x, so at the largest int the first statement, I += B,
					// already leaves the range, and so it does at the smallest.
					ExpressionValue args[4] = { ExpressionValue::IntValue(x), ExpressionValue::IntValue(x / 3), ExpressionValue::FloatValue(y),
						ExpressionValue::FloatValue(y) };
					uint64_t direct = ExpressionEvaluator::DirectStatements;
					results[general] = Frame::Call(func, Object, ArrayView<ExpressionValue>(args, 4));
					// Ten fixed statements and the last one make 11, and each must have run
					// directly, also when its result is not used.
					EXPECT_EQ(ExpressionEvaluator::DirectStatements - direct, general ? 0u : 11u);
					ExpressionEvaluator::DirectPath = true;
				}
				ASSERT_EQ(results[0].GetType(), results[1].GetType());
				if (last.Floats)
					EXPECT_EQ(Bits(results[0].ToFloat()), Bits(results[1].ToFloat()));
				else
					EXPECT_EQ(results[0].ToInt(), results[1].ToInt());
			}
		}
	}
	Frame::BreakCallback = nullptr;
}

TEST_F(InlineOperatorTest, StructMembersInStatementsRunDirectlyAreTheMembersTheEvaluationUses)
{
	// V.X = A; V.Y = V.X * A; V.Z += V.Y; W.Z = V.Z - 0.5; return W.Z; on two local vectors.
	int32_t multiply = Declare<UFloatProperty, UFloatProperty>("Multiply_FloatFloat");
	int32_t subtract = Declare<UFloatProperty, UFloatProperty>("Subtract_FloatFloat");
	int32_t addEqual = DeclareChanging("AddEqual_FloatFloat", true, true);
	UFloatProperty* x = NewProperty<UFloatProperty>("X");
	UFloatProperty* y = NewProperty<UFloatProperty>("Y");
	UFloatProperty* z = NewProperty<UFloatProperty>("Z");
	UStruct* vector = MakeStruct<UStruct>("Vector", { x, y, z });
	// The struct is set while the property is being made, before MakeStruct lays out the function
	// that holds it.
	auto local = [&](const std::string& name) {
		UStructProperty* prop = Local<UStructProperty>(name);
		prop->SetStruct(vector);
		return prop;
	};
	UProperty* a = Param<UFloatProperty>("A");
	UStructProperty* v = local("V");
	UStructProperty* w = local("W");
	UFunction* members = MakeStruct<UFunction>("Members", { a, v, w, Param<UFloatProperty>("ReturnValue", 0x400) });
	// A member is written as the field followed by the expression for the struct that holds it,
	// here a local variable.
	auto member = [&](BytecodeAssembler& code, UProperty* field, UProperty* holder) -> BytecodeAssembler& {
		return code.Token(Op::StructMember).Object(Ref(field)).Token(Op::LocalVariable).Object(Ref(holder));
	};
	SetCode(members, [&](BytecodeAssembler& code, Marks&) {
		member(code.Token(Op::Let), x, v).Token(Op::LocalVariable).Object(Ref(a));
		member(member(code.Token(Op::Let), y, v).Native(multiply), x, v).Token(Op::LocalVariable).Object(Ref(a)).EndParms();
		// The operand that is changed is itself a member, so the call has to write through to V.Z
		// inside the local. V.Z starts at 0, as the locals start at their defaults.
		member(member(code.Native(addEqual), z, v), y, v).EndParms();
		member(member(code.Token(Op::Let), z, w).Native(subtract), z, v).Token(Op::FloatConst).Float(0.5f).EndParms();
		member(code.Token(Op::Return), z, w);
	});
	// With -0 the product V.X * A is +0, so the sign must be carried through the member to be
	// right. NaN has to pass through every statement.
	for (float value : { 3.0f, -0.0f, std::numeric_limits<float>::quiet_NaN() })
	{
		float results[2];
		for (bool general : { false, true })
		{
			ExpressionEvaluator::DirectPath = !general;
			ExpressionValue args[1] = { ExpressionValue::FloatValue(value) };
			uint64_t direct = ExpressionEvaluator::DirectStatements;
			results[general] = Frame::Call(members, Object, ArrayView<ExpressionValue>(args, 1)).ToFloat();
			// One for each statement: three assignments, the addition in place and the return.
			EXPECT_EQ(ExpressionEvaluator::DirectStatements - direct, general ? 0u : 5u);
			ExpressionEvaluator::DirectPath = true;
		}
		EXPECT_EQ(Bits(results[0]), Bits(results[1]));
	}
	// Worked out by hand for 3: V.X = 3, V.Y = 3 * 3 = 9, V.Z = 0 + 9 = 9 and W.Z = 9 - 0.5 = 8.5.
	ExpressionValue three[1] = { ExpressionValue::FloatValue(3.0f) };
	EXPECT_EQ(Frame::Call(members, Object, ArrayView<ExpressionValue>(three, 1)).ToFloat(), 8.5f);

	// A member of another struct is refused as before, not read at its offset.
	UFloatProperty* stranger = NewProperty<UFloatProperty>("Q");
	// Three floats come before Q, which puts it at offset 12. A Vector is 12 bytes long, so
	// reading Q at its offset in U would go past the end of U.
	MakeStruct<UStruct>("Elsewhere", { NewProperty<UFloatProperty>("P"), NewProperty<UFloatProperty>("O"), NewProperty<UFloatProperty>("N"), stranger });
	UStructProperty* u = local("U");
	UFunction* foreign = MakeStruct<UFunction>("Foreign", { u, Param<UFloatProperty>("ReturnValue", 0x400) });
	SetCode(foreign, [&](BytecodeAssembler& code, Marks&) { member(code.Token(Op::Return), stranger, u); });
	std::string error = FullErrorOf([&] { Frame::Call(foreign, Object, {}); });
	EXPECT_NE(error.find("Property offset out of bounds!"), std::string::npos) << error;
}

TEST_F(InlineOperatorTest, OperatorsOnALocalAndAConstantGiveWhatTheNativesGive)
{
	// "A = A op K; return A;" and "if (A < K) return true; return false;", run directly and with every call made.
	int32_t addInt = Declare<UIntProperty, UIntProperty>("Add_IntInt");
	int32_t subtractInt = Declare<UIntProperty, UIntProperty>("Subtract_IntInt");
	int32_t lessInt = Declare<UIntProperty, UBoolProperty>("Less_IntInt");
	int32_t addFloat = Declare<UFloatProperty, UFloatProperty>("Add_FloatFloat");
	// Runs one function directly and then with real calls, and returns the two results in that
	// order.
	auto both = [&](UFunction* func, const ExpressionValue& x) {
		std::vector<ExpressionValue> results;
		for (bool general : { false, true })
		{
			ExpressionEvaluator::DirectPath = !general;
			ExpressionValue args[1] = { x };
			results.push_back(Frame::Call(func, Object, ArrayView<ExpressionValue>(args, 1)));
			ExpressionEvaluator::DirectPath = true;
		}
		return results;
	};
	const int32_t ints[] = { 0, 7, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() };
	for (int32_t k : ints)
	{
		for (int32_t index : { addInt, subtractInt, lessInt })
		{
			// The constant is part of the code, so there is a new function for each constant and
			// operator, and it is then called with every value of A.
			UIntProperty* a = Param<UIntProperty>("A");
			UFunction* func = MakeStruct<UFunction>("Constant", { a, index == lessInt ? static_cast<UProperty*>(Param<UBoolProperty>("ReturnValue", 0x400))
																	  : static_cast<UProperty*>(Param<UIntProperty>("ReturnValue", 0x400)) });
			SetCode(func, [&](BytecodeAssembler& code, Marks& at) {
				if (index == lessInt)
				{
					// The jump leads to the statement that returns false. Its offset is known in
					// the second pass of SetCode, when at["false"] holds the value from the first.
					code.Token(Op::JumpIfNot).U16(at["false"]).Native(index).Token(Op::LocalVariable).Object(Ref(a)).Token(Op::IntConst).I32(k).EndParms();
					code.Token(Op::Return).Token(Op::True);
					at["false"] = code.Offset();
					code.Token(Op::Return).Token(Op::False);
					return;
				}
				// A is both an operand and the target, so the old value must be read before the
				// new one is stored.
				code.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(a)).Native(index).Token(Op::LocalVariable).Object(Ref(a)).Token(Op::IntConst).I32(k).EndParms();
				code.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(a));
			});
			for (int32_t x : ints)
			{
				SCOPED_TRACE(std::to_string(index) + " " + std::to_string(x) + " " + std::to_string(k));
				std::vector<ExpressionValue> results = both(func, ExpressionValue::IntValue(x));
				ASSERT_EQ(results[0].GetType(), results[1].GetType());
				if (index == lessInt)
					EXPECT_EQ(results[0].ToBool(), results[1].ToBool());
				else
					EXPECT_EQ(results[0].ToInt(), results[1].ToInt());
			}
		}
	}
	// The last value is a NaN with its sign turned round. As the results are compared by bits, a
	// sign or payload that one way changes and the other keeps would show.
	const float floats[] = { 0.5f, 0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::quiet_NaN() };
	for (float k : floats)
	{
		UFloatProperty* a = Param<UFloatProperty>("A");
		UFunction* func = MakeStruct<UFunction>("Constant", { a, Param<UFloatProperty>("ReturnValue", 0x400) });
		SetCode(func, [&](BytecodeAssembler& code, Marks&) {
			code.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(a)).Native(addFloat).Token(Op::LocalVariable).Object(Ref(a)).Token(Op::FloatConst).Float(k).EndParms();
			code.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(a));
		});
		for (float x : floats)
		{
			SCOPED_TRACE(std::to_string(x) + " " + std::to_string(k));
			std::vector<ExpressionValue> results = both(func, ExpressionValue::FloatValue(x));
			EXPECT_EQ(Bits(results[0].ToFloat()), Bits(results[1].ToFloat()));
		}
	}
}

namespace
{
	using Write = std::function<void(BytecodeAssembler&)>;
	// The text is captured by value, because the writer runs long after the argument of this call
	// is gone.
	Write Text(const std::string& text) { return [text](BytecodeAssembler& a) { a.Token(Op::StringConst).String(text); }; }
	Write Number(int32_t value) { return [value](BytecodeAssembler& a) { a.Token(Op::IntConst).I32(value); }; }
	Write Both(Write first, Write second) { return [=](BytecodeAssembler& a) { first(a); second(a); }; }
	Write Three(Write first, Write second, Write third) { return [=](BytecodeAssembler& a) { first(a); second(a); third(a); }; }
	// Closes the parameters of the call it writes, so it can stand as an argument within another
	// call. BothWays closes just the outermost one.
	Write Call(int32_t index, Write arguments) { return [=](BytecodeAssembler& a) { a.Native(index); arguments(a); a.EndParms(); }; }

	// A value as text with its kind.
	std::string Shown(const ExpressionValue& value)
	{
		// The kind is part of the text, so the int 3 and the string "3" do not compare equal.
		// Kinds without a case of their own show their number and no value.
		switch (value.GetType())
		{
		case ExpressionValueType::String: return "string " + value.ToString();
		case ExpressionValueType::Int: return "int " + std::to_string(value.ToInt());
		case ExpressionValueType::Bool: return value.ToBool() ? "bool true" : "bool false";
		default: return "kind " + std::to_string(int(value.GetType()));
		}
	}
}

// Object's string natives on constants, worked out in place and by the natives themselves.
TEST_F(InlineOperatorTest, StringNativesWorkedOutInPlaceGiveWhatTheirNativesGive)
{
	TextNatives natives = DeclareTextNatives();
	int32_t len = natives.Len, inStr = natives.InStr, mid = natives.Mid, left = natives.Left, right = natives.Right, caps = natives.Caps,
			concat = natives.Concat;
	const std::vector<int32_t>& compares = natives.Compares;

	// In the case of Mid with -2 and 4, the four characters begin two places before the text, so
	// positions 0 and 1 remain: "He". In the nested case InStr finds "l" at 2, and the first two
	// characters of "HELLO" are "HE".
	const std::vector<std::tuple<std::string, int32_t, Write, std::string>> cases = {
		{ "Len", len, Text("abc"), "int 3" },
		{ "InStr found", inStr, Both(Text("a?b"), Text("?")), "int 1" },
		{ "InStr missing", inStr, Both(Text("ab"), Text("?")), "int -1" },
		{ "InStr of an empty text", inStr, Both(Text(""), Text("")), "int 0" },
		{ "Mid to the end", mid, Both(Text("Hello"), Number(1)), "string ello" },
		{ "Mid from before the start", mid, Three(Text("Hello"), Number(-2), Number(4)), "string He" },
		{ "Mid past the end", mid, Three(Text("Hello"), Number(2), Number(100)), "string llo" },
		{ "Mid after the end", mid, Both(Text("Hello"), Number(10)), "string " },
		{ "Left of a negative count", left, Both(Text("Hello"), Number(-1)), "string " },
		{ "Left", left, Both(Text("Hello"), Number(3)), "string Hel" },
		{ "Left past the end", left, Both(Text("Hello"), Number(9)), "string Hello" },
		{ "Right", right, Both(Text("Hello"), Number(2)), "string lo" },
		{ "Right past the start", right, Both(Text("Hello"), Number(9)), "string Hello" },
		{ "Caps", caps, Text("aBc1"), "string ABC1" },
		{ "Concat", concat, Both(Text("Item"), Text("Name")), "string ItemName" },
		// Arguments that are no leaves: Left(Caps("hello"), InStr("hello", "l")).
		{ "nested", left, Both(Call(caps, Text("hello")), Call(inStr, Both(Text("hello"), Text("l")))), "string HE" },
		{ "Less", compares[0], Both(Text("a"), Text("b")), "bool true" },
		{ "Greater", compares[1], Both(Text("a"), Text("b")), "bool false" },
		{ "LessEqual", compares[2], Both(Text("b"), Text("b")), "bool true" },
		{ "GreaterEqual", compares[3], Both(Text("a"), Text("ab")), "bool false" },
		{ "EqualEqual", compares[4], Both(Text("?"), Text("?")), "bool true" },
		{ "NotEqual", compares[5], Both(Text("?"), Text("?")), "bool false" },
		{ "ComplementEqual", compares[6], Both(Text("fAce"), Text("FACE")), "bool true" },
		// Arguments of other kinds convert inside the native, which also reports what does not convert.
		{ "an int for a text", inStr, Both(Number(15), Text("5")), "" },
		{ "a text for a count", left, Both(Text("Hello"), Text("2")), "" },
		{ "a missing count", left, Text("Hello"), "" },
	};
	for (const auto& [name, index, arguments, expected] : cases)
	{
		SCOPED_TRACE(name);
		auto [inlineValue, nativeValue] = BothWays(index, arguments);
		std::string inline_ = Shown(inlineValue), native = Shown(nativeValue);
		EXPECT_EQ(inline_, native);
		// An empty expected text means that no outcome is fixed and agreement with the native is
		// enough. It cannot be mistaken for a result, as Shown always starts with a kind.
		if (!expected.empty())
		{
			EXPECT_EQ(inline_, expected);
		}
	}
}

// Object's string natives in statements run directly, on parameters, locals and constants, into a local in
// place (also the text they read), into an int or deciding a jump, and made every call a real one.
TEST_F(InlineOperatorTest, StringNativesInStatementsRunDirectlyGiveWhatTheirNativesGive)
{
	TextNatives natives = DeclareTextNatives();
	int32_t len = natives.Len, inStr = natives.InStr, mid = natives.Mid, left = natives.Left, right = natives.Right, caps = natives.Caps,
			concat = natives.Concat;
	int32_t add = Declare<UIntProperty, UIntProperty>("Add_IntInt");

	// S = Mid(A, I, J); S = S $ Mid(A, I); S = S $ Left(A, I); S = S $ Right(A, J); S = S $ Caps(A);
	// K = InStr(A, B); S = S $ "," $ Left(Marks, K + 1) $ Left(Marks, Len(B));  (the ints as runs of marks)
	// if (A op B) S = S $ "op"; for each comparison; A = Mid(A, I); A = Left(A, J); A = Caps(A);
	// return S $ "/" $ A;
	UProperty* a = Param<UStrProperty>("A");
	UProperty* b = Param<UStrProperty>("B");
	UProperty* i = Param<UIntProperty>("I");
	UProperty* j = Param<UIntProperty>("J");
	UProperty* s = Local<UStrProperty>("S");
	UProperty* k = Local<UIntProperty>("K");
	UFunction* texts = MakeStruct<UFunction>("Texts", { a, b, i, j, s, k, Param<UStrProperty>("ReturnValue", 0x400) });
	// The code turns an int into text by taking that many marks. 64 are enough for every case: the
	// longest text has 53 characters, so neither its length nor a position in it plus 1 is cut
	// off.
	const std::string marks(64, '#');
	SetCode(texts, [&](BytecodeAssembler& code, Marks& at) {
		// These helpers all write to the same assembler, so the order of the calls is the order of
		// the code. appendTo writes "v = v $" and leaves the join open: the caller adds the other
		// operand and one more end of parameters.
		auto var = [&](UProperty* v) -> BytecodeAssembler& { return code.Token(Op::LocalVariable).Object(Ref(v)); };
		auto let = [&](UProperty* v) -> BytecodeAssembler& { code.Token(Op::Let); return var(v); };
		auto appendTo = [&](UProperty* v) -> BytecodeAssembler& { let(v).Native(concat); return var(v); };
		let(s).Native(mid);
		var(a); var(i); var(j).EndParms();
		// The first EndParms closes Mid and the second the join that appendTo opened.
		appendTo(s).Native(mid); var(a); var(i).EndParms().EndParms();
		appendTo(s).Native(left); var(a); var(i).EndParms().EndParms();
		appendTo(s).Native(right); var(a); var(j).EndParms().EndParms();
		appendTo(s).Native(caps); var(a).EndParms().EndParms();
		let(k).Native(inStr); var(a); var(b).EndParms();
		// Three joins are open after the comma: the one from appendTo, the one that begins with
		// "," and the one that takes both runs of marks.
		appendTo(s).Native(concat).Token(Op::StringConst).String(",").Native(concat).Native(left).Token(Op::StringConst).String(marks);
		code.Native(add); var(k).Token(Op::IntOne).EndParms().EndParms();
		// The five ends close Len, Left and then the three joins, from the inside out.
		code.Native(left).Token(Op::StringConst).String(marks).Native(len); var(b).EndParms().EndParms().EndParms().EndParms().EndParms();
		for (size_t c = 0; c < natives.Compares.size(); c++)
		{
			int32_t index = natives.Compares[c];
			std::string name = TextCompareNames[c];
			// Each comparison has a mark under its own full name. When it is false the jump skips
			// the statement that appends the part of the name before the underscore, such as
			// "Less".
			code.Token(Op::JumpIfNot).U16(at[name]).Native(index); var(a); var(b).EndParms();
			appendTo(s).Token(Op::StringConst).String(name.substr(0, name.find('_'))).EndParms();
			at[name] = code.Offset();
		}
		// A is read and written by the same statement three times, and each one works on the text
		// the previous one left. These come after everything else that reads A.
		let(a).Native(mid); var(a); var(i).EndParms();
		let(a).Native(left); var(a); var(j).EndParms();
		let(a).Native(caps); var(a).EndParms();
		code.Token(Op::Return).Native(concat); var(s).Native(concat).Token(Op::StringConst).String("/"); var(a).EndParms().EndParms();
	});
	// As a start or a count the limits are the hardest values, since adding the two inside Mid
	// could overflow.
	const int32_t most = std::numeric_limits<int32_t>::max(), least = std::numeric_limits<int32_t>::min();
	const std::string longText = "Class=Botpack.TMale1?team=1?skin=x?face=y?Name=Player";
	const std::vector<std::tuple<std::string, std::string, int32_t, int32_t>> cases = {
		{ "Hello", "l", 1, 2 },
		{ "", "", 0, 0 },
		{ "", "a", -1, -1 },
		{ "abc", "ABC", -2, 4 },
		{ "abc", "abcd", 10, 2 },
		{ "abcdef", "ca", 2, -1 },
		{ "Z", "a", 1, most },
		{ "stra\xc3\x9f" "e", "STRA\xc3\x9f" "E", least, most },
		{ "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", 1, 3 }, // ~= folds only the ASCII letters
		{ longText, "?", 6, 30 },
		{ longText, longText, most, least },
	};
	for (const auto& [x, y, from, count] : cases)
	{
		SCOPED_TRACE("\"" + x + "\" \"" + y + "\" " + std::to_string(from) + " " + std::to_string(count));
		std::string results[2];
		for (bool general : { false, true })
		{
			ExpressionEvaluator::DirectPath = !general;
			ExpressionValue args[4] = { ExpressionValue::StringValue(x), ExpressionValue::StringValue(y), ExpressionValue::IntValue(from),
				ExpressionValue::IntValue(count) };
			// 18 statements run in any case, and one more for each comparison that holds. The
			// number depends on the texts, so the check is a lower bound and not an exact count.
			uint64_t direct = ExpressionEvaluator::DirectStatements;
			results[general] = Frame::Call(texts, Object, ArrayView<ExpressionValue>(args, 4)).ToString();
			if (!general)
			{
				EXPECT_GE(ExpressionEvaluator::DirectStatements - direct, 17u);
			}
			ExpressionEvaluator::DirectPath = true;
		}
		EXPECT_EQ(results[0], results[1]);
	}
	// One case worked out by hand: Mid, Mid, Left, Right and Caps of "Hello"; InStr 2 and Len 1; the comparisons
	// that hold of "Hello" and "l"; then A = Caps(Left(Mid(A, 1), 2)).
	ExpressionValue args[4] = { ExpressionValue::StringValue("Hello"), ExpressionValue::StringValue("l"), ExpressionValue::IntValue(1),
		ExpressionValue::IntValue(2) };
	// The pieces are "el", "ello", "H", "lo" and "HELLO", then the comma. K is 2, so 2 + 1 marks
	// and the 1 for the length of "l" make four. "Hello" is less than "l" because capitals sort
	// before small letters, and A goes from "ello" to "el" to "EL".
	EXPECT_EQ(Frame::Call(texts, Object, ArrayView<ExpressionValue>(args, 4)).ToString(), "elelloHloHELLO,####LessLessEqualNotEqual/EL");
}

// The search of the Unreal 227 builds, with and without its position, in statements run directly.
TEST_F(InlineOperatorTest, TheSearchWithAPositionInStatementsRunDirectlyGivesWhatItsNativeGives)
{
	// This scope lies over the one of the fixture. The natives are cleared and registered again
	// under it, so that InStr is the one that takes a position.
	RunningGameScope unreal{ "Unreal", 227 };
	NativeFunctions::ClearNatives();
	NObject::RegisterFunctions();
	int32_t inStr = Declare("InStr", { Param<UStrProperty>("S"), Param<UStrProperty>("T"), Param<UIntProperty>("P", 0x10),
										  Param<UIntProperty>("ReturnValue", 0x400) });
	// return InStr(A, B, P); and return InStr(A, B);
	auto find = [&](bool position) {
		UProperty* a = Param<UStrProperty>("A");
		UProperty* b = Param<UStrProperty>("B");
		UProperty* p = Param<UIntProperty>("P");
		// Both functions have the parameter P, even the one that does not pass it on, so the same
		// three arguments fit either of them.
		UFunction* func = MakeStruct<UFunction>("Find", { a, b, p, Param<UIntProperty>("ReturnValue", 0x400) });
		SetCode(func, [&](BytecodeAssembler& code, Marks&) {
			code.Token(Op::Return).Native(inStr).Token(Op::LocalVariable).Object(Ref(a)).Token(Op::LocalVariable).Object(Ref(b));
			if (position)
				code.Token(Op::LocalVariable).Object(Ref(p));
			code.EndParms();
		});
		return func;
	};
	UFunction* functions[2] = { find(true), find(false) };
	// The positions lie inside the text, exactly at its end (3 of 3), beyond it and before its
	// start. The smallest int also tests arithmetic on the position.
	const std::vector<std::tuple<std::string, std::string, int32_t>> cases = { { "abc", "c", 5 }, { "abc", "a", 2 }, { "abc", "a", -1 },
		{ "abc", "c", 3 }, { "", "", 0 }, { "abcabc", "ca", std::numeric_limits<int32_t>::min() } };
	for (UFunction* func : functions)
	{
		for (const auto& [x, y, at] : cases)
		{
			SCOPED_TRACE(x + " " + y + " " + std::to_string(at));
			int32_t results[2];
			for (bool general : { false, true })
			{
				ExpressionEvaluator::DirectPath = !general;
				ExpressionValue args[3] = { ExpressionValue::StringValue(x), ExpressionValue::StringValue(y), ExpressionValue::IntValue(at) };
				uint64_t direct = ExpressionEvaluator::DirectStatements;
				results[general] = Frame::Call(func, Object, ArrayView<ExpressionValue>(args, 3)).ToInt();
				// The whole function is one return statement, so the counter rises by exactly 1
				// when it runs directly.
				EXPECT_EQ(ExpressionEvaluator::DirectStatements - direct, general ? 0u : 1u);
				ExpressionEvaluator::DirectPath = true;
			}
			EXPECT_EQ(results[0], results[1]);
		}
	}
	ExpressionValue args[3] = { ExpressionValue::StringValue("abc"), ExpressionValue::StringValue("c"), ExpressionValue::IntValue(5) };
	// A search from 5 in a text of 3 characters finds nothing. Without the position the same
	// arguments find "c" at 2, which shows that P really reaches the search.
	EXPECT_EQ(Frame::Call(functions[0], Object, ArrayView<ExpressionValue>(args, 3)).ToInt(), -1);
	EXPECT_EQ(Frame::Call(functions[1], Object, ArrayView<ExpressionValue>(args, 3)).ToInt(), 2);
}
