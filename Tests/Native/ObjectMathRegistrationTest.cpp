#include "Native/NObject.h"

#include "UObject/ObjectTestSupport.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Every test starts and ends with an empty registry, so the registrations of one never meet another's.
	struct ObjectMathRegistration : testing::Test
	{
		void SetUp() override { NativeFunctions::ClearNatives(); }
		void TearDown() override { NativeFunctions::ClearNatives(); }

		static bool HasIndex(int index)
		{
			const auto& natives = NativeFunctions::NativesByIndex();
			return size_t(index) < natives.size() && bool(natives[index]);
		}

		// The implementation a package function of class Object bound by name would get.
		static const NativeFuncInvoker& ByName(const std::string& name)
		{
			static UClass* objectClass = NewField<UClass>("Object");
			UFunction* func = NewField<UFunction>(name);
			func->FunctionFlags = UFunction::FunctionNative;
			func->DeclaringStruct = objectClass;
			return NativeFunctions::GetImplementation(func);
		}

		static ObjectNativeConditions Unreal227()
		{
			ObjectNativeConditions game;
			game.New = true;
			game.Unreal227 = true;
			return game;
		}
	};

	// A sample of the natives every game gets, one or more of each argument list.
	const int BaseIndices[] = { 129, 130, 131, 133, 137, 141, 142, 144, 150, 159, 161, 163, 167, 169, 170, 176, 182, 186, 195, 196,
		203, 210, 211, 212, 213, 215, 219, 220, 221, 223, 225, 226, 227, 229, 230, 242, 246, 249, 251, 252, 275, 276, 287, 288, 290,
		300, 316, 318, 320, 1033 };
	const int Unreal227Indices[] = { 253, 271, 273, 274, 635 };
}

TEST_F(ObjectMathRegistration, EveryGameGetsTheBaseSet)
{
	ObjectNativeConditions oldGame;
	oldGame.Old = true;
	ObjectNativeConditions newGame;
	newGame.New = true;
	ObjectNativeConditions deusEx = newGame;
	deusEx.DeusEx = true;
	for (const ObjectNativeConditions& game : { oldGame, newGame, deusEx })
	{
		NativeFunctions::ClearNatives();
		NObject::RegisterMathFunctions(game);
		for (int index : BaseIndices)
			EXPECT_TRUE(HasIndex(index)) << index;
		for (int index : Unreal227Indices)
			EXPECT_FALSE(HasIndex(index)) << index;
		EXPECT_TRUE(ByName("OrthoRotation"));
		EXPECT_TRUE(ByName("Normalize"));
		EXPECT_FALSE(ByName("RandIntRange"));
		// Natives with an index are not reachable by name.
		EXPECT_FALSE(ByName("Abs"));
	}
}

TEST_F(ObjectMathRegistration, Unreal227AddsItsVectorSizesCeilAndRandIntRange)
{
	NObject::RegisterMathFunctions(Unreal227());
	for (int index : BaseIndices)
		EXPECT_TRUE(HasIndex(index)) << index;
	for (int index : Unreal227Indices)
		EXPECT_TRUE(HasIndex(index)) << index;
	EXPECT_TRUE(ByName("RandIntRange"));
}

TEST_F(ObjectMathRegistration, RegisteredNativesRunOnScriptValues)
{
	NObject::RegisterMathFunctions(Unreal227());

	ExpressionValue abs[] = { ExpressionValue::FloatValue(-2.5f), ExpressionValue::FloatValue(0.0f) };
	NativeFunctions::NativesByIndex()[186](nullptr, abs);
	EXPECT_EQ(abs[1].ToFloat(), 2.5f);

	// An int argument given as a float is truncated by the binder; the out operand is written.
	ExpressionValue addEqual[] = { ExpressionValue::IntValue(40), ExpressionValue::FloatValue(2.9f), ExpressionValue::IntValue(0) };
	NativeFunctions::NativesByIndex()[161](nullptr, addEqual);
	EXPECT_EQ(addEqual[0].ToInt(), 42);
	EXPECT_EQ(addEqual[2].ToInt(), 42);

	// An omitted second operand of && arrives empty.
	ExpressionValue andAnd[] = { ExpressionValue::BoolValue(true), ExpressionValue(), ExpressionValue::BoolValue(true) };
	NativeFunctions::NativesByIndex()[130](nullptr, andAnd);
	EXPECT_FALSE(andAnd[2].ToBool());

	ExpressionValue normalize[] = { ExpressionValue::RotatorValue(Rotator(65535, 32768, -32769)), ExpressionValue::RotatorValue(Rotator()) };
	ByName("Normalize")(nullptr, normalize);
	EXPECT_EQ(normalize[1].ToRotator(), Rotator(-1, -32768, 32767));

	ExpressionValue randIntRange[] = { ExpressionValue::IntValue(5), ExpressionValue::IntValue(2), ExpressionValue::IntValue(0) };
	ByName("RandIntRange")(nullptr, randIntRange);
	EXPECT_EQ(randIntRange[2].ToInt(), 5);
}
