#pragma once

#include "Audio/AudioSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RuntimeLibraryUse;

// A sound decoded into interleaved float samples (-1 .. 1).
struct DecodedSound
{
	int Rate = 0;
	int Channels = 0;
	std::vector<float> Samples;

	int64_t Frames() const { return Channels ? static_cast<int64_t>(Samples.size()) / Channels : 0; }
	double Seconds() const { return Rate ? static_cast<double>(Frames()) / Rate : 0.0; }
};

// Decodes a sound file held in memory by its stored format name ("wav", "mp3", "mp2", "ogg", "flac",
// compared without case). A format the data does not match, or a header that lies (no channels, a rate of
// 0, more frames than the bytes hold), raises an Exception::Throw error ("mp3dec_ex_open_buf failed: "
// and what failed for MP3 and MP2); the decoded size is bounded by the stored size.
DecodedSound DecodeSound(const std::string& format, const uint8_t* data, size_t size);

// The tables of the decoders and the resampler, which are opened when a sound first needs them.
std::vector<RuntimeLibraryUse> SoundDecoderLibraries();

// Converts interleaved samples to another rate with a band-limited resampler; the same samples when
// the rates are equal.
std::vector<float> ResampleSound(const std::vector<float>& samples, int channels, int fromRate, int toRate);

// Writes interleaved float samples as a 16-bit PCM WAV file; Exception::Throw when it cannot be written.
void SaveWavFile(const std::string& path, int rate, int channels, const float* samples, size_t count);

// A music player's source from a file, by the path's extension compared exactly with its dot: ".mp3" and
// ".mp2" an MP3 source, ".ogg" an Ogg Vorbis source (the only one that loops when asked), ".flac" a FLAC
// source and ".wav" a WAV source; any other extension gives null. A file that cannot be read or decoded
// raises an Exception::Throw error ("mp3dec_ex_open_buf failed on PATH: " and what failed for MP3).
std::unique_ptr<AudioSource> CreateAudioSource(const std::string& path, bool loop);

// A tracker module (or any music format the module library reads) held in memory as a source of float
// stereo at the rate given, from the subsong given (-1: all of them), repeating without end when asked,
// starting at an order position (one outside the song starts at its beginning).
// Exception::Throw when the data is not a module.
std::unique_ptr<AudioSource> CreateModuleSource(const uint8_t* data, size_t size, int rate, int subsong, bool repeat, int startOrder = 0);
