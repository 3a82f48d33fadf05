// One frame of 100,000 DrawComplexSurface calls of a 6-point facet on the OpenGL device (llvmpipe through
// EGL), beside a plain copy of the same 64-byte vertices: what batching and writing into mapped buffers
// cost over the bytes themselves.
#include "RenderDevice/OpenGL/GLRenderDevice.h"
#include "Support/HeadlessRenderWindow.h"
#include "UObject/Resources/UTexture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
	constexpr int Calls = 100000;
	constexpr int Points = 6;

	// The texture, surface and facet records point at sibling members, so they are valid only
	// while the fixture stays in place.
	struct Fixture
	{
		Fixture() : Window(256, 256)
		{
			// The device keeps company with a window declared before it, so on destruction the
			// device goes first.
			Device = std::make_unique<GLRenderDevice>(&Window);
			// With vertical sync on, the frame time would reflect the display's refresh instead of
			// the drawing; bloom and antialiasing would add work unrelated to the calls.
			Device->UseVSync = false;
			Device->Bloom = false;
			Device->Antialias = RenderAntialias::Off;
			Mip.USize = Mip.VSize = 4;
			// 4 x 4 texels of four bytes each, all opaque white.
			for (int i = 0; i < 16 * 4; i++)
				Mip.Data.push_back(0xFF);
			Texture.CacheID = 1;
			Texture.Format = TextureFormat::BGRA8;
			Texture.USize = Texture.VSize = 4;
			Texture.NumMips = 1;
			Texture.Mips = &Mip;
			Surface.Texture = &Texture;
			for (int i = 0; i < Points; i++)
			{
				// The points lie 60 degrees apart on a unit circle at depth 10; point 1 is about
				// (0.5, 0.866, 10).
				double a = 2.0 * 3.14159265358979 * i / Points;
				Facet[i] = vec3(float(std::cos(a)), float(std::sin(a)), 10.0f);
			}
			FacetInfo.MapCoords.XAxis = vec3(1.0f, 0.0f, 0.0f);
			FacetInfo.MapCoords.YAxis = vec3(0.0f, 1.0f, 0.0f);
			FacetInfo.Points = Facet;
			FacetInfo.NumPoints = Points;
			Frame.XL = Frame.YL = 256;
			Frame.FX = Frame.FY = 256.0f;
			Frame.FX2 = Frame.FY2 = 128.0f;
		}

		HeadlessRenderWindow Window;
		std::unique_ptr<GLRenderDevice> Device;
		TextureMip Mip;
		TextureInfo Texture;
		SurfaceInfo Surface;
		vec3 Facet[Points];
		SurfaceFacet FacetInfo;
		SceneFrame Frame;
	};

	Fixture& GetFixture()
	{
		static Fixture fixture;
		return fixture;
	}

	void BM_DrawComplexSurfaceFrame(benchmark::State& state)
	{
		Fixture& f = GetFixture();
		// The fixture and its draw count outlive a single run, so the starting value is subtracted
		// to leave only this run's draws.
		int drawsBefore = f.Device->GetDrawCount();
		for (auto _ : state)
		{
			// Lock and Unlock bracket each frame inside the timed loop, so their cost is part of
			// the result.
			f.Device->Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), nullptr, nullptr);
			f.Device->SetSceneFrame(&f.Frame);
			for (int i = 0; i < Calls; i++)
				f.Device->DrawComplexSurface(&f.Surface, &f.FacetInfo);
			f.Device->Unlock(true);
		}
		// Far fewer draws than the 100,000 calls means that the calls were batched.
		state.counters["glDrawElements/frame"] = double(f.Device->GetDrawCount() - drawsBefore) / double(state.iterations());
		state.SetItemsProcessed(state.iterations() * Calls);
	}
	BENCHMARK(BM_DrawComplexSurfaceFrame)->Unit(benchmark::kMillisecond);

	// The floor: the same vertices (6 x 64 bytes per call) copied into one buffer.
	void BM_CopySurfaceVertices(benchmark::State& state)
	{
		std::vector<GLSceneVertex> source(Points);
		// 600,000 vertices of 64 bytes, about 38 MB, allocated once outside the timing.
		std::vector<GLSceneVertex> target(size_t(Calls) * Points);
		for (auto _ : state)
		{
			for (int i = 0; i < Calls; i++)
				std::memcpy(&target[size_t(i) * Points], source.data(), Points * sizeof(GLSceneVertex));
			benchmark::DoNotOptimize(target.data());
			// Forces the copied bytes to count as observed, so the copies cannot be dropped as
			// dead stores.
			benchmark::ClobberMemory();
		}
		// Counted in calls, as in the drawing benchmark, so the two rates compare directly.
		state.SetItemsProcessed(state.iterations() * Calls);
	}
	BENCHMARK(BM_CopySurfaceVertices)->Unit(benchmark::kMillisecond);
}
