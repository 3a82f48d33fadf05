#include "CompositeTestSupport.h"

namespace
{
	// Exports 1..8: an int property, a string property of two elements, a class, a struct named Rotator,
	// a plain object, a large raw property, a fixed array property, a struct property of no struct (its
	// values take no room).
	struct DeclarationFixture
	{
		DeclarationFixture()
		{
			Class = MakeClass("DeclClass", nullptr, {});
			Plain = MakeObject(Class, "DeclPlain");
			Package = MakePackageWithExports({ Int, Pair, Class, Rotator, Plain, Large, SelfFixed, Empty });
		}

		// No tagged properties, no super field, no next field; ArrayDim 1, no flags, category None; then the
		// kind's own fields.
		static std::vector<uint8_t> Declaration(std::initializer_list<int> fields)
		{
			std::vector<uint8_t> bytes = Bytes({ 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 });
			bytes.insert(bytes.end(), fields.begin(), fields.end());
			return bytes;
		}

		std::string Load(UProperty* prop, std::initializer_list<int> fields)
		{
			auto stream = StreamOver(Package, Declaration(fields));
			std::string error = ErrorOf([&] { prop->Load(*stream); });
			if (error.empty() && stream->BytesLeft() != 0)
				return "bytes left";
			return error;
		}

		UIntProperty* Int = NewProperty<UIntProperty>("DeclInt");
		UStrProperty* Pair = NewProperty<UStrProperty>("DeclPair", 2);
		UClass* Class = nullptr;
		UStruct* Rotator = MakeVectorStruct("Rotator");
		UObject* Plain = nullptr;
		RawProperty* Large = NewRawProperty("DeclLarge", 1 << 20, 8);
		UFixedArrayProperty* SelfFixed = NewProperty<UFixedArrayProperty>("DeclSelf");
		UStructProperty* Empty = NewProperty<UStructProperty>("DeclEmpty");
		::Package* Package = nullptr;
	};
}

TEST(CompositeDeclaration, ElementPropertiesAndCountsAreChecked)
{
	DeclarationFixture f;
	struct Case
	{
		const char* What;
		std::function<UProperty*()> Make;
		std::initializer_list<int> Fields;
		std::string Error;
	};
	const Case cases[] = {
		{ "array", [] { return NewProperty<UArrayProperty>("Items"); }, { 1 }, "" },
		{ "array without element", [] { return NewProperty<UArrayProperty>("Items"); }, { 0 }, "Array property Items has no element property" },
		{ "array of a class", [] { return NewProperty<UArrayProperty>("Items"); }, { 3 }, "Could not cast object DeclClass (class None) to Property" },
		{ "fixed array", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 1, 3, 0, 0, 0 }, "" },
		{ "fixed array without element", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 0, 3, 0, 0, 0 }, "Fixed array property Row has no element property" },
		{ "fixed array of negative count", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 1, 0xFF, 0xFF, 0xFF, 0xFF },
			"Fixed array property Row has a negative element count -1" },
		{ "fixed array of a two-element property", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 2, 3, 0, 0, 0 },
			"Fixed array property Row has an element property of 2 elements" },
		{ "fixed array too large", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 6, 0, 0, 0, 1 }, "Fixed array property Row is too large" },
		// Slots that take no room still each take a visit to build and destroy: as many as a static array.
		{ "fixed array of most empty slots", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 8, 0, 0, 1, 0 }, "" },
		{ "fixed array of too many empty slots", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 8, 1, 0, 1, 0 },
			"Fixed array property Row is too large" },
		{ "fixed array of too many ints", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 1, 0, 0, 0x10, 0 },
			"Fixed array property Row is too large" },
		{ "fixed array of itself", [&] { return f.SelfFixed; }, { 7, 3, 0, 0, 0 }, "Fixed array property DeclSelf is its own element property" },
		{ "fixed array cut off", [] { return NewProperty<UFixedArrayProperty>("Row"); }, { 1, 3, 0 }, "Unexpected end of file" },
		{ "struct", [] { return NewProperty<UStructProperty>("Rot"); }, { 4 }, "" },
		{ "struct without struct", [] { return NewProperty<UStructProperty>("Rot"); }, { 0 }, "Struct property Rot names no struct" },
		{ "object", [] { return NewProperty<UObjectProperty>("Target"); }, { 3 }, "" },
		{ "object of a plain object", [] { return NewProperty<UObjectProperty>("Target"); }, { 5 }, "Could not cast object DeclPlain (class DeclClass) to Class" },
		{ "class", [] { return NewProperty<UClassProperty>("Kind"); }, { 3, 3 }, "" },
		{ "class cut off", [] { return NewProperty<UClassProperty>("Kind"); }, { 3 }, "Unexpected end of file" },
		{ "map", [] { return NewProperty<UMapProperty>("Table"); }, { 1, 2 }, "" },
		{ "map of no properties", [] { return NewProperty<UMapProperty>("Table"); }, { 0, 0 }, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		EXPECT_EQ(f.Load(c.Make(), c.Fields), c.Error);
	}
}

TEST(CompositeDeclaration, SavedDeclarationsLoadBack)
{
	DeclarationFixture f;
	UArrayProperty* array = MakeArrayProperty("Items", f.Int);
	UFixedArrayProperty* fixed = NewProperty<UFixedArrayProperty>("Row");
	fixed->Inner = f.Int;
	fixed->Count = 7;
	UStructProperty* structProp = MakeStructProperty("Rot", f.Rotator);
	UClassProperty* classProp = NewProperty<UClassProperty>("Kind");
	classProp->ObjectClass = f.Class;
	classProp->MetaClass = f.Class;
	UMapProperty* map = NewProperty<UMapProperty>("Table");
	map->KeyProperty = f.Pair;
	map->ValueProperty = f.Int;

	ObjectWriterFixture w;
	w.Tables.Refs = { { f.Int, 1 }, { f.Pair, 2 }, { f.Class, 3 }, { f.Rotator, 4 } };
	for (UProperty* prop : std::initializer_list<UProperty*>{ array, fixed, structProp, classProp, map })
		prop->Save(w.Writer);
	std::vector<uint8_t> bytes = w.Take();
	auto stream = StreamOver(f.Package, bytes);

	UArrayProperty* array2 = NewProperty<UArrayProperty>("Items");
	UFixedArrayProperty* fixed2 = NewProperty<UFixedArrayProperty>("Row");
	UStructProperty* struct2 = NewProperty<UStructProperty>("Rot");
	UClassProperty* class2 = NewProperty<UClassProperty>("Kind");
	UMapProperty* map2 = NewProperty<UMapProperty>("Table");
	for (UProperty* prop : std::initializer_list<UProperty*>{ array2, fixed2, struct2, class2, map2 })
		prop->Load(*stream);
	EXPECT_EQ(stream->BytesLeft(), 0);
	EXPECT_EQ(array2->Inner, f.Int);
	EXPECT_EQ(fixed2->Inner, f.Int);
	EXPECT_EQ(fixed2->Count, 7);
	EXPECT_EQ(fixed2->Size(), 28u);
	EXPECT_EQ(struct2->Struct, f.Rotator);
	EXPECT_EQ(struct2->ValueType, ExpressionValueType::Rotator);
	EXPECT_EQ(class2->ObjectClass, f.Class);
	EXPECT_EQ(class2->MetaClass, f.Class);
	EXPECT_EQ(map2->KeyProperty, f.Pair);
	EXPECT_EQ(map2->ValueProperty, f.Int);
}

TEST(CompositeDeclaration, StructMembersOfTheirOwnStructTakeNoStorageAndOtherLoopsRaise)
{
	// A struct with a member of its own struct: the member's declaration is read while the struct's
	// load is under way, before its layout. The member keeps the struct it names but takes no storage.
	UStructProperty* member = NewProperty<UStructProperty>("Loop");
	UStruct* loop = NewField<UStruct>("LoopStruct");
	SetChildren(loop, { NewProperty<UIntProperty>("A"), member });
	auto stream = StreamOver(MakePackageWithExports({ loop }), DeclarationFixture::Declaration({ 1 }));
	EXPECT_EQ(ErrorOf([&] { member->Load(*stream); }), "");
	EXPECT_EQ(member->Struct, nullptr);
	EXPECT_EQ(member->OwnStruct, loop);
	EXPECT_EQ(member->Size(), 0u);

	// The same loop reached from the member's side: the struct was laid out while the member's own load
	// was under way, so its layout holds the member with no struct and no size; it stays so.
	UStructProperty* back = NewProperty<UStructProperty>("Back");
	UStruct* laidOut = MakeStruct("BackStruct", { NewProperty<UIntProperty>("A"), back });
	size_t laidOutSize = laidOut->StructSize;
	auto backStream = StreamOver(MakePackageWithExports({ laidOut }), DeclarationFixture::Declaration({ 1 }));
	EXPECT_EQ(ErrorOf([&] { back->Load(*backStream); }), "");
	EXPECT_EQ(back->OwnStruct, laidOut);
	EXPECT_EQ(back->Size(), 0u);
	EXPECT_EQ(laidOut->StructSize, laidOutSize);

	// Two fixed arrays that hold each other.
	UFixedArrayProperty* a = NewProperty<UFixedArrayProperty>("FixedA");
	UFixedArrayProperty* b = NewProperty<UFixedArrayProperty>("FixedB");
	a->Inner = b;
	b->Inner = a;
	a->Count = b->Count = 2;
	EXPECT_EQ(ErrorOf([&] { a->Size(); }), "Property FixedA nests too deeply");
	EXPECT_EQ(ErrorOf([&] { b->Alignment(); }), "Property FixedB nests too deeply");

	// An array of itself, stored as a count of one at every level.
	UArrayProperty* self = NewProperty<UArrayProperty>("Self");
	self->Inner = self;
	CompositeValue value(self);
	auto nested = StreamOver(MakeMemoryPackage(69), std::vector<uint8_t>(1000, 1));
	EXPECT_EQ(ErrorOf([&] { self->LoadStructMemberValue(value.Ptr(), *nested); }), "Property Self nests too deeply");
}
