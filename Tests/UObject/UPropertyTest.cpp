#include "ObjectTestSupport.h"

#include "Package/PropertyHeader.h"
#include "Support/MemoryStreams.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
	// One value of a property in memory, constructed and destroyed by the property.
	class ValueBox
	{
	public:
		explicit ValueBox(UProperty* prop) : Prop(prop)
		{
			std::memset(Storage, 0, sizeof(Storage));
			Prop->Construct(Storage);
		}
		~ValueBox() { Prop->Destruct(Storage); }
		ValueBox(const ValueBox&) = delete;
		ValueBox& operator=(const ValueBox&) = delete;

		void* Ptr() { return Storage; }
		std::string Text() const { return Prop->GetValueText(Storage); }
		void Set(const std::string& text) { Prop->SetValueFromString(Storage, text); }
		template<typename T>
		T& As() { return *reinterpret_cast<T*>(Storage); }

		UProperty* Prop;
		alignas(16) uint8_t Storage[64];
	};

	using PropertyMaker = std::function<UProperty*()>;

	template<typename T>
	PropertyMaker Make()
	{
		return [] { return NewProperty<T>("Value"); };
	}

	UEnum* MakeEnum(std::initializer_list<const char*> names)
	{
		UEnum* e = NewField<UEnum>("EMode");
		for (const char* name : names)
			e->ElementNames.push_back(NameString(name));
		return e;
	}

	PropertyMaker MakeEnumByte()
	{
		return []
		{
			UByteProperty* prop = NewProperty<UByteProperty>("Mode");
			prop->Enum = MakeEnum({ "MODE_Off", "MODE_On", "MODE_Auto" });
			return prop;
		};
	}
}

TEST(ScalarProperties, ConstructionGivesKindAndInitialFields)
{
	struct Case
	{
		const char* What;
		PropertyMaker Maker;
		ExpressionValueType Kind;
		size_t Size;
		size_t Alignment;
	};
	const Case cases[] = {
		{ "byte", Make<UByteProperty>(), ExpressionValueType::Byte, 1, 1 },
		{ "int", Make<UIntProperty>(), ExpressionValueType::Int, 4, 4 },
		{ "bool", Make<UBoolProperty>(), ExpressionValueType::Bool, 4, 4 },
		{ "float", Make<UFloatProperty>(), ExpressionValueType::Float, 4, 4 },
		{ "name", Make<UNameProperty>(), ExpressionValueType::Name, 8, 4 },
		{ "object", Make<UObjectProperty>(), ExpressionValueType::Object, 8, 8 },
		{ "class", Make<UClassProperty>(), ExpressionValueType::Object, 8, 8 },
		{ "pointer", Make<UPointerProperty>(), ExpressionValueType::Nothing, 8, 8 },
		{ "any", Make<UAnyProperty>(), ExpressionValueType::Nothing, 1, 1 },
		{ "plain", Make<UPropertyT<int>>(), ExpressionValueType::Nothing, 4, 4 },
		{ "str", Make<UStrProperty>(), ExpressionValueType::String, sizeof(std::string), alignof(std::string) },
		{ "string", Make<UStringProperty>(), ExpressionValueType::String, sizeof(std::string), alignof(std::string) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		UProperty* prop = c.Maker();
		EXPECT_EQ(prop->ValueType, c.Kind);
		EXPECT_EQ(prop->Size(), c.Size);
		EXPECT_EQ(prop->Alignment(), c.Alignment);
		EXPECT_EQ(prop->ArrayDim, 1);
		EXPECT_EQ(prop->PropertyFlags, 0u);
		EXPECT_TRUE(prop->Category.IsNone());
		EXPECT_EQ(prop->DataOffset, 0u);
		EXPECT_EQ(prop->BitfieldMask, 1u);
		EXPECT_EQ(prop->SuperField, nullptr);
		EXPECT_EQ(prop->Next, nullptr);
	}
}

TEST(ScalarProperties, TextFormsRoundTripThroughTheirParsers)
{
	struct Case
	{
		const char* What;
		PropertyMaker Maker;
		std::string Input;
		std::string Text;
		bool Zero;
	};
	const Case cases[] = {
		{ "int", Make<UIntProperty>(), " -5xyz", "-5", false },
		{ "int max", Make<UIntProperty>(), "2147483647", "2147483647", false },
		{ "int zero", Make<UIntProperty>(), "0", "0", true },
		{ "float", Make<UFloatProperty>(), "0.1", "0.100000", false },
		{ "float negative zero", Make<UFloatProperty>(), "-0.0", "-0.000000", true },
		{ "float large", Make<UFloatProperty>(), "1e20", "100000002004087734272.000000", false },
		{ "float nan", Make<UFloatProperty>(), "nan", "nan", false },
		{ "bool capitals", Make<UBoolProperty>(), "TRUE", "True", false },
		{ "bool one", Make<UBoolProperty>(), "1", "True", false },
		{ "bool zero", Make<UBoolProperty>(), "0", "False", true },
		{ "name", Make<UNameProperty>(), "MixedCase", "MixedCase", false },
		{ "name empty", Make<UNameProperty>(), "", "None", true },
		{ "byte", Make<UByteProperty>(), "300", "44", false },
		{ "enum by number", MakeEnumByte(), "1", "MODE_On", false },
		{ "enum beyond its names", MakeEnumByte(), "7", "7", false },
		{ "enum by name in another case", MakeEnumByte(), "mode_auto", "MODE_Auto", false },
		{ "enum unknown name", MakeEnumByte(), "MODE_Nope", "MODE_Off", true },
		{ "enum signed text takes the name path", MakeEnumByte(), "-1", "MODE_Off", true },
		{ "str keeps quotes inside", Make<UStrProperty>(), "a\"b\\c", "\"a\"b\\c\"", false },
		{ "string", Make<UStringProperty>(), "Hello", "\"Hello\"", false },
		{ "string empty", Make<UStringProperty>(), "", "\"\"", true },
		{ "pointer", Make<UPointerProperty>(), "123", "pointer", false },
		{ "any", Make<UAnyProperty>(), "123", "?", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		ValueBox box(c.Maker());
		box.Set(c.Input);
		EXPECT_EQ(box.Text(), c.Text);
		EXPECT_EQ(box.Prop->IsZeroValue(box.Ptr()), c.Zero);
	}
}

TEST(ScalarProperties, BadTextsRaiseTheirParsersErrors)
{
	struct Case
	{
		PropertyMaker Maker;
		std::string Input;
		std::string Error;
	};
	const Case cases[] = {
		{ Make<UBoolProperty>(), "yes", "Invalid bool value given to SetValueFromString(): yes" },
		{ Make<UBoolProperty>(), "", "Invalid bool value given to SetValueFromString(): " },
		{ Make<UBoolProperty>(), " true", "Invalid bool value given to SetValueFromString():  true" },
		{ Make<UIntProperty>(), "abc", "stoi (value = abc)" },
		{ Make<UIntProperty>(), "2147483648", "stoi (value = 2147483648)" },
		{ Make<UByteProperty>(), "99999999999", "stoi (value = 99999999999)" },
		{ Make<UFloatProperty>(), "x1", "stof (value = x1)" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Input);
		ValueBox box(c.Maker());
		box.Prop->SetValueFromString(box.Ptr(), "1");
		std::string before = box.Text();
		EXPECT_EQ(ErrorOf([&] { box.Set(c.Input); }), c.Error);
		EXPECT_EQ(box.Text(), before);
	}
}

TEST(ScalarProperties, ComparisonsFollowEachKind)
{
	struct Case
	{
		const char* What;
		PropertyMaker Maker;
		std::string A;
		std::string B;
		bool Equal;
		bool Less;
	};
	const Case cases[] = {
		{ "int signed", Make<UIntProperty>(), "-1", "1", false, true },
		{ "byte unsigned", Make<UByteProperty>(), "200", "100", false, false },
		{ "float", Make<UFloatProperty>(), "0.5", "0.25", false, false },
		{ "float nan", Make<UFloatProperty>(), "nan", "nan", false, false },
		{ "float signed zeros", Make<UFloatProperty>(), "-0", "0", true, false },
		{ "name ignores case", Make<UNameProperty>(), "FooCompare", "FOOCOMPARE", true, false },
		{ "bool clear before set", Make<UBoolProperty>(), "false", "true", false, true },
		{ "string case-sensitive", Make<UStrProperty>(), "abc", "ABC", false, false },
		{ "string bytes", Make<UStrProperty>(), "abc", "abd", false, true },
		{ "string prefix first", Make<UStringProperty>(), "ab", "abc", false, true },
		{ "string high bytes after ascii", Make<UStrProperty>(), "a", "\xe9", false, true },
		{ "any always equal", Make<UAnyProperty>(), "", "", true, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		UProperty* prop = c.Maker();
		ValueBox a(prop), b(prop);
		a.Set(c.A);
		b.Set(c.B);
		EXPECT_EQ(prop->ValuesEqual(a.Ptr(), b.Ptr()), c.Equal);
		EXPECT_EQ(prop->ValueLess(a.Ptr(), b.Ptr()), c.Less);
	}

	// Each name prints the spelling it was made from.
	UProperty* name = NewProperty<UNameProperty>("N");
	ValueBox first(name), second(name);
	first.Set("FooSpelling");
	second.Set("FOOSPELLING");
	EXPECT_EQ(first.Text(), "FooSpelling");
	EXPECT_EQ(second.Text(), "FOOSPELLING");
}

TEST(ScalarProperties, BoolsTouchOnlyTheirOwnBit)
{
	UBoolProperty* low = NewProperty<UBoolProperty>("Low");
	UBoolProperty* high = NewProperty<UBoolProperty>("High");
	high->BitfieldMask = 0x80000000u;
	uint32_t word = 0;
	high->Construct(&word);
	high->SetValue(&word, true);

	Package* package = MakeMemoryPackage(69);
	PropertyHeader header;
	header.Type = PropertyTagBool;
	header.BoolValue = true;
	auto stream = StreamOver(package, {});
	low->LoadValue(&word, *stream, header);
	EXPECT_EQ(word, 0x80000001u);

	// As a struct member only the byte 1 means true.
	auto member = StreamOver(package, { 2 });
	low->LoadStructMemberValue(&word, *member);
	EXPECT_EQ(word, 0x80000000u);

	uint32_t other = 0x00000001u;
	high->CopyValue(&other, &word);
	EXPECT_EQ(other, 0x80000001u);
	high->Construct(&other);
	EXPECT_EQ(other, 1u);
	EXPECT_TRUE(high->ValuesEqual(&word, &word));
	EXPECT_FALSE(high->ValuesEqual(&word, &other));
}

namespace
{
	// One tagged value given to a property: what it reads, how far the stream moves, or the error.
	struct TagCase
	{
		const char* What;
		PropertyMaker Maker;
		int32_t TagType;
		int32_t TagSize;
		std::vector<uint8_t> Bytes;
		std::string Text;
		int64_t Consumed;
		std::string Error;
	};

	void RunTagCases(std::initializer_list<TagCase> cases)
	{
		Package* package = MakeMemoryPackage(69, { "None", "First", "Second" });
		for (const TagCase& c : cases)
		{
			SCOPED_TRACE(c.What);
			ValueBox box(c.Maker());
			std::string before = box.Text();
			PropertyHeader header;
			header.Type = c.TagType;
			header.Size = c.TagSize;
			auto stream = StreamOver(package, c.Bytes);
			EXPECT_EQ(ErrorOf([&] { box.Prop->LoadValue(box.Ptr(), *stream, header); }), c.Error);
			EXPECT_EQ(box.Text(), c.Error.empty() ? c.Text : before);
			EXPECT_EQ(stream->Tell(), c.Consumed);
		}
	}
}

TEST(ScalarProperties, TaggedValuesReadExactlyTheirBytes)
{
	RunTagCases({
		{ "byte", Make<UByteProperty>(), PropertyTagByte, 1, { 0xC8 }, "200", 1, "" },
		{ "int", Make<UIntProperty>(), PropertyTagInt, 4, { 0xFE, 0xFF, 0xFF, 0xFF }, "-2", 4, "" },
		{ "float", Make<UFloatProperty>(), PropertyTagFloat, 4, { 0x00, 0x00, 0xC0, 0x3F }, "1.500000", 4, "" },
		{ "name", Make<UNameProperty>(), PropertyTagName, 1, { 0x02 }, "Second", 1, "" },
		{ "plain property reads nothing", Make<UPropertyT<int>>(), PropertyTagNone, 0, { 0x55 }, "?", 0, "" },
		{ "any reads nothing", Make<UAnyProperty>(), PropertyTagNone, 0, { 0x55 }, "?", 0, "" },
		{ "string", Make<UStringProperty>(), PropertyTagString, 6, { 'H', 'e', 'l', 'l', 'o', 0, 'X' }, "\"Hello\"", 6, "" },
		{ "string with a zero inside", Make<UStringProperty>(), PropertyTagString, 6, { 'A', 0, 'b', 'c', 'd', 'e', 'X' }, "\"A\"", 6, "" },
		{ "string without a zero", Make<UStringProperty>(), PropertyTagString, 3, { 'a', 'b', 'c', 'X' }, "\"abc\"", 3, "" },
		{ "string of size 0", Make<UStringProperty>(), PropertyTagString, 0, { 'X' }, "\"\"", 0, "" },
		{ "str in its own form", Make<UStrProperty>(), PropertyTagStr, 4, { 0x04, 'a', 'b', 'c', 0 }, "\"abc\"", 5, "" },
		{ "str in the fixed form", Make<UStrProperty>(), PropertyTagString, 4, { 'x', 'y', 0, 'z', 'X' }, "\"xy\"", 4, "" },
	});
}

TEST(ScalarProperties, TaggedValuesOfAnotherTypeOrPastTheEndFail)
{
	// Nothing is read and the value stays as it was.
	const std::string mismatch = "Property value does not match property type!";
	const std::string end = "Unexpected end of file";
	RunTagCases({
		{ "int given a float", Make<UIntProperty>(), PropertyTagFloat, 4, { 1, 2, 3, 4 }, "", 0, mismatch },
		{ "byte given an int", Make<UByteProperty>(), PropertyTagInt, 4, { 1, 2, 3, 4 }, "", 0, mismatch },
		{ "string given a str", Make<UStringProperty>(), PropertyTagStr, 2, { 2, 'a', 0 }, "", 0, mismatch },
		{ "str given a name", Make<UStrProperty>(), PropertyTagName, 1, { 0 }, "", 0, mismatch },
		{ "bool given an int", Make<UBoolProperty>(), PropertyTagInt, 4, { 1, 2, 3, 4 }, "", 0, mismatch },
		{ "plain property given an int", Make<UPropertyT<int>>(), PropertyTagInt, 4, { 1, 2, 3, 4 }, "", 0, mismatch },
		{ "int cut short", Make<UIntProperty>(), PropertyTagInt, 4, { 1, 2 }, "", 0, end },
		{ "string past the end", Make<UStringProperty>(), PropertyTagString, 9, { 'a', 'b', 0 }, "", 0, end },
		{ "string of negative size", Make<UStringProperty>(), PropertyTagString, -1, { 'a' }, "", 0, end },
	});
}

TEST(ScalarProperties, PointersCarryOnlyTheirLow32Bits)
{
	ValueBox box(NewProperty<UPointerProperty>("Handle"));
	box.As<uintptr_t>() = 0xAAAAAAAA00000000u;
	Package* package = MakeMemoryPackage(69);
	PropertyHeader header;
	header.Type = PropertyTagInt;
	auto stream = StreamOver(package, { 0x78, 0x56, 0x34, 0x12 });
	box.Prop->LoadValue(box.Ptr(), *stream, header);
	EXPECT_EQ(box.As<uintptr_t>(), 0xAAAAAAAA12345678u);

	WriterFixture out;
	box.Prop->SaveValue(box.Ptr(), out.Writer);
	EXPECT_EQ(out.Take(), (std::vector<uint8_t> { 0x78, 0x56, 0x34, 0x12 }));
}

TEST(ScalarProperties, SavedValuesCarryTheirTagTypeAndBytes)
{
	struct Case
	{
		const char* What;
		PropertyMaker Maker;
		std::string Value;
		int32_t TagType;
		std::vector<uint8_t> Tagged;
		std::vector<uint8_t> Member;
	};
	const Case cases[] = {
		{ "byte", Make<UByteProperty>(), "7", PropertyTagByte, { 7 }, { 7 } },
		{ "int", Make<UIntProperty>(), "100", PropertyTagInt, { 100, 0, 0, 0 }, { 100, 0, 0, 0 } },
		{ "float", Make<UFloatProperty>(), "-2", PropertyTagFloat, { 0, 0, 0, 0xC0 }, { 0, 0, 0, 0xC0 } },
		{ "bool", Make<UBoolProperty>(), "true", PropertyTagBool, {}, { 1 } },
		{ "name", Make<UNameProperty>(), "SavedName", PropertyTagName, { 1 }, { 1 } },
		{ "pointer", Make<UPointerProperty>(), "", PropertyTagInt, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
		{ "plain property", Make<UPropertyT<int>>(), "", PropertyTagNone, {}, {} },
		{ "any", Make<UAnyProperty>(), "", PropertyTagNone, {}, {} },
		{ "string", Make<UStringProperty>(), "Hello", PropertyTagString, { 'H', 'e', 'l', 'l', 'o', 0 }, { 'H', 'e', 'l', 'l', 'o', 0 } },
		{ "str", Make<UStrProperty>(), "Hello", PropertyTagStr, { 6, 'H', 'e', 'l', 'l', 'o', 0 }, { 6, 'H', 'e', 'l', 'l', 'o', 0 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		ValueBox box(c.Maker());
		box.Set(c.Value);
		PropertyHeader header;
		box.Prop->SaveHeader(box.Ptr(), header);
		EXPECT_EQ(header.Type, c.TagType);
		EXPECT_EQ(header.BoolValue, c.TagType == PropertyTagBool);

		WriterFixture out;
		box.Prop->SaveValue(box.Ptr(), out.Writer);
		EXPECT_EQ(out.Take(), c.Tagged);
		box.Prop->SaveStructMemberValue(box.Ptr(), out.Writer);
		EXPECT_EQ(out.Take(), c.Member);
	}
}

TEST(ScalarProperties, StructMembersUseTheUntaggedForm)
{
	struct Case
	{
		const char* What;
		PropertyMaker Maker;
		std::vector<uint8_t> Bytes;
		std::string Text;
		std::string Error;
	};
	const Case cases[] = {
		{ "byte", Make<UByteProperty>(), { 9 }, "9", "" },
		{ "int", Make<UIntProperty>(), { 1, 1, 0, 0 }, "257", "" },
		{ "float", Make<UFloatProperty>(), { 0, 0, 0x80, 0x3F }, "1.000000", "" },
		{ "name", Make<UNameProperty>(), { 1 }, "First", "" },
		{ "str", Make<UStrProperty>(), { 3, 'h', 'i', 0 }, "\"hi\"", "" },
		{ "string", Make<UStringProperty>(), { 'h', 0 }, "\"\"", "Unsupported struct member type" },
		{ "any", Make<UAnyProperty>(), { 0 }, "?", "Unsupported struct member type" },
	};
	Package* package = MakeMemoryPackage(69, { "None", "First" });
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		ValueBox box(c.Maker());
		auto stream = StreamOver(package, c.Bytes);
		EXPECT_EQ(ErrorOf([&] { box.Prop->LoadStructMemberValue(box.Ptr(), *stream); }), c.Error);
		EXPECT_EQ(box.Text(), c.Text);
	}
}

TEST(ScalarProperties, ValuesSurviveASaveAndALoad)
{
	Package* package = MakeMemoryPackage(69);
	for (PropertyMaker maker : { Make<UIntProperty>(), Make<UFloatProperty>(), Make<UStrProperty>(), Make<UStringProperty>(), Make<UByteProperty>() })
	{
		ValueBox saved(maker());
		saved.Set(saved.Prop->ValueType == ExpressionValueType::String ? "some text" : "42");
		PropertyHeader header;
		saved.Prop->SaveHeader(saved.Ptr(), header);
		WriterFixture out;
		saved.Prop->SaveValue(saved.Ptr(), out.Writer);
		std::vector<uint8_t> bytes = out.Take();
		header.Size = static_cast<int32_t>(bytes.size());

		SCOPED_TRACE(saved.Text());
		ValueBox loaded(saved.Prop);
		auto stream = StreamOver(package, bytes);
		loaded.Prop->LoadValue(loaded.Ptr(), *stream, header);
		EXPECT_TRUE(saved.Prop->ValuesEqual(saved.Ptr(), loaded.Ptr()));
		EXPECT_EQ(stream->BytesLeft(), 0);
	}
}

TEST(PropertyElements, OperationsRunOverEveryElement)
{
	UStrProperty* texts = NewProperty<UStrProperty>("Texts", 3);
	UClass* cls = MakeClass("Holder", nullptr, { texts });
	void* a = cls->PropertyData.ValuePtr(texts);
	PropertyData copy;
	copy.Init(cls);
	void* b = copy.ValuePtr(texts);
	*static_cast<std::string*>(cls->PropertyData.ValuePtr(texts, 2)) = "z";
	EXPECT_FALSE(texts->ElementsEqual(a, b));
	EXPECT_FALSE(texts->ElementsLess(a, b));
	EXPECT_TRUE(texts->ElementsLess(b, a));
	texts->CopyElements(b, a);
	EXPECT_TRUE(texts->ElementsEqual(a, b));
	EXPECT_EQ(*static_cast<std::string*>(copy.ValuePtr(texts, 2)), "z");

	UIntProperty* none = NewProperty<UIntProperty>("None", 0);
	int32_t x = 1, y = 2;
	EXPECT_TRUE(none->ElementsEqual(&x, &y));
	EXPECT_FALSE(none->ElementsLess(&x, &y));

	GCHeader* list = GC::HeaderOf(cls);
	EXPECT_EQ(NewProperty<UIntProperty>("I")->MarkElements(list, &x), list);
	EXPECT_EQ(NewProperty<UStrProperty>("S")->MarkElements(list, b), list);
	UObject* target = nullptr;
	EXPECT_EQ(NewProperty<UObjectProperty>("O")->MarkElements(list, &target), list);
}

TEST(PropertyDeclaration, ReadsFlagsCategoryAndReplicationOffset)
{
	// ArrayDim 2, flags 0x00080061 (net, and the two bits old packages used otherwise), category 1, offset 0x1234.
	const std::vector<uint8_t> bytes = { 2, 0, 0, 0, 0x61, 0x00, 0x08, 0x00, 1, 0x34, 0x12 };
	for (int version : { 61, 62 })
	{
		SCOPED_TRACE(version);
		Package* package = MakeMemoryPackage(version, { "None", "Display" });
		UIntProperty* prop = NewProperty<UIntProperty>("Health");
		auto stream = StreamOver(package, bytes);
		prop->LoadDeclaration(*stream);
		EXPECT_EQ(stream->BytesLeft(), 0);
		EXPECT_EQ(prop->ArrayDim, 2);
		EXPECT_EQ(prop->PropertyFlags, version == 61 ? 0x21u : 0x00080061u);
		EXPECT_EQ(prop->Category.ToString(), "Display");
		EXPECT_EQ(prop->ReplicationOffset, 0x1234);

		if (version == 62)
		{
			WriterFixture out(62);
			prop->Category = NameString();
			prop->SaveDeclaration(out.Writer);
			EXPECT_EQ(out.Take(), (std::vector<uint8_t> { 2, 0, 0, 0, 0x61, 0x00, 0x08, 0x00, 0, 0x34, 0x12 }));
		}
	}

	// Without the net flag no offset follows.
	Package* package = MakeMemoryPackage(69);
	UIntProperty* plain = NewProperty<UIntProperty>("Plain");
	auto stream = StreamOver(package, { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0xEE });
	plain->LoadDeclaration(*stream);
	EXPECT_EQ(stream->BytesLeft(), 1);
}

TEST(PropertyDeclaration, RejectsArrayDimensionsThatWouldWrapTheLayout)
{
	Package* package = MakeMemoryPackage(69);
	const std::vector<std::vector<uint8_t>> dims = { { 0, 0, 0, 0 }, { 0xFF, 0xFF, 0xFF, 0xFF }, { 0x01, 0x00, 0x01, 0x00 }, { 0, 0, 0, 0x80 } };
	const char* const errors[] = { "Property Bad has an invalid array dimension 0", "Property Bad has an invalid array dimension -1",
		"Property Bad has an invalid array dimension 65537", "Property Bad has an invalid array dimension -2147483648" };
	for (size_t i = 0; i < dims.size(); i++)
	{
		SCOPED_TRACE(errors[i]);
		UIntProperty* prop = NewProperty<UIntProperty>("Bad");
		std::vector<uint8_t> bytes = dims[i];
		bytes.insert(bytes.end(), { 0, 0, 0, 0, 0 });
		auto stream = StreamOver(package, bytes);
		EXPECT_EQ(ErrorOf([&] { prop->LoadDeclaration(*stream); }), errors[i]);
		EXPECT_EQ(prop->ArrayDim, 1);
	}
	UIntProperty* cut = NewProperty<UIntProperty>("Cut");
	auto stream = StreamOver(package, { 1, 0, 0, 0, 0x20, 0, 0, 0, 0, 1 });
	EXPECT_EQ(ErrorOf([&] { cut->LoadDeclaration(*stream); }), "Unexpected end of file");
}
