#pragma once

#include "Audio/AudioDevice.h"
#include "UObject/USubsystem.h"
#include "Utils/Array.h"

#include <cstdint>
#include <memory>
#include <string>

class UMusic;
class UViewport;

// One playing channel of the audio subsystem; its fields come with the audio subsystem. Owns no storage.
struct SoundChannel
{
};

// The audio subsystem object: the listener's viewport, the output device, the channels and the music
// now streamed, and the settings, which are named after the ini keys that hold them.
class UVeltrinAudioDevice : public UAudioSubsystem
{
public:
	using UAudioSubsystem::UAudioSubsystem;

	// Destroys the output device; the engine calls it as it shuts down. Never fails.
	void ShutdownDevice() noexcept { OutputDevice.reset(); }

	std::string GetPropertyAsString(NameString name) override
	{
		return name == NameString("Class") ? ClassText(FullClassName) : UAudioSubsystem::GetPropertyAsString(name);
	}

	// The full script name of the class: the ini section of the settings.
	std::string FullClassName = "Engine.VeltrinAudioDevice";

	UViewport* AudioViewport = nullptr;
	std::unique_ptr<AudioDevice> OutputDevice;
	Array<SoundChannel> SoundChannels;
	UMusic* CurrentSong = nullptr;
	int32_t CurrentSongSection = 255;
	// Ids of sounds played without a slot count down from here; each id is made after the decrement.
	int32_t NextSoundId = 0x07FFFFFF;

	bool UseFilter = true;
	bool UseSurround = true;
	bool UseStereo = true;
	bool UseCDMusic = false;
	bool UseDigitalMusic = true;
	bool UseSpatial = true;
	bool UseReverb = true;
	bool Use3dHardware = true;
	bool LowSoundQuality = false;
	bool ReverseStereo = false;
	int32_t Latency = 40;
	int32_t OutputRate = 44100;
	int32_t Channels = 16;
	uint8_t MusicVolume = 160;
	uint8_t SoundVolume = 200;
	uint8_t SpeechVolume = 200;
	float AmbientFactor = 0.7f;
};
