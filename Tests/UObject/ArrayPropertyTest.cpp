/*
 * Checks the array value UArray and the property UArrayProperty that loads, saves, compares and
 * exports it. The ArrayValue tests work on UArray directly: exact capacities, inserting and
 * removing, ownership in copies and moves, and cleanup when an element fails halfway. The
 * ArrayProperty tests go through the property with values held by CompositeValue, comparing stored
 * bytes, error texts and export lines. The last test runs an insert in a separate probe program
 * and checks its output and exit code.
 */
#include "CompositeTestSupport.h"

#include "Support/ProbeRun.h"

#include <stdexcept>

namespace
{
	// Raw elements whose copies and constructions start failing after a given number of them.
	class FailingProperty : public RawProperty
	{
	public:
		using RawProperty::RawProperty;

		// The tick comes before the base call, so an element that fails was never constructed and
		// must not be destroyed.
		void Construct(void* value) const override
		{
			Tick();
			RawProperty::Construct(value);
		}
		void CopyConstruct(void* dst, const void* src) const override
		{
			Tick();
			RawProperty::CopyConstruct(dst, src);
		}

		// Mutable because the overrides that use it up are const. The large default lets setup
		// code run without failures; a test lowers it just before the step that should fail.
		mutable int Budget = 1000000;

	private:
		// Lets Budget elements through and throws on the next one: with a budget of 2, the third
		// construction or copy fails.
		void Tick() const
		{
			if (Budget-- <= 0)
				throw std::runtime_error("element failed");
		}
	};

	// Copies the elements out as strings. The cast is unchecked, so the array's element property
	// must be a string property.
	std::vector<std::string> Strings(const UArray& array)
	{
		std::vector<std::string> texts;
		for (size_t i = 0; i < array.Count; i++)
			texts.push_back(*static_cast<std::string*>(array.ElementAt(i)));
		return texts;
	}

	// An array of long strings, so lost or doubled elements show under the sanitizers.
	UArray StringArray(UProperty* inner, std::initializer_list<const char*> items)
	{
		UArray array(inner);
		for (const char* item : items)
		{
			// Growing may move the block, so the element's address is fetched again after each
			// Resize.
			array.Resize(array.Count + 1);
			*static_cast<std::string*>(array.ElementAt(array.Count - 1)) = std::string(item) + std::string(40, '.');
		}
		// Capacity now equals the count, which gives the capacity checks of the tests a known
		// start.
		array.ShrinkToFit();
		return array;
	}

	// Builds the texts StringArray would store: "a" becomes 41 characters. An empty item stays
	// empty, to stand for a freshly inserted element.
	std::vector<std::string> Long(std::initializer_list<const char*> items)
	{
		std::vector<std::string> texts;
		for (const char* item : items)
			texts.push_back(std::string(item) + (*item ? std::string(40, '.') : ""));
		return texts;
	}
}

// Growing allocates just what is asked for, with no spare room, and shrinking the count keeps the
// block until ShrinkToFit.
TEST(ArrayValue, CapacityIsExact)
{
	UArray array(NewProperty<UIntProperty>("Item"));
	array.Resize(5);
	EXPECT_EQ(array.Capacity, 5u);
	array.Resize(6);
	EXPECT_EQ(array.Capacity, 6u);
	array.Resize(2);
	EXPECT_EQ(array.Count, 2u);
	EXPECT_EQ(array.Capacity, 6u);
	// A reserve below the present capacity neither shrinks nor reallocates.
	array.Reserve(4);
	EXPECT_EQ(array.Capacity, 6u);
	array.ShrinkToFit();
	EXPECT_EQ(array.Capacity, 2u);
	array.Resize(0);
	// With no elements left, ShrinkToFit gives up the block altogether, so Data becomes null.
	array.ShrinkToFit();
	EXPECT_EQ(array.Data, nullptr);
	EXPECT_EQ(array.Capacity, 0u);
}

TEST(ArrayValue, InsertAndRemove)
{
	UStrProperty* inner = NewProperty<UStrProperty>("Item");
	struct Case
	{
		const char* What;
		std::function<void(UArray&)> Change;
		std::vector<std::string> Result;
		uint64_t Capacity;
	};
	// Each case starts from three elements with capacity 3. Inserting two at 1 needs room for 5,
	// so the capacity becomes exactly 5; removing leaves it at 3 even when nothing remains.
	// Position 3, the end, is valid for inserting and for removing nothing.
	const Case cases[] = {
		{ "insert inside", [](UArray& a) { a.Insert(1, 2); }, Long({ "a", "", "", "b", "c" }), 5 },
		{ "insert at the front", [](UArray& a) { a.Insert(0, 1); }, Long({ "", "a", "b", "c" }), 4 },
		{ "insert at the end", [](UArray& a) { a.Insert(3, 1); }, Long({ "a", "b", "c", "" }), 4 },
		{ "insert nothing", [](UArray& a) { a.Insert(1, 0); }, Long({ "a", "b", "c" }), 3 },
		{ "remove the first", [](UArray& a) { a.Remove(0, 1); }, Long({ "b", "c" }), 3 },
		{ "remove two", [](UArray& a) { a.Remove(1, 2); }, Long({ "a" }), 3 },
		{ "remove all", [](UArray& a) { a.Remove(0, 3); }, {}, 3 },
		{ "remove nothing at the end", [](UArray& a) { a.Remove(3, 0); }, Long({ "a", "b", "c" }), 3 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		UArray array = StringArray(inner, { "a", "b", "c" });
		c.Change(array);
		EXPECT_EQ(Strings(array), c.Result);
		EXPECT_EQ(array.Capacity, c.Capacity);
	}

	// Positions outside the array, as scripts may give them, raise an error and change nothing.
	const std::pair<std::function<void(UArray&)>, std::string> outside[] = {
		{ [](UArray& a) { a.Insert(4, 1); }, "Array insert position 4 lies past the end of an array of 3 elements" },
		{ [](UArray& a) { a.Remove(2, 2); }, "Array range of 2 elements at 2 to remove lies outside an array of 3 elements" },
		{ [](UArray& a) { a.Remove(4, 0); }, "Array range of 0 elements at 4 to remove lies outside an array of 3 elements" },
		{ [](UArray& a) { a.Remove(1, SIZE_MAX); }, "Array range of 18446744073709551615 elements at 1 to remove lies outside an array of 3 elements" },
	};
	// The last range matters because 1 + SIZE_MAX wraps around to 0 in 64 bits, so a bounds check
	// that merely added the two would accept it.
	for (const auto& [change, error] : outside)
	{
		SCOPED_TRACE(error);
		UArray array = StringArray(inner, { "a", "b", "c" });
		EXPECT_EQ(ErrorOf([&] { change(array); }), error);
		EXPECT_EQ(Strings(array), Long({ "a", "b", "c" }));
	}
	UArray array(inner);
	// Position 0 is valid in an empty array, so here it is the impossible size that raises, as
	// bad_alloc rather than a position error.
	EXPECT_THROW(array.Insert(0, SIZE_MAX), std::bad_alloc);
}

// Covers which element property an array ends up with: copy construction and both kinds of move
// take the source's, while copy assignment keeps the target's own.
TEST(ArrayValue, CopiesAndMoves)
{
	UStrProperty* inner = NewProperty<UStrProperty>("Item");
	UStrProperty* otherInner = NewProperty<UStrProperty>("Other");
	UArray source = StringArray(inner, { "a", "b" });

	UArray copy(source);
	EXPECT_EQ(copy.ElementProperty, inner);
	EXPECT_EQ(copy, source);
	EXPECT_EQ(copy.Capacity, 2u);

	UArray target = StringArray(otherInner, { "x" });
	target = source;
	EXPECT_EQ(target.ElementProperty, otherInner);
	EXPECT_EQ(Strings(target), Strings(source));
	EXPECT_EQ(target.Capacity, 2u);
	// Self-assignment must not destroy the elements before they have been copied.
	target = target;
	EXPECT_EQ(Strings(target), Strings(source));

	UArray moved(std::move(copy));
	EXPECT_EQ(Strings(moved), Strings(source));
	// A moved-from array has lost its element property too, not just its elements.
	EXPECT_EQ(copy.ElementProperty, nullptr);
	EXPECT_EQ(copy.Data, nullptr);
	EXPECT_EQ(copy.Count, 0u);
	target = std::move(moved);
	EXPECT_EQ(target.ElementProperty, inner);
	EXPECT_EQ(Strings(target), Strings(source));
	EXPECT_EQ(moved.Count, 0u);

	// Both arrays hold equal strings at this point, so the swap alone would not make them differ;
	// cutting one down to a single element does.
	target.Swap(source);
	EXPECT_EQ(target.ElementProperty, inner);
	target.Resize(1);
	EXPECT_NE(target, source);
}

TEST(ArrayValue, FailedCopiesLeaveNothingBehind)
{
	FailingProperty* inner = NewProperty<FailingProperty>("Item");
	inner->ElementSize = 24;
	inner->ElementAlignment = 8;
	// The count of living elements is static and shared, so the checks compare against its value
	// at the start.
	int aliveBefore = RawProperty::Alive;
	{
		UArray array(inner);
		array.Resize(4);

		// The copy makes two of four elements and fails on the third. Those two must be destroyed
		// again, which brings the count back to the four of the original.
		inner->Budget = 2;
		EXPECT_THROW(UArray copy(array), std::runtime_error);
		EXPECT_EQ(RawProperty::Alive, aliveBefore + 4);

		// A failed growth keeps the old block and elements.
		inner->Budget = 3;
		uint8_t* block = array.Data;
		EXPECT_THROW(array.Reserve(10), std::runtime_error);
		EXPECT_EQ(array.Data, block);
		EXPECT_EQ(array.Capacity, 4u);

		// The insert needs a block for six elements: four old ones and two new. The budgets make
		// it fail on the first, second, third and sixth, so both an untouched and a nearly
		// finished block get cleaned up.
		for (int budget : { 0, 1, 2, 5 })
		{
			inner->Budget = budget;
			EXPECT_THROW(array.Insert(1, 2), std::runtime_error) << budget;
			EXPECT_EQ(array.Count, 4u);
			EXPECT_EQ(RawProperty::Alive, aliveBefore + 4);
		}
		// Restores the budget, which the last failure left below zero.
		inner->Budget = 1000000;
	}
	// The array has left its scope, so its own four elements must be gone as well.
	EXPECT_EQ(RawProperty::Alive, aliveBefore);

	// Without an element property the element size is unknown, so only a size of zero is accepted.
	UArray empty(nullptr);
	EXPECT_EQ(ErrorOf([&] { empty.Resize(1); }), "An array without an element property cannot hold elements");
	empty.Resize(0);
}

TEST(ArrayProperty, StoredForm)
{
	UArrayProperty* ints = MakeArrayProperty("Numbers", NewProperty<UIntProperty>("Numbers"));
	EXPECT_EQ(ints->ValueType, ExpressionValueType::Array);
	EXPECT_EQ(ints->Size(), 32u);
	EXPECT_EQ(ints->Alignment(), 8u);
	Package* package = MakeMemoryPackage(69);
	PropertyHeader header;
	header.Type = PropertyTagArray;

	// The count is stored as a compact index: the first byte holds six bits of value, and 0x40 in
	// it says that another byte follows. 64 is the smallest count that needs two bytes, 0 from the
	// first and 1 << 6 from the second.
	std::vector<uint8_t> sixtyFour = Bytes({ 0x40, 0x01 });
	for (int i = 0; i < 64; i++)
		sixtyFour.insert(sixtyFour.end(), { static_cast<uint8_t>(i), 0, 0, 0 });
	for (const std::vector<uint8_t>& bytes : { Bytes({ 0 }), sixtyFour })
	{
		CompositeValue value(ints);
		// Elements already present must be replaced by the load, not added to; the empty form has
		// to bring these three down to 0.
		UArrayProperty::Get(value.Ptr()).Resize(3);
		auto stream = StreamOver(package, bytes);
		ints->LoadValue(value.Ptr(), *stream, header);
		const UArray& array = UArrayProperty::Get(value.Ptr());
		EXPECT_EQ(array.Count, bytes.size() == 1 ? 0u : 64u);
		EXPECT_EQ(stream->BytesLeft(), 0);
		if (array.Count == 64)
		{
			EXPECT_EQ(*static_cast<int32_t*>(array.ElementAt(63)), 63);
		}

		// Saving the loaded value must give back the very same bytes.
		WriterFixture w;
		ints->SaveValue(value.Ptr(), w.Writer);
		EXPECT_EQ(w.Take(), bytes);
	}

	// Counts that no export can hold are rejected before anything is allocated.
	struct Case
	{
		const char* What;
		std::vector<uint8_t> Bytes;
		std::string Error;
	};
	// In a compact index 0x80 is the sign, so 0x81 reads as -1. A count of 5 with four bytes left
	// is refused at once, whereas 2 with six bytes left passes the count check and fails inside
	// the second int.
	const Case cases[] = {
		{ "negative", Bytes({ 0x81 }), "Invalid element count -1 for array property Numbers" },
		{ "larger than the data", Bytes({ 0x05, 1, 0, 0, 0 }), "Invalid element count 5 for array property Numbers" },
		{ "huge", Bytes({ 0x7F, 0xFF, 0xFF, 0xFF, 0x07 }), "Invalid element count 1073741823 for array property Numbers" },
		{ "an element cut off", Bytes({ 0x02, 1, 0, 0, 0, 2, 0 }), "Unexpected end of file" },
		{ "count cut off", Bytes({ 0x40 }), "Unexpected end of file" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		CompositeValue value(ints);
		auto stream = StreamOver(package, c.Bytes);
		EXPECT_EQ(ErrorOf([&] { ints->LoadValue(value.Ptr(), *stream, header); }), c.Error);
	}
	// The byte is a valid empty array, so the error comes from the header's type alone.
	header.Type = PropertyTagStruct;
	CompositeValue value(ints);
	auto stream = StreamOver(package, Bytes({ 0 }));
	EXPECT_EQ(ErrorOf([&] { ints->LoadValue(value.Ptr(), *stream, header); }), "Property value does not match property type!");
	PropertyHeader saved;
	ints->SaveHeader(value.Ptr(), saved);
	EXPECT_EQ(saved.Type, PropertyTagArray);
}

TEST(ArrayProperty, ElementsOfEveryKindReadBackAsSaved)
{
	// Bools take one byte each; structs of strings and nested arrays go through their member forms. A
	// string takes its length, its bytes and a zero byte.
	UStruct* entry = MakeStruct("ArrayEntry", { NewProperty<UStrProperty>("Key"), NewProperty<UBoolProperty>("bOn"), NewProperty<UStrProperty>("Value") });
	UArrayProperty* bools = MakeArrayProperty("Flags", NewProperty<UBoolProperty>("Flags"));
	UArrayProperty* entries = MakeArrayProperty("Entries", MakeStructProperty("Entries", entry));
	UArrayProperty* nested = MakeArrayProperty("Rows", MakeArrayProperty("Rows", NewProperty<UStrProperty>("Cell")));
	struct Case
	{
		UArrayProperty* Prop;
		std::function<void(UArray&)> Fill;
		size_t Bytes;
	};
	// The sizes add up by hand. The first entry takes 6 for "name", 1 for the bool and 24 for the
	// 22-character value; the second takes 2 for its empty key, 1 and 8. The nested case has the
	// outer count, a zero count for the empty first row, then a count, an empty string of 2 and
	// "cell" of 6, 11 bytes in all.
	const Case cases[] = {
		{ bools, [&](UArray& a) { a.Resize(3); bools->Inner->SetValueFromString(a.ElementAt(1), "True"); }, 4 },
		{ entries, [&](UArray& a) {
			  a.Resize(2);
			  entries->Inner->SetValueFromString(a.ElementAt(0), "(Key=\"name\",bOn=True,Value=\"Long value with, comma\")");
			  entries->Inner->SetValueFromString(a.ElementAt(1), "(Value=\"second\")");
		  }, 1 + (6 + 1 + 24) + (2 + 1 + 8) },
		{ nested, [&](UArray& a) {
			  a.Resize(2);
			  UArray& row = UArrayProperty::Get(a.ElementAt(1));
			  row.Resize(2);
			  *static_cast<std::string*>(row.ElementAt(1)) = "cell";
		  }, 1 + 1 + (1 + 2 + 6) },
	};
	Package* package = MakeMemoryPackage(69, { "None" });
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Prop->Name.ToString());
		CompositeValue source(c.Prop);
		c.Fill(UArrayProperty::Get(source.Ptr()));
		WriterFixture w;
		// The member form is written without a property header, and LoadStructMemberValue below
		// reads it back the same way.
		c.Prop->SaveStructMemberValue(source.Ptr(), w.Writer);
		std::vector<uint8_t> bytes = w.Take();
		EXPECT_EQ(bytes.size(), c.Bytes);

		CompositeValue loaded(c.Prop);
		auto stream = StreamOver(package, bytes);
		c.Prop->LoadStructMemberValue(loaded.Ptr(), *stream);
		EXPECT_TRUE(c.Prop->ValuesEqual(source.Ptr(), loaded.Ptr()));
		EXPECT_EQ(stream->BytesLeft(), 0);

		// A copy into separate storage must equal the source; strings shared between the two
		// values would be freed twice when both are destroyed.
		CompositeValue copy(c.Prop);
		c.Prop->CopyValue(copy.Ptr(), loaded.Ptr());
		EXPECT_TRUE(c.Prop->ValuesEqual(copy.Ptr(), source.Ptr()));
	}
}

TEST(ArrayProperty, ComparisonAndTexts)
{
	UArrayProperty* ints = MakeArrayProperty("Items", NewProperty<UIntProperty>("Items"));
	CompositeValue a(ints);
	CompositeValue b(ints);
	EXPECT_TRUE(ints->ValuesEqual(a.Ptr(), b.Ptr()));
	UArrayProperty::Get(a.Ptr()).Resize(1);
	*static_cast<int32_t*>(UArrayProperty::Get(a.Ptr()).ElementAt(0)) = 9;
	UArrayProperty::Get(b.Ptr()).Resize(2);
	// The shorter array is the lesser one although its 9 is greater than the other's 0, so the
	// count decides before the elements do.
	EXPECT_TRUE(ints->ValueLess(a.Ptr(), b.Ptr()));
	EXPECT_FALSE(ints->ValueLess(b.Ptr(), a.Ptr()));
	EXPECT_FALSE(ints->ValuesEqual(a.Ptr(), b.Ptr()));
	EXPECT_EQ(a.Text(), "array");
	EXPECT_FALSE(ints->IsZeroValue(a.Ptr()));
	// Setting an array from text leaves it as it was: the count stays 1 and does not become 2.
	a.Set("(1,2)");
	EXPECT_EQ(UArrayProperty::Get(a.Ptr()).Count, 1u);
}

TEST(ArrayProperty, ExportTextGivesALinePerElementThatDiffers)
{
	UArrayProperty* items = MakeArrayProperty("Items", NewProperty<UIntProperty>("Items"));
	UClass* parent = MakeClass("ArrayExportParent", nullptr, { items });
	UClass* child = MakeClass("ArrayExportChild", parent, {});
	// Starts from text already in the string, since GetExportText must append to it and not
	// replace it.
	auto exported = [&](UObject* defaults) {
		std::string out = "existing;";
		items->GetExportText(out, "\t", child, defaults, 0);
		return out;
	};
	// Empties the array first so that values from an earlier step cannot remain. The classes
	// themselves hold the property values used here.
	auto set = [](UObject* object, std::initializer_list<int> values) {
		UArray& array = UArrayProperty::Get(object->PropertyValuePtrByName(NameString("Items")));
		array.Resize(0);
		for (int v : values)
		{
			array.Resize(array.Count + 1);
			*static_cast<int32_t*>(array.ElementAt(array.Count - 1)) = v;
		}
	};

	set(child, { 0, 5 });
	// Without defaults each element is compared with zero, so the 0 gets no line.
	EXPECT_EQ(exported(nullptr), "existing;\tItems=5\r\n");
	set(child, { 3, 5 });
	EXPECT_EQ(exported(nullptr), "existing;\tItems=3\r\n\tItems=5\r\n");
	set(parent, { 3 });
	// The parent's array has just one element; the child's second has nothing to match and is
	// written out.
	EXPECT_EQ(exported(parent), "existing;\tItems=5\r\n");
	set(parent, { 3, 5, 7 });
	// Elements that only the defaults have leave no trace in the text: the parent's 7 is not
	// mentioned.
	EXPECT_EQ(exported(parent), "existing;");
	std::string out;
	// The index selects an element of a static array property, not of the dynamic array; this
	// property has one, so 1 is out of range even though the array holds two values.
	EXPECT_EQ(ErrorOf([&] { items->GetExportText(out, "", child, nullptr, 1); }), "UArrayProperty::GetExportText index out of bounds");
}

// Arguments are the items, the position and the number to insert: two at 1 turn three elements
// into five. A bad position must end the program with code 1 and the array's own message on its
// error output.
TEST(ArrayProperty, ProbeInsertsEmptyStrings)
{
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "array-insert", "a,b,c", "1", "2" });
	EXPECT_EQ(result.ExitCode, 0);
	EXPECT_EQ(result.Out, "0 \"a\"\n1 \"\"\n2 \"\"\n3 \"b\"\n4 \"c\"\ncount 5 capacity 5\n");

	ProbeResult past = RunProbe(VE_PROBE_PATH, { "array-insert", "a,b,c", "4", "1" });
	EXPECT_EQ(past.ExitCode, 1);
	EXPECT_EQ(past.Err, "Array insert position 4 lies past the end of an array of 3 elements\n");
}
