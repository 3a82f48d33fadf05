#include "Utils/NativeRandom.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/Resources/UTexture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
	// The mini game with Bench.u: a 256 x 256 fire of 100 sparks of every kind and a 128 x 128 water
	// texture with 16 drops, stepped as the renderer would each frame.
	struct TextureBenchFixture
	{
		TextureBenchFixture()
		{
			ScriptPackageBuilder pkg;
			ByteWriter fire;
			fire.U8(0); // no stored mips
			fire.Index(100);
			for (int i = 0; i < 100; i++)
			{
				const uint8_t types[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 25, 26 };
				uint8_t spark[8] = { types[i % 12], uint8_t(150 + i), uint8_t(i * 37), uint8_t(200 + i % 50), uint8_t(i * 3), uint8_t(i * 5),
					uint8_t(40 + i % 20), uint8_t(i % 7 + 1) };
				fire.Append(spark, 8);
			}
			int32_t fireRef = pkg.AddObject(pkg.ClassImport("Fire", "FireTexture"), "Fire", [](TaggedPropertyWriter& tags) {
				tags.Int("UClamp", 256);
				tags.Int("VClamp", 256);
				tags.Byte("RenderHeat", 230);
				tags.Int("SparksLimit", 400);
				tags.Bool("bRising", true);
			});
			Append(pkg, fireRef, fire.Bytes);
			int32_t waterRef = pkg.AddObject(pkg.ClassImport("Fire", "WaterTexture"), "Water", [](TaggedPropertyWriter& tags) {
				tags.Int("UClamp", 128);
				tags.Int("VClamp", 128);
				tags.Int("NumDrops", 16);
			});
			Append(pkg, waterRef, { 0 });
			Game.WritePackage("System/Bench.u", pkg.B);
			Manager = std::make_unique<PackageManager>(Game.Info);
			Package* package = Manager->GetPackage(NameString("Bench"));
			Fire = UObject::Cast<UFireTexture>(package->GetObjectByRef(fireRef));
			Fire->LoadNow();
			Water = UObject::Cast<UWaterTexture>(package->GetObjectByRef(waterRef));
			Water->LoadNow();
			auto* drops = static_cast<uint8_t*>(Water->PropertyValuePtrByName(NameString("Drops")));
			for (int i = 0; i < 16; i++)
			{
				uint8_t drop[8] = { uint8_t(i % 2), uint8_t(i * 16), uint8_t(i * 8), uint8_t(i * 5), 0, 0, 0, 3 };
				std::memcpy(drops + 8 * i, drop, 8);
			}
			// Warm up: the particles reach their steady number.
			for (int i = 0; i < 200; i++)
				StepFire();
		}

		static void Append(ScriptPackageBuilder& pkg, int32_t ref, const std::vector<uint8_t>& body)
		{
			std::vector<uint8_t>& data = pkg.B.Export(ref).Data;
			data.insert(data.end(), body.begin(), body.end());
		}

		void StepFire()
		{
			Fire->TextureChanged = false;
			Fire->Step();
		}

		void StepWater()
		{
			Water->TextureChanged = false;
			Water->Step();
		}

		MiniGame Game;
		std::unique_ptr<PackageManager> Manager;
		UFireTexture* Fire = nullptr;
		UWaterTexture* Water = nullptr;
	};

	TextureBenchFixture& Fixture()
	{
		static TextureBenchFixture fixture;
		return fixture;
	}

	void CopyPicture(benchmark::State& state, UTexture* texture)
	{
		const MappedBytes& picture = texture->Mips[0].Data;
		std::vector<uint8_t> copy(picture.size());
		for (auto _ : state)
		{
			std::memcpy(copy.data(), picture.data(), picture.size());
			benchmark::DoNotOptimize(copy.data());
			benchmark::ClobberMemory();
		}
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
	}
}

// One fire step: 100 sparks, their particles and the heat spread over 256 x 256 pixels.
static void BM_FireStep(benchmark::State& state)
{
	TextureBenchFixture& f = Fixture();
	for (auto _ : state)
		f.StepFire();
	state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 256);
}
BENCHMARK(BM_FireStep);

// The floor beside it: copying the fire's picture once.
static void BM_FireMemcpy(benchmark::State& state)
{
	CopyPicture(state, Fixture().Fire);
}
BENCHMARK(BM_FireMemcpy);

// One water step: 16 drops, the surface simulation and its shading over 128 x 128 cells.
static void BM_WaterStep(benchmark::State& state)
{
	TextureBenchFixture& f = Fixture();
	for (auto _ : state)
		f.StepWater();
	state.SetBytesProcessed(int64_t(state.iterations()) * 128 * 128);
}
BENCHMARK(BM_WaterStep);

static void BM_WaterMemcpy(benchmark::State& state)
{
	CopyPicture(state, Fixture().Water);
}
BENCHMARK(BM_WaterMemcpy);

// The most an update runs in one frame: 11 fire steps, to be set beside a frame of 1/60 s (16.7 ms).
static void BM_FireElevenSteps(benchmark::State& state)
{
	TextureBenchFixture& f = Fixture();
	for (auto _ : state)
	{
		for (int i = 0; i < 11; i++)
			f.StepFire();
	}
}
BENCHMARK(BM_FireElevenSteps)->Unit(benchmark::kMillisecond);
