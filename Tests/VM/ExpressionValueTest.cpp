/*
 * Checks the value type that script expressions compute with, both when it owns its data and when
 * it refers to a variable in a block of memory. Most tests build a block holding one variable of
 * nearly every kind, take references into it, and compare what is read through the value with what
 * lies in the block. Storing through a reference changes the block, while assigning to the value
 * only makes it hold something else, and detaching turns a reference into an owned copy. The tests
 * also fix the conversions between kinds, the defaults that Nothing stands for, and the error text
 * for each refused conversion.
 */
#include "UObject/ObjectTestSupport.h"

#include "UObject/PropertyData.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UStructProperty.h"
#include "VM/ExpressionValue.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
	UStructProperty* StructProp(const std::string& name, UStruct* structType)
	{
		UStructProperty* prop = NewProperty<UStructProperty>(name);
		prop->SetStruct(structType);
		return prop;
	}

	// Chains the members in the given order, the first as Children and the others through Next,
	// and lays them out only once the chain is complete. The struct's name matters: one called
	// Vector or Quat gets that value kind, others stay plain structs.
	UStruct* FloatStruct(const std::string& name, std::initializer_list<const char*> members)
	{
		UStruct* result = NewField<UStruct>(name);
		UField* previous = nullptr;
		for (const char* member : members)
		{
			UField* field = NewProperty<UFloatProperty>(member);
			if (previous)
				previous->Next = field;
			else
				result->Children = field;
			previous = field;
		}
		result->LayoutProperties();
		return result;
	}

	// Script variables of every kind in one block, as an object's or a frame's variables are.
	struct Vars
	{
		// The member initializers below have already run, so the simple properties exist here. The
		// structs are built from the inside out: LabelBase before Label, which derives from it,
		// and both before Layout, which holds a variable of that type.
		Vars()
		{
			LabelBase = MakeStruct("LabelBase", { LabelTag });
			Label = MakeStruct("Label", { LabelText, LabelCount }, LabelBase);
			Other = MakeStruct("Other", { NewProperty<UIntProperty>("A"), NewProperty<UIntProperty>("B") });
			Vector = StructProp("V", FloatStruct("Vector", { "X", "Y", "Z" }));
			Quat = StructProp("Q", FloatStruct("Quat", { "X", "Y", "Z", "W" }));
			LabelVar = StructProp("L", Label);
			OtherVar = StructProp("O2", Other);
			Ints = NewProperty<UArrayProperty>("Ints");
			// Ints and MoreInts get separate inner properties of the same kind, so that tests can
			// tell matching by element layout from matching by identity.
			Ints->Inner = NewProperty<UIntProperty>("IntsInner");
			MoreInts = NewProperty<UArrayProperty>("MoreInts");
			MoreInts->Inner = NewProperty<UIntProperty>("MoreIntsInner");
			Names = NewProperty<UArrayProperty>("Names");
			Names->Inner = NewProperty<UNameProperty>("NamesInner");
			// Flag0 and Flag1 must stay neighbours: they share one word, and the bool test counts
			// on Flag1 having the second bit.
			Layout = MakeStruct("Vars", { Byte, Int, Flag0, Flag1, Float, Object, Str, Name, Vector, Quat, LabelVar, OtherVar, Ints, MoreInts, Names });
			Data.Init(Layout, false);
		}

		// Gives a reference into the block, so a Store through it changes what At reads.
		ExpressionValue Var(UProperty* prop) { return ExpressionValue::Variable(Data.Data, prop); }
		// The cast is unchecked: T must be the type the property really stores, such as uint32_t
		// for the whole word of a bool.
		template<typename T>
		T& At(UProperty* prop) { return *static_cast<T*>(Data.ValuePtr(prop)); }
		UArray& Array(UArrayProperty* prop) { return At<UArray>(prop); }
		// Goes through ValuePtr, so it serves owned structs and references alike. The value must
		// hold a Label block; after a move its pointer is null.
		std::string& LabelTextOf(const ExpressionValue& value) { return *reinterpret_cast<std::string*>(static_cast<uint8_t*>(value.ValuePtr) + LabelText->DataOffset); }

		UByteProperty* Byte = NewProperty<UByteProperty>("B");
		UIntProperty* Int = NewProperty<UIntProperty>("I");
		UBoolProperty* Flag0 = NewProperty<UBoolProperty>("bFlag0");
		UBoolProperty* Flag1 = NewProperty<UBoolProperty>("bFlag1");
		UFloatProperty* Float = NewProperty<UFloatProperty>("F");
		UObjectProperty* Object = NewProperty<UObjectProperty>("Obj");
		UStrProperty* Str = NewProperty<UStrProperty>("S");
		UNameProperty* Name = NewProperty<UNameProperty>("N");
		UNameProperty* LabelTag = NewProperty<UNameProperty>("Tag");
		UStrProperty* LabelText = NewProperty<UStrProperty>("Text");
		UIntProperty* LabelCount = NewProperty<UIntProperty>("Count");
		UStruct* LabelBase = nullptr;
		UStruct* Label = nullptr;
		UStruct* Other = nullptr;
		UStructProperty* Vector = nullptr;
		UStructProperty* Quat = nullptr;
		UStructProperty* LabelVar = nullptr;
		UStructProperty* OtherVar = nullptr;
		UArrayProperty* Ints = nullptr;
		UArrayProperty* MoreInts = nullptr;
		UArrayProperty* Names = nullptr;
		UStruct* Layout = nullptr;
		PropertyData Data;
	};

	const std::string LongText(100, 'x'); // kept outside the string object, so shallow copies show
}

TEST(ExpressionValue, ConversionsFollowScriptArithmetic)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// Only the low byte is kept: 300 - 256 = 44.
	EXPECT_EQ(ExpressionValue::IntValue(300).ToByte(), 44);
	EXPECT_EQ(ExpressionValue::FloatValue(255.9f).ToByte(), 255);
	// The fraction goes first, then the low byte is taken: -1.5 becomes -1, which is 255 as a
	// byte.
	EXPECT_EQ(ExpressionValue::FloatValue(-1.5f).ToByte(), 255);
	EXPECT_EQ(ExpressionValue::ByteValue(200).ToInt(), 200);
	EXPECT_EQ(ExpressionValue::FloatValue(-2.7f).ToInt(), -2);
	// NaN and values outside the int range give INT32_MIN, where a plain C++ cast would be
	// undefined. 3e9 is above the largest int, 2147483647.
	EXPECT_EQ(ExpressionValue::FloatValue(nan).ToInt(), INT32_MIN);
	EXPECT_EQ(ExpressionValue::FloatValue(3e9f).ToInt(), INT32_MIN);
	// This one is in range: it is exactly the smallest int, so the result is the true value.
	EXPECT_EQ(ExpressionValue::FloatValue(-2147483648.0f).ToInt(), INT32_MIN);
	EXPECT_EQ(ExpressionValue::IntValue(-7).ToFloat(), -7.0f);
	EXPECT_EQ(ExpressionValue::ByteValue(7).ToFloat(), 7.0f);
	EXPECT_EQ(ExpressionValue::NameValue(NameString("MixedCase")).ToString(), "MixedCase");

	// Nothing reads as each kind's default.
	ExpressionValue nothing;
	EXPECT_EQ(nothing.ToByte(), 0);
	EXPECT_EQ(nothing.ToInt(), 0);
	EXPECT_FALSE(nothing.ToBool());
	EXPECT_EQ(nothing.ToFloat(), 0.0f);
	EXPECT_EQ(nothing.ToObject(), nullptr);
	EXPECT_EQ(nothing.ToVector(), vec3T<float>());
	EXPECT_EQ(nothing.ToRotator(), Rotator());
	EXPECT_EQ(nothing.ToString(), "");
	EXPECT_TRUE(nothing.ToName().IsNone());
	EXPECT_EQ(nothing.ToColor(), Color());
	EXPECT_EQ(nothing.ToCoords(), Coords());
	// The default quaternion is the identity with W = 1, not four zeros.
	EXPECT_EQ(nothing.ToQuat(), quaternionT<float>(0, 0, 0, 1));
}

// Conversions do not all work both ways: a name reads as a string but a string not as a name, and
// a byte reads as an int but a bool does not. Equals reads its argument as the kind of the value
// it is called on, so it raises the same messages.
TEST(ExpressionValue, WrongKindRaisesTheExpectedKindsMessage)
{
	const ExpressionValue text = ExpressionValue::StringValue("text");
	const ExpressionValue number = ExpressionValue::IntValue(1);
	// The reads capture the two values above by reference and run only in the loop.
	const struct
	{
		std::function<void()> Read;
		const char* Message;
	} cases[] = {
		{ [&] { text.ToByte(); }, "Not a byte compatible value" },
		{ [&] { ExpressionValue::BoolValue(true).ToInt(); }, "Not an int compatible value" },
		{ [&] { number.ToBool(); }, "Not a bool value" },
		{ [&] { ExpressionValue::ObjectValue(nullptr).ToFloat(); }, "Not a float compatible value" },
		{ [&] { number.ToObject(); }, "Not an object value" },
		{ [&] { ExpressionValue::RotatorValue({}).ToVector(); }, "Not a vector value" },
		{ [&] { ExpressionValue::VectorValue({}).ToRotator(); }, "Not a rotator value" },
		{ [&] { number.ToString(); }, "Not a string value" },
		{ [&] { text.ToName(); }, "Not a name value" },
		{ [&] { number.ToColor(); }, "Not a color value" },
		{ [&] { ExpressionValue::QuatValue({}).ToCoords(); }, "Not a Coords value" },
		{ [&] { ExpressionValue::CoordsValue({}).ToQuat(); }, "Not a quaternion value" },
		{ [&] { ExpressionValue::NameValue("A").Equals(text); }, "Not a name value" },
		{ [&] { number.Equals(text); }, "Not an int compatible value" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Message);
		EXPECT_EQ(ErrorOf(c.Read), c.Message);
	}
}

TEST(ExpressionValue, ReferencesStayReferencesAndOwnedValuesAreCopied)
{
	Vars v;
	v.At<std::string>(v.Str) = "old";
	ExpressionValue ref = v.Var(v.Str);
	// Copying a reference copies where it points, so both now stand for the same variable.
	ExpressionValue refCopy = ref;
	EXPECT_TRUE(refCopy.IsVariable());
	// Store writes through to the variable; the assignment further down replaces the value itself
	// and leaves the variable as it is.
	refCopy.Store(ExpressionValue::StringValue(LongText));
	EXPECT_EQ(v.At<std::string>(v.Str), LongText);
	EXPECT_EQ(ref.ToString(), LongText);

	ExpressionValue owned = ExpressionValue::StringValue(LongText);
	ExpressionValue ownedCopy = owned;
	// The copy has its own text, so storing into it cannot reach the original.
	ownedCopy.Store(ExpressionValue::StringValue("changed"));
	EXPECT_EQ(owned.ToString(), LongText);
	EXPECT_EQ(ownedCopy.ToString(), "changed");

	// Overwriting, resetting or destroying a reference leaves the variable alone.
	refCopy = ExpressionValue::IntValue(5);
	EXPECT_FALSE(refCopy.IsVariable());
	EXPECT_EQ(refCopy.ToInt(), 5);
	ref.ResetValue();
	EXPECT_EQ(v.At<std::string>(v.Str), LongText);

	// Moving keeps a reference a reference; moving an owned text leaves the source empty.
	ExpressionValue movedRef = std::move(ref);
	EXPECT_TRUE(movedRef.IsVariable());
	ExpressionValue movedText = std::move(owned);
	EXPECT_EQ(movedText.ToString(), LongText);
	// A moved-from text is still a String and can be read; a moved-from struct, in contrast, loses
	// its block.
	EXPECT_EQ(owned.GetType(), ExpressionValueType::String);
	EXPECT_EQ(owned.ToString(), "");

	// Owned values point at their own storage after every copy and move.
	ExpressionValue number = ExpressionValue::IntValue(9);
	ExpressionValue numberCopy = number;
	ExpressionValue numberMoved = std::move(number);
	// ValuePtr points into the value object itself. If a copy or move took over the pointer as it
	// is, the new value would read the old one's storage.
	EXPECT_EQ(numberCopy.ValuePtr, static_cast<void*>(numberCopy.Storage));
	EXPECT_EQ(numberMoved.ValuePtr, static_cast<void*>(numberMoved.Storage));
	EXPECT_EQ(numberMoved.ToInt(), 9);

	ExpressionValue self = ExpressionValue::StringValue(LongText);
	ExpressionValue& alias = self;
	// An assignment that released the old text before copying the new one would lose it here.
	self = alias;
	EXPECT_EQ(self.ToString(), LongText);
}

TEST(ExpressionValue, StoreConvertsToTheVariablesKind)
{
	Vars v;
	// Storing converts as the To functions do, so 300 again ends up as 44.
	v.Var(v.Byte).Store(ExpressionValue::IntValue(300));
	EXPECT_EQ(v.At<uint8_t>(v.Byte), 44);
	v.Var(v.Byte).Store(ExpressionValue::FloatValue(-1.5f));
	EXPECT_EQ(v.At<uint8_t>(v.Byte), 255);
	v.Var(v.Int).Store(ExpressionValue::ByteValue(200));
	EXPECT_EQ(v.At<int32_t>(v.Int), 200);
	v.Var(v.Int).Store(ExpressionValue::FloatValue(-1.5f));
	EXPECT_EQ(v.At<int32_t>(v.Int), -1);
	v.Var(v.Float).Store(ExpressionValue::IntValue(3));
	EXPECT_EQ(v.At<float>(v.Float), 3.0f);
	v.Var(v.Str).Store(ExpressionValue::NameValue(NameString("MixedCase")));
	EXPECT_EQ(v.At<std::string>(v.Str), "MixedCase");
	v.At<NameString>(v.Name) = NameString("Something");
	// Storing Nothing writes the default of the variable's kind, as the vector and the quaternion
	// show below: zeros for one, the identity for the other.
	v.Var(v.Name).Store(ExpressionValue());
	EXPECT_TRUE(v.At<NameString>(v.Name).IsNone());
	v.Var(v.Vector).Store(ExpressionValue::VectorValue({ 1, 2, 3 }));
	EXPECT_EQ(v.At<vec3T<float>>(v.Vector), vec3T<float>(1, 2, 3));
	v.Var(v.Vector).Store(ExpressionValue());
	EXPECT_EQ(v.At<vec3T<float>>(v.Vector), vec3T<float>());
	v.Var(v.Quat).Store(ExpressionValue());
	EXPECT_EQ(v.At<quaternionT<float>>(v.Quat), quaternionT<float>(0, 0, 0, 1));

	// Nothing targets take nothing; wrong sources raise the target kind's message.
	ExpressionValue().Store(ExpressionValue::IntValue(1));
	// A text is not parsed into a number, even when it holds one.
	EXPECT_EQ(ErrorOf([&] { v.Var(v.Int).Store(ExpressionValue::StringValue("1")); }), "Not an int compatible value");
	EXPECT_EQ(ErrorOf([&] { v.Var(v.Str).Store(ExpressionValue::IntValue(1)); }), "Not a string value");
	EXPECT_EQ(ErrorOf([&] { v.Var(v.Vector).Store(ExpressionValue::RotatorValue({})); }), "Not a vector value");
}

// Bools are packed into 32-bit words shared with other flags, so reading and writing must go
// through the mask.
TEST(ExpressionValue, BoolReferencesTouchOnlyTheirBit)
{
	Vars v;
	// The masks and word values that follow are right only if Flag1 has the second bit.
	ASSERT_EQ(v.Flag1->BitfieldMask, 2u);
	uint32_t& word = v.At<uint32_t>(v.Flag1);
	ExpressionValue flag1 = v.Var(v.Flag1);
	EXPECT_EQ(flag1.BoolRef.Mask, 2u);
	EXPECT_EQ(static_cast<void*>(flag1.BoolRef.Word), flag1.ValuePtr);
	// Every bit but Flag1's is set, so reading the whole word as a bool would wrongly give true.
	word = 0xFFFFFFFD;
	EXPECT_FALSE(flag1.ToBool());
	flag1.Store(ExpressionValue::BoolValue(true));
	EXPECT_EQ(word, 0xFFFFFFFFu);
	flag1.Store(ExpressionValue());
	// Nothing reads as false, and only bit 2 is cleared: 0xFFFFFFFF becomes 0xFFFFFFFD.
	EXPECT_EQ(word, 0xFFFFFFFDu);
	word = 2;
	EXPECT_TRUE(flag1.ToBool());

	// A copy of the reference is a view of the same bit, not a write to it.
	ExpressionValue owned = ExpressionValue::BoolValue(false);
	// If this wrote through instead of taking over the reference, a value would be stored rather
	// than shared.
	owned = flag1;
	EXPECT_EQ(word, 2u);
	flag1.Detach();
	EXPECT_FALSE(flag1.IsVariable());
	// Detaching moves the flag to the lowest bit of the value's own storage, so the mask goes from
	// 2 to 1 and later changes of the word do not show.
	EXPECT_EQ(flag1.BoolRef.Mask, 1u);
	EXPECT_TRUE(flag1.ToBool());
	word = 0;
	EXPECT_TRUE(flag1.ToBool());

	ExpressionValue unit = ExpressionValue::BoolValue(true);
	EXPECT_EQ(unit.BoolRef.Mask, 1u);
	EXPECT_EQ(static_cast<void*>(unit.BoolRef.Word), static_cast<void*>(unit.Storage));
}

// The left value's kind decides how the right one is read, so the order of the operands matters:
// the int 0 equals Nothing, but Nothing does not equal the int 0.
TEST(ExpressionValue, EqualsByThisValuesKind)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// The byte 44 differs from the int 300 although ToByte would turn 300 into 44, so bytes are
	// not compared after narrowing. Rotators are compared by direction: 65536 units are a full
	// turn, the same as 0. NaN equals nothing, not even itself, also inside a vector.
	const struct
	{
		const char* Case;
		ExpressionValue A, B;
		bool Equal;
	} cases[] = {
		{ "int with truncated float", ExpressionValue::IntValue(3), ExpressionValue::FloatValue(3.7f), true },
		{ "byte with int", ExpressionValue::ByteValue(44), ExpressionValue::IntValue(300), false },
		{ "int with nothing", ExpressionValue::IntValue(0), ExpressionValue(), true },
		{ "float NaN with itself", ExpressionValue::FloatValue(nan), ExpressionValue::FloatValue(nan), false },
		{ "float with int", ExpressionValue::FloatValue(2.0f), ExpressionValue::IntValue(2), true },
		{ "string case", ExpressionValue::StringValue("abc"), ExpressionValue::StringValue("ABC"), false },
		{ "string with name", ExpressionValue::StringValue("abc"), ExpressionValue::NameValue("abc"), true },
		{ "names differing in case", ExpressionValue::NameValue("Pawn"), ExpressionValue::NameValue("PAWN"), true },
		{ "name with nothing", ExpressionValue::NameValue(NameString()), ExpressionValue(), true },
		{ "rotators a turn apart", ExpressionValue::RotatorValue({ 65536, 0, 0 }), ExpressionValue::RotatorValue({ 0, 0, 0 }), true },
		{ "rotators apart", ExpressionValue::RotatorValue({ 0, 1, 0 }), ExpressionValue::RotatorValue({ 0, 0, 0 }), false },
		{ "vector NaN", ExpressionValue::VectorValue({ nan, 0, 0 }), ExpressionValue::VectorValue({ nan, 0, 0 }), false },
		{ "color with nothing", ExpressionValue::ColorValue({ 0, 0, 0, 0 }), ExpressionValue(), true },
		{ "quat with nothing", ExpressionValue::QuatValue({ 0, 0, 0, 1 }), ExpressionValue(), true },
		{ "coords with nothing", ExpressionValue::CoordsValue({}), ExpressionValue(), true },
		{ "object with nothing", ExpressionValue::ObjectValue(nullptr), ExpressionValue(), true },
		{ "bool with nothing", ExpressionValue::BoolValue(true), ExpressionValue(), false },
		{ "nothing with None", ExpressionValue(), ExpressionValue::ObjectValue(nullptr), true },
		{ "nothing with nothing", ExpressionValue(), ExpressionValue(), true },
		{ "nothing with zero", ExpressionValue(), ExpressionValue::IntValue(0), false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Case);
		EXPECT_EQ(c.A.Equals(c.B), c.Equal);
	}
}

TEST(ExpressionValue, OwnedStructsHoldDeepCopiesInTheirOwnBlock)
{
	Vars v;
	// FromProperty gives an owned struct with default members; the property supplies only the
	// layout and no variable is read.
	ExpressionValue label = ExpressionValue::FromProperty(v.LabelVar);
	ASSERT_EQ(label.GetType(), ExpressionValueType::Struct);
	EXPECT_EQ(label.GetStruct(), v.Label);
	// The block holds a std::string, which has to be aligned.
	EXPECT_EQ(reinterpret_cast<uintptr_t>(label.ValuePtr) % 8, 0u);
	EXPECT_EQ(v.LabelTextOf(label), "");
	v.LabelTextOf(label) = LongText;

	ExpressionValue copy = label;
	// With a shared block the write below would change both values and each would release the same
	// text.
	ASSERT_NE(copy.ValuePtr, label.ValuePtr);
	v.LabelTextOf(copy) = "changed";
	EXPECT_EQ(v.LabelTextOf(label), LongText);
	EXPECT_FALSE(copy.Equals(label));

	ExpressionValue moved = std::move(label);
	EXPECT_EQ(v.LabelTextOf(moved), LongText);
	// Moving hands over the block, so the source has neither a pointer nor a struct type left and
	// its members must not be read.
	EXPECT_EQ(label.ValuePtr, nullptr);
	EXPECT_EQ(label.GetStruct(), nullptr);

	// Into a variable and back out; the detached copy no longer follows the variable.
	ExpressionValue var = v.Var(v.LabelVar);
	// The variable gets its own copy of the text; writing to it later does not touch moved.
	var.Store(moved);
	EXPECT_TRUE(var.Equals(moved));
	var.Detach();
	EXPECT_FALSE(var.IsVariable());
	// Written through a fresh reference, because var is by now an owned copy.
	v.LabelTextOf(v.Var(v.LabelVar)) = "variable";
	EXPECT_EQ(v.LabelTextOf(var), LongText);
}

TEST(ExpressionValue, StructsAreReadOnlyThroughBlocksOfTheirLayout)
{
	Vars v;
	ExpressionValue label = v.Var(v.LabelVar);
	ExpressionValue other = ExpressionValue::FromProperty(v.OtherVar);
	// The base struct is refused as well: a LabelBase block holds only the Tag, and reading it as
	// a Label would run past its end for Text and Count.
	const std::pair<const char*, ExpressionValue> sources[] = {
		{ "an int", ExpressionValue::IntValue(1) },
		{ "a struct of another layout", other },
		{ "the base struct", ExpressionValue::Variable(v.Data.Data, StructProp("Base", v.LabelBase)) },
	};
	for (const auto& [name, source] : sources)
	{
		SCOPED_TRACE(name);
		// Comparing is as strict as storing, since both walk the source's block by the target's
		// layout.
		EXPECT_EQ(ErrorOf([&] { label.Store(source); }), "Not a struct value");
		EXPECT_EQ(ErrorOf([&] { label.Equals(source); }), "Not a struct value");
	}

	// Nothing is the struct's default value, as for an omitted argument.
	v.LabelTextOf(label) = LongText;
	// A label with a text differs from the default one; after storing Nothing the two are equal.
	EXPECT_FALSE(label.Equals(ExpressionValue()));
	label.Store(ExpressionValue());
	EXPECT_EQ(v.LabelTextOf(label), "");
	EXPECT_TRUE(label.Equals(ExpressionValue()));

	// A Struct value is a vector only when its block is that large.
	EXPECT_EQ(ErrorOf([&] { other.ToVector(); }), "Not a vector value");
	EXPECT_EQ(ErrorOf([&] { v.Var(v.Vector).Store(other); }), "Not a vector value");
	// Plane has four floats, so its block is large enough, and ToVector takes the first three:
	// index 2 is Z.
	ExpressionValue large = ExpressionValue::FromProperty(StructProp("Plane", FloatStruct("Plane", { "X", "Y", "Z", "W" })));
	static_cast<float*>(large.ValuePtr)[2] = 5;
	EXPECT_EQ(large.ToVector(), vec3T<float>(0, 0, 5));

	// A struct named like an engine type but smaller than it is refused where the variable is made.
	UStructProperty* small = StructProp("Small", FloatStruct("Vector", { "X" }));
	// The struct's name asks for a vector of 12 bytes but its single float has 4. The error comes
	// when the reference is made, before anything could be read through it.
	EXPECT_EQ(ErrorOf([&] { ExpressionValue::Variable(v.Data.Data, small); }), "Property Small is too small for its value kind");
}

TEST(ExpressionValue, ArraysCopyWholeValuesOfTheSameElementLayout)
{
	Vars v;
	ExpressionValue empty = ExpressionValue::FromProperty(v.Ints);
	ASSERT_EQ(empty.GetType(), ExpressionValueType::Array);
	EXPECT_EQ(empty.GetArrayProperty(), v.Ints);
	EXPECT_EQ(static_cast<UArray*>(empty.ValuePtr)->Count, 0u);
	// Even an empty array knows its element property, which it needs to size, copy and compare
	// elements.
	EXPECT_EQ(static_cast<UArray*>(empty.ValuePtr)->ElementProperty, v.Ints->Inner);

	UArray& ints = v.Array(v.Ints);
	// Only the last of the three elements gets a value, so a copy that stopped early would miss
	// the 42.
	ints.Resize(3);
	*static_cast<int32_t*>(ints.ElementAt(2)) = 42;
	// Another property with the same element kind, as a function's parameter is.
	ExpressionValue more = v.Var(v.MoreInts);
	more.Store(v.Var(v.Ints));
	// Stops here on a wrong count, because ElementAt(2) needs three elements.
	ASSERT_EQ(v.Array(v.MoreInts).Count, 3u);
	EXPECT_EQ(*static_cast<int32_t*>(v.Array(v.MoreInts).ElementAt(2)), 42);

	ExpressionValue detached = v.Var(v.Ints);
	// Detaching copies the elements too, so emptying the variable below leaves both detached and
	// its copy at three.
	detached.Detach();
	ExpressionValue copy = detached;
	ints.Resize(0);
	EXPECT_EQ(static_cast<UArray*>(detached.ValuePtr)->Count, 3u);
	EXPECT_EQ(static_cast<UArray*>(copy.ValuePtr)->Count, 3u);
	EXPECT_NE(copy.ValuePtr, detached.ValuePtr);

	// Elements of another kind are refused even though both sides are arrays.
	EXPECT_EQ(ErrorOf([&] { more.Store(v.Var(v.Names)); }), "Not an array value");
	EXPECT_EQ(ErrorOf([&] { more.Store(ExpressionValue::IntValue(0)); }), "Not an array value");
	more.Store(ExpressionValue());
	EXPECT_EQ(v.Array(v.MoreInts).Count, 0u);
	EXPECT_TRUE(more.Equals(ExpressionValue()));
	// The variable is empty by now while copy still has three elements.
	EXPECT_FALSE(more.Equals(copy));
}

TEST(ExpressionValue, FromPropertyGivesEachKindsDefault)
{
	Vars v;
	EXPECT_EQ(ExpressionValue::FromProperty(v.Quat).ToQuat(), quaternionT<float>(0, 0, 0, 1));
	// The property's struct is called Vector, so the value has that kind and not Struct.
	EXPECT_EQ(ExpressionValue::FromProperty(v.Vector).GetType(), ExpressionValueType::Vector);
	EXPECT_EQ(ExpressionValue::FromProperty(v.Str).ToString(), "");
	EXPECT_FALSE(ExpressionValue::FromProperty(v.Flag1).ToBool());
	EXPECT_FALSE(ExpressionValue::FromProperty(v.Int).IsVariable());
	// Pointer properties have no value kind, so even a default cannot be made for them.
	EXPECT_EQ(ErrorOf([] { ExpressionValue::FromProperty(NewProperty<UPointerProperty>("P")); }), "Unsupported expression value property type");
}

TEST(ExpressionValue, VariablesOfABlock)
{
	Vars v;
	v.At<int32_t>(v.Int) = 7;
	ExpressionValue var = v.Var(v.Int);
	EXPECT_EQ(var.ValuePtr, v.Data.ValuePtr(v.Int));
	// The reference remembers its property, which tells it the kind and the layout of what it
	// points at.
	EXPECT_EQ(var.VariableProperty, v.Int);
	EXPECT_EQ(var.ToInt(), 7);
	// From here on var has its own 7, so the 8 written to the block does not reach it.
	var.Detach();
	v.At<int32_t>(v.Int) = 8;
	EXPECT_EQ(var.ToInt(), 7);
	// A text too long for the text's inline buffer, and copied to another value after detaching.
	v.At<std::string>(v.Str) = std::string(40, 's');
	ExpressionValue text = v.Var(v.Str);
	text.Detach();
	v.At<std::string>(v.Str) = "changed";
	ExpressionValue copied = text;
	EXPECT_FALSE(text.IsVariable());
	EXPECT_EQ(text.ToString(), std::string(40, 's'));
	EXPECT_EQ(copied.ToString(), std::string(40, 's'));
	// Without a block there is no variable to refer to, and the result is Nothing rather than an
	// error.
	EXPECT_EQ(ExpressionValue::Variable(nullptr, v.Int).GetType(), ExpressionValueType::Nothing);

	// Detaching reads only the variable's own bytes: a byte at the end of a one-byte block.
	std::unique_ptr<uint8_t[]> tiny(new uint8_t[1]{ 77 });
	// This property belongs to no laid-out struct and is read at the very start of the block.
	// Copying a whole word instead of one byte would run past the allocation.
	UByteProperty* last = NewProperty<UByteProperty>("Last");
	ExpressionValue lastVar = ExpressionValue::Variable(tiny.get(), last);
	lastVar.Detach();
	tiny[0] = 0;
	EXPECT_EQ(lastVar.ToByte(), 77);

	// A struct-kind reference through a property that holds no struct cannot be detached.
	UIntProperty* notStruct = NewProperty<UIntProperty>("NotStruct");
	// Sets the kind by hand, so that it disagrees with the property's class. Making the reference
	// still succeeds; the mismatch is raised when Detach needs the struct's layout to copy the
	// block.
	notStruct->ValueType = ExpressionValueType::Struct;
	ExpressionValue wrong = ExpressionValue::Variable(v.Data.Data, notStruct);
	EXPECT_EQ(ErrorOf([&] { wrong.Detach(); }), "Could not cast object NotStruct (class None) to StructProperty");
}
