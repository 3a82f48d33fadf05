#pragma once

#include <cstdint>
#include <memory>

// The movie decoders of the VeltrinVideo library. The library exports only the two factories below; the
// decoders are used through these interfaces and destroyed with Release, which callers call from the
// deleter of the shared pointer that holds a decoder. No exception leaves the library: a factory returns
// null and Decode returns DecodeError when something fails.

#if defined(VELTRINVIDEO_BUILD)
#define VELTRINVIDEO_API __attribute__((visibility("default")))
#else
#define VELTRINVIDEO_API
#endif

namespace VideoDecode
{
	constexpr int NeedsInput = 0; // the data gave no output yet
	constexpr int OutputReady = 1;
	constexpr int Error = 2;
}

// Indeo Video 5 pictures to 32-bit pixels in B, G, R, A byte order (alpha 255), rows from the top.
class IVideoDecoder
{
public:
	// One compressed picture; the output stays valid until the next Decode or Release.
	virtual int Decode(const void* data, int size) = 0;
	virtual int GetWidth() = 0;
	virtual int GetHeight() = 0;
	virtual const uint32_t* GetPixels() = 0;
	virtual void Release() = 0;

protected:
	virtual ~IVideoDecoder() = default;
};

// Microsoft ADPCM blocks to interleaved signed 16-bit samples.
class IAudioDecoder
{
public:
	// Any number of whole blocks (a short last block included); the output stays valid until the next
	// Decode or Release.
	virtual int Decode(const void* data, int size) = 0;
	virtual const int16_t* GetSamples() = 0;
	// Sample frames (one sample of every channel) of the last output.
	virtual int GetSampleCount() = 0;
	virtual void Release() = 0;

protected:
	virtual ~IAudioDecoder() = default;
};

// Pictures of any size up to MaxVideoSide pixels wide and high.
VELTRINVIDEO_API IVideoDecoder* CreateVideoDecoder();
// One or two channels, a block alignment of at least 7 bytes per channel and at most MaxAudioBlockAlign.
VELTRINVIDEO_API IAudioDecoder* CreateAudioDecoder(int channels, int blockAlign);

namespace VideoLimits
{
	constexpr int MaxVideoSide = 4096;
	constexpr int MaxAudioBlockAlign = 65536;
}

// The deleter of the shared pointers that hold decoders.
struct DecoderRelease
{
	void operator()(IVideoDecoder* decoder) const
	{
		if (decoder)
			decoder->Release();
	}
	void operator()(IAudioDecoder* decoder) const
	{
		if (decoder)
			decoder->Release();
	}
};
