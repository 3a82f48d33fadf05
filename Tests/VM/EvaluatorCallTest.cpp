#include "EvaluatorFixture.h"

#include "VM/NativeFunc.h"

#include <memory>

namespace
{
	// Base has Fire (1) and the state Idle with its own Fire (2); Derived adds a plain Fire (3) and Poke(out int).
	struct EvaluatorCallTest : EvaluatorTest
	{
		UFunction* Function(const std::string& name, const std::function<void(BytecodeAssembler&)>& write, std::initializer_list<UField*> params = {})
		{
			UFunction* func = MakeStruct<UFunction>(name, params);
			BytecodeAssembler a;
			write(a);
			func->Code = ReadBytecode(Pkg, a);
			return func;
		}

		UFunction* Returning(int32_t value)
		{
			return Function("Fire", [&](BytecodeAssembler& a) { a.Token(Op::Return).Token(Op::IntConst).I32(value); });
		}

		UIntProperty* PokeParm = [] {
			UIntProperty* parm = NewProperty<UIntProperty>("N");
			parm->PropertyFlags = 0x80 | 0x100;
			return parm;
		}();
		UFunction* BaseFire = Returning(1);
		UFunction* IdleFire = Returning(2);
		UFunction* DerivedFire = Returning(3);
		UFunction* Poke = Function("Poke", [&](BytecodeAssembler& a) {
			a.Token(Op::Let).Token(Op::LocalVariable).Object(Ref(PokeParm)).Token(Op::IntConst).I32(5);
			a.Token(Op::Return).Token(Op::LocalVariable).Object(Ref(PokeParm));
		}, { PokeParm });
		UState* Idle = MakeStruct<UState>("Idle", {});
		UClass* Base = MakeClass("Base", nullptr, {});
		UClass* Derived = MakeClass("Derived", Base, {});

		void SetUp() override
		{
			Base->FunctionsByName[NameString("Fire")] = BaseFire;
			Base->StatesByName[NameString("Idle")] = Idle;
			Idle->Functions[NameString("Fire")] = IdleFire;
			Derived->FunctionsByName[NameString("Fire")] = DerivedFire;
			Derived->FunctionsByName[NameString("Poke")] = Poke;
		}

		static void EnterState(UObject* object, UState* state) { object->StateFrame = std::make_shared<Frame>(object, state, 0, true); }
	};
}

TEST_F(EvaluatorCallTest, VirtualCallsSearchStatesFirstAndGlobalCallsIgnoreThem)
{
	UObject* base = MakeObject(Base, "Base0");
	UObject* derived = MakeObject(Derived, "Derived0");
	BytecodeAssembler virtualCall;
	virtualCall.Token(Op::VirtualFunction).Name(3).EndParms();
	BytecodeAssembler globalCall;
	globalCall.Token(Op::GlobalFunction).Name(3).EndParms();

	EXPECT_EQ(Eval(virtualCall, base).Value.ToInt(), 1);
	EXPECT_EQ(Eval(virtualCall, derived).Value.ToInt(), 3);

	EnterState(base, Idle);
	EnterState(derived, Idle);
	EXPECT_EQ(Eval(virtualCall, base).Value.ToInt(), 2);
	// Base's state version wins over Derived's plain function.
	EXPECT_EQ(Eval(virtualCall, derived).Value.ToInt(), 2);
	EXPECT_EQ(Eval(globalCall, derived).Value.ToInt(), 3);

	// On a class object the search starts at that class.
	EXPECT_EQ(Eval(globalCall, Derived).Value.ToInt(), 3);

	// A super call names its function.
	BytecodeAssembler finalCall;
	finalCall.Token(Op::FinalFunction).Object(Ref(BaseFire)).EndParms();
	EXPECT_EQ(Eval(finalCall, derived).Value.ToInt(), 1);
}

TEST_F(EvaluatorCallTest, OutParametersWriteTheCallersVariable)
{
	UIntProperty* count = NewProperty<UIntProperty>("Count");
	UClass* holder = MakeClass("Holder", Derived, { count });
	UObject* object = MakeObject(holder, "Holder0");
	BytecodeAssembler a;
	a.Token(Op::VirtualFunction).Name(4).Token(Op::InstanceVariable).Object(Ref(count)).EndParms();
	// The function returns its parameter's final value too.
	EXPECT_EQ(Eval(a, object).Value.ToInt(), 5);
	EXPECT_EQ(object->GetInt("Count"), 5);
}

TEST_F(EvaluatorCallTest, MissingFunctionsAreScriptErrors)
{
	BreakRecorder debugger;
	UObject* object = MakeObject(Derived, "Derived0");
	BytecodeAssembler virtualCall;
	virtualCall.Token(Op::VirtualFunction).Name(5).Token(Op::IntOne).Token(Op::IntZero).EndParms();
	EXPECT_EQ(Eval(virtualCall, object).Value.GetType(), ExpressionValueType::Nothing);
	BytecodeAssembler globalCall;
	globalCall.Token(Op::GlobalFunction).Name(5).Token(Op::IntOne).EndParms();
	Eval(globalCall, object);
	EXPECT_EQ(debugger.Errors, (std::vector<std::string>{ "Script virtual function Missing not found!", "Script global function Missing not found!" }));
}

TEST_F(EvaluatorCallTest, ArgumentsAreEvaluatedInTheCallersContext)
{
	// Other.Poke(Count): Count is the caller's own, written back by the call made on Other.
	UIntProperty* count = NewProperty<UIntProperty>("Count");
	UClass* holder = MakeClass("Holder", Derived, { count });
	UObject* caller = MakeObject(holder, "Holder0");
	UObject* other = MakeObject(holder, "Holder1");
	BytecodeAssembler a;
	a.Token(Op::Context).Token(Op::ObjectConst).Object(Ref(other)).U16(9).U8(0);
	a.Token(Op::VirtualFunction).Name(4).Token(Op::InstanceVariable).Object(Ref(count)).EndParms();
	Eval(a, caller);
	EXPECT_EQ(caller->GetInt("Count"), 5);
	EXPECT_EQ(other->GetInt("Count"), 0);
}

TEST_F(EvaluatorCallTest, BreakpointsBreakOnceBeforeTheirStatement)
{
	int breaks = 0;
	Frame::BreakCallback = [&] { breaks++; };
	BytecodeAssembler a;
	a.Token(Op::Let).Token(Op::InstanceVariable).Object(Ref(Count)).Token(Op::IntConst).I32(4);
	auto code = ReadBytecode(Pkg, a);
	Breakpoint disabled;
	disabled.Statement = code->Statements[0];
	disabled.Enabled = false;
	Breakpoint enabled;
	enabled.Statement = code->Statements[0];
	Frame::Breakpoints.push_back(disabled);
	Frame::Breakpoints.push_back(enabled);
	ExpressionEvaluator::Eval(code->Statements[0], Object, Object, nullptr);
	Frame::Breakpoints.clear();
	Frame::BreakCallback = nullptr;
	Frame::StepMode = DebugStep::Running;
	// The statement node is dispatched again after its children; only the first visit breaks.
	EXPECT_EQ(breaks, 1);
	EXPECT_EQ(Object->GetInt("Count"), 4);
}

TEST_F(EvaluatorCallTest, NativeCallsFindTheirFunctionByIndex)
{
	// An index no game uses, so the process-wide tables meet no other test's entries.
	constexpr int32_t index = 0xF37;
	UIntProperty* value = NewProperty<UIntProperty>("Value");
	value->PropertyFlags = 0x80;
	UIntProperty* returnValue = NewProperty<UIntProperty>("ReturnValue");
	returnValue->PropertyFlags = 0x80 | 0x400;
	UFunction* twice = MakeStruct<UFunction>("Twice", { value, returnValue });
	twice->FunctionFlags = UFunction::FunctionNative;
	twice->NativeIndex = index;
	twice->UseNativeLocals();
	NativeFunctions::RegisterNativeFunc(NameString("Object"), NameString("Twice"), index,
		[](UObject*, ExpressionValue* args) { args[1].Store(ExpressionValue::IntValue(args[0].ToInt() * 2)); });
	NativeFunctions::AssignNativeIndex(twice);

	BytecodeAssembler a;
	a.Native(index).Token(Op::IntConst).I32(21).EndParms();
	EXPECT_EQ(Eval(a, Object).Value.ToInt(), 42);

	BreakRecorder debugger;
	BytecodeAssembler missing;
	missing.Native(index - 1).Token(Op::IntOne).EndParms();
	EXPECT_EQ(Eval(missing, Object).Value.GetType(), ExpressionValueType::Nothing);
	EXPECT_EQ(debugger.Errors, std::vector<std::string>{ "Script native function 3894 not found!" });
	NativeFunctions::ForgetFunction(twice);
}

TEST_F(EvaluatorCallTest, ANativeCallPassesTheDebuggersExitOnAndLogsOtherErrors)
{
	constexpr int32_t index = 0xF38;
	UFunction* fails = MakeStruct<UFunction>("FailsNatively", {});
	fails->FunctionFlags = UFunction::FunctionNative;
	fails->NativeIndex = index;
	fails->UseNativeLocals();
	bool quitting = true;
	NativeFunctions::RegisterNativeFunc(NameString("Object"), NameString("FailsNatively"), index, [&quitting](UObject*, ExpressionValue*) {
		if (quitting)
			throw DebuggerExit();
		throw std::runtime_error("native failure");
	});
	NativeFunctions::AssignNativeIndex(fails);
	// Quitting the debugger unwinds the game; any other failure costs only the native's result.
	EXPECT_THROW(Frame::CallNative(fails, Object, {}), DebuggerExit);
	quitting = false;
	EXPECT_EQ(Frame::CallNative(fails, Object, {}).GetType(), ExpressionValueType::Nothing);
	NativeFunctions::ForgetFunction(fails);
}

TEST_F(EvaluatorCallTest, BreakpointsStopWhereTheySitAndFollowTheDebuggersEdits)
{
	// Poke(Count) runs "N = 5" then "return N".
	UIntProperty* count = NewProperty<UIntProperty>("Count");
	UClass* holder = MakeClass("Holder", Derived, { count });
	UObject* object = MakeObject(holder, "Holder0");
	BytecodeAssembler call;
	call.Token(Op::VirtualFunction).Name(4).Token(Op::InstanceVariable).Object(Ref(count)).EndParms();
	Expression* let = Poke->Code->Statements[0];
	Expression* five = static_cast<LetExpression*>(let)->RightSide;
	Expression* ret = Poke->Code->Statements[1];

	std::vector<Expression*> stops;
	std::function<void()> onBreak;
	Frame::BreakCallback = [&] {
		stops.push_back(Frame::CurrentExpression);
		if (onBreak)
			onBreak();
	};
	auto breakAt = [](Expression* node) {
		Breakpoint breakpoint;
		breakpoint.Statement = node;
		Frame::Breakpoints.push_back(breakpoint);
	};

	// One in a function that does not run stops nothing.
	breakAt(BaseFire->Code->Statements[0]);
	EXPECT_EQ(Eval(call, object).Value.ToInt(), 5);
	EXPECT_TRUE(stops.empty());

	// One on a node inside a statement (a constant) stops there.
	breakAt(five);
	EXPECT_EQ(Eval(call, object).Value.ToInt(), 5);
	EXPECT_EQ(stops, (std::vector<Expression*>{ five }));

	// One added during a break stops at its statement later in the same call; one disabled between runs no more.
	Frame::Breakpoints.back().Enabled = false;
	stops.clear();
	breakAt(let);
	onBreak = [&] {
		if (Frame::CurrentExpression == let)
			breakAt(ret);
	};
	EXPECT_EQ(Eval(call, object).Value.ToInt(), 5);
	EXPECT_EQ(stops, (std::vector<Expression*>{ let, ret }));

	Frame::Breakpoints.clear();
	Frame::BreakCallback = nullptr;
	Frame::StepMode = DebugStep::Running;
}
