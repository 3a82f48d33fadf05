#include "CompositeTestSupport.h"
#include "ObjectTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace
{
	// A base class with a health and a name, and a derived class adding a long text and a bool.
	struct DefaultsFixture
	{
		DefaultsFixture()
		{
			Base = MakeClass("Base", nullptr, { Health, Tag });
			Derived = MakeClass("Derived", Base, { Text, Flag });
		}

		UIntProperty* Health = NewProperty<UIntProperty>("Health");
		UNameProperty* Tag = NewProperty<UNameProperty>("Tag");
		UStrProperty* Text = NewProperty<UStrProperty>("Text");
		UBoolProperty* Flag = NewProperty<UBoolProperty>("bFlag");
		UClass* Base = nullptr;
		UClass* Derived = nullptr;
	};

	const std::string LongText = "a text long enough to live on the heap, not inside the string";

	// A base's values of every kind of copy: numbers, two bools sharing a word, a value with a construction
	// of its own and a text.
	struct BaseKinds
	{
		UIntProperty* Count = NewProperty<UIntProperty>("Count", 2);
		UBoolProperty* On = NewProperty<UBoolProperty>("bOn");
		UBoolProperty* Off = NewProperty<UBoolProperty>("bOff");
		RawProperty* Raw = NewRawProperty("Raw", 4, 4);
		UStrProperty* Title = NewProperty<UStrProperty>("Title");
	};
}

TEST(PropertyData, ClassDefaultsStartFromTheBaseAndObjectsFromTheirClass)
{
	DefaultsFixture f;
	f.Base->SetInt(NameString("Health"), 100);
	f.Base->SetName(NameString("Tag"), NameString("Hero"));
	// Rebuilding the derived defaults now copies what the base holds.
	f.Derived->PropertyData.Init(f.Derived);
	EXPECT_EQ(f.Derived->GetInt(NameString("Health")), 100);
	EXPECT_EQ(f.Derived->GetName(NameString("Tag")).ToString(), "Hero");
	EXPECT_EQ(f.Derived->GetString(NameString("Text")), "");
	EXPECT_FALSE(f.Derived->GetBool(NameString("bFlag")));

	f.Derived->SetString(NameString("Text"), LongText);
	f.Derived->SetBool(NameString("bFlag"), true);
	UObject* object = MakeObject(f.Derived);
	EXPECT_EQ(object->PropertyData.Layout, f.Derived);
	EXPECT_EQ(object->PropertyData.Size, f.Derived->StructSize);
	EXPECT_EQ(object->GetInt(NameString("Health")), 100);
	EXPECT_EQ(object->GetString(NameString("Text")), LongText);
	EXPECT_TRUE(object->GetBool(NameString("bFlag")));

	// The copy is deep: changing the object leaves the defaults alone.
	object->SetString(NameString("Text"), "changed");
	EXPECT_EQ(f.Derived->GetString(NameString("Text")), LongText);
}

TEST(PropertyData, AnObjectNeedsItsClassDefaults)
{
	UIntProperty* value = NewProperty<UIntProperty>("Value");
	UClass* cls = NewField<UClass>("NoDefaults");
	SetChildren(cls, { value });
	cls->LayoutProperties();
	UObject* object = GC::New<UObject>(NameString("Thing"), cls, ObjectFlags::NoFlags);
	EXPECT_EQ(ErrorOf([&] { object->PropertyData.Init(cls); }), "Property offset out of bounds!");
	EXPECT_EQ(object->PropertyData.Data, nullptr);
	EXPECT_EQ(object->PropertyData.Size, 0u);
}

TEST(PropertyData, ReleasingOrRebuildingDestroysEveryValue)
{
	RawProperty::Alive = 0;
	RawProperty* raw = NewRawProperty("Raw", 6, 4, 3);
	UStrProperty* text = NewProperty<UStrProperty>("Text", 2);
	UClass* cls = MakeClass("Owner", nullptr, { raw, text });
	EXPECT_EQ(RawProperty::Alive, 3);
	for (int i = 0; i < 2; i++)
		*static_cast<std::string*>(cls->PropertyData.ValuePtr(text, i)) = LongText;
	{
		PropertyData block;
		block.Init(cls);
		EXPECT_EQ(RawProperty::Alive, 6);
		block.Init(cls);
		EXPECT_EQ(RawProperty::Alive, 6);
		EXPECT_EQ(*static_cast<std::string*>(block.ValuePtr(text, 1)), LongText);
	}
	EXPECT_EQ(RawProperty::Alive, 3);
	cls->PropertyData.Release();
	EXPECT_EQ(RawProperty::Alive, 0);
	EXPECT_EQ(cls->PropertyData.Layout, nullptr);
	// The strings' memory is gone with them; LeakSanitizer checks this at exit.
}

// Objects copy their class's block in one go where values are plain data: every kind must come across,
// bools bit by bit, and texts, struct members and other values with a construction of their own as
// copies the object owns.
TEST(PropertyData, ObjectsCopyEveryKindOfDefaultAndOwnTheirValues)
{
	RawProperty::Alive = 0;
	UIntProperty* count = NewProperty<UIntProperty>("Count", 3);
	UFloatProperty* speed = NewProperty<UFloatProperty>("Speed");
	UByteProperty* level = NewProperty<UByteProperty>("Level");
	UNameProperty* tag = NewProperty<UNameProperty>("Tag");
	UObjectProperty* target = NewProperty<UObjectProperty>("Target");
	UBoolProperty* on = NewProperty<UBoolProperty>("bOn");
	UBoolProperty* off = NewProperty<UBoolProperty>("bOff");
	UIntProperty* first = NewProperty<UIntProperty>("First");
	UBoolProperty* pairOn = NewProperty<UBoolProperty>("bPairOn");
	UStructProperty* pair = MakeStructProperty("Pair", MakeStruct("IntPair", { first, pairOn }), 2);
	UStrProperty* text = NewProperty<UStrProperty>("Text");
	UStructProperty* label = MakeStructProperty("Label", MakeStruct("Label", { text }));
	UStrProperty* title = NewProperty<UStrProperty>("Title");
	RawProperty* raw = NewRawProperty("Raw", 6, 2);
	UClass* cls = MakeClass("Kinds", nullptr, { count, speed, level, tag, target, on, off, pair, label, title, raw });
	ASSERT_EQ(on->DataOffset, off->DataOffset);

	PropertyData& defaults = cls->PropertyData;
	auto at = [](const PropertyData& block, UProperty* prop, size_t index = 0) { return static_cast<uint8_t*>(block.ValuePtr(prop, index)); };
	for (int i = 0; i < 3; i++)
		*reinterpret_cast<int32_t*>(at(defaults, count, i)) = 10 + i;
	*reinterpret_cast<float*>(at(defaults, speed)) = 2.5f;
	*at(defaults, level) = 7;
	*reinterpret_cast<NameString*>(at(defaults, tag)) = NameString("Hero");
	*reinterpret_cast<UObject**>(at(defaults, target)) = cls;
	on->SetValue(at(defaults, on), true);
	*reinterpret_cast<int32_t*>(at(defaults, pair, 1) + first->DataOffset) = 9;
	pairOn->SetValue(at(defaults, pair, 1) + pairOn->DataOffset, true);
	*reinterpret_cast<std::string*>(at(defaults, label) + text->DataOffset) = LongText;
	*reinterpret_cast<std::string*>(at(defaults, title)) = LongText;
	std::memcpy(at(defaults, raw), "abcdef", 6);
	// A bit of the bools' word that no bool owns is not copied.
	uint32_t unowned = ~(on->BitfieldMask | off->BitfieldMask);
	uint32_t strayBit = unowned & (0u - unowned);
	*reinterpret_cast<uint32_t*>(at(defaults, on)) |= strayBit;

	UObject* a = MakeObject(cls, "A");
	UObject* b = MakeObject(cls, "B");
	EXPECT_EQ(RawProperty::Alive, 3);
	for (UObject* object : { a, b })
	{
		const PropertyData& block = object->PropertyData;
		for (int i = 0; i < 3; i++)
			EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, count, i)), 10 + i);
		EXPECT_EQ(*reinterpret_cast<float*>(at(block, speed)), 2.5f);
		EXPECT_EQ(*at(block, level), 7);
		EXPECT_EQ(reinterpret_cast<NameString*>(at(block, tag))->ToString(), "Hero");
		EXPECT_EQ(*reinterpret_cast<UObject**>(at(block, target)), cls);
		EXPECT_TRUE(on->GetValue(at(block, on)));
		EXPECT_FALSE(off->GetValue(at(block, off)));
		EXPECT_EQ(*reinterpret_cast<uint32_t*>(at(block, on)) & strayBit, 0u);
		EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, pair, 0) + first->DataOffset), 0);
		EXPECT_FALSE(pairOn->GetValue(at(block, pair, 0) + pairOn->DataOffset));
		EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, pair, 1) + first->DataOffset), 9);
		EXPECT_TRUE(pairOn->GetValue(at(block, pair, 1) + pairOn->DataOffset));
		EXPECT_EQ(*reinterpret_cast<std::string*>(at(block, label) + text->DataOffset), LongText);
		EXPECT_EQ(*reinterpret_cast<std::string*>(at(block, title)), LongText);
		EXPECT_EQ(std::memcmp(at(block, raw), "abcdef", 6), 0);
	}

	// Each object owns its values: changing one leaves the other and the defaults alone.
	off->SetValue(at(a->PropertyData, off), true);
	*reinterpret_cast<std::string*>(at(a->PropertyData, title)) = "changed";
	*reinterpret_cast<std::string*>(at(a->PropertyData, label) + text->DataOffset) = "changed";
	EXPECT_TRUE(on->GetValue(at(a->PropertyData, on)));
	EXPECT_FALSE(off->GetValue(at(b->PropertyData, off)));
	EXPECT_FALSE(off->GetValue(at(defaults, off)));
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(b->PropertyData, title)), LongText);
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(defaults, label) + text->DataOffset), LongText);

	// Rebuilt defaults are what the next object copies; the older objects still destroy all they hold.
	defaults.Init(cls);
	*reinterpret_cast<int32_t*>(at(defaults, count, 2)) = 5;
	UObject* c = MakeObject(cls, "C");
	EXPECT_EQ(*reinterpret_cast<int32_t*>(at(c->PropertyData, count, 2)), 5);
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(c->PropertyData, title)), "");
	EXPECT_FALSE(on->GetValue(at(c->PropertyData, on)));
	EXPECT_EQ(RawProperty::Alive, 4);
	for (UObject* object : { a, b, c })
		object->PropertyData.Release();
	EXPECT_EQ(RawProperty::Alive, 1);
	defaults.Release();
	EXPECT_EQ(RawProperty::Alive, 0);
}

// A class's objects copy the values its base declares as the base's own objects do (bytes, bools sharing a
// word, values that need their own construction), and its own values beside them; every value built is
// destroyed again. Two levels deep, so that a class's copy starts from its base's, which starts from its own.
TEST(PropertyData, ObjectsOfDerivedClassesCopyTheirBasesValues)
{
	RawProperty::Alive = 0;
	auto [count, on, off, raw, title] = BaseKinds();
	UFloatProperty* speed = NewProperty<UFloatProperty>("Speed");
	UBoolProperty* lit = NewProperty<UBoolProperty>("bLit");
	UStrProperty* note = NewProperty<UStrProperty>("Note");
	UClass* base = MakeClass("Base", nullptr, { count, on, off, raw, title });
	UClass* middle = MakeClass("Middle", base, { speed, lit });
	UClass* derived = MakeClass("Derived", middle, { note });
	ASSERT_GE(speed->DataOffset, base->StructSize);
	ASSERT_GE(note->DataOffset, middle->StructSize);

	auto at = [](const PropertyData& block, UProperty* prop, size_t index = 0) { return static_cast<uint8_t*>(block.ValuePtr(prop, index)); };
	for (UClass* cls : { base, middle, derived })
	{
		PropertyData& defaults = cls->PropertyData;
		*reinterpret_cast<int32_t*>(at(defaults, count, 1)) = 42;
		on->SetValue(at(defaults, on), true);
		std::memcpy(at(defaults, raw), "wxyz", 4);
		*reinterpret_cast<std::string*>(at(defaults, title)) = LongText;
	}
	*reinterpret_cast<float*>(at(middle->PropertyData, speed)) = 1.5f;
	*reinterpret_cast<float*>(at(derived->PropertyData, speed)) = 1.5f;
	lit->SetValue(at(derived->PropertyData, lit), true);
	*reinterpret_cast<std::string*>(at(derived->PropertyData, note)) = LongText;
	int defaultsAlive = RawProperty::Alive;

	UObject* objects[] = { MakeObject(base, "B"), MakeObject(middle, "M"), MakeObject(derived, "D"), MakeObject(derived, "D2") };
	EXPECT_EQ(RawProperty::Alive, defaultsAlive + 4);
	for (UObject* object : objects)
	{
		SCOPED_TRACE(object->Name.ToString());
		const PropertyData& block = object->PropertyData;
		EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, count, 0)), 0);
		EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, count, 1)), 42);
		EXPECT_TRUE(on->GetValue(at(block, on)));
		EXPECT_FALSE(off->GetValue(at(block, off)));
		EXPECT_EQ(std::memcmp(at(block, raw), "wxyz", 4), 0);
		EXPECT_EQ(*reinterpret_cast<std::string*>(at(block, title)), LongText);
	}
	EXPECT_EQ(*reinterpret_cast<float*>(at(objects[1]->PropertyData, speed)), 1.5f);
	EXPECT_FALSE(lit->GetValue(at(objects[1]->PropertyData, lit)));
	EXPECT_TRUE(lit->GetValue(at(objects[2]->PropertyData, lit)));
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(objects[3]->PropertyData, note)), LongText);

	// Each object owns its texts: changing one leaves the other and the defaults alone.
	*reinterpret_cast<std::string*>(at(objects[2]->PropertyData, title)) = "changed";
	*reinterpret_cast<std::string*>(at(objects[2]->PropertyData, note)) = "changed";
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(objects[3]->PropertyData, title)), LongText);
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(derived->PropertyData, note)), LongText);
	for (UObject* object : objects)
		object->PropertyData.Release();
	EXPECT_EQ(RawProperty::Alive, defaultsAlive);
	for (UClass* cls : { derived, middle, base })
		cls->PropertyData.Release();
	EXPECT_EQ(RawProperty::Alive, 0);
}

// A class's own defaults take its base's values the way the base's objects do (plain bytes in one copy, bools
// bit by bit, values with a construction of their own as copies) and start its own values from their
// types' defaults; a value of its own that does not fit still refuses the whole block.
TEST(PropertyData, ClassDefaultsCopyEveryKindOfBaseValue)
{
	RawProperty::Alive = 0;
	auto [count, on, off, raw, title] = BaseKinds();
	UStrProperty* note = NewProperty<UStrProperty>("Note");
	UBoolProperty* lit = NewProperty<UBoolProperty>("bLit");
	RawProperty* ownRaw = NewRawProperty("OwnRaw", 2, 2);
	UClass* base = MakeClass("Base", nullptr, { count, on, off, raw, title });
	UClass* derived = MakeClass("Derived", base, { note, lit, ownRaw });
	ASSERT_TRUE(derived->ExtendsBaseLayout());
	ASSERT_GE(note->DataOffset, base->StructSize);
	EXPECT_EQ(RawProperty::Alive, 3);

	auto at = [](const PropertyData& block, UProperty* prop, size_t index = 0) { return static_cast<uint8_t*>(block.ValuePtr(prop, index)); };
	PropertyData& defaults = base->PropertyData;
	*reinterpret_cast<int32_t*>(at(defaults, count, 1)) = 42;
	on->SetValue(at(defaults, on), true);
	std::memcpy(at(defaults, raw), "wxyz", 4);
	*reinterpret_cast<std::string*>(at(defaults, title)) = LongText;
	uint32_t unowned = ~(on->BitfieldMask | off->BitfieldMask);
	uint32_t strayBit = unowned & (0u - unowned);
	*reinterpret_cast<uint32_t*>(at(defaults, on)) |= strayBit;
	// Objects of the base have been made, so the base's block has its copy plan.
	UObject* object = MakeObject(base, "B");
	EXPECT_EQ(RawProperty::Alive, 4);

	derived->PropertyData.Init(derived);
	const PropertyData& block = derived->PropertyData;
	EXPECT_EQ(RawProperty::Alive, 4);
	EXPECT_EQ(block.Size, derived->StructSize);
	EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, count, 0)), 0);
	EXPECT_EQ(*reinterpret_cast<int32_t*>(at(block, count, 1)), 42);
	EXPECT_TRUE(on->GetValue(at(block, on)));
	EXPECT_FALSE(off->GetValue(at(block, off)));
	EXPECT_EQ(*reinterpret_cast<uint32_t*>(at(block, on)) & strayBit, 0u);
	EXPECT_EQ(std::memcmp(at(block, raw), "wxyz", 4), 0);
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(block, title)), LongText);
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(block, note)), "");
	EXPECT_FALSE(lit->GetValue(at(block, lit)));
	// The copy is deep.
	*reinterpret_cast<std::string*>(at(block, title)) = "changed";
	EXPECT_EQ(*reinterpret_cast<std::string*>(at(defaults, title)), LongText);

	// An own value pushed past the block's end: refused, with the block left empty.
	derived->PropertyData.Release();
	EXPECT_EQ(RawProperty::Alive, 2);
	size_t offset = ownRaw->DataOffset;
	ownRaw->DataOffset = derived->StructSize;
	EXPECT_EQ(ErrorOf([&] { derived->PropertyData.Init(derived); }), "Property offset out of bounds!");
	EXPECT_EQ(derived->PropertyData.Data, nullptr);
	EXPECT_EQ(RawProperty::Alive, 2);
	ownRaw->DataOffset = offset;

	object->PropertyData.Release();
	base->PropertyData.Release();
	EXPECT_EQ(RawProperty::Alive, 0);
}

TEST(PropertyData, BlocksAreAlignedToTheirStruct)
{
	RawProperty* wide = NewRawProperty("Wide", 16, 16);
	UClass* cls = MakeClass("Wide", nullptr, { NewProperty<UByteProperty>("B"), wide });
	EXPECT_EQ(wide->DataOffset, 16u);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(cls->PropertyData.Data) % 16, 0u);
	UClass* small = MakeClass("Small", nullptr, { NewProperty<UByteProperty>("B") });
	EXPECT_EQ(reinterpret_cast<uintptr_t>(small->PropertyData.Data) % 8, 0u);
	EXPECT_EQ(small->PropertyData.Size, 1u);
}

TEST(PropertyData, ValuesWhoseStructNowNeedsMoreAlignmentAreRefused)
{
	// The struct had no members when the class placed its value after a byte; laid out again with an
	// object member, the value would hold a pointer at offset 1. The ints leave room for it.
	UStruct* late = MakeStruct("LateLaidOut", {});
	UStructProperty* member = MakeStructProperty("Late", late);
	UClass* cls = GC::New<UClass>(NameString("LateUser"), nullptr, ObjectFlags::NoFlags);
	SetChildren(cls, { NewProperty<UByteProperty>("B"), member, NewProperty<UIntProperty>("I"), NewProperty<UIntProperty>("J") });
	cls->LayoutProperties();
	ASSERT_EQ(member->DataOffset, 1u);
	SetChildren(late, { NewProperty<UObjectProperty>("Target") });
	late->LayoutProperties();
	ASSERT_LE(member->DataOffset + member->GetValueExtent(), cls->StructSize);
	EXPECT_EQ(ErrorOf([&] { cls->PropertyData.Init(cls); }), "Property offset out of bounds!");
	EXPECT_EQ(cls->PropertyData.Data, nullptr);
}

TEST(PropertyData, EveryAccessChecksTheWholeElement)
{
	UIntProperty* pair = NewProperty<UIntProperty>("Pair", 2);
	UByteProperty* last = NewProperty<UByteProperty>("Last");
	UClass* cls = MakeClass("Checked", nullptr, { pair, last });
	PropertyData& block = cls->PropertyData;
	ASSERT_EQ(block.Size, 9u);
	EXPECT_EQ(block.ValuePtr(pair, 1), static_cast<uint8_t*>(block.Data) + 4);
	EXPECT_EQ(block.ValuePtr(last), static_cast<uint8_t*>(block.Data) + 8);

	struct Case
	{
		const char* What;
		size_t Offset;
		size_t Index;
	};
	const Case cases[] = {
		{ "index past the elements", 0, 2 },
		{ "offset at the end", 9, 0 },
		{ "value running past the end", 6, 0 },
		{ "element running past the end", 4, 1 },
		{ "offset with every bit set", ~size_t(0), 0 },
	};
	UIntProperty* probe = NewProperty<UIntProperty>("Probe", 2);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		probe->DataOffset = c.Offset;
		EXPECT_EQ(ErrorOf([&] { block.ValuePtr(probe, c.Index); }), "Property offset out of bounds!");
	}
	EXPECT_EQ(ErrorOf([&] { block.RangePtr(8, 2); }), "Property offset out of bounds!");
	EXPECT_EQ(ErrorOf([&] { PropertyData().RangePtr(0, 0); }), "Property offset out of bounds!");

	// A layout whose offsets do not fit its size builds nothing.
	last->DataOffset = 8;
	cls->StructSize = 8;
	PropertyData broken;
	EXPECT_EQ(ErrorOf([&] { broken.Init(cls); }), "Property offset out of bounds!");
	EXPECT_EQ(broken.Data, nullptr);
	EXPECT_EQ(broken.Layout, nullptr);
}

// Value blocks of the common sizes come from the collected heap's chunks and are used again as soon as a
// block is released, the rest from the C library: whichever a block got, rebuilding it in the memory of
// the one before gives every value its default again, at the alignment its layout asks.
TEST(PropertyData, BlocksOfEverySizeAndAlignmentStartOverWhenBuiltAgain)
{
	const size_t sizes[] = { 1, 12, 100, 4000, 4090, 4100, 9000 };
	const size_t alignments[] = { 1, 16, 32 };
	for (size_t size : sizes)
	{
		for (size_t alignment : alignments)
		{
			SCOPED_TRACE(testing::Message() << "size " << size << ", alignment " << alignment);
			UBoolProperty* flag = NewProperty<UBoolProperty>("bFlag");
			UIntProperty* count = NewProperty<UIntProperty>("Count");
			RawProperty* raw = NewRawProperty("Raw", size, alignment);
			UStrProperty* text = NewProperty<UStrProperty>("Text");
			UClass* cls = MakeClass("Sized", nullptr, { flag, count, raw, text });
			cls->SetBool(NameString("bFlag"), true);
			cls->SetInt(NameString("Count"), 7);
			std::memset(cls->PropertyData.ValuePtr(raw), 0x5A, size);
			cls->SetString(NameString("Text"), LongText);

			PropertyData block;
			for (bool copyDefaults : { true, true, false, true })
			{
				block.Init(cls, copyDefaults);
				EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Data) % std::max<size_t>(8, alignment), 0u);
				EXPECT_EQ(*static_cast<bool*>(block.ValuePtr(flag)) & 1, copyDefaults ? 1 : 0);
				EXPECT_EQ(*static_cast<int32_t*>(block.ValuePtr(count)), copyDefaults ? 7 : 0);
				const uint8_t* bytes = static_cast<const uint8_t*>(block.ValuePtr(raw));
				for (size_t i = 0; i < size; i++)
					ASSERT_EQ(bytes[i], copyDefaults ? 0x5A : 0) << "byte " << i;
				EXPECT_EQ(*static_cast<std::string*>(block.ValuePtr(text)), copyDefaults ? LongText : "");
				// Leave the block written all over for the next build to start from.
				*static_cast<uint32_t*>(block.ValuePtr(flag)) = ~0u;
				*static_cast<int32_t*>(block.ValuePtr(count)) = -1;
				std::memset(block.ValuePtr(raw), 0xCD, size);
				*static_cast<std::string*>(block.ValuePtr(text)) = "scribbled over a long way past the small string";
			}
		}
	}
}

// A block is given back the way it was made, even when its layout has since been laid out again with
// another alignment (a chunk's block to the chunks, the C library's to the C library: ASan checks).
TEST(PropertyData, BlocksAreReleasedAsMadeAfterTheirLayoutChanges)
{
	const std::pair<size_t, size_t> changes[] = { { 8, 64 }, { 64, 8 }, { 16, 32 }, { 8, 8 } };
	for (const std::pair<size_t, size_t>& change : changes)
	{
		SCOPED_TRACE(testing::Message() << "alignment " << change.first << " to " << change.second);
		RawProperty* raw = NewRawProperty("Raw", 24, change.first);
		UClass* cls = MakeClass("Relaid", nullptr, { NewProperty<UIntProperty>("Count"), raw });
		UObject* object = MakeObject(cls);
		ASSERT_NE(object->PropertyData.Data, nullptr);
		raw->ElementAlignment = change.second;
		cls->LayoutProperties();
		ASSERT_EQ(cls->Alignment, change.second);
		object->PropertyData.Release();
		EXPECT_EQ(object->PropertyData.Data, nullptr);
		// The class's own block as well, then both built again at the new alignment.
		cls->PropertyData.Init(cls);
		object->PropertyData.Init(cls);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(object->PropertyData.Data) % change.second, 0u);
	}
}
