/*
 * Exercises UObject from construction through property access, casts, reference marking and event
 * masks to garbage collection. Property tests lay out a class, create an object whose PropertyData
 * follows that layout, and reach values by name or by pointer. When a class is laid out again, the
 * old data of object and class is released first and initialised again afterwards. Event tests set
 * masks and disabled sets directly on a class, a state and an object. Refusals are compared by
 * their full message.
 */
#include "ObjectTestSupport.h"

#include "UObject/UTextBuffer.h"
#include "VM/Frame.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
	// A class Thing (derived from Base) with one property of every scalar kind, and an object of it.
	struct ThingFixture
	{
		// Health exists in both Base and Thing on purpose, for the tests of lookup order. The two
		// raw properties have 12 bytes and get their value kind by hand, so the vector and rotator
		// accessors accept them without a real struct.
		ThingFixture()
		{
			Base = MakeClass("Base", nullptr, { NewProperty<UIntProperty>("Health"), NewProperty<UStrProperty>("Inventory") });
			Vector = NewRawProperty("Location", 12, 4);
			Vector->ValueType = ExpressionValueType::Vector;
			Rot = NewRawProperty("Rotation", 12, 4);
			Rot->ValueType = ExpressionValueType::Rotator;
			Travel = NewProperty<UFloatProperty>("Speed");
			Travel->PropertyFlags = UProperty::PropertyTravel | UProperty::PropertyEditable;
			Thing = MakeClass("Thing", Base,
				{ NewProperty<UIntProperty>("Health"), NewProperty<UByteProperty>("Mode"), NewProperty<UBoolProperty>("bHidden"), Travel,
					NewProperty<UNameProperty>("Tag"), NewProperty<UObjectProperty>("Owner"), NewProperty<UStringProperty>("Label"),
					NewProperty<UPointerProperty>("Handle"), NewProperty<UPropertyT<int>>("Plain"), Vector, Rot });
			Object = MakeObject(Thing);
		}

		UClass* Base = nullptr;
		UClass* Thing = nullptr;
		UObject* Object = nullptr;
		RawProperty* Vector = nullptr;
		RawProperty* Rot = nullptr;
		UFloatProperty* Travel = nullptr;
	};
}

TEST(UObject, ConstructionSetsIdentityOnly)
{
	UClass* cls = MakeClass("Thing", nullptr, {});
	// The flag alone makes no state frame, and there is no property data yet: it needs
	// PropertyData.Init before a property can be read.
	UObject* object = GC::New<UObject>(NameString("Thing0"), cls, ObjectFlags::HasStateFrame);
	EXPECT_EQ(object->Name.ToString(), "Thing0");
	EXPECT_EQ(object->Class, cls);
	EXPECT_EQ(object->Flags, ObjectFlags::HasStateFrame);
	EXPECT_EQ(object->Package, nullptr);
	EXPECT_EQ(object->ExportIndex, 0);
	EXPECT_EQ(object->PropertyData.Data, nullptr);
	EXPECT_EQ(object->PropertyData.Layout, nullptr);
	EXPECT_FALSE(object->StateFrame);
}

TEST(UObject, PropertiesAreFoundByNameInLayoutOrder)
{
	ThingFixture f;
	// The base's Health comes first, so it wins over the derived one of the same name.
	EXPECT_EQ(f.Object->FindProperty(NameString("HEALTH")), f.Base->Properties[0]);
	// HasProperty answers false for a missing name, while FindProperty raises an error.
	EXPECT_TRUE(f.Object->HasProperty(NameString("tag")));
	EXPECT_FALSE(f.Object->HasProperty(NameString("Missing")));
	EXPECT_EQ(ErrorOf([&] { f.Object->FindProperty(NameString("missingProp")); }), "Object Property 'Thing0.missingProp' not found");
	// The base's Health is the first member of the layout, so its value lies at the very start of
	// the data.
	EXPECT_EQ(f.Object->PropertyValuePtrByName(NameString("Health")), f.Object->PropertyData.Data);
	// An object without a class has no layout to search, and the answer is still a plain false.
	EXPECT_FALSE(GC::New<UObject>(NameString("Bare"), nullptr, ObjectFlags::NoFlags)->HasProperty(NameString("Health")));
}

// The built-in values go to the first property of each name, and where the class is laid out again with
// another order, to the properties of the new layout.
TEST(UObject, BuiltInValuesFollowTheCurrentLayout)
{
	UClass* thing = MakeClass("Thing", nullptr, {});
	// One object is kept through all the layouts below, so places remembered from an earlier
	// layout would show up as values in the wrong property.
	UObject* object = GC::New<UObject>(NameString("Thing0"), thing, ObjectFlags::Transient);
	for (bool extraFirst : { false, true })
	{
		SCOPED_TRACE(extraFirst);
		UIntProperty* flags = NewProperty<UIntProperty>("ObjectFlags");
		UNameProperty* name = NewProperty<UNameProperty>("Name");
		UClassProperty* cls = NewProperty<UClassProperty>("Class");
		UNameProperty* laterName = NewProperty<UNameProperty>("Name");
		UIntProperty* extra = NewProperty<UIntProperty>("Extra");
		// The data was built for the old properties, so it is released while they are still the
		// class's members. Then follow the new members, the layout, the data of the class and last
		// the data of the object.
		object->PropertyData.Release();
		thing->PropertyData.Release();
		if (extraFirst)
			SetChildren(thing, { extra, cls, name, laterName, flags });
		else
			SetChildren(thing, { flags, name, cls, laterName, extra });
		thing->LayoutProperties();
		thing->PropertyData.Init(thing);
		object->PropertyData.Init(thing);
		object->SetBuiltInProperties();
		EXPECT_EQ(*static_cast<int32_t*>(object->PropertyData.ValuePtr(flags)), static_cast<int32_t>(ObjectFlags::Transient));
		EXPECT_EQ(*static_cast<NameString*>(object->PropertyData.ValuePtr(name)), NameString("Thing0"));
		// The second property called Name keeps its default, as only the first of a name is
		// filled.
		EXPECT_EQ(*static_cast<NameString*>(object->PropertyData.ValuePtr(laterName)), NameString());
		EXPECT_EQ(*static_cast<UObject**>(object->PropertyData.ValuePtr(cls)), thing);
		EXPECT_EQ(*static_cast<int32_t*>(object->PropertyData.ValuePtr(extra)), 0);
	}

	// Laid out again with a Name of another kind, the values are set by name, which refuses it; back to a
	// fitting layout, they go straight to their places again.
	for (bool nameFits : { false, true })
	{
		// The misfit comes first and the fitting layout second, so the last pass also shows that
		// an earlier refusal does not stick to the object.
		SCOPED_TRACE(nameFits);
		UIntProperty* flags = NewProperty<UIntProperty>("ObjectFlags");
		// The two new objects have different pointer types, so one is cast to UField* to give the
		// conditional a common type.
		UField* name = nameFits ? static_cast<UField*>(NewProperty<UNameProperty>("Name")) : NewProperty<UIntProperty>("Name");
		UClassProperty* cls = NewProperty<UClassProperty>("Class");
		object->PropertyData.Release();
		thing->PropertyData.Release();
		SetChildren(thing, { cls, name, flags });
		thing->LayoutProperties();
		thing->PropertyData.Init(thing);
		object->PropertyData.Init(thing);
		EXPECT_EQ(ErrorOf([&] { object->SetBuiltInProperties(); }), nameFits ? "" : "Object Property 'Thing0.Name' is not a name property");
		// Holds in the pass that raises as well: the class value is written before the name is
		// refused.
		EXPECT_EQ(*static_cast<UObject**>(object->PropertyData.ValuePtr(cls)), thing);
		if (nameFits)
		{
			EXPECT_EQ(*static_cast<NameString*>(object->PropertyData.ValuePtr(static_cast<UProperty*>(name))), NameString("Thing0"));
		}
	}
}

// Outer goes where SetObject by name puts it, with its errors where that refuses: the first property of the
// name, when it is an object property.
TEST(UObject, OuterValueGoesWhereTheLookUpByNamePutsIt)
{
	UClass* thing = MakeClass("Thing", nullptr, {});
	UObject* object = GC::New<UObject>(NameString("Thing0"), thing, ObjectFlags::NoFlags);
	UObject* outer = GC::New<UObject>(NameString("Home"), nullptr, ObjectFlags::NoFlags);
	struct Case
	{
		const char* Label;
		std::vector<const char*> Kinds; // "object" or "int", each a property named Outer, after an Extra int
	};
	const Case cases[] = {
		{ "one", { "object" } },
		{ "first of two", { "object", "object" } },
		{ "none", {} },
		{ "of another kind", { "int" } },
		{ "an object after one of another kind", { "int", "object" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		std::vector<UField*> members = { NewProperty<UIntProperty>("Extra") };
		for (const char* kind : c.Kinds)
			members.push_back(std::string(kind) == "int" ? static_cast<UField*>(NewProperty<UIntProperty>("Outer")) : NewProperty<UObjectProperty>("Outer"));
		object->PropertyData.Release();
		thing->PropertyData.Release();
		ChainMembers(thing, members);
		thing->LayoutProperties();
		thing->PropertyData.Init(thing);
		object->PropertyData.Init(thing);

		// The lookup by name sets the standard: its message, empty on success, is what
		// SetOuterValue must give too.
		std::string byName = ErrorOf([&] { object->SetObject(NameString("Outer"), outer); });
		// Fresh data, so that the value SetObject has just written cannot pass for the work of
		// SetOuterValue.
		object->PropertyData.Init(thing);
		EXPECT_EQ(ErrorOf([&] { object->SetOuterValue(outer); }), byName);
		for (size_t i = 1; i < members.size(); i++)
		{
			auto* prop = static_cast<UProperty*>(members[i]);
			// Member 0 is Extra, so member 1 is the first Outer. For "int", "object" the int comes
			// first, SetObject refuses it, and the object property behind it has to stay null.
			bool expectSet = byName.empty() && i == 1;
			if (prop->ValueType == ExpressionValueType::Object)
			{
				EXPECT_EQ(*static_cast<UObject**>(object->PropertyData.ValuePtr(prop)), expectSet ? outer : nullptr);
			}
		}
		// Extra lies in front of the Outer properties and shows a write that landed at the wrong
		// offset.
		EXPECT_EQ(*static_cast<int32_t*>(object->PropertyData.ValuePtr(static_cast<UProperty*>(members[0]))), 0);
	}
}

TEST(UObject, TypedAccessorsReadAndWriteElementZero)
{
	ThingFixture f;
	UObject* o = f.Object;
	// Writes the Health of Base, which is the first of that name in the layout.
	o->SetInt(NameString("Health"), -7);
	o->SetByte(NameString("Mode"), 200);
	o->SetBool(NameString("bHidden"), true);
	o->SetFloat(NameString("Speed"), 2.5f);
	o->SetName(NameString("Tag"), NameString("Enemy"));
	o->SetObject(NameString("Owner"), f.Thing);
	o->SetString(NameString("Label"), "label");
	o->SetVector(NameString("Location"), vec3(1, 2, 3));
	o->SetRotator(NameString("Rotation"), Rotator(4, 5, 6));

	EXPECT_EQ(o->GetInt(NameString("Health")), -7);
	EXPECT_EQ(o->GetByte(NameString("Mode")), 200);
	EXPECT_TRUE(o->GetBool(NameString("bHidden")));
	EXPECT_EQ(o->GetFloat(NameString("Speed")), 2.5f);
	EXPECT_EQ(o->GetName(NameString("Tag")).ToString(), "Enemy");
	EXPECT_EQ(o->GetObject(NameString("Owner")), f.Thing);
	EXPECT_EQ(o->GetString(NameString("Label")), "label");
	EXPECT_EQ(o->GetVector(NameString("Location")), vec3(1, 2, 3));
	EXPECT_EQ(o->GetRotator(NameString("Rotation")), Rotator(4, 5, 6));
	// The defaults are untouched.
	EXPECT_EQ(f.Thing->GetInt(NameString("Health")), 0);
}

TEST(UObject, TypedAccessorsRefuseAPropertyOfAnotherKind)
{
	ThingFixture f;
	EXPECT_EQ(ErrorOf([&] { f.Object->SetString(NameString("Health"), "x"); }), "Object Property 'Thing0.Health' is not a string property");
	EXPECT_EQ(ErrorOf([&] { f.Object->SetInt(NameString("Label"), 1); }), "Object Property 'Thing0.Label' is not a int property");
	EXPECT_EQ(ErrorOf([&] { f.Object->GetBool(NameString("Mode")); }), "Object Property 'Thing0.Mode' is not a bool property");
	// Plain stores an int, but the accessors go by the kind of the property and not by the type it
	// stores.
	EXPECT_EQ(ErrorOf([&] { f.Object->GetInt(NameString("Plain")); }), "Object Property 'Thing0.Plain' is not a int property");

	// A struct of the vector kind that is smaller than a vector is not read as one.
	f.Vector->ElementSize = 8;
	EXPECT_EQ(ErrorOf([&] { f.Object->GetVector(NameString("Location")); }), "Property offset out of bounds!: Location of Thing0");
}

TEST(UObject, PropertiesAsText)
{
	ThingFixture f;
	UObject* o = f.Object;
	o->SetPropertyFromString(NameString("Health"), "42");
	o->SetPropertyFromString(NameString("bHidden"), "True");
	o->SetPropertyFromString(NameString("Tag"), "Door");
	EXPECT_EQ(o->GetPropertyAsString(NameString("Health")), "42");
	EXPECT_EQ(o->GetPropertyAsString(NameString("Plain")), "?");
	// Both Health properties are listed, base first: 42 went to the first and the derived one is
	// still 0. Plain has no text form and prints a question mark.
	EXPECT_EQ(o->PrintProperties(),
		"Health = 42\nInventory = \"\"\nHealth = 0\nMode = 0\nbHidden = True\nSpeed = 0.000000\nTag = Door\nOwner = None\n"
		"Label = \"\"\nHandle = pointer\nPlain = ?\nLocation = 0\nRotation = 0\n");
}

TEST(UObject, PropertyListsFollowTheFlags)
{
	ThingFixture f;
	Array<UProperty*> editable = f.Object->GetEditableProperties();
	ASSERT_EQ(editable.size(), 1u);
	EXPECT_EQ(editable[0], f.Travel);
	Array<UProperty*> travel = f.Object->GetTravelProperties();
	// Inventory is expected although the fixture sets no travel flag on it. It precedes Speed
	// because the members of the base come first.
	ASSERT_EQ(travel.size(), 2u);
	EXPECT_EQ(travel[0]->Name.ToString(), "Inventory");
	EXPECT_EQ(travel[1], f.Travel);
	// Two properties from Base and eleven from Thing; the repeated Health counts twice.
	EXPECT_EQ(f.Object->GetProperties().size(), 13u);
}

TEST(UObject, ClassNamesAndIsA)
{
	ThingFixture f;
	// The full name starts with the name of the class's package, so the class needs one here.
	f.Thing->Package = MakeMemoryPackage(69);
	EXPECT_EQ(f.Object->GetClassName().ToString(), "Thing");
	EXPECT_EQ(f.Object->GetFullClassName().ToString(), "MemPkg.Thing");
	EXPECT_TRUE(f.Object->IsA(NameString("base")));
	EXPECT_TRUE(f.Object->IsA(NameString("Thing")));
	EXPECT_FALSE(f.Object->IsA(NameString("Actor")));

	UObject* classless = GC::New<UObject>(NameString("Loose"), nullptr, ObjectFlags::NoFlags);
	EXPECT_TRUE(classless->GetClassName().IsNone());
	EXPECT_TRUE(classless->GetFullClassName().IsNone());
	// GetClassName gives None for this object, yet it is not a None: without a class nothing
	// matches.
	EXPECT_FALSE(classless->IsA(NameString("None")));
}

TEST(UObject, CheckedCastsNameTheEngineType)
{
	ThingFixture f;
	// Null passes through Cast without an error. For an object of the wrong type Cast raises and
	// TryCast returns null.
	EXPECT_EQ(UObject::Cast<UClass>(nullptr), nullptr);
	EXPECT_EQ(UObject::Cast<UStruct>(f.Thing), f.Thing);
	EXPECT_EQ(UObject::TryCast<UClass>(f.Object), nullptr);
	EXPECT_EQ(ErrorOf([&] { UObject::Cast<UClass>(f.Object); }), "Could not cast object Thing0 (class Thing) to Class");
	EXPECT_EQ(ErrorOf([&] { UObject::Cast<UStruct>(f.Object); }), "Could not cast object Thing0 (class Thing) to Struct");
	EXPECT_EQ(ErrorOf([&] { UObject::Cast<UTextBuffer>(f.Object); }), "Could not cast object Thing0 (class Thing) to TextBuffer");
	// Thing is itself a class object with no class of its own, hence "class None" in the message.
	EXPECT_EQ(ErrorOf([&] { UObject::Cast<UProperty>(f.Thing); }), "Could not cast object Thing (class None) to Property");
	EXPECT_EQ(ErrorOf([&] { UObject::Cast<UEnum>(f.Thing); }), "Could not cast object Thing (class None) to Enum");
}

TEST(UObject, MarkingPushesTheClassAndReferencedObjects)
{
	ThingFixture f;
	UObject* owner = MakeObject(f.Base, "OwnerObject");
	f.Object->SetObject(NameString("Owner"), owner);

	// The call takes the head of a list and returns the new head. Each object is pushed in front,
	// so the owner, pushed after the class, comes out first. What the owner and the class refer to
	// is not followed in this call.
	GCHeader* list = f.Object->MarkReferences(nullptr);
	// The list is gathered and the marks are put back before anything is asserted, because a
	// failing ASSERT_EQ leaves the test at once.
	std::vector<GCHeader*> marked;
	for (GCHeader* header = list; header; header = header->MarkLink)
		marked.push_back(header);
	// Put the marks back so the heap looks untouched to later tests.
	for (GCHeader* header : marked)
		header->SizeAndMark |= 1;

	ASSERT_EQ(marked.size(), 2u);
	EXPECT_EQ(marked[0], GC::HeaderOf(owner));
	EXPECT_EQ(marked[1], GC::HeaderOf(f.Thing));
}

namespace
{
	// An object of a class with probe masks, optionally in a state with its own masks.
	struct EventFixture
	{
		EventFixture()
		{
			Cls = MakeClass("Prober", nullptr, {});
			Object = MakeObject(Cls);
			State = NewField<UState>("Idle");
		}

		// Sets the frame directly instead of calling GotoState, which would raise events and clear
		// the disabled sets that the tests fill beforehand.
		void EnterState()
		{
			Object->StateFrame = std::make_shared<Frame>();
			Object->StateFrame->Func = State;
		}

		UClass* Cls = nullptr;
		UObject* Object = nullptr;
		UState* State = nullptr;
	};

	// Meant for event numbers 0 to 63; a shift by 64 or more is undefined for a 64-bit value.
	uint64_t Bit(EventName event)
	{
		return uint64_t(1) << static_cast<int32_t>(event);
	}
}

TEST(UObject, ProbeMasksDecideEventsBelowSixtyFour)
{
	struct Case
	{
		const char* What;
		bool InState;
		uint64_t ClassProbe;
		uint64_t StateProbe;
		// A set bit means that the state lets the event through, and a clear bit that it ignores
		// it.
		uint64_t StateIgnore;
		bool Enabled;
	};
	const uint64_t touch = Bit(EventName::Touch);
	// Without a state the class mask decides alone. In a state the event passes when (class probe
	// | state probe) & ignore mask has its bit: "class probes, state does not ignore" gives (touch
	// | 0) & touch, which is set, and "state ignores" gives touch & 0, which is not.
	const Case cases[] = {
		{ "no state, class probes", false, touch, 0, 0, true },
		{ "no state, class does not probe", false, 0, touch, touch, false },
		{ "state probes and does not ignore", true, 0, touch, touch, true },
		{ "class probes, state does not ignore", true, touch, 0, touch, true },
		{ "state ignores", true, touch, touch, 0, false },
		{ "nobody probes", true, 0, 0, touch, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		EventFixture f;
		f.Cls->ProbeMask = c.ClassProbe;
		f.State->ProbeMask = c.StateProbe;
		f.State->IgnoreMask = c.StateIgnore;
		if (c.InState)
			f.EnterState();
		EXPECT_EQ(f.Object->IsProbeEnabled(EventName::Touch), c.Enabled);
		EXPECT_EQ(f.Object->IsEventEnabled(NameString("touch")), c.Enabled);
	}
}

TEST(UObject, DisabledEventsAreKeptPerState)
{
	EventFixture f;
	// With all bits set the masks stop nothing, so a refusal can only come from the disabled sets.
	f.Cls->ProbeMask = ~uint64_t(0);
	f.State->ProbeMask = ~uint64_t(0);
	f.State->IgnoreMask = ~uint64_t(0);

	// The sets are keyed by state name, and None stands for being in no state. Tick is disabled
	// there, while the other two are disabled in Idle and so stay enabled until the object enters
	// it.
	f.Object->DisabledEvents[NameString()].insert(NameString("Tick"));
	f.Object->DisabledEvents[NameString("Idle")].insert(NameString("PreBeginPlay"));
	f.Object->DisabledEvents[NameString("Idle")].insert(NameString("MyEvent"));
	EXPECT_TRUE(f.Object->GetStateName().IsNone());
	EXPECT_FALSE(f.Object->IsProbeEnabled(EventName::Tick));
	EXPECT_TRUE(f.Object->IsEventDisabled(EventName::Tick));
	EXPECT_TRUE(f.Object->IsProbeEnabled(EventName::PreBeginPlay));
	EXPECT_TRUE(f.Object->IsEventEnabled(NameString("MyEvent")));

	f.EnterState();
	EXPECT_EQ(f.Object->GetStateName().ToString(), "Idle");
	// The entry for Tick belongs to None and is not consulted while Idle is current.
	EXPECT_TRUE(f.Object->IsProbeEnabled(EventName::Tick));
	// Events from 64 on pass the masks and are stopped only by the disabled set.
	f.State->IgnoreMask = 0;
	EXPECT_FALSE(f.Object->IsProbeEnabled(EventName::PreBeginPlay));
	// Passes although the ignore mask is now 0, which would stop an event that has a bit in it.
	EXPECT_TRUE(f.Object->IsProbeEnabled(EventName::BeginPlay));
	EXPECT_FALSE(f.Object->IsEventEnabled(NameString("myevent")));
	EXPECT_TRUE(f.Object->IsEventEnabled(NameString("OtherEvent")));
}

TEST(EventName, NamesAndNumbers)
{
	EXPECT_EQ(GetEventName(EventName::BeginState).ToString(), "BeginState");
	EXPECT_EQ(GetEventName(EventName::KeyEvent).ToString(), "KeyEvent");
	// Starts as another event, so the comparison with Touch shows that the lookup wrote its
	// result.
	EventName event = EventName::Spawned;
	EXPECT_TRUE(LookupEventName(NameString("touch"), event));
	EXPECT_EQ(event, EventName::Touch);
	EXPECT_TRUE(LookupEventName(NameString("All"), event));
	// Number 63 is the highest that still has a bit in the 64-bit masks.
	EXPECT_EQ(static_cast<int32_t>(event), 63);
	EXPECT_FALSE(LookupEventName(NameString("NotAnEvent"), event));
	EXPECT_EQ(ErrorOf([] { GetEventName(static_cast<EventName>(91)); }), "Invalid event number 91");
}

TEST(UObjectDeathTest, ACollectionDestroysObjectsAndClassDefaultsCleanly)
{
	// Run in a fresh process, so the sweep sees only the objects made here.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The block runs in a child process whose variables the test cannot see, so the exit code
	// carries the result: 0 when the collection left no object. Class defaults and object each
	// hold an array of strings, and the object also owns a state frame. The local pointers do not
	// keep any of them alive.
	EXPECT_EXIT(
		{
			UStrProperty* text = NewProperty<UStrProperty>("Text", 2);
			UClass* cls = MakeClass("Collected", nullptr, { text });
			cls->SetString(NameString("Text"), "a text long enough to live on the heap, not inside the string");
			UObject* object = MakeObject(cls);
			object->StateFrame = std::make_shared<Frame>();
			GC::Collect();
			std::exit(GC::GetStats().ObjectCount == 0 ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}
