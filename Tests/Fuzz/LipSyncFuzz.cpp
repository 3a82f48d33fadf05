// The lip-sync letters of any sound: a sound file decoded as the engine decodes a sound's data, or raw
// samples with any rate and channel count, gives letters of the fixed set only, one for each letter step
// of its length, for a bounded work per letter; a layout that cannot carry speech (no channels, a rate
// below the lowest) gives none without any work; letters computed off the thread are the same.
//
// Input: a byte choosing the kind (value % 3), then
//   0  a WAV file (the rest);
//   1  an MP3 or MP2 file (the rest);
//   2  raw samples: the rate (4 bytes, little-endian, signed), the channel count (1 signed byte), then
//      32-bit floats, not-a-number and infinities included.

#include "FuzzSupport.h"

#include "Audio/LipSyncLetters.h"
#include "Audio/SoundDecoder.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace
{
	// A 2048-sample window, its transform and a 1025-bin spectrum smoothed over at most 83 bins, with room.
	constexpr uint64_t StepsPerLetter = 100000;

	void CheckLetters(const std::vector<float>& samples, int channels, int rate)
	{
		LipSyncLetters::Work work;
		std::vector<char> letters = LipSyncLetters::Compute(samples, channels, rate, &work);
		for (char letter : letters)
			fuzz::Check(std::string_view("XAEOUMFT").find(letter) != std::string_view::npos, "a letter of the set");
		if (!LipSyncLetters::Refusal(channels, rate).empty())
		{
			fuzz::Check(letters.empty() && work.SamplesMixed == 0 && work.Letters == 0 && work.LetterSteps == 0, "a refused layout costs nothing");
			return;
		}
		const uint64_t frames = samples.size() / static_cast<size_t>(channels);
		const uint64_t steps = (frames * LipSyncLetters::LettersPerSecond + static_cast<uint64_t>(rate) - 1) / static_cast<uint64_t>(rate);
		fuzz::Check(letters.size() == steps && work.Letters == steps, "a letter for each step of the sound's length");
		fuzz::Check(work.LetterSteps <= steps * StepsPerLetter, "bounded work per letter");
		fuzz::Check(work.SamplesMixed == frames * static_cast<uint64_t>(channels), "each sample mixed once");
		if (letters.size() <= 256)
		{
			LipSyncLetters::Job job(samples, channels, rate);
			fuzz::Check(job.Take() == letters, "the background letters are the same");
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const int kind = data[0] % 3;
	data++;
	size--;
	if (kind == 2)
	{
		if (size < 5)
			return 0;
		int32_t rate = 0;
		std::memcpy(&rate, data, 4);
		const int channels = static_cast<int8_t>(data[4]);
		std::vector<float> samples((size - 5) / sizeof(float));
		if (!samples.empty())
			std::memcpy(samples.data(), data + 5, samples.size() * sizeof(float));
		CheckLetters(samples, channels, rate);
		return 0;
	}
	try
	{
		DecodedSound sound = DecodeSound(kind == 0 ? "wav" : "mp3", data, size);
		CheckLetters(sound.Samples, sound.Channels, sound.Rate);
	}
	catch (const std::runtime_error&)
	{
	}
	return 0;
}
