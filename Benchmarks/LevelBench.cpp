#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Support/BspBuilder.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
	// A builder model of about 10^5 nodes: boxes in a row, six faces each, and its body as a version 68
	// file stores it (with the empty tagged property list in front).
	struct ModelFixture
	{
		ModelFixture()
		{
			BspBuilder builder;
			for (int i = 0; i < 16667; i++)
				builder.Box(vec3(i * 64.0f, 0, 0), vec3(i * 64.0f + 32.0f, 32, 32));
			Model = builder.Build("BenchModel");
			Body = { 0 };
			std::vector<uint8_t> body = EncodeModelBody(*Model, 68, [](UObject*) { return 0; });
			Body.insert(Body.end(), body.begin(), body.end());
			MemoryPackage = GC::New<Package>(nullptr, NameString("Bench"), std::string());
			MemoryPackage->FileVersion = 68;
			MemoryPackage->NameTable.push_back({ NameString("None"), 0 });
			LevelInfo = GC::New<ULevelInfo>(NameString("LevelInfo0"), nullptr, ObjectFlags::NoFlags);
		}

		std::unique_ptr<ObjectStream> Stream() const
		{
			std::unique_ptr<uint8_t[]> buffer(new uint8_t[Body.size()]);
			std::memcpy(buffer.get(), Body.data(), Body.size());
			return std::make_unique<ObjectStream>(MemoryPackage, std::move(buffer), 0, static_cast<int64_t>(Body.size()));
		}

		UModel* Model = nullptr;
		std::vector<uint8_t> Body;
		Package* MemoryPackage = nullptr;
		ULevelInfo* LevelInfo = nullptr;
	};

	ModelFixture& Fixture()
	{
		static ModelFixture fixture;
		return fixture;
	}

	// A point past the last box: the walk tests the first face of every box on its way.
	const vec3 FarPoint(16667 * 64.0f + 100.0f, 16.0f, 16.0f);
}

static void BM_ModelLoad(benchmark::State& state)
{
	ModelFixture& f = Fixture();
	for (auto _ : state)
	{
		std::unique_ptr<ObjectStream> stream = f.Stream();
		UModel* model = GC::New<UModel>(NameString("Loaded"), nullptr, ObjectFlags::NoFlags);
		model->Load(*stream);
		benchmark::DoNotOptimize(model->Nodes.data());
		state.PauseTiming();
		// Loaded models are given back at once, so the run does not grow the heap.
		model->~UModel();
		GC::Free(GC::HeaderOf(model));
		state.ResumeTiming();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Body.size()));
	state.counters["nodes"] = double(f.Model->Nodes.size());
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

// The same stream set up, then its bytes read in one piece: the floor under the record reads.
static void BM_ModelBytesPlainRead(benchmark::State& state)
{
	ModelFixture& f = Fixture();
	std::vector<uint8_t> out(f.Body.size());
	for (auto _ : state)
	{
		std::unique_ptr<ObjectStream> stream = f.Stream();
		stream->ReadBytes(out.data(), static_cast<int64_t>(out.size()));
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Body.size()));
}
BENCHMARK(BM_ModelBytesPlainRead)->Unit(benchmark::kMillisecond);

static void BM_FindRegion(benchmark::State& state)
{
	ModelFixture& f = Fixture();
	for (auto _ : state)
	{
		PointRegion region = f.Model->FindRegion(FarPoint, f.LevelInfo);
		benchmark::DoNotOptimize(region);
	}
}
BENCHMARK(BM_FindRegion)->Unit(benchmark::kMicrosecond);

// The planes FindRegion tests on that walk (the first face of every box), evaluated in a plain loop.
static void BM_PlaneEvaluations(benchmark::State& state)
{
	ModelFixture& f = Fixture();
	std::vector<vec4> planes;
	for (size_t i = 0; i < f.Model->Nodes.size(); i += 6)
		planes.push_back(f.Model->Nodes[i].Plane);
	for (auto _ : state)
	{
		float sum = 0.0f;
		for (const vec4& p : planes)
			sum += ((p.x * FarPoint.x + p.y * FarPoint.y) + p.z * FarPoint.z) - p.w;
		benchmark::DoNotOptimize(sum);
	}
	state.counters["planes"] = double(planes.size());
}
BENCHMARK(BM_PlaneEvaluations)->Unit(benchmark::kMicrosecond);
