#pragma once

#include "Audio/LipSyncLetters.h"
#include "Audio/SoundSamples.h"
#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/MappedBytes.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class USound : public UObject
{
public:
	using UObject::UObject;

	// The format name and the file's bytes behind a skip offset (none in files before version 62).
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// Decodes Data into Samples, SampleRate, ChannelCount and Duration once; a sound that does not decode
	// raises its error ("Sound PACKAGE.NAME cannot be decoded: ...") each time and keeps no samples.
	void Decode();
	// Decode for a sound about to be heard or read: false, logged on the first failure only ("Sound
	// PACKAGE.NAME cannot play: ..."), when it does not decode or has no samples.
	bool TryDecode();
	// The length in seconds, decoding the sound first when it has none yet.
	float GetDuration();
	// The decoded samples as the output devices take them.
	SoundSamples GetSamples() const;

	// The data format ("wav", "mp3", "mp2") and the sound file's bytes (the package's, in place).
	NameString Format;
	MappedBytes Data;

	// Decoded on first use.
	Array<float> Samples;
	float Duration = 0.0f;
	int32_t SampleRate = 0;
	int32_t ChannelCount = 0;

	// Set when Decode failed, so a sound that cannot play is reported once and then left silent.
	bool DecodeFailed = false;

	// What the audio device hands back when the decoded sound is added to it.
	void* DeviceHandle = nullptr;

	bool Looping = false;
	int64_t LoopStart = 0;
	int64_t LoopEnd = 0;

	// The lip-sync letters (LipSyncLetters), computed from the decoded samples on first use, waiting for
	// a computation GetPhonemesIfReady started; none for a sound that does not decode or whose rate
	// carries no speech (one log line says why).
	const std::vector<char>& GetPhonemes();
	// The letters for the game thread: the first call starts their computation on a thread of its own
	// and gives null, as do the calls after it until the letters are there.
	const std::vector<char>* GetPhonemesIfReady();

	// Lip-sync letters, computed on first use.
	std::vector<char> Phonemes;
	bool PhonemesComputed = false;

private:
	// Decode, raising the decoder's own error.
	void DecodeSamples();
	// Decodes the sound for its letters: false, with its one log line, when it gets none.
	bool CanHavePhonemes();
	// The letters of a computation, or none (and a log line) when it raised.
	void TakePhonemes(const std::function<std::vector<char>()>& compute);
	// The computation GetPhonemesIfReady started; declared after Samples, which it reads, so that it ends
	// before they go.
	std::unique_ptr<LipSyncLetters::Job> PendingPhonemes;
};
