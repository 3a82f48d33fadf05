#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/AudioSource.h"
#include "UObject/USubsystem.h"
#include "Utils/Array.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <memory>
#include <string>

class UActor;
class ULevel;
class UMusic;
class UPawn;
class USound;
class UViewport;

// One channel of the audio subsystem: the sound it plays (null when idle), the actor that plays it (null
// once that actor is destroyed), the id the sound was played with and how it plays. Owns no storage.
struct SoundChannel
{
	USound* Sound = nullptr;
	UActor* Actor = nullptr;
	int32_t Id = 0;
	ChannelSettings Settings;
	// Loudness at the listener: the volume, less with distance, 0 at the radius and beyond.
	float Priority = 0.0f;
	// Started by the actor's AmbientSound; it loops and stops when the actor goes quiet or out of reach.
	bool Ambient = false;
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
	// Once per frame: the listener from the engine's camera, the ambient sounds, the channels (a channel
	// follows its actor, a finished one becomes idle, a speaking pawn gets its sound's lip-sync letter),
	// the music, the volumes, then the device.
	void Update();
	// Stops the music and every channel and forgets the viewport.
	void StopAllSounds();
	// Makes the source the music stream; without an output device it is dropped.
	void PlayMusic(std::unique_ptr<AudioSource> source);
	void StopMusic();
	// Updates the device with sound and speech at volume 0, then restores the volumes: what the
	// debugger's break does before it holds the game.
	void MuteForBreak();
	// An actor is destroyed: its ambient sounds stop and its other channels let go of it, so no channel
	// reaches it again; the sounds it played play on where they are.
	void NoteDestroy(UActor* actor);

	// The id of a sound: the actor's index << 4 | slot << 1 | the no-override bit. Slot 0 takes a fresh
	// number from NextSoundId instead of the actor's index, so such sounds never replace one another.
	int32_t CreateSoundId(UActor* actor, int32_t slot, bool noOverride);
	// Starts the sound on the channel already playing the id (unless the playing one has the no-override
	// bit), else on the channel of lowest priority below the new sound's. A radius of 0 or less becomes
	// 1500. False when it did not start: no viewport, device or sound, a sound that does not decode, or no
	// channel it may take.
	bool PlaySound(UActor* actor, int32_t id, USound* sound, const vec3& location, float volume, float radius, float pitch);
	// Stops the channel playing the id for the actor.
	void StopSound(UActor* actor, int32_t id);
	// The volume settings (clamped to 0 to 255), then the update.
	void SetMusicVolume(int32_t volume);
	void SetSoundVolume(int32_t volume);
	void SetSpeechVolume(int32_t volume);
	// Follows the song and section of the viewport's player: a change starts that song from the section's
	// order position (section 255: no music) or stops the music.
	void UpdateMusic();
	// One line per channel: "Channel %2i: Vol: %05.2f %s" with the sound's name, or "Channel %2i: None".
	void GetChannelStats(Array<std::string>& lines);

	GCHeader* MarkReferences(GCHeader* markList) override;

	// Sounds of slot 4 are the actors' ambient sounds, of slot 5 speech.
	static constexpr int32_t AmbientSlot = 4;
	static constexpr int32_t SpeechSlot = 5;
	static constexpr float DefaultRadius = 1500.0f;
	// The Channels setting comes from the game's ini; more channels than this are not made.
	static constexpr int32_t MaxChannels = 256;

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

private:
	void UpdateListener();
	void UpdateAmbientSounds(ULevel* level);
	ChannelSettings AmbientSettings(UActor* actor) const;
	void UpdateChannels();
	float Priority(const ChannelSettings& settings) const;
	// Decodes and adds the sound to the device; false (logged once per sound) when it does not decode.
	bool PrepareSound(USound* sound);
	void StopChannel(size_t index);
	// The pawn that speaks through the channel (a sound of its speech slot) when the game's pawns have
	// the talk fields that the scripts read ("DeusEx"); null otherwise.
	static UPawn* SpeakingPawn(const SoundChannel& channel);
	// While the speech plays: speaking, and the letter of the sound where the device plays it.
	void UpdateTalk(size_t index);
	// Once it stopped or played out: no longer speaking, the mouth at rest.
	static void EndTalk(const SoundChannel& channel);
	// The channel choice of PlaySound, for played and ambient sounds alike.
	bool Start(UActor* actor, int32_t id, USound* sound, const ChannelSettings& settings, bool ambient);

	vec3 ListenerLocation = vec3(0.0f);
	Rotator ListenerRotation;
};
