#include "FrameTestSupport.h"

#include "Native/NObject.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// The breaks of a call (made twice: the first checks its variables) with a breakpoint on the first
	// statement of callee, each as onBreak gives it (which also resumes or steps). Directly and the way of
	// every call (the direct path off).
	std::pair<std::vector<std::string>, std::vector<std::string>> BreaksOf(UFunction* callee, const std::function<void()>& call,
		const std::function<std::string()>& onBreak)
	{
		std::vector<std::string> breaks;
		Frame::BreakCallback = [&] { breaks.push_back(onBreak()); };
		auto run = [&] {
			Frame::Breakpoints.clear();
			ExpressionEvaluator::BreakpointsMayHaveChanged();
			call();
			Frame::Breakpoints.push_back({ NameString("Thing"), callee->Name, NameString(), callee->Code->Statements[0], true });
			ExpressionEvaluator::BreakpointsMayHaveChanged();
			breaks.clear();
			call();
			return breaks;
		};
		std::vector<std::string> direct = run();
		ExpressionEvaluator::DirectPath = false;
		std::vector<std::string> general = run();
		ExpressionEvaluator::DirectPath = true;
		Frame::Breakpoints.clear();
		ExpressionEvaluator::BreakpointsMayHaveChanged();
		Frame::BreakCallback = nullptr;
		return { direct, general };
	}

	// BreaksOf, the debugger stepping out at the breaks in callee and resuming at every other: each break as the
	// function and its next statement.
	std::pair<std::vector<std::string>, std::vector<std::string>> BreaksSteppingOut(UFunction* callee, const std::function<void()>& call)
	{
		return BreaksOf(callee, call, [&] {
			Frame* frame = Frame::Callstack.back();
			std::string at = frame->Func->Name.ToString() + "@" + std::to_string(frame->StatementIndex);
			if (frame->Func == callee)
				Frame::StepOut();
			else
				Frame::Resume();
			return at;
		});
	}

	// int Caller(int N) { local int I; I = Callee(N); return I; }   int Callee(int X): each test's code.
	// A statement that assigns a call's result to a local runs directly once its variable has been checked;
	// with the direct path off every call goes the way of the statement loop instead. Both
	// ways must be the same to the script, the log, the call stack and the debugger.
	struct DirectCallTest : testing::Test, ScriptCodeFixture
	{
		UIntProperty* N = Param<UIntProperty>("N");
		UIntProperty* I = Local<UIntProperty>("I");
		UFunction* Caller = MakeStruct<UFunction>("Caller", { N, I, Param<UIntProperty>("ReturnValue", 0x400) });
		UIntProperty* X = Param<UIntProperty>("X");
		UFunction* Callee = MakeStruct<UFunction>("Callee", { X, Param<UIntProperty>("ReturnValue", 0x400) });
		UClass* Thing = MakeClass("Thing", nullptr, { Caller, Callee });
		UObject* Object = MakeObject(Thing);

		// Object's operators the callees use, declared as the game declares them.
		std::vector<UFunction*> Operators;
		int32_t AddInt = Operator<UIntProperty, UIntProperty>("Add_IntInt");
		int32_t LessInt = Operator<UIntProperty, UBoolProperty>("Less_IntInt");
		int32_t AddFloat = Operator<UFloatProperty, UFloatProperty>("Add_FloatFloat");

		template<typename Operand, typename Result>
		int32_t Operator(const std::string& name)
		{
			if (Operators.empty())
			{
				NativeFunctions::ClearNatives();
				NObject::RegisterFunctions();
			}
			UFunction* func = MakeStruct<UFunction>(name, { Param<Operand>("A"), Param<Operand>("B"), Param<Result>("ReturnValue", 0x400) });
			func->FunctionFlags = UFunction::FunctionNative;
			for (const NativeRegistration& registration : NativeFunctions::Registrations())
			{
				if (registration.FunctionName == NameString(name))
					func->NativeIndex = uint32_t(registration.NativeIndex);
			}
			func->UseNativeLocals();
			NativeFunctions::AssignNativeIndex(func);
			Operators.push_back(func);
			return int32_t(func->NativeIndex);
		}

		~DirectCallTest() override
		{
			for (UFunction* func : Operators)
				NativeFunctions::ForgetFunction(func);
			NativeFunctions::ClearNatives();
		}

		DirectCallTest()
		{
			SetCode(Caller, [&](BytecodeAssembler& a, Marks&) {
				a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(I)).Token(Op::FinalFunction).Object(Ref(Callee));
				a.Token(Op::LocalVariable).Object(Ref(N)).EndParms();
				a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(I));
			});
		}

		// What a call of Caller(n) gives: its result or its error, and the log lines it wrote.
		struct Outcome
		{
			std::string Result;
			std::vector<std::string> Log;
			bool operator==(const Outcome&) const = default;
		};
		Outcome Call(int32_t n)
		{
			Outcome outcome;
			size_t first = Logger::Get().Lines.size();
			ExpressionValue args[1] = { ExpressionValue::IntValue(n) };
			int32_t value = 0;
			bool returned = false;
			outcome.Result = FullErrorOf([&] {
				value = Frame::Call(Caller, Object, ArrayView<ExpressionValue>(args, 1)).ToInt();
				returned = true;
			});
			if (returned)
				outcome.Result = std::to_string(value);
			// The native call stack differs with the way the call took.
			outcome.Result = outcome.Result.substr(0, outcome.Result.find("\n\nNative call stack"));
			for (size_t i = first; i < Logger::Get().Lines.size(); i++)
				outcome.Log.push_back(Logger::Get().Lines[i].Text);
			return outcome;
		}

		// The outcome of the second call (the first checks the variables), directly and the way of every call.
		std::pair<Outcome, Outcome> BothWays(int32_t n)
		{
			Call(n);
			uint64_t before = ExpressionEvaluator::DirectStatements;
			Outcome direct = Call(n);
			// A call that raises leaves the direct run before it counts.
			if (direct.Result.find_first_not_of("-0123456789") == std::string::npos)
			{
				EXPECT_GT(ExpressionEvaluator::DirectStatements, before) << "the call did not run directly";
			}
			ExpressionEvaluator::DirectPath = false;
			Outcome general = Call(n);
			ExpressionEvaluator::DirectPath = true;
			return { direct, general };
		}
	};
}

TEST_F(DirectCallTest, ACallRunDirectlyGivesWhatEveryCallGives)
{
	auto X1 = [&](BytecodeAssembler& a) { a.Token(Op::LocalVariable).Object(Ref(X)); };
	uint16_t loopEnd = 0; // known from the first of the two writes on
	const std::vector<std::pair<std::string, std::function<void(BytecodeAssembler&)>>> callees = {
		// X = X; return X;
		{ "a changed parameter", [&](BytecodeAssembler& a) { a.Token(Op::Let); X1(a); X1(a); a.Token(Op::Return); X1(a); } },
		// return X; (a reference to a local of the callee)
		{ "the parameter", [&](BytecodeAssembler& a) { a.Token(Op::Return); X1(a); } },
		// return; with the return value unset: its default
		{ "the unset return value", [&](BytecodeAssembler& a) { a.Token(Op::Return).Token(Op::Nothing); } },
		// return 2.5; into the int local: converted as every assignment converts
		{ "a float", [&](BytecodeAssembler& a) { a.Token(Op::Return).Token(Op::FloatConst).Float(2.5f); } },
		// return "x"; a kind an int does not take
		{ "a string", [&](BytecodeAssembler& a) { a.Token(Op::Return).Token(Op::StringConst).String("x"); } },
		// X = Callee(X); without end: the calls nest as deeply as every call until the evaluator's stacks are full
		{ "itself", [&](BytecodeAssembler& a) {
			a.Token(Op::Let); X1(a);
			a.Token(Op::FinalFunction).Object(Ref(Callee));
			X1(a);
			a.EndParms().Token(Op::Return); X1(a);
		} },
		// runs off its code: a script error whose call stack names the caller at its call
		{ "no return", [&](BytecodeAssembler& a) { a.Token(Op::Nothing); } },
		// X = X + 1; then a statement the direct run leaves to the statement loop; return X;
		{ "a statement for the statement loop", [&](BytecodeAssembler& a) {
			a.Token(Op::Let); X1(a); a.Native(AddInt); X1(a); a.Token(Op::IntOne).EndParms();
			a.Token(Op::Nothing).Token(Op::Return); X1(a);
		} },
		// X = X + 1; and the end of the code: the error is raised from inside a call the direct run made
		{ "no return after a direct statement", [&](BytecodeAssembler& a) { a.Token(Op::Let); X1(a); a.Native(AddInt); X1(a); a.Token(Op::IntOne).EndParms(); } },
		// return float(X) + 0.5; into the int local
		{ "a float sum", [&](BytecodeAssembler& a) { a.Token(Op::Return).Native(AddFloat).Token(0x3F); X1(a); a.Token(Op::FloatConst).Float(0.5f).EndParms(); } },
		// while (X < 166700) X = X + 1; return X; (three statements a turn: the statement limit is passed)
		{ "a loop past the statement limit", [&](BytecodeAssembler& a) {
			uint16_t loop = a.Offset();
			a.Token(Op::JumpIfNot).U16(loopEnd).Native(LessInt); X1(a); a.Token(Op::IntConst).I32(166700).EndParms();
			a.Token(Op::Let); X1(a); a.Native(AddInt); X1(a); a.Token(Op::IntOne).EndParms();
			a.Token(Op::Jump).U16(loop);
			loopEnd = a.Offset();
			a.Token(Op::Return); X1(a);
		} },
	};
	for (const auto& [name, write] : callees)
	{
		SCOPED_TRACE(name);
		SetCode(Callee, [&](BytecodeAssembler& a, Marks&) { write(a); });
		size_t top = Frame::LocalsStack.Top;
		auto [direct, general] = BothWays(8);
		EXPECT_EQ(direct.Result, general.Result);
		EXPECT_EQ(direct.Log, general.Log);
		EXPECT_EQ(Frame::LocalsStack.Top, top);
		EXPECT_TRUE(Frame::Callstack.empty());
	}
}

TEST_F(DirectCallTest, ADebuggerThatStepsOutOfTheCalleeStopsAtTheCallersNextStatement)
{
	// The callee has a breakpoint on its only statement: return X;
	SetCode(Callee, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(X)); });
	auto [direct, general] = BreaksSteppingOut(Callee, [&] { Call(1); });
	EXPECT_EQ(direct, (std::vector<std::string>{ "Callee@1", "Caller@2" }));
	EXPECT_EQ(direct, general);
}

namespace
{
	// Calls that bind texts, truths and out parameters, from statements run directly and the way of every call:
	//   Caller(string S, out string P, out string Q, out int K, out bool T)
	//   {
	//       P = S;
	//       if (Grab(P, Q, S, true, K))   // the result decides a jump
	//           Q = P;
	//       Grab(P, P, "second", T, K);    // the result is dropped; one variable for two out parameters
	//       Q = Give(S, Q);                // a text result stored (after the out parameter is written)
	//   }
	//   bool Grab(out string A, out string B, string C, bool D, out int N): each test's code
	//   string Give(string X, out string Y) { Y = X; return "given"; }
	struct BoundCallTest : testing::Test, ScriptCodeFixture
	{
		UStrProperty* S = Param<UStrProperty>("S");
		UStrProperty* P = Param<UStrProperty>("P", 0x100);
		UStrProperty* Q = Param<UStrProperty>("Q", 0x100);
		UIntProperty* K = Param<UIntProperty>("K", 0x100);
		UBoolProperty* T = Param<UBoolProperty>("T", 0x100);
		UFunction* Caller = MakeStruct<UFunction>("Caller", { S, P, Q, K, T });
		UStrProperty* A = Param<UStrProperty>("A", 0x100);
		UStrProperty* B = Param<UStrProperty>("B", 0x100);
		UStrProperty* C = Param<UStrProperty>("C");
		UBoolProperty* D = Param<UBoolProperty>("D");
		UIntProperty* N = Param<UIntProperty>("N", 0x100);
		UFunction* Grab = MakeStruct<UFunction>("Grab", { A, B, C, D, N, Param<UBoolProperty>("ReturnValue", 0x400) });
		UStrProperty* X = Param<UStrProperty>("X");
		UStrProperty* Y = Param<UStrProperty>("Y", 0x100);
		UFunction* Give = MakeStruct<UFunction>("Give", { X, Y, Param<UStrProperty>("ReturnValue", 0x400) });
		UClass* Thing = MakeClass("Thing", nullptr, { Caller, Grab, Give });
		UObject* Object = MakeObject(Thing);

		BytecodeAssembler& Var(BytecodeAssembler& a, UProperty* prop) { return a.Token(Op::LocalVariable).Object(Ref(prop)); }
		BytecodeAssembler& Flag(BytecodeAssembler& a, UProperty* prop) { return Var(a.Token(Op::BoolVariable), prop); }

		BoundCallTest()
		{
			SetCode(Caller, [&](BytecodeAssembler& a, Marks& at) {
				Var(Var(a.Token(Op::Let), P), S);
				Var(Var(Var(a.Token(Op::JumpIfNot).U16(at["after"]).Token(Op::FinalFunction).Object(Ref(Grab)), P), Q), S);
				Var(a.Token(Op::True), K).EndParms();
				Var(Var(a.Token(Op::Let), Q), P);
				at["after"] = a.Offset();
				Var(Var(a.Token(Op::FinalFunction).Object(Ref(Grab)), P), P).Token(Op::StringConst).String("second");
				Var(Flag(a, T), K).EndParms();
				Var(Var(a.Token(Op::Let), Q).Token(Op::FinalFunction).Object(Ref(Give)), S);
				Var(a, Q).EndParms();
				a.Token(Op::Return).Token(Op::Nothing);
			});
			SetCode(Give, [&](BytecodeAssembler& a, Marks&) {
				Var(Var(a.Token(Op::Let), Y), X);
				a.Token(Op::Return).Token(Op::StringConst).String("given");
			});
		}

		// What a call of Caller(s) gives: its out values or its error, and the log lines it wrote.
		std::string Call(const std::string& s)
		{
			size_t first = Logger::Get().Lines.size();
			ExpressionValue args[5] = { ExpressionValue::StringValue(s), ExpressionValue::StringValue("p"), ExpressionValue::StringValue("q"),
				ExpressionValue::IntValue(-1), ExpressionValue::BoolValue(true) };
			std::string outcome = FullErrorOf([&] { Frame::Call(Caller, Object, ArrayView<ExpressionValue>(args, 5)); });
			outcome = outcome.substr(0, outcome.find("\n\nNative call stack"));
			if (outcome.empty())
				outcome = args[1].ToString() + "|" + args[2].ToString() + "|" + std::to_string(args[3].ToInt()) + "|" + (args[4].ToBool() ? "true" : "false");
			for (size_t i = first; i < Logger::Get().Lines.size(); i++)
				outcome += "\n" + Logger::Get().Lines[i].Text;
			return outcome;
		}
	};
}

TEST_F(BoundCallTest, ACallBindingTextsAndOutParametersRunDirectlyGivesWhatEveryCallGives)
{
	auto ret = [&](BytecodeAssembler& a) -> BytecodeAssembler& { return a.Token(Op::Return); };
	const std::vector<std::pair<std::string, std::function<void(BytecodeAssembler&, Marks&)>>> grabs = {
		// B = C; if (D) A = C; N = 7; return D;  (A written only when D)
		{ "writes some", [&](BytecodeAssembler& a, Marks& at) {
			Var(Var(a.Token(Op::Let), B), C);
			Flag(a.Token(Op::JumpIfNot).U16(at["n"]), D);
			Var(Var(a.Token(Op::Let), A), C);
			at["n"] = a.Offset();
			Var(a.Token(Op::Let), N).Token(Op::IntConst).I32(7);
			Flag(ret(a), D);
		} },
		// return false; (nothing written: every out parameter gives back what it was given)
		{ "writes none", [&](BytecodeAssembler& a, Marks&) { ret(a).Token(Op::False); } },
		// return 1; an int where the caller's condition takes a truth: a script error
		{ "an int", [&](BytecodeAssembler& a, Marks&) { ret(a).Token(Op::IntConst).I32(1); } },
		// runs off its code: a script error whose call stack names the caller at its call
		{ "no return", [&](BytecodeAssembler& a, Marks&) { Var(Var(a.Token(Op::Let), B), C); } },
	};
	for (const auto& [name, write] : grabs)
	{
		SetCode(Grab, write);
		for (const std::string& s : { std::string(), std::string("short"), std::string(50, 'L') })
		{
			SCOPED_TRACE(name + " on \"" + s + "\"");
			size_t top = Frame::LocalsStack.Top;
			Call(s);
			uint64_t before = ExpressionEvaluator::DirectStatements;
			std::string direct = Call(s);
			// A call that raises leaves the direct run before it counts.
			if (name == "writes some" || name == "writes none")
			{
				EXPECT_GT(ExpressionEvaluator::DirectStatements, before + 3);
			}
			ExpressionEvaluator::DirectPath = false;
			std::string general = Call(s);
			ExpressionEvaluator::DirectPath = true;
			EXPECT_EQ(direct, general);
			EXPECT_EQ(Frame::LocalsStack.Top, top);
			EXPECT_TRUE(Frame::Callstack.empty());
			if (name == "writes some")
			{
				EXPECT_EQ(direct, "second|given|7|true");
			}
			if (name == "writes none")
			{
				EXPECT_EQ(direct, s + "|given|-1|true");
			}
		}
	}
}

TEST_F(BoundCallTest, ADebuggerThatStepsOutOfACallDecidingAJumpStopsWhereTheJumpGoes)
{
	// return false; with a breakpoint on it: the caller's condition is false and its jump skips "Q = P".
	SetCode(Grab, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::False); });
	std::vector<std::string> outcomes;
	auto [direct, general] = BreaksSteppingOut(Grab, [&] { outcomes.push_back(Call("s")); });
	// The calls made with the breakpoint set, directly and the way of every call.
	direct.push_back(outcomes[1]);
	general.push_back(outcomes[3]);
	EXPECT_EQ(direct, (std::vector<std::string>{ "Grab@1", "Caller@4", "Grab@1", "Caller@5", "s|given|-1|true" }));
	EXPECT_EQ(direct, general);
}

TEST_F(BoundCallTest, ADebuggerBreakingInACallShowsTheCallersTextsForItsOutParameters)
{
	// return false; with a breakpoint on it: at each break, the caller's P and Q as the debugger reads them from
	// the caller's frame.
	SetCode(Grab, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::False); });
	std::vector<std::string> outcomes;
	auto [direct, general] = BreaksOf(Grab, [&] { outcomes.push_back(Call("s")); }, [&] {
		const Frame* caller = Frame::Callstack[Frame::Callstack.size() - 2];
		auto text = [&](UProperty* prop) { return *reinterpret_cast<const std::string*>(static_cast<const uint8_t*>(caller->LocalData) + prop->DataOffset); };
		std::string seen = text(P) + "|" + text(Q);
		Frame::Resume();
		return seen;
	});
	// The calls made with the breakpoint set, directly and the way of every call.
	direct.push_back(outcomes[1]);
	general.push_back(outcomes[3]);
	EXPECT_EQ(direct, (std::vector<std::string>{ "s|q", "s|q", "s|given|-1|true" }));
	EXPECT_EQ(direct, general);
}

TEST_F(DirectCallTest, ACallAfterCodeThatGaveItsCalleeNewCodeRunsTheNewCode)
{
	// I = 0; while (I < 4) { I = Callee(I); I = Changer(I); } return I;  where Callee is "return X + 1;" until
	// Changer's native gives it "return X + 2;": 0, 1, 3, 5.
	auto calleeAdding = [&](int32_t k) {
		SetCode(Callee, [&](BytecodeAssembler& a, Marks&) {
			a.Token(Op::Return).Native(AddInt).Token(Op::LocalVariable).Object(Ref(X)).Token(Op::IntConst).I32(k).EndParms();
		});
		return Callee->Code;
	};
	std::shared_ptr<Bytecode> addsTwo = calleeAdding(2);
	std::shared_ptr<Bytecode> addsOne = calleeAdding(1);
	constexpr int32_t changeIndex = 4000;
	NativeFunctions::RegisterNativeFunc(NameString("Thing"), NameString("Change"), changeIndex, [&](UObject*, ExpressionValue*) { Callee->Code = addsTwo; });
	UFunction* change = MakeStruct<UFunction>("Change", {});
	change->FunctionFlags = UFunction::FunctionNative;
	change->NativeIndex = uint32_t(changeIndex);
	change->UseNativeLocals();
	NativeFunctions::AssignNativeIndex(change);
	Operators.push_back(change);
	// int Changer(int Y) { Change(); return Y; }: its first statement is the statement loop's.
	UIntProperty* y = Param<UIntProperty>("Y");
	UFunction* changer = MakeStruct<UFunction>("Changer", { y, Param<UIntProperty>("ReturnValue", 0x400) });
	SetCode(changer, [&](BytecodeAssembler& a, Marks&) {
		a.Token(Op::FinalFunction).Object(Ref(change)).EndParms();
		a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(y));
	});
	SetCode(Caller, [&](BytecodeAssembler& a, Marks& at) {
		auto local = [&](UProperty* prop) { a.Token(Op::LocalVariable).Object(Ref(prop)); };
		a.Token(Op::Let); local(I); a.Token(Op::IntZero);
		at["loop"] = a.Offset();
		a.Token(Op::JumpIfNot).U16(at["end"]).Native(LessInt); local(I); a.Token(Op::IntConst).I32(4).EndParms();
		a.Token(Op::Let); local(I); a.Token(Op::FinalFunction).Object(Ref(Callee)); local(I); a.EndParms();
		a.Token(Op::Let); local(I); a.Token(Op::FinalFunction).Object(Ref(changer)); local(I); a.EndParms();
		a.Token(Op::Jump).U16(at["loop"]);
		at["end"] = a.Offset();
		a.Token(Op::Return); local(I);
	});
	auto run = [&] {
		Callee->Code = addsOne;
		return Call(0);
	};
	run();
	uint64_t before = ExpressionEvaluator::DirectStatements;
	Outcome direct = run();
	EXPECT_GT(ExpressionEvaluator::DirectStatements, before) << "the calls did not run directly";
	ExpressionEvaluator::DirectPath = false;
	Outcome general = run();
	ExpressionEvaluator::DirectPath = true;
	EXPECT_EQ(direct.Result, "5");
	EXPECT_EQ(direct, general);
}

// A callee that only returns arithmetic on its parameter is computed in the caller's code, also when the
// argument is the variable the result goes to; whatever could see the call still sees it: a tracepoint on
// the callee, and code the callee is given later.
TEST_F(DirectCallTest, ACalleeComputedInPlaceIsCalledWheneverThatCouldBeSeen)
{
	auto x = [&](BytecodeAssembler& a) -> BytecodeAssembler& { return a.Token(Op::LocalVariable).Object(Ref(X)); };
	// return (X + X) + X;
	SetCode(Callee, [&](BytecodeAssembler& a, Marks&) { x(x(a.Token(Op::Return).Native(AddInt).Native(AddInt))).EndParms(); x(a).EndParms(); });
	auto triples = Callee->Code;
	// I = N; I = Callee(I); I = Callee(I); return I;
	SetCode(Caller, [&](BytecodeAssembler& a, Marks&) {
		auto local = [&](UProperty* prop) -> BytecodeAssembler& { return a.Token(Op::LocalVariable).Object(Ref(prop)); };
		a.Token(Op::Let); local(I); local(N);
		for (int call = 0; call < 2; call++)
		{
			a.Token(Op::Let); local(I);
			a.Token(Op::FinalFunction).Object(Ref(Callee));
			local(I).EndParms();
		}
		a.Token(Op::Return); local(I);
	});
	Call(2);
	uint64_t before = ExpressionEvaluator::DirectStatements;
	Outcome direct = Call(2);
	EXPECT_EQ(direct.Result, "18");
	EXPECT_EQ(ExpressionEvaluator::DirectStatements - before, 6u); // the caller's four statements and the callee's, twice
	ExpressionEvaluator::DirectPath = false;
	EXPECT_EQ(Call(2), direct);
	ExpressionEvaluator::DirectPath = true;

	int seen = 0;
	Frame::AddTracepoint(Callee->Name, [&](UFunction*, UObject*, const ArrayView<ExpressionValue>&) { seen++; });
	EXPECT_EQ(Call(2), direct);
	EXPECT_EQ(seen, 2);
	Frame::Tracepoints.clear();

	// return X + 1;
	SetCode(Callee, [&](BytecodeAssembler& a, Marks&) { x(a.Token(Op::Return).Native(AddInt)).Token(Op::IntOne).EndParms(); });
	EXPECT_EQ(Call(2).Result, "4");
	Callee->Code = triples;
	EXPECT_EQ(Call(2).Result, "18");
}
