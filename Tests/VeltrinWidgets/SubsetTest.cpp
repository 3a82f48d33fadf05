// The TrueType subset writer: file layout, table contents, checksums, the errors, and FreeType
// reading the result with the same glyphs as the source font.
#include "TrueTypeTestFont.h"

#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "VeltrinWidgets/Core/TrueTypeSubset.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace
{
	struct WrittenTable
	{
		uint32_t checksum, offset, length;
		std::vector<uint8_t> bytes; // unpadded
	};

	// The subset file taken apart: header fields and the tables in record order.
	struct SubsetFile
	{
		// Reads the 12-byte header and then one 16-byte record per table, in file order. The
		// buffer is kept, so tests can also look at padding and whole-file sums.
		explicit SubsetFile(std::shared_ptr<TTFDataBuffer> buffer) : Buffer(std::move(buffer))
		{
			TrueTypeFileReader reader(Buffer->data(), Buffer->size());
			sfntVersion = reader.ReadUInt32();
			numTables = reader.ReadUInt16();
			searchRange = reader.ReadUInt16();
			entrySelector = reader.ReadUInt16();
			rangeShift = reader.ReadUInt16();
			for (int i = 0; i < numTables; i++)
			{
				uint32_t tag = reader.ReadTag();
				WrittenTable table;
				table.checksum = reader.ReadUInt32();
				table.offset = reader.ReadUInt32();
				table.length = reader.ReadUInt32();
				table.bytes.assign(Buffer->data() + table.offset, Buffer->data() + table.offset + table.length);
				// Takes the four bytes as they lie in memory, which spells the name only because
				// ReadTag keeps the file's byte order.
				Order.push_back(std::string(reinterpret_cast<const char*>(&tag), 4));
				// A repeated tag would replace its map entry but still appear twice in Order, so
				// comparing Order reveals it.
				Tables[Order.back()] = table;
			}
		}

		// Reads a big-endian 16-bit value; at() throws for a missing table or an offset past its
		// end.
		uint32_t U16(const std::string& tag, size_t at) const { return Tables.at(tag).bytes.at(at) << 8 | Tables.at(tag).bytes.at(at + 1); }

		std::shared_ptr<TTFDataBuffer> Buffer;
		uint32_t sfntVersion = 0;
		uint16_t numTables = 0, searchRange = 0, entrySelector = 0, rangeShift = 0;
		std::vector<std::string> Order;
		std::map<std::string, WrittenTable> Tables;
	};

	// Counts up from first, wrapping after 255: Bytes(3, 90) is 90, 91, 92.
	std::vector<uint8_t> Bytes(size_t count, uint8_t first)
	{
		std::vector<uint8_t> bytes(count);
		for (size_t i = 0; i < count; i++)
			bytes[i] = uint8_t(first + i);
		return bytes;
	}

	// A glyph ends where the next one starts, so loca needs one entry more than there are glyphs.
	// Equal neighbours mean a glyph without outline, returned as an empty vector.
	std::vector<uint8_t> SourceGlyph(const TrueTypeFont& font, uint16_t glyph)
	{
		const uint8_t* glyf = font.data->data() + font.glyfRecord.offset;
		return std::vector<uint8_t>(glyf + font.loca[glyph], glyf + font.loca[glyph + 1]);
	}
}

TEST(Subset, WritesTheTablesInTagOrderWithTheirRecords)
{
	struct Case
	{
		bool hinting;
		std::vector<std::string> order;
		// Derived from the table count. With 6 tables the largest power of two is 4, giving 4 * 16
		// = 64, log2 4 = 2 and 6 * 16 - 64 = 32; with 9 it is 8, giving 128, 3 and 144 - 128 = 16.
		uint16_t searchRange, entrySelector, rangeShift;
	} cases[] = {
		{ false, { "glyf", "head", "hhea", "hmtx", "loca", "maxp" }, 64, 2, 32 },
		{ true, { "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep" }, 128, 3, 16 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.hinting);
		TestFontBuilder builder;
		// Lengths 21, 6 and 3 need 3, 2 and 1 bytes of padding, so each possible amount occurs.
		if (c.hinting)
			builder.Set("cvt ", Bytes(21, 1)).Set("fpgm", Bytes(6, 50)).Set("prep", Bytes(3, 90));
		auto font = LoadTestFont(builder.Build());
		SubsetFile file(font->CreateSubsetFont({ 2, 0 }));

		EXPECT_EQ(file.sfntVersion, 0x00010000u);
		EXPECT_EQ(file.Order, c.order);
		EXPECT_EQ(file.searchRange, c.searchRange);
		EXPECT_EQ(file.entrySelector, c.entrySelector);
		EXPECT_EQ(file.rangeShift, c.rangeShift);

		// Table data starts right after the records: at 12 + 96 = 108 for 6 tables, at 156 for 9.
		uint32_t offset = 12 + 16 * file.numTables;
		for (const std::string& tag : file.Order)
		{
			SCOPED_TRACE(tag);
			const WrittenTable& table = file.Tables[tag];
			EXPECT_EQ(table.offset, offset);
			// Rounds the length up to a multiple of four, 21 to 24. The record holds the unpadded
			// length, but the padding must be zero and the next table starts after it.
			std::vector<uint8_t> padded(file.Buffer->data() + table.offset, file.Buffer->data() + table.offset + ((table.length + 3) & ~3u));
			EXPECT_EQ(std::vector<uint8_t>(padded.begin() + table.length, padded.end()), std::vector<uint8_t>(padded.size() - table.length, 0));
			if (tag == "head") // summed while the adjustment was still 0
				std::fill(padded.begin() + 8, padded.begin() + 12, 0);
			EXPECT_EQ(table.checksum, SumTTFWords(padded.data(), padded.size()));
			offset += (table.length + 3) & ~3u;
		}
		// Tables lie back to back, and the last one's padding is part of the file.
		EXPECT_EQ(offset, file.Buffer->size());
		// The adjustment in head is chosen so that all words of the finished file add up to this
		// constant, modulo 2^32.
		EXPECT_EQ(SumTTFWords(file.Buffer->data(), file.Buffer->size()), 0xB1B0AFBAu);
		if (c.hinting)
		{
			EXPECT_EQ(file.Tables["cvt "].length, 21u);
			EXPECT_EQ(file.Tables["fpgm"].offset, file.Tables["cvt "].offset + 24);
			EXPECT_EQ(file.Tables["cvt "].bytes, Bytes(21, 1));
			EXPECT_EQ(file.Tables["fpgm"].bytes, Bytes(6, 50));
			EXPECT_EQ(file.Tables["prep"].bytes, Bytes(3, 90));
		}
	}
}

TEST(Subset, WritesTheListedGlyphsWithTheirMetrics)
{
	TestFontBuilder builder;
	// Glyph 2 lies past the full metrics: the last advance and its extra side bearing.
	builder.SetMetrics({ { 500, 50 }, { 250, -3 } }, { 9 });
	auto font = LoadTestFont(builder.Build());
	// The list sets the new numbering, and a repeated glyph is written again: source glyph 2
	// becomes both 0 and 2.
	SubsetFile file(font->CreateSubsetFont({ 2, 0, 2, 1 }));

	// Glyph count in maxp and number of full metrics in hhea; they agree because each written
	// glyph gets its own advance and bearing.
	EXPECT_EQ(file.U16("maxp", 4), 4u);
	EXPECT_EQ(file.U16("hhea", 34), 4u);
	TestFontBytes hmtx;
	// Glyph 2 takes the last advance, 250, with its own bearing 9; glyph 1 has bearing -3, stored
	// as 0xFFFD.
	hmtx.U16(250).U16(9).U16(500).U16(50).U16(250).U16(9).U16(250).U16(0xFFFD);
	EXPECT_EQ(file.Tables["hmtx"].bytes, hmtx.Data);

	std::vector<uint8_t> glyf;
	TestFontBytes loca;
	for (uint16_t g : { 2, 0, 2, 1 })
	{
		// Short offsets are stored halved, so each glyph must start at an even byte.
		loca.U16((uint32_t)glyf.size() / 2);
		std::vector<uint8_t> source = SourceGlyph(*font, g);
		glyf.insert(glyf.end(), source.begin(), source.end());
	}
	// The closing entry marks the end of the last glyph.
	loca.U16((uint32_t)glyf.size() / 2);
	EXPECT_EQ(file.Tables["glyf"].bytes, glyf);
	EXPECT_EQ(file.Tables["loca"].bytes, loca.Data);

	// head is the source's but for the checksum adjustment.
	std::vector<uint8_t> head = file.Tables["head"].bytes;
	std::vector<uint8_t> sourceHead(font->data->data() + font->directory.GetRecord("head").offset,
		font->data->data() + font->directory.GetRecord("head").offset + font->directory.GetRecord("head").length);
	// The adjustment depends on the whole file and so differs between source and subset; it is
	// blanked in both.
	std::fill(head.begin() + 8, head.begin() + 12, 0);
	std::fill(sourceHead.begin() + 8, sourceHead.begin() + 12, 0);
	EXPECT_EQ(head, sourceHead);
}

TEST(Subset, WritesAnEmptyFont)
{
	SubsetFile file(LoadTestFont(TestFontBuilder().Build())->CreateSubsetFont({}));
	EXPECT_EQ(file.U16("maxp", 4), 0u);
	EXPECT_TRUE(file.Tables["hmtx"].bytes.empty());
	EXPECT_TRUE(file.Tables["glyf"].bytes.empty());
	// Even without glyphs the closing loca entry remains, one short zero.
	EXPECT_EQ(file.Tables["loca"].bytes, (std::vector<uint8_t>{ 0, 0 }));
	EXPECT_EQ(SumTTFWords(file.Buffer->data(), file.Buffer->size()), 0xB1B0AFBAu);
}

TEST(Subset, SwitchesToLongOffsetsWhenShortOnesCannotHoldTheGlyphs)
{
	auto font = LoadTestFont(TestFontBuilder().Build());
	ASSERT_EQ(font->head.indexToLocFormat, 0);
	size_t glyphSize = SourceGlyph(*font, 2).size();
	// Short offsets reach 2 * 0xFFFF = 131070 bytes. The division rounds down, so one more copy
	// passes the limit: at 20 bytes a glyph, 6553 + 1 copies take 131080.
	size_t copies = 2 * 0xFFFF / glyphSize + 1;
	SubsetFile file(font->CreateSubsetFont(std::vector<uint16_t>(copies, 2)));
	EXPECT_EQ(file.U16("head", 50), 1u);
	ASSERT_EQ(file.Tables["loca"].bytes.size(), (copies + 1) * 4);
	TrueTypeFileReader loca(file.Tables["loca"].bytes.data(), file.Tables["loca"].bytes.size());
	// The entry after the last glyph holds the total size, the value that no longer fits the short
	// form.
	loca.Seek(copies * 4);
	EXPECT_EQ(loca.ReadUInt32(), copies * glyphSize);
}

TEST(Subset, RefusesFontsWithoutGlyfOutlinesAndUnknownGlyphs)
{
	auto font = LoadTestFont(TestFontBuilder().Build());
	EXPECT_FONT_ERROR(font->CreateSubsetFont({ 0, 3 }), "Glyph index out of bounds");
	// The count is a 16-bit field, in which 0x10000 would become 0.
	EXPECT_FONT_ERROR(font->CreateSubsetFont(std::vector<uint16_t>(0x10000, 0)), "Too many glyphs for a TrueType font");

	const char* otf = "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf";
	// Skips only the part that needs this font; the checks above have already run.
	if (!std::filesystem::exists(otf))
		GTEST_SKIP() << otf << " is not installed";
	std::ifstream in(otf, std::ios::binary);
	auto cff = LoadTestFont(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
	EXPECT_FONT_ERROR(cff->CreateSubsetFont({ 0 }), "Could not find required 'glyf' table entry");
}

namespace
{
	class FreeTypeFile
	{
	public:
		explicit FreeTypeFile(const std::string& path)
		{
			FT_Init_FreeType(&Library);
			// Opened is true only if the face loaded and took the 16-pixel size; check it before
			// using Face or Render.
			Opened = FT_New_Face(Library, path.c_str(), 0, &Face) == 0 && FT_Set_Pixel_Sizes(Face, 0, 16) == 0;
		}
		~FreeTypeFile()
		{
			// The face goes first, as it belongs to the library.
			if (Face)
				FT_Done_Face(Face);
			FT_Done_FreeType(Library);
		}

		// The unhinted 16-pixel rendering: size, placement, advance and coverage.
		std::vector<int> Render(uint32_t glyph) const
		{
			// A failed load cannot equal a successful rendering, which has at least five values.
			if (FT_Load_Glyph(Face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
				return { -1 };
			const FT_GlyphSlot slot = Face->glyph;
			std::vector<int> result = { (int)slot->bitmap.width, (int)slot->bitmap.rows, slot->bitmap_left, slot->bitmap_top, (int)slot->advance.x };
			// Rows are pitch bytes apart and may end in padding, which stays out of the result.
			for (unsigned y = 0; y < slot->bitmap.rows; y++)
			{
				for (unsigned x = 0; x < slot->bitmap.width; x++)
					result.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
			}
			return result;
		}

		FT_Library Library = nullptr;
		FT_Face Face = nullptr;
		bool Opened = false;
	};
}

// Every glyph in order keeps composites intact, so each glyph of the subset must render as its
// source; a shuffled list of simple glyphs must render as the glyphs it names.
TEST(SubsetFreeType, ProbeSubsetRendersLikeTheSource)
{
	for (const char* source : { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf" })
	{
		SCOPED_TRACE(source);
		if (!std::filesystem::exists(source))
			continue;
		FreeTypeFile original(source);
		ASSERT_TRUE(original.Opened);
		uint32_t count = (uint32_t)original.Face->num_glyphs;
		TempFolder folder;
		std::string out = folder.Path("subset.ttf");

		ProbeResult all = RunProbe(VE_PROBE_PATH, { "font-subset", source, "0-" + std::to_string(count - 1), out });
		ASSERT_EQ(all.ExitCode, 0) << all.Err;
		EXPECT_EQ(all.Out.substr(0, all.Out.find(" bytes")), "glyphs " + std::to_string(count));
		{
			// This block closes the subset's face before the second probe run writes to the same
			// path.
			FreeTypeFile subset(out);
			ASSERT_TRUE(subset.Opened);
			ASSERT_EQ(subset.Face->num_glyphs, (FT_Long)count);
			// Compares a sample, glyphs 0, 7, 14 and so on; the first mismatch ends the test.
			for (uint32_t glyph = 0; glyph < count; glyph += 7)
				ASSERT_EQ(subset.Render(glyph), original.Render(glyph)) << "glyph " << glyph;
		}

		// Simple glyphs only: composites would name glyphs of the source's numbering.
		auto font = LoadTestFont([&] {
			std::ifstream in(source, std::ios::binary);
			return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		}());
		std::vector<uint32_t> picked;
		std::string list;
		for (uint32_t glyph = count - 1; glyph > 0 && picked.size() < 40; glyph -= 13)
		{
			std::vector<uint8_t> bytes = SourceGlyph(*font, (uint16_t)glyph);
			// A glyph starts with its signed contour count, negative for composites. Glyphs
			// without outline have no bytes and are passed over.
			if (bytes.size() >= 2 && (int16_t)(bytes[0] << 8 | bytes[1]) >= 0)
			{
				picked.push_back(glyph);
				list += (list.empty() ? "" : ",") + std::to_string(glyph);
			}
			// The index is unsigned: from 5, taking away 13 would wrap to 4294967288 and the loop
			// would go on.
			if (glyph < 13)
				break;
		}
		// Adds the first picked glyph again at the end: "30,17,4" becomes "30,17,4,30".
		ProbeResult some = RunProbe(VE_PROBE_PATH, { "font-subset", source, list + "," + list.substr(0, list.find(',')), out });
		ASSERT_EQ(some.ExitCode, 0) << some.Err;
		FreeTypeFile subset(out);
		ASSERT_TRUE(subset.Opened);
		ASSERT_EQ(subset.Face->num_glyphs, (FT_Long)picked.size() + 1);
		for (size_t i = 0; i < picked.size(); i++)
			ASSERT_EQ(subset.Render((uint32_t)i), original.Render(picked[i])) << "glyph " << picked[i];
		EXPECT_EQ(subset.Render((uint32_t)picked.size()), original.Render(picked[0])) << "a glyph listed twice";
	}
}
