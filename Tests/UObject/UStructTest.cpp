#include "ObjectTestSupport.h"

#include "UObject/UStructProperty.h"
#include "VM/ExpressionValue.h"

#include <string>
#include <vector>

TEST(UStructLayout, BoolsPackThirtyTwoToAWord)
{
	std::vector<UBoolProperty*> bools;
	UStruct* s = NewField<UStruct>("Flags");
	UField* previous = nullptr;
	for (int i = 0; i < 33; i++)
	{
		UBoolProperty* b = NewProperty<UBoolProperty>("b" + std::to_string(i));
		bools.push_back(b);
		(previous ? previous->Next : s->Children) = b;
		previous = b;
	}
	s->LayoutProperties();

	for (int i = 0; i < 32; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(bools[i]->DataOffset, 0u);
		EXPECT_EQ(bools[i]->BitfieldMask, uint32_t(1) << i);
	}
	EXPECT_EQ(bools[32]->DataOffset, 4u);
	EXPECT_EQ(bools[32]->BitfieldMask, 1u);
	EXPECT_EQ(s->StructSize, 8u);
	EXPECT_EQ(s->Alignment, 4u);
	EXPECT_EQ(s->Properties.size(), 33u);
}

TEST(UStructLayout, BoolsShareAWordAcrossConstantsAndEnumsOnly)
{
	struct Case
	{
		const char* Between;
		bool Shares;
	};
	const Case cases[] = { { "const", true }, { "enum", true }, { "int", false }, { "struct", false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Between);
		std::string between = c.Between;
		UField* middle = between == "const" ? static_cast<UField*>(NewField<UConst>("C"))
			: between == "enum"             ? static_cast<UField*>(NewField<UEnum>("E"))
			: between == "int"              ? static_cast<UField*>(NewProperty<UIntProperty>("I"))
			                                : static_cast<UField*>(NewField<UStruct>("Nested"));
		UBoolProperty* first = NewProperty<UBoolProperty>("A");
		UBoolProperty* second = NewProperty<UBoolProperty>("B");
		UStruct* s = MakeStruct("S", { first, middle, second });

		EXPECT_EQ(first->DataOffset, 0u);
		if (c.Shares)
		{
			EXPECT_EQ(second->DataOffset, 0u);
			EXPECT_EQ(second->BitfieldMask, 2u);
			EXPECT_EQ(s->StructSize, 4u);
		}
		else
		{
			EXPECT_EQ(second->DataOffset, between == "int" ? 8u : 4u);
			EXPECT_EQ(second->BitfieldMask, 1u);
		}
		if (between == "struct")
		{
			EXPECT_EQ(static_cast<UStruct*>(middle)->OuterStruct, s);
		}
	}
}

TEST(UStructLayout, ArrayElementsAreSpacedByTheirStride)
{
	RawProperty* twelve = NewRawProperty("Twelve", 12, 4, 3);
	UStruct* a = MakeStruct("A", { twelve });
	EXPECT_EQ(a->StructSize, 36u);

	// 6-byte elements with alignment 4 lie 8 bytes apart; the last one is not padded.
	RawProperty* six = NewRawProperty("Six", 6, 4, 3);
	UIntProperty* after = NewProperty<UIntProperty>("After");
	UByteProperty* byte = NewProperty<UByteProperty>("Byte");
	UStruct* b = MakeStruct("B", { byte, six, after });
	EXPECT_EQ(six->DataOffset, 4u);
	EXPECT_EQ(six->GetElementStride(), 8u);
	EXPECT_EQ(six->GetValueExtent(), 22u);
	EXPECT_EQ(after->DataOffset, 28u);
	EXPECT_EQ(b->StructSize, 32u);
	EXPECT_EQ(b->Alignment, 4u);
}

TEST(UStructLayout, DerivedStructsFollowTheirBaseButFunctionsStartAtZero)
{
	UIntProperty* baseInt = NewProperty<UIntProperty>("X");
	UStruct* base = MakeStruct("Base", { baseInt });
	UNameProperty* own = NewProperty<UNameProperty>("N");
	UStruct* derived = MakeStruct("Derived", { own }, base);
	EXPECT_EQ(own->DataOffset, 4u);
	EXPECT_EQ(derived->StructSize, 12u);
	ASSERT_EQ(derived->Properties.size(), 2u);
	EXPECT_EQ(derived->Properties[0], baseInt);
	EXPECT_EQ(derived->Properties[1], own);

	// The base can also come from the declaration's SuperField.
	UIntProperty* viaSuper = NewProperty<UIntProperty>("Y");
	UStruct* fromSuper = NewField<UStruct>("FromSuper");
	fromSuper->SuperField = base;
	SetChildren(fromSuper, { viaSuper });
	fromSuper->LayoutProperties();
	EXPECT_EQ(fromSuper->BaseStruct, base);
	EXPECT_EQ(viaSuper->DataOffset, 4u);

	UFloatProperty* parm = NewProperty<UFloatProperty>("Parm");
	UFunction* overriding = MakeStruct<UFunction>("Override", { parm }, base);
	EXPECT_EQ(parm->DataOffset, 0u);
	EXPECT_EQ(overriding->Properties.size(), 1u);

	UStruct* empty = MakeStruct("Empty", {});
	EXPECT_EQ(empty->StructSize, 0u);
	EXPECT_EQ(empty->Alignment, 1u);
	UStruct* emptyDerived = MakeStruct("EmptyDerived", {}, derived);
	EXPECT_EQ(emptyDerived->StructSize, 12u);
	EXPECT_EQ(emptyDerived->Alignment, 4u);
}

TEST(UStructLayout, RejectsDeclarationsThatWouldWrapTheLayout)
{
	struct Case
	{
		const char* Name;
		std::function<UField*()> Make;
		std::string Error;
	};
	const Case cases[] = {
		{ "zero", [] { return NewProperty<UIntProperty>("Zero", 0); }, "Property Zero has an invalid array dimension 0" },
		{ "negative", [] { return NewProperty<UIntProperty>("Neg", -1); }, "Property Neg has an invalid array dimension -1" },
		{ "huge", [] { return NewProperty<UIntProperty>("Huge", UProperty::MaxArrayDim + 1); },
			"Property Huge has an invalid array dimension 65537" },
		{ "bool zero", [] { return NewProperty<UBoolProperty>("B", 0); }, "Property B has an invalid array dimension 0" },
		{ "bool array", [] { return NewProperty<UBoolProperty>("B", 2); }, "Bool properties with ArrayDimension larger than 1 not supported" },
		{ "too large", [] { return NewRawProperty("Big", 1 << 20, 4, 65536); }, "The property block of S is too large" },
		{ "bad alignment", [] { return NewRawProperty("Odd", 4, 3); }, "Property Odd has an invalid alignment 3" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		UStruct* s = NewField<UStruct>("S");
		SetChildren(s, { NewProperty<UIntProperty>("First"), c.Make() });
		EXPECT_EQ(ErrorOf([&] { s->LayoutProperties(); }), c.Error);
		EXPECT_TRUE(s->Properties.empty());
		EXPECT_EQ(s->StructSize, 0u);
	}

	UStruct* cyclic = NewField<UStruct>("Cyclic");
	UIntProperty* a = NewProperty<UIntProperty>("A");
	UIntProperty* b = NewProperty<UIntProperty>("B");
	SetChildren(cyclic, { a, b });
	b->Next = a;
	EXPECT_EQ(ErrorOf([&] { cyclic->LayoutProperties(); }), "The member chain of Cyclic runs into itself");
}

// A walk keeps the members it met in a small table first and moves to a larger one past about a hundred:
// chains on both sides of that, closed onto an early and a late member, or not closed at all.
TEST(UStructLayout, MemberWalkVisitsEachMemberOnceAndStopsWhereTheChainRunsIntoItself)
{
	struct Case
	{
		int Length;
		int LoopTo; // the member the last one links back to; -1: the chain ends
	};
	const Case cases[] = { { 1, 0 }, { 3, 0 }, { 3, 1 }, { 16, 15 }, { 17, 0 }, { 17, 16 }, { 40, 5 }, { 40, -1 }, { 96, 0 }, { 97, 95 }, { 97, 96 }, { 300, 0 }, { 300, 150 }, { 300, 299 }, { 300, -1 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Length) + " to " + std::to_string(c.LoopTo));
		UStruct* s = NewField<UStruct>("Chain");
		std::vector<UField*> members;
		for (int i = 0; i < c.Length; i++)
			members.push_back(NewField<UConst>("C" + std::to_string(i)));
		ChainMembers(s, members);
		if (c.LoopTo >= 0)
			members.back()->Next = members[size_t(c.LoopTo)];
		std::vector<UField*> visited;
		std::string error = ErrorOf([&] { s->ForEachChild([&](UField* child) { visited.push_back(child); }); });
		EXPECT_EQ(error, c.LoopTo >= 0 ? "The member chain of Chain runs into itself" : "");
		EXPECT_EQ(visited, members);
	}
}

TEST(UStructLayout, RootClassMustMatchItsBuiltInLayout)
{
	RunningGameScope game("DeusEx", 1112);
	auto builtIns = []
	{
		UIntProperty* internal = NewProperty<UIntProperty>("ObjectInternal", 6);
		return std::vector<UField*> { internal, NewProperty<UObjectProperty>("Outer"), NewProperty<UIntProperty>("ObjectFlags"),
			NewProperty<UNameProperty>("Name"), NewProperty<UClassProperty>("Class") };
	};

	std::vector<UField*> declared = builtIns();
	UClass* object = GC::New<UClass>(NameString("Object"), nullptr, ObjectFlags::NoFlags);
	SetChildren(object, { declared[0], declared[1], declared[2], declared[3], declared[4] });
	object->LayoutProperties();
	EXPECT_EQ(object->Properties[0], declared[0]);
	EXPECT_EQ(object->StructSize, 56u);

	declared = builtIns();
	UClass* shorter = GC::New<UClass>(NameString("Object"), nullptr, ObjectFlags::NoFlags);
	SetChildren(shorter, { declared[0], declared[1], declared[2], declared[3] });
	UProperty* builtInFirst = shorter->Properties[0];
	EXPECT_EQ(ErrorOf([&] { shorter->LayoutProperties(); }), "UObject unexpected size!");
	EXPECT_EQ(shorter->Properties[0], builtInFirst);
}

TEST(UStruct, CompareValuesComparesEveryMember)
{
	UIntProperty* number = NewProperty<UIntProperty>("Number", 2);
	UStrProperty* text = NewProperty<UStrProperty>("Text");
	UStruct* s = MakeStruct("Pair", { number, text });
	s->PropertyData.Init(s);
	PropertyData a, b;
	a.Init(s);
	b.Init(s);
	EXPECT_TRUE(s->CompareValues(a.Data, b.Data));

	*static_cast<std::string*>(a.ValuePtr(text)) = "x";
	EXPECT_FALSE(s->CompareValues(a.Data, b.Data));
	*static_cast<std::string*>(b.ValuePtr(text)) = "x";
	*static_cast<int32_t*>(b.ValuePtr(number, 1)) = 5;
	EXPECT_FALSE(s->CompareValues(a.Data, b.Data));
}

TEST(UFunction, NativeLocalsTakeOneScriptValuePerProperty)
{
	UFunction* native = MakeStruct<UFunction>("Native",
		{ NewProperty<UByteProperty>("A"), NewProperty<UStrProperty>("B"), NewProperty<UBoolProperty>("C") });
	native->UseNativeLocals();
	EXPECT_EQ(native->Alignment, 8u);
	EXPECT_EQ(native->StructSize, 3 * ExpressionValueSize);
	EXPECT_EQ(native->StructSize, 264u);
	EXPECT_TRUE(native->NativeLocals);

	UFunction* none = MakeStruct<UFunction>("None", {});
	none->UseNativeLocals();
	EXPECT_EQ(none->StructSize, 0u);
}

// A tag names the last property of its name in the whole layout, whichever level of a base chain holds it,
// and a struct tag only a struct property; long levels are looked up by name and short ones searched, and a
// layout laid out again is looked up afresh.
TEST(UStructLayout, ATagNamesTheLastPropertyOfItsNameAtAnyLevel)
{
	UStruct* point = MakeStruct("Point", { NewProperty<UIntProperty>("X") });
	auto structProperty = [&](const std::string& name) {
		UStructProperty* prop = NewProperty<UStructProperty>(name);
		prop->SetStruct(point);
		return prop;
	};
	auto longLevel = [](const std::string& prefix, std::vector<UField*> members) {
		for (int i = 0; i < 12; i++)
			members.push_back(NewProperty<UIntProperty>(prefix + std::to_string(i)));
		return members;
	};

	UProperty* baseSpot = structProperty("Spot");
	UProperty* baseTwiceFirst = NewProperty<UIntProperty>("Twice");
	UProperty* baseTwiceLast = NewProperty<UIntProperty>("Twice");
	UProperty* baseLook = NewProperty<UIntProperty>("Look");
	UStruct* base = NewField<UStruct>("Base");
	ChainMembers(base, longLevel("B", { baseSpot, baseTwiceFirst, baseLook, baseTwiceLast }));
	base->LayoutProperties();

	// A level that adds nothing, then a short one over a struct of its base's name, then a long one.
	UStruct* same = MakeStruct("Same", {}, base);
	UProperty* middleSpot = NewProperty<UIntProperty>("Spot");
	UStruct* middle = MakeStruct("Middle", { middleSpot }, same);
	UProperty* topLook = NewProperty<UFloatProperty>("Look");
	UStruct* top = NewField<UStruct>("Top");
	top->BaseStruct = middle;
	ChainMembers(top, longLevel("T", { topLook }));
	top->LayoutProperties();
	ASSERT_EQ(top->Properties.size(), base->Properties.size() + 14);

	struct Case
	{
		const UStruct* Layout;
		const char* Name;
		bool StructOnly;
		const UProperty* Expected;
	};
	const Case cases[] = {
		{ top, "Look", false, topLook },
		{ top, "Spot", false, middleSpot },
		{ top, "Spot", true, baseSpot },
		{ top, "Twice", false, baseTwiceLast },
		{ top, "Twice", true, nullptr },
		{ top, "B3", false, base->Properties[7] },
		{ top, "T11", false, top->Properties.back() },
		{ top, "Nowhere", false, nullptr },
		{ middle, "Look", false, baseLook },
		{ middle, "Spot", true, baseSpot },
		{ same, "Spot", false, baseSpot },
		{ base, "T0", false, nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Layout->Name.ToString()) + "." + c.Name + (c.StructOnly ? " (struct)" : ""));
		EXPECT_EQ(c.Layout->FindLastProperty(NameString(c.Name), c.StructOnly), c.Expected);
	}

	// The middle level gains a struct of the name: the levels above it find it from then on.
	UProperty* laterSpot = structProperty("Spot");
	SetChildren(middle, { middleSpot, laterSpot });
	middle->LayoutProperties();
	top->LayoutProperties();
	EXPECT_EQ(top->FindLastProperty(NameString("Spot"), true), laterSpot);
	EXPECT_EQ(top->FindLastProperty(NameString("Look"), false), topLook);
}

// Answers are remembered per layout: one asked again gives the same property, however many names share the
// memo, and a layout that changes (laid out again, or its list replaced without a new layout) or whose base is
// laid out anew after it is answered from the list it holds now.
TEST(UStructLayout, ARememberedLookUpFollowsTheLayoutItIsAskedOf)
{
	UStruct* point = MakeStruct("Point", { NewProperty<UIntProperty>("X") });
	std::vector<UField*> baseMembers;
	for (int i = 0; i < 150; i++)
		baseMembers.push_back(NewProperty<UIntProperty>("B" + std::to_string(i)));
	UStructProperty* spot = NewProperty<UStructProperty>("B7");
	spot->SetStruct(point);
	baseMembers.push_back(spot);
	UStruct* base = NewField<UStruct>("Base");
	ChainMembers(base, baseMembers);
	base->LayoutProperties();
	std::vector<UField*> topMembers;
	for (int i = 0; i < 20; i++)
		topMembers.push_back(NewProperty<UIntProperty>("T" + std::to_string(i)));
	UStruct* top = NewField<UStruct>("Top");
	top->BaseStruct = base;
	ChainMembers(top, topMembers);
	top->LayoutProperties();

	// Every name twice, in two orders, and names that are not there: far more than the memo holds.
	auto expected = [&](int i) -> const UProperty* { return i < 150 ? top->Properties[i] : nullptr; };
	for (int round = 0; round < 2; round++)
	{
		for (int n = 0; n < 170; n++)
		{
			int i = round == 0 ? n : 169 - n;
			SCOPED_TRACE("B" + std::to_string(i));
			EXPECT_EQ(top->FindLastProperty(NameString("B" + std::to_string(i)), false), i == 7 ? spot : expected(i));
			EXPECT_EQ(top->FindLastProperty(NameString("B" + std::to_string(i)), true), i == 7 ? spot : nullptr);
		}
	}
	EXPECT_EQ(top->FindLastProperty(NameString("T19"), false), top->Properties.back());

	// The base gains a later B3: the top's layout, not laid out again, still holds the first one.
	UProperty* firstB3 = top->Properties[3];
	UProperty* laterB3 = NewProperty<UIntProperty>("B3");
	baseMembers.push_back(laterB3);
	ChainMembers(base, baseMembers);
	base->LayoutProperties();
	EXPECT_EQ(base->FindLastProperty(NameString("B3"), false), laterB3);
	EXPECT_EQ(top->FindLastProperty(NameString("B3"), false), firstB3);
	EXPECT_EQ(top->FindLastProperty(NameString("T4"), false), top->Properties[155]);
	// Laid out again, it holds the later one.
	top->LayoutProperties();
	EXPECT_EQ(top->FindLastProperty(NameString("B3"), false), laterB3);
	EXPECT_EQ(top->FindLastProperty(NameString("T4"), false), top->Properties[156]);

	// A list grown in place, as a function's parameters are, without a new layout.
	UProperty* appended = NewProperty<UIntProperty>("T4");
	top->Properties.push_back(appended);
	EXPECT_EQ(top->FindLastProperty(NameString("T4"), false), appended);
	EXPECT_EQ(top->FindLastProperty(NameString("B3"), false), laterB3);
}
