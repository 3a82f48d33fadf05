#pragma once

#include "VeltrinVideo/VeltrinVideo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Fixtures for the movie code: tones encoded as Microsoft ADPCM by libavcodec's encoder (test side only),
// libavcodec's own ADPCM decoder as the reference, and AVI files written chunk by chunk.

// A two-tone sine wave, interleaved 16-bit samples.
std::vector<int16_t> MakeTone(int channels, int rate, double seconds);

// The samples as ADPCM blocks of blockAlign bytes each (the last one padded with silence).
std::vector<std::vector<uint8_t>> EncodeAdpcmBlocks(const std::vector<int16_t>& samples, int channels, int rate, int blockAlign);

// libavcodec's decoding of one block, interleaved.
std::vector<int16_t> DecodeAdpcmWithLibavcodec(const std::vector<uint8_t>& block, int channels, int blockAlign);

// What a test AVI holds: an IV50 video stream whose pictures are the bytes videoPicture gives for each
// index (no free encoder writes Indeo Video 5), and a Microsoft ADPCM sound stream of a tone.
struct TestAvi
{
	int Width = 320;
	int Height = 240;
	int Rate = 15; // pictures per second = Rate / Scale
	int Scale = 1;
	double Seconds = 2.0;
	int Channels = 2;
	int SampleRate = 22050;
	int BlockAlign = 2048;
	bool RecordLists = true; // pictures and sound in "LIST rec " chunks
	bool Index = true; // an idx1 chunk after the movie data
	std::function<std::vector<uint8_t>(int index)> VideoPicture;

	int FrameCount() const;
	std::vector<uint8_t> Write() const;
};

// Stands in for the Indeo Video 5 decoder: a picture chunk's first two bytes are its number, and the
// picture is 4 x 3 pixels of that number. A chunk starting with 0xEE is an error.
class FakeVideoDecoder : public IVideoDecoder
{
public:
	int Decode(const void* data, int size) override;
	int GetWidth() override { return 4; }
	int GetHeight() override { return 3; }
	const uint32_t* GetPixels() override { return Pixels.data(); }
	void Release() override {}

	std::vector<uint32_t> Pixels;
	int Decoded = 0;
};
