/*
 * Checks what constructing a UClass sets up and how a property is found in it by name. A class
 * named Object without a base gets built-in properties whose kinds and offsets depend on the
 * running game, so the first test sets a game, constructs the class and compares it with one of
 * three tables. The other tests cover which classes get built-ins, what a derived class takes from
 * its base, and the result for an unknown name.
 */
#include "ObjectTestSupport.h"

#include <typeinfo>
#include <vector>

namespace
{
	struct BuiltIn
	{
		std::string Name;
		// A type_info cannot be copied, so its address is kept; the object typeid refers to lives
		// until the program ends.
		const std::type_info* Kind;
		int32_t ArrayDim;
		size_t Offset;
	};

	struct BuildCase
	{
		std::string GameName;
		int32_t BuildVersion;
		int32_t SubVersion;
		std::vector<BuiltIn> Properties;
		size_t Size;
	};

	// Six ints take 6 * 4 = 24 bytes, which puts Outer at 24. Pointers need offsets that are
	// multiples of 8, and the last one at 48 ends the layout at 56.
	const std::vector<BuiltIn> DefaultLayout = {
		{ "ObjectInternal", &typeid(UIntProperty), 6, 0 },
		{ "Outer", &typeid(UObjectProperty), 1, 24 },
		{ "ObjectFlags", &typeid(UIntProperty), 1, 32 },
		{ "Name", &typeid(UNameProperty), 1, 36 },
		{ "Class", &typeid(UClassProperty), 1, 48 },
	};
	// ObjectInternal holds pointers here, so it takes 6 * 8 = 48 bytes and the members after it
	// lie 24 bytes further on than in the default layout.
	const std::vector<BuiltIn> UT469Layout = {
		{ "ObjectInternal", &typeid(UPointerProperty), 6, 0 },
		{ "Outer", &typeid(UObjectProperty), 1, 48 },
		{ "ObjectFlags", &typeid(UIntProperty), 1, 56 },
		{ "Name", &typeid(UNameProperty), 1, 60 },
		{ "Class", &typeid(UClassProperty), 1, 72 },
	};
	// ObjectIndex takes 4 bytes and is followed by 4 bytes of padding, since Outer has to start at
	// 8.
	const std::vector<BuiltIn> U227KLayout = {
		{ "ObjectIndex", &typeid(UIntProperty), 1, 0 },
		{ "Outer", &typeid(UObjectProperty), 1, 8 },
		{ "ObjectArchetype", &typeid(UObjectProperty), 1, 16 },
		{ "ObjectFlags", &typeid(UIntProperty), 1, 24 },
		{ "Name", &typeid(UNameProperty), 1, 28 },
		{ "Class", &typeid(UClassProperty), 1, 40 },
	};
}

TEST(UClass, RootClassGetsTheBuiltInPropertiesOfTheRunningBuild)
{
	// Name, version and subversion all count: Unreal 227 changes its layout between subversions 10
	// and 11, while UnrealGold with the same 227.11 keeps the default.
	const BuildCase cases[] = {
		{ "", 0, 0, DefaultLayout, 56 },
		{ "DeusEx", 1112, 0, DefaultLayout, 56 },
		{ "UnrealTournament", 436, 0, DefaultLayout, 56 },
		{ "UnrealTournament", 469, 4, UT469Layout, 80 },
		{ "ut-bin-amd64", 469, 0, UT469Layout, 80 },
		{ "ut-bin-x64", 469, 0, UT469Layout, 80 },
		{ "Unreal", 227, 11, U227KLayout, 48 },
		{ "Unreal", 227, 10, DefaultLayout, 56 },
		{ "UnrealGold", 227, 11, DefaultLayout, 56 },
	};
	for (const BuildCase& c : cases)
	{
		SCOPED_TRACE(c.GameName + " " + std::to_string(c.BuildVersion) + "." + std::to_string(c.SubVersion));
		// Has to be in place before the class is made, because the constructor picks the layout
		// from the running game.
		RunningGameScope game(c.GameName, c.BuildVersion, c.SubVersion);
		UClass* object = GC::New<UClass>(NameString("Object"), nullptr, ObjectFlags::NoFlags);
		EXPECT_EQ(object->StructSize, c.Size);
		EXPECT_EQ(object->Alignment, 8u);
		ASSERT_EQ(object->Properties.size(), c.Properties.size());
		for (size_t i = 0; i < c.Properties.size(); i++)
		{
			UProperty* prop = object->Properties[i];
			const BuiltIn& expected = c.Properties[i];
			EXPECT_EQ(prop->Name.ToString(), expected.Name);
			// Compares the exact dynamic type, so a property of a class derived from the expected
			// one would fail.
			EXPECT_EQ(typeid(*prop), *expected.Kind) << expected.Name;
			EXPECT_EQ(prop->ArrayDim, expected.ArrayDim) << expected.Name;
			EXPECT_EQ(prop->DataOffset, expected.Offset) << expected.Name;
			EXPECT_EQ(prop->Flags, ObjectFlags::Native) << expected.Name;
			EXPECT_EQ(prop->Class, nullptr);
		}
	}
}

TEST(UClass, OnlyTheRootClassGetsBuiltInsWhateverItsCase)
{
	EXPECT_EQ(GC::New<UClass>(NameString("OBJECT"), nullptr, ObjectFlags::NoFlags)->Properties.size(), 5u);
	EXPECT_TRUE(GC::New<UClass>(NameString("Actor"), nullptr, ObjectFlags::NoFlags)->Properties.empty());
}

TEST(UClass, ConstructionTakesBaseAndClassFlags)
{
	UClass* base = GC::New<UClass>(NameString("Base"), nullptr, ObjectFlags::NoFlags);
	base->ClassFlags = 0x00000004;
	// The class flags are set on the base first because the constructor copies them. It does no
	// layout: size 0 and alignment 1 remain.
	UClass* derived = GC::New<UClass>(NameString("Derived"), base, ObjectFlags(0x00080000));
	EXPECT_EQ(derived->BaseStruct, base);
	EXPECT_EQ(derived->Class, nullptr);
	EXPECT_EQ(derived->ClassFlags, 0x00000004u);
	EXPECT_EQ(derived->Flags, ObjectFlags(0x00080000));
	EXPECT_EQ(derived->StructSize, 0u);
	EXPECT_EQ(derived->Alignment, 1u);
}

TEST(UClass, GetPropertyDataOffsetResolvesByName)
{
	UBoolProperty* first = NewProperty<UBoolProperty>("bFirst");
	UBoolProperty* second = NewProperty<UBoolProperty>("bSecond");
	UIntProperty* health = NewProperty<UIntProperty>("Health");
	UClass* cls = MakeClass("Pawn", nullptr, { health, first, second });

	// Health fills bytes 0 to 3, and both bools share the word at offset 4: bFirst has mask 1 and
	// bSecond mask 2. The lookup ignores case.
	PropertyDataOffset found = cls->GetPropertyDataOffset(NameString("BSECOND"));
	EXPECT_EQ(found.DataOffset, 4u);
	EXPECT_EQ(found.BitfieldMask, 2u);
	EXPECT_EQ(cls->GetPropertyDataOffset(NameString("Health")).DataOffset, 0u);

	// A missing name raises nothing here; the caller has to recognise the offset with all bits
	// set. RangePtr refuses it although offset + 4 wraps round to 3, which a check of the sum
	// alone would let through.
	PropertyDataOffset missing = cls->GetPropertyDataOffset(NameString("Missing"));
	EXPECT_EQ(missing.DataOffset, ~size_t(0));
	EXPECT_EQ(missing.BitfieldMask, 1u);
	EXPECT_EQ(ErrorOf([&] { cls->PropertyData.RangePtr(missing.DataOffset, 4); }), "Property offset out of bounds!");
}
