#pragma once

#include "VeltrinVideo/AvLibrary.h"

#include <cstring>
#include <memory>

// Owners of libavcodec's objects, so that every path out of a decoder releases them.
struct AvCodecContextDeleter
{
	void operator()(AVCodecContext* context) const { AvLibrary::Get().avcodec_free_context(&context); }
};
struct AvPacketDeleter
{
	void operator()(AVPacket* packet) const { AvLibrary::Get().av_packet_free(&packet); }
};
struct AvFrameDeleter
{
	void operator()(AVFrame* frame) const { AvLibrary::Get().av_frame_free(&frame); }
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
		if (!AvLibrary::Get().Loaded)
			return false;
		Codec = AvLibrary::Get().avcodec_find_decoder(id);
		if (!Codec)
			return false;
		Context.reset(AvLibrary::Get().avcodec_alloc_context3(Codec));
		Packet.reset(AvLibrary::Get().av_packet_alloc());
		Frame.reset(AvLibrary::Get().av_frame_alloc());
		return Context && Packet && Frame;
	}
	bool Open() { return AvLibrary::Get().avcodec_open2(Context.get(), Codec, nullptr) >= 0; }

	const AVCodec* Codec = nullptr;
	AvCodecContextPtr Context;
	AvPacketPtr Packet;
	AvFramePtr Frame;
};

// Quiet libavcodec: a damaged packet is reported through the decoder's result, not on the console.
inline void SilenceAvLog()
{
	if (AvLibrary::Get().Loaded)
		AvLibrary::Get().av_log_set_level(AV_LOG_QUIET);
}

// Loads size bytes into the packet with the zeroed padding libavcodec reads past the data.
inline bool FillPacket(AVPacket* packet, const void* data, int size)
{
	AvLibrary::Get().av_packet_unref(packet);
	if (AvLibrary::Get().av_new_packet(packet, size) < 0)
		return false;
	if (size > 0)
		memcpy(packet->data, data, size_t(size));
	return true;
}
