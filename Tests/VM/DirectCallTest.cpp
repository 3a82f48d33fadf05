#include "FrameTestSupport.h"

#include "Utils/Logger.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
	// int Caller(int N) { local int I; I = Callee(N); return I; }   int Callee(int X): each test's code.
	// A statement that assigns a call's result to a local runs directly once its variable has been checked;
	// a tracepoint (on a name nothing calls) sends every call the way of the statement loop instead. Both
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
			Frame::AddTracepoint(NameString("Unrelated"), [](UFunction*, UObject*, const ArrayView<ExpressionValue>&) {});
			Outcome general = Call(n);
			Frame::Tracepoints.clear();
			return { direct, general };
		}
	};
}

TEST_F(DirectCallTest, ACallRunDirectlyGivesWhatEveryCallGives)
{
	auto X1 = [&](BytecodeAssembler& a) { a.Token(Op::LocalVariable).Object(Ref(X)); };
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
	std::vector<std::string> breaks;
	Frame::BreakCallback = [&] {
		Frame* frame = Frame::Callstack.back();
		breaks.push_back(frame->Func->Name.ToString() + "@" + std::to_string(frame->StatementIndex));
		if (frame->Func == Callee)
			Frame::StepOut();
		else
			Frame::Resume();
	};
	auto run = [&] {
		breaks.clear();
		Frame::Breakpoints.clear();
		ExpressionEvaluator::BreakpointsMayHaveChanged();
		Call(1);
		Frame::Breakpoints.push_back({ NameString("Thing"), NameString("Callee"), NameString(), Callee->Code->Statements[0], true });
		ExpressionEvaluator::BreakpointsMayHaveChanged();
		breaks.clear();
		Call(1);
		return breaks;
	};
	std::vector<std::string> direct = run();
	Frame::AddTracepoint(NameString("Unrelated"), [](UFunction*, UObject*, const ArrayView<ExpressionValue>&) {});
	std::vector<std::string> general = run();
	Frame::Tracepoints.clear();
	Frame::Breakpoints.clear();
	Frame::BreakCallback = nullptr;
	EXPECT_EQ(direct, (std::vector<std::string>{ "Callee@1", "Caller@2" }));
	EXPECT_EQ(direct, general);
}
