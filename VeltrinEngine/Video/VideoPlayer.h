#pragma once

#include "Video/AviFile.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioSource;
class IAudioDecoder;
class IVideoDecoder;

// One decoded picture: width x height 32-bit pixels in B, G, R, A byte order, top row first.
struct MovieFrame
{
	int Width = 0;
	int Height = 0;
	std::vector<uint32_t> Pixels;
};

// Plays an AVI movie with an Indeo Video 5 picture stream and a Microsoft ADPCM sound stream: reads the
// file's chunks in order, decodes them through the VeltrinVideo decoders, queues the pictures and keeps
// the sound for the music stream, which takes it on its own thread.
class VideoPlayer
{
public:
	// Raises when the file cannot be read or lacks a usable picture and sound stream.
	static std::unique_ptr<VideoPlayer> Create(const std::string& path);
	// The same with a given picture decoder, for checks that need pictures no encoder can write.
	static std::unique_ptr<VideoPlayer> Create(const std::string& path, std::shared_ptr<IVideoDecoder> videoDecoder);
	static std::unique_ptr<VideoPlayer> Create(std::unique_ptr<AviSource> source, const std::string& name, std::shared_ptr<IVideoDecoder> videoDecoder);

	~VideoPlayer();

	// The number of the picture due at the play time: seconds x rate / scale of the picture stream, rounded down.
	int GetFrameIndexAt(double seconds) const;
	// Decodes the next chunk of the movie; false at its end. A chunk that does not decode raises.
	bool DecodeNextChunk();
	// The oldest queued picture (the one taken before is recycled), or null when none is queued. It stays
	// valid until the next call or the player's end.
	MovieFrame* TakeNextFrame();

	// Moves up to count sample frames of the decoded sound into out (interleaved 16-bit samples) and
	// returns how many it moved; safe while the game thread decodes.
	size_t ReadSound(int16_t* out, size_t count);
	// The decoded sound as a source for the music stream, which pulls it on the output device's thread
	// while this player decodes; it shares the sound with the player and may outlive it.
	std::unique_ptr<AudioSource> CreateAudioSource();
	int GetSoundChannels() const { return SoundChannels; }
	int GetSoundRate() const { return SoundRate; }

	const AviFile& GetFile() const { return File; }
	// The path or name it was opened with.
	const std::string& GetName() const { return Name; }

private:
	VideoPlayer() = default;
	void DecodePicture(const std::vector<uint8_t>& data);
	void DecodeSound(const std::vector<uint8_t>& data);

	std::string Name;
	std::unique_ptr<AviSource> Source;
	AviFile File;
	int VideoStream = -1;
	int SoundStream = -1;
	uint32_t Rate = 0;
	uint32_t Scale = 1;
	int SoundChannels = 0;
	int SoundRate = 0;
	size_t NextChunk = 0;

	std::shared_ptr<IVideoDecoder> VideoDecoder;
	std::shared_ptr<IAudioDecoder> AudioDecoder;
	std::deque<std::unique_ptr<MovieFrame>> Queued;
	std::unique_ptr<MovieFrame> Current;
	std::vector<std::unique_ptr<MovieFrame>> Spare;

	// The sound decoded so far, shared with the audio sources; Ended once the last chunk was read.
	struct DecodedSound
	{
		std::mutex Mutex;
		std::deque<int16_t> Samples;
		bool Ended = false;
	};
	std::shared_ptr<DecodedSound> Sound = std::make_shared<DecodedSound>();
	friend class MovieAudioSource;
};
