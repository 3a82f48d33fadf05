// Rasterising every glyph of a font at 16 px with the toolkit's font reader, and with FreeType
// (unhinted, the same 3x horizontal stretch) on the same glyphs for comparison: NotoSans-Regular
// for glyf outlines, NimbusSans-Regular for CFF outlines.
#include "PeerTiming.h"
#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <memory>

// Each pass turns all glyphs of one font file into bitmaps, and the timed loops repeat whole
// passes. The toolkit side holds the file's bytes in memory, while the FreeType side keeps a
// library and a face open in a FreeTypeFace. Both are opened before the timed loop, so the cost of
// opening stays out of the figures. A font that cannot be opened ends its row with an error
// instead of a time.
static const char* const NotoSansPath = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
static const char* const NimbusSansPath = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
static const double BenchFontSize = 16.0;

// A file that cannot be opened gives an empty vector, which OpenBenchFont takes as not installed.
static std::vector<uint8_t> ReadBenchFont(const char* path)
{
	std::ifstream file(path, std::ios::binary);
	return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The toolkit's reader over a font file; null when the file is not installed.
static std::unique_ptr<TrueTypeFont> OpenBenchFont(const char* path)
{
	std::vector<uint8_t> bytes = ReadBenchFont(path);
	if (bytes.empty())
		return nullptr;
	return std::make_unique<TrueTypeFont>(std::make_shared<TTFDataBufferImpl>(std::move(bytes)), 0);
}

static void RasteriseAllGlyphs(TrueTypeFont& font)
{
	uint32_t count = font.GetGlyphCount();
	for (uint32_t glyph = 0; glyph < count; glyph++)
	{
		GlyphBitmap bitmap = font.GetGlyphBitmap(glyph, BenchFontSize);
		// Without this use of the result the compiler could drop work whose output nobody reads.
		benchmark::DoNotOptimize(bitmap.coverage.get());
	}
}

// FreeType with the face open at the benchmark's size and stretch.
struct FreeTypeFace
{
	// Both handles start null so that the destructor releases only what was obtained when the
	// constructor returns early.
	FT_Library Library = nullptr;
	FT_Face Face = nullptr;

	explicit FreeTypeFace(const char* path)
	{
		if (FT_Init_FreeType(&Library) != 0)
			return;
		if (FT_New_Face(Library, path, 0, &Face) != 0)
		{
			// A null Face is how callers learn that opening failed.
			Face = nullptr;
			return;
		}
		FT_Set_Pixel_Sizes(Face, 0, (FT_UInt)BenchFontSize);
		// The matrix is in 16.16 fixed point: 3 << 16 is 3.0 and 1 << 16 is 1.0, so an outline 10
		// pixels wide becomes 30 and its height stays. The face keeps the transform for later
		// glyph loads.
		FT_Matrix stretch = { 3 << 16, 0, 0, 1 << 16 };
		FT_Set_Transform(Face, &stretch, nullptr);
	}
	~FreeTypeFace()
	{
		// The face belongs to the library, so it is released first.
		if (Face)
			FT_Done_Face(Face);
		if (Library)
			FT_Done_FreeType(Library);
	}
	// A copy would release the same handles twice.
	FreeTypeFace(const FreeTypeFace&) = delete;
	FreeTypeFace& operator=(const FreeTypeFace&) = delete;

	// Face must not be null here; the benchmarks check it first.
	void RasteriseAll()
	{
		for (FT_Long glyph = 0; glyph < Face->num_glyphs; glyph++)
		{
			// Embedded bitmaps are skipped so that the outline itself is rasterised. The result
			// lies in the face's single glyph slot, which the next load overwrites.
			FT_Load_Glyph(Face, (FT_UInt)glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER);
			benchmark::DoNotOptimize(Face->glyph->bitmap.buffer);
		}
	}
};

static void BM_TrueTypeFontAllGlyphs(benchmark::State& state, const char* path)
{
	std::unique_ptr<TrueTypeFont> font = OpenBenchFont(path);
	if (!font)
	{
		state.SkipWithError("the font is not installed");
		return;
	}
	for (auto _ : state)
		RasteriseAllGlyphs(*font);
	state.counters["glyphs/s"] = benchmark::Counter((double)font->GetGlyphCount() * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_TrueTypeFontAllGlyphs, NotoSans, NotoSansPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrueTypeFontAllGlyphs, NimbusSansCFF, NimbusSansPath)->Unit(benchmark::kMillisecond);

static void BM_FreeTypeAllGlyphs(benchmark::State& state, const char* path)
{
	FreeTypeFace face(path);
	if (!face.Face)
	{
		state.SkipWithError("the font is not installed");
		return;
	}
	for (auto _ : state)
		face.RasteriseAll();
	state.counters["glyphs/s"] = benchmark::Counter((double)face.Face->num_glyphs * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_FreeTypeAllGlyphs, NotoSans, NotoSansPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FreeTypeAllGlyphs, NimbusSansCFF, NimbusSansPath)->Unit(benchmark::kMillisecond);

// Every glyph of NotoSans at 16 px by the toolkit beside FreeType, in one run.
static void BM_GlyphsBesideFreeType(benchmark::State& state)
{
	std::unique_ptr<TrueTypeFont> font = OpenBenchFont(NotoSansPath);
	FreeTypeFace face(NotoSansPath);
	if (!font || !face.Face)
	{
		state.SkipWithError("the font is not installed");
		return;
	}
	BesideSeconds best;
	for (auto _ : state)
	{
		best = BestSecondsInTurns(7, [&] { return BestSeconds(1, [&] { RasteriseAllGlyphs(*font); }); },
			[&] { return BestSeconds(1, [&] { face.RasteriseAll(); }); });
	}
	state.counters["glyphs"] = font->GetGlyphCount();
	ReportBesidePeer(state, best.Ours, best.Peer, "FreeType", 1.0);
}
// One iteration is enough because the repeated turns are requested inside it; more would overwrite
// best.
BENCHMARK(BM_GlyphsBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(1);
