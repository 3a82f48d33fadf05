#pragma once

// The fixture of the evaluator's tests: an object of a small class and statements read from assembled code.

#include "BytecodeTestSupport.h"

#include "UObject/UArrayProperty.h"
#include "UObject/UStructProperty.h"
#include "VM/Expression.h"
#include "VM/ExpressionEvaluator.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"

#include <functional>
#include <string>
#include <vector>

using EV = ExpressionEvaluator;
using V = ExpressionValue;

// The token of a conversion kind: the conversions take tokens 0x39 on in kind order.
inline uint8_t Conversion(ExpressionKind kind)
{
	return static_cast<uint8_t>(0x39 + int(kind) - int(ExpressionKind::RotatorToVector));
}

constexpr uint8_t NativeAndAnd = 130, NativeOrOr = 132;

// Records the script errors that reach the debugger's break callback; evaluation goes on after each.
struct BreakRecorder
{
	BreakRecorder()
	{
		Frame::BreakCallback = [this] { Errors.push_back(Frame::ErrorText); };
	}
	~BreakRecorder()
	{
		Frame::BreakCallback = nullptr;
		Frame::StepMode = DebugStep::Running;
		Frame::ErrorText.clear();
	}
	std::vector<std::string> Errors;
};

struct EvaluatorTest : testing::Test
{
	RunningGameScope Game{ "UnrealTournament", 436 };
	ManagedMemoryPackage Memory{ 69, { "None", "Begin", "Idle", "Fire", "Poke", "Missing" } };
	Package* Pkg = Memory.Pkg;

	// Thing: int Count, string Text, bools A and B (one word), int Slots[3], Vector Spot, array<int> List.
	UIntProperty* Count = NewProperty<UIntProperty>("Count");
	UStrProperty* Text = NewProperty<UStrProperty>("Text");
	UBoolProperty* A = NewProperty<UBoolProperty>("A");
	UBoolProperty* B = NewProperty<UBoolProperty>("B");
	UIntProperty* Slots = NewProperty<UIntProperty>("Slots", 3);
	UFloatProperty* X = NewProperty<UFloatProperty>("X");
	UFloatProperty* Y = NewProperty<UFloatProperty>("Y");
	UFloatProperty* Z = NewProperty<UFloatProperty>("Z");
	UStruct* VectorStruct = MakeStruct("Vector", { X, Y, Z });
	UStructProperty* Spot = MakeStructProperty("Spot", VectorStruct);
	UArrayProperty* List = MakeArrayProperty("List");
	UClass* Thing = MakeClass("Thing", nullptr, { Count, Text, A, B, Slots, Spot, List });
	UObject* Object = MakeObject(Thing);

	int32_t Ref(UObject* object) { return AddExportObject(Pkg, object); }

	static UStructProperty* MakeStructProperty(const std::string& name, UStruct* type)
	{
		UStructProperty* prop = NewProperty<UStructProperty>(name);
		prop->SetStruct(type);
		return prop;
	}

	static UArrayProperty* MakeArrayProperty(const std::string& name)
	{
		UArrayProperty* prop = NewProperty<UArrayProperty>(name);
		prop->Inner = NewProperty<UIntProperty>(name + "Element");
		return prop;
	}

	// Evaluates the one statement of the code with object as context and self.
	ExpressionEvalResult Eval(const BytecodeAssembler& a, UObject* object = nullptr, void* locals = nullptr)
	{
		auto code = ReadBytecode(Pkg, a);
		EXPECT_EQ(code->Statements.size(), 1u);
		return ExpressionEvaluator::Eval(code->Statements.empty() ? nullptr : code->Statements[0], object, object, locals);
	}

	void TearDown() override
	{
		// Every evaluation, failed ones too, leaves the shared stacks as it found them.
		EXPECT_EQ(EV::WorkCount, 0u);
		EXPECT_EQ(EV::ValueCount, 0u);
		EXPECT_EQ(EV::ContextCount, 0u);
		// An iterator no foreach took would leak into later tests.
		delete Frame::CreatedIterator;
		Frame::CreatedIterator = nullptr;
	}
};

inline void ExpectValue(const V& actual, const V& expected)
{
	EXPECT_EQ(actual.GetType(), expected.GetType());
	if (actual.GetType() == expected.GetType())
	{
		EXPECT_TRUE(expected.Equals(actual));
	}
}
