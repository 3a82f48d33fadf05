/*
 * Mixes the game's sounds, ambient sounds, speech and music for one viewport through a mixer,
 * OpenAL or silent output device. Sounds from PlaySound and from the ambient scan meet in Start,
 * which picks an entry of SoundChannels; the index of that entry is also the channel number on the
 * output device, so the two must stay in step. Update then moves, ranks and frees those channels
 * each time it runs and follows the player's song. Nothing plays on a channel until InitDevice has
 * made a device and SetViewport has sized the channel list.
 */
#include "UObject/World/UVeltrinAudioDevice.h"

#include "Audio/LipSyncLetters.h"
#include "Audio/MixerAudioDevice.h"
#include "Audio/OpenALAudioDevice.h"
#include "Audio/SoundDecoder.h"
#include "Launcher/LauncherSettings.h"
#include "UObject/GameHost.h"
#include "UObject/SettingsTable.h"
#include "UObject/UProperty.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Resources/UMusic.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/USound.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace
{
	const SettingsTable<UVeltrinAudioDevice>& AudioSettings()
	{
		// Built on the first call and shared by loading, saving and access by name, so a setting
		// added here is reachable through all of them.
		static const SettingsTable<UVeltrinAudioDevice> table({
			{ "UseFilter", &UVeltrinAudioDevice::UseFilter },
			{ "UseSurround", &UVeltrinAudioDevice::UseSurround },
			{ "UseStereo", &UVeltrinAudioDevice::UseStereo },
			{ "UseCDMusic", &UVeltrinAudioDevice::UseCDMusic },
			{ "UseDigitalMusic", &UVeltrinAudioDevice::UseDigitalMusic },
			{ "UseSpatial", &UVeltrinAudioDevice::UseSpatial },
			{ "UseReverb", &UVeltrinAudioDevice::UseReverb },
			{ "Use3dHardware", &UVeltrinAudioDevice::Use3dHardware },
			{ "LowSoundQuality", &UVeltrinAudioDevice::LowSoundQuality },
			{ "ReverseStereo", &UVeltrinAudioDevice::ReverseStereo },
			{ "Latency", &UVeltrinAudioDevice::Latency },
			{ "OutputRate", &UVeltrinAudioDevice::OutputRate },
			{ "Channels", &UVeltrinAudioDevice::Channels },
			{ "MusicVolume", &UVeltrinAudioDevice::MusicVolume },
			{ "SoundVolume", &UVeltrinAudioDevice::SoundVolume },
			{ "SpeechVolume", &UVeltrinAudioDevice::SpeechVolume },
			{ "AmbientFactor", &UVeltrinAudioDevice::AmbientFactor },
		});
		return table;
	}

	// Whether the running game's classes have the script property, so that reading it cannot fail.
	bool Resolved(const PropertyDataOffset& offset)
	{
		return offset.DataOffset != ~size_t(0);
	}

	int32_t SlotOf(int32_t id)
	{
		// Undoes the layout of CreateSoundId: bit 0 is the no-override flag and bits 1 to 3 are
		// the slot. Id 85 gives 42 after the shift, and 42 & 7 is slot 2.
		return (id >> 1) & 7;
	}

	// The launcher's audio device numbers.
	[[maybe_unused]] constexpr int32_t OpenALDevice = 0;
	constexpr int32_t MixerDevice = 1;
	constexpr int32_t SilentDevice = 2;
}

Array<std::string> UVeltrinAudioDevice::GetSettingNames()
{
	return AudioSettings().Keys();
}

void UVeltrinAudioDevice::InitDevice()
{
	// The old device has to go first: the OpenAL branch below runs only while OutputDevice is
	// null, which is also how a failed mixer is noticed.
	ShutdownDevice();
	int32_t type = LauncherSettings::Get().AudioDevice.Type;
	if (type == MixerDevice)
	{
		try
		{
			OutputDevice = std::make_unique<MixerAudioDevice>(OutputRate, std::clamp(Channels, 0, MaxChannels),
				std::make_unique<AlsaPcmOutput>("default", OutputRate, Latency), Latency);
		}
		catch (const std::exception& e)
		{
			LogMessage(std::string("Could not open the ALSA output (") + e.what() + "); trying OpenAL");
		}
	}
	// Any type other than the mixer and the silent one ends at OpenAL, as does a mixer that failed
	// to open.
	if (type == SilentDevice)
		OutputDevice = std::make_unique<SilentAudioDevice>();
	else if (!OutputDevice)
	{
		try
		{
			OutputDevice = std::make_unique<OpenALAudioDevice>(OutputRate);
		}
		catch (const std::exception& e)
		{
			// No sound card or no OpenAL output: the game runs without sound.
			LogMessage(std::string("Could not open the OpenAL output (") + e.what() + "); sound is off");
			OutputDevice = std::make_unique<SilentAudioDevice>();
		}
	}
	LogMessage("Audio device initialized: " + OutputDevice->GetName());
}

void UVeltrinAudioDevice::ShutdownDevice() noexcept
{
	if (!OutputDevice)
		return;
	OutputDevice.reset();
	LogMessage("Audio device shut down");
}

void UVeltrinAudioDevice::SetViewport(UViewport* viewport)
{
	if (viewport == AudioViewport)
		return;
	AudioViewport = viewport;
	// Each channel is stopped before the list is cleared, since StopChannel needs the entry to
	// silence the device and to end a pawn's speech.
	for (size_t i = 0; i < SoundChannels.size(); i++)
		StopChannel(i);
	SoundChannels.clear();
	if (viewport)
		SoundChannels.resize(static_cast<size_t>(std::clamp(Channels, 0, MaxChannels)));
	// The song starts again from the top for the new listener.
	CurrentSong = nullptr;
	CurrentSongSection = 255;
	StopMusic();
}

void UVeltrinAudioDevice::Update()
{
	if (!OutputDevice)
		return;
	// The listener comes first, because the reach of ambient sounds and the priorities below are
	// measured from ListenerLocation. Ambient sounds started here are then updated by
	// UpdateChannels in the same pass.
	UpdateListener();
	OutputDevice->SetListener(ListenerLocation, ListenerRotation);
	if (AudioViewport)
	{
		UPlayerPawn* player = AudioViewport->Actor();
		if (AudioViewport->Active && player)
			UpdateAmbientSounds(player->XLevel());
		UpdateChannels();
		UpdateMusic();
	}
	OutputDevice->SetVolumes(MusicVolume / 255.0f, SoundVolume / 255.0f, SpeechVolume / 255.0f);
	OutputDevice->Update();
}

// With neither a host nor a player, the last location and rotation stay in force.
void UVeltrinAudioDevice::UpdateListener()
{
	// The engine's camera once a game runs; without one, the viewport's player.
	if (GameHost* host = GameHost::Current())
	{
		ListenerLocation = host->GetCameraLocation();
		ListenerRotation = host->GetCameraRotation();
	}
	else if (AudioViewport && AudioViewport->Actor())
	{
		ListenerLocation = AudioViewport->Actor()->Location();
		ListenerRotation = AudioViewport->Actor()->Rotation();
	}
}

float UVeltrinAudioDevice::Priority(const ChannelSettings& settings) const
{
	float distance = length(settings.Location - ListenerLocation);
	// Volume fades linearly to 0 at the radius: volume 1 and radius 1000 give 0.75 at distance
	// 250, and 0 from 1000 on. The radius must not be 0, which PlaySound and AmbientSettings both
	// see to.
	return settings.Volume * std::max(0.0f, 1.0f - distance / settings.Radius);
}

ChannelSettings UVeltrinAudioDevice::AmbientSettings(UActor* actor) const
{
	// The actor's bytes: a SoundVolume of 128 is full volume, a SoundPitch of 64 the sound's own pitch,
	// and the radius counts in steps of 25 units.
	ChannelSettings settings;
	settings.Location = actor->Location();
	// The added 1 keeps the radius above zero for a SoundRadius of 0, which reaches 25 units; 31
	// reaches 800.
	settings.Radius = 25.0f * (actor->SoundRadius() + 1.0f);
	settings.Volume = std::min(1.0f, AmbientFactor * actor->SoundVolume() / 128.0f);
	settings.Pitch = actor->SoundPitch() / 64.0f;
	return settings;
}

void UVeltrinAudioDevice::UpdateAmbientSounds(ULevel* level)
{
	if (!level || !Resolved(PropOffsets_Actor.AmbientSound))
		return;
	// Ambient channels whose actor fell silent, changed its sound or went out of reach stop.
	for (size_t i = 0; i < SoundChannels.size(); i++)
	{
		SoundChannel& channel = SoundChannels[i];
		if (!channel.Sound || !channel.Ambient)
			continue;
		UActor* actor = channel.Actor;
		if (!actor || actor->bDeleteMe() || actor->AmbientSound() != channel.Sound)
			StopChannel(i);
		else
		{
			channel.Settings = AmbientSettings(actor);
			// The exact opposite of the test that starts a sound below, so an actor right at the
			// radius does not stop and start by turns.
			if (length(channel.Settings.Location - ListenerLocation) >= channel.Settings.Radius)
				StopChannel(i);
		}
	}
	for (UActor* actor : level->Actors)
	{
		if (!actor || actor->bDeleteMe() || !actor->AmbientSound())
			continue;
		USound* sound = actor->AmbientSound();
		// The id is the same on each pass, as it is made of the actor's index and the ambient
		// slot; that is how a sound already playing is recognised.
		int32_t id = CreateSoundId(actor, AmbientSlot, false);
		bool playing = std::any_of(SoundChannels.begin(), SoundChannels.end(), [&](const SoundChannel& c) { return c.Sound && c.Actor == actor && c.Id == id; });
		if (playing)
			continue;
		ChannelSettings settings = AmbientSettings(actor);
		// When no channel is free or quieter, Start fails and the sound is tried again on the next
		// pass.
		if (length(settings.Location - ListenerLocation) < settings.Radius)
			Start(actor, id, sound, settings, true);
	}
}

void UVeltrinAudioDevice::UpdateChannels()
{
	for (size_t i = 0; i < SoundChannels.size(); i++)
	{
		SoundChannel& channel = SoundChannels[i];
		if (!channel.Sound)
			continue;
		// The device has finished the sound by itself, so the entry is only cleared, which makes
		// it idle for Start. EndTalk must run before that, while the entry still names the pawn.
		if (!OutputDevice->IsChannelPlaying(static_cast<int>(i)))
		{
			EndTalk(channel);
			channel = SoundChannel();
			continue;
		}
		// A sound follows the actor that plays it while the actor lives.
		if (channel.Actor)
			channel.Settings.Location = channel.Actor->Location();
		// Kept current as the listener and actors move, because Start weighs new sounds against
		// this stored value.
		channel.Priority = Priority(channel.Settings);
		OutputDevice->UpdateChannel(static_cast<int>(i), channel.Settings);
		UpdateTalk(i);
	}
}

// Returns the pawn whose mouth this channel moves, or null for ambient sounds, other slots, other
// actors, destroyed pawns and games without the needed properties. UpdateTalk and EndTalk both ask
// here before they write to a pawn.
UPawn* UVeltrinAudioDevice::SpeakingPawn(const SoundChannel& channel)
{
	if (!channel.Sound || channel.Ambient || SlotOf(channel.Id) != SpeechSlot)
		return nullptr;
	UPawn* pawn = UObject::TryCast<UPawn>(channel.Actor);
	if (!pawn || pawn->bDeleteMe())
		return nullptr;
	const PropertyOffsets_Pawn& fields = PropOffsets_Pawn;
	if (!Resolved(fields.bIsSpeaking) || !Resolved(fields.bWasSpeaking) || !Resolved(fields.lastPhoneme) || !Resolved(fields.nextPhoneme))
		return nullptr;
	// The letters are written as text: a game that declares them otherwise gets none, rather than text
	// written over values of another kind.
	for (const char* name : { "lastPhoneme", "nextPhoneme" })
	{
		NameString property(name);
		if (!pawn->HasProperty(property) || pawn->FindProperty(property)->ValueType != ExpressionValueType::String)
			return nullptr;
	}
	return pawn;
}

void UVeltrinAudioDevice::UpdateTalk(size_t index)
{
	const SoundChannel& channel = SoundChannels[index];
	UPawn* pawn = SpeakingPawn(channel);
	if (!pawn)
		return;
	// The letters are computed off the game thread the first time the sound speaks; until they are there
	// the mouth rests.
	const std::vector<char>* letters = channel.Sound->GetPhonemesIfReady();
	char letter = letters ? LipSyncLetters::At(*letters, OutputDevice->GetChannelSeconds(static_cast<int>(index))) : LipSyncLetters::Rest;
	pawn->bIsSpeaking() = true;
	// Kept set after the speech, so that the script closes the mouth once and clears it.
	pawn->bWasSpeaking() = true;
	pawn->nextPhoneme() = std::string(1, letter);
}

void UVeltrinAudioDevice::EndTalk(const SoundChannel& channel)
{
	UPawn* pawn = SpeakingPawn(channel);
	// A pawn not marked as speaking is left alone, so ending a speech twice does not raise its
	// mouth letters again.
	if (!pawn || !pawn->bIsSpeaking())
		return;
	pawn->bIsSpeaking() = false;
	// The script closes the mouth on bWasSpeaking: the letter it shows is the rest letter from then on,
	// so the first letter of the next speech counts as a change.
	pawn->nextPhoneme() = std::string(1, LipSyncLetters::Rest);
	pawn->lastPhoneme() = std::string(1, LipSyncLetters::Rest);
}

void UVeltrinAudioDevice::StopAllSounds()
{
	StopMusic();
	for (size_t i = 0; i < SoundChannels.size(); i++)
		StopChannel(i);
	SoundChannels.clear();
	// Forgetting the viewport makes PlaySound refuse new sounds, and lets SetViewport accept the
	// same viewport again and rebuild the channels.
	AudioViewport = nullptr;
}

// Packs actor index, slot and flag into one number: actor 5 in slot 2 gives 5 * 16 + 2 * 2 = 84,
// or 85 with noOverride. Slot 0 takes a fresh counter value in place of the index, so several such
// sounds of one actor can play side by side.
int32_t UVeltrinAudioDevice::CreateSoundId(UActor* actor, int32_t slot, bool noOverride)
{
	// Unsigned arithmetic: the id is a bit pattern, and the counter may in time pass below zero.
	uint32_t base;
	if (slot == 0)
	{
		NextSoundId--;
		base = static_cast<uint32_t>(NextSoundId) << 4;
	}
	else
		base = (static_cast<uint32_t>(actor ? actor->ActorIndex : 0) << 4) | (static_cast<uint32_t>(slot) << 1);
	return static_cast<int32_t>(base | (noOverride ? 1u : 0u));
}

bool UVeltrinAudioDevice::PrepareSound(USound* sound)
{
	if (!sound->TryDecode())
		return false;
	// The handle is kept on the sound and passed in again the next time it is prepared.
	sound->DeviceHandle = OutputDevice->AddSound(sound->DeviceHandle, sound->GetSamples());
	return true;
}

void UVeltrinAudioDevice::StopChannel(size_t index)
{
	// Speech ends first, since the reset below wipes the actor, sound and id that EndTalk goes by.
	EndTalk(SoundChannels[index]);
	// Also works without a device: the entry is then just cleared.
	if (SoundChannels[index].Sound && OutputDevice)
		OutputDevice->StopChannel(static_cast<int>(index));
	SoundChannels[index] = SoundChannel();
}

bool UVeltrinAudioDevice::PlaySound(UActor* actor, int32_t id, USound* sound, const vec3& location, float volume, float radius, float pitch)
{
	if (!AudioViewport || !OutputDevice || !sound || SoundChannels.empty())
		return false;
	// Sounds may start between two updates, and Start ranks them by their distance from the
	// listener, so its place is refreshed here.
	UpdateListener();
	ChannelSettings settings;
	settings.Location = location;
	settings.Volume = volume;
	settings.Radius = radius > 0.0f ? radius : DefaultRadius;
	settings.Pitch = pitch;
	settings.Speech = SlotOf(id) == SpeechSlot;
	return Start(actor, id, sound, settings, false);
}

bool UVeltrinAudioDevice::Start(UActor* actor, int32_t id, USound* sound, const ChannelSettings& settings, bool ambient)
{
	// A sound with a slot replaces the one its actor plays in that slot, unless that one may not be
	// overridden; slot 0 ids are never reused, so they never match.
	size_t chosen = SoundChannels.size();
	if (SlotOf(id) != 0)
	{
		for (size_t i = 0; i < SoundChannels.size(); i++)
		{
			const SoundChannel& channel = SoundChannels[i];
			// Bit 0 is masked out, so ids 84 and 85 name the same actor and slot.
			if (channel.Sound && channel.Actor == actor && (channel.Id & ~1) == (id & ~1))
			{
				// Only the flag of the sound already playing counts: a playing 85 turns 84 away,
				// while a playing 84 gives way to 85.
				if (channel.Id & 1)
					return false;
				chosen = i;
				break;
			}
		}
	}
	if (chosen == SoundChannels.size())
	{
		// Otherwise the quietest channel that is quieter than the new sound; idle channels count as 0.
		float priority = Priority(settings);
		for (size_t i = 0; i < SoundChannels.size(); i++)
		{
			// Both comparisons are strict, so equal channels leave the lowest index chosen, and a
			// sound out of reach, with priority 0, does not push out an idle or silent channel.
			if (SoundChannels[i].Priority < priority && (chosen == SoundChannels.size() || SoundChannels[i].Priority < SoundChannels[chosen].Priority))
				chosen = i;
		}
	}
	// The sound is decoded before the chosen channel is stopped, so one that fails to decode
	// leaves the old sound playing.
	if (chosen == SoundChannels.size() || !PrepareSound(sound))
		return false;
	StopChannel(chosen);
	SoundChannel& channel = SoundChannels[chosen];
	channel.Sound = sound;
	channel.Actor = actor;
	channel.Id = id;
	channel.Settings = settings;
	channel.Priority = Priority(settings);
	channel.Ambient = ambient;
	OutputDevice->PlayChannel(static_cast<int>(chosen), sound->DeviceHandle, settings, ambient);
	return true;
}

void UVeltrinAudioDevice::StopSound(UActor* actor, int32_t id)
{
	for (size_t i = 0; i < SoundChannels.size(); i++)
	{
		if (SoundChannels[i].Sound && SoundChannels[i].Actor == actor && SoundChannels[i].Id == id)
			StopChannel(i);
	}
}

void UVeltrinAudioDevice::SetMusicVolume(int32_t volume)
{
	// Clamped before the narrowing cast: 300 becomes 255, where the cast alone would wrap it to
	// 44. Update then passes the volume to the device at once, along with a full pass over the
	// channels.
	MusicVolume = static_cast<uint8_t>(std::clamp(volume, 0, 255));
	Update();
}

void UVeltrinAudioDevice::SetSoundVolume(int32_t volume)
{
	SoundVolume = static_cast<uint8_t>(std::clamp(volume, 0, 255));
	Update();
}

void UVeltrinAudioDevice::SetSpeechVolume(int32_t volume)
{
	SpeechVolume = static_cast<uint8_t>(std::clamp(volume, 0, 255));
	Update();
}

void UVeltrinAudioDevice::UpdateMusic()
{
	UPlayerPawn* player = AudioViewport ? AudioViewport->Actor().Get() : nullptr;
	if (!player || !Resolved(PropOffsets_PlayerPawn.Song) || !Resolved(PropOffsets_PlayerPawn.SongSection))
		return;
	UMusic* song = player->Song();
	int32_t section = player->SongSection();
	// Compares with what the player last asked for, not with what is playing. Music started or
	// stopped through PlayMusic or StopMusic therefore lasts until the player's song or section
	// changes.
	if (song == CurrentSong && section == CurrentSongSection)
		return;
	// Noted before the song is loaded, so one that fails is logged once and not tried again on
	// every update.
	CurrentSong = song;
	CurrentSongSection = section;
	if (!song || section == 255 || !UseDigitalMusic)
	{
		StopMusic();
		return;
	}
	try
	{
		song->LoadNow();
		const MappedBytes& data = song->Data;
		if (!data.IsWhole())
			Exception::Throw("its package file was cut short while in use");
		PlayMusic(CreateModuleSource(data.data(), data.size(), OutputRate, -1, true, section));
	}
	catch (const std::exception& e)
	{
		// An EngineError carries its own message; other exceptions give what().
		const EngineError* engineError = dynamic_cast<const EngineError*>(&e);
		LogMessage("Music " + song->Name.ToString() + " cannot play: " + (engineError ? engineError->Message() : std::string(e.what())));
		StopMusic();
	}
}

void UVeltrinAudioDevice::GetChannelStats(Array<std::string>& lines)
{
	for (size_t i = 0; i < SoundChannels.size(); i++)
	{
		const SoundChannel& channel = SoundChannels[i];
		// A name too long for the buffer is cut off by snprintf. A volume of 0.5 prints as 00.50.
		char line[256];
		if (channel.Sound)
			std::snprintf(line, sizeof(line), "Channel %2i: Vol: %05.2f %s", static_cast<int>(i), channel.Settings.Volume, channel.Sound->Name.ToString().c_str());
		else
			std::snprintf(line, sizeof(line), "Channel %2i: None", static_cast<int>(i));
		lines.push_back(line);
	}
}

// Keeps the current song and whatever the channels point to alive through garbage collection, as
// the channel entries go on using them between updates.
GCHeader* UVeltrinAudioDevice::MarkReferences(GCHeader* markList)
{
	markList = UAudioSubsystem::MarkReferences(markList);
	markList = GC::Mark(CurrentSong, markList);
	// A channel's actor stays while the channel holds it; a destroyed one has been let go already.
	for (const SoundChannel& channel : SoundChannels)
	{
		markList = GC::Mark(channel.Sound, markList);
		markList = GC::Mark(channel.Actor, markList);
	}
	return markList;
}

void UVeltrinAudioDevice::PlayMusic(std::unique_ptr<AudioSource> source)
{
	// Without a device the source is simply destroyed on return.
	if (OutputDevice)
		OutputDevice->PlayMusic(std::move(source));
}

void UVeltrinAudioDevice::StopMusic()
{
	if (OutputDevice)
		OutputDevice->PlayMusic(nullptr);
}

void UVeltrinAudioDevice::MuteForBreak()
{
	if (!OutputDevice)
		return;
	// Music keeps its volume while sounds and speech go to zero for one device update. The usual
	// volumes are set again right after it, and the stored settings are not touched.
	OutputDevice->SetVolumes(MusicVolume / 255.0f, 0.0f, 0.0f);
	OutputDevice->Update();
	OutputDevice->SetVolumes(MusicVolume / 255.0f, SoundVolume / 255.0f, SpeechVolume / 255.0f);
}

void UVeltrinAudioDevice::LoadConfig(NameString section)
{
	// Without a section the class's own name is used. SaveConfig writes to that one in any case,
	// even after a load from another section.
	AudioSettings().Load(*this, section.IsNone() ? NameString(FullClassName) : section);
}

void UVeltrinAudioDevice::SaveConfig()
{
	AudioSettings().Save(*this, NameString(FullClassName));
}

std::string UVeltrinAudioDevice::GetPropertyAsString(NameString name)
{
	return AudioSettings().GetByName(*this, name, FullClassName, "VeltrinAudioDevice");
}

void UVeltrinAudioDevice::SetPropertyFromString(NameString name, const std::string& text)
{
	AudioSettings().SetByName(*this, name, text, FullClassName, "VeltrinAudioDevice");
}

// Lets go of an actor about to vanish. Its ambient sounds stop, while its other sounds play on
// from their last place, since UpdateChannels moves only channels that have an actor; StopSound no
// longer finds them under that actor.
void UVeltrinAudioDevice::NoteDestroy(UActor* actor)
{
	for (size_t i = 0; i < SoundChannels.size(); i++)
	{
		SoundChannel& channel = SoundChannels[i];
		if (channel.Actor != actor)
			continue;
		if (channel.Ambient)
			StopChannel(i);
		else
			channel.Actor = nullptr;
	}
}
