/*
 * Connects the engine's audio object to one output device and keeps its settings in the ini.
 * InitDevice picks the device, the per-frame Update hands it the listener and the volumes, and
 * ShutdownDevice destroys it; playback calls do nothing while there is no device. One table pairs
 * setting names with members, and loading, saving and access by name go through it. The viewport
 * decides whether sound channels exist.
 */
#include "UObject/UVeltrinAudioDevice.h"

#include "Audio/OpenALAudioDevice.h"
#include "Engine.h"
#include "Launcher/LauncherSettings.h"
#include "UObject/SettingsTable.h"
#include "Utils/Logger.h"

#include <exception>

namespace
{
	const SettingsTable<UVeltrinAudioDevice>& AudioSettings()
	{
		// Built on the first call and shared by all objects of the class, since it holds member
		// pointers and no values.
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

	// The launcher's audio device numbers.
	constexpr int32_t OpenALDevice = 0;
	constexpr int32_t MixerDevice = 1;
	constexpr int32_t SilentDevice = 2;
}

Array<std::string> UVeltrinAudioDevice::GetSettingNames()
{
	return AudioSettings().Keys();
}

void UVeltrinAudioDevice::InitDevice()
{
	// The old device must be gone before a new one opens; this also makes a repeated InitDevice a
	// restart.
	ShutdownDevice();
	int32_t type = LauncherSettings::Get().AudioDevice.Type;
	if (type == MixerDevice)
	{
		LogMessage("The software mixer on ALSA is not available; using OpenAL");
		type = OpenALDevice;
	}
	if (type == SilentDevice)
		OutputDevice = std::make_unique<SilentAudioDevice>();
	else
	{
		try
		{
			OutputDevice = std::make_unique<OpenALAudioDevice>(OutputRate);
		}
		catch (const std::exception& e)
		{
			// No sound card or no OpenAL output: the game runs without sound.
			LogMessage(std::string("Could not open the OpenAL output (") + e.what() + "); sound is off");
			// Each path that reaches the log line below has a device in place, so asking it for
			// its name needs no null check.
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
	SoundChannels.clear();
	// A negative Channels value counts as 0; cast unchanged, -1 would become a huge size.
	if (viewport)
		SoundChannels.resize(static_cast<size_t>(std::max(Channels, 0)));
	// The song starts again from the top for the new listener.
	CurrentSong = nullptr;
	CurrentSongSection = 255;
	StopMusic();
}

void UVeltrinAudioDevice::Update()
{
	if (!OutputDevice)
		return;
	if (CurrentEngine)
		OutputDevice->SetListener(CurrentEngine->CameraLocation, CurrentEngine->CameraRotation);
	// Turns the byte settings into 0 to 1: the default MusicVolume of 160 gives about 0.63.
	OutputDevice->SetVolumes(MusicVolume / 255.0f, SoundVolume / 255.0f, SpeechVolume / 255.0f);
	OutputDevice->Update();
}

void UVeltrinAudioDevice::StopAllSounds()
{
	StopMusic();
	SoundChannels.clear();
	// With the viewport forgotten, a later SetViewport with the same one gets past its early
	// return and sizes the channels again.
	AudioViewport = nullptr;
}

void UVeltrinAudioDevice::PlayMusic(std::unique_ptr<AudioSource> source)
{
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
	OutputDevice->SetVolumes(MusicVolume / 255.0f, 0.0f, 0.0f);
	// The update must run between the two volume calls; without it the device would not be updated
	// at zero.
	OutputDevice->Update();
	OutputDevice->SetVolumes(MusicVolume / 255.0f, SoundVolume / 255.0f, SpeechVolume / 255.0f);
}

void UVeltrinAudioDevice::LoadConfig(NameString section)
{
	// Values read from another section still go to the class's own section in SaveConfig.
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

void UVeltrinAudioDevice::NoteDestroy(UActor*)
{
}
