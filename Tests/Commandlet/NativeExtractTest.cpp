/*
 * Builds a small game folder out of generated script packages, opens it through a PackageManager
 * and checks the two JSON texts that NativeCommandlet extracts from it. The fixture constructor
 * writes Core, Nat and EDITOR first and creates the manager last, so both tests start from the
 * same three packages. One test parses the function document and checks how parameter flags turn
 * into C++ argument text; the other compares the property document as exact text, which also fixes
 * its order and indentation.
 */
#include "Commandlet/NativeCommandlet.h"
#include "Package/PackageManager.h"
#include "Support/FakeGameFolder.h"
#include "Support/ScriptPackageBuilder.h"

#include <gtest/gtest.h>

namespace
{
	// Native and Return share the value 0x400 without clashing: one goes into a function's flags,
	// the other into a parameter's flags.
	constexpr uint32_t Native = 0x400, Static = 0x2000;
	constexpr uint32_t Parm = 0x80, Optional = 0x10, Skip = 0x200, Out = 0x100, Return = 0x400;
	constexpr uint32_t NativeClass = 0x04000000;

	// A game whose package Nat declares natives and properties of every mapped kind, and whose Editor
	// package (named in another letter case) declares a native that must not be listed.
	struct NativeExtractTest : testing::Test
	{
		// Declared before Packages, so the manager is destroyed first, while the folder object
		// still exists.
		FakeGameFolder Game;
		std::unique_ptr<PackageManager> Packages;

		NativeExtractTest()
		{
			Game.WritePackage("System/Core.u", BuildMiniCore().B);
			ScriptPackageBuilder pkg;
			int32_t object = pkg.ClassImport("Core", "Object");
			int32_t objectClass = pkg.ClassImport("Core", "Object");
			int32_t vector = pkg.GroupImport("Core", "Object", "Struct", "Vector");
			int32_t actor = pkg.AddClass("Actor", object, {}, {}, 0);
			// Thing is the one class of Nat that lands in both documents: it has the native class
			// flag with properties, and two functions with the Native flag.
			pkg.AddClass("Thing", object, {
				{ "IntProperty", "Health" },
				{ "ByteProperty", "Mode", 1, 0, { 0 } },
				{ "BoolProperty", "bOn" },
				{ "ObjectProperty", "Owner", 1, 0, { actor } },
				{ "ObjectProperty", "Any", 1, 0, { objectClass } },
				{ "FloatProperty", "Speed" },
				{ "StructProperty", "Where", 1, 0, { vector } },
				{ "NameProperty", "Tag" },
				{ "StrProperty", "Title", 4 },
			}, {}, NativeClass, {
				{ "Wide", {}, Native, 300, {
					{ "IntProperty", "A", 1, Parm },
					{ "BoolProperty", "B", 1, Parm | Optional },
					{ "BoolProperty", "C", 1, Parm | Out },
					{ "StrProperty", "S", 1, Parm },
					{ "StrProperty", "T", 1, Parm | Out },
					{ "ObjectProperty", "O", 1, Parm | Skip, { actor } },
					{ "StructProperty", "V", 1, Parm, { vector } },
					{ "NameProperty", "N", 1, Parm },
					{ "FloatProperty", "Local" },
					{ "BoolProperty", "ReturnValue", 1, Parm | Return },
				} },
				{ "ByName", {}, Native | Static, 0, {} },
				{ "Scripted", {}, 0, 0, { { "IntProperty", "X", 1, Parm } } },
			});
			// Plain has a property and a function but neither native flag, so it appears in
			// neither document.
			pkg.AddClass("Plain", object, { { "IntProperty", "Count" } }, {}, 0, { { "Scripted", {}, 0, 0, {} } });
			// Empty has the class flag but no property and no function, so it is left out instead
			// of being listed as an empty object.
			pkg.AddClass("Empty", object, {}, {}, NativeClass);
			Game.WritePackage("System/Nat.u", pkg.B);

			ScriptPackageBuilder editor;
			editor.AddClass("EdThing", editor.ClassImport("Core", "Object"), { { "IntProperty", "X" } }, {}, NativeClass,
				{ { "EdNative", {}, Native, 0, {} } });
			Game.WritePackage("System/EDITOR.u", editor.B);
			Packages = std::make_unique<PackageManager>(Game.Info);
		}
	};
}

TEST_F(NativeExtractTest, NativesDocumentMapsParameterTypes)
{
	JsonValue document = JsonValue::Parse(NativeCommandlet::ExtractFunctions(Packages.get()));
	EXPECT_EQ(document.Members.count("EDITOR"), 0u);
	ASSERT_EQ(document.Members.count("Nat"), 1u);
	const JsonValue& nat = document.Members.at("Nat");
	ASSERT_EQ(nat.Members.size(), 1u); // Actor, Plain and Empty have no native function
	const JsonValue& thing = nat.Members.at("Thing");
	// Wide and ByName are listed; Scripted lacks the Native flag.
	ASSERT_EQ(thing.Members.size(), 2u);
	const JsonValue& wide = thing.Members.at("Wide");
	EXPECT_EQ(wide.Members.at("NativeFuncIndex").NumberValue, 300);
	EXPECT_FALSE(wide.Members.at("Static").BoolValue);
	std::vector<std::string> arguments;
	for (const JsonValue& item : wide.Members.at("Arguments").Items)
		arguments.push_back(item.StringValue);
	// Arguments keep their declaration order. Local lacks Parm and is dropped, while the return
	// value becomes a trailing reference. An optional bool turns into a pointer and an out bool
	// into a reference. O is written as UObject** although its class is Actor.
	EXPECT_EQ(arguments, (std::vector<std::string>{ "int A", "BitfieldBool* B", "BitfieldBool& C", "const std::string& S",
		"std::string& T", "UObject** O", "const vec3& V", "const NameString& N", "BitfieldBool& ReturnValue" }));
	const JsonValue& byName = thing.Members.at("ByName");
	// An index of 0 is still written, as is the empty argument array below.
	EXPECT_EQ(byName.Members.at("NativeFuncIndex").NumberValue, 0);
	EXPECT_TRUE(byName.Members.at("Static").BoolValue);
	EXPECT_EQ(byName.Members.at("Arguments").Type, JsonType::Array);
	EXPECT_TRUE(byName.Members.at("Arguments").Items.empty());
}

TEST_F(NativeExtractTest, PropertiesDocumentListsOnlyNativeClasses)
{
	std::string text = NativeCommandlet::ExtractProperties(Packages.get());
	// Names are in byte order, which puts capitals before small letters and so bOn last. Title is
	// declared with 4 where other properties have 1, yet its type is written without a count.
	EXPECT_EQ(text,
		"{\n"
		"  \"Nat\": {\n"
		"    \"Thing\": {\n"
		"      \"Any\": \"UObject*\",\n"
		"      \"Health\": \"int\",\n"
		"      \"Mode\": \"uint8_t\",\n"
		"      \"Owner\": \"UActor*\",\n"
		"      \"Speed\": \"float\",\n"
		"      \"Tag\": \"NameString\",\n"
		"      \"Title\": \"std::string\",\n"
		"      \"Where\": \"vec3\",\n"
		"      \"bOn\": \"BitfieldBool\"\n"
		"    }\n"
		"  }\n"
		"}");
	// Extracting twice over the same packages gives the same text.
	EXPECT_EQ(NativeCommandlet::ExtractProperties(Packages.get()), text);
}
