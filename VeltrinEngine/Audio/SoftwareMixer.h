#pragma once

#include "Audio/AudioSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A sound ready for the mixer: interleaved samples (one or two channels) at the mixer's rate.
struct MixerSound
{
	int Channels = 1;
	std::vector<float> Samples;

	int64_t Frames() const { return Channels ? static_cast<int64_t>(Samples.size()) / Channels : 0; }
};

// The software mixer: a fixed number of sound channels and one music stream mixed into float stereo at
// one rate. The game thread queues commands and hands them over once per frame (Submit); the output
// thread renders blocks (Render) and takes the handed-over commands at the start of each. The two share
// nothing outside the mixer's mutex.
class SoftwareMixer
{
public:
	SoftwareMixer(int rate, int channelCount);

	int GetRate() const { return Rate; }
	int GetChannelCount() const { return ChannelCount; }

	// Game thread: commands, kept until Submit. A channel number outside the mixer is ignored.
	// Volume 0 to 1, pan -1 (left) to 1 (right), pitch a rate factor (0 or less: 1).
	void Play(int channel, std::shared_ptr<const MixerSound> sound, float volume, float pan, float pitch, bool loop);
	void Update(int channel, float volume, float pan, float pitch);
	void Stop(int channel);
	// The music stream in place of the current one (null stops it) and its volume.
	void SetMusic(std::unique_ptr<AudioSource> source);
	void SetMusicVolume(float volume);
	// Hands the queued commands to the output thread.
	void Submit();
	// Game thread: whether a channel still plays, as of the last rendered block.
	bool IsPlaying(int channel) const;
	// Game thread: the frame of its sound a channel has reached, as of the last rendered block (0 when idle).
	double GetPosition(int channel) const;
	// Game thread: whether the music has a source not yet played to its end, and the frames it has played.
	bool IsMusicPlaying() const;
	uint64_t GetMusicFramesPlayed() const;

	// Output thread: mixes frames of stereo into output (2 x frames floats). Returns how many frames,
	// from the block's start, a sound or the music still played in; fewer than asked once all have ended.
	size_t Render(float* output, size_t frames);

private:
	struct Command
	{
		enum class Kind { Play, Update, Stop, Music, MusicVolume };
		Kind Type = Kind::Stop;
		int Channel = 0;
		std::shared_ptr<const MixerSound> Sound;
		std::unique_ptr<AudioSource> Music;
		float Volume = 0.0f, Pan = 0.0f, Pitch = 1.0f;
		bool Loop = false;
	};

	struct Voice
	{
		std::shared_ptr<const MixerSound> Sound;
		double Position = 0.0;
		float Volume = 0.0f, Pan = 0.0f, Pitch = 1.0f;
		bool Loop = false;
	};

	static Command Make(Command::Kind type, int channel);
	void Apply(Command& command);
	// Mixes one voice into the block; returns the frames it played before it ended.
	size_t MixVoice(Voice& voice, float* output, size_t frames);
	size_t MixMusic(float* output, size_t frames);

	int Rate;
	int ChannelCount;

	// Game thread only.
	std::vector<Command> Queued;

	// Under the mutex.
	mutable std::mutex Mutex;
	std::vector<Command> Submitted;
	std::vector<bool> Playing;
	std::vector<double> Positions;
	bool MusicPlaying = false;
	uint64_t MusicFramesPlayed = 0;

	// Output thread only.
	std::vector<Voice> Voices;
	std::unique_ptr<AudioSource> Music;
	float MusicVolume = 1.0f;
	std::vector<float> MusicBuffer;
	double MusicPosition = 0.0;
	size_t MusicFrames = 0;
	bool MusicEnded = false;
};
