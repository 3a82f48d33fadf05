/*
 * Checks how single font tables are decoded and how their values reach the metrics of a loaded
 * font. Some tests feed hand-made bytes through a TrueTypeFileReader into one table's Read method,
 * passing in the maxp, hhea or head values that table depends on. Others replace tables in a
 * TestFontBuilder, load the resulting font and ask it for metrics. Expected numbers follow from
 * the fixture values, and malformed tables must fail with an exact error message.
 */
#include "TrueTypeTestFont.h"

#include <gtest/gtest.h>

namespace
{
	// The reader is given just a pointer and a size, so callers keep the bytes in a named vector
	// for as long as they read. A new window starts again at the first byte.
	TrueTypeFileReader Window(const std::vector<uint8_t>& bytes)
	{
		return TrueTypeFileReader(bytes.data(), bytes.size());
	}
}

TEST(TrueTypeTables, SplitsTheEmIntoAscentAndDescent)
{
	struct Case
	{
		uint16_t winAscent, winDescent;
		int16_t typoAscender, typoDescender;
		double size, ascent, descent;
	};
	// With 2048 units per em, 1900 units at size 16 are 1900 * 16 / 2048 = 14.84375. In the second
	// row 1638 and 410 units at size 20 give 15.99609375 and 4.00390625, together the whole 20.
	const Case cases[] = {
		{ 1900, 500, 1600, -400, 16, 14.84375, 3.90625 },  // the Windows values win when set
		{ 0, 0, 1638, -410, 20, 15.99609375, 4.00390625 }, // otherwise the em is split at the descender
	};
	for (const Case& c : cases)
	{
		TestFontBuilder builder;
		builder.Set("head", TestFontBuilder::Head(2048, 0));
		builder.Set("OS/2", TestFontBuilder::OS2(4, c.winAscent, c.winDescent, c.typoAscender, c.typoDescender, 90, 1400));
		auto font = builder.Load();
		TrueTypeFontMetrics metrics = font->GetFontMetrics(c.size);
		EXPECT_DOUBLE_EQ(metrics.ascent, c.ascent);
		EXPECT_DOUBLE_EQ(metrics.descent, c.descent);
		EXPECT_DOUBLE_EQ(metrics.lineGap, 90 * c.size / 2048);
		EXPECT_DOUBLE_EQ(metrics.capHeight, 1400 * c.size / 2048);
		// -100 and 800 are the font box values that TestFontBuilder::Head writes.
		EXPECT_DOUBLE_EQ(metrics.xMin, -100 * c.size / 2048);
		EXPECT_DOUBLE_EQ(metrics.yMax, 800 * c.size / 2048);
	}
}

TEST(TrueTypeTables, ReadsOS2FieldsByVersionAndLength)
{
	std::vector<uint8_t> v5 = TestFontBuilder::OS2(5, 900, 250, 800, -200, 90, 700);
	ASSERT_EQ(v5.size(), 100u);
	TrueTypeFileReader reader = Window(v5);
	TTFOS2Table os2;
	os2.Read(reader);
	EXPECT_EQ(os2.usWinDescent, 250);
	EXPECT_EQ(os2.sTypoDescender, -200);
	EXPECT_EQ(os2.sCapHeight, 700);
	EXPECT_EQ(os2.usUpperOpticalPointSize, 0xFFFF);
	EXPECT_EQ(os2.achVendID, MakeTTFTag("TEST"));

	// A version 0 table may end after the typographic values: no Windows metrics then.
	std::vector<uint8_t> v0(v5.begin(), v5.begin() + 74);
	// The low byte of the big-endian version, turning 5 into 0. The 74 bytes kept end right after
	// sTypoLineGap.
	v0[1] = 0;
	reader = Window(v0);
	TTFOS2Table short0;
	short0.Read(reader);
	EXPECT_EQ(short0.sTypoLineGap, 90);
	EXPECT_EQ(short0.usWinAscent, 0);

	// 68 bytes stop just before sTypoAscender, a field that must be present in any version.
	std::vector<uint8_t> truncated(v5.begin(), v5.begin() + 68);
	reader = Window(truncated);
	TTFOS2Table broken;
	EXPECT_FONT_ERROR(broken.Read(reader), "Unexpected end of TTF file");
}

TEST(TrueTypeTables, ReadsHorizontalMetricsAndTheirShortForm)
{
	TTFMaxpTable maxp;
	maxp.numGlyphs = 3;
	TTFHheaTable hhea;
	std::vector<uint8_t> bytes = TestFontBytes().U16(500).U16(10).U16((uint16_t)-7).U16(8).U16(9).Data;

	// One full entry takes 500 and 10, the other two glyphs take the bearings -7 and 8, and the
	// final 9 stays unread.
	hhea.numberOfHMetrics = 1;
	TrueTypeFileReader reader = Window(bytes);
	TTFHmtxTable hmtx;
	hmtx.Read(reader, hhea, maxp);
	ASSERT_EQ(hmtx.hMetrics.size(), 1u);
	EXPECT_EQ(hmtx.leftSideBearings, (std::vector<int16_t>{ -7, 8 }));

	// The same hmtx object is read again, so this also checks that Read replaces the earlier
	// entries instead of adding to them.
	hhea.numberOfHMetrics = 0; // only side bearings
	reader = Window(bytes);
	hmtx.Read(reader, hhea, maxp);
	EXPECT_TRUE(hmtx.hMetrics.empty());
	EXPECT_EQ(hmtx.leftSideBearings, (std::vector<int16_t>{ 500, 10, -7 }));

	// Four full entries for three glyphs are rejected although the 16 bytes would hold them.
	hhea.numberOfHMetrics = 4;
	std::vector<uint8_t> four(16, 0);
	reader = Window(four);
	EXPECT_FONT_ERROR(hmtx.Read(reader, hhea, maxp), "Invalid TTF file");
}

TEST(TrueTypeTables, GivesGlyphsPastTheFullMetricsTheLastAdvance)
{
	// Glyphs 0 and 1 have full entries, glyph 2 only a side bearing; the space glyph has no
	// outline, so its bitmap carries the metrics alone.
	TestFontBuilder builder;
	builder.Set("head", TestFontBuilder::Head(2048, 0));
	builder.SetGlyphs({ EncodeSimpleGlyph({ { { 0, 0 }, { 0, 10 }, { 10, 0 } } }), {}, {} });
	// Two full entries and one extra bearing add up to the three glyphs set above.
	builder.SetMetrics({ { 1000, 20 }, { 1229, 0 } }, { -37 });
	auto font = builder.Load();
	EXPECT_DOUBLE_EQ(font->GetAdvanceWidth(2, 16), 1229 * 16.0 / 2048);
	GlyphBitmap last = font->GetGlyphBitmap(2, 16);
	EXPECT_EQ(last.advance, 29) << "1229 units at 16 px are 28.8 thirds of a pixel";
	// -37 units are -37 * 16 * 3 / 2048, or about -0.87 thirds of a pixel, which comes out as -1.
	EXPECT_EQ(last.left, -1);
	EXPECT_EQ(last.coverage, nullptr);

	// An index past the font (as a broken map may give) falls back to glyph 0's metrics.
	EXPECT_DOUBLE_EQ(font->GetAdvanceWidth(3, 16), 1000 * 16.0 / 2048);
	EXPECT_DOUBLE_EQ(font->GetAdvanceWidth(0xFFFFFFFF, 16), 1000 * 16.0 / 2048);
}

TEST(TrueTypeTables, ReadsShortAndLongGlyphOffsets)
{
	TTFMaxpTable maxp;
	maxp.numGlyphs = 2;
	TTFHeadTable head;
	// The short form stores half the byte offset, so 10 means 20. There is one offset more than
	// there are glyphs, and two equal ones mark an empty glyph.
	std::vector<uint8_t> shortOffsets = TestFontBytes().U16(0).U16(10).U16(10).Data;
	TrueTypeFileReader reader = Window(shortOffsets);
	EXPECT_EQ(ReadTTFLocaTable(reader, head, maxp), (std::vector<uint32_t>{ 0, 20, 20 }));

	head.indexToLocFormat = 1;
	// Values that need more than 16 bits, the second of them even, show that long offsets are
	// taken as they stand, without doubling.
	std::vector<uint8_t> longOffsets = TestFontBytes().U32(0).U32(0x12345).U32(0x12346).Data;
	reader = Window(longOffsets);
	EXPECT_EQ(ReadTTFLocaTable(reader, head, maxp), (std::vector<uint32_t>{ 0, 0x12345, 0x12346 }));
}

// Text is decoded for platform 3 with encoding 1; the other records are kept with empty text, so
// the record count stays 4.
TEST(TrueTypeTables, DecodesWindowsUnicodeNamesOnly)
{
	std::vector<uint8_t> bytes = TestFontBuilder::Name({
		{ 1, 0, 1, { 0x4142 } },                           // Macintosh: kept undecoded
		{ 3, 1, 4, { 0x0041, 0x00E9, 0x20AC } },           // one, two and three UTF-8 bytes
		{ 3, 1, 5, { 0x0000, 0xD83D, 0xDE00 } },           // U+0000 and unpaired surrogate halves
		{ 3, 10, 6, { 0x0041 } },
	});
	TrueTypeFileReader reader = Window(bytes);
	TTFNameTable name;
	name.Read(reader);
	ASSERT_EQ(name.nameRecords.size(), 4u);
	EXPECT_EQ(name.nameRecords[0].text, "");
	EXPECT_EQ(name.nameRecords[1].text, "A\xC3\xA9\xE2\x82\xAC");
	// U+0000 becomes the two bytes C0 80, and each surrogate half is encoded by itself in three
	// bytes rather than joined into one character.
	EXPECT_EQ(name.nameRecords[2].text, "\xC0\x80\xED\xA0\xBD\xED\xB8\x80");
	EXPECT_EQ(name.nameRecords[3].text, "");

	// 6 header bytes, one 12-byte record, then the offset field at byte 10, low byte second. The
	// offset becomes 240 while the storage holds 16 bytes.
	bytes[6 + 12 + 10 + 1] = 0xF0; // the second record's string offset past the table
	reader = Window(bytes);
	TTFNameTable broken;
	EXPECT_FONT_ERROR(broken.Read(reader), "Invalid TTF file");
}

// This version ends after numGlyphs, so the limits that would follow must stay 0.
TEST(TrueTypeTables, ReadsTheShortMaxpOfCFFFonts)
{
	std::vector<uint8_t> bytes = TestFontBuilder::Maxp(77, 0x00005000);
	ASSERT_EQ(bytes.size(), 6u);
	TrueTypeFileReader reader = Window(bytes);
	TTFMaxpTable maxp;
	maxp.Read(reader);
	EXPECT_EQ(maxp.numGlyphs, 77);
	EXPECT_EQ(maxp.maxPoints, 0);
}
