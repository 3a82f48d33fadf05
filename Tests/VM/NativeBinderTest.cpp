#include "Package/PackageTestSupport.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UInternetLink.h"
#include "UObject/UFunction.h"
#include "VM/NativeFuncBinders.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
	// Natives register under indices of their own, found through a function object of that index.
	struct NativeBinderTest : testing::Test
	{
		void SetUp() override { NativeFunctions::ClearNatives(); }
		void TearDown() override { NativeFunctions::ClearNatives(); }

		static void Invoke(int32_t nativeIndex, UObject* self, ExpressionValue* args)
		{
			UFunction* func = NewField<UFunction>("Native");
			func->NativeIndex = static_cast<uint32_t>(nativeIndex);
			NativeFunctions::GetImplementation(func)(self, args);
		}
	};

	// Makes an argument slot of the kind whose value lives at where (a bool's word with that mask).
	void Refer(ExpressionValue& slot, ExpressionValueType type, void* where, uint32_t mask = 1)
	{
		slot.Type = type;
		slot.ValuePtr = where;
		// Assigning a BitfieldBool assigns its bit; the view itself is set field by field.
		slot.BoolRef.Word = static_cast<uint32_t*>(where);
		slot.BoolRef.Mask = mask;
	}

	// Argument slots made by Refer; they own nothing, so they are emptied before they go.
	template<size_t N>
	struct Slots
	{
		~Slots()
		{
			for (ExpressionValue& slot : Values)
			{
				slot.Type = ExpressionValueType::Nothing;
				slot.ValuePtr = nullptr;
			}
		}
		ExpressionValue& operator[](size_t i) { return Values[i]; }
		operator ExpressionValue*() { return Values; }

		ExpressionValue Values[N];
	};

	UObject* SeenSelf = nullptr;
	int Calls = 0;

	void SetResults(UObject* self, int& count, BitfieldBool& flag)
	{
		SeenSelf = self;
		Calls++;
		count = 7;
		flag = true;
	}

	void TwoInts(int& a, int& b)
	{
		Calls++;
		a = 1;
		b = 2;
	}

	void OptionalOut(int* count, vec3T<float>* where, std::string* text)
	{
		Calls++;
		if (count)
			*count = 5;
		if (where)
			*where = vec3T<float>(1.0f, 2.0f, 3.0f);
		if (text)
			*text = "set";
	}

	void Thirteen(int& a, int& b, int& c, int& d, int& e, int& f, int& g, int& h, int& i, int& j, int& k, int& l, int& m)
	{
		int* all[] = { &a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k, &l, &m };
		for (int n = 0; n < 13; n++)
			*all[n] = n + 1;
	}

	void Grow(UObject*, ScriptArray& array, float& seen)
	{
		seen = static_cast<float>(array.Count);
	}

	// One native per family of parameter types; they only need to bind.
	void Values(unsigned char, int, float, bool, UObject*, const std::string&, const NameString&, const vec3T<float>&, const Rotator&,
		const Color&, quaternionT<float>, const IpAddr&, float&)
	{
	}
	void Optionals(UObject*, std::optional<bool>, std::optional<float>, std::optional<int>, std::optional<unsigned char>, std::optional<UObject*>,
		std::optional<NameString>, std::optional<vec3T<float>>, std::optional<Rotator>, std::optional<Color>, std::optional<std::string>)
	{
	}
	void Outs(BitfieldBool&, unsigned char&, int&, float&, UObject*&, vec3T<float>&, Rotator&, std::string&, NameString&, Color&, Coords&,
		quaternionT<float>&, ScriptArray&)
	{
	}
	void Records(UObject*, IpAddr&, PointRegion&, BoundingBox&) {}
	void ObjectFirst(UObject*) {}

	void NoArguments(UObject* self) { SeenSelf = self; }
	void NoArgumentsNoObject() { Calls++; }
}

TEST_F(NativeBinderTest, OutParametersWriteThroughToTheReferencedValues)
{
	RegisterVMNativeFunc_2("Object", "SetResults", &SetResults, 3001);
	int count = 0;
	uint32_t word = 0x1;
	Slots<2> args;
	Refer(args[0], ExpressionValueType::Int, &count);
	Refer(args[1], ExpressionValueType::Bool, &word, 0x4);
	UObject* self = NewField<UObject>("Self");
	Invoke(3001, self, args);
	EXPECT_EQ(SeenSelf, self);
	EXPECT_EQ(count, 7);
	// Only the mask's bit of the result word is set.
	EXPECT_EQ(word, 0x5u);
}

TEST_F(NativeBinderTest, OutParametersRequireAValueOfExactlyTheirKind)
{
	RegisterVMNativeFunc_2("Object", "TwoInts", &TwoInts, 3002);
	int a = 0, b = 0;
	float f = 0;
	struct Case
	{
		ExpressionValueType First, Second;
		const char* Error;
	};
	const Case cases[] = {
		{ ExpressionValueType::Int, ExpressionValueType::Nothing, "Accessed None" },
		{ ExpressionValueType::Float, ExpressionValueType::Int, "Accessed mismatched value type" },
		// Arguments are examined from the last: its fault is the one raised.
		{ ExpressionValueType::Float, ExpressionValueType::Nothing, "Accessed None" },
		{ ExpressionValueType::Nothing, ExpressionValueType::Byte, "Accessed mismatched value type" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Error);
		Slots<2> args;
		Refer(args[0], c.First, c.First == ExpressionValueType::Float ? static_cast<void*>(&f) : &a);
		Refer(args[1], c.Second, &b);
		if (c.First == ExpressionValueType::Nothing)
			args[0].ValuePtr = nullptr;
		if (c.Second == ExpressionValueType::Nothing)
			args[1].ValuePtr = nullptr;
		Calls = 0;
		EXPECT_EQ(ErrorOf([&] { Invoke(3002, nullptr, args); }), c.Error);
		EXPECT_EQ(Calls, 0);
	}
}

TEST_F(NativeBinderTest, OptionalOutParametersArriveAsNullWhenOmitted)
{
	RegisterVMNativeFunc_3("Object", "OptionalOut", &OptionalOut, 3003);
	int count = 0;
	vec3T<float> where(0.0f, 0.0f, 0.0f);
	Slots<3> args;
	Refer(args[0], ExpressionValueType::Int, &count);
	Refer(args[1], ExpressionValueType::Vector, &where);
	Calls = 0;
	Invoke(3003, nullptr, args);
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(count, 5);
	EXPECT_EQ(where, vec3T<float>(1.0f, 2.0f, 3.0f));

	// Present but of another kind is refused.
	float f = 0;
	Refer(args[0], ExpressionValueType::Float, &f);
	EXPECT_EQ(ErrorOf([&] { Invoke(3003, nullptr, args); }), "Accessed mismatched value type");
}

TEST_F(NativeBinderTest, EveryParameterCountBindsInDeclarationOrder)
{
	RegisterVMNativeFunc_13("Object", "Thirteen", &Thirteen, 3004);
	std::array<int, 13> values{};
	Slots<13> args;
	for (size_t n = 0; n < 13; n++)
		Refer(args[n], ExpressionValueType::Int, &values[n]);
	Invoke(3004, nullptr, args);
	for (int n = 0; n < 13; n++)
		EXPECT_EQ(values[static_cast<size_t>(n)], n + 1);

	// No parameters: with the object, or with nothing at all; by name when the index is 0.
	RegisterVMNativeFunc_0("Object", "NoArguments", &NoArguments, 3005);
	RegisterVMNativeFunc_0("Object", "NoArgumentsNoObject", &NoArgumentsNoObject, 0);
	UObject* self = NewField<UObject>("Self");
	Invoke(3005, self, nullptr);
	EXPECT_EQ(SeenSelf, self);
	UFunction* byName = NewField<UFunction>("noargumentsnoobject");
	byName->DeclaringStruct = NewField<UClass>("Object");
	Calls = 0;
	NativeFunctions::GetImplementation(byName)(self, nullptr);
	EXPECT_EQ(Calls, 1);

	// A taken index raises the registry's error through the binder.
	EXPECT_EQ(ErrorOf([] { RegisterVMNativeFunc_0("Object", "Again", &NoArgumentsNoObject, 3005); }),
		"Attempted to assign native index 3005 to Object.Again, which was already assigned to a different native function.");
}

TEST_F(NativeBinderTest, DynamicArraysArriveAsTheScriptArrayItself)
{
	RegisterVMNativeFunc_2("Object", "Grow", &Grow, 3006);
	UArray array(nullptr);
	float seen = -1;
	Slots<2> args;
	Refer(args[0], ExpressionValueType::Array, &array);
	Refer(args[1], ExpressionValueType::Float, &seen);
	Invoke(3006, nullptr, args);
	EXPECT_EQ(seen, 0.0f);
	// An array slot without a block is absent.
	args[0].ValuePtr = nullptr;
	EXPECT_EQ(ErrorOf([&] { Invoke(3006, nullptr, args); }), "Accessed None");
}

TEST_F(NativeBinderTest, EveryParameterTypeBinds)
{
	RegisterVMNativeFunc_13("Object", "Values", &Values, 3010);
	RegisterVMNativeFunc_10("Object", "Optionals", &Optionals, 3011);
	RegisterVMNativeFunc_13("Object", "Outs", &Outs, 3012);
	RegisterVMNativeFunc_3("Object", "Records", &Records, 3013);
	// A native of one object parameter that does not take the calling object.
	RegisterVMNativeFunc_1<UObject*>("Object", "ObjectFirst", &ObjectFirst, 3014);
	for (size_t index = 3010; index <= 3014; index++)
		EXPECT_TRUE(NativeFunctions::NativesByIndex()[index]) << index;
}
