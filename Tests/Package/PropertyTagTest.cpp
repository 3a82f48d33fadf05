/*
 * Pins the output of ObjectStreamWriter to literal bytes and checks that ObjectStream reads it
 * back. A WriterFixture collects the bytes and the names; Take hands over what was written since
 * the last Take, so several checks can share one fixture. For reading, StreamOver wraps the bytes
 * with a memory package, whose name table must have the order the indices in the bytes were made
 * with. Other tests read a list from the independent builder and provoke the errors of both sides.
 */
#include "PackageTestSupport.h"

#include "Package/ObjectStreamWriter.h"
#include "Package/PropertyHeader.h"
#include "Support/MemoryStreams.h"

namespace
{
	std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
	{
		std::vector<uint8_t> all;
		for (const auto& part : parts)
			all.insert(all.end(), part.begin(), part.end());
		return all;
	}
}

TEST(ObjectStreamWriter, PrimitivesAndStrings)
{
	WriterFixture f;
	struct IndexCase
	{
		int32_t Value;
		std::vector<uint8_t> Bytes;
	};
	// The first byte holds the sign (0x80), a continuation flag (0x40) and the low six bits; later
	// bytes hold seven bits each, with 0x80 as continuation. So 64 is 0x40 0x01 (low bits 0, then
	// 1 << 6), and 8192 needs a third byte because 8192 >> 6 is 128.
	for (const IndexCase& c : std::vector<IndexCase>{ { 63, { 0x3F } }, { 64, { 0x40, 0x01 } }, { -1, { 0x81 } }, { 8192, { 0x40, 0x80, 0x01 } },
		     { -2147483647, { 0xFF, 0xFF, 0xFF, 0xFF, 0x0F } } })
	{
		f.Writer.WriteIndex(c.Value);
		EXPECT_EQ(f.Take(), c.Bytes) << c.Value;
	}
	// Sign and magnitude are stored apart, and the magnitude 2147483648 does not fit an int32_t.
	// The refusal must come before any byte is written.
	EXPECT_EQ(ErrorOf([&] { f.Writer.WriteIndex(INT32_MIN); }), "ObjectStreamWriter::WriteIndex: -2147483648 has no compact index form");
	EXPECT_TRUE(f.Take().empty());

	f.Writer.WriteUInt16(0x1234);
	f.Writer.WriteInt32(-2);
	f.Writer.WriteUInt64(0x0102030405060708ULL);
	f.Writer.WriteFloat(1.0f);
	EXPECT_EQ(f.Take(), (std::vector<uint8_t>{ 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0x80, 0x3F }));

	f.Writer.WriteString("abc");
	f.Writer.WriteString("");
	f.Writer.WriteNullTerminatedString("hi");
	f.Writer.WriteUnicodeString(L"h\u20AC");
	f.Writer.WriteName(NameString("Health"));
	f.Writer.WriteName(NameString("health"));
	f.Writer.WriteObject(nullptr);
	// A string's length counts its terminator, so "abc" starts with 4 and "" is 1, 0. The
	// null-terminated and Unicode forms have no length; the latter is little-endian 16-bit units.
	// Both spellings of Health get index 1, since names compare without case, and a null object is
	// 0.
	EXPECT_EQ(f.Take(), (std::vector<uint8_t>{ 4, 'a', 'b', 'c', 0, 1, 0, 'h', 'i', 0, 'h', 0, 0xAC, 0x20, 0, 0, 1, 1, 0 }));
	EXPECT_EQ(ErrorOf([&] { f.Writer.WriteString(std::string(1048576, 'x')); }), "ObjectStreamWriter::WriteString: string too long");

	WriterFixture old(63);
	old.Writer.WriteString("abc");
	EXPECT_EQ(old.Take(), (std::vector<uint8_t>{ 'a', 'b', 'c', 0 }));

	// What the writer writes, the reader reads back.
	WriterFixture round;
	// The longest string accepted: one more character is refused above.
	round.Writer.WriteString(std::string(1048575, 'q'));
	Package* package = MakeMemoryPackage(69);
	EXPECT_EQ(StreamOver(package, round.Take())->ReadString(), std::string(1048575, 'q'));
}

TEST(ObjectStreamWriter, SkipOffsetsHoldThePositionAfterTheData)
{
	WriterFixture f;
	f.Writer.WriteUInt8(9);
	f.Writer.BeginSkipOffset();
	f.Writer.WriteUInt16(0xBBAA);
	f.Writer.EndSkipOffset();
	f.Writer.WriteUInt8(7);
	// The four-byte field at offsets 1 to 4 holds 7, the position in the whole stream where the
	// data ends, not the data's length of 2.
	EXPECT_EQ(f.Take(), (std::vector<uint8_t>{ 9, 7, 0, 0, 0, 0xAA, 0xBB, 7 }));
	EXPECT_EQ(ErrorOf([&] { f.Writer.EndSkipOffset(); }), "EndSkipOffset called without BeginSkipOffset");
	f.Writer.BeginProperty(NameString("Sound"));
	EXPECT_EQ(ErrorOf([&] { f.Writer.BeginSkipOffset(); }), "BeginSkipOffset called inside BeginProperty");
}

TEST(PropertyTags, EncodedByTheWriterAndReadBack)
{
	// The info byte has the type in its low four bits, a size code in the next three and a flag on
	// top. Codes 0 to 4 mean 1, 2, 4, 12 and 16 bytes; 5, 6 and 7 mean that a size field of one,
	// two or four bytes follows. So 0x3A is type 10 with 12 bytes. The flag announces an array
	// index, except in a bool, where it is the value itself.
	struct Case
	{
		const char* What;
		PropertyHeader Header;
		size_t ValueSize;
		// An array index below 128 takes one byte, below 16384 two bytes marked 0x80, otherwise
		// four marked 0xC0, high byte first: 200 is 0x80 0xC8 and 16384 is 0xC0 0x00 0x40 0x00.
		std::vector<uint8_t> TagBytes; // after the name index: info, struct name, size, array index
	};
	auto header = [](int32_t type, int32_t arrayIndex = 0, bool boolValue = false, const char* structName = nullptr) {
		PropertyHeader h;
		h.Type = type;
		h.ArrayIndex = arrayIndex;
		h.BoolValue = boolValue;
		if (structName)
			h.StructName = NameString(structName);
		return h;
	};
	// Name indices: None 0, the tag name 1, a struct name 2.
	const std::vector<Case> cases = {
		{ "int", header(PropertyTagInt), 4, { 0x22 } },
		{ "bool true", header(PropertyTagBool, 0, true), 0, { 0xD3, 0x00 } },
		{ "bool false", header(PropertyTagBool, 3, false), 0, { 0x53, 0x00 } },
		{ "vector struct", header(PropertyTagStruct, 0, false, "Vector"), 12, { 0x3A, 0x02 } },
		{ "16-byte struct", header(PropertyTagStruct, 0, false, "Plane"), 16, { 0x4A, 0x02 } },
		{ "byte", header(PropertyTagByte), 1, { 0x01 } },
		{ "name of two bytes", header(PropertyTagName), 2, { 0x16 } },
		{ "empty string", header(PropertyTagStr), 0, { 0x5D, 0x00 } },
		{ "3-byte string", header(PropertyTagStr), 3, { 0x5D, 0x03 } },
		{ "255 bytes", header(PropertyTagArray), 255, { 0x59, 0xFF } },
		{ "300 bytes", header(PropertyTagArray), 300, { 0x69, 0x2C, 0x01 } },
		{ "65535 bytes", header(PropertyTagArray), 65535, { 0x69, 0xFF, 0xFF } },
		{ "70000 bytes", header(PropertyTagArray), 70000, { 0x79, 0x70, 0x11, 0x01, 0x00 } },
		{ "element 5", header(PropertyTagInt, 5), 4, { 0xA2, 0x05 } },
		{ "element 127", header(PropertyTagInt, 127), 4, { 0xA2, 0x7F } },
		{ "element 200", header(PropertyTagInt, 200), 4, { 0xA2, 0x80, 0xC8 } },
		{ "element 16383", header(PropertyTagInt, 16383), 4, { 0xA2, 0xBF, 0xFF } },
		{ "element 16384", header(PropertyTagInt, 16384), 4, { 0xA2, 0xC0, 0x00, 0x40, 0x00 } },
		{ "struct element", header(PropertyTagStruct, 2, false, "Vector"), 12, { 0xBA, 0x02, 0x02 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		WriterFixture f;
		std::vector<uint8_t> value(c.ValueSize);
		for (size_t i = 0; i < value.size(); i++)
			value[i] = static_cast<uint8_t>(i * 31 + 1);
		f.Writer.BeginProperty(NameString("Health"));
		if (!value.empty())
			f.Writer.WriteBytes(value.data(), value.size());
		// The header comes after the value because the writer takes the size from the bytes
		// written since BeginProperty; c.Header.Size is never set here.
		f.Writer.EndProperty(c.Header);
		// Must follow the write: entered earlier, Plane would get index 3, while its case expects
		// 2.
		f.Tables.GetNameIndex(NameString("Vector"));
		f.Tables.GetNameIndex(NameString("Plane"));
		std::vector<uint8_t> written = f.Take();
		std::vector<uint8_t> expected = Concat({ { 0x01 }, c.TagBytes, value });
		EXPECT_EQ(written, expected);

		// The reader gives back the header; a bool carries no array index.
		Package* package = MakeMemoryPackage(69, f.Tables.Names);
		// Index 0 is None, which ends the list and makes the second ReadPropertyTag return false.
		written.push_back(0x00);
		std::unique_ptr<ObjectStream> stream = StreamOver(package, written);
		NameString name;
		PropertyHeader read;
		ASSERT_TRUE(stream->ReadPropertyTag(name, read));
		EXPECT_EQ(name.ToString(), "Health");
		EXPECT_EQ(read.Type, c.Header.Type);
		EXPECT_EQ(read.ArrayIndex, c.Header.Type == PropertyTagBool ? 0 : c.Header.ArrayIndex);
		EXPECT_EQ(read.BoolValue, c.Header.BoolValue);
		EXPECT_EQ(read.StructName, c.Header.StructName);
		EXPECT_EQ(read.Size, static_cast<int32_t>(c.ValueSize));
		if (c.Header.Type != PropertyTagBool)
			stream->Skip(read.Size);
		EXPECT_FALSE(stream->ReadPropertyTag(name, read));
		EXPECT_EQ(stream->BytesLeft(), 0);
	}
}

TEST(PropertyTags, ReaderAcceptsEveryFileForm)
{
	// A list written by the independent builder, with the forms this engine's writer never produces.
	PackageBuilder builder(69);
	builder.Name("None");
	TaggedPropertyWriter tags(builder);
	// In this short form the tag reads as size 1 though no value byte follows; the writer's own
	// bools read as size 0.
	tags.Bool("bShort", true, false);
	tags.Bool("bShortOff", false, false);
	tags.Int("Fixed", 1, 66051);
	// The last argument forces a size code: 7 spends a four-byte size field on a four-byte value,
	// and 5 below spends one byte on a size of 1.
	tags.Tag("Wide", PropertyTagInt, { 1, 2, 3, 4 }, 258, "", 7);
	tags.Tag("Padded", PropertyTagByte, { 9 }, 0, "", 5);
	tags.Str("Text", "hello");
	std::vector<uint8_t> list = tags.Finish();

	std::vector<std::string> names;
	// The list refers to names by the builder's indices, so the table is copied in the same order.
	for (const BuilderNameEntry& entry : builder.Names)
		names.push_back(entry.Text);
	Package* package = MakeMemoryPackage(69, names);
	std::unique_ptr<ObjectStream> stream = StreamOver(package, list);

	struct Expected
	{
		const char* Name;
		int32_t Type;
		int32_t ArrayIndex;
		bool BoolValue;
		// For Text this is 7: a length byte, five characters and the terminator.
		int32_t Size;
	};
	for (const Expected& e : { Expected{ "bShort", PropertyTagBool, 0, true, 1 }, Expected{ "bShortOff", PropertyTagBool, 0, false, 1 },
		     Expected{ "Fixed", PropertyTagInt, 66051, false, 4 }, Expected{ "Wide", PropertyTagInt, 258, false, 4 },
		     Expected{ "Padded", PropertyTagByte, 0, false, 1 }, Expected{ "Text", PropertyTagStr, 0, false, 7 } })
	{
		SCOPED_TRACE(e.Name);
		NameString name;
		PropertyHeader header;
		ASSERT_TRUE(stream->ReadPropertyTag(name, header));
		EXPECT_EQ(name.ToString(), e.Name);
		EXPECT_EQ(header.Type, e.Type);
		EXPECT_EQ(header.ArrayIndex, e.ArrayIndex);
		EXPECT_EQ(header.BoolValue, e.BoolValue);
		EXPECT_EQ(header.Size, e.Size);
		// A bool's value is in its tag: there are no value bytes to skip, whatever its size says.
		if (header.Type == PropertyTagStr)
			EXPECT_EQ(stream->ReadString(), "hello");
		else if (header.Type != PropertyTagBool)
			stream->Skip(header.Size);
	}
	NameString name;
	PropertyHeader header;
	EXPECT_FALSE(stream->ReadPropertyTag(name, header));
	EXPECT_EQ(stream->BytesLeft(), 0);
	header.Type = PropertyTagInt;
	EXPECT_EQ(ErrorOf([&] { header.ExpectType(PropertyTagInt); }), "");
	EXPECT_EQ(ErrorOf([&] { header.ExpectType(PropertyTagFloat); }), "Property value does not match property type!");
}

TEST(PropertyTags, Errors)
{
	WriterFixture f;
	EXPECT_EQ(ErrorOf([&] { f.Writer.EndProperty(PropertyHeader()); }), "EndProperty called without BeginProperty");
	f.Writer.BeginProperty(NameString("A"));
	EXPECT_EQ(ErrorOf([&] { f.Writer.BeginProperty(NameString("B")); }), "BeginProperty called inside BeginProperty");
	// A is still open after the refused B, so this byte belongs to its value and makes the bool
	// header below invalid.
	f.Writer.WriteUInt8(1);
	PropertyHeader boolHeader;
	boolHeader.Type = PropertyTagBool;
	EXPECT_EQ(ErrorOf([&] { f.Writer.EndProperty(boolHeader); }), "EndProperty: a bool property value has no bytes");

	Package* package = MakeMemoryPackage(69, { "None", "Health", "Vector" });
	NameString name;
	PropertyHeader header;
	struct Case
	{
		std::vector<uint8_t> Bytes;
		const char* Error;
	};
	// In the first case 0x72 is an int with a four-byte size field, which reads as -1. The next
	// ones stop before a field the info byte promises, such as 0xC0 0x01, where a four-byte array
	// index has only two bytes. Indices 9 and 5 lie past the table's three names.
	for (const Case& c : std::vector<Case>{
		     { { 0x01, 0x72, 0xFF, 0xFF, 0xFF, 0xFF }, "Invalid property size in MemPkg" },
		     { { 0x01 }, "Unexpected end of file" },
		     { { 0x01, 0x52 }, "Unexpected end of file" },
		     { { 0x01, 0xA2 }, "Unexpected end of file" },
		     { { 0x01, 0xA2, 0xC0, 0x01 }, "Unexpected end of file" },
		     { { 0x01, 0x3A }, "Unexpected end of file" },
		     { { 0x01, 0x3A, 0x09 }, "Name index out of bounds!: MemPkg" },
		     { { 0x05 }, "Name index out of bounds!: MemPkg" },
		     { {}, "Unexpected end of file" },
	     })
	{
		SCOPED_TRACE(c.Error);
		EXPECT_EQ(ErrorOf([&] { StreamOver(package, c.Bytes)->ReadPropertyTag(name, header); }), c.Error);
	}
}
