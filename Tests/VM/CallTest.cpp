/*
 * Checks what Frame::Call does with arguments, out parameters, return values and failures, for
 * script functions and for natives. Fixtures build a small class in memory, give its functions
 * bytecode or registered callbacks, and call them with an argument array. Out parameters are
 * followed through that array into variables of a hand-built caller frame. Frame::Callstack,
 * Frame::LocalsStack, the logger and the native registrations are shared by the whole program, so
 * tests measure them before and after a call or set them anew.
 */
#include "FrameTestSupport.h"

#include "Utils/Logger.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"
#include "VM/NativeFuncBinders.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
		// The flags follow the signatures above: 0x10 marks the optional S, 0x100 the out
		// parameter X and 0x400 a return value. Parameters that the bytecode refers to are kept in
		// members, because Ref needs the same property object that the function was built with.
		UIntProperty* EchoA = Param<UIntProperty>("A");
		UFunction* Echo = MakeStruct<UFunction>("Echo", { EchoA, Param<UIntProperty>("ReturnValue", 0x400) });
		UStrProperty* GreetS = Param<UStrProperty>("S", 0x10);
		UFunction* Greet = MakeStruct<UFunction>("Greet", { GreetS, Param<UStrProperty>("ReturnValue", 0x400) });
		UIntProperty* SetOutX = Param<UIntProperty>("X", 0x100);
		UIntProperty* SetOutY = Param<UIntProperty>("Y");
		UFunction* SetOut = MakeStruct<UFunction>("SetOut", { SetOutX, SetOutY });
		UFunction* NoReturn = MakeStruct<UFunction>("NoReturn", { Param<UIntProperty>("ReturnValue", 0x400) });
		// The initializers run from top to bottom: properties, then functions, then the class,
		// then its object, each using the ones before it.
		UClass* Calc = MakeClass("Calc", nullptr, { Echo, Greet, SetOut, NoReturn });
		UObject* Object = MakeObject(Calc, "Calc0");

		CallTest()
		{
			// Return is followed by the expression it returns, here the local variable A.
			SetCode(Echo, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(EchoA)); });
			SetCode(Greet, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(GreetS)); });
			SetCode(SetOut, [&](BytecodeAssembler& a, Marks&) {
				// Let takes its destination first and its source second, so this is X = Y.
				a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(SetOutX)).Token(Op::LocalVariable).Object(Ref(SetOutY));
				a.Token(Op::Return).Token(Op::Nothing);
			});
			SetCode(NoReturn, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::Nothing); });
		}

		// Copies the arguments into an array of its own, so values written back to out parameters
		// are lost to the caller. Tests that look at them call Frame::Call with their own array.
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
	// The byte 200 becomes an int on its way into A, and comes back as 200, not as a negative
	// number.
	result = Call(Echo, { ExpressionValue::ByteValue(200) });
	EXPECT_EQ(result.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(result.ToInt(), 200);
	// With no argument A starts at 0, and below S starts as the empty string.
	EXPECT_EQ(Call(Echo, {}).ToInt(), 0);
	result = Call(Greet, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::String);
	EXPECT_EQ(result.ToString(), "");
	EXPECT_EQ(Call(Greet, { ExpressionValue::StringValue("hello") }).ToString(), "hello");
}

TEST_F(CallTest, AMismatchedArgumentRaisesAndUnwindsTheFrame)
{
	// The failed call must leave the shared locals stack at the height it had before, and no frame
	// on the call stack, or later calls would start from leftovers.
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
	// This frame never runs code. It only supplies the storage in LocalData where Held lives.
	Frame callerFrame(Object, caller, 0, true);
	Array<ExpressionValue> args;
	args.push_back(ExpressionValue::Variable(callerFrame.LocalData, held));
	args.push_back(ExpressionValue::IntValue(42));
	Frame::Call(SetOut, Object, args);
	EXPECT_EQ(*static_cast<int32_t*>(args[0].ValuePtr), 42);
	// Reads the storage through a newly made variable, so the result does not depend on what
	// args[0] holds.
	EXPECT_EQ(ExpressionValue::Variable(callerFrame.LocalData, held).ToInt(), 42);

	// A temporary changes, nothing else.
	args[0] = ExpressionValue::IntValue(1);
	// X now has no variable behind it: args[0] goes from 1 to 9 while Held keeps the 42 of the
	// first call.
	args[1] = ExpressionValue::IntValue(9);
	Frame::Call(SetOut, Object, args);
	EXPECT_EQ(args[0].ToInt(), 9);
	EXPECT_EQ(ExpressionValue::Variable(callerFrame.LocalData, held).ToInt(), 42);
}

// Swap(out string A, out string B) { local string T; T = A; A = B; B = T; }: strings go into the frame's
// parameters and locals and back out into the arguments; a failed call leaves nothing behind.
TEST_F(CallTest, StringParametersAndLocalsGoInAndOutOfTheFrame)
{
	UStrProperty* a = Param<UStrProperty>("A", 0x100);
	UStrProperty* b = Param<UStrProperty>("B", 0x100);
	UStrProperty* t = Local<UStrProperty>("T");
	UFunction* swap = MakeStruct<UFunction>("Swap", { a, b, t });
	// Emits one assignment, with the destination before the source as Let expects.
	auto let = [&](BytecodeAssembler& c, UProperty* to, UProperty* from) {
		c.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(to)).Token(Op::LocalVariable).Object(Ref(from));
	};
	SetCode(swap, [&](BytecodeAssembler& c, Marks&) {
		let(c, t, a);
		let(c, a, b);
		let(c, b, t);
		c.Token(Op::Return).Token(Op::Nothing);
	});
	UStrProperty* first = Local<UStrProperty>("First");
	UStrProperty* second = Local<UStrProperty>("Second");
	UFunction* caller = MakeStruct<UFunction>("SwapCaller", { first, second });
	Frame callerFrame(Object, caller, 0, true);
	auto variable = [&](UProperty* prop) { return ExpressionValue::Variable(callerFrame.LocalData, prop); };
	// One long and one short text make the swap move strings of both storage kinds, in both
	// directions.
	const std::string longText = "a text too long to be kept inside the string itself";
	variable(first).Store(ExpressionValue::StringValue(longText));
	variable(second).Store(ExpressionValue::StringValue("short"));

	Array<ExpressionValue> args;
	args.push_back(variable(first));
	args.push_back(variable(second));
	Frame::Call(swap, Object, args);
	EXPECT_EQ(variable(first).ToString(), "short");
	EXPECT_EQ(variable(second).ToString(), longText);

	// One variable for both stays as it was; temporaries change.
	args[1] = variable(first);
	// args[0] still refers to First, so A and B both start as "short" and both write "short" back
	// to the same variable.
	Frame::Call(swap, Object, args);
	EXPECT_EQ(variable(first).ToString(), "short");
	args[0] = ExpressionValue::StringValue(longText);
	args[1] = ExpressionValue::StringValue("x");
	Frame::Call(swap, Object, args);
	EXPECT_EQ(args[0].ToString(), "x");
	EXPECT_EQ(args[1].ToString(), longText);
	// Second was in the array for the first call only, so the swap of temporaries must not reach
	// it.
	EXPECT_EQ(variable(second).ToString(), longText);

	// Taken while callerFrame is alive, so the comparison below covers only what the failed call
	// itself adds.
	size_t top = Frame::LocalsStack.Top;
	args[0] = ExpressionValue::StringValue(longText);
	// The bad argument comes second, behind a valid long string, so the failure is not at the
	// first parameter.
	args[1] = ExpressionValue::IntValue(3);
	EXPECT_EQ(ErrorOf([&] { Frame::Call(swap, Object, args); }), "Not a string value");
	// callerFrame still exists here, so this also shows that building a Frame does not put it on
	// the call stack.
	EXPECT_TRUE(Frame::Callstack.empty());
	EXPECT_EQ(Frame::LocalsStack.Top, top);
}

TEST_F(CallTest, AnUnsetResultIsTheReturnTypesDefault)
{
	// The function returns Nothing, yet the caller gets an int 0, because the declared return type
	// decides the result.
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
		// Stores 5 in the return variable. The Return after it has no expression, unlike the
		// Return tokens in CallTest.
		a.Token(Op::Let).Token(Op::LocalVariable).Object(code.Ref(setResult)).Token(Op::IntConst).I32(5);
		a.Token(Op::Return);
	});
	UFunction* unset = MakeStruct<UFunction>("Unset", { ScriptCodeFixture::Param<UStrProperty>("ReturnValue", 0x400) });
	// Nothing is assigned before the return, so the result is the string variable's starting
	// value, "".
	code.SetCode(unset, [&](BytecodeAssembler& a, ScriptCodeFixture::Marks&) { a.Token(Op::Return); });
	UClass* cls = MakeClass("Old", nullptr, { set, unset });
	UObject* object = MakeObject(cls);

	ExpressionValue result = Frame::Call(set, object, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::Int);
	EXPECT_EQ(result.ToInt(), 5);
	// The 5 must be a value of its own, since the variable it came from ended with the callee's
	// frame.
	EXPECT_FALSE(result.IsVariable());
	result = Frame::Call(unset, object, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::String);
	EXPECT_EQ(result.ToString(), "");
}

namespace
{
	// Natives of class Calc bound by name: int Twice(int A, optional int B, out int C), and Fails, which runs
	// a given failure.
	struct NativeCallTest : testing::Test, ScriptCodeFixture
	{
		// The callback's argument array follows this order: A is args[0], B args[1], C args[2] and
		// the return value args[3].
		UFunction* Twice = MakeNative("Twice",
			{ Param<UIntProperty>("A"), Param<UIntProperty>("B", 0x10), Param<UIntProperty>("C", 0x100), Param<UIntProperty>("ReturnValue", 0x400) });
		UFunction* Fails = MakeNative("Fails", { Param<UIntProperty>("ReturnValue", 0x400) });
		UFunction* Unbound = MakeNative("Unbound", {});
		UClass* Calc = MakeClass("Calc", nullptr, { Twice, Fails, Unbound });
		UObject* Object = MakeObject(Calc, "Calc0");
		// Set by a test before it calls Fails. The callback looks it up at each call, so one
		// registration serves several failures.
		std::function<void()> Failure;

		NativeCallTest()
		{
			// Names the owner by hand, matching the class name "Calc" in the registrations below.
			for (UFunction* native : { Twice, Fails, Unbound })
				native->DeclaringStruct = Calc;
			// The callback captures this fixture. Each test builds a new one and registers the
			// same names again, and the latest registration is the one that runs, so the call
			// reaches the current fixture.
			NativeFunctions::RegisterNativeFunc(NameString("Calc"), NameString("Twice"), 0, [this](UObject* self, ExpressionValue* args) {
				EXPECT_EQ(self, Object);
				EXPECT_EQ(Frame::Callstack.back()->Func, Twice);
				EXPECT_EQ(args[1].GetType(), ExpressionValueType::Nothing); // B was not given
				EXPECT_EQ(args[3].GetType(), ExpressionValueType::Int);     // the return value starts as its default
				// For A = 20 this puts 40 in C and 21 in the return value. The two differ so that
				// a mixed-up slot shows.
				args[2].Store(ExpressionValue::IntValue(args[0].ToInt() * 2));
				args[3].Store(ExpressionValue::IntValue(args[0].ToInt() + 1));
			});
			NativeFunctions::RegisterNativeFunc(NameString("Calc"), NameString("Fails"), 0, [this](UObject*, ExpressionValue*) { Failure(); });
		}

		// Makes a function without bytecode. The native flag has a call run the callback
		// registered for it.
		static UFunction* MakeNative(const std::string& name, std::initializer_list<UField*> params)
		{
			UFunction* native = MakeStruct<UFunction>(name, params);
			native->FunctionFlags = UFunction::FunctionNative;
			native->UseNativeLocals();
			return native;
		}

	};
}

TEST_F(NativeCallTest, NativesGetTheArgumentsAndWriteOutParametersIntoTheCallersVariables)
{
	UIntProperty* held = Local<UIntProperty>("Held");
	UFunction* caller = MakeStruct<UFunction>("Caller", { held });
	Frame callerFrame(Object, caller, 0, true);
	Array<ExpressionValue> args;
	args.push_back(ExpressionValue::IntValue(20));
	// An empty value holds B's place, so that C stays the third argument.
	args.push_back(ExpressionValue());
	args.push_back(ExpressionValue::Variable(callerFrame.LocalData, held));
	ExpressionValue result = Frame::Call(Twice, Object, args);
	EXPECT_EQ(result.ToInt(), 21);
	EXPECT_EQ(ExpressionValue::Variable(callerFrame.LocalData, held).ToInt(), 40);
	EXPECT_TRUE(Frame::Callstack.empty());
}

TEST_F(NativeCallTest, ANativesFailureIsLoggedAndGivesNothing)
{
	// Logged is only the start of the expected line, since a script error's text goes on with its
	// call stack.
	struct Case
	{
		std::function<void()> Failure;
		std::string Logged;
	};
	// The cases are a standard exception, an error raised by the script system, and a thrown int,
	// which carries no message and is logged as unknown.
	const Case cases[] = {
		{ [] { throw std::runtime_error("boom"); }, "Script error: boom" },
		{ [] { Frame::ThrowException("Class reference is None"); }, "Script error: Script execution error:" },
		{ [] { throw 5; }, "Script error: Unknown error" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Logged);
		Failure = c.Failure;
		// The count before the call is also the index of the first line the call logs.
		size_t lines = Logger::Get().Lines.size();
		ExpressionValue result = Frame::Call(Fails, Object, {});
		EXPECT_EQ(result.GetType(), ExpressionValueType::Nothing);
		ASSERT_GT(Logger::Get().Lines.size(), lines);
		// Searching backwards from position 0 can match only at the start, which makes this a
		// prefix test.
		EXPECT_EQ(Logger::Get().Lines[lines].Text.rfind(c.Logged, 0), 0u) << Logger::Get().Lines[lines].Text;
		EXPECT_TRUE(Frame::Callstack.empty());
	}

	// Nothing registered: the call fails the same way, naming the native that this program lacks.
	size_t lines = Logger::Get().Lines.size();
	// Unbound is declared native in the fixture but never registered.
	EXPECT_EQ(Frame::Call(Unbound, Object, {}).GetType(), ExpressionValueType::Nothing);
	ASSERT_GT(Logger::Get().Lines.size(), lines);
	EXPECT_EQ(Logger::Get().Lines[lines].Text, NativeFunctions::UnboundMessage(Unbound));
	EXPECT_NE(Logger::Get().Lines[lines].Text.find(Unbound->Name.ToString() + " has no native implementation"), std::string::npos);
	EXPECT_TRUE(NativeFunctions::IsUnboundMessage(Logger::Get().Lines[lines].Text));
}

namespace
{
	// A given b adds ten times its value and a missing one adds 100, so the result tells which
	// happened: 1 and 2 give 21, 1 alone gives 101.
	int32_t OptionalSum(int32_t a, std::optional<int32_t> b) { return a + (b ? *b * 10 : 100); }
	void AddOptional(int32_t a, std::optional<int32_t> b, int32_t& result) { result = OptionalSum(a, b); }
	// Same signature as AddOptional with the opposite sign, so the sign of a result shows which
	// registration ran. The last parameter, a reference, receives the return value.
	void SubtractOptional(int32_t a, std::optional<int32_t> b, int32_t& result) { result = -OptionalSum(a, b); }
}

// A native called from script code takes its arguments where the evaluator left them: a missing trailing
// one is Nothing, a new registration of the native's names is what the next call runs, and a declaration
// with fewer slots than the native reads is the native's error, logged, with Nothing for its value.
TEST_F(CallTest, NativesCalledFromScriptRunOnTheArgumentValues)
{
	auto native = [&](const std::string& name, std::initializer_list<UField*> params) {
		UFunction* func = MakeStruct<UFunction>(name, params);
		func->FunctionFlags = UFunction::FunctionNative;
		func->DeclaringStruct = Calc;
		func->UseNativeLocals();
		return func;
	};
	UFunction* add = native("AddOptional", { Param<UIntProperty>("A"), Param<UIntProperty>("B", 0x10), Param<UIntProperty>("ReturnValue", 0x400) });
	// Declares two slots and no return value, while the function registered for it below reads
	// three.
	UFunction* shortAdd = native("ShortAdd", { Param<UIntProperty>("A"), Param<UIntProperty>("B") });
	// int Caller(int X, int Y): return Target(X, Y), or with one argument Target(X).
	auto caller = [&](UFunction* target, bool both) {
		UIntProperty* x = Param<UIntProperty>("X");
		UIntProperty* y = Param<UIntProperty>("Y");
		UFunction* func = MakeStruct<UFunction>("Caller", { x, y, Param<UIntProperty>("ReturnValue", 0x400) });
		SetCode(func, [&](BytecodeAssembler& a, Marks&) {
			// The call is the target's reference, then the argument expressions, closed by
			// EndParms. Without the second expression the list ends early and the target's B is
			// missing.
			a.Token(Op::Return).Token(Op::FinalFunction).Object(Ref(target)).Token(Op::LocalVariable).Object(Ref(x));
			if (both)
				a.Token(Op::LocalVariable).Object(Ref(y));
			a.EndParms();
		});
		return func;
	};
	UFunction* both = caller(add, true);
	UFunction* one = caller(add, false);
	UFunction* tooFew = caller(shortAdd, true);
	std::vector<std::string> log;
	// The callback writes to a local vector, so it has to be removed before the test ends.
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { log.push_back(line.Text); };

	RegisterVMNativeFunc_3("Calc", "AddOptional", &AddOptional, 0);
	// 1 + 2 * 10 = 21.
	EXPECT_EQ(Call(both, { ExpressionValue::IntValue(1), ExpressionValue::IntValue(2) }).ToInt(), 21);
	// Caller still receives Y = 2 but does not pass it on, so the sum is 1 + 100.
	EXPECT_EQ(Call(one, { ExpressionValue::IntValue(1), ExpressionValue::IntValue(2) }).ToInt(), 101);
	RegisterVMNativeFunc_3("Calc", "AddOptional", &SubtractOptional, 0);
	// The function Caller and its bytecode are unchanged. Only the registration is new, and it
	// takes effect at once.
	EXPECT_EQ(Call(both, { ExpressionValue::IntValue(1), ExpressionValue::IntValue(2) }).ToInt(), -21);

	RegisterVMNativeFunc_3("Calc", "ShortAdd", &AddOptional, 0);
	// The failed native yields Nothing, which Caller's int return type turns into 0.
	EXPECT_EQ(Call(tooFew, { ExpressionValue::IntValue(1), ExpressionValue::IntValue(2) }).ToInt(), 0);
	// Comes before the ASSERT, which leaves the test when it fails and would skip the reset.
	Logger::Get().LineCallback = nullptr;
	ASSERT_FALSE(log.empty());
	// Being the first line in the log, it also shows that the three calls before it logged
	// nothing.
	EXPECT_EQ(log.front(), "Script error: Native function ShortAdd takes 3 arguments, but its declaration has 2");
	EXPECT_TRUE(Frame::Callstack.empty());
}
