#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/SHA1.h"

#include "Support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
	const std::vector<uint8_t>& SixtyFourMiB()
	{
		static const std::vector<uint8_t> data = [] {
			std::vector<uint8_t> bytes(64u << 20);
			uint32_t x = 2463534242u;
			for (uint8_t& b : bytes)
			{
				x ^= x << 13;
				x ^= x >> 17;
				x ^= x << 5;
				b = uint8_t(x);
			}
			return bytes;
		}();
		return data;
	}

	// Bytes per second are shown by Google Benchmark as MB/s (base 1024).
	void BM_SHA1(benchmark::State& state)
	{
		const std::vector<uint8_t>& data = SixtyFourMiB();
		for (auto _ : state)
		{
			sha1::SHA1 digest;
			digest.Update(data.data(), data.size());
			digest.Finish();
			benchmark::DoNotOptimize(digest.Digest());
		}
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
	}
	BENCHMARK(BM_SHA1)->Unit(benchmark::kMillisecond);

	void BM_SHA1Portable(benchmark::State& state)
	{
		const std::vector<uint8_t>& data = SixtyFourMiB();
		for (auto _ : state)
		{
			uint32_t words[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
			sha1::CompressBlocksPortable(words, data.data(), data.size() / 64);
			benchmark::DoNotOptimize(words);
		}
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
	}
	BENCHMARK(BM_SHA1Portable)->Unit(benchmark::kMillisecond);

	// A flood of one unimplemented text: after the first report each call is one set lookup.
	void BM_LogUnimplementedRepeated(benchmark::State& state)
	{
		for (auto _ : state)
			LogUnimplemented("Benchmark.RepeatedNative");
	}
	BENCHMARK(BM_LogUnimplementedRepeated);

	// Reading an ini whose one section holds state.range(0) distinct keys: time per key stays flat.
	void BM_IniReadManyKeys(benchmark::State& state)
	{
		TempFolder folder;
		std::string text = "[Section]\n";
		for (int64_t i = 0; i < state.range(0); i++)
			text += "Key" + std::to_string(i) + "=Value\n";
		WriteTestFile(folder.Path("big.ini"), text);
		for (auto _ : state)
		{
			IniFile ini(folder.Path("big.ini"));
			benchmark::DoNotOptimize(ini.GetSections().size());
		}
		state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
	}
	BENCHMARK(BM_IniReadManyKeys)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
