#include "CompositeTestSupport.h"

#include "Utils/Logger.h"

namespace
{
	// Classes in a package of their own, and a few objects of them with unique names.
	struct ReferenceFixture
	{
		// Object texts name objects by class and name alone, so each test gives its objects names of its own.
		explicit ReferenceFixture(const std::string& prefix)
		{
			Engine->Name = NameString(prefix + "Pkg");
			Texture = MakeClass("Texture", nullptr, { NewProperty<UIntProperty>("Radius"), NewProperty<UIntProperty>("Height") });
			Texture->Package = Engine;
			Actor = MakeClass(prefix + "Actor", nullptr, {});
			Actor->Package = Engine;
			Wall = MakeObject(Texture, prefix + "Wall1");
			Floor = MakeObject(Texture, prefix + "Floor1");
		}

		Package* Engine = MakeMemoryPackage(69, { "None" });
		UClass* Texture = nullptr;
		UClass* Actor = nullptr;
		UObject* Wall = nullptr;
		UObject* Floor = nullptr;
		UObjectProperty* Object = NewProperty<UObjectProperty>("Target");
		UClassProperty* Class = NewProperty<UClassProperty>("Kind");
	};
}

TEST(CompositeReference, TaggedAndMemberFormsResolveThroughThePackage)
{
	ReferenceFixture f("Tag");
	Package* package = MakePackageWithExports({ f.Wall, f.Actor, f.Floor });
	CompositeValue value(f.Object);
	PropertyHeader header;
	header.Type = PropertyTagObject;

	auto stream = StreamOver(package, Bytes({ 3, 0, 1 }));
	f.Object->LoadValue(value.Ptr(), *stream, header);
	EXPECT_EQ(value.As<UObject*>(), f.Floor);
	f.Object->LoadStructMemberValue(value.Ptr(), *stream);
	EXPECT_EQ(value.As<UObject*>(), nullptr);
	// A property that declares no class takes any object.
	f.Object->LoadStructMemberValue(value.Ptr(), *stream);
	EXPECT_EQ(value.As<UObject*>(), f.Wall);

	struct Case
	{
		const char* What;
		std::vector<uint8_t> Data;
		int32_t Type;
		std::string Error;
	};
	const Case cases[] = {
		{ "another tag type", { 1 }, PropertyTagInt, "Property value does not match property type!" },
		{ "end of data", {}, PropertyTagObject, "Unexpected end of file" },
		{ "export past the table", { 4 }, PropertyTagObject, "Invalid object reference" },
		{ "import", { 0x81 }, PropertyTagObject, "Import table entry out of bounds!: MemPkg" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		auto bad = StreamOver(package, c.Data);
		header.Type = c.Type;
		EXPECT_EQ(ErrorOf([&] { f.Object->LoadValue(value.Ptr(), *bad, header); }), c.Error);
		EXPECT_EQ(value.As<UObject*>(), f.Wall);
	}

	ObjectWriterFixture w;
	w.Tables.Refs[f.Floor] = -3;
	PropertyHeader saved;
	f.Object->SaveHeader(value.Ptr(), saved);
	EXPECT_EQ(saved.Type, PropertyTagObject);
	value.As<UObject*>() = f.Floor;
	f.Object->SaveValue(value.Ptr(), w.Writer);
	value.As<UObject*>() = nullptr;
	f.Object->SaveStructMemberValue(value.Ptr(), w.Writer);
	EXPECT_EQ(w.Take(), Bytes({ 0x83, 0 }));
}

TEST(CompositeReference, LoadedValuesOfAnotherClassThanDeclaredLoadAsNoneWithALogLine)
{
	ReferenceFixture f("Chk");
	UClass* pawn = MakeClass("ChkPawn", f.Actor, {});
	UObject* bot = MakeObject(pawn, "ChkBot1");
	// Another class object of the declared class's name, as a package standing in for another finds it.
	UClass* otherActor = MakeClass("ChkActor", nullptr, {});
	Package* package = MakePackageWithExports({ f.Wall, bot, pawn, f.Texture });

	struct Case
	{
		const char* What;
		UObjectProperty* Prop;
		UClass* Declared; // the object class, or a class property's meta class
		int Ref;
		std::string Logged; // empty: the value is kept
	};
	const Case cases[] = {
		{ "an object of a class derived from the declared one", f.Object, f.Actor, 2, "" },
		{ "an object of the declared class's name", f.Object, otherActor, 2, "" },
		{ "an object of another class", f.Object, f.Actor, 1,
			"Property Target in package MemPkg names ChkWall1 (class Texture), which is no ChkActor: loaded as None" },
		{ "a class derived from the meta class", f.Class, f.Actor, 3, "" },
		{ "a class without a meta class", f.Class, nullptr, 4, "" },
		{ "a class of another base", f.Class, f.Actor, 4,
			"Property Kind in package MemPkg names class Texture, which does not derive from ChkActor: loaded as None" },
		{ "an object that is no class", f.Class, f.Actor, 2,
			"Property Kind in package MemPkg names ChkBot1 (class ChkPawn), which is no class: loaded as None" },
	};
	PropertyHeader header;
	header.Type = PropertyTagObject;
	for (const Case& c : cases)
	{
		for (bool tagged : { true, false })
		{
			SCOPED_TRACE(std::string(c.What) + (tagged ? ", tagged" : ", struct member"));
			if (auto* classProp = dynamic_cast<UClassProperty*>(c.Prop))
				classProp->MetaClass = c.Declared;
			else
				c.Prop->ObjectClass = c.Declared;
			CompositeValue value(c.Prop);
			value.As<UObject*>() = f.Floor;
			auto stream = StreamOver(package, Bytes({ c.Ref, 0 }));
			size_t logFrom = Logger::Get().Lines.size();
			if (tagged)
				c.Prop->LoadValue(value.Ptr(), *stream, header);
			else
				c.Prop->LoadStructMemberValue(value.Ptr(), *stream);
			EXPECT_EQ(value.As<UObject*>(), c.Logged.empty() ? package->ExportObjects[size_t(c.Ref - 1)] : nullptr);
			std::vector<std::string> logged;
			for (size_t i = logFrom; i < Logger::Get().Lines.size(); i++)
				logged.push_back(Logger::Get().Lines[i].Text);
			EXPECT_EQ(logged, c.Logged.empty() ? std::vector<std::string>() : std::vector<std::string>{ c.Logged });
			// The next value is read where the refused one ended.
			EXPECT_EQ(stream->BytesLeft(), 1);
		}
	}

	// The elements of a dynamic array are judged one by one.
	f.Object->ObjectClass = f.Actor;
	UArrayProperty* list = MakeArrayProperty("Targets", f.Object);
	CompositeValue array(list);
	auto listStream = StreamOver(package, Bytes({ 2, 2, 1 }));
	size_t logFrom = Logger::Get().Lines.size();
	list->LoadStructMemberValue(array.Ptr(), *listStream);
	UArray& read = UArrayProperty::Get(array.Ptr());
	ASSERT_EQ(read.Count, 2u);
	EXPECT_EQ(*static_cast<UObject**>(read.ElementAt(0)), bot);
	EXPECT_EQ(*static_cast<UObject**>(read.ElementAt(1)), nullptr);
	EXPECT_EQ(Logger::Get().Lines.size(), logFrom + 1);
}

TEST(CompositeReference, ValueTextsReadBackAsTheSameValue)
{
	// Texts find the one live object of their name: the objects of an earlier run of this test in the
	// process are still there, so each run names its own.
	static int runs = 0;
	ReferenceFixture f("Txt" + std::to_string(++runs));
	CompositeValue object(f.Object);
	CompositeValue cls(f.Class);
	EXPECT_EQ(object.Text(), "None");
	EXPECT_EQ(cls.Text(), "None");

	object.As<UObject*>() = f.Wall;
	EXPECT_EQ(object.Text(), "Texture'" + f.Wall->Name.ToString() + "'");
	cls.As<UObject*>() = f.Actor;
	EXPECT_EQ(cls.Text(), "Class'" + f.Engine->Name.ToString() + "." + f.Actor->Name.ToString() + "'");

	// Each text set on a property that holds something else gives back the value it was printed from.
	struct Kind
	{
		UProperty* Prop;
		std::vector<UObject*> Values;
	};
	const Kind kinds[] = {
		{ f.Object, { f.Wall, f.Floor, f.Actor, nullptr } },
		{ f.Class, { f.Actor, f.Texture, nullptr } },
	};
	for (const Kind& kind : kinds)
	{
		for (UObject* original : kind.Values)
		{
			for (UObject* other : kind.Values)
			{
				CompositeValue source(kind.Prop);
				CompositeValue target(kind.Prop);
				source.As<UObject*>() = original;
				target.As<UObject*>() = other;
				target.Set(source.Text());
				EXPECT_EQ(target.As<UObject*>(), original) << source.Text();
			}
		}
	}
	CompositeValue target(f.Object);
	target.Set(cls.Text());
	EXPECT_EQ(target.As<UObject*>(), f.Actor);
	EXPECT_EQ(ErrorOf([&] { target.Set("Texture'RefNoSuchWall'"); }), "Could not find object Texture'RefNoSuchWall'");
	EXPECT_EQ(target.As<UObject*>(), f.Actor);
}

TEST(CompositeReference, ClassTexts)
{
	ReferenceFixture f("Cls");
	struct Case
	{
		const char* Text;
		bool Found;
	};
	const Case cases[] = {
		{ "Class'ClsPkg.ClsActor'", true },
		{ "class'clspkg.clsactor'", true },
		{ "Class'ClsActor'", false },
		{ "Class'.ClsActor'", false },
		{ "Class'ClsPkg.'", false },
		{ "Class'", false },
		{ "Class'ClsPkg.NoSuchClass'", false },
		// An object that is no class.
		{ "Class'ClsPkg.ClsWall1'", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		CompositeValue value(f.Object);
		value.As<UObject*>() = f.Floor;
		value.Set(c.Text);
		EXPECT_EQ(value.As<UObject*>(), c.Found ? f.Actor : nullptr);
	}

	// Other capitalisations are object texts; no object has a class named so.
	CompositeValue empty(f.Class);
	EXPECT_EQ(ErrorOf([&] { empty.Set("CLASS'ClsPkg.ClsActor'"); }), "Could not find object CLASS'ClsPkg.ClsActor'");
	EXPECT_EQ(empty.As<UObject*>(), nullptr);
	// A property list does nothing while no object is referenced, even a malformed one.
	empty.Set("(Radius=5");
	EXPECT_EQ(empty.As<UObject*>(), nullptr);
}

TEST(CompositeReference, PropertyListsSetPropertiesOfTheReferencedObject)
{
	ReferenceFixture f("List");
	CompositeValue value(f.Object);
	value.As<UObject*>() = f.Wall;
	value.Set("(Radius=5,Height=10)");
	EXPECT_EQ(f.Wall->GetInt(NameString("Radius")), 5);
	EXPECT_EQ(f.Wall->GetInt(NameString("Height")), 10);
	EXPECT_EQ(value.As<UObject*>(), f.Wall);

	EXPECT_EQ(ErrorOf([&] { value.Set("(Radius=7"); }), ") not found in the property string: (Radius=7");
	EXPECT_EQ(ErrorOf([&] { value.Set("(Depth=7)"); }), "Object Property 'ListWall1.Depth' not found");
	value.Set("");
	EXPECT_EQ(value.As<UObject*>(), f.Wall);
	EXPECT_EQ(f.Wall->GetInt(NameString("Radius")), 5);
}

TEST(CompositeReference, CollectionKeepsObjectsReachedThroughCompositeValues)
{
	// Objects referenced from every element of an object array member of a struct, from a dynamic array
	// and from the declared classes survive; an object nothing references goes.
	UClass* thing = MakeClass("RefThing", nullptr, {});
	UObjectProperty* member = NewProperty<UObjectProperty>("Slots", 3);
	UStruct* slots = MakeStruct("RefSlots", { NewProperty<UIntProperty>("Count"), member });
	UStructProperty* pair = MakeStructProperty("Pair", slots);
	UArrayProperty* items = MakeArrayProperty("Items", NewProperty<UObjectProperty>("Items"));
	UClassProperty* kind = NewProperty<UClassProperty>("Kind");
	kind->MetaClass = MakeClass("RefMeta", nullptr, {});
	UClass* holderClass = MakeClass("RefHolder", nullptr, { pair, items, kind });
	UObject* holder = MakeObject(holderClass, "RefHolder0");

	UObject* inSlot = MakeObject(thing, "RefInSlot");
	UObject* inArray = MakeObject(thing, "RefInArray");
	UObject* loose = MakeObject(thing, "RefLoose");
	uint8_t* pairValue = static_cast<uint8_t*>(holder->PropertyValuePtrByName(NameString("Pair")));
	reinterpret_cast<UObject**>(pairValue + member->DataOffset)[2] = inSlot;
	UArray& array = UArrayProperty::Get(holder->PropertyValuePtrByName(NameString("Items")));
	array.Resize(2);
	*static_cast<UObject**>(array.ElementAt(1)) = inArray;

	auto alive = [](UObject* object) {
		for (GCHeader* block = GC::GetObjects(); block; block = block->Next)
		{
			if (block == GC::HeaderOf(object))
				return true;
		}
		return false;
	};
	GCRoot root(holder);
	GC::Collect();
	EXPECT_TRUE(alive(inSlot));
	EXPECT_TRUE(alive(inArray));
	EXPECT_TRUE(alive(kind->MetaClass));
	EXPECT_TRUE(alive(items->Inner));
	EXPECT_TRUE(alive(slots));
	EXPECT_FALSE(alive(loose));
}

TEST(CompositeReference, CollectionDestroysValuesBeforeTheirLayouts)
{
	// The class comes first on the heap and its struct member's property and type after it, so a sweep
	// from the newest block meets the object, then the property and the struct, and last the class whose
	// defaults they lay out. The texts need their destructors run.
	UClass* holderClass = GC::New<UClass>(NameString("LateHolder"), nullptr, ObjectFlags::NoFlags);
	UStruct* named = MakeStruct("LateNamed", { NewProperty<UIntProperty>("Count"), NewProperty<UStrProperty>("Text") });
	UStructProperty* member = MakeStructProperty("Member", named, 2);
	UStrProperty* title = NewProperty<UStrProperty>("Title");
	SetChildren(holderClass, { member, title });
	holderClass->LayoutProperties();
	holderClass->PropertyData.Init(holderClass);
	holderClass->SetString(NameString("Title"), std::string(64, 't'));
	UObject* holder = MakeObject(holderClass, "LateHolder0");
	holder->SetString(NameString("Title"), std::string(64, 'h'));

	GC::Stats before = GC::GetStats();
	GC::Collect();
	GC::Stats after = GC::GetStats();
	EXPECT_LT(after.ObjectCount, before.ObjectCount);
	for (GCHeader* block = GC::GetObjects(); block; block = block->Next)
	{
		EXPECT_NE(block, GC::HeaderOf(holderClass));
		EXPECT_NE(block, GC::HeaderOf(member));
		EXPECT_NE(block, GC::HeaderOf(holder));
	}
}
