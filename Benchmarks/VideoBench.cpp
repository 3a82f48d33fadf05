// Movie decoding: Microsoft ADPCM through VeltrinVideo beside libavcodec called directly on the same blocks,
// the YUV to 32-bit picture conversion beside a memcpy of the same output bytes, and Indeo Video 5 pictures
// per second on a real film named by VELTRIN_BENCH_MOVIE (skipped when it is not set).
#include "Support/MovieFixture.h"
#include "VeltrinVideo/PixelConversion.h"
#include "VeltrinVideo/VeltrinVideo.h"
#include "Video/VideoPlayer.h"

// libavcodec's headers are plain C without a linkage guard, so without this block the calls would
// get C++ names and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
}

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
	// The tone is encoded once, on the first call, and kept, so both decoders read identical
	// blocks.
	const std::vector<std::vector<uint8_t>>& ToneBlocks()
	{
		static const std::vector<std::vector<uint8_t>> blocks = EncodeAdpcmBlocks(MakeTone(2, 22050, 10.0), 2, 22050, 2048);
		return blocks;
	}

	void BM_AdpcmVeltrinVideo(benchmark::State& state)
	{
		std::shared_ptr<IAudioDecoder> decoder(CreateAudioDecoder(2, 2048), DecoderRelease());
		int64_t samples = 0;
		for (auto _ : state)
		{
			for (const std::vector<uint8_t>& block : ToneBlocks())
			{
				decoder->Decode(block.data(), int(block.size()));
				samples += decoder->GetSampleCount();
			}
		}
		state.SetItemsProcessed(samples);
	}
	BENCHMARK(BM_AdpcmVeltrinVideo)->Unit(benchmark::kMillisecond);

	void BM_AdpcmLibavcodec(benchmark::State& state)
	{
		const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
		AVCodecContext* context = avcodec_alloc_context3(codec);
		// Bare blocks carry no stream header, so the channel count, block size and rate must be
		// set by hand before avcodec_open2.
		av_channel_layout_default(&context->ch_layout, 2);
		context->block_align = 2048;
		context->sample_rate = 22050;
		avcodec_open2(context, codec, nullptr);
		AVPacket* packet = av_packet_alloc();
		AVFrame* frame = av_frame_alloc();
		int64_t samples = 0;
		for (auto _ : state)
		{
			for (const std::vector<uint8_t>& block : ToneBlocks())
			{
				// libavcodec may read past the end of its input. av_new_packet allocates the
				// padding for that, which the vector lacks, hence the copy.
				av_new_packet(packet, int(block.size()));
				std::memcpy(packet->data, block.data(), block.size());
				avcodec_send_packet(context, packet);
				av_packet_unref(packet);
				// One packet may give no frame or several, so frames are drained until the decoder
				// asks for more input. nb_samples counts samples per channel.
				while (avcodec_receive_frame(context, frame) == 0)
				{
					samples += frame->nb_samples;
					av_frame_unref(frame);
				}
			}
		}
		state.SetItemsProcessed(samples);
		av_frame_free(&frame);
		av_packet_free(&packet);
		avcodec_free_context(&context);
	}
	BENCHMARK(BM_AdpcmLibavcodec)->Unit(benchmark::kMillisecond);

	// A 640 x 480 picture with chroma at a quarter of each side, as Indeo Video 5 gives it.
	struct Picture
	{
		static constexpr int Width = 640, Height = 480;
		std::vector<uint8_t> Luma = std::vector<uint8_t>(Width * Height, 120);
		// A quarter of each side is 160 x 120, so 640 * 480 / 16 = 19200 bytes.
		std::vector<uint8_t> U = std::vector<uint8_t>(Width * Height / 16, 100);
		std::vector<uint8_t> V = std::vector<uint8_t>(Width * Height / 16, 150);
		std::vector<uint32_t> Pixels = std::vector<uint32_t>(Width * Height);
	};

	void BM_YuvToBgra(benchmark::State& state)
	{
		Picture picture;
		YuvPlanes planes;
		planes.Planes[0] = picture.Luma.data();
		planes.Planes[1] = picture.U.data();
		planes.Planes[2] = picture.V.data();
		planes.Strides[0] = Picture::Width;
		planes.Strides[1] = planes.Strides[2] = Picture::Width / 4;
		planes.Width = Picture::Width;
		planes.Height = Picture::Height;
		// A shift of 2 divides by 4: luma column 639 takes chroma column 159, the last one in the
		// 160-byte stride.
		planes.ChromaShiftX = planes.ChromaShiftY = 2;
		for (auto _ : state)
		{
			ConvertYuvToBgra(planes, picture.Pixels.data());
			benchmark::DoNotOptimize(picture.Pixels.data());
		}
		// Counts output bytes, 640 * 480 * 4 = 1,228,800 a pass, as the memcpy benchmark does, so
		// the two rates compare directly.
		state.SetBytesProcessed(state.iterations() * int64_t(picture.Pixels.size() * 4));
	}
	BENCHMARK(BM_YuvToBgra)->Unit(benchmark::kMicrosecond);

	void BM_MemcpyPicture(benchmark::State& state)
	{
		Picture picture;
		std::vector<uint32_t> source(picture.Pixels.size(), 0xFF808080u);
		for (auto _ : state)
		{
			std::memcpy(picture.Pixels.data(), source.data(), source.size() * 4);
			benchmark::DoNotOptimize(picture.Pixels.data());
		}
		state.SetBytesProcessed(state.iterations() * int64_t(picture.Pixels.size() * 4));
	}
	BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMicrosecond);

	void BM_Indeo5Film(benchmark::State& state)
	{
		const char* film = std::getenv("VELTRIN_BENCH_MOVIE");
		if (!film || !*film)
		{
			// SkipWithError only marks the run as failed. The return is what keeps a null or empty
			// path from reaching VideoPlayer::Create.
			state.SkipWithError("VELTRIN_BENCH_MOVIE is not set");
			return;
		}
		int64_t pictures = 0;
		double filmRate = 0.0;
		for (auto _ : state)
		{
			std::unique_ptr<VideoPlayer> player = VideoPlayer::Create(film);
			// The frame index at 1000 seconds over 1000 is the film's own rate: index 15000 gives
			// 15. It is reported beside the decoding rate to show the headroom.
			filmRate = player->GetFrameIndexAt(1000.0) / 1000.0;
			while (player->DecodeNextChunk())
			{
				while (player->TakeNextFrame())
					pictures++;
			}
		}
		state.SetItemsProcessed(pictures);
		state.counters["film_fps"] = filmRate;
	}
	// One iteration decodes the film to its end. Left to itself, the library could repeat the
	// whole film to fill its minimum time.
	BENCHMARK(BM_Indeo5Film)->Unit(benchmark::kMillisecond)->Iterations(1);
}
