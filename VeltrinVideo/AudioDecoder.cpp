/*
 * Decodes Microsoft ADPCM chunks to interleaved 16-bit samples through libavcodec. The factory
 * checks the parameters and opens the codec before it hands out an object; each Decode then cuts
 * its input into blocks, sends every block as one packet and gathers the returned frames in a
 * single buffer. The getters read that buffer, which the next Decode clears, so callers must take
 * the samples first.
 */
#include "VeltrinVideo/AvCodec.h"
#include "VeltrinVideo/VeltrinVideo.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
	class AudioDecoder final : public IAudioDecoder
	{
	public:
		AudioDecoder(int channels, int blockAlign) : Channels(channels), BlockAlign(blockAlign) {}

		bool Open()
		{
			// Fails when the libraries did not load or lack the codec. The fields below must be
			// set before Av.Open, which reads them.
			if (!Av.Allocate(AV_CODEC_ID_ADPCM_MS))
				return false;
			AVCodecContext* context = Av.Context.get();
			AvLibrary::Get().av_channel_layout_default(&context->ch_layout, Channels);
			context->block_align = BlockAlign;
			context->sample_rate = 22050; // the decoder needs one; the samples do not depend on it
			return Av.Open();
		}

		// Each block is decoded on its own, so that a chunk holding several gives all their samples.
		int Decode(const void* data, int size) override
		{
			Samples.clear();
			// Null data is accepted with size 0 and ends as NeedsInput.
			if (size < 0 || (size > 0 && !data))
				return VideoDecode::Error;
			const uint8_t* bytes = static_cast<const uint8_t*>(data);
			try
			{
				// With a BlockAlign of 1024, 2500 bytes are decoded as 1024, 1024 and 452.
				for (int offset = 0; offset < size; offset += BlockAlign)
				{
					if (!DecodeBlock(bytes + offset, std::min(BlockAlign, size - offset)))
						return VideoDecode::Error;
				}
			}
			catch (const std::bad_alloc&)
			{
				// Growing the buffers can throw, and no exception may leave the library.
				return VideoDecode::Error;
			}
			return Samples.empty() ? VideoDecode::NeedsInput : VideoDecode::OutputReady;
		}

		const int16_t* GetSamples() override { return Samples.data(); }
		int GetSampleCount() override { return int(Samples.size() / size_t(Channels)); }
		void Release() override { delete this; }

	private:
		bool DecodeBlock(const uint8_t* block, int size)
		{
			if (!FillPacket(Av.Packet.get(), block, size) || AvLibrary::Get().avcodec_send_packet(Av.Context.get(), Av.Packet.get()) < 0)
				return false;
			while (true)
			{
				int received = AvLibrary::Get().avcodec_receive_frame(Av.Context.get(), Av.Frame.get());
				// EAGAIN means the block is drained and the decoder wants the next packet; other
				// negative results are failures.
				if (received == AVERROR(EAGAIN))
					return true;
				if (received < 0)
					return false;
				bool appended = Append();
				AvLibrary::Get().av_frame_unref(Av.Frame.get());
				if (!appended)
					return false;
			}
		}

		// Interleaved output is copied; planar output is interleaved here.
		bool Append()
		{
			int count = Av.Frame->nb_samples;
			// GetSampleCount divides by Channels, so a frame with another channel count would
			// break the interleaving.
			if (count < 0 || Av.Frame->ch_layout.nb_channels != Channels)
				return false;
			size_t start = Samples.size();
			Samples.resize(start + size_t(count) * size_t(Channels));
			int16_t* out = Samples.data() + start;
			if (Av.Frame->format == AV_SAMPLE_FMT_S16)
				memcpy(out, Av.Frame->extended_data[0], size_t(count) * size_t(Channels) * sizeof(int16_t));
			else if (Av.Frame->format == AV_SAMPLE_FMT_S16P)
			{
				// In stereo, sample 3 of plane 1 lands at out[3 * 2 + 1], index 7.
				for (int c = 0; c < Channels; c++)
				{
					const int16_t* plane = reinterpret_cast<const int16_t*>(Av.Frame->extended_data[c]);
					for (int i = 0; i < count; i++)
						out[size_t(i) * size_t(Channels) + size_t(c)] = plane[i];
				}
			}
			else
				return false;
			return true;
		}

		~AudioDecoder() override = default;

		int Channels;
		int BlockAlign;
		AvDecoder Av;
		std::vector<int16_t> Samples;
	};
}

IAudioDecoder* CreateAudioDecoder(int channels, int blockAlign)
{
	// The lower bound also keeps blockAlign positive, without which the loop in Decode would not
	// advance.
	if (channels < 1 || channels > 2 || blockAlign < 7 * channels || blockAlign > VideoLimits::MaxAudioBlockAlign)
		return nullptr;
	SilenceAvLog();
	AudioDecoder* decoder = new (std::nothrow) AudioDecoder(channels, blockAlign);
	if (decoder && !decoder->Open())
	{
		decoder->Release();
		return nullptr;
	}
	return decoder;
}
