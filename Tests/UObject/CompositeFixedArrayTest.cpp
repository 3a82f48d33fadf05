/*
 * Drives a fixed array property directly, with its values in raw blocks, to pin down layout,
 * comparison, saving and memory handling. Arrays nest by pointer, so a size or copy asked of the
 * outer one runs down through its element property. CompositeValue constructs each value before a
 * test touches it and destructs it at scope end.
 */
#include "CompositeTestSupport.h"

namespace
{
	// Inner is deduced from the pointer, so a call that passes nullptr has to name it.
	template<typename Inner>
	UFixedArrayProperty* MakeFixedArray(const std::string& name, Inner* inner, int32_t count)
	{
		UFixedArrayProperty* prop = NewProperty<UFixedArrayProperty>(name);
		prop->Inner = inner;
		prop->Count = count;
		return prop;
	}
}

TEST(CompositeFixedArray, LayoutAsksTheElementEachTime)
{
	UFixedArrayProperty* floats = MakeFixedArray("Row", NewProperty<UFloatProperty>("Cell"), 3);
	struct Case
	{
		const char* What;
		UFixedArrayProperty* Prop;
		size_t Size;
		size_t Alignment;
	};
	// A count of zero or less gives size 0 but keeps the element's alignment; without an element
	// property the alignment falls to 1.
	const Case cases[] = {
		{ "3 ints", MakeFixedArray("Ints", NewProperty<UIntProperty>("Int"), 3), 12, 4 },
		{ "2 fixed arrays of 3 floats", MakeFixedArray("Grid", floats, 2), 24, 4 },
		{ "2 strings", MakeFixedArray("Texts", NewProperty<UStrProperty>("Text"), 2), 2 * sizeof(std::string), alignof(std::string) },
		{ "no elements", MakeFixedArray("None", NewProperty<UIntProperty>("Int"), 0), 0, 4 },
		{ "negative count", MakeFixedArray("Negative", NewProperty<UIntProperty>("Int"), -2), 0, 4 },
		{ "no element property", MakeFixedArray<UProperty>("Bare", nullptr, 3), 0, 1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		EXPECT_EQ(c.Prop->Size(), c.Size);
		EXPECT_EQ(c.Prop->Alignment(), c.Alignment);
		EXPECT_EQ(c.Prop->ValueType, ExpressionValueType::Nothing);
	}
	// The grid points at this same property, so its size follows at once: 2 rows * 4 floats * 4
	// bytes = 32.
	floats->Count = 4;
	EXPECT_EQ(cases[1].Prop->Size(), 32u);
	// A size that cannot be represented is too large to lay out, never wrapped.
	UFixedArrayProperty* huge = MakeFixedArray("Huge", MakeFixedArray("Inner", NewRawProperty("Block", 1u << 30, 8), 1 << 30), 1 << 30);
	// The inner array's 2^60 bytes still fit in 64 bits; the outer count takes the product to
	// 2^90, which saturates.
	EXPECT_EQ(huge->Size(), SIZE_MAX);
}

TEST(CompositeFixedArray, ValuesAreBuiltComparedAndWrittenButNotRead)
{
	UFixedArrayProperty* ints = MakeFixedArray("Ints", NewProperty<UIntProperty>("Int"), 3);
	CompositeValue value(ints);
	int32_t* elements = &value.As<int32_t>();
	EXPECT_EQ(elements[0] | elements[1] | elements[2], 0);
	elements[0] = 1;
	elements[2] = 0x01020304;

	WriterFixture w;
	ints->SaveValue(value.Ptr(), w.Writer);
	std::vector<uint8_t> bytes = w.Take();
	EXPECT_EQ(bytes, Bytes({ 1, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1 }));
	PropertyHeader header;
	ints->SaveHeader(value.Ptr(), header);
	EXPECT_EQ(header.Type, PropertyTagFixedArray);

	// A stored value is skipped whole; the variable keeps what it held.
	std::vector<uint8_t> stored(12, 0xEE);
	stored.push_back(0x55);
	header.Size = 12;
	auto stream = StreamOver(MakeMemoryPackage(69), stored);
	ints->LoadValue(value.Ptr(), *stream, header);
	EXPECT_EQ(elements[0], 1);
	EXPECT_EQ(stream->ReadUInt8(), 0x55);
	// One of the 13 bytes is skipped first, so 12 are left for a value of 13.
	header.Size = 13;
	auto shortStream = StreamOver(MakeMemoryPackage(69), stored);
	shortStream->Skip(1);
	EXPECT_EQ(ErrorOf([&] { ints->LoadValue(value.Ptr(), *shortStream, header); }), "ObjectStream::Skip: Unexpected end of file in MemPkg");
	// The size is still too large here, so getting the type error shows that the type is checked
	// before anything is skipped.
	header.Type = PropertyTagArray;
	EXPECT_EQ(ErrorOf([&] { ints->LoadValue(value.Ptr(), *shortStream, header); }), "Property value does not match property type!");
	EXPECT_EQ(ErrorOf([&] { ints->LoadStructMemberValue(value.Ptr(), *shortStream); }), "Unsupported struct member type");
	EXPECT_EQ(value.Text(), "fixed array");

	// Element-wise order: any pair that is less decides, so it is not an ordering of whole values.
	CompositeValue other(ints);
	int32_t* others = &other.As<int32_t>();
	// The second pair (1 < 5) makes value less than other, and the first (1 < 2) makes other less
	// than value.
	elements[0] = 2, elements[1] = 1, elements[2] = 0;
	others[0] = 1, others[1] = 5, others[2] = 0;
	EXPECT_TRUE(ints->ValueLess(value.Ptr(), other.Ptr()));
	EXPECT_TRUE(ints->ValueLess(other.Ptr(), value.Ptr()));
	EXPECT_FALSE(ints->ValuesEqual(value.Ptr(), other.Ptr()));
	ints->CopyValue(other.Ptr(), value.Ptr());
	EXPECT_TRUE(ints->ValuesEqual(value.Ptr(), other.Ptr()));

	// With no elements nothing is compared, so even blocks with different contents would count as
	// equal.
	UFixedArrayProperty* empty = MakeFixedArray("Empty", NewProperty<UIntProperty>("Int"), 0);
	EXPECT_TRUE(empty->ValuesEqual(value.Ptr(), other.Ptr()));
	EXPECT_FALSE(empty->ValueLess(value.Ptr(), other.Ptr()));
}

TEST(CompositeFixedArray, ElementsThatOwnMemoryAreCopiedAndReleased)
{
	// Strings of a fixed array of fixed arrays, with an element property of two elements: every slot is
	// built before it is written and released after.
	UFixedArrayProperty* pair = MakeFixedArray("Pair", NewProperty<UStrProperty>("Text", 2), 2);
	UFixedArrayProperty* grid = MakeFixedArray("Grid", pair, 2);
	ASSERT_EQ(grid->Size(), 8 * sizeof(std::string));
	CompositeValue value(grid);
	std::string* texts = &value.As<std::string>();
	for (int i = 0; i < 8; i++)
		texts[i] = std::string(40, static_cast<char>('a' + i));

	// Raw bytes hold no strings until CopyConstruct builds them, and nothing destroys them
	// automatically, hence the explicit Destruct at the end.
	alignas(8) uint8_t copy[8 * sizeof(std::string)];
	grid->CopyConstruct(copy, value.Ptr());
	EXPECT_TRUE(grid->ValuesEqual(copy, value.Ptr()));
	EXPECT_EQ(reinterpret_cast<std::string*>(copy)[7], std::string(40, 'h'));

	WriterFixture w;
	grid->SaveValue(copy, w.Writer);
	EXPECT_EQ(w.Take().size(), 8u * 42u);
	grid->Destruct(copy);
}
