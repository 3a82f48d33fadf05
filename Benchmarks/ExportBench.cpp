/*
 * Times the BMP and PNG texture exporters against a plain memory copy and a bare libpng encoder. A
 * fixture built on first use holds one generated paletted texture and its RGBA expansion; the
 * exporters and the copy start from the texture, the libpng peer from the expansion. The
 * benchmarks only read the fixture, so their order does not matter. All four report throughput
 * over the same byte count.
 */
#include "Commandlet/TextureExporter.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/GC.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
	// A 1024 x 1024 paletted texture of the mini game's class Texture, its palette and its RGBA pixels.
	struct ExportBenchFixture
	{
		ExportBenchFixture()
		{
			Manager = std::make_unique<PackageManager>(Game.Info);
			Package* engine = Manager->GetPackage(NameString("Engine"));
			UClass* textureClass = UObject::Cast<UClass>(engine->GetUObject(NameString("Class"), NameString("Texture")));
			UClass* paletteClass = UObject::Cast<UClass>(engine->GetUObject(NameString("Class"), NameString("Palette")));
			UPalette* palette = GC::New<UPalette>(NameString("Pal"), paletteClass, ObjectFlags::NoFlags);
			// The object comes straight from GC::New, so its property storage is set up here by
			// hand. The texture below needs the same before its size and palette properties are
			// written.
			palette->PropertyData.Init(paletteClass);
			// All 256 entries are filled, so every possible pixel byte has a colour. The green
			// channel wraps: i = 100 gives 300 - 256 = 44.
			for (int i = 0; i < 256; i++)
				palette->Colors.push_back(Color(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 255));
			Texture = GC::New<UTexture>(NameString("Big"), textureClass, ObjectFlags::NoFlags);
			Texture->PropertyData.Init(textureClass);
			Texture->USize() = 1024;
			Texture->VSize() = 1024;
			Texture->Palette() = palette;
			TextureMip mip;
			mip.USize = 1024;
			mip.VSize = 1024;
			mip.Data.resize(1024 * 1024);
			// Smooth gradients with some noise, as a real wall texture compresses.
			uint32_t seed = 1;
			for (size_t i = 0; i < mip.Data.size(); i++)
			{
				// The fixed starting seed makes the noise, and so the compressed size, the same on
				// every run.
				seed = seed * 1664525u + 1013904223u;
				// The gradient reaches (1023 + 1023) / 8 = 255 and the top three seed bits add 0
				// to 7, so the sum can pass 255 and wrap in the byte: 262 becomes 6. The first
				// pixel is 0 + 1 = 1.
				mip.Data[i] = uint8_t(((i % 1024) + (i / 1024)) / 8 + (seed >> 29));
			}
			Texture->Mips.push_back(mip);
			// Expanded only now, when the palette, the sizes and the mip are all in place.
			ExportBuffer rgba = TextureExporter::ExpandPaletted(Texture);
			Rgba.assign(rgba.Data(), rgba.Data() + rgba.Size());
		}

		MiniGame Game;
		std::unique_ptr<PackageManager> Manager;
		UTexture* Texture = nullptr;
		std::vector<uint8_t> Rgba;
	};

	ExportBenchFixture& Fixture()
	{
		static ExportBenchFixture fixture;
		return fixture;
	}

	// Called by libpng for each piece of output; the pointer it reads back is the vector given to
	// png_set_write_fn.
	void AppendBytes(png_structp png, png_bytep data, png_size_t length)
	{
		auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
		out->insert(out->end(), data, data + length);
	}

	// libpng on its own: the same RGBA rows at compression level 9 into a vector.
	std::vector<uint8_t> EncodeWithLibpng(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height)
	{
		std::vector<uint8_t> out;
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		// libpng reports an error by jumping back here, so this stands before the calls that
		// configure and write. A failed encode returns an empty vector.
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_write_struct(&png, &info);
			return {};
		}
		png_set_write_fn(png, &out, AppendBytes, nullptr);
		// Level, size and format must be set before png_write_info, which writes the header from
		// them.
		png_set_compression_level(png, 9);
		png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		// Rows are tightly packed at four bytes a pixel: with a width of 1024, row 2 starts at
		// byte 8192.
		for (uint32_t y = 0; y < height; y++)
			png_write_row(png, rgba.data() + size_t(y) * width * 4);
		png_write_end(png, nullptr);
		png_destroy_write_struct(&png, &info);
		return out;
	}
}

static void BM_ExportBmp1024(benchmark::State& state)
{
	UTexture* texture = Fixture().Texture;
	for (auto _ : state)
	{
		ExportBuffer bmp = TextureExporter::ExportBmp(texture);
		benchmark::DoNotOptimize(bmp.Data());
	}
	// Counts the texture's one-byte pixels, not the size of the written file.
	state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_ExportBmp1024)->Unit(benchmark::kMillisecond);

// The peer of the BMP writer: a copy of the texture's pixel bytes.
static void BM_MemcpyPixels1024(benchmark::State& state)
{
	const MappedBytes& pixels = Fixture().Texture->Mips[0].Data;
	// Allocated once before the loop, so only the copying is timed, while the exporters create a
	// new buffer each time.
	std::vector<uint8_t> copy(pixels.size());
	for (auto _ : state)
	{
		std::memcpy(copy.data(), pixels.data(), pixels.size());
		benchmark::DoNotOptimize(copy.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_MemcpyPixels1024)->Unit(benchmark::kMillisecond);

static void BM_ExportPng1024(benchmark::State& state)
{
	UTexture* texture = Fixture().Texture;
	for (auto _ : state)
	{
		ExportBuffer png = TextureExporter::ExportPng(texture);
		benchmark::DoNotOptimize(png.Data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_ExportPng1024)->Unit(benchmark::kMillisecond);

// The peer of the PNG writer: libpng encoding the already expanded RGBA at level 9.
static void BM_LibpngLevel9Rgba1024(benchmark::State& state)
{
	const std::vector<uint8_t>& rgba = Fixture().Rgba;
	for (auto _ : state)
	{
		std::vector<uint8_t> png = EncodeWithLibpng(rgba, 1024, 1024);
		benchmark::DoNotOptimize(png.data());
	}
	// Counts pixels as the exporter does, although the RGBA input is four times as large, so the
	// two rates can be compared.
	state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_LibpngLevel9Rgba1024)->Unit(benchmark::kMillisecond);
