#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/PcmOutput.h"
#include "Audio/SoftwareMixer.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Output through the software mixer: sounds resampled to the mixer's rate when added, each channel placed
// by its distance and side from the listener, the music stream mixed in. With a PCM output an output thread
// pulls the mixer block by block and writes the blocks out; without one the caller pulls (Pull). The
// game thread queues the mixer's commands and hands them over in Update; the thread takes them under the
// mixer's mutex at the start of each block, so the two share nothing else.
class MixerAudioDevice : public AudioDevice
{
public:
	// Frames the output thread mixes at a time.
	static constexpr size_t BlockFrames = 512;
	// The longest sound the mixer takes: ten minutes at 44,100 Hz in stereo are about 200 MB of samples.
	static constexpr double MaxMixedSeconds = 600.0;

	// Starts the output thread when an output is given; latency is the milliseconds the thread may run
	// ahead of the clock when the output does not pace it.
	MixerAudioDevice(int rate, int channelCount, std::unique_ptr<PcmOutput> output, int latencyMilliseconds = 40);
	~MixerAudioDevice() override;
	MixerAudioDevice(const MixerAudioDevice&) = delete;
	MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

	std::string GetName() const override { return "Mixer"; }
	void SetListener(const vec3& location, const Rotator& rotation) override;
	void SetVolumes(float music, float sound, float speech) override;
	void PlayMusic(std::unique_ptr<AudioSource> source) override;
	void Update() override;
	double GetMusicSecondsPlayed() const override;
	bool IsMusicPlaying() const override;

	void* AddSound(void* handle, const SoundSamples& sound) override;
	void PlayChannel(int channel, void* handle, const ChannelSettings& settings, bool loop) override;
	void UpdateChannel(int channel, const ChannelSettings& settings) override;
	void StopChannel(int channel) override;
	bool IsChannelPlaying(int channel) const override;
	double GetChannelSeconds(int channel) const override;

	// Without an output thread: mixes frames of float stereo (2 x frames values) into output.
	void Pull(float* output, size_t frames);
	// The output's failure, once the output thread stopped on it; empty while it runs.
	std::string GetOutputError() const;

	// A channel's level and side: its volume, falling to 0 at the radius, and pan -1 (left) to 1 (right)
	// from the listener's facing.
	struct Placement
	{
		float Volume = 0.0f;
		float Pan = 0.0f;
	};
	static Placement Place(const ChannelSettings& settings, const vec3& listener, const Rotator& facing, float volume);

private:
	struct Channel
	{
		bool Active = false;
		// Played since the last hand-over, so the mixer does not know of it yet.
		bool Started = false;
		ChannelSettings Settings;
	};

	Channel* Find(int channel);
	void Send(int channel, const Channel& state);
	void OutputThreadMain();

	SoftwareMixer Mixer;
	std::unique_ptr<PcmOutput> Output;
	int LatencyMilliseconds;

	// Game thread only.
	std::unordered_map<uintptr_t, std::shared_ptr<const MixerSound>> Sounds;
	std::vector<Channel> Channels;
	vec3 ListenerLocation = vec3(0.0f);
	Rotator ListenerRotation;
	float SoundVolume = 1.0f;
	float SpeechVolume = 1.0f;
	// Music handed over since the last Update, which the mixer does not know of yet.
	bool MusicPending = false;
	bool MusicHandedOver = false;

	std::atomic<bool> StopThread{ false };
	std::atomic<bool> OutputFailed{ false };
	std::string OutputError; // written by the thread before OutputFailed is set
	bool ErrorReported = false;
	std::thread OutputThread;
};
