#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The samples of a WAV file (16-bit or 32-bit float PCM) as floats, interleaved.
struct WavData
{
	int Rate = 0;
	int Channels = 0;
	std::vector<float> Samples;

	size_t Frames() const { return Channels ? Samples.size() / static_cast<size_t>(Channels) : 0; }
};

// Reads a WAV file; a file still being written (a data size of 0 or too large) gives what is there.
// Raises std::runtime_error for a file that is not a WAV file of those formats.
WavData ReadWav(const std::string& path);

// The figures of a stretch of a WAV file's frames [begin, end): its length in seconds, the frequency of
// its tone (from the rising zero crossings of the first channel) and its level (RMS of all samples).
struct WavFigures
{
	int Rate = 0;
	int Channels = 0;
	double Seconds = 0.0;
	double PeakHz = 0.0;
	double Rms = 0.0;
};
WavFigures AnalyzeWav(const WavData& wav, size_t begin = 0, size_t end = static_cast<size_t>(-1));
