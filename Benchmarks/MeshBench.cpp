#include "Package/ObjectStream.h"
#include "Package/Package.h"
#include "Support/AnimationActorFixture.h"
#include "Support/MeshBodyWriter.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/UMesh.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
	// A vertex mesh of 500 frames of a 2,000-triangle strip, as a version 69 file stores it (with the
	// empty tagged property list in front), in a memory package of its names.
	struct MeshFixture
	{
		MeshFixture()
		{
			std::vector<std::string> names = { "None" };
			auto name = [&](const std::string& text) {
				for (size_t i = 0; i < names.size(); i++)
				{
					if (names[i] == text)
						return static_cast<int32_t>(i);
				}
				names.push_back(text);
				return static_cast<int32_t>(names.size() - 1);
			};
			MeshBody mesh = StripMesh(500, 2000, { { "Run", "Moving", 0, 500, 30.0f } });
			EncodedMeshBody body = EncodeMeshBody(mesh, 69, name);
			Body = { 0 };
			std::vector<uint8_t> placed = body.At(1);
			Body.insert(Body.end(), placed.begin(), placed.end());
			MemoryPackage = GC::New<Package>(nullptr, NameString("Bench"), std::string());
			MemoryPackage->FileVersion = 69;
			for (const std::string& text : names)
				MemoryPackage->NameTable.push_back({ NameString(text), 0 });
		}

		std::unique_ptr<ObjectStream> Stream() const
		{
			std::unique_ptr<uint8_t[]> buffer(new uint8_t[Body.size()]);
			std::memcpy(buffer.get(), Body.data(), Body.size());
			return std::make_unique<ObjectStream>(MemoryPackage, std::move(buffer), 0, static_cast<int64_t>(Body.size()));
		}

		std::vector<uint8_t> Body;
		Package* MemoryPackage = nullptr;
	};

	MeshFixture& Fixture()
	{
		static MeshFixture fixture;
		return fixture;
	}

	// 1,000 actors looping a 10-frame sequence at staggered positions.
	struct ActorsFixture
	{
		ActorsFixture()
		{
			Mesh = GC::New<UMesh>(NameString("BenchMesh"), nullptr, ObjectFlags::NoFlags);
			Mesh->FrameVertexCount = 4;
			MeshAnimSequence run;
			run.Name = NameString("Run");
			run.FrameCount = 10;
			run.Rate = 10.0f;
			Mesh->AnimSequences.push_back(run);
			for (int i = 0; i < 1000; i++)
			{
				UActor* actor = i == 0 ? Actors.Actor : Actors.NewActor("Bench" + std::to_string(i));
				actor->Mesh() = Mesh;
				actor->LoopAnim(NameString("Run"), 1.0f, 0.0f, 0.0f);
				actor->AnimFrame() = static_cast<float>(i % 100) / 100.0f;
				List.push_back(actor);
			}
		}

		AnimationActorFixture Actors;
		UMesh* Mesh = nullptr;
		std::vector<UActor*> List;
	};
}

static void BM_MeshLoad(benchmark::State& state)
{
	MeshFixture& f = Fixture();
	size_t vertices = 0;
	for (auto _ : state)
	{
		std::unique_ptr<ObjectStream> stream = f.Stream();
		UMesh* mesh = GC::New<UMesh>(NameString("Loaded"), nullptr, ObjectFlags::NoFlags);
		mesh->Package = f.MemoryPackage;
		mesh->Load(*stream);
		benchmark::DoNotOptimize(mesh->GetVertexNormals().data());
		state.PauseTiming();
		vertices = mesh->Vertices.size();
		// Loaded meshes are given back at once, so the run does not grow the heap.
		mesh->~UMesh();
		GC::Free(GC::HeaderOf(mesh));
		state.ResumeTiming();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Body.size()));
	state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_MeshLoad)->Unit(benchmark::kMillisecond);

// The same stream set up, then its bytes read in one piece: the floor under the record reads.
static void BM_MeshBytesPlainRead(benchmark::State& state)
{
	MeshFixture& f = Fixture();
	std::vector<uint8_t> out(f.Body.size());
	for (auto _ : state)
	{
		std::unique_ptr<ObjectStream> stream = f.Stream();
		stream->ReadBytes(out.data(), static_cast<int64_t>(out.size()));
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Body.size()));
}
BENCHMARK(BM_MeshBytesPlainRead)->Unit(benchmark::kMillisecond);

static void BM_UpdateAnimation1000Actors(benchmark::State& state)
{
	static ActorsFixture f;
	for (auto _ : state)
	{
		for (UActor* actor : f.List)
			actor->UpdateAnimation(0.016f);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.List.size()));
}
BENCHMARK(BM_UpdateAnimation1000Actors)->Unit(benchmark::kMicrosecond);

// The floor: the same actors' animation properties read and written through the same accessors,
// advancing and wrapping the position, without passes, notifies or events.
static void BM_AnimationPropertiesOnly1000Actors(benchmark::State& state)
{
	static ActorsFixture f;
	for (auto _ : state)
	{
		for (UActor* actor : f.List)
		{
			float rate = actor->AnimRate();
			float next = actor->AnimFrame() + 0.016f * rate;
			if (actor->bAnimLoop() && next >= 1.0f)
				next = 0.0f;
			actor->AnimFrame() = next < actor->AnimLast() || actor->bAnimLoop() ? next : actor->AnimLast();
			actor->bAnimFinished() = false;
			benchmark::DoNotOptimize(actor->TweenRate());
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.List.size()));
}
BENCHMARK(BM_AnimationPropertiesOnly1000Actors)->Unit(benchmark::kMicrosecond);
