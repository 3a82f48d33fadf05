/*
 * Checks how property values become export text and how a parenthesised list of assignments is
 * parsed back into names and values. The export tests share one fixture: a test writes values into
 * the child or parent class's property data, then exports from the child against a chosen defaults
 * object and compares the exact text. The parsing test is a table of inputs with their expected
 * pairs or error, followed by direct checks of a single assignment.
 */
#include "ObjectTestSupport.h"

#include <map>

namespace
{
	// A parent class and a child class sharing its properties, as the script exporter sees them.
	struct ExportFixture
	{
		ExportFixture()
		{
			// The property members have initializers, so they exist before this body runs,
			// although they are declared below it. Parent must be made before Child, which takes
			// it as its base.
			Parent = MakeClass("Parent", nullptr, { Health, Names, Text, Tag, Target, Handle, Any, Six });
			Child = MakeClass("Child", Parent, {});
		}

		std::string Export(UProperty* prop, UObject* defaults, int index = 0)
		{
			// The text already in the string must survive, which shows that the export appends; a
			// result of just "existing;" means that no line was written.
			std::string out = "existing;";
			prop->GetExportText(out, "\t", Child, defaults, index);
			return out;
		}

		UIntProperty* Health = NewProperty<UIntProperty>("Health");
		UNameProperty* Names = NewProperty<UNameProperty>("Names", 4);
		UStrProperty* Text = NewProperty<UStrProperty>("Text");
		UNameProperty* Tag = NewProperty<UNameProperty>("Tag");
		UObjectProperty* Target = NewProperty<UObjectProperty>("Target");
		UPointerProperty* Handle = NewProperty<UPointerProperty>("Handle");
		UAnyProperty* Any = NewProperty<UAnyProperty>("Any");
		RawProperty* Six = NewRawProperty("Six", 6, 4, 3);
		UClass* Parent = nullptr;
		UClass* Child = nullptr;
	};
}

TEST(PropertyExportText, LinesOnlyForValuesThatDiffer)
{
	ExportFixture f;
	f.Child->SetInt(NameString("Health"), 100);
	EXPECT_EQ(f.Export(f.Health, f.Parent), "existing;\tHealth=100\r\n");
	EXPECT_EQ(f.Export(f.Health, nullptr), "existing;\tHealth=100\r\n");
	f.Parent->SetInt(NameString("Health"), 100);
	// Child and Parent now both hold 100, so the value equals its default and gives no line.
	EXPECT_EQ(f.Export(f.Health, f.Parent), "existing;");

	// Without defaults, zero values are left out; pointers and any-properties always print.
	for (UProperty* zero : { static_cast<UProperty*>(f.Text), static_cast<UProperty*>(f.Tag), static_cast<UProperty*>(f.Target) })
		EXPECT_EQ(f.Export(zero, nullptr), "existing;") << zero->Name.ToString();
	EXPECT_EQ(f.Export(f.Handle, nullptr), "existing;\tHandle=pointer\r\n");
	EXPECT_EQ(f.Export(f.Any, nullptr), "existing;\tAny=?\r\n");
	EXPECT_EQ(f.Export(f.Any, f.Parent), "existing;");

	f.Child->SetString(NameString("Text"), "a\"b");
	// The quote inside the value is written as it is, with no escape before it.
	EXPECT_EQ(f.Export(f.Text, nullptr), "existing;\tText=\"a\"b\"\r\n");
}

TEST(PropertyExportText, ArrayElementsCarryTheirIndex)
{
	ExportFixture f;
	*static_cast<NameString*>(f.Child->PropertyData.ValuePtr(f.Names, 2)) = NameString("Third");
	EXPECT_EQ(f.Export(f.Names, f.Parent, 2), "existing;\tNames(2)=Third\r\n");
	EXPECT_EQ(f.Export(f.Names, f.Parent, 1), "existing;");
	// Names has 4 elements, so index 4 is the first one past the end.
	EXPECT_EQ(ErrorOf([&] { f.Export(f.Names, f.Parent, 4); }), "UProperty::GetExportText index out of bounds");
	EXPECT_EQ(ErrorOf([&] { f.Export(f.Names, f.Parent, -1); }), "UProperty::GetExportText index out of bounds");

	// Elements of 6 bytes with alignment 4 lie 8 bytes apart: element 2 starts at byte 16 of the value,
	// not at 2 times 6.
	uint8_t* six = static_cast<uint8_t*>(f.Child->PropertyData.ValuePtr(f.Six));
	// Byte 12 belongs to element 1, which covers bytes 8 to 13. A stride of 6 would start element
	// 2 here and print 9 instead of 5.
	six[12] = 9;
	six[16] = 5;
	EXPECT_EQ(f.Export(f.Six, f.Parent, 2), "existing;\tSix(2)=5\r\n");
	EXPECT_EQ(f.Export(f.Six, f.Parent, 0), "existing;");
}

TEST(PropertyExportText, DefaultsOfAnotherShapeAreNotCompared)
{
	ExportFixture f;
	f.Child->SetInt(NameString("Health"), 5);
	// Another class whose Health is a string: the int is printed as if there were no defaults.
	UClass* other = MakeClass("Other", nullptr, { NewProperty<UStrProperty>("Health") });
	EXPECT_EQ(f.Export(f.Health, other), "existing;\tHealth=5\r\n");
	// Defaults without the property at all.
	UClass* empty = MakeClass("Empty", nullptr, {});
	EXPECT_EQ(f.Export(f.Health, empty), "existing;\tHealth=5\r\n");
	f.Child->SetInt(NameString("Health"), 0);
	// With no matching property in the defaults, the zero rule applies as it does for null
	// defaults.
	EXPECT_EQ(f.Export(f.Health, empty), "existing;");
}

TEST(PropertyText, ParsePropertyList)
{
	struct Case
	{
		std::string Text;
		std::map<std::string, std::string> Pairs;
		std::string Error;
	};
	// Blanks are cut from the ends of a whole assignment, not around its equals sign, so "( X = 1
	// )" gives "X " and " 1". One comma may trail, but an empty entry between two commas is an
	// error.
	const Case cases[] = {
		{ "(A=1,B=2)", { { "A", "1" }, { "B", "2" } }, "" },
		{ "(a=1,A=2)", { { "a", "2" } }, "" },
		{ "(A=(X=1),B=2)", { { "A", "(X=1)" }, { "B", "2" } }, "" },
		{ "( X = 1 )", { { "X ", " 1" } }, "" },
		{ "(A=1,)", { { "A", "1" } }, "" },
		{ "(A=)", { { "A", "" } }, "" },
		{ "", {}, "" },
		{ "None", {}, "" },
		{ "null", {}, "" },
		{ "null struct", {}, "" },
		{ "none", {}, "( not found in the property string: none" },
		{ "A=1", {}, "( not found in the property string: A=1" },
		{ "(A=1", {}, ") not found in the property string: (A=1" },
		{ "(A=1,,B=2)", {}, "No = found in the property string: " },
		{ "()", {}, "No = found in the property string: " },
		{ "(A)", {}, "No = found in the property string: A" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		std::map<NameString, std::string> parsed;
		// When parsing throws, the assignment never happens and parsed stays empty, which is why
		// the error cases expect no pairs.
		EXPECT_EQ(ErrorOf([&] { parsed = ParsePropertyList(c.Text); }), c.Error);
		// Copying to plain string keys makes the spelling count: for "(a=1,A=2)" the first
		// spelling "a" stays while the later value 2 wins.
		std::map<std::string, std::string> pairs;
		for (const auto& [name, value] : parsed)
			pairs[name.ToString()] = value;
		EXPECT_EQ(pairs, c.Pairs);
	}

	std::string text = "  Speed=3 ";
	PropertyAssignment assignment = ParsePropertyAssignment(text);
	// The parse trims the caller's string in place.
	EXPECT_EQ(text, "Speed=3");
	EXPECT_EQ(assignment.Name.ToString(), "Speed");
	EXPECT_EQ(assignment.Value, "3");
	std::string blank = "   ";
	EXPECT_EQ(ErrorOf([&] { ParsePropertyAssignment(blank); }), "No = found in the property string: ");
}
