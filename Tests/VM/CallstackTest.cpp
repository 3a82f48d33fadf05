#include "BytecodeTestSupport.h"
#include "FrameTestSupport.h"

#include "Utils/Logger.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

namespace
{
	// Class Thing declares the script function Fire (line 10), the native Spawn (line 40) and the state Idle
	// (line 30) with the function Tick (line 20). Every code has the statements Nothing and Return.
	struct CallstackTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		ScriptErrorScope Errors;
		Package* Pkg = MakeMemoryPackage(69, { "None" });

		template<typename T>
		T* WithCode(T* func, int32_t line)
		{
			BytecodeAssembler a;
			a.Token(Op::Nothing).Token(Op::Return).Token(Op::Nothing);
			func->Code = ReadBytecode(Pkg, a);
			func->Line = line;
			return func;
		}

		UFunction* Fire = WithCode(MakeStruct<UFunction>("Fire", {}), 10);
		UFunction* Tick = WithCode(MakeStruct<UFunction>("Tick", {}), 20);
		UState* Idle = WithCode(MakeStruct<UState>("Idle", { Tick }), 30);
		UFunction* Spawn = MakeNative();
		UClass* Thing = MakeClass("Thing", nullptr, { Fire, Spawn, Idle });
		UObject* Object = MakeObject(Thing);

		UFunction* MakeNative()
		{
			UFunction* native = MakeStruct<UFunction>("Spawn", {});
			native->FunctionFlags = UFunction::FunctionNative;
			native->UseNativeLocals();
			native->Line = 40;
			return native;
		}
	};
}

TEST_F(CallstackTest, ListsEveryFrameInnermostFirstWithItsLocation)
{
	Frame state(Object, Idle, 1, true);
	Frame tick(Object, Tick, 0, false);
	Frame fire(Object, Fire, 2, false);
	Frame spawn(Object, Spawn, 0, false);
	Frame lost(Object, Fire, 9, false); // past the end of its code
	Frame none;
	EXPECT_EQ(Frame::GetFunctionName(&state), "Thing.Idle");
	EXPECT_EQ(Frame::GetFunctionName(&tick), "Thing.Idle.Tick");
	EXPECT_EQ(Frame::GetFunctionName(&none), "");

	FrameCallstackScope a(&none), b(&state), c(&tick), d(&lost), e(&fire), f(&spawn);
	std::string expected =
		"at Thing.Spawn line 40\n"
		"at Thing.Fire line 10 [debug info failed]: return nothing\n"
		"at Thing.Fire line 10 [debug info failed]: Null\n"
		"at Thing.Idle.Tick line 20\n"
		"at Thing.Idle line 30 [debug info failed]: nothing\n"
		"at ";
	EXPECT_EQ(Frame::GetCallstack(), expected);
	EXPECT_EQ(std::string(Frame::GetCallstackForDebugger()), expected);
}

TEST_F(CallstackTest, LogLinesNameTheCallingScriptFunction)
{
	Frame fire(Object, Fire, 1, false);
	Frame spawn(Object, Spawn, 0, false);
	FrameCallstackScope a(&fire), b(&spawn);
	LogMessage("from a native");
	EXPECT_EQ(Logger::Get().Lines.back().Source, "Thing.Fire");
}

TEST_F(CallstackTest, ScriptErrorsRaiseWithoutADebugger)
{
	Frame fire(Object, Fire, 1, false);
	FrameCallstackScope scope(&fire);
	std::string error = FullErrorOf([] { Frame::ThrowException("Script assert failed for Thing0 line 3"); });
	std::string head = "Script execution error:\r\n\r\nScript assert failed for Thing0 line 3\r\n\r\nCall stack:\r\n\r\n"
		"at Thing.Fire line 10 [debug info failed]: nothing";
	EXPECT_EQ(error.substr(0, head.size()), head) << error;
	// Nothing paused the game, so nothing has to resume it.
	EXPECT_EQ(Frame::StepMode, DebugStep::Running);

	// The error is raised once: a native that caught it lets the script go on, and a later break without
	// an error of its own (the statement limit) does not raise it again.
	EXPECT_EQ(Frame::ErrorText, "");
	Frame::Break();
}

TEST_F(CallstackTest, ABreakWithoutErrorOrDebuggerDoesNothing)
{
	Frame::Break();
	EXPECT_EQ(Frame::StepMode, DebugStep::Running);
}

TEST_F(CallstackTest, ADebuggerTakesTheBreakInstead)
{
	std::vector<std::string> seen;
	Frame::BreakCallback = [&] {
		EXPECT_EQ(Frame::StepMode, DebugStep::Paused);
		seen.push_back(Frame::ErrorText);
		Frame::Resume();
	};
	Frame::ThrowException("Class reference is None");
	Frame::Break();
	EXPECT_EQ(seen, (std::vector<std::string>{ "Class reference is None", "Class reference is None" }));
	EXPECT_EQ(Frame::StepMode, DebugStep::Running);
}
