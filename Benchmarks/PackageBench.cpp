#include "Package/Package.h"
#include "Support/PackageBuilder.h"
#include "Support/TestFiles.h"
#include "Utils/File.h"
#include "Utils/GC.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr int NameCount = 100000;
	constexpr int ExportCount = 50000;

	// A package of 100,000 names and 50,000 exports with 16 bytes of data each, written once per run.
	const std::string& LargePackagePath()
	{
		static TempFolder folder;
		static std::string path = [] {
			PackageBuilder builder(69);
			builder.AddName("None");
			builder.AddName("Core");
			builder.AddName("Class");
			builder.AddName("Package");
			for (int i = static_cast<int>(builder.Names.size()); i < NameCount; i++)
				builder.AddName("BenchName" + std::to_string(i));
			int32_t core = builder.AddImport("Core", "Package", 0, "Core");
			int32_t classClass = builder.AddImport("Core", "Class", core, "Class");
			for (int i = 0; i < ExportCount; i++)
			{
				BuilderExportEntry entry;
				entry.Class = i == 0 ? classClass : 1;
				entry.Outer = i % 10 == 0 ? 0 : 1 + (i / 10) * 10;
				entry.ObjectName = 4 + i;
				entry.Flags = 0x00070004;
				entry.Data.assign(16, static_cast<uint8_t>(i));
				builder.Exports.push_back(std::move(entry));
			}
			std::string file = folder.Path("Large.u");
			builder.Build().Save(file);
			return file;
		}();
		return path;
	}

	void OpenLargePackage(benchmark::State& state)
	{
		const std::string& path = LargePackagePath();
		NameString name("Large");
		for (auto _ : state)
		{
			Package* package = GC::New<Package>(nullptr, name, path);
			benchmark::DoNotOptimize(package);
			state.PauseTiming();
			GC::Collect();
			state.ResumeTiming();
		}
		state.counters["bytes"] = static_cast<double>(File::ReadAllBytes(path).size());
	}

	void ReadLargePackageFile(benchmark::State& state)
	{
		const std::string& path = LargePackagePath();
		for (auto _ : state)
		{
			Array<uint8_t> bytes = File::ReadAllBytes(path);
			benchmark::DoNotOptimize(bytes.data());
		}
	}
}

BENCHMARK(OpenLargePackage)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLargePackageFile)->Unit(benchmark::kMillisecond);
