// The sound natives (playing and stopping sounds on an actor with each game's defaults, the volumes set
// at once), and the Deus Ex AI event and callback lists, which every game registers.

#include "Native/NActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Logger.h"

namespace
{
	// The engine's audio device object, which it keeps in the running world; none in tools and tests
	// that run no engine, where nothing plays.
	UVeltrinAudioDevice* RunningAudio()
	{
		return GetRunningWorld().AudioDevice;
	}

	// Plays the sound with the defaults of the running game; the id it was played with, 0 for None.
	int32_t PlayActorSound(UActor* actor, UObject* soundObject, std::optional<uint8_t> slot, std::optional<float> volume,
		std::optional<bool> noOverride, std::optional<float> radius, std::optional<float> pitch, bool soundRadiusDefault)
	{
		USound* sound = UObject::Cast<USound>(soundObject);
		if (!sound)
			return 0;
		UVeltrinAudioDevice* audio = RunningAudio();
		if (!audio)
			return 0;
		const int32_t id = audio->CreateSoundId(actor, slot.value_or(1), noOverride.value_or(false));
		// The defaults are read only when the script leaves the value out.
		if (!radius)
			radius = soundRadiusDefault ? float(actor->SoundRadius()) : actor->TransientSoundRadius();
		if (!volume)
			volume = actor->TransientSoundVolume();
		audio->PlaySound(actor, id, sound, actor->Location(), *volume, *radius, pitch.value_or(1.0f));
		return id;
	}
}

void NActor::PlaySound(UObject* self, UObject* sound, std::optional<uint8_t> slot, std::optional<float> volume, std::optional<bool> noOverride,
	std::optional<float> radius, std::optional<float> pitch)
{
	// Klingon Honor Guard takes an omitted radius from the actor's SoundRadius byte.
	const std::string& game = GameLaunchInfo::Running().GameName;
	PlayActorSound(SelfActor(self), sound, slot, volume, noOverride, radius, pitch, game == "Klingons" || game == "Khg");
}

void NActor::PlaySound(UObject* self, UObject* sound, std::optional<uint8_t> slot, std::optional<float> volume, std::optional<bool> noOverride,
	std::optional<float> radius, std::optional<float> pitch, int32_t& result)
{
	result = PlayActorSound(SelfActor(self), sound, slot, volume, noOverride, radius, pitch, false);
}

void NActor::GetSoundDuration(UObject* self, UObject* sound, float& result)
{
	SelfActor(self);
	// A sound that is None has no length; the script gets 0 rather than an error.
	USound* s = UObject::Cast<USound>(sound);
	result = s ? s->GetDuration() : 0.0f;
}

void NActor::StopSound(UObject* self, int32_t id)
{
	UActor* actor = SelfActor(self);
	if (UVeltrinAudioDevice* audio = RunningAudio())
		audio->StopSound(actor, id);
}

void NActor::StopSound_HP(UObject* self, std::optional<UObject*>, std::optional<uint8_t>)
{
	SelfActor(self);
	LogUnimplemented("Actor.StopSound");
}

void NActor::SetInstantMusicVolume(UObject* self, uint8_t volume)
{
	SelfActor(self);
	if (UVeltrinAudioDevice* audio = RunningAudio())
		audio->SetMusicVolume(volume);
}

void NActor::SetInstantSoundVolume(UObject* self, uint8_t volume)
{
	SelfActor(self);
	if (UVeltrinAudioDevice* audio = RunningAudio())
		audio->SetSoundVolume(volume);
}

void NActor::SetInstantSpeechVolume(UObject* self, uint8_t volume)
{
	SelfActor(self);
	if (UVeltrinAudioDevice* audio = RunningAudio())
		audio->SetSpeechVolume(volume);
}

void NActor::AIStartEvent(UObject* self, const NameString& name, uint8_t type, std::optional<float> value, std::optional<float> radius)
{
	SelfActor(self)->AIStartEvent(name, type, value, radius);
}

void NActor::AIEndEvent(UObject* self, const NameString& name, uint8_t type)
{
	SelfActor(self)->AIEndEvent(name, type);
}

void NActor::AIClearEvent(UObject* self, const NameString& name)
{
	SelfActor(self)->AIClearEvent(name);
}

void NActor::AISetEventCallback(UObject* self, const NameString& name, const NameString& callback, std::optional<NameString> scoreCallback,
	std::optional<bool> flag1, std::optional<bool> flag2, std::optional<bool> flag3, std::optional<bool> flag4)
{
	const std::optional<bool> flags[4] = { flag1, flag2, flag3, flag4 };
	SelfActor(self)->AISetEventCallback(name, callback, scoreCallback, flags);
}

void NActor::AIClearEventCallback(UObject* self, const NameString& name)
{
	SelfActor(self)->AIClearEventCallback(name);
}

void NActor::AISendEvent(UObject* self, const NameString&, uint8_t, std::optional<float>, std::optional<float>)
{
	SelfActor(self)->AISendEvent();
}

void NActor::AIGetLightLevel(UObject* self, const vec3&, float& result)
{
	result = SelfActor(self)->AIGetLightLevel();
}

void NActor::AIVisibility(UObject* self, std::optional<bool>, float& result)
{
	result = SelfActor(self)->AIVisibility();
}
