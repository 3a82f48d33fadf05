/*
 * Decodes Indeo 5 video through FFmpeg's libavcodec into 32-bit pixels. The factory opens a
 * decoder before handing it out, so a caller gets a ready object or null. A Decode call sends one
 * packet, asks for one picture and converts it into a buffer the decoder owns, which the getters
 * describe until a later picture replaces it.
 */
#include "VeltrinVideo/AvCodec.h"
#include "VeltrinVideo/PixelConversion.h"
#include "VeltrinVideo/VeltrinVideo.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
	class VideoDecoder final : public IVideoDecoder
	{
	public:
		bool Open()
		{
			if (!Av.Allocate(AV_CODEC_ID_INDEO5))
				return false;
			AVCodecContext* context = Av.Context.get();
			// The decoder sets its planes up for a size before the first picture header gives the real one.
			context->width = 320;
			context->height = 240;
			context->thread_count = 1;
			// Widening before the multiplication forms the product in 64 bits. A long thin picture
			// can stay within this area, so Convert still checks each side.
			context->max_pixels = int64_t(VideoLimits::MaxVideoSide) * VideoLimits::MaxVideoSide;
			return Av.Open();
		}

		int Decode(const void* data, int size) override
		{
			if (size < 0 || (size > 0 && !data) || !FillPacket(Av.Packet.get(), data, size))
				return VideoDecode::Error;
			int sent = AvLibrary::Get().avcodec_send_packet(Av.Context.get(), Av.Packet.get());
			if (sent < 0 && sent != AVERROR(EAGAIN))
				return VideoDecode::Error;
			int received = AvLibrary::Get().avcodec_receive_frame(Av.Context.get(), Av.Frame.get());
			// AVERROR(EAGAIN) is negative as well, so this test must precede the general one, or a
			// decoder merely waiting for data would report an error.
			if (received == AVERROR(EAGAIN))
				return VideoDecode::NeedsInput;
			if (received < 0)
				return VideoDecode::Error;
			bool converted = Convert();
			// The planes point into the frame's buffers, so it is released only after the
			// conversion, whether or not that succeeded.
			AvLibrary::Get().av_frame_unref(Av.Frame.get());
			return converted ? VideoDecode::OutputReady : VideoDecode::Error;
		}

		int GetWidth() override { return Width; }
		int GetHeight() override { return Height; }
		const uint32_t* GetPixels() override { return Pixels.data(); }
		void Release() override { delete this; }

	private:
		// Only 8-bit planar YUV pictures of a bounded size are taken.
		bool Convert()
		{
			const AVPixFmtDescriptor* format = AvLibrary::Get().av_pix_fmt_desc_get(AVPixelFormat(Av.Frame->format));
			if (!format || (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) || !(format->flags & AV_PIX_FMT_FLAG_PLANAR) ||
				format->nb_components < 3 || format->comp[0].depth != 8)
				return false;
			if (Av.Frame->width <= 0 || Av.Frame->height <= 0 || Av.Frame->width > VideoLimits::MaxVideoSide || Av.Frame->height > VideoLimits::MaxVideoSide)
				return false;
			YuvPlanes planes;
			for (int i = 0; i < 3; i++)
			{
				planes.Planes[i] = Av.Frame->data[i];
				planes.Strides[i] = Av.Frame->linesize[i];
				if (!planes.Planes[i] || planes.Strides[i] <= 0)
					return false;
			}
			planes.Width = Av.Frame->width;
			planes.Height = Av.Frame->height;
			// These are powers of two: with a shift of 2, a picture 320 wide has 80 chroma samples
			// per row.
			planes.ChromaShiftX = format->log2_chroma_w;
			planes.ChromaShiftY = format->log2_chroma_h;
			try
			{
				Pixels.resize(size_t(planes.Width) * size_t(planes.Height));
			}
			catch (const std::bad_alloc&)
			{
				return false;
			}
			ConvertYuvToBgra(planes, Pixels.data());
			// Set last, so a rejected picture leaves the earlier size and pixels in agreement.
			Width = planes.Width;
			Height = planes.Height;
			return true;
		}

		~VideoDecoder() override = default;

		AvDecoder Av;
		std::vector<uint32_t> Pixels;
		int Width = 0;
		int Height = 0;
	};
}

IVideoDecoder* CreateVideoDecoder()
{
	SilenceAvLog();
	VideoDecoder* decoder = new (std::nothrow) VideoDecoder();
	if (decoder && !decoder->Open())
	{
		// The destructor is private, so a failed decoder has to go through Release.
		decoder->Release();
		return nullptr;
	}
	return decoder;
}
