/*
 * Pins down what a map property does with stored data, with whole values and with garbage
 * collection. Loading skips the stored bytes and leaves the map empty, so the tests fill maps in
 * memory instead, through MapItem pairs that each hold a property and a block with one value of
 * it. Those blocks are what copying must duplicate and marking must look into.
 */
#include "CompositeTestSupport.h"

namespace
{
	UMapProperty* MakeMapProperty(UProperty* key, UProperty* value)
	{
		UMapProperty* prop = NewProperty<UMapProperty>("Table");
		prop->KeyProperty = key;
		prop->ValueProperty = value;
		return prop;
	}

	// Both items are parsed from text by their own property. The map receives copies of k and v,
	// so the entry outlives these locals.
	void AddPair(UMap& map, UProperty* keyProp, const std::string& key, UProperty* valueProp, const std::string& value)
	{
		MapItem k(keyProp);
		keyProp->SetValueFromString(k.ItemData, key);
		MapItem v(valueProp);
		valueProp->SetValueFromString(v.ItemData, value);
		map.emplace(k, v);
	}
}

TEST(CompositeMap, StoredValuesAreSkippedAndCannotBeWritten)
{
	UMapProperty* prop = MakeMapProperty(NewProperty<UStrProperty>("Key"), NewProperty<UIntProperty>("Value"));
	EXPECT_EQ(prop->ValueType, ExpressionValueType::Nothing);
	EXPECT_EQ(prop->Size(), sizeof(UMap));
	EXPECT_EQ(prop->Alignment(), 8u);
	CompositeValue value(prop);

	std::vector<uint8_t> stored(40, 0xAB);
	stored.push_back(0x7E);
	PropertyHeader header;
	header.Type = PropertyTagMap;
	header.Size = 40;
	auto stream = StreamOver(MakeMemoryPackage(69), stored);
	prop->LoadValue(value.Ptr(), *stream, header);
	EXPECT_TRUE(UMapProperty::Get(value.Ptr()).empty());
	EXPECT_EQ(stream->ReadUInt8(), 0x7E);

	// The marker was the last byte, so skipping even one more runs off the end.
	header.Size = 1;
	EXPECT_EQ(ErrorOf([&] { prop->LoadValue(value.Ptr(), *stream, header); }), "ObjectStream::Skip: Unexpected end of file in MemPkg");
	header.Type = PropertyTagStruct;
	EXPECT_EQ(ErrorOf([&] { prop->LoadValue(value.Ptr(), *stream, header); }), "Property value does not match property type!");
	EXPECT_EQ(ErrorOf([&] { prop->LoadStructMemberValue(value.Ptr(), *stream); }), "Unsupported struct member type");

	WriterFixture w;
	EXPECT_EQ(ErrorOf([&] { prop->SaveHeader(value.Ptr(), header); }), "UMapProperty::SaveHeader not implemented");
	EXPECT_EQ(ErrorOf([&] { prop->SaveValue(value.Ptr(), w.Writer); }), "UMapProperty::SaveValue not implemented");
	EXPECT_EQ(ErrorOf([&] { prop->SaveStructMemberValue(value.Ptr(), w.Writer); }), "UMapProperty::SaveValue not implemented");
	EXPECT_EQ(value.Text(), "map");
	// Even an empty map does not count as a zero value.
	EXPECT_FALSE(prop->IsZeroValue(value.Ptr()));
}

TEST(CompositeMap, ValueSemantics)
{
	UStrProperty* keyProp = NewProperty<UStrProperty>("Key");
	UStrProperty* valueProp = NewProperty<UStrProperty>("Value");
	UMapProperty* prop = MakeMapProperty(keyProp, valueProp);
	CompositeValue a(prop);
	CompositeValue b(prop);
	EXPECT_TRUE(prop->ValuesEqual(a.Ptr(), b.Ptr()));
	EXPECT_FALSE(prop->ValueLess(a.Ptr(), b.Ptr()));
	EXPECT_FALSE(prop->ValueLess(b.Ptr(), a.Ptr()));

	UMap& map = UMapProperty::Get(a.Ptr());
	AddPair(map, keyProp, "beta", valueProp, std::string(40, 'b'));
	AddPair(map, keyProp, "alpha", valueProp, std::string(40, 'a'));
	// "beta" went in first, so finding "alpha" at the front shows that entries are ordered by the
	// key's value.
	EXPECT_EQ(*static_cast<std::string*>(map.begin()->first.ItemData), "alpha");
	EXPECT_TRUE(prop->ValueLess(b.Ptr(), a.Ptr()));

	// A copy owns blocks of its own: destroying it leaves the source intact.
	alignas(8) uint8_t copy[sizeof(UMap)];
	prop->CopyConstruct(copy, a.Ptr());
	EXPECT_TRUE(prop->ValuesEqual(copy, a.Ptr()));
	EXPECT_NE(UMapProperty::Get(copy).begin()->second.ItemData, map.begin()->second.ItemData);
	prop->Destruct(copy);
	EXPECT_EQ(*static_cast<std::string*>(map.rbegin()->second.ItemData), std::string(40, 'b'));

	prop->CopyValue(b.Ptr(), a.Ptr());
	EXPECT_TRUE(prop->ValuesEqual(a.Ptr(), b.Ptr()));
	*static_cast<std::string*>(UMapProperty::Get(b.Ptr()).begin()->second.ItemData) = "changed";
	// Only b's block was edited: a keeps its text, and equality looks at values as well as keys.
	EXPECT_FALSE(prop->ValuesEqual(a.Ptr(), b.Ptr()));

	// Items without a property hold no block and are equal only to each other.
	MapItem none(nullptr);
	MapItem another(nullptr);
	EXPECT_EQ(none.ItemData, nullptr);
	EXPECT_TRUE(none == another);
	EXPECT_FALSE(none == map.begin()->first);
	MapItem assigned(keyProp);
	assigned = map.begin()->first;
	EXPECT_TRUE(assigned == map.begin()->first);
	// Assigning an item without a property also drops the block that assigned held.
	assigned = none;
	EXPECT_EQ(assigned.ItemData, nullptr);
}

TEST(CompositeMap, MarkingWalksTheValuesOnly)
{
	UClass* thing = MakeClass("MapThing", nullptr, {});
	UObjectProperty* objects = NewProperty<UObjectProperty>("Object");
	// One property serves as both key and value, so any difference in marking comes from the role
	// and not from the type.
	UMapProperty* prop = MakeMapProperty(objects, objects);
	CompositeValue value(prop);
	UObject* key = MakeObject(thing, "MapKey");
	UObject* target = MakeObject(thing, "MapValue");
	MapItem k(objects, &key);
	MapItem v(objects, &target);
	UMapProperty::Get(value.Ptr()).emplace(k, v);

	// With the low bit set, both objects read as unmarked, so the walk could pick up either one.
	for (UObject* object : { key, target })
		GC::HeaderOf(object)->SizeAndMark |= 1;
	// Marking starts from an empty list and returns the new head. Target being the head with no
	// link after it means that exactly one object was queued.
	GCHeader* list = prop->MarkValueReferences(nullptr, value.Ptr());
	EXPECT_EQ(list, GC::HeaderOf(target));
	EXPECT_EQ(list->MarkLink, nullptr);
	EXPECT_TRUE(GC::HeaderOf(key)->IsUnmarked());
	// The walk never reached key, so the bit set by hand is cleared by hand; otherwise it would
	// stay in the header after the test.
	GC::HeaderOf(key)->SizeAndMark &= ~uint64_t(1);
}
