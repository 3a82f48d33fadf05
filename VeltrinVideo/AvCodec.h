#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include <memory>

// Owners of libavcodec's objects, so that every path out of a decoder releases them.
struct AvCodecContextDeleter
{
	void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct AvPacketDeleter
{
	void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct AvFrameDeleter
{
	void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

using AvCodecContextPtr = std::unique_ptr<AVCodecContext, AvCodecContextDeleter>;
using AvPacketPtr = std::unique_ptr<AVPacket, AvPacketDeleter>;
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameDeleter>;

// The context, packet and frame of one libavcodec decoder.
struct AvDecoder
{
	// Finds the codec and allocates the three; the caller sets the context up and then opens it.
	bool Allocate(AVCodecID id)
	{
		Codec = avcodec_find_decoder(id);
		if (!Codec)
			return false;
		Context.reset(avcodec_alloc_context3(Codec));
		Packet.reset(av_packet_alloc());
		Frame.reset(av_frame_alloc());
		return Context && Packet && Frame;
	}
	bool Open() { return avcodec_open2(Context.get(), Codec, nullptr) >= 0; }

	const AVCodec* Codec = nullptr;
	AvCodecContextPtr Context;
	AvPacketPtr Packet;
	AvFramePtr Frame;
};

// Quiet libavcodec: a damaged packet is reported through the decoder's result, not on the console.
inline void SilenceAvLog()
{
	av_log_set_level(AV_LOG_QUIET);
}

// Loads size bytes into the packet with the zeroed padding libavcodec reads past the data.
inline bool FillPacket(AVPacket* packet, const void* data, int size)
{
	av_packet_unref(packet);
	if (av_new_packet(packet, size) < 0)
		return false;
	if (size > 0)
		memcpy(packet->data, data, size_t(size));
	return true;
}
