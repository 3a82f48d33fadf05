#include "TrueTypeTestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace
{
	// A face whose character map sends 'A' to the given glyph, to tell faces apart.
	std::vector<uint8_t> Face(uint16_t glyphForA)
	{
		TestFontBuilder builder;
		builder.SetCMap({ { 3, 1, EncodeCMapFormat4({ { 'A', 'A', (uint16_t)(glyphForA - 'A'), {} } }) } });
		return builder.Build();
	}

	// Offset of the length field of a table's directory record.
	size_t RecordLengthField(const std::vector<uint8_t>& font, const char* tag)
	{
		uint16_t numTables = (uint16_t)(font[4] << 8 | font[5]);
		for (size_t i = 0; i < numTables; i++)
		{
			if (memcmp(font.data() + 12 + 16 * i, tag, 4) == 0)
				return 12 + 16 * i + 12;
		}
		return 0;
	}

	void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
	{
		for (int k = 0; k < 4; k++)
			bytes[at + k] = (uint8_t)(value >> (24 - 8 * k));
	}

	double Ink(const GlyphBitmap& bitmap)
	{
		size_t count = (size_t)bitmap.width * bitmap.height;
		return std::accumulate(bitmap.coverage.get(), bitmap.coverage.get() + count, 0.0) / 255.0;
	}

	// Reports a size far beyond what it holds; the font must refuse it before reading.
	class OversizedBuffer : public TTFDataBufferImpl
	{
	public:
		size_t size() const override { return 0x80000000u; }
	};
}

TEST(TrueTypeFont, LoadsAPlainFontWhateverTheFaceIndex)
{
	auto font = LoadTestFont(Face(2), 5);
	EXPECT_FALSE(font->IsCollection());
	EXPECT_EQ(font->GetGlyphCount(), 3u);
	EXPECT_EQ(font->GetGlyphIndex('A'), 2u);
	EXPECT_EQ(font->name.nameRecords.at(0).text, "Test");
}

TEST(TrueTypeFont, ChoosesAFaceOfACollection)
{
	for (uint16_t major : { 1, 2 })
	{
		std::vector<uint8_t> collection = BuildTestCollection({ Face(1), Face(2) }, major, 0);
		EXPECT_EQ(LoadTestFont(collection, 0)->GetGlyphIndex('A'), 1u);
		auto second = LoadTestFont(collection, 1);
		EXPECT_EQ(second->GetGlyphIndex('A'), 2u);
		EXPECT_EQ(second->GetFaceCount(), 2u);
		EXPECT_FONT_ERROR(LoadTestFont(collection, 2), "TTC font index out of bounds");
		EXPECT_FONT_ERROR(LoadTestFont(collection, -1), "TTC font index out of bounds");
	}
	EXPECT_FONT_ERROR(LoadTestFont(BuildTestCollection({}), 0), "TTC font index out of bounds");
	for (auto [major, minor] : { std::pair{ 1, 1 }, std::pair{ 3, 0 } })
		EXPECT_FONT_ERROR(LoadTestFont(BuildTestCollection({ Face(1) }, major, minor)), "Unsupported TTC header version");

	std::vector<uint8_t> badOffset = BuildTestCollection({ Face(1) });
	PutU32(badOffset, 12, (uint32_t)badOffset.size() + 1);
	EXPECT_FONT_ERROR(LoadTestFont(badOffset), "Invalid TTF file");
}

TEST(TrueTypeFont, NamesTheMissingRequiredTable)
{
	for (const char* tag : { "head", "hhea", "maxp", "hmtx", "name", "OS/2", "cmap", "loca", "glyf" })
	{
		TestFontBuilder builder;
		builder.Remove(tag);
		EXPECT_FONT_ERROR(builder.Load(), std::string("Could not find required '") + tag + "' table entry");
	}
	TestFontBuilder cff;
	cff.Set("maxp", TestFontBuilder::Maxp(3, 0x00005000));
	EXPECT_FONT_ERROR(LoadTestFont(cff.Build(TrueTypeFont::CFFOutlines)), "Could not find required 'CFF ' table entry");
	EXPECT_FONT_ERROR(LoadTestFont(TestFontBuilder().Build(MakeTTFTag("true"))), "Unsupported font outlines");
}

TEST(TrueTypeFont, KeepsTablesInsideTheFile)
{
	// The last table may end exactly at the end of the file, not one byte later.
	TestFontBuilder builder;
	builder.Remove("OS/2");
	builder.Set("OS/2", TestFontBuilder::OS2(4, 900, 250, 800, -200, 90, 700));
	std::vector<uint8_t> font = builder.Build();
	size_t field = RecordLengthField(font, "OS/2");
	ASSERT_NE(field, 0u);
	ASSERT_EQ(font.size() % 4, 0u);
	EXPECT_NO_THROW(LoadTestFont(font));
	PutU32(font, field, 97);
	EXPECT_FONT_ERROR(LoadTestFont(font), "Invalid TTF table directory record");

	// Offset + length must not wrap around in 32 bits.
	std::vector<uint8_t> wrapping = builder.Build();
	PutU32(wrapping, field - 4, 0xFFFFFFF0u);
	PutU32(wrapping, field, 0x20);
	EXPECT_FONT_ERROR(LoadTestFont(wrapping), "Invalid TTF table directory record");

	// glyf is checked when a glyph is loaded.
	std::vector<uint8_t> glyfOutside = TestFontBuilder().Build();
	PutU32(glyfOutside, RecordLengthField(glyfOutside, "glyf"), 0x7FFFFFFF);
	auto loaded = LoadTestFont(glyfOutside);
	EXPECT_FONT_ERROR(loaded->GetGlyphBitmap(2, 16), "Invalid TTF table directory record");

	EXPECT_FONT_ERROR(TrueTypeFont(std::make_shared<OversizedBuffer>(), 0), "TTF file is larger than 2 gigabytes!");
	EXPECT_FONT_ERROR(LoadTestFont({ 0, 1 }), "Unexpected end of TTF file");
}

TEST(TrueTypeFont, UsesTheFirstOfTwoRecordsWithOneTag)
{
	// A second cmap record after the real one maps 'A' elsewhere and must be ignored.
	TestFontBuilder builder;
	builder.Tables.push_back({ "cmap", EncodeCMap({ { 3, 1, EncodeCMapFormat4({ { 'A', 'A', (uint16_t)(1 - 'A'), {} } }) } }) });
	EXPECT_EQ(builder.Load()->GetGlyphIndex('A'), 2u);
}

TEST(TrueTypeFont, RefusesAZeroEmSize)
{
	TestFontBuilder builder;
	builder.Set("head", TestFontBuilder::Head(0, 0));
	EXPECT_FONT_ERROR(builder.Load(), "Invalid unitsPerEm in TTF head table");
}

TEST(TrueTypeFont, PlacesTheBitmapAroundGlyphAndPen)
{
	// A square from (200, 300) to (400, 500) units at 10 px: pixels 2..4 right, 3..5 up. The
	// box still reaches the pen and the baseline.
	TestFontBuilder builder;
	builder.SetGlyphs({ EncodeSimpleGlyph({ { { 200, 300 }, { 200, 500 }, { 400, 500 }, { 400, 300 } } }) });
	builder.SetMetrics({ { 600, 200 } });
	GlyphBitmap bitmap = builder.Load()->GetGlyphBitmap(0, 10);
	EXPECT_EQ(bitmap.advance, 18);
	EXPECT_EQ(bitmap.left, 0);
	EXPECT_EQ(bitmap.top, -5);
	ASSERT_EQ(bitmap.width, 13);
	ASSERT_EQ(bitmap.height, 6);
	for (int y = 0; y < bitmap.height; y++)
	{
		for (int x = 0; x < bitmap.width; x++)
			EXPECT_EQ(bitmap.coverage[y * bitmap.width + x], x >= 6 && x < 12 && y < 2 ? 255 : 0) << x << ", " << y;
	}
}

TEST(TrueTypeFont, GivesAnEmptyGlyphOnlyItsMetrics)
{
	auto font = TestFontBuilder().Load();
	GlyphBitmap space = font->GetGlyphBitmap(1, 20);
	EXPECT_EQ(space.advance, 15);
	EXPECT_EQ(space.left, 0);
	EXPECT_EQ(space.width, 0);
	EXPECT_EQ(space.height, 0);
	EXPECT_EQ(space.coverage, nullptr);
}

TEST(TrueTypeFont, ConvertsQuadraticContoursToPaths)
{
	// All points off curve: the contour starts at the midpoint of its last and first point and
	// is made of quadratics through the edge midpoints, an area of 10/3 a² for a 2a square.
	// The same shape with explicit on-curve midpoints must give the same coverage.
	const int a = 100;
	std::vector<uint8_t> offOnly = EncodeSimpleGlyph({ { { 0, 0, false }, { 0, 2 * a, false }, { 2 * a, 2 * a, false }, { 2 * a, 0, false } } });
	std::vector<uint8_t> explicitMidpoints = EncodeSimpleGlyph({ { { 0, a }, { 0, 2 * a, false }, { a, 2 * a }, { 2 * a, 2 * a, false },
		{ 2 * a, a }, { 2 * a, 0, false }, { a, 0 }, { 0, 0, false } } });
	TestFontBuilder builder;
	builder.SetGlyphs({ offOnly, explicitMidpoints });
	builder.SetMetrics({ { 600, 0 } }, { 0 });
	auto font = builder.Load();
	GlyphBitmap implied = font->GetGlyphBitmap(0, 100), given = font->GetGlyphBitmap(1, 100);
	double side = 2.0 * a / 1000 * 100; // 20 px
	EXPECT_NEAR(Ink(implied) / 3, 10.0 / 3.0 * side * side / 4, side * side * 0.03);
	ASSERT_EQ(implied.width, given.width);
	ASSERT_EQ(implied.height, given.height);
	EXPECT_EQ(memcmp(implied.coverage.get(), given.coverage.get(), (size_t)implied.width * implied.height), 0);
}

TEST(TrueTypeFont, RefusesSizesAndOutlinesThatGiveNoUsableBitmap)
{
	auto font = TestFontBuilder().Load();
	for (double size : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0 })
	{
		EXPECT_FONT_ERROR(font->GetGlyphBitmap(2, size), "Invalid font size");
		EXPECT_FONT_ERROR(font->GetFontMetrics(size), "Invalid font size");
	}
	EXPECT_FONT_ERROR(font->GetGlyphBitmap(2, 1e6), "Glyph bitmap too large");
	EXPECT_FONT_ERROR(font->GetGlyphBitmap(1, 1e300), "Glyph metrics out of range");
	EXPECT_EQ(font->GetGlyphBitmap(2, 16).width, 25) << "the font stays usable";

	// Contour ends that go backwards would reach past the points.
	std::vector<uint8_t> backwards = TestFontBytes().U16(2).U16(0).U16(0).U16(0).U16(0).U16(5).U16(1).U16(0)
		.U8(1).U8(1).U16(10).U16(20).U16(10).U16(20).Data;
	TestFontBuilder broken;
	broken.SetGlyphs({ backwards });
	broken.SetMetrics({ { 500, 0 } });
	EXPECT_FONT_ERROR(broken.Load()->GetGlyphBitmap(0, 16), "Invalid glyph");
}

TEST(TrueTypeFont, FailsCleanlyOnDamagedFiles)
{
	// Every truncation and a run of random byte changes must end in a runtime error or a
	// working font whose glyph requests succeed or fail cleanly.
	TestFontBuilder builder;
	builder.SetGlyphs({ EncodeSimpleGlyph({ { { 0, 0 }, { 0, 700, false }, { 450, 700 } } }), {},
		EncodeCompositeGlyph({ { 0x0003, 0, 10, 0, {} }, { 0x000B, 0, 0, 0, { 0x2000 } } }) });
	std::vector<uint8_t> good = builder.Build();

	auto exercise = [](std::vector<uint8_t> bytes) {
		try
		{
			auto font = LoadTestFont(std::move(bytes));
			for (uint32_t code : { 0x20u, 0x41u, 0x10FFFFu })
				font->GetGlyphIndex(code);
			for (uint32_t glyph = 0; glyph < font->GetGlyphCount(); glyph++)
			{
				try
				{
					font->GetGlyphBitmap(glyph, 24);
				}
				catch (const std::runtime_error&)
				{
				}
			}
		}
		catch (const std::runtime_error&)
		{
		}
	};
	for (size_t length = 0; length < good.size(); length++)
		exercise(std::vector<uint8_t>(good.begin(), good.begin() + length));

	std::mt19937 random(22);
	for (int round = 0; round < 3000; round++)
	{
		std::vector<uint8_t> bytes = good;
		for (int changes = 1 + round % 4; changes > 0; changes--)
			bytes[random() % bytes.size()] = (uint8_t)random();
		exercise(bytes);
	}
}
