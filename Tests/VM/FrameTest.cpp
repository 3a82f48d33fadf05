/*
 * Tests how frames describe themselves, where their locals live and how a state's frame moves to a
 * label. The callstack, the locals stack, the describers and the break callback are static members
 * of Frame shared by every test, so the tests change them through scope objects or compare them
 * with values saved beforehand. Functions, states and classes are built by hand, and the label
 * tests add bytecode read from a package in memory. A Frame takes its locals when it is built or
 * changes state and gives them back when it is destroyed, so the nested blocks below decide when
 * the checks after them hold.
 */
#include "BytecodeTestSupport.h"
#include "FrameTestSupport.h"

#include "VM/ExpressionValue.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Frame, NoActiveFramesGiveEmptyCallstack)
{
	// With nothing on the callstack there is not even a lone "at ", and a null frame has the empty
	// name.
	EXPECT_EQ(Frame::GetCallstack(), "");
	EXPECT_EQ(Frame::GetFunctionName(nullptr), "");
}

TEST(Frame, DescribersCanBeReplaced)
{
	Frame outer, middle, inner;
	// This has to exist before the describers are replaced: it copies the current ones when built
	// and puts them back at the end. The replacements refer to the local frames, so they must not
	// stay behind.
	FrameDescribersScope describers;
	Frame::FunctionNamer = [&](const Frame& frame) -> std::string
	{
		if (&frame == &outer)
			return "GameInfo.Login";
		if (&frame == &middle)
			return "PlayerPawn.PlayerWalking.Tick";
		return "";
	};
	Frame::LocationWriter = [&](const Frame& frame) -> std::string
	{
		// The innermost frame has no name and its location throws. GetCallstack must swallow that
		// and still write the line, which leaves "at " with nothing after it.
		if (&frame == &inner)
			throw std::runtime_error("no debug information");
		return " line 12";
	};
	{
		// The frames are pushed from the outside in, while the text lists the newest first, so
		// inner gives the first line and outer the last.
		FrameCallstackScope a(&outer);
		FrameCallstackScope b(&middle);
		FrameCallstackScope c(&inner);
		EXPECT_EQ(Frame::Callstack.size(), 3u);
		EXPECT_EQ(Frame::GetCallstack(), "at \nat PlayerPawn.PlayerWalking.Tick line 12\nat GameInfo.Login line 12");
	}
	EXPECT_EQ(Frame::Callstack.size(), 0u);
}

TEST(Frame, ScopePopsOnException)
{
	Frame frame;
	try
	{
		FrameCallstackScope scope(&frame);
		// The block is left by unwinding, so the destructor of the scope is what takes the frame
		// off again.
		throw std::runtime_error("script error");
	}
	catch (const std::runtime_error&)
	{
	}
	EXPECT_TRUE(Frame::Callstack.empty());
}

TEST(Frame, ScriptLocalsStartAsTheirTypesDefaults)
{
	UIntProperty* counts = NewProperty<UIntProperty>("Counts", 3);
	UStrProperty* text = NewProperty<UStrProperty>("Text");
	UBoolProperty* flag = NewProperty<UBoolProperty>("bFlag");
	UFunction* func = MakeStruct<UFunction>("Fire", { counts, text, flag });
	UClass* cls = MakeClass("Thing", nullptr, {});
	UObject* object = MakeObject(cls);

	for (bool heap : { true, false })
	{
		SCOPED_TRACE(heap ? "heap" : "stack");
		// Locals on the heap leave Top alone. Locals on the stack move it, and the end of the
		// frame must bring it back to this value.
		size_t top = Frame::LocalsStack.Top;
		{
			Frame frame(object, func, 5, heap);
			EXPECT_EQ(frame.HeapLocals, heap);
			EXPECT_EQ(frame.Object, object);
			EXPECT_EQ(frame.StatementIndex, 5u);
			EXPECT_EQ(frame.LatentState, 0);
			ASSERT_TRUE(frame.LocalData);
			EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.LocalData) % func->Alignment, 0u);
			auto* data = static_cast<uint8_t*>(frame.LocalData);
			for (int i = 0; i < 3; i++)
				EXPECT_EQ(reinterpret_cast<int32_t*>(data + counts->DataOffset)[i], 0);
			auto* str = reinterpret_cast<std::string*>(data + text->DataOffset);
			EXPECT_EQ(*str, "");
			// A text long enough to live on the heap: destroying the locals must free it.
			*str = std::string(100, 'x');
			// A bool is one bit of a shared word, so only the bit under its mask is looked at.
			EXPECT_EQ(*reinterpret_cast<uint32_t*>(data + flag->DataOffset) & flag->BitfieldMask, 0u);
			EXPECT_EQ(Frame::LocalsStack.Top != top, !heap);
		}
		EXPECT_EQ(Frame::LocalsStack.Top, top);
	}
}

TEST(Frame, NativeLocalsAreNothingValues)
{
	UStrProperty* text = NewProperty<UStrProperty>("Text");
	UFunction* native = MakeStruct<UFunction>("Native", { NewProperty<UIntProperty>("A"), text });
	// From here on the locals are an array with one ExpressionValue per parameter instead of typed
	// data at property offsets.
	native->UseNativeLocals();
	std::string callerText = "caller's";
	{
		Frame frame(nullptr, native, 0, false);
		auto* slots = static_cast<ExpressionValue*>(frame.LocalData);
		ASSERT_TRUE(slots);
		for (int i = 0; i < 2; i++)
		{
			EXPECT_EQ(slots[i].Type, ExpressionValueType::Nothing);
			EXPECT_EQ(slots[i].ValuePtr, nullptr);
			EXPECT_EQ(slots[i].VariableProperty, nullptr);
			EXPECT_EQ(slots[i].BoolRef.Word, nullptr);
			EXPECT_EQ(slots[i].BoolRef.Mask, 1u);
		}
		// A slot that refers to a caller's variable.
		slots[1].Type = ExpressionValueType::String;
		// The slot borrows the text. Destroying the frame destroys the slots but must leave
		// callerText alone, which is declared outside the block to be checked afterwards.
		slots[1].ValuePtr = &callerText;
		slots[1].VariableProperty = text;
	}
	EXPECT_EQ(callerText, "caller's");
}

TEST(Frame, CallFramesBumpTheLocalsStackInOrder)
{
	UFunction* empty = MakeStruct<UFunction>("Empty", {});
	UFunction* one = MakeStruct<UFunction>("One", { NewProperty<UByteProperty>("B") });
	UFunction* wide = MakeStruct<UFunction>("Wide", { NewProperty<UFloatProperty>("F") });

	FrameLocalsStack& stack = Frame::LocalsStack;
	size_t top = stack.Top;
	size_t saved = stack.SavedTops.size();
	{
		Frame a(nullptr, empty, 0, false);
		// A function without locals still takes its place on the stack.
		EXPECT_EQ(stack.SavedTops.size(), saved + 1);
		// Zero bytes leave Top where it was, yet the saved top is recorded, so that the end of
		// this frame has its own entry to take back.
		EXPECT_EQ(stack.Top, top);
		Frame b(nullptr, one, 0, false);
		Frame c(nullptr, wide, 0, false);
		EXPECT_EQ(stack.SavedTops.size(), saved + 3);
		// The one byte of b can leave Top unaligned. If b lies at offset 0 of an aligned buffer, c
		// starts at 4 rather than 1 and Top becomes 8.
		EXPECT_EQ(reinterpret_cast<uintptr_t>(c.LocalData) % 4, 0u);
		EXPECT_EQ(static_cast<uint8_t*>(c.LocalData) + 4, stack.Buffer + stack.Top);
		EXPECT_GE(static_cast<uint8_t*>(c.LocalData), static_cast<uint8_t*>(b.LocalData) + 1);
	}
	EXPECT_EQ(stack.Top, top);
	EXPECT_EQ(stack.SavedTops.size(), saved);
}

TEST(Frame, LocalsThatDoNotFitTheStackAreAScriptError)
{
	ScriptErrorScope errors;
	UFunction* big = MakeStruct<UFunction>("Big", {});
	UFunction* small = MakeStruct<UFunction>("Small", { NewProperty<UIntProperty>("I") });
	FrameLocalsStack& stack = Frame::LocalsStack;
	size_t top = stack.Top;
	// The size is set by hand on a function without properties, so nothing is constructed in those
	// bytes. At most 2 bytes stay free, too few for the 4 of Small.
	big->StructSize = FrameLocalsStack::BufferSize - top - 2;

	Frame filling(nullptr, big, 0, false);
	size_t saved = stack.SavedTops.size();
	size_t filledTop = stack.Top;
	// The constructor throws, so the destructor of this frame never runs. The constructor itself
	// must therefore leave Top and SavedTops as it found them.
	std::string error = FullErrorOf([&] { Frame frame(nullptr, small, 0, false); });
	EXPECT_NE(error.find("Script execution error:"), std::string::npos) << error;
	EXPECT_NE(error.find("the locals of Small (4 bytes) do not fit in the locals stack"), std::string::npos) << error;
	EXPECT_EQ(stack.Top, filledTop);
	EXPECT_EQ(stack.SavedTops.size(), saved);

	// A debugger resumed from the break: the call still does not happen.
	int breaks = 0;
	// With a callback the error first breaks, once, and the exception that follows comes without
	// the "Script execution error:" heading.
	Frame::BreakCallback = [&] { breaks++; };
	error = FullErrorOf([&] { Frame frame(nullptr, small, 0, false); });
	EXPECT_EQ(breaks, 1);
	EXPECT_EQ(error.find("Script execution error:"), std::string::npos) << error;
	EXPECT_NE(error.find("do not fit in the locals stack"), std::string::npos) << error;
	EXPECT_EQ(stack.SavedTops.size(), saved);
}

namespace
{
	// Base.Idle has the labels Begin (statement 0) and Other (statement 1); Derived.Idle only Begin
	// (statement 0); Derived.Walk no label table.
	struct GotoLabelTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		// The label tables name their labels by position in this list: 1 is Begin, 2 is Other and
		// 0 is None.
		Package* Pkg = MakeMemoryPackage(69, { "None", "Begin", "Other" });

		UState* MakeState(const std::string& name, bool withOther, bool withTable = true)
		{
			UState* state = NewField<UState>(name);
			BytecodeAssembler a;
			// Each of these statements is a single byte, so the code offsets 0 and 1 in the label
			// table are also the statement indices 0 and 1.
			a.Token(Op::Nothing).Token(Op::Nothing);
			if (withTable)
			{
				a.Token(Op::LabelTable).Label(1, 0);
				if (withOther)
					a.Label(2, 1);
				// The entry named None ends the table.
				a.Label(0, 0xFFFF);
			}
			state->Code = ReadBytecode(Pkg, a);
			return state;
		}

		UClass* MakeStateClass(const std::string& name, UClass* base, std::initializer_list<UState*> states)
		{
			UClass* cls = MakeClass(name, base, {});
			for (UState* state : states)
				cls->StatesByName[state->Name] = state;
			return cls;
		}

		UState* BaseIdle = MakeState("Idle", true);
		UState* DerivedIdle = MakeState("Idle", false);
		UState* Walk = MakeState("Walk", false, false);
		UClass* Base = MakeStateClass("Base", nullptr, { BaseIdle });
		UClass* Derived = MakeStateClass("Derived", Base, { DerivedIdle, Walk });
		UObject* Object = MakeObject(Derived);
	};
}

TEST_F(GotoLabelTest, FindsTheLabelThroughTheBaseClassesStates)
{
	struct Case
	{
		UState* State;
		const char* Label;
		UState* ExpectedFunc;
		uint64_t ExpectedStatement;
		int32_t ExpectedLatent;
	};
	const Case cases[] = {
		{ DerivedIdle, "None", DerivedIdle, 0, 0 },   // None starts at Begin
		{ DerivedIdle, "bEgIn", DerivedIdle, 0, 0 },  // labels match without letter case
		{ DerivedIdle, "Other", BaseIdle, 1, 0 },     // only the base class's state of the name has it
		{ DerivedIdle, "Missing", DerivedIdle, 7, 1 },
		{ Walk, "None", Walk, 7, 1 },                 // no label table: stopped
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.State->Name.ToString() + " " + c.Label);
		Frame frame(Object, nullptr, 7, true);
		frame.ChangeState(c.State);
		// The values 7 and 2 differ from what a found label gives (0 or 1, and 0). A label that is
		// not found must keep statement 7 and set the latent state to 1.
		frame.LatentState = 2;
		frame.GotoLabel(NameString(c.Label));
		EXPECT_EQ(frame.Func, c.ExpectedFunc);
		EXPECT_EQ(frame.StatementIndex, c.ExpectedStatement);
		EXPECT_EQ(frame.LatentState, c.ExpectedLatent);
	}
}

TEST_F(GotoLabelTest, ChangeStateRebuildsTheLocalsAndKeepsThePosition)
{
	UStrProperty* text = NewProperty<UStrProperty>("Text");
	UState* withLocal = MakeStruct<UState>("Guard", { text });
	Frame frame(Object, nullptr, 0, true);
	EXPECT_EQ(frame.LocalData, nullptr);
	frame.ChangeState(withLocal);
	frame.StatementIndex = 3;
	frame.LatentState = 2;
	ASSERT_TRUE(frame.LocalData);
	*reinterpret_cast<std::string*>(static_cast<uint8_t*>(frame.LocalData) + text->DataOffset) = std::string(64, 'y');
	// Entering the same state again still destroys the old text and builds a new empty one, while
	// the statement and latent state stay.
	frame.ChangeState(withLocal);
	EXPECT_EQ(*reinterpret_cast<std::string*>(static_cast<uint8_t*>(frame.LocalData) + text->DataOffset), "");
	EXPECT_EQ(frame.StatementIndex, 3u);
	EXPECT_EQ(frame.LatentState, 2);
	frame.ChangeState(nullptr);
	EXPECT_EQ(frame.LocalData, nullptr);
	EXPECT_EQ(frame.Func, nullptr);
}
