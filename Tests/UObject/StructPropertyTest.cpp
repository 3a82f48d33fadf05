/*
 * Runs struct properties through size and kind, copying, comparison, binary and tagged saving,
 * text and export text. A test lays out a struct from member properties, wraps it in a struct
 * property and holds its values in CompositeValue storage, which the property then works on
 * through raw pointers. Members are reached by adding their DataOffset to the start of the value,
 * so a layout has to exist before a value is made. Refused input is checked by the exact message
 * that ErrorOf returns.
 */
#include "CompositeTestSupport.h"

namespace
{
	// A struct of a string, an int and a string member of two elements, derived from a struct with a
	// name member, so the layout holds the base member first.
	struct LabelFixture
	{
		// The member initialisers below run before this body, so the four member properties
		// already exist here. Base has to be made before Label, which derives from it, and Label
		// before Prop.
		LabelFixture()
		{
			Base = MakeStruct("LabelBase", { Tag });
			Label = MakeStruct("Label", { Text, Count, Lines }, Base);
			Prop = MakeStructProperty("Label", Label);
		}

		// Elements of a member array lie one after another from the member's offset, so i steps by
		// whole strings. The index is not checked; Lines has two elements, so 0 and 1 are the
		// valid values.
		std::string& Line(const CompositeValue& value, int i) const
		{
			return reinterpret_cast<std::string*>(static_cast<uint8_t*>(value.Ptr()) + Lines->DataOffset)[i];
		}
		std::string& TextOf(const CompositeValue& value) const { return *reinterpret_cast<std::string*>(static_cast<uint8_t*>(value.Ptr()) + Text->DataOffset); }
		int32_t& CountOf(const CompositeValue& value) const { return *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(value.Ptr()) + Count->DataOffset); }

		UNameProperty* Tag = NewProperty<UNameProperty>("Tag");
		UStrProperty* Text = NewProperty<UStrProperty>("Text");
		UIntProperty* Count = NewProperty<UIntProperty>("Count");
		UStrProperty* Lines = NewProperty<UStrProperty>("Lines", 2);
		UStruct* Base = nullptr;
		UStruct* Label = nullptr;
		UStructProperty* Prop = nullptr;
	};
}

TEST(StructProperty, ValueKindFollowsTheStructName)
{
	// The struct is built alike in each case and has 12 bytes, so a different kind can only come
	// from its name. The lower-case "rotator" shows that case is ignored, and "Plane" that a name
	// without a kind of its own gives the general Struct.
	const std::pair<const char*, ExpressionValueType> cases[] = {
		{ "Vector", ExpressionValueType::Vector },
		{ "rotator", ExpressionValueType::Rotator },
		{ "Color", ExpressionValueType::Color },
		{ "Coords", ExpressionValueType::Coords },
		{ "Quat", ExpressionValueType::Quat },
		{ "Plane", ExpressionValueType::Struct },
	};
	for (const auto& [name, kind] : cases)
	{
		SCOPED_TRACE(name);
		UStructProperty* prop = MakeStructProperty("Value", MakeVectorStruct(name));
		EXPECT_EQ(prop->ValueType, kind);
		EXPECT_EQ(prop->Size(), 12u);
		EXPECT_EQ(prop->Alignment(), 4u);
	}
	// A property to which no struct was assigned still answers: it takes no space, its alignment
	// of 1 moves no offset, and null values can be printed and compared.
	UStructProperty* empty = NewProperty<UStructProperty>("Empty");
	EXPECT_EQ(empty->ValueType, ExpressionValueType::Struct);
	EXPECT_EQ(empty->Size(), 0u);
	EXPECT_EQ(empty->Alignment(), 1u);
	EXPECT_EQ(empty->GetValueText(nullptr), "null struct");
	EXPECT_TRUE(empty->ValuesEqual(nullptr, nullptr));
}

TEST(StructProperty, MemoryOperationsCoverEveryMemberAndElement)
{
	LabelFixture f;
	CompositeValue a(f.Prop);
	CompositeValue b(f.Prop);
	EXPECT_TRUE(f.Prop->ValuesEqual(a.Ptr(), b.Ptr()));
	// Long texts live outside the string object, so a shallow copy or a missed destruction shows under
	// the sanitizers.
	f.TextOf(a) = std::string(100, 't');
	// The second element is used because an operation that handled just the first would still pass
	// with element 0.
	f.Line(a, 1) = std::string(100, 'l');
	f.CountOf(a) = 3;
	EXPECT_FALSE(f.Prop->ValuesEqual(a.Ptr(), b.Ptr()));

	f.Prop->CopyValue(b.Ptr(), a.Ptr());
	EXPECT_TRUE(f.Prop->ValuesEqual(a.Ptr(), b.Ptr()));
	EXPECT_EQ(f.Line(b, 1), std::string(100, 'l'));
	// Changing the source after the copy shows that b holds a string of its own rather than
	// sharing a's buffer.
	f.Line(a, 1) = "changed";
	EXPECT_EQ(f.Line(b, 1), std::string(100, 'l'));

	// CopyConstruct builds a value in raw bytes, where CopyValue above assigned over a live one.
	// The buffer has no destructor that knows the members, so the Destruct call below has to end
	// their lives. The size is asserted first because a larger struct would be written past the
	// array.
	alignas(8) uint8_t copy[256];
	ASSERT_LE(f.Prop->Size(), sizeof(copy));
	f.Prop->CopyConstruct(copy, b.Ptr());
	EXPECT_TRUE(f.Prop->ValuesEqual(copy, b.Ptr()));
	f.Prop->Destruct(copy);
}

TEST(StructProperty, OrderIsLessAsSoonAsAnyMemberIsLess)
{
	UIntProperty* first = NewProperty<UIntProperty>("A");
	UIntProperty* second = NewProperty<UIntProperty>("B");
	UStructProperty* prop = MakeStructProperty("Pair", MakeStruct("IntPair", { first, second }));
	CompositeValue a(prop);
	CompositeValue b(prop);
	auto set = [&](const CompositeValue& v, int x, int y) { v.Set("(A=" + std::to_string(x) + ",B=" + std::to_string(y) + ")"); };
	set(a, 5, 1);
	set(b, 2, 9);
	// With a = (5,1) and b = (2,9), a is less through B, as 1 < 9, and b is less through A, as 2 <
	// 5. Both directions therefore hold at once.
	EXPECT_TRUE(prop->ValueLess(a.Ptr(), b.Ptr()));
	EXPECT_TRUE(prop->ValueLess(b.Ptr(), a.Ptr()));
	set(b, 5, 1);
	// Equal values have no member that is less, so the result is false.
	EXPECT_FALSE(prop->ValueLess(a.Ptr(), b.Ptr()));
}

TEST(StructProperty, TaggedAndBinaryForms)
{
	UStructProperty* vector = MakeStructProperty("Location", MakeVectorStruct());
	CompositeValue value(vector);
	value.Set("(X=1,Y=2,Z=3)");

	WriterFixture w;
	PropertyHeader header;
	// The header carries the type and struct name apart from the value bytes. LoadValue gets it
	// back below and compares both with the property before it accepts the value.
	vector->SaveHeader(value.Ptr(), header);
	EXPECT_EQ(header.Type, PropertyTagStruct);
	EXPECT_EQ(header.StructName.ToString(), "Vector");
	vector->SaveValue(value.Ptr(), w.Writer);
	std::vector<uint8_t> bytes = w.Take();
	// Three members of 4 bytes each: the value is written without member names, count or padding.
	ASSERT_EQ(bytes.size(), 12u);

	Package* package = MakeMemoryPackage(69);
	CompositeValue loaded(vector);
	auto stream = StreamOver(package, bytes);
	vector->LoadValue(loaded.Ptr(), *stream, header);
	EXPECT_TRUE(vector->ValuesEqual(loaded.Ptr(), value.Ptr()));
	// Nothing may be left over, since in a package the next value starts right where this one
	// ends.
	EXPECT_EQ(stream->BytesLeft(), 0);

	// Rotator has the same 12-byte layout as Vector, so the bytes would fit; the struct name in
	// the header is what refuses them.
	UStructProperty* rotator = MakeStructProperty("Rotation", MakeVectorStruct("Rotator"));
	auto again = StreamOver(package, bytes);
	EXPECT_EQ(ErrorOf([&] { rotator->LoadValue(loaded.Ptr(), *again, header); }),
		"Encountered struct 'Vector' does not match expected struct property 'Rotator'");
	header.Type = PropertyTagInt;
	EXPECT_EQ(ErrorOf([&] { vector->LoadValue(loaded.Ptr(), *again, header); }), "Property value does not match property type!");

	// A struct without members and a property without a struct are separate errors, and the second
	// names the property.
	UStructProperty* none = MakeStructProperty("Nothing", MakeStruct("NoMembers", {}));
	EXPECT_EQ(ErrorOf([&] { none->SaveValue(value.Ptr(), w.Writer); }), "Struct has no properties");
	EXPECT_EQ(ErrorOf([&] { none->LoadStructMemberValue(loaded.Ptr(), *again); }), "Struct has no properties");
	UStructProperty* unset = NewProperty<UStructProperty>("Unset");
	EXPECT_EQ(ErrorOf([&] { unset->SaveValue(value.Ptr(), w.Writer); }), "Struct property Unset has no struct");
}

TEST(StructProperty, BinaryFormHoldsBaseMembersFirstAndEachMemberOnce)
{
	LabelFixture f;
	CompositeValue value(f.Prop);
	// The text form does not reach the base member Tag, so it is written through the start of the
	// value, where the base layout begins.
	f.Prop->SetValueFromString(value.Ptr(), "(Text=\"hi\",Count=7,Lines=\"first\")");
	*reinterpret_cast<NameString*>(value.Ptr()) = NameString("None");

	WriterFixture w;
	// String lengths count the closing zero, so "hi" has length 3 and "first" length 6. With one
	// byte for the name and four for Count in little-endian order, that gives 1 + 4 + 4 + 7 = 16
	// bytes.
	f.Prop->SaveStructMemberValue(value.Ptr(), w.Writer);
	// Tag (name index 0), Text (length 3, "hi", 0), Count 7, Lines element 0 only.
	EXPECT_EQ(w.Take(), Bytes({ 0, 3, 'h', 'i', 0, 7, 0, 0, 0, 6, 'f', 'i', 'r', 's', 't', 0 }));
}

TEST(StructProperty, TextFormsReadBackAsTheSameValue)
{
	LabelFixture f;
	CompositeValue value(f.Prop);
	EXPECT_EQ(value.Text(), "(Text=\"\", Count=0, Lines=\"\")");

	// Only the members named change; members of the base struct have no text form.
	value.Set("(Count=4)");
	value.Set("(Text=\"a\")");
	EXPECT_EQ(value.Text(), "(Text=\"a\", Count=4, Lines=\"\")");
	// The name of a base member is passed over without an error, and Tag stays None.
	value.Set("(Tag=Ignored)");
	EXPECT_TRUE(reinterpret_cast<NameString*>(value.Ptr())->IsNone());

	// Texts with the characters of the list form itself survive printing and reading back. (The text form
	// has no escapes: a text holding a quote followed by a comma cannot be told from the end of a value.)
	const char* const texts[] = { "plain", "with, comma", "par(en)s", "quote\"inside", "\"quoted\"", "", "=", "(nested=1), x)" };
	for (const char* text : texts)
	{
		SCOPED_TRACE(text);
		CompositeValue source(f.Prop);
		CompositeValue target(f.Prop);
		f.TextOf(source) = text;
		f.CountOf(source) = 12;
		// The text form prints a single value for Lines, so element 0 is the one that can make the
		// round trip.
		f.Line(source, 0) = text;
		target.Set(source.Text());
		EXPECT_EQ(f.TextOf(target), text);
		EXPECT_EQ(f.CountOf(target), 12);
		EXPECT_EQ(f.Line(target, 0), text);
	}

	// Both outer parentheses are required, and each message quotes the whole text it was given.
	EXPECT_EQ(ErrorOf([&] { value.Set("Count=1"); }), "( not found in the property string: Count=1");
	EXPECT_EQ(ErrorOf([&] { value.Set("(Count=1"); }), ") not found in the property string: (Count=1");
}

TEST(StructProperty, NestedStructTextsReadBack)
{
	UStruct* vector = MakeVectorStruct();
	UStruct* coords = MakeStruct("Coords", { MakeStructProperty("Origin", vector), MakeStructProperty("XAxis", vector) });
	UStructProperty* prop = MakeStructProperty("Frame", coords);
	CompositeValue source(prop);
	// The commas inside the inner parentheses must not end the outer member. XAxis names only Z,
	// so its X and Y keep their zeros, as the printed text shows.
	source.Set("(Origin=(X=1,Y=2,Z=3),XAxis=(Z=-1))");
	EXPECT_EQ(source.Text(),
		"(Origin=(X=1.000000, Y=2.000000, Z=3.000000), XAxis=(X=0.000000, Y=0.000000, Z=-1.000000))");
	CompositeValue target(prop);
	target.Set(source.Text());
	EXPECT_TRUE(prop->ValuesEqual(source.Ptr(), target.Ptr()));
}

TEST(StructProperty, ExportTextListsTheMembersThatDiffer)
{
	UStruct* vector = MakeVectorStruct();
	UIntProperty* slots = NewProperty<UIntProperty>("Slots", 3);
	UStruct* slotted = MakeStruct("Slotted", { NewProperty<UIntProperty>("Size"), slots });
	UStructProperty* location = MakeStructProperty("Location", vector);
	UStructProperty* points = MakeStructProperty("Points", vector, 2);
	UStructProperty* slotValue = MakeStructProperty("Slotted", slotted);
	UClass* parent = MakeClass("StructExportParent", nullptr, { location, points, slotValue });
	UClass* child = MakeClass("StructExportChild", parent, {});
	// The values come from the child class's own default data and are compared with those of the
	// object passed as defaults. Nothing but differing members is printed, and no line appears
	// when there are none.
	auto exported = [&](UProperty* prop, UObject* defaults, int index = 0) {
		std::string out;
		prop->GetExportText(out, "\t", child, defaults, index);
		return out;
	};

	EXPECT_EQ(exported(location, parent), "");
	location->SetValueFromString(child->PropertyValuePtr(location), "(X=1,Z=2)");
	// Unlike the text from CompositeValue, export text puts no space after the comma and ends the
	// line with a carriage return and line feed.
	EXPECT_EQ(exported(location, parent), "\tLocation=(X=1.000000,Z=2.000000)\r\n");
	// Without defaults members are compared with zero, so Y is left out here too.
	EXPECT_EQ(exported(location, nullptr), "\tLocation=(X=1.000000,Z=2.000000)\r\n");
	// Now X is 1 in both classes and drops out, which leaves Z as the only difference.
	location->SetValueFromString(parent->PropertyValuePtr(location), "(X=1)");
	EXPECT_EQ(exported(location, parent), "\tLocation=(Z=2.000000)\r\n");

	// Elements of a struct array carry their index; elements of an array member print their own values.
	uint8_t* second = static_cast<uint8_t*>(child->PropertyData.ValuePtr(points, 1));
	points->SetValueFromString(second, "(Y=5)");
	EXPECT_EQ(exported(points, parent, 1), "\tPoints(1)=(Y=5.000000)\r\n");
	EXPECT_EQ(exported(points, parent, 0), "");
	// Points has two elements, so 2 is the first index outside it.
	EXPECT_EQ(ErrorOf([&] { exported(points, parent, 2); }), "UStructProperty::GetExportText index out of bounds");
	// Adds the offset of Slots inside the struct to the start of the struct value. Slots(0) and
	// Size are left at zero like the parent's, so the line below lists elements 1 and 2 alone.
	int32_t* slotValues = reinterpret_cast<int32_t*>(static_cast<uint8_t*>(child->PropertyValuePtr(slotValue)) + slots->DataOffset);
	slotValues[1] = 4;
	slotValues[2] = 6;
	EXPECT_EQ(exported(slotValue, parent), "\tSlotted=(Slots(1)=4,Slots(2)=6)\r\n");

	// Defaults whose property of that name holds another struct are not compared.
	UClass* other = MakeClass("StructExportOther", nullptr, { MakeStructProperty("Location", slotted) });
	EXPECT_EQ(exported(location, other), "\tLocation=(X=1.000000,Z=2.000000)\r\n");
}
