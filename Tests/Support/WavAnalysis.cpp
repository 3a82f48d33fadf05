/*
 * Decodes WAV files into float samples and measures a stretch of them, so that a test can check
 * recorded sound by length, pitch and level. ReadWav walks the file's chunks and converts the
 * samples; AnalyzeWav takes its result and relies on the positive rate and channel count that
 * ReadWav enforces.
 */
#include "Support/WavAnalysis.h"

#include "Support/TestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

WavData ReadWav(const std::string& path)
{
	std::string bytes = ReadTestFile(path);
	// Little-endian reads that give 0 past the end, so a truncated header ends up as an
	// unsupported format and not as a read out of bounds.
	auto u16 = [&](size_t at) { return at + 2 <= bytes.size() ? uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8) : uint16_t(0); };
	auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
	if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
		throw std::runtime_error("not a WAV file: " + path);
	int format = 0, bits = 0;
	WavData wav;
	size_t dataAt = 0, dataSize = 0;
	// The format has to come before the data, because the walk stops at the data chunk.
	for (size_t at = 12; at + 8 <= bytes.size();)
	{
		std::string id = bytes.substr(at, 4);
		size_t size = u32(at + 4);
		if (id == "fmt ")
		{
			format = u16(at + 8);
			wav.Channels = u16(at + 10);
			wav.Rate = static_cast<int>(u32(at + 12));
			bits = u16(at + 22);
			if (format == 0xFFFE)
				format = u16(at + 32); // the sub-format of an extensible header
		}
		else if (id == "data")
		{
			dataAt = at + 8;
			// The loop condition keeps dataAt within the file, so the subtraction cannot wrap.
			dataSize = std::min(size == 0 ? bytes.size() : size, bytes.size() - dataAt);
			break;
		}
		// Chunks are padded to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
		at += 8 + size + (size & 1);
	}
	bool pcm16 = format == 1 && bits == 16;
	bool float32 = format == 3 && bits == 32;
	if (wav.Channels <= 0 || wav.Rate <= 0 || (!pcm16 && !float32))
		throw std::runtime_error("unsupported WAV format: " + path);
	size_t count = dataSize / static_cast<size_t>(bits / 8);
	// Drops an incomplete last frame, so that the samples divide evenly among the channels.
	count -= count % static_cast<size_t>(wav.Channels);
	wav.Samples.resize(count);
	for (size_t i = 0; i < count; i++)
	{
		size_t at = dataAt + i * static_cast<size_t>(bits / 8);
		if (pcm16)
			wav.Samples[i] = static_cast<float>(static_cast<int16_t>(u16(at))) / 32768.0f;
		else
		{
			uint32_t raw = u32(at);
			std::memcpy(&wav.Samples[i], &raw, sizeof(float));
		}
	}
	return wav;
}

WavFigures AnalyzeWav(const WavData& wav, size_t begin, size_t end)
{
	WavFigures figures;
	figures.Rate = wav.Rate;
	figures.Channels = wav.Channels;
	// The end is clamped first and begin against it, so begin <= end holds and an out-of-range
	// stretch becomes empty.
	end = std::min(end, wav.Frames());
	begin = std::min(begin, end);
	size_t channels = static_cast<size_t>(wav.Channels);
	figures.Seconds = static_cast<double>(end - begin) / wav.Rate;

	double sum = 0.0;
	for (size_t i = begin * channels; i < end * channels; i++)
		sum += static_cast<double>(wav.Samples[i]) * wav.Samples[i];
	figures.Rms = end > begin ? std::sqrt(sum / static_cast<double>((end - begin) * channels)) : 0.0;

	// Rising zero crossings, placed between samples by interpolation; a silent stretch has none.
	double first = -1.0, last = -1.0;
	size_t crossings = 0;
	for (size_t frame = begin + 1; frame < end; frame++)
	{
		double a = wav.Samples[(frame - 1) * channels], b = wav.Samples[frame * channels];
		// The minimum step of 0.001 keeps tiny noise around zero from counting.
		if (a < 0.0 && b >= 0.0 && b - a > 0.001)
		{
			// With a = -0.1 and b = 0.3 the crossing lies 0.25 of a frame after the earlier
			// sample.
			double at = static_cast<double>(frame - 1) + (-a) / (b - a);
			if (first < 0.0)
				first = at;
			else
				crossings++;
			last = at;
		}
	}
	// The first crossing is not counted, so crossings is the number of whole periods between first
	// and last: 10 periods over 1000 frames at 44100 give 441 Hz.
	figures.PeakHz = crossings && last > first ? static_cast<double>(crossings) * wav.Rate / (last - first) : 0.0;
	return figures;
}
