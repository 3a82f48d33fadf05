// 100,000 DrawComplexSurface calls of a six-point textured facet in one frame of the Vulkan device on
// lavapipe (batching into the mapped buffers; the frame's submission is outside the timing), beside a
// memcpy of the same 80-byte vertices into the device's mapped vertex memory; and whole frames of a
// 1024x768 window drawn to the end, with and without a depth clear between two screen-filling tiles (as a
// weapon drawn over the scene has), at one and at four samples.
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Support/HeadlessRenderWindow.h"
#include "UObject/Resources/UTexture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
	constexpr int Surfaces = 100000;
	constexpr int Points = 6;

	struct DeviceFixture
	{
		DeviceFixture() : Window(256, 256), Device(&Window)
		{
			Mip.USize = Mip.VSize = 2;
			for (int i = 0; i < 16; i++)
				Mip.Data.push_back(uint8_t(i * 16));
			Texture.CacheID = 1 << 8;
			Texture.Format = TextureFormat::BGRA8;
			Texture.USize = Texture.VSize = 2;
			Texture.NumMips = 1;
			Texture.Mips = &Mip;
			for (int i = 0; i < Points; i++)
			{
				double a = 2.0 * 3.14159265358979 * i / Points;
				Facet[i] = vec3(float(5.0 * std::cos(a)), float(5.0 * std::sin(a)), 50.0f);
			}
		}

		HeadlessRenderWindow Window;
		VulkanRenderDevice Device;
		TextureMip Mip;
		TextureInfo Texture;
		vec3 Facet[Points];
	};

	DeviceFixture& GetFixture()
	{
		static DeviceFixture fixture;
		return fixture;
	}

	void BM_DrawComplexSurfaces(benchmark::State& state)
	{
		DeviceFixture& f = GetFixture();
		SceneFrame frame;
		frame.XL = frame.YL = 256;
		frame.FX = frame.FY = 256.0f;
		frame.FX2 = frame.FY2 = 128.0f;
		SurfaceInfo surface;
		surface.Texture = &f.Texture;
		SurfaceFacet facet;
		facet.MapCoords.XAxis = vec3(1, 0, 0);
		facet.MapCoords.YAxis = vec3(0, 1, 0);
		facet.Points = f.Facet;
		facet.NumPoints = Points;
		for (auto _ : state)
		{
			state.PauseTiming();
			f.Device.Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), nullptr, nullptr);
			f.Device.SetSceneFrame(&frame);
			state.ResumeTiming();
			for (int i = 0; i < Surfaces; i++)
				f.Device.DrawComplexSurface(&surface, &facet);
			state.PauseTiming();
			f.Device.Unlock(false);
			state.ResumeTiming();
		}
		state.SetItemsProcessed(int64_t(state.iterations()) * Surfaces);
	}
	BENCHMARK(BM_DrawComplexSurfaces)->Unit(benchmark::kMillisecond);

	void BM_MemcpySurfaceVertices(benchmark::State& state)
	{
		DeviceFixture& f = GetFixture();
		std::vector<SceneVertex> vertices(size_t(Surfaces) * Points);
		auto* mapped = static_cast<SceneVertex*>(f.Device.Buffers->SceneVertices);
		for (auto _ : state)
		{
			// The buffer holds 1,048,576 vertices: the 600,000 fit.
			std::memcpy(mapped, vertices.data(), vertices.size() * sizeof(SceneVertex));
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(int64_t(state.iterations()) * Surfaces);
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.size() * sizeof(SceneVertex)));
	}
	BENCHMARK(BM_MemcpySurfaceVertices)->Unit(benchmark::kMillisecond);

	void BM_FramesWithDepthClear(benchmark::State& state)
	{
		HeadlessRenderWindow window(1024, 768);
		VulkanRenderDevice device(&window);
		device.Antialias = RenderAntialias(state.range(0));
		bool clear = state.range(1) != 0;
		SceneFrame frame;
		frame.XL = 1024;
		frame.YL = 768;
		frame.FX = 1024.0f;
		frame.FY = 768.0f;
		frame.FX2 = 512.0f;
		frame.FY2 = 384.0f;
		const vec4 white(1.0f, 1.0f, 1.0f, 1.0f), none(0.0f, 0.0f, 0.0f, 0.0f);
		auto draw = [&] {
			device.Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), nullptr, nullptr);
			device.SetSceneFrame(&frame);
			device.DrawTile(nullptr, 0, 0, 0, 1024, 768, 0, 0, 1, 1, 2.0f, white, none);
			if (clear)
				device.ClearDepth();
			device.DrawTile(nullptr, 0, 0, 0, 1024, 768, 0, 0, 1, 1, 1.0f, white, none);
			device.Unlock(false);
			device.Commands->WaitForFrames();
		};
		draw();
		for (auto _ : state)
			draw();
	}
	BENCHMARK(BM_FramesWithDepthClear)->ArgNames({ "antialias", "clear" })->ArgsProduct({ { 0, 2 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
}
