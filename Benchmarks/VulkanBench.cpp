// Uploading 256 paletted textures of 256 x 256 texels through the Vulkan texture cache (conversion into
// the upload buffer, copies and one submission), beside a plain copy of the same converted bytes.
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/TextureManager.h"
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
	constexpr int Side = 256;
	constexpr int Count = 256;

	struct Fixture
	{
		Fixture()
		{
			// A headless surface lets the device be chosen and created with no window or display
			// server.
			Instance = InstanceBuilder().RequireExtension(VK_KHR_SURFACE_EXTENSION_NAME).RequireExtension(VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME).Create();
			Device = DeviceBuilder().Surface(VulkanSurface::CreateHeadless(Instance)).Create(Instance);
			uint32_t noise = 7;
			Mip.USize = Mip.VSize = Side;
			for (int i = 0; i < Side * Side; i++)
			{
				// A linear congruential generator with a fixed seed, so each run uploads the same
				// texels. The low bits of such a generator repeat quickly, so the top byte is
				// taken.
				noise = noise * 1664525u + 1013904223u;
				Mip.Data.push_back(uint8_t(noise >> 24));
			}
			Palette.resize(256);
			for (int i = 0; i < 256; i++)
				Palette[i] = Color(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255);
		}

		std::shared_ptr<VulkanInstance> Instance;
		std::shared_ptr<VulkanDevice> Device;
		TextureMip Mip;
		std::vector<Color> Palette;
	};

	Fixture& GetFixture()
	{
		static Fixture fixture;
		return fixture;
	}

	void BM_UploadPalettedTextures(benchmark::State& state)
	{
		Fixture& f = GetFixture();
		CommandBufferManager commands(f.Device.get());
		BufferManager buffers(f.Device.get());
		UploadManager uploads(f.Device.get(), &buffers, &commands);
		// The upload manager is built from the command manager, so the link back can be made only
		// once both exist. The lambda holds a reference to uploads, which must be alive whenever
		// it is called.
		commands.SubmitUploads = [&] { uploads.SubmitUploads(); };
		TextureManager textures(f.Device.get(), &commands, &uploads);
		commands.SubmitCommands();
		std::vector<TextureInfo> infos(static_cast<size_t>(Count));
		for (int i = 0; i < Count; i++)
		{
			TextureInfo& info = infos[size_t(i)];
			// Ids run 8, 16, up to 2048. Being distinct, they keep the 256 textures apart in the
			// cache though all share one mip and palette.
			info.CacheID = uint64_t(i + 1) << 3;
			info.Format = TextureFormat::Paletted;
			info.USize = info.VSize = Side;
			info.NumMips = 1;
			info.Mips = &f.Mip;
			info.Palette = f.Palette.data();
		}
		for (auto _ : state)
		{
			// Changed contents: every texture is converted and copied again into its existing image.
			for (TextureInfo& info : infos)
			{
				info.bRealtimeChanged = true;
				textures.GetTexture(&info, false);
			}
			commands.SubmitCommands();
		}
		// Counts converted texels at 4 bytes, not the 1-byte indices: 67,108,864 bytes a pass.
		// Widening first matters, since 32 passes already exceed an int.
		state.SetBytesProcessed(int64_t(state.iterations()) * Count * Side * Side * 4);
		// The GPU may still be working on the last submission, and the managers above are
		// destroyed on return, so the device must be idle first.
		vkDeviceWaitIdle(f.Device->Device);
	}
	BENCHMARK(BM_UploadPalettedTextures)->Unit(benchmark::kMillisecond);

	void BM_MemcpyConvertedBytes(benchmark::State& state)
	{
		std::vector<uint8_t> in(size_t(Count) * Side * Side * 4, 0x5A), out(in.size());
		for (auto _ : state)
		{
			std::memcpy(out.data(), in.data(), in.size());
			benchmark::DoNotOptimize(out.data());
			benchmark::ClobberMemory();
		}
		state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
	}
	BENCHMARK(BM_MemcpyConvertedBytes)->Unit(benchmark::kMillisecond);
}
