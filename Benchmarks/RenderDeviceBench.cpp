// Converting a 1024 x 1024 paletted mip to RGBA through the texture uploader, beside a plain copy of the
// same 4 MiB that the converted mip occupies.
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
	constexpr int Side = 1024;

	TextureMip MakePalettedMip()
	{
		TextureMip mip;
		mip.USize = Side;
		mip.VSize = Side;
		// The fixed seed gives the same indexes on each run, so timings compare across runs.
		uint32_t noise = 7;
		for (int i = 0; i < Side * Side; i++)
		{
			// Unsigned arithmetic wraps modulo 2^32, and the top byte is kept because the low bits
			// of such a generator repeat quickly. From 7 the first step gives 1025555898, so the
			// first index is 61.
			noise = noise * 1664525u + 1013904223u;
			mip.Data.push_back(uint8_t(noise >> 24));
		}
		return mip;
	}

	void BM_PalettedToRgba(benchmark::State& state)
	{
		TextureMip mip = MakePalettedMip();
		std::vector<Color> palette(256);
		for (int i = 0; i < 256; i++)
			palette[i] = Color(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255);
		const TextureUploader* uploader = TextureUploader::GetUploader(0);
		std::vector<uint8_t> out(uploader->GetUploadSize(0, 0, Side, Side));
		bool masked = state.range(0) != 0;
		for (auto _ : state)
		{
			uploader->UploadRect(out.data(), mip, 0, 0, Side, Side, palette.data(), masked);
			benchmark::DoNotOptimize(out.data());
			// Makes the compiler treat the written pixels as read, so it can't drop the conversion
			// as dead stores.
			benchmark::ClobberMemory();
		}
		// Counts output bytes, not the one-byte indexes read, so the rate compares directly with
		// the copy's.
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
	}
	// Two rows: argument 0 runs unmasked, 1 masked.
	BENCHMARK(BM_PalettedToRgba)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

	void BM_MemcpyFourMiB(benchmark::State& state)
	{
		std::vector<uint8_t> in(size_t(Side) * Side * 4, 0x5A), out(in.size());
		for (auto _ : state)
		{
			std::memcpy(out.data(), in.data(), in.size());
			benchmark::DoNotOptimize(out.data());
			benchmark::ClobberMemory();
		}
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
	}
	BENCHMARK(BM_MemcpyFourMiB)->Unit(benchmark::kMicrosecond);
}
