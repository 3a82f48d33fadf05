#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

#include "VeltrinFoundation/RuntimeLibrary.h"
#include "RuntimeSonames.h"

// libavcodec and libavutil are opened on first use instead of being linked: with what they pull in they are
// about fifty libraries, and loading them at start took most of a program's start-up although few runs
// decode a movie. Each library that includes this header keeps its own table; the handles stay open for
// the life of the process.
#define VELTRIN_AV_FUNCTIONS(X) \
	X(avcodec_find_decoder) X(avcodec_find_encoder) X(avcodec_alloc_context3) X(avcodec_open2) \
	X(avcodec_free_context) X(avcodec_send_packet) X(avcodec_receive_frame) X(avcodec_send_frame) \
	X(avcodec_receive_packet) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_new_packet) \
	X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_frame_get_buffer) X(av_log_set_level) \
	X(av_pix_fmt_desc_get) X(av_channel_layout_default) X(av_channel_layout_copy) X(av_dict_set_int) \
	X(av_dict_free)

struct AvLibrary : RuntimeLibraryTable<AvLibrary>
{
	VELTRIN_AV_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

	static constexpr const char* Sonames[] = { VELTRIN_SONAME_AVCODEC, VELTRIN_SONAME_AVUTIL };
	static constexpr const char* Purpose = "movies";
	void FindAll(RuntimeLibrary& libraries) { VELTRIN_AV_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
};
