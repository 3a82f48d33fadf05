#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/AudioSource.h"
#include "UObject/USubsystem.h"
#include "Utils/Array.h"

#include <cstdint>
#include <memory>
#include <string>

class UActor;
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

	// Creates the output device that the launcher settings choose (OpenAL, unless silence is asked
	// for); when it cannot open, the game goes on silent and the log says why.
	void InitDevice();
	// Destroys the output device; the engine calls it as it shuts down. Never fails.
	void ShutdownDevice() noexcept;
	// The listener's viewport (null detaches the listener); a new viewport restarts the music.
	void SetViewport(UViewport* viewport);
	// Once per frame: the listener from the engine's camera, the volumes, then the device.
	void Update();
	// Stops the music and every channel and forgets the viewport.
	void StopAllSounds();
	// Makes the source the music stream; without an output device it is dropped.
	void PlayMusic(std::unique_ptr<AudioSource> source);
	void StopMusic();
	// Updates the device with sound and speech at volume 0, then restores the volumes: what the
	// debugger's break does before it holds the game.
	void MuteForBreak();
	// An actor is destroyed: its ambient sound stops and its channels let go of it. The channels come with
	// the sound code; until then there is nothing to let go of.
	void NoteDestroy(UActor* actor);

	// Reads the settings from a section of the system ini (None: its own); a missing key keeps one.
	void LoadConfig(NameString section) override;
	void SaveConfig() override;
	// One setting by name in its ini text form; "Class" gives the class text. Unknown names are logged.
	std::string GetPropertyAsString(NameString name) override;
	// Sets a setting from text; the text always goes to the ini, known name or not.
	void SetPropertyFromString(NameString name, const std::string& text) override;
	// The settings' names in member order, the order they are loaded, saved and matched.
	static Array<std::string> GetSettingNames();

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
