/*
 * Compares reading an int and a vector property through the pawn's accessors with reading the same
 * memory through a plain pointer. The benchmarks share one pawn, created on first use from small
 * script packages written to a temporary folder. That setup runs before the timed loops, so they
 * contain just the reads.
 */
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/World/UPawn.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{
	// A pawn of a synthetic game whose records are resolved, shared by the benchmarks below.
	struct PawnFixture
	{
		PawnFixture()
		{
			std::filesystem::path system = Folder.Root / "System";
			std::filesystem::create_directories(system);
			BuildMiniCore().Save((system / "Core.u").string());
			ScriptPackageBuilder engine;
			// The returned indices link the records: vector gives the Location property its struct
			// type, and actor below becomes the base class of Pawn.
			int32_t vector = engine.GroupImport("Core", "Object", "Struct", "Vector");
			int32_t actor = engine.AddClass("Actor", engine.ClassImport("Core", "Object"), { { "StructProperty", "Location", 1, 0, { vector } } });
			engine.AddClass("Pawn", actor, { { "IntProperty", "Health" } });
			engine.Save((system / "Engine.u").string());
			// Fire and IpDrv are written without any classes added.
			ScriptPackageBuilder().Save((system / "Fire.u").string());
			ScriptPackageBuilder().Save((system / "IpDrv.u").string());

			Packages = std::make_unique<PackageManager>(GameLaunchInfo());
			// The scan comes after all the Save calls, since it looks for the packages on disk.
			Packages->ScanFolder(system.string(), "*.u");
			Packages->LaunchInfo.GameName = "UnrealTournament";
			Packages->LaunchInfo.RootFolderText = Folder.Root.string();
			// The accessors used below depend on the offsets resolved here, so this runs before
			// Health and Location are touched.
			InitPropertyOffsets(Packages.get());
			UClass* cls = Packages->FindClass(NameString("Engine.Pawn"));
			Pawn = static_cast<UPawn*>(Packages->GetPackage(NameString("Transient"))->NewObject(NameString("Pawn0"), cls, ObjectFlags::NoFlags, true));
			Pawn->Health() = 100;
			Pawn->Location() = vec3(1.0f, 2.0f, 3.0f);
		}

		// Declared before Packages, so it is destroyed after it and the folder object outlives the
		// manager that scanned it.
		TempFolder Folder;
		std::unique_ptr<PackageManager> Packages;
		UPawn* Pawn = nullptr;
	};

	PawnFixture& Fixture()
	{
		static PawnFixture fixture;
		return fixture;
	}
}

static void BM_IntThroughAccessor(benchmark::State& state)
{
	UPawn* pawn = Fixture().Pawn;
	for (auto _ : state)
	{
		// Makes the compiler treat the pointer as possibly changed, so the accessor's work cannot
		// be hoisted out of the loop.
		benchmark::DoNotOptimize(pawn);
		int value = pawn->Health();
		benchmark::DoNotOptimize(value);
	}
}
BENCHMARK(BM_IntThroughAccessor);

static void BM_IntThroughRawPointer(benchmark::State& state)
{
	// The accessor returns a reference, so its address is taken once here and the loop pays for
	// the load alone.
	int* health = &Fixture().Pawn->Health();
	for (auto _ : state)
	{
		// Hides the pointer's value from the optimizer, as in the accessor version, so both loops
		// carry the same overhead.
		benchmark::DoNotOptimize(health);
		int value = *health;
		benchmark::DoNotOptimize(value);
	}
}
BENCHMARK(BM_IntThroughRawPointer);

static void BM_VectorThroughAccessor(benchmark::State& state)
{
	UPawn* pawn = Fixture().Pawn;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(pawn);
		vec3 value = pawn->Location();
		benchmark::DoNotOptimize(value);
	}
}
BENCHMARK(BM_VectorThroughAccessor);

static void BM_VectorThroughRawPointer(benchmark::State& state)
{
	vec3* location = &Fixture().Pawn->Location();
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(location);
		vec3 value = *location;
		benchmark::DoNotOptimize(value);
	}
}
BENCHMARK(BM_VectorThroughRawPointer);
