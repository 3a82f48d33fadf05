/*
 * Builds two packages in a temporary folder, loads them through a PackageManager and checks the
 * layout and defaults of struct, array and class-reference properties. The helpers turn numbers
 * into the raw bytes that the default tags carry. Holder takes Object and Vector from Core, so
 * Core.u has to lie in the folder too. The last steps set the class reference from text and read
 * it back.
 */
#include "Support/ScriptPackageBuilder.h"
#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UClass.h"
#include "UObject/UStructProperty.h"

#include <cstring>

namespace
{
	// Lowest byte first, four bytes a word: 5 becomes 05 00 00 00.
	std::vector<uint8_t> LittleEndian(std::initializer_list<uint32_t> words)
	{
		std::vector<uint8_t> bytes;
		for (uint32_t word : words)
		{
			for (int i = 0; i < 4; i++)
				bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
		}
		return bytes;
	}

	uint32_t FloatBits(float value)
	{
		uint32_t bits;
		std::memcpy(&bits, &value, 4);
		return bits;
	}
}

// A class whose declarations use a struct of another package, an inner property and class references,
// with defaults of each kind.
TEST(CompositeLoading, DeclarationsAndDefaultsOfCompositeKindsLoad)
{
	TempFolder folder;
	BuildMiniCore().Save(folder.Path("Core.u"));
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t vector = pkg.GroupImport("Core", "Object", "Struct", "Vector");
	// The element property is made before the class because the declaration of Items refers to it
	// by the returned number.
	int32_t inner = pkg.AddLooseProperty(0, { "IntProperty", "Items" });
	pkg.AddClass("Holder", object, {
		{ "StructProperty", "Where", 1, 0, { vector } },
		{ "ArrayProperty", "Items", 1, 0, { inner } },
		{ "ClassProperty", "Kind", 1, 0, { 0, 0 } },
	}, [&](TaggedPropertyWriter& tags) {
		tags.Struct("Where", "Vector", LittleEndian({ FloatBits(1), FloatBits(2), FloatBits(3) }));
		// The array value is its count, then its elements: the byte 2, then 5 and 7 at four bytes
		// each.
		std::vector<uint8_t> items = { 2 };
		for (uint8_t b : LittleEndian({ 5, 7 }))
			items.push_back(b);
		tags.Tag("Items", 9, items);
		tags.Object("Kind", object);
	});
	pkg.Save(folder.Path("CompPkg.u"));

	PackageManager packages{ GameLaunchInfo() };
	packages.ScanFolder(folder.Root.string(), "*.u");
	UClass* holder = packages.GetPackage(NameString("CompPkg"))->GetClass(NameString("Holder"));
	ASSERT_NE(holder, nullptr);

	UStructProperty* where = UObject::Cast<UStructProperty>(holder->FindProperty(NameString("Where")));
	EXPECT_EQ(where->ValueType, ExpressionValueType::Vector);
	EXPECT_EQ(where->Size(), 12u);
	vec3 location = holder->GetVector(NameString("Where"));
	EXPECT_EQ(location.x, 1.0f);
	EXPECT_EQ(location.z, 3.0f);

	const UArray& items = UArrayProperty::Get(holder->PropertyValuePtrByName(NameString("Items")));
	ASSERT_EQ(items.Count, 2u);
	EXPECT_EQ(*static_cast<int32_t*>(items.ElementAt(1)), 7);

	// Class texts resolve through the manager of the property's package.
	EXPECT_EQ(holder->GetPropertyAsString(NameString("Kind")), "Class'Core.Object'");
	holder->SetPropertyFromString(NameString("Kind"), "Class'CompPkg.Holder'");
	EXPECT_EQ(holder->GetObject(NameString("Kind")), holder);
	// Kind holds Holder at this point, so the null below shows that an unknown class name clears
	// the old reference.
	holder->SetPropertyFromString(NameString("Kind"), "Class'CompPkg.Nothing'");
	EXPECT_EQ(holder->GetObject(NameString("Kind")), nullptr);
}
