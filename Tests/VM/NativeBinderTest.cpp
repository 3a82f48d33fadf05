/*
 * Checks how typed C++ functions are bound to the VM's untyped call of an object pointer plus an
 * array of argument slots. A test registers a free function under an index, builds slots, calls
 * through Invoke and then inspects the written values, the error text and whether the body ran.
 * Slots come in two styles: views onto local variables made by Refer, and ordinary
 * ExpressionValues that carry their own value. The natives report through variables at namespace
 * scope that outlive a test, so tests that check Calls reset it just before the call. The last
 * test goes through Frame::CallNative instead, where the declared parameter count matters.
 */
#include "Package/PackageTestSupport.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/UStructProperty.h"
#include "UObject/UFunction.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"
#include "VM/NativeFuncBinders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace
{
	// Natives register under indices of their own, found through a function object of that index.
	struct NativeBinderTest : testing::Test
	{
		// The native table is shared by the whole process and refuses a taken index, so a leftover
		// entry would make a later registration under the same number fail.
		void SetUp() override { NativeFunctions::ClearNatives(); }
		void TearDown() override { NativeFunctions::ClearNatives(); }

		// Goes from the index to the bound invoker as the registry does it, but without the
		// argument count check of Frame::CallNative: args must hold as many slots as the native
		// was bound with. The index must not be 0, because 0 means lookup by name and this
		// function object has no declaring struct.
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
		// The tag is set by hand and nothing is converted or copied, so the pointed-to variable
		// has to outlive the call, and the caller must pick a tag that fits it.
		slot.Type = type;
		slot.ValuePtr = where;
		// Assigning a BitfieldBool assigns its bit; the view itself is set field by field.
		slot.BoolRef.Word = static_cast<uint32_t*>(where);
		// The mask only matters for a Bool slot; for other kinds the word and mask are filled in
		// but carry no meaning.
		slot.BoolRef.Mask = mask;
	}

	// Argument slots made by Refer; they own nothing, so they are emptied before they go.
	template<size_t N>
	struct Slots
	{
		// This body runs before the elements of Values are destroyed, so their own destructors
		// find an empty slot and not a pointer to somebody's local variable.
		~Slots()
		{
			for (ExpressionValue& slot : Values)
			{
				slot.Type = ExpressionValueType::Nothing;
				slot.ValuePtr = nullptr;
			}
		}
		ExpressionValue& operator[](size_t i) { return Values[i]; }
		// Lets a Slots object be passed directly where Invoke expects a pointer to the first
		// argument.
		operator ExpressionValue*() { return Values; }

		ExpressionValue Values[N];
	};

	UObject* SeenSelf = nullptr;
	// Counts runs of the native bodies, which lets a test tell a call refused during argument
	// conversion from one that reached the function.
	int Calls = 0;

	// The leading UObject* receives the calling object and uses no slot, so this is registered
	// with RegisterVMNativeFunc_2: the number counts argument slots, not C++ parameters.
	void SetResults(UObject* self, int& count, BitfieldBool& flag)
	{
		SeenSelf = self;
		Calls++;
		count = 7;
		flag = true;
	}

	// Has no object parameter, so both parameters are slots and the function can be invoked with a
	// null self.
	void TwoInts(int& a, int& b)
	{
		Calls++;
		a = 1;
		b = 2;
	}

	// Pointer parameters are the optional form of out parameters: an omitted argument arrives as
	// null, so each one has to be tested before it is written.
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

	// Gives the n-th parameter the value n + 1, so a swapped or shifted slot shows up as a wrong
	// number at a known position.
	void Thirteen(int& a, int& b, int& c, int& d, int& e, int& f, int& g, int& h, int& i, int& j, int& k, int& l, int& m)
	{
		int* all[] = { &a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k, &l, &m };
		for (int n = 0; n < 13; n++)
			*all[n] = n + 1;
	}

	// Only reads Count and reports it as a float through the second slot; the array is left as it
	// was.
	void Grow(UObject*, ScriptArray& array, float& seen)
	{
		seen = static_cast<float>(array.Count);
	}

	// One native per family of parameter types; they only need to bind.
	void Values(unsigned char, int, float, bool, UObject*, const std::string&, const NameString&, const vec3T<float>&, const Rotator&,
		const Color&, quaternionT<float>, const IpAddr&, float&)
	{
	}
	// Eleven parameters but ten slots, as the leading UObject* is the calling object. The
	// std::optional<UObject*> further on is a real argument.
	void Optionals(UObject*, std::optional<bool>, std::optional<float>, std::optional<int>, std::optional<unsigned char>, std::optional<UObject*>,
		std::optional<NameString>, std::optional<vec3T<float>>, std::optional<Rotator>, std::optional<Color>, std::optional<std::string>)
	{
	}
	void Outs(BitfieldBool&, unsigned char&, int&, float&, UObject*&, vec3T<float>&, Rotator&, std::string&, NameString&, Color&, Coords&,
		quaternionT<float>&, ScriptArray&)
	{
	}
	void Records(UObject*, IpAddr&, PointRegion&, BoundingBox&) {}
	// Has the same C++ type as NoArguments below. Only the registration decides whether the
	// pointer is the calling object (_0) or an argument slot (_1).
	void ObjectFirst(UObject*) {}

	void NoArguments(UObject* self) { SeenSelf = self; }
	void NoArgumentsNoObject() { Calls++; }
}

TEST_F(NativeBinderTest, OutParametersWriteThroughToTheReferencedValues)
{
	RegisterVMNativeFunc_2("Object", "SetResults", &SetResults, 3001);
	int count = 0;
	// Bit 0 is set beforehand so that overwriting the whole word would be noticed: with mask 0x4
	// the native must turn 0x1 into 0x1 | 0x4 = 0x5.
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

// Out parameters are references into the slot's storage, so no conversion is possible: a Float
// slot cannot serve an int&, although a value parameter of type int would accept it.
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
		// Each tag but Byte and Nothing gets a variable of its own type. The Byte slot points at
		// an int, which does no harm as the call is refused before anything is written.
		Refer(args[0], c.First, c.First == ExpressionValueType::Float ? static_cast<void*>(&f) : &a);
		Refer(args[1], c.Second, &b);
		// Refer stores an address whatever the tag is, so a slot meant to look omitted needs its
		// pointer cleared as well.
		if (c.First == ExpressionValueType::Nothing)
			args[0].ValuePtr = nullptr;
		if (c.Second == ExpressionValueType::Nothing)
			args[1].ValuePtr = nullptr;
		Calls = 0;
		EXPECT_EQ(ErrorOf([&] { Invoke(3002, nullptr, args); }), c.Error);
		// All arguments are checked before the body is entered, so a fault in one slot leaves the
		// others unwritten too.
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
	// args[2] was never filled and is still Nothing, so text arrives as null. The same empty slot
	// would raise "Accessed None" for a plain reference parameter such as those of TwoInts.
	Invoke(3003, nullptr, args);
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(count, 5);
	EXPECT_EQ(where, vec3T<float>(1.0f, 2.0f, 3.0f));

	// Present but of another kind is refused.
	float f = 0;
	// Only slot 0 changes; the other two stay acceptable, so the error can only come from this
	// one. Being optional excuses a missing value, not a wrong kind.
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
	// The slots refer straight into values, so the results can be read from the array without
	// copying anything back.
	Invoke(3004, nullptr, args);
	for (int n = 0; n < 13; n++)
		EXPECT_EQ(values[static_cast<size_t>(n)], n + 1);

	// No parameters: with the object, or with nothing at all; by name when the index is 0.
	RegisterVMNativeFunc_0("Object", "NoArguments", &NoArguments, 3005);
	RegisterVMNativeFunc_0("Object", "NoArgumentsNoObject", &NoArgumentsNoObject, 0);
	UObject* self = NewField<UObject>("Self");
	// A native bound with no slots reads none, so a null argument array is fine here.
	Invoke(3005, self, nullptr);
	EXPECT_EQ(SeenSelf, self);
	// The lower-case name still finds the native, as the by-name key ignores case. The class half
	// of the key comes from DeclaringStruct, so that has to be set before the lookup.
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
	// Starts at a value that a count cannot have, so the 0 read back proves that the native ran
	// and saw an empty array.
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

// Most of this test happens at compile time: a parameter type without a conversion would fail to
// build. At run time it only checks that the index slots are filled, and no native is called.
TEST_F(NativeBinderTest, EveryParameterTypeBinds)
{
	RegisterVMNativeFunc_13("Object", "Values", &Values, 3010);
	RegisterVMNativeFunc_10("Object", "Optionals", &Optionals, 3011);
	RegisterVMNativeFunc_13("Object", "Outs", &Outs, 3012);
	RegisterVMNativeFunc_3("Object", "Records", &Records, 3013);
	// A native of one object parameter that does not take the calling object.
	RegisterVMNativeFunc_1<UObject*>("Object", "ObjectFirst", &ObjectFirst, 3014);
	// The highest index registered is 3014 and the table reaches exactly that far, so the
	// inclusive bound stays inside it.
	for (size_t index = 3010; index <= 3014; index++)
		EXPECT_TRUE(NativeFunctions::NativesByIndex()[index]) << index;
}

namespace
{
	// The natives from here to QuatOf copy their first parameter to an out parameter of the same
	// type, which makes the converted argument visible in slot 1.
	void IntOf(int value, int& result) { result = value; }
	void ByteOf(unsigned char value, unsigned char& result) { result = value; }
	void FloatOf(float value, float& result) { result = value; }
	void BoolOf(bool value, BitfieldBool& result) { result = value; }
	void ObjectOf(UObject* value, UObject*& result) { result = value; }
	void StringOf(const std::string& value, std::string& result) { result = value; }
	void NameOf(const NameString& value, NameString& result) { result = value; }
	void VectorOf(const vec3T<float>& value, vec3T<float>& result) { result = value; }
	void QuatOf(quaternionT<float> value, quaternionT<float>& result) { result = value; }
	// Reports presence separately from the value, and gives -1 for an omitted argument so that it
	// differs from the 0 the result slot starts with.
	void OptionalFloat(std::optional<float> value, BitfieldBool& present, float& result)
	{
		present = value.has_value();
		result = value.value_or(-1.0f);
	}

	// Holds the address of the last text received, not a copy, so it may only be followed while
	// that string still exists.
	const std::string* SeenText = nullptr;
	void TextAddress(const std::string& text) { SeenText = &text; }

	void AddressOf(const IpAddr& addr, int& address, int& port)
	{
		address = addr.Addr;
		port = addr.Port;
	}

	// Adding to BspLeaf needs the old value, so the result shows whether the record was read from
	// the script's block before being written back.
	void SetRegion(UObject*, PointRegion& region)
	{
		region.BspLeaf += 7;
		region.ZoneNumber = 3;
	}

	// A value of the same kind that no native here writes.
	ExpressionValue Poison(const ExpressionValue& like)
	{
		// Created once, because Poison is called twice for a failing case, before the call and for
		// the comparison, and both calls must give the same object.
		static UObject* poison = NewField<UObject>("Poison");
		switch (like.GetType())
		{
		// The marks differ from what the natives are expected to write: ByteOf, for example,
		// should produce 44, so a 77 left in the slot means it did not run.
		case ExpressionValueType::Byte: return ExpressionValue::ByteValue(77);
		case ExpressionValueType::Int: return ExpressionValue::IntValue(-77);
		case ExpressionValueType::Float: return ExpressionValue::FloatValue(-77.0f);
		// A bool has no third value, so the opposite of the expected one is used: if false is
		// expected the slot starts as true.
		case ExpressionValueType::Bool: return ExpressionValue::BoolValue(!like.ToBool());
		case ExpressionValueType::Object: return ExpressionValue::ObjectValue(poison);
		case ExpressionValueType::String: return ExpressionValue::StringValue("poison");
		case ExpressionValueType::Name: return ExpressionValue::NameValue(NameString("Poison"));
		case ExpressionValueType::Vector: return ExpressionValue::VectorValue(vec3T<float>(7.0f, 7.0f, 7.0f));
		case ExpressionValueType::Quat: return ExpressionValue::QuatValue(quaternionT<float>(7, 7, 7, 7));
		default: return {};
		}
	}

	// Calls the native of that index with one argument and a result slot; the first line of its error, or "".
	std::string CallWith(int32_t nativeIndex, ExpressionValue argument, ExpressionValue& result)
	{
		// The result is copied into args[1] and the native writes there, so the caller's value
		// does not change during the call.
		ExpressionValue args[2] = { std::move(argument), result };
		std::string error = ErrorOf([&] { NativeBinderTest::Invoke(nativeIndex, nullptr, args); });
		// Copied back after an error as well, so that the caller can check that a refused call
		// left the slot alone.
		result = args[1];
		return error;
	}
}

TEST_F(NativeBinderTest, ValueParametersConvertTheirArgument)
{
	RegisterVMNativeFunc_2("Object", "IntOf", &IntOf, 3101);
	RegisterVMNativeFunc_2("Object", "ByteOf", &ByteOf, 3102);
	RegisterVMNativeFunc_2("Object", "FloatOf", &FloatOf, 3103);
	RegisterVMNativeFunc_2("Object", "BoolOf", &BoolOf, 3104);
	RegisterVMNativeFunc_2("Object", "ObjectOf", &ObjectOf, 3105);
	RegisterVMNativeFunc_2("Object", "StringOf", &StringOf, 3106);
	RegisterVMNativeFunc_2("Object", "NameOf", &NameOf, 3107);
	RegisterVMNativeFunc_2("Object", "VectorOf", &VectorOf, 3108);
	RegisterVMNativeFunc_2("Object", "QuatOf", &QuatOf, 3109);

	UObject* object = NewField<UObject>("Thing");
	// An empty Error means the call must succeed and leave Result in the slot. With an error text,
	// Result only supplies the kind of the slot.
	struct Case
	{
		int32_t Native;
		ExpressionValue Argument;
		ExpressionValue Result;
		std::string Error = {};
	};
	// Numbers convert among themselves: 2.9 and -2.9 lose their fraction toward zero and give 2
	// and -2, byte 200 stays 200, and int 300 keeps its low eight bits, 300 - 256 = 44. Bools are
	// not numbers in either direction, and the text "5" is not parsed. An omitted argument gives
	// the type's neutral value, which for a quaternion is (0, 0, 0, 1) rather than four zeros.
	Case cases[] = {
		{ 3101, ExpressionValue::FloatValue(2.9f), ExpressionValue::IntValue(2) },
		{ 3101, ExpressionValue::FloatValue(-2.9f), ExpressionValue::IntValue(-2) },
		{ 3101, ExpressionValue::NothingValue(), ExpressionValue::IntValue(0) },
		{ 3101, ExpressionValue::ByteValue(200), ExpressionValue::IntValue(200) },
		{ 3101, ExpressionValue::StringValue("5"), ExpressionValue::IntValue(0), "Not an int compatible value" },
		{ 3102, ExpressionValue::IntValue(300), ExpressionValue::ByteValue(44) },
		{ 3102, ExpressionValue::BoolValue(true), ExpressionValue::ByteValue(0), "Not a byte compatible value" },
		{ 3103, ExpressionValue::IntValue(3), ExpressionValue::FloatValue(3.0f) },
		{ 3103, ExpressionValue::BoolValue(true), ExpressionValue::FloatValue(0), "Not a float compatible value" },
		{ 3104, ExpressionValue::BoolValue(true), ExpressionValue::BoolValue(true) },
		{ 3104, ExpressionValue::NothingValue(), ExpressionValue::BoolValue(false) },
		{ 3104, ExpressionValue::IntValue(1), ExpressionValue::BoolValue(false), "Not a bool value" },
		{ 3105, ExpressionValue::ObjectValue(object), ExpressionValue::ObjectValue(object) },
		{ 3105, ExpressionValue::NothingValue(), ExpressionValue::ObjectValue(nullptr) },
		{ 3105, ExpressionValue::IntValue(1), ExpressionValue::ObjectValue(nullptr), "Not an object value" },
		// A name given for a text gives its display text.
		{ 3106, ExpressionValue::NameValue(NameString("MixedCaseBinderName")), ExpressionValue::StringValue("MixedCaseBinderName") },
		{ 3106, ExpressionValue::IntValue(1), ExpressionValue::StringValue(""), "Not a string value" },
		{ 3107, ExpressionValue::StringValue("Text"), ExpressionValue::NameValue(NameString()), "Not a name value" },
		{ 3108, ExpressionValue::NothingValue(), ExpressionValue::VectorValue(vec3T<float>(0.0f, 0.0f, 0.0f)) },
		{ 3108, ExpressionValue::RotatorValue(Rotator()), ExpressionValue::VectorValue(vec3T<float>(0.0f, 0.0f, 0.0f)), "Not a vector value" },
		{ 3109, ExpressionValue::NothingValue(), ExpressionValue::QuatValue(quaternionT<float>(0, 0, 0, 1)) },
		{ 3109, ExpressionValue::ColorValue(Color()), ExpressionValue::QuatValue(quaternionT<float>()), "Not a quaternion value" },
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Native) + " " + c.Error);
		// Poison takes its kind from the expected result, so the out slot always passes the
		// exact-kind check and an error can only stem from the argument.
		ExpressionValue result = Poison(c.Result);
		EXPECT_EQ(CallWith(c.Native, c.Argument, result), c.Error);
		if (c.Error.empty())
			EXPECT_TRUE(result.Equals(c.Result));
		else
			EXPECT_TRUE(result.Equals(Poison(c.Result)));
	}
}

TEST_F(NativeBinderTest, OptionalParametersArriveEmptyWhenOmitted)
{
	RegisterVMNativeFunc_3("Object", "OptionalFloat", &OptionalFloat, 3110);
	struct Case
	{
		ExpressionValue Argument;
		bool Present;
		float Value;
		std::string Error = {};
	};
	// In the last row false and 0 are not results but the slots' starting values, which remain
	// because the call is refused. A present argument converts as a plain float would: int 3
	// arrives as 3.0.
	Case cases[] = {
		{ ExpressionValue::NothingValue(), false, -1.0f },
		{ ExpressionValue::IntValue(3), true, 3.0f },
		{ ExpressionValue::FloatValue(0.5f), true, 0.5f },
		{ ExpressionValue::StringValue("3"), false, 0.0f, "Not a float compatible value" },
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(c.Value);
		// An omitted argument must give -1 in the last slot, so a 0 there tells that the body did
		// not run.
		ExpressionValue args[3] = { c.Argument, ExpressionValue::BoolValue(false), ExpressionValue::FloatValue(0.0f) };
		EXPECT_EQ(ErrorOf([&] { Invoke(3110, nullptr, args); }), c.Error);
		EXPECT_EQ(args[1].ToBool(), c.Present);
		EXPECT_EQ(args[2].ToFloat(), c.Value);
	}
}

TEST_F(NativeBinderTest, ConstReferenceParametersSeeTheStoredValue)
{
	RegisterVMNativeFunc_1("Object", "TextAddress", &TextAddress, 3111);
	ExpressionValue text = ExpressionValue::StringValue("a text longer than any in-place buffer of a string");
	Invoke(3111, nullptr, &text);
	// Equal addresses prove that the native got the string held by the slot and not a temporary
	// copy; text is still alive, so its pointer can be compared.
	EXPECT_EQ(SeenText, static_cast<const std::string*>(text.ValuePtr));
	ExpressionValue nothing;
	Invoke(3111, nullptr, &nothing);
	// SeenText is read after Invoke has returned, so the string supplied for an omitted argument
	// has to outlive the call. A temporary inside the binder would leave a dangling pointer.
	ASSERT_TRUE(SeenText);
	EXPECT_EQ(*SeenText, "");
}

namespace
{
	// A script struct of that name and size, and a variable of it at the start of a block.
	UStructProperty* StructVariable(const std::string& name, size_t size)
	{
		UStruct* layout = NewField<UStruct>(name);
		// This size is what the binder can compare with the C++ record it wants to read or write,
		// so the tests vary it to get structs that are too small.
		layout->StructSize = size;
		UStructProperty* prop = NewField<UStructProperty>(name + "Var");
		prop->SetStruct(layout);
		return prop;
	}
}

TEST_F(NativeBinderTest, IpAddrParametersReadTheStructBlock)
{
	RegisterVMNativeFunc_3("Object", "AddressOf", &AddressOf, 3112);
	// Eight bytes in the order the record has them: the address first, then the port. The
	// variables built below refer to this block and do not fit it to the struct, so it must be at
	// least as large as the sizes given.
	int32_t block[2] = { 0x0100007f, 7777 };
	struct Case
	{
		ExpressionValue Argument;
		int Address, Port;
		std::string Error = {};
	};
	Case cases[] = {
		{ ExpressionValue::Variable(block, StructVariable("IpAddr", 8)), 0x0100007f, 7777 },
		{ ExpressionValue::NothingValue(), 0, 0 },
		{ ExpressionValue::IntValue(1), -1, -1, "Not a ipaddr/struct value" },
		// A struct too small for the record is refused rather than read past its end.
		{ ExpressionValue::Variable(block, StructVariable("Small", 4)), -1, -1, "Not a ipaddr/struct value" },
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(c.Error);
		// Both results start at -1. An omitted address yields 0 and 0, so it can be told from a
		// refused call, which leaves -1 in place.
		ExpressionValue args[3] = { c.Argument, ExpressionValue::IntValue(-1), ExpressionValue::IntValue(-1) };
		EXPECT_EQ(ErrorOf([&] { Invoke(3112, nullptr, args); }), c.Error);
		EXPECT_EQ(args[1].ToInt(), c.Address);
		EXPECT_EQ(args[2].ToInt(), c.Port);
	}
}

TEST_F(NativeBinderTest, OutRecordsWriteOnlyTheScriptStructsBytes)
{
	RegisterVMNativeFunc_1("Object", "SetRegion", &SetRegion, 3113);
	// Zone, leaf and zone number take 13 bytes; the next variable of the block starts right after.
	alignas(8) uint8_t block[16] = {};
	// The leaf lies at offset 8, after the zone pointer, and the zone number is the single byte at
	// offset 12.
	int32_t leaf = 5;
	std::memcpy(block + 8, &leaf, 4);
	// Bytes 13 to 15 stand for the neighbouring variable. Writing back a C++ record together with
	// its tail padding would overwrite them.
	std::memset(block + 13, 0xAB, 3);
	ExpressionValue region = ExpressionValue::Variable(block, StructVariable("PointRegion", 13));
	Invoke(3113, nullptr, &region);
	std::memcpy(&leaf, block + 8, 4);
	// 5 + 7 = 12: the old leaf was read from the block and the sum was stored back into it.
	EXPECT_EQ(leaf, 12);
	EXPECT_EQ(block[12], 3);
	EXPECT_EQ(block[13], 0xAB);
	EXPECT_EQ(block[15], 0xAB);

	// Twelve bytes end just before the zone number at offset 12, so the record does not fit and
	// the call is refused.
	ExpressionValue small = ExpressionValue::Variable(block, StructVariable("Small", 12));
	EXPECT_EQ(ErrorOf([&] { Invoke(3113, nullptr, &small); }), "Accessed mismatched value type");
	ExpressionValue nothing;
	EXPECT_EQ(ErrorOf([&] { Invoke(3113, nullptr, &nothing); }), "Accessed None");
	EXPECT_EQ(block[12], 3);
}

TEST_F(NativeBinderTest, ANativeDeclaredWithTooFewParametersDoesNotRun)
{
	RegisterVMNativeFunc_2("Object", "TwoInts", &TwoInts, 3120);
	std::vector<std::string> log;
	// The callback captures the local log by reference, so it must be removed again before this
	// test ends.
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { log.push_back(line.Text); };
	for (size_t declared : { 1, 2 })
	{
		SCOPED_TRACE(declared);
		UFunction* func = NewField<UFunction>("TwoInts");
		func->NativeIndex = 3120;
		func->FunctionFlags = UFunction::FunctionNative;
		for (size_t i = 0; i < declared; i++)
		{
			UIntProperty* parm = NewProperty<UIntProperty>("Out" + std::to_string(i));
			parm->PropertyFlags = 0x80 | 0x100; // an out parameter
			func->Properties.push_back(parm);
		}
		func->UseNativeLocals();
		// Both slots exist in either round; only the view passed to CallNative is cut to the
		// declared count, so the refused round has no missing memory behind it.
		ExpressionValue args[2] = { ExpressionValue::IntValue(0), ExpressionValue::IntValue(0) };
		Calls = 0;
		log.clear();
		// Unlike the binder's errors above, the mismatch is not thrown to the caller but written
		// to the log, and the native is skipped.
		Frame::CallNative(func, nullptr, ArrayView<ExpressionValue>(args, declared));
		EXPECT_EQ(Calls, declared == 2 ? 1 : 0);
		EXPECT_EQ(log.empty() ? std::string() : log.front(),
			declared == 2 ? "" : "Script error: Native function TwoInts takes 2 arguments, but its declaration has 1");
	}
	Logger::Get().LineCallback = nullptr;
}
