/*
 * Assembles small pieces of bytecode and runs them through Frame, checking results, errors, log
 * lines and the state left behind. RunTest covers functions: running off the code, the statement
 * limit, switch, foreach, None access and directly run statements. StateCodeTest ticks the state
 * code of an object, and StepTest drives the debugger's step modes through the break callback. The
 * call stack, created iterator, step mode and break callback are static members of Frame, and the
 * log is shared too, so tests compare positions before and after a run or reset what they set.
 */
#include "FrameTestSupport.h"

#include "Utils/Logger.h"
#include "VM/ExpressionEvalResult.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Class Thing (int Health) with an object Thing0; each test gives the function Code its statements.
	struct RunTest : testing::Test, ScriptCodeFixture
	{
		// Members are initialised in the order of declaration: Code takes the properties above it,
		// Thing takes Health and Code, and Object takes Thing. Moving one above what it uses would
		// read an uninitialised pointer.
		UIntProperty* Health = NewProperty<UIntProperty>("Health");
		UIntProperty* I = Param<UIntProperty>("I");
		UIntProperty* Item = Local<UIntProperty>("Item");
		UIntProperty* Last = Local<UIntProperty>("Last");
		UBoolProperty* Stop = Local<UBoolProperty>("bStop");
		UFunction* Code = MakeStruct<UFunction>("Code", { I, Item, Last, Stop, Param<UIntProperty>("ReturnValue", 0x400) });
		UClass* Thing = MakeClass("Thing", nullptr, { Health, Code });
		UObject* Object = MakeObject(Thing);
		// Set by the destructor of the test's iterator, which may run as late as the fixture's end.
		bool IteratorDeleted = false;

		ExpressionValue CallCode(int32_t i = 0)
		{
			Array<ExpressionValue> args;
			args.push_back(ExpressionValue::IntValue(i));
			return Frame::Call(Code, Object, args);
		}

		// Gives direct access to an int in a frame's locals, so a test can preset or read it
		// without running script. The property must be an int of the function that the locals
		// belong to.
		static int32_t& IntAt(void* locals, UProperty* prop) { return *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(locals) + prop->DataOffset); }

		// Taken before a run and handed to LogSince afterwards, so that lines logged by earlier
		// tests don't count.
		size_t LogCount() const { return Logger::Get().Lines.size(); }
		std::vector<std::string> LogSince(size_t first) const
		{
			std::vector<std::string> texts;
			for (size_t i = first; i < Logger::Get().Lines.size(); i++)
				texts.push_back(Logger::Get().Lines[i].Text);
			return texts;
		}
	};

	// Yields 0 .. Count - 1 into a variable.
	class CountingIterator : public Iterator
	{
	public:
		// Both pointers are written to later, out by Next and deleted by the destructor, so their
		// targets must outlive the iterator.
		CountingIterator(int32_t count, int32_t* out, bool* deleted) : Count(count), Out(out), Deleted(deleted) {}
		~CountingIterator() override { *Deleted = true; }
		// With Count 3 it writes 0, 1 and 2, then returns false and leaves the variable at 2. With
		// Count 0 the variable is not touched.
		bool Next() override
		{
			if (Position >= Count)
				return false;
			*Out = Position++;
			return true;
		}

		int32_t Count, Position = 0;
		int32_t* Out;
		bool* Deleted;
	};
}

TEST_F(RunTest, RunningOffTheCodeIsAScriptError)
{
	const std::function<void(BytecodeAssembler&, Marks&)> codes[] = {
		[](BytecodeAssembler& a, Marks&) { a.Token(Op::Nothing); },                                    // no return
		[](BytecodeAssembler& a, Marks&) { a.Token(Op::Jump).U16(0x1234).Token(Op::Return).Token(Op::Nothing); }, // to no statement
	};
	for (size_t i = 0; i < std::size(codes); i++)
	{
		SCOPED_TRACE(i);
		SetCode(Code, codes[i]);
		// An error leaves Run early, so the test checks that the locals stack is back at this
		// height and the call stack is empty.
		size_t top = Frame::LocalsStack.Top;
		std::string error = FullErrorOf([&] { CallCode(); });
		EXPECT_EQ(error.rfind("Script execution error:\r\n\r\nUnexpected end of code statements\r\n\r\nCall stack:\r\n\r\nat Thing.Code line 0", 0), 0u) << error;
		EXPECT_TRUE(Frame::Callstack.empty());
		EXPECT_EQ(Frame::LocalsStack.Top, top);
	}

	// A debugger resumes: the run ends as a stop and the call returns the default.
	int breaks = 0;
	Frame::BreakCallback = [&] { breaks++; Frame::Resume(); };
	// Code still holds the second case, the jump to no statement. Nothing was evaluated that could
	// serve as a result, hence the 0.
	ExpressionValue result = CallCode();
	EXPECT_EQ(breaks, 1);
	EXPECT_EQ(result.ToInt(), 0);
	EXPECT_EQ(Frame::ErrorText, "Unexpected end of code statements");
}

TEST_F(RunTest, TheStatementLimitOnlyLogsAndTheStatementsStillRun)
{
	// while (!bStop) {} return; with bStop set when the limit is reported.
	SetCode(Code, [&](BytecodeAssembler& a, Marks& at) {
		// JumpIfNot targets itself, so a single statement repeats as long as bStop is false. Once
		// the bit is set, the same statement falls through to the return.
		at["loop"] = a.Offset();
		a.Token(Op::JumpIfNot).U16(at["loop"]).Token(Op::LocalVariable).Object(Ref(Stop));
		a.Token(Op::Return).Token(Op::Nothing);
	});
	int reports = 0;
	// The report comes before the statement is evaluated, so setting the bit of bStop here already
	// ends the loop in that statement. A bool is one bit of a 32-bit word, hence the BitfieldMask.
	// Other log lines are passed over.
	Logger::Get().LineCallback = [&](const LogMessageLine& line) {
		if (line.Text != "Too many VM instructions executed in a single tick")
			return;
		reports++;
		*reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Frame::Callstack.back()->LocalData) + Stop->DataOffset) |= Stop->BitfieldMask;
	};
	CallCode();
	// The callback refers to the local variable reports and must not outlive this test.
	Logger::Get().LineCallback = nullptr;
	// The 500,001st statement (the last test of the condition) and the return after it.
	EXPECT_EQ(reports, 2);
	// Reaching the limit doesn't switch the debugger into a step mode.
	EXPECT_EQ(Frame::StepMode, DebugStep::Running);
}

TEST_F(RunTest, SwitchContinuesAfterTheMatchingCase)
{
	// Each Case holds the offset of the next Case, followed by its value; 0xFFFF marks the
	// default, which has none. For 2, the first Case fails and leads to "two", which matches and
	// returns 20; for 3, "two" leads on to the default and 30. The marks are read before they are
	// set, so the lambda gives the right offsets only when run with marks already filled in.
	SetCode(Code, [&](BytecodeAssembler& a, Marks& at) {
		a.Token(Op::Switch).U8(4).Token(Op::LocalVariable).Object(Ref(I));
		a.Token(Op::Case).U16(at["two"]).Token(Op::IntConst).I32(1);
		a.Token(Op::Return).Token(Op::IntConst).I32(10);
		at["two"] = a.Offset();
		a.Token(Op::Case).U16(at["default"]).Token(Op::IntConst).I32(2);
		a.Token(Op::Return).Token(Op::IntConst).I32(20);
		at["default"] = a.Offset();
		a.Token(Op::Case).U16(0xFFFF);
		a.Token(Op::Return).Token(Op::IntConst).I32(30);
	});
	const std::pair<int32_t, int32_t> cases[] = { { 1, 10 }, { 2, 20 }, { 3, 30 }, { -1, 30 } };
	for (auto [i, expected] : cases)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(CallCode(i).ToInt(), expected);
	}
}

TEST_F(RunTest, ForeachRunsTheBodyOncePerItem)
{
	// foreach It(Item) Last = Item; return;
	SetCode(Code, [&](BytecodeAssembler& a, Marks& at) {
		// Nothing takes the place of the iterator call, since the test supplies the iterator
		// itself. The offset after it is where the loop goes once there are no more items.
		a.Token(Op::Iterator).Token(Op::Nothing).U16(at["end"]);
		a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(Last)).Token(Op::LocalVariable).Object(Ref(Item));
		a.Token(Op::IteratorNext);
		at["end"] = a.Offset();
		a.Token(Op::IteratorPop);
		a.Token(Op::Return).Token(Op::Nothing);
	});
	for (int32_t count : { 3, 0 })
	{
		SCOPED_TRACE(count);
		// The frame is made by hand rather than through Frame::Call, because the test needs its
		// locals before the run and after it.
		Frame frame(Object, Code, 0, false);
		// With no items the body doesn't run and Last stays -1, with three it ends at 2. Both
		// equal count - 1, so one check serves both counts.
		IntAt(frame.LocalData, Last) = -1;
		IteratorDeleted = false;
		// Run takes the iterator over from CreatedIterator and deletes it: afterwards the static
		// pointer is null, the frame's list is empty and the flag is set.
		Frame::CreatedIterator = new CountingIterator(count, &IntAt(frame.LocalData, Item), &IteratorDeleted);
		frame.Run();
		EXPECT_EQ(Frame::CreatedIterator, nullptr);
		EXPECT_TRUE(IteratorDeleted);
		EXPECT_TRUE(frame.Iterators.empty());
		EXPECT_EQ(IntAt(frame.LocalData, Last), count - 1);
	}
}

TEST_F(RunTest, AReturnInsideALoopDeletesItsIterator)
{
	SetCode(Code, [&](BytecodeAssembler& a, Marks& at) {
		a.Token(Op::Iterator).Token(Op::Nothing).U16(at["end"]);
		// The return comes before any IteratorPop and with items left, so the iterator has to be
		// deleted as the frame ends.
		a.Token(Op::Return).Token(Op::IntConst).I32(4);
		a.Token(Op::IteratorNext);
		at["end"] = a.Offset();
		a.Token(Op::IteratorPop);
		a.Token(Op::Return).Token(Op::Nothing);
	});
	int32_t item = 0;
	Frame::CreatedIterator = new CountingIterator(5, &item, &IteratorDeleted);
	EXPECT_EQ(CallCode().ToInt(), 4);
	EXPECT_TRUE(IteratorDeleted);
}

TEST_F(RunTest, LoopStatementsWithoutAnIteratorAreScriptErrors)
{
	struct Case
	{
		uint8_t Token;
		const char* Message;
	};
	// No test iterator is created here, so CreatedIterator has nothing to offer. The messages name
	// the object, Thing0.Code, where call stack lines name the class, Thing.Code.
	const Case cases[] = {
		{ Op::Iterator, "Iterator statement without an iterator in Thing0.Code" },
		{ Op::IteratorNext, "Iterator next statement without an iterator in Thing0.Code" },
		{ Op::IteratorPop, "Iterator pop statement without an iterator in Thing0.Code" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Message);
		SetCode(Code, [&](BytecodeAssembler& a, Marks&) {
			a.Token(c.Token);
			// Iterator is the one token of the three with operands, an expression and an offset.
			// Without them the bytes of the return would be read as its operands.
			if (c.Token == Op::Iterator)
				a.Token(Op::Nothing).U16(0);
			a.Token(Op::Return).Token(Op::Nothing);
		});
		std::string error = FullErrorOf([&] { CallCode(); });
		EXPECT_NE(error.find(std::string("\r\n\r\n") + c.Message + "\r\n\r\n"), std::string::npos) << error;
	}
}

TEST_F(RunTest, AccessedNoneIsLoggedWithTheCallStackAndTheCodeGoesOn)
{
	// None.Health = 1; return 7;
	SetCode(Code, [&](BytecodeAssembler& a, Marks&) {
		// The 5 is the size of the expression to skip when the object is None: one byte for the
		// InstanceVariable token and four for its reference. The 4 is the size of the int it would
		// have given.
		a.Token(Op::Let).Token(Op::Context).Token(Op::NoObject).U16(5).U8(4).Token(Op::InstanceVariable).Object(Ref(Health));
		a.Token(Op::IntConst).I32(1);
		a.Token(Op::Return).Token(Op::IntConst).I32(7);
	});
	size_t first = LogCount();
	EXPECT_EQ(CallCode().ToInt(), 7);
	// The second line ends with the failed statement in the printed form of PrintPrettyExpression.
	// The result 7 shows that the assignment was given up but the return after it still ran.
	EXPECT_EQ(LogSince(first), (std::vector<std::string>{ "Accessed None", "at Thing.Code line 0 [debug info failed]: null.Health = 1" }));

	// Breaking on errors replaces the call stack line.
	Frame::BreakOnError = true;
	int breaks = 0;
	Frame::BreakCallback = [&] { breaks++; Frame::Resume(); };
	first = LogCount();
	EXPECT_EQ(CallCode().ToInt(), 7);
	EXPECT_EQ(LogSince(first), (std::vector<std::string>{ "Accessed None" }));
	EXPECT_EQ(breaks, 1);
}

TEST_F(RunTest, ANoneClassContextIsLoggedAsAccessedNoneAndTheCodeGoesOn)
{
	// None.default.Health = 1; return 7;
	SetCode(Code, [&](BytecodeAssembler& a, Marks&) {
		a.Token(Op::Let).Token(Op::ClassContext).Token(Op::NoObject).U16(5).U8(4).Token(Op::DefaultVariable).Object(Ref(Health));
		a.Token(Op::IntConst).I32(1);
		a.Token(Op::Return).Token(Op::IntConst).I32(7);
	});
	size_t first = LogCount();
	EXPECT_EQ(CallCode().ToInt(), 7);
	std::vector<std::string> log = LogSince(first);
	// Asserted rather than expected, because the lines below index into the log.
	ASSERT_EQ(log.size(), 2u);
	EXPECT_EQ(log[0], "Accessed None");
	EXPECT_EQ(log[1].rfind("at Thing.Code line 0", 0), 0u) << log[1];
}

namespace
{
	// State code of Derived.Idle and Base.Idle, and the script function Sleepy whose tracepoint suspends the
	// state code as a latent native would.
	struct StateCodeTest : testing::Test, ScriptCodeFixture
	{
		// The two states share the name Idle, and Derived extends Base. A label missing from the
		// derived state can thus be looked up in the base one.
		UFunction* Sleepy = MakeStruct<UFunction>("Sleepy", {});
		UState* BaseIdle = NewField<UState>("Idle");
		UState* DerivedIdle = NewField<UState>("Idle");
		UClass* Base = MakeClass("Base", nullptr, { Sleepy });
		UClass* Derived = MakeClass("Derived", Base, {});
		UObject* Object = MakeObject(Derived);

		StateCodeTest()
		{
			// MakeClass isn't given the states, so they are entered by name here;
			// GotoState("Idle") and the search for labels depend on these entries.
			Base->StatesByName[BaseIdle->Name] = BaseIdle;
			Derived->StatesByName[DerivedIdle->Name] = DerivedIdle;
			SetCode(Sleepy, [](BytecodeAssembler& a, Marks&) { a.Token(Op::Return).Token(Op::Nothing); });
			// Begin: stop; Other: nothing; stop.
			SetCode(BaseIdle, [](BytecodeAssembler& a, Marks& at) {
				a.Token(Op::Stop);
				at["other"] = a.Offset();
				a.Token(Op::Nothing).Token(Op::Stop);
				a.Token(Op::LabelTable).Label(BeginName, 0).Label(OtherName, at["other"]).Label(0, 0xFFFF);
			});
			// Runs when Sleepy is called. It uses the object's StateFrame, so Sleepy may be called
			// only after the object has entered a state.
			Frame::AddTracepoint(NameString("Sleepy"), [this](UFunction*, UObject*, const ArrayView<ExpressionValue>&) {
				Object->StateFrame->LatentState = 2;
			});
		}

		// Adds the label table, with Begin at offset 0, so the first statement given is where the
		// state code starts. The entry with 0xFFFF closes the table. Other is left out on purpose
		// of the lookup test below.
		void DerivedCode(const std::function<void(BytecodeAssembler&)>& statements)
		{
			SetCode(DerivedIdle, [&](BytecodeAssembler& a, Marks&) {
				statements(a);
				a.Token(Op::LabelTable).Label(BeginName, 0).Label(0, 0xFFFF);
			});
		}
	};
}

TEST_F(StateCodeTest, LatentCallsSuspendTheStateCodeUntilTheActionEnds)
{
	// Begin: Sleepy(); nothing; stop;
	DerivedCode([&](BytecodeAssembler& a) {
		a.Token(Op::FinalFunction).Object(Ref(Sleepy)).EndParms();
		a.Token(Op::Nothing).Token(Op::Stop);
	});
	Object->GotoState(NameString("Idle"), NameString());
	Frame& frame = *Object->StateFrame;
	ASSERT_EQ(frame.Func, DerivedIdle);
	// The first tick runs the call and halts at statement 1, with the latent state that the
	// tracepoint set. The second tick changes nothing, since the action is still going on.
	frame.Tick();
	EXPECT_EQ(frame.StatementIndex, 1u);
	EXPECT_EQ(frame.LatentState, 2);
	frame.Tick();
	EXPECT_EQ(frame.StatementIndex, 1u);

	// Ends the action. The next tick runs the remaining nothing and stop, so the index reaches 3,
	// and stop leaves the latent state at 1.
	frame.LatentState = 0;
	frame.Tick();
	EXPECT_EQ(frame.StatementIndex, 3u);
	EXPECT_EQ(frame.LatentState, 1);
	EXPECT_TRUE(Frame::Callstack.empty());
}

TEST_F(StateCodeTest, GotoLabelContinuesInTheBaseClassesStateOrStops)
{
	DerivedCode([&](BytecodeAssembler& a) { a.Token(Op::GotoLabel).Token(Op::NameConst).Name(OtherName).Token(Op::Stop); });
	Object->GotoState(NameString("Idle"), NameString());
	Frame& frame = *Object->StateFrame;
	frame.Tick();
	// The frame itself moves to the base state's code: Func changes and the index counts that
	// state's statements, where Other begins at 1.
	EXPECT_EQ(frame.Func, BaseIdle);
	EXPECT_EQ(frame.StatementIndex, 3u); // after Other's nothing and stop
	EXPECT_EQ(frame.LatentState, 1);

	DerivedCode([&](BytecodeAssembler& a) { a.Token(Op::GotoLabel).Token(Op::NameConst).Name(MissingName).Token(Op::Stop); });
	// The object is still in Idle, so it leaves the state and enters it again to begin the new
	// code from the start.
	Object->GotoState(NameString("None"), NameString());
	Object->GotoState(NameString("Idle"), NameString());
	size_t first = Logger::Get().Lines.size();
	Object->StateFrame->Tick();
	ASSERT_EQ(Logger::Get().Lines.size(), first + 1);
	EXPECT_EQ(Logger::Get().Lines[first].Text, "Derived.Idle: GotoLabel (Missing): Label not found");
	// The index is just past GotoLabel, so the Stop after it hasn't run; the missing label alone
	// brought the latent state to 1.
	EXPECT_EQ(Object->StateFrame->StatementIndex, 1u);
	EXPECT_EQ(Object->StateFrame->LatentState, 1);
}

namespace
{
	// Caller: Callee(); nothing; return;   Callee: nothing; return;
	struct StepTest : testing::Test, ScriptCodeFixture
	{
		UFunction* Caller = MakeStruct<UFunction>("Caller", {});
		UFunction* Callee = MakeStruct<UFunction>("Callee", {});
		UClass* Thing = MakeClass("Thing", nullptr, { Caller, Callee });
		UObject* Object = MakeObject(Thing);
		std::vector<std::string> Breaks;

		StepTest()
		{
			// Three statements: the call, nothing and return. Callee has two, nothing and return,
			// and the breaks are read against these counts.
			SetCode(Caller, [&](BytecodeAssembler& a, Marks&) {
				a.Token(Op::FinalFunction).Object(Ref(Callee)).EndParms();
				a.Token(Op::Nothing).Token(Op::Return).Token(Op::Nothing);
			});
			SetCode(Callee, [](BytecodeAssembler& a, Marks&) { a.Token(Op::Nothing).Token(Op::Return).Token(Op::Nothing); });
		}

		// Records each break as Function@next statement and answers with the next step.
		void Debug(const std::vector<void (*)()>& answers)
		{
			// The last answer is repeated once the list runs out: with one answer, breaks 1, 2 and
			// 3 all use index 0. The list must not be empty, as 0 - 1 would wrap and at() would
			// throw. It is captured by copy because the callback runs after Debug has returned.
			Frame::BreakCallback = [this, answers] {
				Frame* frame = Frame::Callstack.back();
				Breaks.push_back(frame->Func->Name.ToString() + "@" + std::to_string(frame->StatementIndex));
				answers.at(std::min(Breaks.size(), answers.size()) - 1)();
			};
		}
	};
}

TEST_F(StepTest, StepIntoBreaksOnEnteringAndBeforeEachStatement)
{
	Debug({ Frame::StepInto });
	// Set before the call, so that the run breaks at Caller's first statement and the answers can
	// take over from there.
	Frame::StepMode = DebugStep::Into;
	Frame::Call(Caller, Object, {});
	// Entering a frame stops once, before its first statement, with that statement current (the next one
	// is 1). Stepping ends with the frame it stepped in: the caller then runs freely.
	EXPECT_EQ(Breaks, (std::vector<std::string>{ "Caller@1", "Callee@1", "Callee@2" }));
}

TEST_F(StepTest, StepOverStaysInTheFrameAndRunsFreelyAfterItReturns)
{
	Debug({ Frame::StepOver });
	Frame::StepMode = DebugStep::Into;
	Frame::Call(Caller, Object, {});
	// Callee runs between the first two breaks without one of its own. Caller@2 comes before the
	// nothing, Caller@3 before the return.
	EXPECT_EQ(Breaks, (std::vector<std::string>{ "Caller@1", "Caller@2", "Caller@3" }));
}

TEST_F(StepTest, StepOutBreaksAtTheFirstStatementAfterTheReturn)
{
	// One answer per break: into Callee, on to its return, then out. The fourth break is Caller's
	// statement after the call, where Resume sets the mode back to Running.
	Debug({ Frame::StepInto, Frame::StepInto, Frame::StepOut, Frame::Resume });
	Frame::StepMode = DebugStep::Into;
	Frame::Call(Caller, Object, {});
	EXPECT_EQ(Breaks, (std::vector<std::string>{ "Caller@1", "Callee@1", "Callee@2", "Caller@2" }));
	EXPECT_EQ(Frame::StepMode, DebugStep::Running);
}

TEST_F(RunTest, StatementsRunDirectlyKeepTheChecksAndResultsOfTheirEvaluation)
{
	// Health = I; return Health;
	SetCode(Code, [&](BytecodeAssembler& a, Marks&) {
		a.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Health)).Token(Op::LocalVariable).Object(Ref(I));
		a.Token(Op::Return).Token(Op::InstanceVariable).Object(Ref(Health));
	});
	EXPECT_EQ(CallCode(7).ToInt(), 7);
	// Read after a first call, so the count covers the second call alone: one for the assignment
	// and one for the return.
	uint64_t direct = ExpressionEvaluator::DirectStatements;
	EXPECT_EQ(CallCode(8).ToInt(), 8);
	EXPECT_EQ(ExpressionEvaluator::DirectStatements, direct + 2);
	EXPECT_EQ(Object->GetInt("Health"), 8);

	// On an object whose class has no Health the variable is refused as before, not written at its offset.
	UObject* stranger = MakeObject(MakeClass("Stranger", nullptr, { NewProperty<UIntProperty>("Armor") }), "Stranger0");
	ExpressionValue args[1] = { ExpressionValue::IntValue(9) };
	std::string error = FullErrorOf([&] { Frame::Call(Code, stranger, ArrayView<ExpressionValue>(args, 1)); });
	EXPECT_NE(error.find("Property offset out of bounds!"), std::string::npos) << error;
	// Health of the first object must be unchanged, as the refused assignment belonged to another
	// object.
	EXPECT_EQ(Object->GetInt("Health"), 8);
	// Back on an object of the class, the statements run directly again.
	direct = ExpressionEvaluator::DirectStatements;
	EXPECT_EQ(CallCode(10).ToInt(), 10);
	EXPECT_EQ(ExpressionEvaluator::DirectStatements, direct + 2);
	EXPECT_EQ(Object->GetInt("Health"), 10);

	// Running off the code after an assignment, a debugger resuming: the call returns the assigned variable.
	SetCode(Code, [&](BytecodeAssembler& a, Marks&) { a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(Last)).Token(Op::LocalVariable).Object(Ref(I)); });
	Frame::BreakCallback = [] { Frame::Resume(); };
	// Unlike the earlier test of code without a return, which gives 0, an assignment was evaluated
	// here and its value becomes the result. This call also comes before the count is read.
	EXPECT_EQ(CallCode(3).ToInt(), 3);
	direct = ExpressionEvaluator::DirectStatements;
	EXPECT_EQ(CallCode(4).ToInt(), 4);
	// One more, as the assignment is the sole statement.
	EXPECT_EQ(ExpressionEvaluator::DirectStatements, direct + 1);
}
