#pragma once

#include "Audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// Output through OpenAL: a context at the output rate, the listener with the linear distance model (a
// channel falls silent at its radius), one source per sound channel playing the sounds' buffers, and
// one streamed music source fed by a thread of its own. The game thread hands a new music source over
// under a mutex and says so through an atomic flag; only the thread uses the source it took, and it
// destroys the source it replaced once it no longer reads from it.
class OpenALAudioDevice : public AudioDevice
{
public:
	// Opens the default output and starts the music thread; raises naming the step that failed.
	explicit OpenALAudioDevice(int outputRate);
	~OpenALAudioDevice() override;
	OpenALAudioDevice(const OpenALAudioDevice&) = delete;
	OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

	std::string GetName() const override { return "OpenAL"; }
	void SetListener(const vec3& location, const Rotator& rotation) override;
	void SetVolumes(float music, float sound, float speech) override;
	void PlayMusic(std::unique_ptr<AudioSource> source) override;
	void Update() override;
	void* AddSound(void* handle, const SoundSamples& sound) override;
	void PlayChannel(int channel, void* handle, const ChannelSettings& settings, bool loop) override;
	void UpdateChannel(int channel, const ChannelSettings& settings) override;
	void StopChannel(int channel) override;
	bool IsChannelPlaying(int channel) const override;
	double GetChannelSeconds(int channel) const override;
	double GetMusicSecondsPlayed() const override;
	bool IsMusicPlaying() const override { return MusicActive.load(); }

	// Each music buffer holds this fraction of a second; the thread keeps BufferCount of them queued.
	static constexpr int BuffersPerSecond = 20;
	static constexpr int BufferCount = 4;

private:
	// The channel's source, made on first use; 0 when OpenAL has no more sources.
	ALuint ChannelSource(int channel);
	void ApplySettings(size_t channel);

	void MusicThreadMain();
	void TakeNewMusic();
	void ServeMusic();
	// Fills one buffer from the current music and queues it; false when the music had nothing more.
	bool QueueBuffer(ALuint buffer);

	ALCdevice* Device = nullptr;
	ALCcontext* Context = nullptr;
	ALuint MusicSource = 0;
	ALuint MusicBuffers[BufferCount] = {};

	// Game thread only: the sounds' buffers by handle, and per channel its source and settings.
	std::unordered_map<uintptr_t, ALuint> SoundBuffers;
	std::vector<ALuint> ChannelSources;
	std::vector<ChannelSettings> Settings;
	float SoundVolume = 1.0f;
	float SpeechVolume = 1.0f;

	std::mutex MusicMutex;
	std::unique_ptr<AudioSource> PendingMusic; // under MusicMutex
	std::atomic<bool> MusicChanged{ false };
	std::atomic<bool> StopThread{ false };
	std::atomic<bool> MusicActive{ false };
	std::atomic<float> MusicVolume{ 1.0f };
	// Microseconds of music played, so the game thread can read it without a lock.
	std::atomic<uint64_t> MicrosecondsPlayed{ 0 };

	// Owned by the music thread.
	std::unique_ptr<AudioSource> CurrentMusic;
	std::deque<std::pair<ALuint, uint64_t>> QueuedFrames; // buffer and the frames it holds
	std::vector<float> FloatBlock;
	std::vector<int16_t> PcmBlock;

	std::thread MusicThread;
};

// Fills frames of stereo (or mono) 16-bit samples from a source: the source's first two channels,
// silence where it has run dry. Returns the frames the source gave.
size_t PullPcm16(AudioSource& source, std::vector<float>& floatBlock, int16_t* output, size_t frames, int outputChannels);
