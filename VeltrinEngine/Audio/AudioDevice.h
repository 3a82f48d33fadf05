#pragma once

#include "Audio/AudioSource.h"
#include "Audio/SoundSamples.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How one channel plays its sound: where it is in the world, its volume (0 to 1, before the device's
// sound or speech volume), the distance at which it falls silent and its pitch (a rate factor).
struct ChannelSettings
{
	vec3 Location = vec3(0.0f);
	float Volume = 1.0f;
	float Radius = 1500.0f;
	float Pitch = 1.0f;
	// Speech follows the speech volume, everything else the sound volume.
	bool Speech = false;
};

// The sound output device chosen at start: OpenAL, the software mixer on ALSA, or silence. The audio subsystem object owns it and
// calls it on the game thread only; a device that streams does so on a thread of its own.
class AudioDevice
{
public:
	virtual ~AudioDevice() = default;

	// "OpenAL", "Mixer" or "Silent".
	virtual std::string GetName() const = 0;

	// The listener: where the camera is and where it looks.
	virtual void SetListener(const vec3& location, const Rotator& rotation) = 0;
	// Volumes from 0 to 1 of the music stream, of sounds and of speech.
	virtual void SetVolumes(float music, float sound, float speech) = 0;
	// Makes the source the music stream in place of the current one; null stops the stream. A device
	// that does not keep the source destroys it.
	virtual void PlayMusic(std::unique_ptr<AudioSource> source) = 0;
	// Once per frame, after the listener and volumes were set.
	virtual void Update() = 0;

	// Registers a sound's decoded samples with the device, unless handle is one this device made for them
	// already, and returns the handle the sound keeps: the device's new one, or the given one when the device
	// took nothing (no frames, no rate, an output error). A handle is never reused, so one that another
	// device made is simply not this device's.
	virtual void* AddSound(void* handle, const SoundSamples& /*sound*/) { return handle; }
	// Channels are numbered from 0; the device makes its voices as channels are first used. A sound is
	// added before it plays; a handle the device did not make plays nothing.
	virtual void PlayChannel(int /*channel*/, void* /*handle*/, const ChannelSettings& /*settings*/, bool /*loop*/) {}
	virtual void UpdateChannel(int /*channel*/, const ChannelSettings& /*settings*/) {}
	virtual void StopChannel(int /*channel*/) {}
	// Whether the channel's sound still plays; false for a channel never used.
	virtual bool IsChannelPlaying(int /*channel*/) const { return false; }
	// How far into its sound the channel plays, in seconds of the sound (a higher pitch gets there
	// sooner; a loop starts again from 0); 0 for a channel that plays nothing.
	virtual double GetChannelSeconds(int /*channel*/) const { return 0.0; }

	// Seconds of music the device has played (handed to the output) since it was created.
	virtual double GetMusicSecondsPlayed() const = 0;
	// Whether the music stream has a source that is not yet played to its end.
	virtual bool IsMusicPlaying() const = 0;
};

// The output device that plays nothing: every source it is given is dropped.
class SilentAudioDevice : public AudioDevice
{
public:
	std::string GetName() const override { return "Silent"; }
	void SetListener(const vec3&, const Rotator&) override {}
	void SetVolumes(float, float, float) override {}
	void PlayMusic(std::unique_ptr<AudioSource> source) override { source.reset(); }
	void Update() override {}
	double GetMusicSecondsPlayed() const override { return 0.0; }
	bool IsMusicPlaying() const override { return false; }
};

// A decoded sound's samples as one or two channels (more play as their first two), for the devices to
// add; empty when the sound has no frames or no rate.
struct DeviceSamples
{
	int Channels = 0;
	std::vector<float> Samples;
};
DeviceSamples TakeDeviceSamples(const SoundSamples& sound);

// A sound handle that no device has handed out before: 1, 2, 3, ... for the life of the program.
void* NewSoundHandle();
