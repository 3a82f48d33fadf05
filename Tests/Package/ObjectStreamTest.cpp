/*
 * Checks how ObjectStream turns package bytes into indices, numbers, strings and names, and that
 * CompactIndex writes indices back in the same form. The tests build an in-memory package, lay a
 * stream over literal bytes and compare what it reads. The package supplies the version that
 * selects the string form and the table that names are looked up in. Reads advance one position in
 * the stream, so their order must match the byte layout. ErrorOf turns a failure into its message,
 * and an empty message means success.
 */
#include "PackageTestSupport.h"

#include "Package/CompactIndex.h"

TEST(CompactIndex, DecodesAndEncodesTheFileForm)
{
	struct Case
	{
		std::vector<uint8_t> Bytes;
		int32_t Value;
		bool Canonical; // the encoder writes exactly these bytes for the value
	};
	// The first byte holds the sign in bit 7, a continuation flag in bit 6 and six value bits;
	// later bytes add seven bits each, low bits first. So 0x40 0x01 is 1 << 6 = 64, and 0x40 0x80
	// 0x01 is 1 << 13 = 8192.
	const std::vector<Case> cases = {
		{ { 0x00 }, 0, true },
		{ { 0x3F }, 63, true },
		{ { 0x40, 0x01 }, 64, true },
		{ { 0x80 }, 0, false }, // negative zero
		{ { 0x81 }, -1, true },
		{ { 0xC0, 0x01 }, -64, true },
		{ { 0x7F, 0x7F }, 8191, true },
		{ { 0x40, 0x80, 0x01 }, 8192, true },
		{ { 0x7F, 0xFF, 0xFF, 0xFF, 0x0F }, 2147483647, true },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0x0F }, -2147483647, true },
		// Bits above bit 31 of a fifth byte are dropped, and a fifth byte's continuation bit is ignored.
		{ { 0x40, 0x80, 0x80, 0x80, 0xE1 }, 0x08000000, false },
		// A magnitude of 2^31 or more wraps instead of overflowing.
		{ { 0xC0, 0x80, 0x80, 0x80, 0x10 }, INT32_MIN, false },
		{ { 0x7F, 0xFF, 0xFF, 0xFF, 0x1F }, -1, false },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0x1F }, 1, false },
	};
	Package* package = MakeMemoryPackage(69);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Value);
		std::unique_ptr<ObjectStream> stream = StreamOver(package, c.Bytes);
		EXPECT_EQ(stream->ReadIndex(), c.Value);
		EXPECT_EQ(stream->BytesLeft(), 0);
		// Several byte forms can decode to one value: -1 also comes from a wrapped five-byte form,
		// but encodes as the single byte 0x81. Such rows test decoding only.
		if (c.Canonical)
		{
			// Five bytes carry 6 + 4 * 7 = 34 bits, enough for any 31-bit magnitude.
			uint8_t out[5];
			int count = CompactIndex::Encode(c.Value, out);
			EXPECT_EQ(std::vector<uint8_t>(out, out + count), c.Bytes);
		}
	}

	// The engine's encoder agrees with the test builder's and its decoder over the whole range's edges.
	for (int64_t base : { 0LL, 63LL, 8191LL, 1048575LL, 134217727LL, 2147483647LL })
	{
		for (int64_t delta : { -1LL, 0LL, 1LL })
		{
			for (int sign : { 1, -1 })
			{
				int64_t wide = sign * (base + delta);
				// Computed in 64 bits so that 2147483647 + 1 can be skipped here instead of
				// overflowing.
				if (wide > INT32_MAX || wide < -INT32_MAX)
					continue;
				int32_t value = static_cast<int32_t>(wide);
				uint8_t out[5];
				int count = CompactIndex::Encode(value, out);
				std::vector<uint8_t> engineBytes(out, out + count);
				EXPECT_EQ(engineBytes, EncodeIndex(value)) << value;
				EXPECT_EQ(StreamOver(package, engineBytes)->ReadIndex(), value);
			}
		}
	}

	// An index cut off by the end of the data.
	EXPECT_EQ(ErrorOf([&] { StreamOver(package, { 0x40, 0x80 })->ReadIndex(); }), "Unexpected end of file");
	EXPECT_EQ(ErrorOf([&] { StreamOver(package, {})->ReadIndex(); }), "Unexpected end of file");
}

TEST(ObjectStream, FixedWidthReadsAreLittleEndianAndBounded)
{
	Package* package = MakeMemoryPackage(69);
	std::unique_ptr<ObjectStream> stream = StreamOver(package,
		{ 0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 1, 2, 3, 4, 5, 6, 7, 0x88, 0xAA, 0xBB }, 1000);
	EXPECT_EQ(stream->ReadInt8(), -2);
	EXPECT_EQ(stream->ReadUInt16(), 0x1234);
	EXPECT_EQ(stream->ReadUInt32(), 0x12345678u);
	EXPECT_EQ(stream->ReadFloat(), 1.0f);
	// The object starts at 1000 and 1 + 2 + 4 + 4 bytes have been read.
	EXPECT_EQ(stream->Tell(), 1011);
	EXPECT_EQ(stream->ReadInt64(), static_cast<int64_t>(0x8807060504030201ULL));
	// Two bytes left: a wider read fails and leaves the position as it was.
	for (auto read : std::vector<std::function<void()>>{ [&] { stream->ReadUInt32(); }, [&] { stream->ReadUInt64(); },
		     [&] { uint8_t b[3]; stream->ReadBytes(b, 3); } })
	{
		EXPECT_EQ(ErrorOf(read), "Unexpected end of file");
		EXPECT_EQ(stream->BytesLeft(), 2);
	}
	EXPECT_EQ(stream->ReadInt16(), static_cast<int16_t>(0xBBAA));
	EXPECT_EQ(ErrorOf([&] { stream->ReadUInt8(); }), "Unexpected end of file");
}

TEST(ObjectStream, StringsByVersion)
{
	struct Case
	{
		int Version;
		std::vector<uint8_t> Bytes;
		std::string Text;    // expected text, when it reads
		std::string Error;   // expected error otherwise
		// Compared only for rows that read successfully.
		int64_t Consumed;
	};
	// From version 64 a compact index gives the byte count, terminator included; version 63 and
	// older read up to a zero byte. A counted string consumes its full count even if the text ends
	// at an earlier zero, and needs no terminator.
	std::vector<Case> cases = {
		{ 64, { 0x04, 'a', 'b', 'c', 0x00, 'X' }, "abc", "", 5 },
		{ 64, { 0x03, 'a', 0x00, 'b', 'X' }, "a", "", 4 },
		{ 64, { 0x02, 'a', 'b' }, "ab", "", 3 },
		{ 64, { 0x80, 'X' }, "", "", 1 },
		{ 64, { 0x00 }, "", "", 1 },
		{ 64, { 0x81, 'X' }, "", "ObjectStream::ReadString: Invalid size in MemPkg", 0 },
		{ 64, { 0x05, 'a', 'b' }, "", "Unexpected end of file", 0 },
		{ 63, { 'a', 'b', 0x00, 'X' }, "ab", "", 3 },
		{ 60, { 0x00 }, "", "", 1 },
		{ 63, { 'a', 'b' }, "", "Unexpected end of file", 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text + c.Error);
		Package* package = MakeMemoryPackage(c.Version);
		std::unique_ptr<ObjectStream> stream = StreamOver(package, c.Bytes);
		std::string text;
		EXPECT_EQ(ErrorOf([&] { text = stream->ReadString(); }), c.Error);
		if (c.Error.empty())
		{
			EXPECT_EQ(text, c.Text);
			EXPECT_EQ(stream->Tell(), c.Consumed);
		}
	}

	// The length limit holds even when that many bytes remain.
	Package* package = MakeMemoryPackage(69);
	for (int32_t length : { 1048576, 1048577 })
	{
		std::vector<uint8_t> bytes = EncodeIndex(length);
		// The padding covers both lengths, so the longer one can fail only on the limit, not on
		// missing data.
		bytes.resize(bytes.size() + 1048577, 'z');
		std::string text;
		std::string error = ErrorOf([&] { text = StreamOver(package, bytes)->ReadString(); });
		if (length == 1048576)
			EXPECT_EQ(text.size(), 1048576u);
		else
			EXPECT_EQ(error, "ObjectStream::ReadString: Invalid size in MemPkg");
	}
}

TEST(ObjectStream, UnicodeStringsAndNames)
{
	Package* package = MakeMemoryPackage(69, { "None", "Health", "Engine" });
	// Two little-endian UTF-16 units, a zero unit as terminator, then three name indices. Index 3
	// is one past the last of the three names.
	std::unique_ptr<ObjectStream> stream = StreamOver(package, { 'h', 0, 0xAC, 0x20, 0, 0, 0x02, 0x01, 0x03 });
	EXPECT_EQ(stream->ReadUnicodeString(), std::wstring(L"h\u20AC"));
	EXPECT_EQ(stream->ReadName().ToString(), "Engine");
	EXPECT_EQ(stream->ReadName().ToString(), "Health");
	EXPECT_EQ(ErrorOf([&] { stream->ReadName(); }), "Name index out of bounds!: MemPkg");
	EXPECT_EQ(ErrorOf([&] { StreamOver(package, { 'h', 0, 'i' })->ReadUnicodeString(); }), "Unexpected end of file");
}

TEST(ObjectStream, SeekAndSkipStayInsideTheObject)
{
	Package* package = MakeMemoryPackage(69);
	std::unique_ptr<ObjectStream> stream = StreamOver(package, { 1, 2, 3, 4 }, 500);
	stream->Seek(502);
	EXPECT_EQ(stream->ReadUInt8(), 3);
	// Offsets are absolute: four bytes from 500 end at 504, a valid position with nothing left to
	// read.
	stream->Seek(504);
	EXPECT_EQ(stream->BytesLeft(), 0);
	stream->Skip(0);
	EXPECT_EQ(ErrorOf([&] { stream->Skip(1); }), "ObjectStream::Skip: Unexpected end of file in MemPkg");
	EXPECT_EQ(ErrorOf([&] { stream->Seek(499); }), "ObjectStream::Seek: Seeking outside object inMemPkg");
	EXPECT_EQ(ErrorOf([&] { stream->Seek(505); }), "ObjectStream::Seek: Unexpected end of file in MemPkg");
	stream->Seek(500);
	EXPECT_EQ(ErrorOf([&] { stream->Skip(-1); }), "ObjectStream::Skip: Unexpected end of file in MemPkg");
	// Reaches 503, and thus the value 4, only if the refused skip left the position at 500.
	stream->Skip(3);
	EXPECT_EQ(stream->ReadUInt8(), 4);
}
