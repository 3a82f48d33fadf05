#pragma once

#include "Audio/AudioSource.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <memory>
#include <string>

// The sound output device chosen at start: OpenAL, or silence. The audio subsystem object owns it and
// calls it on the game thread only; a device that streams does so on a thread of its own.
class AudioDevice
{
public:
	virtual ~AudioDevice() = default;

	// "OpenAL" or "Silent".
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
