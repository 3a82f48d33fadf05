/*
 * Loads fonts with hand-made cmap tables and checks which glyph a code point gives. FontWithCMap
 * supplies the font, while the encoders for formats 4, 12 and 13 supply the subtables, some of
 * them damaged afterwards. Most checks go through GetGlyphIndex, where 0 means unmapped. A few
 * look into characterMap.sequentialGroups, the runs of codes into which the segments are
 * converted.
 */
#include "TrueTypeTestFont.h"

#include <gtest/gtest.h>

namespace
{
	// A font with 100 glyphs whose character map is the given cmap table.
	std::unique_ptr<TrueTypeFont> FontWithCMap(const std::vector<TestCMapSubtable>& subtables)
	{
		TestFontBuilder builder;
		// The count matters, since a glyph index of 100 or more is treated as unmapped.
		builder.SetEmptyGlyphs(100);
		builder.SetCMap(subtables);
		return builder.Load();
	}

	// A subtable that maps 'A' to the given glyph: tells which subtable was chosen.
	std::vector<uint8_t> MapsA(uint16_t glyph)
	{
		// The delta is added modulo 65536. For glyph 4 it is 4 - 65, stored as 65475, and 65 +
		// 65475 = 65540 wraps back to 4.
		return EncodeCMapFormat4({ { 'A', 'A', (uint16_t)(glyph - 'A'), {} } });
	}
}

TEST(TrueTypeCharacterMap, ChoosesOneSubtableByPreference)
{
	struct Case
	{
		const char* what;
		std::vector<TestCMapSubtable> subtables;
		uint32_t glyphForA;
	};
	// Together the cases give the order (3,10), (0,4), (3,1), (0,3) for platform and encoding. In
	// the fourth case the first (0,4) record is empty, yet it still hides the second one, so the
	// choice falls to (3,1).
	const Case cases[] = {
		{ "Windows BMP before Unicode BMP", { { 0, 3, MapsA(3) }, { 3, 1, MapsA(4) } }, 4 },
		{ "full repertoire before BMP", { { 3, 1, MapsA(4) }, { 0, 4, MapsA(5) } }, 5 },
		{ "Windows full repertoire first", { { 0, 4, MapsA(5) }, { 3, 10, MapsA(6) }, { 3, 1, MapsA(4) } }, 6 },
		{ "only the first record of a pair counts", { { 0, 4, {} }, { 0, 4, MapsA(5) }, { 3, 1, MapsA(4) } }, 4 },
		{ "Unicode BMP as the last choice", { { 1, 0, MapsA(7) }, { 0, 3, MapsA(3) } }, 3 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(FontWithCMap(c.subtables)->GetGlyphIndex('A'), c.glyphForA);
	}

	// Neither a Macintosh (1,0) nor a Windows symbol (3,0) subtable is accepted as a fallback.
	EXPECT_FONT_ERROR(FontWithCMap({ { 1, 0, MapsA(7) }, { 3, 0, MapsA(8) } }), "No supported cmap encoding found in truetype file");
	EXPECT_FONT_ERROR(FontWithCMap({ { 3, 1, {} } }), "No supported cmap encoding found in truetype file");
}

TEST(TrueTypeCharacterMap, MapsFormat4SegmentsByDelta)
{
	// 0x41 + 0xFFE3 is 0x10024, and its low 16 bits are 36. The codes on both sides of the segment
	// must stay unmapped.
	auto font = FontWithCMap({ { 3, 1, EncodeCMapFormat4({ { 0x41, 0x5A, 0xFFE3, {} } }) } });
	EXPECT_EQ(font->GetGlyphIndex(0x41), 36u);
	EXPECT_EQ(font->GetGlyphIndex(0x5A), 61u);
	EXPECT_EQ(font->GetGlyphIndex(0x40), 0u);
	EXPECT_EQ(font->GetGlyphIndex(0x5B), 0u);
	EXPECT_EQ(font->GetGlyphIndex(0x1F600), 0u);
}

TEST(TrueTypeCharacterMap, GathersGlyphArrayCodesIntoRuns)
{
	// Glyphs 5, 6, 7 continue one run and 20 starts another. In the second segment the delta 2
	// turns 8 and 9 into 10 and 11, but an array entry of 0 stays 0 and gets no delta.
	auto font = FontWithCMap({ { 3, 1, EncodeCMapFormat4({ { 0x61, 0x64, 0, { 5, 6, 7, 20 } }, { 0x70, 0x72, 2, { 8, 0, 9 } } }) } });
	const auto& groups = font->characterMap.sequentialGroups;
	ASSERT_GE(groups.size(), 5u);
	EXPECT_EQ(groups[0].firstCode, 0x61u);
	EXPECT_EQ(groups[0].lastCode, 0x63u);
	EXPECT_EQ(groups[0].glyph, 5u);
	EXPECT_EQ(groups[1].firstCode, 0x64u);
	EXPECT_EQ(groups[1].glyph, 20u);
	for (auto [code, glyph] : std::vector<std::pair<uint32_t, uint32_t>>{ { 0x61, 5 }, { 0x63, 7 }, { 0x64, 20 }, { 0x70, 10 }, { 0x71, 0 }, { 0x72, 11 } })
		EXPECT_EQ(font->GetGlyphIndex(code), glyph) << std::hex << code;
}

TEST(TrueTypeCharacterMap, ConvertsAFinalSegmentThatUsesTheGlyphArray)
{
	// 0xFFFF is the largest 16-bit code, so a walk that includes it cannot end by counting a
	// 16-bit value past it.
	auto font = FontWithCMap({ { 3, 1, EncodeCMapFormat4({ { 0x41, 0x41, 0, { 12 } }, { 0xFFFF, 0xFFFF, 0, { 13 } } }) } });
	EXPECT_EQ(font->GetGlyphIndex(0x41), 12u);
	EXPECT_EQ(font->GetGlyphIndex(0xFFFF), 13u);
	EXPECT_EQ(font->GetGlyphIndex(0x10000), 0u);
}

TEST(TrueTypeCharacterMap, KeepsOverlappingSegmentCodesWithTheFirstSegment)
{
	// Broken tables whose segments overlap: every code is looked up in the first segment that
	// ends at or after it, and the walk over the codes stays bounded.
	std::vector<TestCMapSegment> segments = { { 0x41, 0x44, (uint16_t)(10 - 0x41), {} }, { 0x43, 0x46, (uint16_t)(20 - 0x43), {} } };
	// Walking each of these segments in full would visit 200 * 65521 codes, about 13 million.
	for (int i = 0; i < 200; i++)
		segments.push_back({ 0x0000, 0xFFF0, 0, { 30 } });
	auto font = FontWithCMap({ { 3, 1, EncodeCMapFormat4(segments) } });
	// 0x43 and 0x44 lie in both segments and belong to the first: 10 + 3 = 13. From 0x45 on the
	// second applies: 20 + 2 = 22.
	EXPECT_EQ(font->GetGlyphIndex(0x44), 13u);
	EXPECT_EQ(font->GetGlyphIndex(0x45), 22u);
	const auto& groups = font->characterMap.sequentialGroups;
	// Groups must be ascending and disjoint, so that no code matches two of them.
	for (size_t i = 1; i < groups.size(); i++)
		EXPECT_LT(groups[i - 1].lastCode, groups[i].firstCode);
}

TEST(TrueTypeCharacterMap, RefusesAFormat4LengthThatCannotHoldItsSegments)
{
	std::vector<uint8_t> subtable = EncodeCMapFormat4({ { 0x41, 0x5A, 0, {} } });
	subtable[2] = 0;
	// Bytes 2 and 3 hold the length. Two segments, the given one and the closing one, need 16 + 8
	// * 2 = 32 bytes, and 31 is one short.
	subtable[3] = 16 + 8 * 2 - 1;
	EXPECT_FONT_ERROR(FontWithCMap({ { 3, 1, subtable } }), "Invalid TTF cmap subtable 4 length");

	// Here the length is back at 32 and passes the check, but the data stops after 20 bytes.
	std::vector<uint8_t> truncated(subtable.begin(), subtable.begin() + 20);
	truncated[3] = 16 + 8 * 2;
	EXPECT_FONT_ERROR(FontWithCMap({ { 3, 1, truncated } }), "Unexpected end of TTF file");
}

TEST(TrueTypeCharacterMap, MapsFormat12SequentiallyAndFormat13Constantly)
{
	// Format 12 counts up from the group's first glyph: 0x1F605 is 5 codes in and gives 40 + 5.
	// Format 13 below gives one glyph for the whole range.
	auto sequential = FontWithCMap({ { 3, 10, EncodeCMapGroups(12, { { 0x20, 0x21, 3 }, { 0x1F600, 0x1F60F, 40 }, { 0x20000, 0x20010, 90 } }) } });
	EXPECT_EQ(sequential->GetGlyphIndex(0x21), 4u);
	EXPECT_EQ(sequential->GetGlyphIndex(0x1F605), 45u);
	EXPECT_EQ(sequential->GetGlyphIndex(0x1F610), 0u);
	EXPECT_EQ(sequential->GetGlyphIndex(0x20009), 99u);
	EXPECT_EQ(sequential->GetGlyphIndex(0x2000A), 0u) << "glyph 100 is past the font's 100 glyphs";

	auto constant = FontWithCMap({ { 3, 10, EncodeCMapGroups(13, { { 0x4E00, 0x9FFF, 7 } }) } });
	EXPECT_EQ(constant->GetGlyphIndex(0x4E00), 7u);
	EXPECT_EQ(constant->GetGlyphIndex(0x9FFF), 7u);
	EXPECT_EQ(constant->GetGlyphIndex(0xA000), 0u);

	auto mapped = constant->GetMappedCodePoints();
	// Ranges are expanded to one pair per code, here 20992 of them.
	ASSERT_EQ(mapped.size(), 0x9FFFu - 0x4E00u + 1);
	EXPECT_EQ(mapped.front(), (std::pair<uint32_t, uint32_t>{ 0x4E00, 7 }));

	std::vector<uint8_t> huge = EncodeCMapGroups(12, {});
	// The count becomes 65535 groups of 12 bytes each, while the table holds none.
	huge[15] = 0xFF; // numGroups far beyond the table
	huge[14] = 0xFF;
	EXPECT_FONT_ERROR(FontWithCMap({ { 3, 10, huge } }), "Unexpected end of TTF file");
}

TEST(TrueTypeCharacterMap, LoadsButMapsNothingFromAnUnsupportedFormat)
{
	// Format 6 would map 0x41 and 0x42 to glyphs 5 and 6. The (3,1) record is accepted, so loading
	// succeeds, but no code is mapped.
	std::vector<uint8_t> format6 = TestFontBytes().U16(6).U16(14).U16(0).U16(0x41).U16(2).U16(5).U16(6).Data;
	auto font = FontWithCMap({ { 3, 1, format6 } });
	EXPECT_EQ(font->GetGlyphIndex(0x41), 0u);
	EXPECT_TRUE(font->GetMappedCodePoints().empty());
}
