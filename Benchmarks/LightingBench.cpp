#include "Render/LightEffects.h"
#include "Render/LightMapBuilder.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"

#include <benchmark/benchmark.h>

#include <vector>

// The light-map inner loops over a 256 x 256 map: the default light effect four texels at a time with
// SSE beside the same formula one texel at a time, and adding a light's colour to the map's colours
// likewise. Counters are texels per second.

namespace
{
	constexpr int Side = 256;

	// A floor of texels 2 units apart under a light of radius 400 over its middle.
	struct Floor
	{
		Floor()
		{
			for (int y = 0; y < Side; y++)
				for (int x = 0; x < Side; x++)
					Positions.push_back(vec3(float(x) * 2.0f, float(y) * 2.0f, 0.0f));
			Shadow.assign(Positions.size(), 2.0f);
			Output.assign(Positions.size(), 0.0f);
			Context.Count = int32_t(Positions.size());
			Context.Positions = Positions.data();
			Context.Output = Output.data();
			Context.LightLocation = vec3(256, 256, 100);
			Context.Radius = 400.0f;
			Context.InvRadius = 1.0f / 400.0f;
			Context.InvRadiusSq = 1.0f / (400.0f * 400.0f);
			Context.Normal = vec3(0, 0, 1);
			Context.Shadow = Shadow.data();
		}

		std::vector<vec3> Positions;
		std::vector<float> Shadow, Output;
		LightEffectContext Context;
	};

	template<void (*Effect)(const LightEffectContext&)>
	void RunEffect(benchmark::State& state)
	{
		Floor floor;
		for (auto _ : state)
		{
			Effect(floor.Context);
			benchmark::DoNotOptimize(floor.Output.data());
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * Side * Side);
	}

	template<bool Wide>
	void RunAddLight(benchmark::State& state)
	{
		CollisionWorld world;
		UActor* light = world.Spawn("Light", "BenchLight", vec3(0.0f), 0, 0);
		light->LightType() = 1;
		light->LightBrightness() = 64;
		LightMapBuilder builder;
		builder.Width = builder.Height = Side;
		builder.Colors.resize(Side * Side);
		builder.Intensity.resize(Side * Side);
		for (uint64_t i = 0; i < builder.Intensity.size(); i++)
			builder.Intensity[i] = float(i % 97) / 97.0f;
		for (auto _ : state)
		{
			// Clear the colours so that they do not saturate at 1 and end every run alike.
			std::fill(builder.Colors.begin(), builder.Colors.end(), vec3(0.0f));
			if (Wide)
				builder.AddLight(light);
			else
				builder.AddLightScalar(light);
			benchmark::DoNotOptimize(builder.Colors.data());
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * Side * Side);
	}
}

static void BM_EffectDefaultSse256(benchmark::State& state)
{
	RunEffect<LightEffects::EffectDefault>(state);
}
BENCHMARK(BM_EffectDefaultSse256)->Unit(benchmark::kMicrosecond);

static void BM_EffectDefaultScalar256(benchmark::State& state)
{
	RunEffect<LightEffects::EffectDefaultScalar>(state);
}
BENCHMARK(BM_EffectDefaultScalar256)->Unit(benchmark::kMicrosecond);

static void BM_AddLightSse256(benchmark::State& state)
{
	RunAddLight<true>(state);
}
BENCHMARK(BM_AddLightSse256)->Unit(benchmark::kMicrosecond);

static void BM_AddLightScalar256(benchmark::State& state)
{
	RunAddLight<false>(state);
}
BENCHMARK(BM_AddLightScalar256)->Unit(benchmark::kMicrosecond);
