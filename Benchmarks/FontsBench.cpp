// Rasterising every glyph of a font at 16 px with the toolkit's font reader, and with FreeType
// (unhinted, the same 3x horizontal stretch) on the same glyphs for comparison: NotoSans-Regular
// for glyf outlines, NimbusSans-Regular for CFF outlines.
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

static const char* const NotoSansPath = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
static const char* const NimbusSansPath = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
static const double BenchFontSize = 16.0;

static std::vector<uint8_t> ReadBenchFont(const char* path)
{
	std::ifstream file(path, std::ios::binary);
	return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

static void BM_TrueTypeFontAllGlyphs(benchmark::State& state, const char* path)
{
	std::vector<uint8_t> bytes = ReadBenchFont(path);
	if (bytes.empty())
	{
		state.SkipWithError("the font is not installed");
		return;
	}
	TrueTypeFont font(std::make_shared<TTFDataBufferImpl>(std::move(bytes)), 0);
	uint32_t count = font.GetGlyphCount();
	for (auto _ : state)
	{
		for (uint32_t glyph = 0; glyph < count; glyph++)
		{
			GlyphBitmap bitmap = font.GetGlyphBitmap(glyph, BenchFontSize);
			benchmark::DoNotOptimize(bitmap.coverage.get());
		}
	}
	state.counters["glyphs/s"] = benchmark::Counter((double)count * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_TrueTypeFontAllGlyphs, NotoSans, NotoSansPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrueTypeFontAllGlyphs, NimbusSansCFF, NimbusSansPath)->Unit(benchmark::kMillisecond);

static void BM_FreeTypeAllGlyphs(benchmark::State& state, const char* path)
{
	FT_Library library;
	FT_Face face;
	if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path, 0, &face) != 0)
	{
		state.SkipWithError("the font is not installed");
		return;
	}
	FT_Set_Pixel_Sizes(face, 0, (FT_UInt)BenchFontSize);
	FT_Matrix stretch = { 3 << 16, 0, 0, 1 << 16 };
	FT_Set_Transform(face, &stretch, nullptr);
	FT_Long count = face->num_glyphs;
	for (auto _ : state)
	{
		for (FT_Long glyph = 0; glyph < count; glyph++)
		{
			FT_Load_Glyph(face, (FT_UInt)glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER);
			benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
		}
	}
	state.counters["glyphs/s"] = benchmark::Counter((double)count * state.iterations(), benchmark::Counter::kIsRate);
	FT_Done_Face(face);
	FT_Done_FreeType(library);
}
BENCHMARK_CAPTURE(BM_FreeTypeAllGlyphs, NotoSans, NotoSansPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FreeTypeAllGlyphs, NimbusSansCFF, NimbusSansPath)->Unit(benchmark::kMillisecond);
