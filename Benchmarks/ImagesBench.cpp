// Decoding large PNG files with the toolkit's decoder, and with libpng's simplified API on the same
// files for comparison. The files are written by libpng with its default filter choice and compression.
#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/PngDecoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace
{
	// A photograph-like image: smooth gradients with a little noise in every sample.
	PngTestImage MakePhoto(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace)
	{
		// The layout comes from MakeBlankPngImage; the loops below only overwrite sample bytes in
		// Rows, so the header values stay as passed in.
		PngTestImage image = MakeBlankPngImage(width, height, bitDepth, colorType, interlace);
		const unsigned channels = image.Channels();
		const double top = bitDepth == 16 ? 65535.0 : 255.0;
		// The fixed seed makes each call with the same arguments yield the same samples, which
		// keeps runs comparable.
		uint32_t noise = 7;
		for (uint32_t y = 0; y < height; y++)
		{
			for (uint32_t x = 0; x < width; x++)
			{
				for (unsigned c = 0; c < channels; c++)
				{
					// Unsigned overflow wraps modulo 2^32, which this generator relies on. Only
					// the top three bits are used later, because the low bits of such a generator
					// repeat after short periods.
					noise = noise * 1664525u + 1013904223u;
					// For the first three channels the wave stays between 0.05 and 0.95, and each
					// channel has its own frequencies so that the channels are not copies of one
					// another.
					double wave = 0.5 + 0.25 * std::sin(x * (0.004 + c * 0.003)) + 0.2 * std::cos(y * (0.006 + c * 0.002));
					// Alpha is a step instead of a wave: with width 2048, columns 0 to 511 are
					// near transparent and the rest near opaque.
					if (c == 3)
						wave = x < width / 4 ? 0.0 : 1.0;
					// The top three bits give 0 to 7, so the noise is -4 to 3 steps of an 8-bit
					// level, scaled by 257 for 16-bit samples. The clamp matters for alpha, where
					// 255 + 3 would not fit a byte and 0 - 4 would be negative.
					double value = std::clamp(wave * top + double(int(noise >> 29) - 4) * (top / 255.0), 0.0, top);
					size_t index = (size_t(y) * width + x) * channels + c;
					if (bitDepth == 16)
					{
						// PNG stores 16-bit samples with the high byte first, so 0x1234 becomes
						// 0x12, 0x34.
						image.Rows[index * 2] = uint8_t(unsigned(value) >> 8);
						image.Rows[index * 2 + 1] = uint8_t(unsigned(value));
					}
					else
						image.Rows[index] = uint8_t(value);
				}
			}
		}
		return image;
	}

	std::vector<uint8_t> GradientPalette()
	{
		std::vector<uint8_t> palette;
		// Three bytes per entry, red, green, blue. Blue wraps modulo 256: entry 100 is 100, 155,
		// 44.
		for (int i = 0; i < 256; i++)
			palette.insert(palette.end(), { uint8_t(i), uint8_t(255 - i), uint8_t(i * 3) });
		return palette;
	}

	// Bytes and Pixels stay empty until GetFile fills them; constructing the table encodes
	// nothing.
	struct BenchFile
	{
		BenchFile(const char* name, std::function<std::vector<uint8_t>()> make) : Name(name), Make(std::move(make)) {}

		const char* Name;
		std::function<std::vector<uint8_t>()> Make;
		std::vector<uint8_t> Bytes;
		size_t Pixels = 0;
	};

	BenchFile BenchFiles[] = {
		{ "photo RGBA 8-bit 2048x2048", [] { return EncodePngWithLibpng(MakePhoto(2048, 2048, 8, 6, 0)); } },
		{ "photo RGB 8-bit 2048x2048", [] { return EncodePngWithLibpng(MakePhoto(2048, 2048, 8, 2, 0)); } },
		{ "photo grey 8-bit 2048x2048", [] { return EncodePngWithLibpng(MakePhoto(2048, 2048, 8, 0, 0)); } },
		{ "photo RGBA 8-bit 2048x2048 interlaced", [] { return EncodePngWithLibpng(MakePhoto(2048, 2048, 8, 6, 1)); } },
		{ "photo RGB 16-bit 1024x1024", [] { return EncodePngWithLibpng(MakePhoto(1024, 1024, 16, 2, 0)); } },
		{ "flat RGBA 8-bit 2048x2048", [] { return EncodePngWithLibpng(MakeRandomPngImage(2048, 2048, 8, 6, 0, 3)); } },
		{ "flat palette 8-bit 2048x2048", [] { return EncodePngWithLibpng(MakeRandomPngImage(2048, 2048, 8, 3, 0, 4), GradientPalette()); } },
	};

	// The files are made on first use, so that a filtered run makes only the files it decodes.
	const BenchFile& GetFile(int index)
	{
		BenchFile& file = BenchFiles[index];
		// Empty Bytes marks a file that has not been made yet, so later calls for the same index
		// skip the encoding.
		if (file.Bytes.empty())
		{
			file.Bytes = file.Make();
			int64_t width = 0, height = 0;
			std::vector<uint8_t> pixels;
			// This decode serves only to learn the dimensions for the pixel rate.
			ReadPngImage(pixels, width, height, file.Bytes.data(), file.Bytes.size(), true);
			file.Pixels = size_t(width * height);
		}
		return file;
	}

	void ReportRates(benchmark::State& state, const BenchFile& file)
	{
		state.SetLabel(std::string(file.Name) + ", " + std::to_string(file.Bytes.size() / 1024) + " KiB");
		// The counter holds the pixels of the whole run in millions, and kIsRate divides it by the
		// elapsed time. One 2048x2048 decode adds about 4.19.
		state.counters["Mpixel/s"] = benchmark::Counter(double(file.Pixels) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
	}

	void BM_PngToolkit(benchmark::State& state)
	{
		// Fetched before the loop, so that making the file is not timed.
		const BenchFile& file = GetFile(int(state.range(0)));
		for (auto _ : state)
		{
			// Declared inside the loop, so each iteration also pays for allocating the output.
			std::vector<uint8_t> pixels;
			int64_t width, height;
			if (ReadPngImage(pixels, width, height, file.Bytes.data(), file.Bytes.size(), true) != 0)
				state.SkipWithError("decoding failed");
			benchmark::DoNotOptimize(pixels.data());
		}
		ReportRates(state, file);
	}

	void BM_PngLibpng(benchmark::State& state)
	{
		const BenchFile& file = GetFile(int(state.range(0)));
		for (auto _ : state)
		{
			PngReferenceResult result = DecodePngWithLibpng(file.Bytes);
			if (!result.Ok)
				state.SkipWithError("decoding failed");
			benchmark::DoNotOptimize(result.Rgba.data());
		}
		ReportRates(state, file);
	}
}

// The range includes both ends and indexes BenchFiles directly, so it has to match the table's
// seven entries.
BENCHMARK(BM_PngToolkit)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpng)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
