#pragma once

#include "Audio/AudioDevice.h"
#include "UObject/Resources/USound.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// An output device that plays nothing and records what it is told: the calls in order, the music
// sources it was handed (null for a stop), and per channel the settings it was last given. A channel
// plays from "play" until "stop", or until a test takes it out of Playing, and is as far into its sound as
// the test puts it in Seconds.
class RecordingAudioDevice : public AudioDevice
{
public:
	std::string GetName() const override { return "Recording"; }
	void SetListener(const vec3& location, const Rotator&) override { Calls.push_back("listener " + std::to_string(location.x)); }
	void SetVolumes(float music, float sound, float speech) override
	{
		Calls.push_back("volumes " + std::to_string(music) + " " + std::to_string(sound) + " " + std::to_string(speech));
	}
	void PlayMusic(std::unique_ptr<AudioSource> source) override
	{
		Calls.push_back(source ? "music" : "stop");
		Music = std::move(source);
	}
	void Update() override { Calls.push_back("update"); }
	void* AddSound(void* handle, const SoundSamples& sound) override
	{
		if (handle)
			return handle;
		void* added = NewSoundHandle();
		Names()[added] = std::string(sound.Name);
		Calls.push_back("add " + std::string(sound.Name));
		return added;
	}
	void PlayChannel(int channel, void* handle, const ChannelSettings& settings, bool loop) override
	{
		auto name = Names().find(handle);
		Calls.push_back("play " + std::to_string(channel) + " " + (name != Names().end() ? name->second : std::string("?")) + (loop ? " loop" : ""));
		Settings[channel] = settings;
		Playing.insert(channel);
	}
	void UpdateChannel(int channel, const ChannelSettings& settings) override { Settings[channel] = settings; }
	void StopChannel(int channel) override
	{
		Calls.push_back("stop " + std::to_string(channel));
		Playing.erase(channel);
	}
	bool IsChannelPlaying(int channel) const override { return Playing.count(channel) != 0; }
	double GetChannelSeconds(int channel) const override
	{
		auto found = Seconds.find(channel);
		return IsChannelPlaying(channel) && found != Seconds.end() ? found->second : 0.0;
	}
	double GetMusicSecondsPlayed() const override { return 0.0; }
	bool IsMusicPlaying() const override { return Music != nullptr; }

	// How often the device was updated with sound and speech silent: the mutes of a break.
	int Mutes() const
	{
		int mutes = 0;
		for (size_t i = 0; i + 1 < Calls.size(); i++)
		{
			if (Calls[i].rfind("volumes ", 0) == 0 && Calls[i].find(" 0.000000 0.000000") != std::string::npos && Calls[i + 1] == "update")
				mutes++;
		}
		return mutes;
	}

	// The names of the sounds behind the handles the recording devices made; handles are unique for the
	// life of the program, so a sound one device added plays under its name on the next.
	static std::map<void*, std::string>& Names()
	{
		static std::map<void*, std::string> names;
		return names;
	}

	std::vector<std::string> Calls;
	std::unique_ptr<AudioSource> Music;
	std::map<int, ChannelSettings> Settings;
	std::set<int> Playing;
	// How far each channel has played, as the test sets it.
	std::map<int, double> Seconds;
};
