// Installed system fonts against FreeType, used here as an independent oracle: the character
// map must be the same, and glyph coverage must match FreeType's unhinted rendering closely.
#include "TrueTypeTestFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
	// face picks one font inside a collection file and is 0 for a file with a single font. The
	// same number goes to LoadTestFont, to FT_New_Face and to the probe's --face option, so the
	// three look at the same font.
	struct SystemFont
	{
		const char* path;
		int face;
	};

	// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must
	// stay in the namespace of SystemFont. Without it a failure would show the struct as raw
	// bytes.
	void PrintTo(const SystemFont& font, std::ostream* os)
	{
		*os << font.path << " face " << font.face;
	}

	const SystemFont DejaVuSans = { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0 };
	const SystemFont NotoSans = { "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0 };
	// Two faces of one collection file, so that choosing a face by index is exercised with an
	// index other than 0.
	const SystemFont MicroHei0 = { "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0 };
	const SystemFont MicroHei1 = { "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 1 };
	// OpenType faces with CFF outlines (Type 2 charstrings).
	const SystemFont NimbusSans = { "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0 };
	const SystemFont NimbusRomanItalic = { "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Italic.otf", 0 };
	const SystemFont FontAwesome = { "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf", 0 };

	// A file that cannot be opened gives an empty vector rather than an error, so callers check
	// that the path exists first.
	std::vector<uint8_t> ReadFile(const char* path)
	{
		std::ifstream file(path, std::ios::binary);
		return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	}

	std::string FontName(const SystemFont& font)
	{
		return std::filesystem::path(font.path).filename().string() + " face " + std::to_string(font.face);
	}

	// Opens the font a second time through FreeType, straight from the path and not from the bytes
	// our loader gets. A failure throws, which GoogleTest reports as a failed test.
	class FreeTypeFace
	{
	public:
		explicit FreeTypeFace(const SystemFont& font)
		{
			if (FT_Init_FreeType(&Library) != 0 || FT_New_Face(Library, font.path, font.face, &Face) != 0)
				throw std::runtime_error("FreeType could not open the font");
		}
		~FreeTypeFace()
		{
			// The face goes first: FT_Done_FreeType also destroys the faces that belong to the
			// library, so the other order would release a dead handle.
			if (Face)
				FT_Done_Face(Face);
			FT_Done_FreeType(Library);
		}

		FT_Library Library = nullptr;
		FT_Face Face = nullptr;
	};

	// Runs the command through the shell and returns what it wrote to standard output. If the pipe
	// cannot be opened the result is empty. The exit status is dropped, so callers judge the probe
	// by its text alone.
	std::string RunProbe(const std::string& arguments)
	{
		std::string command = std::string(VE_PROBE_PATH) + " " + arguments;
		FILE* pipe = popen(command.c_str(), "r");
		if (!pipe)
			return {};
		std::string output;
		char buffer[65536];
		size_t count;
		// fread may deliver less than a full buffer; appending by count keeps short reads and zero
		// bytes intact.
		while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
			output.append(buffer, count);
		pclose(pipe);
		return output;
	}

	class SystemFontTest : public ::testing::TestWithParam<SystemFont>
	{
	protected:
		void SetUp() override
		{
			// A skip in SetUp keeps the test body from running, so the bodies can use Font without
			// a null check.
			if (!std::filesystem::exists(GetParam().path))
				GTEST_SKIP() << GetParam().path << " is not installed";
			Font = LoadTestFont(ReadFile(GetParam().path), GetParam().face);
		}

		std::unique_ptr<TrueTypeFont> Font;
	};
}

TEST_P(SystemFontTest, ProbeMapEqualsFreeType)
{
	FreeTypeFace ft(GetParam());
	std::ostringstream expected;
	FT_UInt glyph;
	char line[64];
	// FreeType walks its selected character map in ascending code order and reports glyph 0 at the
	// end. The probe must print its lines in the same order, because the two texts are compared
	// whole.
	for (FT_ULong code = FT_Get_First_Char(ft.Face, &glyph); glyph != 0; code = FT_Get_Next_Char(ft.Face, code, &glyph))
	{
		// Code 0x41 mapped to glyph 36 becomes "U+0041 36"; codes above 0xFFFF simply take more
		// digits.
		snprintf(line, sizeof(line), "U+%04lX %u\n", code, glyph);
		expected << line;
	}
	std::string arguments = std::string(GetParam().path) + " --face " + std::to_string(GetParam().face);
	std::string actual = RunProbe("font-map " + arguments);
	ASSERT_FALSE(expected.str().empty());
	// Comparing inside EXPECT_TRUE keeps a failure to one message instead of printing two complete
	// maps.
	EXPECT_TRUE(actual == expected.str()) << "font-map of " << FontName(GetParam()) << " differs from FreeType's map";
}

// Coverage of our 3x-wide bitmap against FreeType's unhinted rendering stretched 3x; both are
// placed by their offsets from the pen. Returns sum |difference| / ink.
static double CompareWithFreeType(const GlyphBitmap& ours, FT_GlyphSlot slot)
{
	const FT_Bitmap& theirs = slot->bitmap;
	// Takes coordinates relative to the pen, with y growing downwards and x in thirds of a pixel.
	// Points outside the bitmap read as 0, so bitmaps with different boxes can be compared.
	auto ourAt = [&](int x, int y) -> int {
		x -= ours.left;
		y -= ours.top;
		return x < 0 || y < 0 || x >= ours.width || y >= ours.height ? 0 : ours.coverage[(size_t)y * ours.width + x];
	};
	// bitmap_top counts upwards from the baseline, hence the opposite sign: with bitmap_top 35, y
	// = -35 is row 0. Rows are pitch bytes apart, which can be more than the width.
	auto theirAt = [&](int x, int y) -> int {
		x -= slot->bitmap_left;
		y += slot->bitmap_top;
		return x < 0 || y < 0 || x >= (int)theirs.width || y >= (int)theirs.rows ? 0 : theirs.buffer[(size_t)y * theirs.pitch + x];
	};
	// The union of both boxes, so ink that one side draws outside the other's bitmap still counts
	// as a difference.
	int x0 = std::min(ours.left, slot->bitmap_left), y0 = std::min(ours.top, -slot->bitmap_top);
	int x1 = std::max(ours.left + ours.width, slot->bitmap_left + (int)theirs.width);
	int y1 = std::max(ours.top + ours.height, -slot->bitmap_top + (int)theirs.rows);
	double difference = 0.0, ink = 0.0;
	for (int y = y0; y < y1; y++)
	{
		for (int x = x0; x < x1; x++)
		{
			difference += std::abs(ourAt(x, y) - theirAt(x, y));
			ink += theirAt(x, y);
		}
	}
	// Without FreeType ink there is nothing to divide by. The raw sum is then 0 if ours is blank
	// too, and otherwise large enough to exceed the caller's limit unless our ink is almost nil.
	return ink == 0.0 ? difference : difference / ink;
}

// Large fonts are sampled to keep the run short; the probe's font-sweep covers every glyph.
static uint32_t SweepStep(const TrueTypeFont& font)
{
	// Above 8000 glyphs the integer step is at least 4, which leaves about 2000 to 2500 samples:
	// 30000 glyphs give step 15 and 2000 samples.
	return font.GetGlyphCount() > 8000 ? font.GetGlyphCount() / 2000 : 1;
}

// The sampling grids differ (8 x 8 samples here, exact area in FreeType), so single glyphs
// differ by a few percent on their edges; a wrong outline differs by far more, and a shift of
// the whole glyph shows in the median.
TEST_P(SystemFontTest, GlyphsMatchFreeTypeAt48Pixels)
{
	FreeTypeFace ft(GetParam());
	const int size = 48;
	ASSERT_EQ(FT_Set_Pixel_Sizes(ft.Face, 0, size), 0);
	// A 16.16 fixed-point matrix that triples x and leaves y alone, to match the three columns per
	// pixel of our bitmaps.
	FT_Matrix stretch = { 3 << 16, 0, 0, 1 << 16 };
	FT_Set_Transform(ft.Face, &stretch, nullptr);

	std::vector<double> errors;
	int mismatches = 0;
	for (uint32_t glyph = 0; glyph < Font->GetGlyphCount(); glyph += SweepStep(*Font))
	{
		GlyphBitmap ours = Font->GetGlyphBitmap(glyph, size);
		// Hinting would move the outline and an embedded bitmap would replace it, so both are
		// turned off before the two renderings are compared.
		ASSERT_EQ(FT_Load_Glyph(ft.Face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER), 0);
		// linearHoriAdvance is the unhinted advance in 16.16 pixels and ignores the transform, so
		// the factor 3 is applied here: 28.8 pixels become 86 thirds.
		int advance = (int)std::lround(ft.Face->glyph->linearHoriAdvance / 65536.0 * 3);
		EXPECT_NEAR(ours.advance, advance, 1) << "glyph " << glyph;
		// FreeType must find the glyph blank as well. Blank glyphs stay out of errors, where their
		// zeros would pull the median down.
		if (!ours.coverage)
		{
			EXPECT_EQ(ft.Face->glyph->bitmap.rows * ft.Face->glyph->bitmap.width, 0u) << "glyph " << glyph;
			continue;
		}
		double error = CompareWithFreeType(ours, ft.Face->glyph);
		errors.push_back(error);
		// The counter moves only for errors above 8%, so at most ten glyphs are reported per font.
		if (error > 0.08 && mismatches++ < 10)
			ADD_FAILURE() << FontName(GetParam()) << " glyph " << glyph << " differs from FreeType by " << error * 100 << "%";
	}
	ASSERT_FALSE(errors.empty());
	// Puts just the middle element in its sorted place, which is enough for the median; with an
	// even count it is the upper of the two middle values.
	std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
	EXPECT_LT(errors[errors.size() / 2], 0.02) << "median difference from FreeType";
}

// 48 pixels is covered by the comparison above.
TEST_P(SystemFontTest, EveryGlyphRasterisesAtSmallSizes)
{
	for (double size : { 8.0, 16.0 })
	{
		for (uint32_t glyph = 0; glyph < Font->GetGlyphCount(); glyph += SweepStep(*Font))
		{
			GlyphBitmap bitmap = Font->GetGlyphBitmap(glyph, size);
			// A missing coverage buffer is accepted only together with a width of 0, the form a
			// glyph without ink takes.
			EXPECT_TRUE(bitmap.coverage || bitmap.width == 0) << "glyph " << glyph;
		}
	}
}

static std::string SystemFontTestName(const ::testing::TestParamInfo<SystemFont>& info)
{
	// Indexed by the position of the font in the Values list below, so both lists must keep the
	// same order and length. GoogleTest allows only letters, digits and underscores in these
	// names.
	static const char* const names[] = { "DejaVuSans", "NotoSans", "MicroHeiFace0", "MicroHeiFace1", "NimbusSans", "NimbusRomanItalic",
		"FontAwesome" };
	return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Installed, SystemFontTest, ::testing::Values(DejaVuSans, NotoSans, MicroHei0, MicroHei1, NimbusSans,
	NimbusRomanItalic, FontAwesome), SystemFontTestName);

TEST(SystemFonts, ProbePrintsAGlyphBitmap)
{
	if (!std::filesystem::exists(NotoSans.path))
		GTEST_SKIP() << NotoSans.path << " is not installed";
	auto font = LoadTestFont(ReadFile(NotoSans.path));
	uint32_t glyph = font->GetGlyphIndex('g');
	GlyphBitmap bitmap = font->GetGlyphBitmap(glyph, 24);

	// U+0067 is 'g', and the size equals the one used above, so the probe must print the very
	// bitmap computed in this process.
	std::istringstream output(RunProbe(std::string("font-glyph ") + NotoSans.path + " --char U+0067 --size 24"));
	std::string line;
	std::getline(output, line);
	EXPECT_EQ(line, "glyph " + std::to_string(glyph));
	std::getline(output, line);
	EXPECT_EQ(line, "advance " + std::to_string(bitmap.advance) + " left " + std::to_string(bitmap.left) + " top " +
			std::to_string(bitmap.top) + " width " + std::to_string(bitmap.width) + " height " + std::to_string(bitmap.height));
	for (int y = 0; y < bitmap.height; y++)
	{
		ASSERT_TRUE(std::getline(output, line));
		// Two hexadecimal digits per sample without separators: a row of 30 samples is 60
		// characters.
		ASSERT_EQ(line.size(), 2u * bitmap.width);
		for (int x = 0; x < bitmap.width; x++)
			ASSERT_EQ(std::stoi(line.substr(2 * x, 2), nullptr, 16), bitmap.coverage[y * bitmap.width + x]);
	}
	EXPECT_FALSE(std::getline(output, line));
}

TEST(SystemFonts, LoadsAnOpenTypeFontWithCFFOutlines)
{
	const char* path = "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf";
	if (!std::filesystem::exists(path))
		GTEST_SKIP() << path << " is not installed";
	auto font = LoadTestFont(ReadFile(path));
	FreeTypeFace ft({ path, 0 });
	ASSERT_TRUE(font->HasCFFOutlines());
	// A CFF font holds one charstring per glyph, so the size of that INDEX must equal FreeType's
	// glyph count.
	EXPECT_EQ(font->cff.charStrings.entries.size(), (size_t)ft.Face->num_glyphs);
	EXPECT_EQ(font->cff.topDict.FamilyName, ft.Face->family_name);
	EXPECT_EQ(font->cff.topDict.CharStrings != 0, true);
	// Goes through the codes in our map; codes that FreeType alone knows would show up in
	// ProbeMapEqualsFreeType, which runs on this font too.
	for (const auto& [code, glyph] : font->GetMappedCodePoints())
		ASSERT_EQ(glyph, FT_Get_Char_Index(ft.Face, code)) << std::hex << code;
}
