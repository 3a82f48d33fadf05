/*
 * Checks the text that PrintPrettyExpression makes of script expression trees. The trees are built
 * by hand: Nodes allocates each node in its own arena and the tests fill in the operands, so no
 * bytecode is read. Text turns a whole tree into one string, which the first two tests compare
 * with tables of expected texts. The last test registers a native function, so that a call by
 * index prints its name, and also watches the pieces that Print hands to its callback. The table
 * of native functions is shared by the process, so that test clears it before use and takes its
 * own function out afterwards.
 */
#include "VM/PrintPrettyExpression.h"

#include "UObject/ObjectTestSupport.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionArena.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
	// Nodes made in the test, in an arena of its own as the reader makes them in the process's one.
	class Nodes
	{
	public:
		// Fields that a test doesn't set keep what the arena gave them, and the cases rely on
		// operands then being null: Make<ReturnExpression>() prints a plain return, and a
		// CaseExpression without a value prints "case Null:".
		template<typename T>
		T* Make()
		{
			return Arena.New<T>();
		}

		// Fits node types whose operand is an Expression pointer called Value, such as returns,
		// casts and conversions. Constants have a field Value too, but of the type they hold, so
		// they are filled in by hand or through Int.
		template<typename T>
		T* Value(Expression* value)
		{
			T* node = Make<T>();
			node->Value = value;
			return node;
		}

		// The argument is signed but the node prints as unsigned: Int(-1) comes out as 4294967295,
		// which is 2^32 - 1. Values from 0 up print as they are.
		IntConstExpression* Int(int32_t value)
		{
			IntConstExpression* node = Make<IntConstExpression>();
			node->Value = value;
			return node;
		}

		// The property may be null. The node then prints (null) with its brackets, unlike a
		// missing child expression, which prints Null.
		LocalVariableExpression* Local(UProperty* property)
		{
			LocalVariableExpression* node = Make<LocalVariableExpression>();
			node->Variable = property;
			return node;
		}

	private:
		// Holds the nodes, so the tests don't delete them, and trees should not be used after
		// their Nodes object is gone.
		ExpressionArena Arena;
	};

	std::string Text(Expression* expression) { return PrintPrettyExpression::Text(expression); }
}

// The table also fixes number and string formats. Floats get six decimals whatever their size:
// 0.1f gives 0.100000, and 1e20f gives the exact value of the float, 100000002004087734272, not a
// rounded power of ten. Strings get quotes around them but no escapes inside. Rotator parts and
// native indexes keep their sign, as in -1 and UnknownNative-3(). Unknown0x15Expression prints its
// number alone, while 0x2b and 0x46 add their operand.
TEST(PrintPrettyExpressionTest, RendersEveryKindOfNode)
{
	Nodes n;
	UIntProperty* count = NewProperty<UIntProperty>("Count");
	UIntProperty* other = NewProperty<UIntProperty>("Other");
	// The shared operands: a prints as Count and b as Other. Many cases hang the same two nodes
	// under different parents, and as their texts differ, a result like Count[Other] shows which
	// operand went where.
	Expression* a = n.Local(count);
	Expression* b = n.Local(other);
	UFunction* inner = NewField<UFunction>("Inner");
	// Made without a class, unlike actor below: as an object constant it prints class=None, where
	// actor prints class=Actor.
	UStruct* point = NewField<UStruct>("Point");
	UClass* actorClass = MakeClass("Actor", nullptr, {});
	UObject* actor = MakeObject(actorClass, "Actor3");

	// Each entry pairs a function that builds a tree with the expected text. The lambdas return
	// different node types, which std::function converts to Expression*. Missing parts have three
	// spellings here: a null variable gives (null), a null child gives Null, and a null object
	// constant gives null. A missing call argument keeps its place, as in Touch(Count, Null,
	// Other), whereas a construct member without a property drops its name and colon and prints
	// just the value.
	std::vector<std::pair<std::function<Expression*()>, std::string>> cases = {
		{ [&] { return n.Local(count); }, "Count" },
		{ [&] { return n.Local(nullptr); }, "(null)" },
		{ [&] { auto* e = n.Make<InstanceVariableExpression>(); e->Variable = count; return e; }, "Count" },
		{ [&] { auto* e = n.Make<DefaultVariableExpression>(); e->Variable = count; return e; }, "default.Count" },
		{ [&] { return n.Make<DefaultVariableExpression>(); }, "default.(null)" },
		{ [&] { return n.Make<ReturnExpression>(); }, "return" },
		{ [&] { return n.Value<ReturnExpression>(a); }, "return Count" },
		{ [&] { auto* e = n.Make<SwitchExpression>(); e->Condition = a; return e; }, "switch (Count)" },
		{ [&] { return n.Make<JumpExpression>(); }, "jump" },
		{ [&] { auto* e = n.Make<JumpIfNotExpression>(); e->Condition = a; return e; }, "if (Count)" },
		{ [&] { return n.Make<StopExpression>(); }, "stop" },
		{ [&] { auto* e = n.Make<AssertExpression>(); e->Condition = n.Make<FalseExpression>(); return e; }, "assert(false)" },
		{ [&] { return n.Value<CaseExpression>(n.Int(3)); }, "case 3:" },
		{ [&] { return n.Make<CaseExpression>(); }, "case Null:" },
		{ [&] { return n.Make<NothingExpression>(); }, "nothing" },
		{ [&] { return n.Make<LabelTableExpression>(); }, "label table" },
		{ [&] { auto* e = n.Make<GotoLabelExpression>(); e->Value = n.Make<NameConstExpression>(); return e; }, "goto None" },
		{ [&] { return n.Value<EatStringExpression>(a); }, "eat string(Count)" },
		{ [&] { auto* e = n.Make<LetExpression>(); e->LeftSide = a; e->RightSide = n.Int(5); return e; }, "Count = 5" },
		{ [&] { auto* e = n.Make<DynArrayElementExpression>(); e->Array = a; e->Index = b; return e; }, "Count[Other]" },
		{ [&] { auto* e = n.Make<NewExpression>(); e->Parent = a; e->Class = b; return e; }, "new(parent: Count, name: Null, flags: Null, class: Other)" },
		{ [&] { auto* e = n.Make<ClassContextExpression>(); e->Object = a; e->Context = b; return e; }, "class<Count.Other>" },
		{ [&] { return n.Value<MetaCastExpression>(a); }, "meta cast(Count)" },
		{ [&] { auto* e = n.Make<LetBoolExpression>(); e->LeftSide = a; e->RightSide = n.Make<TrueExpression>(); return e; }, "Count = true" },
		{ [&] { return n.Value<Unknown0x15Expression>(a); }, "unknown(0x15)" },
		{ [&] { return n.Make<SelfExpression>(); }, "this" },
		{ [&] { return n.Value<SkipExpression>(a); }, "skip(Count)" },
		{ [&] { auto* e = n.Make<ContextExpression>(); e->Object = n.Make<SelfExpression>(); e->Context = b; return e; }, "this.Other" },
		{ [&] { auto* e = n.Make<ArrayElementExpression>(); e->Array = a; e->Index = n.Int(0); return e; }, "Count[0]" },
		{ [&] { return n.Int(0); }, "0" },
		{ [&] { return n.Int(7); }, "7" },
		{ [&] { return n.Int(-1); }, "4294967295" },
		{ [&] { auto* e = n.Make<FloatConstExpression>(); e->Value = 0.1f; return e; }, "0.100000" },
		{ [&] { auto* e = n.Make<FloatConstExpression>(); e->Value = -1.5f; return e; }, "-1.500000" },
		{ [&] { auto* e = n.Make<FloatConstExpression>(); e->Value = 1e20f; return e; }, "100000002004087734272.000000" },
		{ [&] { auto* e = n.Make<StringConstExpression>(); e->Value = "say \"hi\"\\"; return e; }, "\"say \"hi\"\\\"" },
		{ [&] { auto* e = n.Make<ObjectConstExpression>(); e->Value = actor; return e; }, "{ name=\"Actor3\", class=Actor }" },
		{ [&] { auto* e = n.Make<ObjectConstExpression>(); e->Value = point; return e; }, "{ name=\"Point\", class=None }" },
		{ [&] { return n.Make<ObjectConstExpression>(); }, "null" },
		{ [&] { auto* e = n.Make<NameConstExpression>(); e->Value = NameString("PlayerStart"); return e; }, "PlayerStart" },
		{ [&] { auto* e = n.Make<RotationConstExpression>(); e->Value.Yaw = 16384; e->Value.Roll = -1; return e; }, "{ 0, 16384, -1 }" },
		{ [&] { auto* e = n.Make<VectorConstExpression>(); e->Value = vec3(1.0f, -2.0f, 0.5f); return e; }, "{ 1.000000, -2.000000, 0.500000 }" },
		{ [&] { auto* e = n.Make<ByteConstExpression>(); e->Value = 255; return e; }, "255" },
		{ [&] { return n.Make<IntZeroExpression>(); }, "0" },
		{ [&] { return n.Make<IntOneExpression>(); }, "1" },
		{ [&] { return n.Make<TrueExpression>(); }, "true" },
		{ [&] { return n.Make<FalseExpression>(); }, "false" },
		{ [&] { auto* e = n.Make<NativeParmExpression>(); e->Variable = count; return e; }, "Count" },
		{ [&] { return n.Make<NativeParmExpression>(); }, "(null)" },
		{ [&] { return n.Make<NoObjectExpression>(); }, "null" },
		{ [&] { return n.Value<Unknown0x2bExpression>(a); }, "unknown(0x2b, Count)" },
		{ [&] { auto* e = n.Make<IntConstByteExpression>(); e->Value = 200; return e; }, "200" },
		{ [&] { auto* e = n.Make<BoolVariableExpression>(); e->Variable = a; return e; }, "Count" },
		{ [&] { return n.Value<DynamicCastExpression>(a); }, "dynamic cast(Count)" },
		{ [&] { return n.Value<IteratorExpression>(a); }, "iterator(Count)" },
		{ [&] { return n.Make<IteratorPopExpression>(); }, "iterator pop" },
		{ [&] { return n.Make<IteratorNextExpression>(); }, "iterator next" },
		{ [&] { auto* e = n.Make<StructCmpEqExpression>(); e->Value1 = a; e->Value2 = b; return e; }, "Count == Other" },
		{ [&] { auto* e = n.Make<StructCmpNeExpression>(); e->Value1 = a; return e; }, "Count != Null" },
		{ [&] { return n.Make<UnicodeStringConstExpression>(); }, "unicode string" },
		{ [&] { auto* e = n.Make<StructMemberExpression>(); e->Struct = a; e->Field = other; return e; }, "Count.Other" },
		{ [&] { return n.Value<RotatorToVectorExpression>(a); }, "rotatorToVector(Count)" },
		{ [&] { return n.Value<Unknown0x46Expression>(a); }, "unknown(0x46, Count)" },
		{ [&] { return n.Value<StringToNameExpression>(a); }, "stringToName(Count)" },
		{ [&] { return n.Value<DynArrayToIntExpression>(a); }, "dynarrayToInt(Count)" },
		{ [&] { auto* e = n.Make<VirtualFunctionExpression>(); e->Name = NameString("Touch"); return e; }, "Touch()" },
		{ [&] { auto* e = n.Make<GlobalFunctionExpression>(); e->Name = NameString("Touch"); e->Args = { a, nullptr, b }; return e; }, "Touch(Count, Null, Other)" },
		{ [&] { auto* e = n.Make<FinalFunctionExpression>(); e->Function = inner; e->Args = { n.Int(1) }; return e; }, "Inner(1)" },
		{ [&] { auto* e = n.Make<NativeFunctionExpression>(); e->NativeIndex = 4000; e->Args = { a, b }; return e; }, "UnknownNative4000(Count, Other)" },
		{ [&] { auto* e = n.Make<NativeFunctionExpression>(); e->NativeIndex = -3; return e; }, "UnknownNative-3()" },
		{ [&] { return n.Make<FunctionArgumentsExpression>(); }, "function arguments" },
		{ [&] { auto* e = n.Make<ConstructExpression>(); e->Struct = point; e->Members = { { count, n.Int(1) }, { nullptr, b } }; return e; },
			"construct Point(Count: 1, Other)" },
	};
	for (const auto& [make, text] : cases)
	{
		// Names the case in a failure message. Texts such as Count and 0 stand in the table more
		// than once, so for those the trace narrows the search without settling it.
		SCOPED_TRACE(text);
		// The tree is built here, not when the table is filled, so the nodes of a case are made
		// right before they are printed.
		EXPECT_EQ(Text(make()), text);
	}
	// A null root prints the same word as a null child.
	EXPECT_EQ(Text(nullptr), "Null");
}

// The expected name is that of the node type without Expression and with a small first letter:
// ByteToIntExpression over X gives byteToInt(X). A new conversion needs a row here.
TEST(PrintPrettyExpressionTest, EveryConversionPrintsAsACallOfItsName)
{
	Nodes n;
	// One node is the operand of all the rows, which works because printing it leaves it as it
	// was.
	Expression* a = n.Local(NewProperty<UIntProperty>("X"));
	std::vector<std::pair<Expression*, const char*>> conversions = {
		{ n.Value<ByteToIntExpression>(a), "byteToInt" }, { n.Value<ByteToBoolExpression>(a), "byteToBool" },
		{ n.Value<ByteToFloatExpression>(a), "byteToFloat" }, { n.Value<IntToByteExpression>(a), "intToByte" },
		{ n.Value<IntToBoolExpression>(a), "intToBool" }, { n.Value<IntToFloatExpression>(a), "intToFloat" },
		{ n.Value<BoolToByteExpression>(a), "boolToByte" }, { n.Value<BoolToIntExpression>(a), "boolToInt" },
		{ n.Value<BoolToFloatExpression>(a), "boolToFloat" }, { n.Value<FloatToByteExpression>(a), "floatToByte" },
		{ n.Value<FloatToIntExpression>(a), "floatToInt" }, { n.Value<FloatToBoolExpression>(a), "floatToBool" },
		{ n.Value<ObjectToBoolExpression>(a), "objectToBool" }, { n.Value<NameToBoolExpression>(a), "nameToBool" },
		{ n.Value<StringToByteExpression>(a), "stringToByte" }, { n.Value<StringToIntExpression>(a), "stringToInt" },
		{ n.Value<StringToBoolExpression>(a), "stringToBool" }, { n.Value<StringToFloatExpression>(a), "stringToFloat" },
		{ n.Value<StringToVectorExpression>(a), "stringToVector" }, { n.Value<StringToRotatorExpression>(a), "stringToRotator" },
		{ n.Value<VectorToBoolExpression>(a), "vectorToBool" }, { n.Value<VectorToRotatorExpression>(a), "vectorToRotator" },
		{ n.Value<RotatorToBoolExpression>(a), "rotatorToBool" }, { n.Value<ByteToStringExpression>(a), "byteToString" },
		{ n.Value<IntToStringExpression>(a), "intToString" }, { n.Value<BoolToStringExpression>(a), "boolToString" },
		{ n.Value<FloatToStringExpression>(a), "floatToString" }, { n.Value<ObjectToStringExpression>(a), "objectToString" },
		{ n.Value<NameToStringExpression>(a), "nameToString" }, { n.Value<VectorToStringExpression>(a), "vectorToString" },
		{ n.Value<RotatorToStringExpression>(a), "rotatorToString" },
	};
	// The expected text holds the conversion's name, so a failure identifies its row without a
	// trace.
	for (const auto& [node, name] : conversions)
		EXPECT_EQ(Text(node), std::string(name) + "(X)");
}

// A native call node holds just a number. With a function entered under 146 the call prints that
// function's name; the table test above expects the form UnknownNative4000 for an index that has
// none.
TEST(PrintPrettyExpressionTest, NativeCallsTakeTheNameOfTheFunctionUnderTheirIndex)
{
	Nodes n;
	// A game loaded before may have entered its own function under the index.
	NativeFunctions::ClearFunctions();
	UFunction* plus = NewField<UFunction>("Add_IntInt");
	// Has to equal the index of the call node below, and has to be set before AssignNativeIndex,
	// which is given nothing but the function.
	plus->NativeIndex = 146;
	// MakeClass runs before the assignment, so the class already lists plus among its fields when
	// it becomes the declaring struct.
	plus->DeclaringStruct = MakeClass("Thing", nullptr, { plus });
	NativeFunctions::AssignNativeIndex(plus);
	auto* call = n.Make<NativeFunctionExpression>();
	call->NativeIndex = 146;
	call->Args = { n.Int(2), n.Int(3) };
	EXPECT_EQ(Text(call), "Add_IntInt(2, 3)");

	// Fragments come one at a time, a child completely before its parent's next one.
	std::vector<std::string> fragments;
	// The callback gets a reference, and push_back copies the text, so the fragments can be
	// compared after Print has returned.
	PrintPrettyExpression::Print([&](const std::string& text) { fragments.push_back(text); }, call);
	// The name and its opening bracket are one fragment, the separator stands alone and the
	// closing bracket comes last, which makes five pieces for two arguments. Joined, they give the
	// text checked above.
	EXPECT_EQ(fragments, (std::vector<std::string>{ "Add_IntInt(", "2", ", ", "3", ")" }));
	// Frees index 146 for the tests that run later in this process. The checks above are EXPECTs,
	// which don't end the test when they fail, so this line is reached even after a wrong text.
	NativeFunctions::ForgetFunction(plus);
}
