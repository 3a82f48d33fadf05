#include "FrameTestSupport.h"

#include "VM/ExpressionValue.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

namespace
{
	// Class Calc with the script functions
	//   int Echo(int A)                  { return A; }
	//   string Greet(optional string S)  { return S; }
	//   SetOut(out int X, int Y)         { X = Y; }
	//   int NoReturn()                   { return; } (returns the Nothing its statement leaves)
	struct CallTest : testing::Test, ScriptCodeFixture
	{
		UIntProperty* EchoA = Param<UIntProperty>("A");
		UFunction* Echo = MakeStruct<UFunction>("Echo", { EchoA, Param<UIntProperty>("ReturnValue", 0x400) });
		UStrProperty* GreetS = Param<UStrProperty>("S", 0x10);
		UFunction* Greet = MakeStruct<UFunction>("Greet", { GreetS, Param<UStrProperty>("ReturnValue", 0x400) });
		UIntProperty* SetOutX = Param<UIntProperty>("X", 0x100);
		UIntProperty* SetOutY = Param<UIntProperty>("Y");
		UFunction* SetOut = MakeStruct<UFunction>("SetOut", { SetOutX, SetOutY });
		UFunction* NoReturn = MakeStruct<UFunction>("NoReturn", { Param<UIntProperty>("ReturnValue", 0x400) });
		UClass* Calc = MakeClass("Calc", nullptr, { Echo, Greet, SetOut, NoReturn });
		UObject* Object = MakeObject(Calc, "Calc0");

		CallTest()
		{
			SetCode(Echo, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(EchoA)); });
			SetCode(Greet, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(GreetS)); });
			SetCode(SetOut, [&](BytecodeAssembler& a, Marks&) {
				a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(SetOutX)).Token(Op::LocalVariable).Object(Ref(SetOutY));
				a.Token(Op::Return).Token(Op::Nothing);
			});
			SetCode(NoReturn, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::Nothing); });
		}

		ExpressionValue Call(UFunction* func, std::initializer_list<ExpressionValue> args)
		{
			Array<ExpressionValue> list;
			for (const ExpressionValue& arg : args)
				list.push_back(arg);
			return Frame::Call(func, Object, list);
		}
	};
}

TEST_F(CallTest, ArgumentsTakeTheParametersTypesAndMissingOnesTheirDefaults)
{
	ExpressionValue result = Call(Echo, { ExpressionValue::IntValue(7) });
	EXPECT_EQ(result.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(result.ToInt(), 7);
	EXPECT_FALSE(result.IsVariable()); // the callee's locals are gone
	result = Call(Echo, { ExpressionValue::ByteValue(200) });
	EXPECT_EQ(result.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(result.ToInt(), 200);
	EXPECT_EQ(Call(Echo, {}).ToInt(), 0);
	result = Call(Greet, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::String);
	EXPECT_EQ(result.ToString(), "");
	EXPECT_EQ(Call(Greet, { ExpressionValue::StringValue("hello") }).ToString(), "hello");
}

TEST_F(CallTest, AMismatchedArgumentRaisesAndUnwindsTheFrame)
{
	size_t top = Frame::LocalsStack.Top;
	std::string error = ErrorOf([&] { Call(Echo, { ExpressionValue::StringValue("x") }); });
	EXPECT_EQ(error, "Not an int compatible value");
	EXPECT_TRUE(Frame::Callstack.empty());
	EXPECT_EQ(Frame::LocalsStack.Top, top);
}

TEST_F(CallTest, OutParametersWriteBackThroughTheArguments)
{
	// A caller's local variable sees the callee's final value.
	UIntProperty* held = Local<UIntProperty>("Held");
	UFunction* caller = MakeStruct<UFunction>("Caller", { held });
	Frame callerFrame(Object, caller, 0, true);
	Array<ExpressionValue> args;
	args.push_back(ExpressionValue::Variable(callerFrame.LocalData, held));
	args.push_back(ExpressionValue::IntValue(42));
	Frame::Call(SetOut, Object, args);
	EXPECT_EQ(*static_cast<int32_t*>(args[0].ValuePtr), 42);
	EXPECT_EQ(ExpressionValue::Variable(callerFrame.LocalData, held).ToInt(), 42);

	// A temporary changes, nothing else.
	args[0] = ExpressionValue::IntValue(1);
	args[1] = ExpressionValue::IntValue(9);
	Frame::Call(SetOut, Object, args);
	EXPECT_EQ(args[0].ToInt(), 9);
	EXPECT_EQ(ExpressionValue::Variable(callerFrame.LocalData, held).ToInt(), 42);
}

TEST_F(CallTest, AnUnsetResultIsTheReturnTypesDefault)
{
	ExpressionValue result = Call(NoReturn, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(result.ToInt(), 0);
}

TEST(CallWithoutReturnValues, AReturnWithoutValueGivesTheReturnVariable)
{
	// Before file version 62 a return carries no value: the return variable supplies it.
	ScriptCodeFixture code(61);
	UIntProperty* setResult = ScriptCodeFixture::Param<UIntProperty>("ReturnValue", 0x400);
	UFunction* set = MakeStruct<UFunction>("Set", { setResult });
	code.SetCode(set, [&](BytecodeAssembler& a, ScriptCodeFixture::Marks&) {
		a.Token(Op::Let).Token(Op::LocalVariable).Object(code.Ref(setResult)).Token(Op::IntConst).I32(5);
		a.Token(Op::Return);
	});
	UFunction* unset = MakeStruct<UFunction>("Unset", { ScriptCodeFixture::Param<UStrProperty>("ReturnValue", 0x400) });
	code.SetCode(unset, [&](BytecodeAssembler& a, ScriptCodeFixture::Marks&) { a.Token(Op::Return); });
	UClass* cls = MakeClass("Old", nullptr, { set, unset });
	UObject* object = MakeObject(cls);

	ExpressionValue result = Frame::Call(set, object, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(result.ToInt(), 5);
	EXPECT_FALSE(result.IsVariable());
	result = Frame::Call(unset, object, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::String);
	EXPECT_EQ(result.ToString(), "");
}
