/*
 * Assembles small CFF tables in memory, parses them and checks the resulting dictionaries,
 * strings, INDEX entries and error messages. A test adjusts a CFFParts, BuildCFF turns it into
 * bytes with the help of Dict, and ReadCFF parses those bytes as a bare table. OpenTypeFont
 * instead wraps the table in a complete font, to test it through the normal font loading. Parsed
 * entries hold offsets and not text, so string lookups need a reader over the same bytes.
 */
#include "TrueTypeTestFont.h"

#include <gtest/gtest.h>

namespace
{
	// DICT data: integers as 5-byte operands so that offsets can be patched in place.
	struct Dict
	{
		Dict& Int(int32_t v)
		{
			// Prefix 29 and four value bytes take the same room for any value. BuildCFF relies on
			// this when it lays the table out twice.
			Bytes.U8(29).U32((uint32_t)v);
			return *this;
		}
		Dict& Small(int v) // one-byte operand, -107 .. 107
		{
			// -107 is stored as 32 and 107 as 246. A value of 108 would give 247, which is the
			// prefix of a two-byte operand.
			Bytes.U8((uint8_t)(v + 139));
			return *this;
		}
		Dict& Raw(std::vector<uint8_t> bytes)
		{
			Bytes.Bytes(bytes);
			return *this;
		}
		Dict& Op(int op)
		{
			// Two-byte operators are passed as 1200 plus their second byte: 1207 is written as 12,
			// 7.
			if (op >= 1200)
				Bytes.U8(12).U8(op - 1200);
			else
				Bytes.U8(op);
			return *this;
		}
		TestFontBytes Bytes;
	};

	struct CFFParts
	{
		uint8_t major = 1;
		uint8_t hdrSize = 4;
		uint8_t offSize = 1;
		std::vector<std::vector<uint8_t>> topDicts; // empty: one from the fields below
		std::vector<uint8_t> topDictExtra;          // more Top DICT entries
		std::vector<std::vector<uint8_t>> strings = { { 'C', 'u', 's', 't', 'o', 'm' } };
		std::vector<std::vector<uint8_t>> charStrings = { { 14 }, { 14 }, { 14 } };
		// These are seven bytes, so BuildCFF stores 7 (byte 146) as the Subrs operand and the
		// subroutines directly follow the DICT.
		std::vector<uint8_t> privateDict = Dict().Small(-20).Small(0).Small(100).Small(10).Op(6).Small(0).Op(19).Bytes.Data; // Subrs operand patched
		// A nonzero offset must not lie before the end of the CharStrings, because BuildCFF fills
		// the gap with an unsigned difference of zero bytes.
		uint32_t privateOffset = 0; // 0: right after the CharStrings
		std::vector<std::vector<uint8_t>> localSubrs = { { 11 }, { 11 } };
	};

	// A CFF table: header, Name, Top DICT, String and Global Subr INDEXes, CharStrings, the
	// Private DICT and its local subroutines right after it.
	std::vector<uint8_t> BuildCFF(const CFFParts& parts)
	{
		auto topDict = [&](uint32_t charStrings, uint32_t privateOffset) {
			Dict dict;
			// String ids 391, 0 and 390 cover the first custom string and both ends of the
			// standard ones.
			dict.Int(391).Op(0).Small(0).Op(2).Int(390).Op(4).Small(1).Op(1201);
			dict.Raw({ 30, 0x1A, 0x00, 0x1C, 0x3F }).Small(0).Small(0).Raw({ 30, 0x1A, 0x00, 0x1C, 0x3F }).Small(0).Small(0).Op(1207);
			// The extra entries come ahead of the CharStrings and Private operators, so a bad
			// entry is met before those two. An operand left over here is also still pending when
			// operator 17 follows.
			dict.Raw(parts.topDictExtra);
			dict.Int((int32_t)charStrings).Op(17).Int((int32_t)parts.privateDict.size()).Int((int32_t)privateOffset).Op(18);
			return dict.Bytes.Data;
		};
		// Writes everything in front of the CharStrings. The two offsets go into the generated Top
		// DICT and are ignored when the test supplies its own topDicts.
		auto layout = [&](uint32_t charStrings, uint32_t privateOffset) {
			TestFontBytes out;
			out.U8(parts.major).U8(0).U8(parts.hdrSize).U8(parts.offSize).Zeros(parts.hdrSize > 4 ? parts.hdrSize - 4 : 0);
			out.Bytes(EncodeCFFIndex({ { 'T', 'e', 's', 't' } }));
			out.Bytes(EncodeCFFIndex(parts.topDicts.empty() ? std::vector<std::vector<uint8_t>>{ topDict(charStrings, privateOffset) } : parts.topDicts));
			out.Bytes(EncodeCFFIndex(parts.strings));
			out.Bytes(EncodeCFFIndex({}));
			return out;
		};
		// The first pass with zero offsets just measures. Offsets are five-byte operands, so the
		// second pass has the same length and the measured end is where the CharStrings really
		// begin.
		TestFontBytes head = layout(0, 0);
		uint32_t charStrings = (uint32_t)head.Data.size();
		std::vector<uint8_t> charStringIndex = EncodeCFFIndex(parts.charStrings);
		uint32_t privateOffset = parts.privateOffset ? parts.privateOffset : charStrings + (uint32_t)charStringIndex.size();
		TestFontBytes out = layout(charStrings, privateOffset);
		out.Bytes(charStringIndex);
		out.Zeros(privateOffset - out.Data.size());
		std::vector<uint8_t> privateDict = parts.privateDict;
		for (size_t i = 0; i + 1 < privateDict.size(); i++)
		{
			// A byte 19 is taken for the Subrs operator wherever it occurs past index 1, so test
			// data must not contain it as a value. With i > 0, a DICT that starts with its Subrs
			// operand keeps that operand as given. The DICT may have at most 107 bytes for its
			// size to fit the one-byte form.
			if (privateDict[i + 1] == 19 && i > 0) // the one-byte operand before Subrs
				privateDict[i] = (uint8_t)(privateDict.size() + 139);
		}
		out.Bytes(privateDict);
		out.Bytes(EncodeCFFIndex(parts.localSubrs));
		return out.Data;
	}

	CFFTable ReadCFF(const std::vector<uint8_t>& bytes)
	{
		TrueTypeFileReader reader(bytes.data(), bytes.size());
		CFFTable table;
		table.Read(reader);
		return table;
	}

	std::vector<uint8_t> OpenTypeFont(const std::vector<uint8_t>& cff)
	{
		TestFontBuilder builder;
		builder.Remove("loca").Remove("glyf");
		// The glyph count matches the three default charstrings, and maxp version 0.5 is the one
		// used with CFF outlines.
		builder.Set("maxp", TestFontBuilder::Maxp(3, 0x00005000));
		builder.Set("CFF ", cff);
		return builder.Build(TrueTypeFont::CFFOutlines);
	}
}

TEST(CFFTable, ReadsTheDictsStringsAndIndexes)
{
	auto font = LoadTestFont(OpenTypeFont(BuildCFF({})));
	const CFFTable& cff = font->cff;
	EXPECT_TRUE(font->HasCFFOutlines());
	EXPECT_EQ(cff.nameIndex.entries.size(), 1u);
	EXPECT_EQ(cff.topDict.version, "Custom") << "SID 391 is the first String INDEX entry";
	EXPECT_EQ(cff.topDict.FullName, ".notdef");
	EXPECT_EQ(cff.topDict.Weight, "Semibold");
	EXPECT_TRUE(cff.topDict.isFixedPitch);
	EXPECT_DOUBLE_EQ(cff.topDict.FontMatrix[0], 0.001001);
	EXPECT_DOUBLE_EQ(cff.topDict.FontMatrix[3], 0.001001);
	// The generated Top DICT has no underline entry, so -100 is the default. BlueScale below is a
	// default too.
	EXPECT_DOUBLE_EQ(cff.topDict.UnderlinePosition, -100);
	EXPECT_EQ(cff.charStrings.entries.size(), 3u);
	EXPECT_EQ(cff.privateDict.BlueValues, (std::vector<double>{ -20, 0, 100, 10 }));
	// The stored operand is relative to the Private DICT, while the parsed Subrs is a position in
	// the table. An operand equal to the DICT's size therefore gives PrivateOffset + PrivateSize.
	EXPECT_EQ(cff.privateDict.Subrs, (int64_t)cff.topDict.PrivateOffset + cff.topDict.PrivateSize);
	ASSERT_EQ(cff.localSubrs.entries.size(), 2u);
	// The first subroutine's data follows the two-byte count, the offset size byte and three
	// one-byte offsets, one more than there are entries.
	EXPECT_EQ(cff.localSubrs.entries[0].offset, (uint64_t)cff.privateDict.Subrs + 2 + 1 + 3);
	EXPECT_DOUBLE_EQ(cff.privateDict.BlueScale, 0.039625);

	EXPECT_EQ(font->GetGlyphIndex('A'), 2u);
	EXPECT_NO_THROW(font->GetGlyphBitmap(2, 16)); // endchar alone: an empty outline
}

TEST(CFFTable, PlacesLocalSubroutinesRelativeToThePrivateDict)
{
	// The builder puts its own INDEX of two subroutines at 1002, right after the two-byte DICT.
	// The one at 1000 + 40 has three, so the count below tells which was read.
	CFFParts parts;
	parts.privateOffset = 1000;
	parts.privateDict = Dict().Small(40).Op(19).Bytes.Data;
	std::vector<uint8_t> bytes = BuildCFF(parts);
	bytes.resize(1040);
	TestFontBytes more;
	more.Data = bytes;
	more.Bytes(EncodeCFFIndex({ { 11 }, { 11 }, { 11 } }));
	// The builder patches the operand to the DICT's size; put 40 back.
	more.Data[1000] = 40 + 139;
	CFFTable cff = ReadCFF(more.Data);
	EXPECT_EQ(cff.privateDict.Subrs, 1040);
	EXPECT_EQ(cff.localSubrs.entries.size(), 3u);
}

TEST(CFFTable, KeepsDefaultsWithoutAPrivateDictOrCharStrings)
{
	CFFParts parts;
	parts.privateDict = {};
	// Both operators are present but carry zeros, which must count as having no CharStrings and no
	// Private DICT.
	parts.topDicts = { Dict().Small(0).Op(17).Small(0).Small(0).Op(18).Bytes.Data };
	CFFTable cff = ReadCFF(BuildCFF(parts));
	EXPECT_DOUBLE_EQ(cff.privateDict.BlueScale, 0.039625);
	EXPECT_DOUBLE_EQ(cff.privateDict.BlueShift, 7);
	EXPECT_DOUBLE_EQ(cff.privateDict.BlueFuzz, 1);
	EXPECT_DOUBLE_EQ(cff.privateDict.ExpansionFactor, 0.06);
	EXPECT_DOUBLE_EQ(cff.topDict.FontMatrix[0], 0.001);
	EXPECT_DOUBLE_EQ(cff.topDict.CIDCount, 8720);
	EXPECT_TRUE(cff.charStrings.entries.empty());
	EXPECT_TRUE(cff.localSubrs.entries.empty());
}

TEST(CFFTable, SkipsALongerHeader)
{
	CFFParts parts;
	// The fifth header byte is padding, so the Name INDEX is found only if the header size is used
	// to locate it.
	parts.hdrSize = 5;
	EXPECT_EQ(ReadCFF(BuildCFF(parts)).topDict.Weight, "Semibold");
}

TEST(CFFTable, DecodesDictOperands)
{
	struct Case
	{
		std::vector<uint8_t> bytes;
		double value;
	};
	// Worked values: 250, 255 is (250 - 247) * 256 + 255 + 108 = 1131, and 251 to 254 mirror this
	// below zero. After prefix 30 come decimal digits in half bytes, where A is the point, B is E,
	// C is E-, E is minus and F ends the number.
	const Case cases[] = {
		{ { 139 }, 0 },
		{ { 32 }, -107 },
		{ { 246 }, 107 },
		{ { 247, 0 }, 108 },
		{ { 250, 255 }, 1131 },
		{ { 251, 0 }, -108 },
		{ { 254, 255 }, -1131 },
		{ { 28, 0x80, 0x00 }, -32768 },
		{ { 29, 0xFF, 0xFF, 0xFF, 0xFE }, -2 },
		{ { 30, 0x1A, 0x00, 0x1C, 0x3F }, 0.001001 }, // 1.001E-3
		{ { 30, 0xE2, 0xA2, 0x5F }, -2.25 },
		{ { 30, 0x1B, 0x2F }, 100 },
		{ { 30, 0xF0 }, 0 },
	};
	for (const Case& c : cases)
	{
		// ReadOperand gets the first byte as an argument, so the reader starts at the second and
		// must end up fully consumed.
		TrueTypeFileReader reader(c.bytes.data() + 1, c.bytes.size() - 1);
		EXPECT_DOUBLE_EQ(CFFTable::ReadOperand(reader, c.bytes[0]), c.value) << (int)c.bytes[0];
		EXPECT_EQ(reader.Position, reader.Size);
	}
	// Nothing can be read here, so the refusal must come from the first byte alone.
	TrueTypeFileReader empty(nullptr, 0);
	EXPECT_FONT_ERROR(CFFTable::ReadOperand(empty, 31), "Invalid operand");
	EXPECT_FONT_ERROR(CFFTable::ReadOperand(empty, 255), "Invalid operand");
}

TEST(CFFTable, ResolvesStandardAndCustomStrings)
{
	std::vector<uint8_t> bytes = BuildCFF({});
	CFFTable cff = ReadCFF(bytes);
	TrueTypeFileReader reader(bytes.data(), bytes.size());
	EXPECT_EQ(cff.GetString(reader, 0), ".notdef");
	EXPECT_EQ(cff.GetString(reader, 1), "space");
	EXPECT_EQ(cff.GetString(reader, 34), "A");
	EXPECT_EQ(cff.GetString(reader, 379), "001.000");
	EXPECT_EQ(cff.GetString(reader, 390), "Semibold");
	EXPECT_EQ(cff.GetString(reader, 391), "Custom");
	// 392 - 391 is 1, and the single custom string has index 0.
	EXPECT_FONT_ERROR(cff.GetString(reader, 392), "CFF index out of bounds");
	EXPECT_FONT_ERROR(cff.GetString(reader, -1), "CFF index out of bounds");
	EXPECT_EQ(cff.GetIndexString(cff.nameIndex, reader, 0), "Test");
}

TEST(CFFTable, RefusesMalformedTables)
{
	struct Case
	{
		const char* message;
		CFFParts parts;
	};
	// Starts from valid default parts and changes one thing, so the expected message can be traced
	// to that change.
	auto with = [](auto change) {
		CFFParts parts;
		change(parts);
		return parts;
	};
	// In the byte lists 139 is the operand 0. Operators 12, 7 need six operands and get two, 18
	// needs two and gets one, and 0x188 is string id 392, one past the custom string.
	const Case cases[] = {
		{ "Unsupported CFF version", with([](CFFParts& p) { p.major = 2; }) },
		{ "Invalid CFF header size", with([](CFFParts& p) { p.hdrSize = 3; }) },
		{ "Invalid CFF offset size", with([](CFFParts& p) { p.offSize = 0; }) },
		{ "Invalid CFF offset size", with([](CFFParts& p) { p.offSize = 5; }) },
		{ "Only one Top dictionary allowed in CFF table", with([](CFFParts& p) { p.topDicts = { { 139, 17 }, { 139, 17 } }; }) },
		{ "Invalid operator", with([](CFFParts& p) { p.topDictExtra = { 139, 22 }; }) },
		{ "Invalid operator", with([](CFFParts& p) { p.topDictExtra = { 255 }; }) },
		{ "Unknown CFF topdict operand", with([](CFFParts& p) { p.topDictExtra = { 139, 12, 39 }; }) },
		{ "Unknown CFF topdict operand", with([](CFFParts& p) { p.privateDict = { 139, 17 }; }) },
		{ "Too few operands for CFF DICT operator", with([](CFFParts& p) { p.topDictExtra = { 139, 139, 12, 7 }; }) },
		{ "Too few operands for CFF DICT operator", with([](CFFParts& p) { p.topDictExtra = { 139, 18 }; }) },
		{ "Too few operands for CFF DICT operator", with([](CFFParts& p) { p.privateDict = { 10 }; }) },
		{ "CFF index out of bounds", with([](CFFParts& p) { p.topDictExtra = { 29, 0, 0, 1, 0x88, 0 }; }) },
		{ "CFF DICT integer out of range", with([](CFFParts& p) { p.topDictExtra = { 30, 0x1B, 0x30, 0xFF, 17 }; }) }, // 1E30
	};
	for (const Case& c : cases)
	{
		EXPECT_FONT_ERROR(ReadCFF(BuildCFF(c.parts)), c.message);
	}

	// Every cut of a good table fails as a whole.
	std::vector<uint8_t> good = BuildCFF({});
	// The local subroutine INDEX comes last in the table, so even the loss of one byte cuts into
	// data that is needed.
	for (size_t length = 0; length < good.size(); length++)
		EXPECT_THROW(ReadCFF(std::vector<uint8_t>(good.begin(), good.begin() + length)), std::runtime_error) << length;
}

TEST(CFFTable, RefusesIndexOffsetsThatGoBackwards)
{
	// Two entries with one-byte offsets 1, 5, 3: the second entry would start at 5 and end at 3.
	std::vector<uint8_t> index = TestFontBytes().U16(2).U8(1).U8(1).U8(5).U8(3).Zeros(4).Data;
	TrueTypeFileReader reader(index.data(), index.size());
	CFFIndex parsed;
	EXPECT_FONT_ERROR(parsed.Read(reader), "Invalid CFF index offsets");

	// The 0xAA would be an invalid offset size if the reader went on after a count of zero.
	std::vector<uint8_t> empty = { 0, 0, 0xAA };
	TrueTypeFileReader emptyReader(empty.data(), empty.size());
	parsed.Read(emptyReader);
	EXPECT_TRUE(parsed.entries.empty());
	EXPECT_EQ(emptyReader.Position, 2u) << "an empty INDEX is its count alone";
}
