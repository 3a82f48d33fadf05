#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "PeerTiming.h"
#include "Support/FakeGameFolder.h"
#include "Support/LoadAllPackages.h"
#include "Support/LoadFixtures.h"
#include "Support/MiniGame.h"
#include "Support/PackageBuilder.h"
#include "Support/TestFiles.h"
#include "Utils/File.h"
#include "Utils/GC.h"

// The allocations of a load are counted (AllocationCount).
#include "Support/CountingOperatorNew.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

// Load-all of a game folder: the manager's set-up, then every export of every package created and loaded,
// beside a plain read of the same package files. The folder is VELTRIN_BENCH_GAME when it is set (with
// VELTRIN_BENCH_GAME_NAME, VELTRIN_BENCH_ENGINE and VELTRIN_BENCH_BUILD naming the game, default
// UnrealTournament 436), and a synthetic folder otherwise.
namespace
{
	// 20 packages of classes and objects, and the failures real folders show (objects whose class or whose
	// property's object lies in a package the folder lacks, or that a present package lacks, and a class whose
	// base is missing), 100 of each: the cost of a failing load shows in the figures.
	const FakeGameFolder& SyntheticGame()
	{
		static std::unique_ptr<FakeGameFolder> game = [] {
			auto folder = std::make_unique<FakeGameFolder>();
			WriteSyntheticPackages(*folder, 20);
			WriteFailurePackage(*folder, 100);
			return folder;
		}();
		return *game;
	}

	GameLaunchInfo BenchGameInfo(const char* root)
	{
		auto env = [](const char* name, const char* fallback) {
			const char* value = std::getenv(name);
			return std::string(value && *value ? value : fallback);
		};
		GameLaunchInfo info;
		info.RootFolderText = root;
		info.GameName = env("VELTRIN_BENCH_GAME_NAME", "UnrealTournament");
		info.Title = info.GameName;
		info.EngineVersion = std::stoi(env("VELTRIN_BENCH_ENGINE", "436"));
		info.BuildVersion = std::stoi(env("VELTRIN_BENCH_BUILD", std::to_string(info.EngineVersion).c_str()));
		return info;
	}

	void LoadAllOf(benchmark::State& state, const GameLaunchInfo& info)
	{
		GameLaunchInfo::SetRunning(info);
		size_t exports = 0, failed = 0;
		// The loaded objects stay on the heap (a run starts no collection), so the iterations are bounded.
		for (auto _ : state)
		{
			auto packages = std::make_unique<PackageManager>(info);
			exports = failed = 0;
			for (const PackageLoadFigures& figures : LoadAllPackages(*packages))
			{
				exports += figures.Exports;
				failed += figures.Failed;
			}
			state.PauseTiming();
			packages.reset();
			state.ResumeTiming();
		}
		state.counters["exports"] = static_cast<double>(exports);
		state.counters["failed"] = static_cast<double>(failed);
	}

	void ReadPackageFilesOf(benchmark::State& state, const GameLaunchInfo& info)
	{
		Array<std::string> files;
		{
			PackageManager packages(info);
			for (const auto& file : packages.PackageFiles)
				files.push_back(file.second);
		}
		uint64_t bytes = 0;
		for (auto _ : state)
		{
			bytes = 0;
			for (const std::string& file : files)
			{
				Array<uint8_t> data = File::ReadAllBytes(file);
				bytes += data.size();
				benchmark::DoNotOptimize(data.data());
			}
		}
		state.counters["bytes"] = static_cast<double>(bytes);
	}

	// Writes the files of a folder through to the disk and drops them from the page cache. Files the process
	// has just written stay cached as the writes left them, which the mapping of a loaded package then takes
	// in by the megabyte where it touches them; an installed game's files are read from the disk.
	void DropCachedFiles(const std::filesystem::path& root)
	{
		for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
		{
			if (!entry.is_regular_file())
				continue;
			int fd = open(entry.path().c_str(), O_RDONLY);
			if (fd < 0)
				continue;
			fdatasync(fd);
			posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
			close(fd);
		}
	}

	// A mini game of the size and shape of a real install (WriteInstallShapedPackages), written once per run.
	const MiniGame& InstallGame()
	{
		static std::unique_ptr<MiniGame> game = [] {
			MiniGameOptions options;
			options.Maps = true;
			auto folder = std::make_unique<MiniGame>(options);
			WriteInstallShapedPackages(*folder);
			DropCachedFiles(folder->Root);
			return folder;
		}();
		return *game;
	}

	// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when absent.
	double StatusKilobytes(const std::string& field)
	{
		std::ifstream status("/proc/self/status");
		std::string line;
		while (std::getline(status, line))
		{
			if (line.compare(0, field.size() + 1, field + ":") == 0)
				return std::stod(line.substr(field.size() + 1));
		}
		return 0;
	}

	// What one load costs besides its time: page faults (minor and major) and allocations per export, and the
	// growth of the resident memory at its peak over the bytes of the package files.
	struct LoadCosts
	{
		double Exports = 0, MapShare = 0, FaultsPerExport = 0, AllocationsPerExport = 0, PeakOverSize = 0;
	};

	LoadCosts MeasureLoad(const GameLaunchInfo& info, const Array<std::string>& files)
	{
		uint64_t bytes = 0;
		for (const std::string& file : files)
			bytes += std::filesystem::file_size(file);
		// The peak is counted from here: writing 5 to clear_refs resets the high-water mark of the resident set.
		std::ofstream("/proc/self/clear_refs") << "5";
		double residentBefore = StatusKilobytes("VmRSS");
		rusage before {}, after {};
		getrusage(RUSAGE_SELF, &before);
		AllocationCount::Allocations = 0;
		AllocationCount::Counting = true;
		double exports = 0, mapExports = 0;
		{
			PackageManager packages(info);
			for (const PackageLoadFigures& figures : LoadAllPackages(packages))
			{
				exports += static_cast<double>(figures.Exports);
				auto file = packages.PackageFiles.find(NameString(figures.Name));
				if (file != packages.PackageFiles.end() && file->second.ends_with(".unr"))
					mapExports += static_cast<double>(figures.Exports);
			}
			AllocationCount::Counting = false;
			getrusage(RUSAGE_SELF, &after);
		}
		LoadCosts costs;
		costs.Exports = exports;
		costs.MapShare = exports > 0 ? mapExports / exports : 0;
		double faults = static_cast<double>((after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt));
		costs.FaultsPerExport = exports > 0 ? faults / exports : 0;
		costs.AllocationsPerExport = exports > 0 ? static_cast<double>(AllocationCount::Allocations) / exports : 0;
		costs.PeakOverSize = (StatusKilobytes("VmHWM") - residentBefore) * 1024 / static_cast<double>(bytes);
		return costs;
	}

	// load-all beside cat of the same files: the time to load every package of a folder over the time to
	// read its files, with the costs of a load (MeasureLoad). The folder is VELTRIN_BENCH_GAME when set, else
	// the install-shaped one.
	void LoadAllBesideCat(benchmark::State& state)
	{
		const char* root = std::getenv("VELTRIN_BENCH_GAME");
		GameLaunchInfo info = root && *root ? BenchGameInfo(root) : InstallGame().Info;
		GameLaunchInfo::SetRunning(info);
		std::vector<std::string> cat = { "cat" };
		Array<std::string> files;
		{
			PackageManager packages(info);
			for (const auto& file : packages.PackageFiles)
				files.push_back(file.second);
		}
		cat.insert(cat.end(), files.begin(), files.end());
		LoadCosts costs = MeasureLoad(info, files);
		BesideSeconds best;
		for (auto _ : state)
		{
			// Each load by a fresh manager as the probe makes it; its release is not counted.
			best = BestSecondsInTurns(5, [&] {
				std::unique_ptr<PackageManager> packages;
				return BestSeconds(1, [&] {
					packages = std::make_unique<PackageManager>(info);
					for (const PackageLoadFigures& figures : LoadAllPackages(*packages))
						benchmark::DoNotOptimize(figures.Exports);
				});
			}, [&] { return PeerProgramSeconds(cat, 1); });
		}
		ReportBesidePeer(state, best.Ours, best.Peer, "cat", 3.0);
		state.counters["packages"] = static_cast<double>(files.size());
		state.counters["exports"] = costs.Exports;
		state.counters["map_share"] = costs.MapShare;
		state.counters["faults/export"] = costs.FaultsPerExport;
		state.counters["allocs/export"] = costs.AllocationsPerExport;
		state.counters["peak/size"] = costs.PeakOverSize;
		state.counters["goal_peak/size"] = 1.5;
	}

	void LoadAllSyntheticGame(benchmark::State& state)
	{
		LoadAllOf(state, SyntheticGame().Info);
	}

	void ReadSyntheticGameFiles(benchmark::State& state)
	{
		ReadPackageFilesOf(state, SyntheticGame().Info);
	}

	// The real-folder pair exists only when a folder is given.
	const bool RealGameRegistered = [] {
		const char* root = std::getenv("VELTRIN_BENCH_GAME");
		if (!root || !*root)
			return false;
		benchmark::RegisterBenchmark("LoadAllBenchGame", [](benchmark::State& state) { LoadAllOf(state, BenchGameInfo(std::getenv("VELTRIN_BENCH_GAME"))); })
			->Unit(benchmark::kMillisecond)
			->Iterations(3);
		benchmark::RegisterBenchmark("ReadBenchGameFiles", [](benchmark::State& state) {
			ReadPackageFilesOf(state, BenchGameInfo(std::getenv("VELTRIN_BENCH_GAME")));
		})->Unit(benchmark::kMillisecond);
		return true;
	}();
}

BENCHMARK(LoadAllSyntheticGame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ReadSyntheticGameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAllBesideCat)->Unit(benchmark::kMillisecond)->Iterations(1);
