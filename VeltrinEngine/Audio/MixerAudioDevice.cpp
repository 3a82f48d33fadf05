/*
 * Keeps the game thread's record of channels, listener and volumes, and turns it into commands for
 * the software mixer. Plays, stops and new music are queued when called, while changed settings
 * wait for Update, which places the active channels again and submits everything at once. Until
 * that hand-over the Started and MusicPending flags answer for the mixer, so a sound just played
 * already counts as playing. The output thread runs its own loop of rendering, converting and
 * writing, and reports a failure through OutputError and OutputFailed.
 */
#include "Audio/MixerAudioDevice.h"

#include "Audio/SoundDecoder.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

MixerAudioDevice::MixerAudioDevice(int rate, int channelCount, std::unique_ptr<PcmOutput> output, int latencyMilliseconds)
	: Mixer(rate, channelCount), Output(std::move(output)), LatencyMilliseconds(std::max(latencyMilliseconds, 10)),
	  Channels(static_cast<size_t>(Mixer.GetChannelCount()))
{
	// Started in the body, when the members the thread reads are built. Without an output there is
	// no thread, and the mixer advances only through Pull.
	if (Output)
		OutputThread = std::thread([this] { OutputThreadMain(); });
}

MixerAudioDevice::~MixerAudioDevice()
{
	// The flag is looked at between writes, so the join waits for a Write in progress. The thread
	// uses Mixer and Output, which must outlive it.
	StopThread = true;
	if (OutputThread.joinable())
		OutputThread.join();
}

MixerAudioDevice::Placement MixerAudioDevice::Place(const ChannelSettings& settings, const vec3& listener, const Rotator& facing, float volume)
{
	vec3 offset = settings.Location - listener;
	float distance = length(offset);
	float radius = std::max(settings.Radius, 1.0f);
	Placement placement;
	// The level falls in a straight line: volume 0.8 at distance 300 of radius 1200 with a group
	// volume of 0.5 gives 0.8 * 0.75 * 0.5 = 0.3. Beyond the radius the inner max holds it at 0.
	placement.Volume = std::clamp(settings.Volume, 0.0f, 1.0f) * std::max(0.0f, 1.0f - distance / radius) * volume;
	// A sound practically at the listener has no side: pan stays 0 and the division by a tiny
	// distance is avoided.
	if (distance > 1.0f)
	{
		// The listener's right hand turns with its yaw (Unreal units: 65536 a full turn).
		float yaw = static_cast<float>(facing.Yaw) * 3.14159265358979f / 32768.0f;
		// At yaw 0 this is +Y; at yaw 16384, a quarter turn, it is -X.
		vec3 right(-std::sin(yaw), std::cos(yaw), 0.0f);
		placement.Pan = std::clamp(dot(offset, right) / distance, -1.0f, 1.0f);
	}
	return placement;
}

void MixerAudioDevice::SetListener(const vec3& location, const Rotator& rotation)
{
	ListenerLocation = location;
	ListenerRotation = rotation;
}

void MixerAudioDevice::SetVolumes(float music, float sound, float speech)
{
	Mixer.SetMusicVolume(std::clamp(music, 0.0f, 1.0f));
	SoundVolume = std::clamp(sound, 0.0f, 1.0f);
	SpeechVolume = std::clamp(speech, 0.0f, 1.0f);
}

void MixerAudioDevice::PlayMusic(std::unique_ptr<AudioSource> source)
{
	// Noted before the move below empties source. A null source means the music is to stop, and
	// IsMusicPlaying then says so at once.
	MusicHandedOver = source != nullptr;
	MusicPending = true;
	Mixer.SetMusic(std::move(source));
}

void MixerAudioDevice::Send(int channel, const Channel& state)
{
	Placement placement = Place(state.Settings, ListenerLocation, ListenerRotation, state.Settings.Speech ? SpeechVolume : SoundVolume);
	Mixer.Update(channel, placement.Volume, placement.Pan, state.Settings.Pitch);
}

void MixerAudioDevice::Update()
{
	// OutputError may be read only after OutputFailed is seen set; ErrorReported keeps the message
	// to one line in the log.
	if (OutputFailed && !ErrorReported)
	{
		ErrorReported = true;
		LogMessage("The ALSA output stopped (" + OutputError + "); sound is off");
	}
	// The listener and the volumes may have moved every channel.
	for (size_t i = 0; i < Channels.size(); i++)
	{
		if (Channels[i].Active)
			Send(static_cast<int>(i), Channels[i]);
	}
	// The flags are cleared only after the hand-over; from then on the mixer itself answers
	// whether a channel or the music plays.
	Mixer.Submit();
	MusicPending = false;
	for (Channel& channel : Channels)
		channel.Started = false;
}

double MixerAudioDevice::GetMusicSecondsPlayed() const
{
	return static_cast<double>(Mixer.GetMusicFramesPlayed()) / Mixer.GetRate();
}

bool MixerAudioDevice::IsMusicPlaying() const
{
	return MusicPending ? MusicHandedOver : Mixer.IsMusicPlaying();
}

void* MixerAudioDevice::AddSound(void* handle, const SoundSamples& sound)
{
	// A handle with a mixed sound comes back unchanged. The returns below that give the same
	// handle back leave it without an entry in Sounds, and PlayChannel treats such a handle as
	// silence.
	if (Sounds.count(reinterpret_cast<uintptr_t>(handle)))
		return handle;
	DeviceSamples picked = TakeDeviceSamples(sound);
	if (picked.Samples.empty())
		return handle;
	// The whole sound is kept at the mix's rate, so a header whose rate makes a few bytes last for hours
	// would take gigabytes and minutes of resampling: such a sound stays silent.
	double seconds = double(picked.Samples.size() / size_t(picked.Channels)) / std::max(sound.SampleRate, 1);
	if (seconds > MaxMixedSeconds)
	{
		LogMessage("Sound " + std::string(sound.Name) + " is not mixed: at " + std::to_string(sound.SampleRate) + " Hz it lasts " +
			std::to_string(int64_t(seconds)) + " seconds, more than the mixer keeps (" + std::to_string(int(MaxMixedSeconds)) + ")");
		return handle;
	}
	auto mixed = std::make_shared<MixerSound>();
	mixed->Channels = picked.Channels;
	mixed->Samples = ResampleSound(picked.Samples, picked.Channels, sound.SampleRate, Mixer.GetRate());
	void* added = NewSoundHandle();
	Sounds[reinterpret_cast<uintptr_t>(added)] = std::move(mixed);
	return added;
}

MixerAudioDevice::Channel* MixerAudioDevice::Find(int channel)
{
	if (channel < 0 || static_cast<size_t>(channel) >= Channels.size())
		return nullptr;
	return &Channels[static_cast<size_t>(channel)];
}

void MixerAudioDevice::PlayChannel(int channel, void* handle, const ChannelSettings& settings, bool loop)
{
	Channel* state = Find(channel);
	auto found = Sounds.find(reinterpret_cast<uintptr_t>(handle));
	if (!state)
		return;
	// An unknown handle still ends what the channel was playing, so the old sound does not run on
	// in place of the new one.
	if (found == Sounds.end())
	{
		StopChannel(channel);
		return;
	}
	state->Active = true;
	state->Started = true;
	state->Settings = settings;
	// Placed right away, so that the first block already has the right level and side.
	Placement placement = Place(settings, ListenerLocation, ListenerRotation, settings.Speech ? SpeechVolume : SoundVolume);
	Mixer.Play(channel, found->second, placement.Volume, placement.Pan, settings.Pitch, loop);
}

void MixerAudioDevice::UpdateChannel(int channel, const ChannelSettings& settings)
{
	// Only stored here; the next Update sends it to the mixer if the channel is active.
	if (Channel* state = Find(channel))
		state->Settings = settings;
}

void MixerAudioDevice::StopChannel(int channel)
{
	Channel* state = Find(channel);
	if (!state)
		return;
	*state = Channel();
	// The record was reset first, Started included, so IsChannelPlaying is false at once, even for
	// a sound played and stopped between two Updates.
	Mixer.Stop(channel);
}

bool MixerAudioDevice::IsChannelPlaying(int channel) const
{
	if (channel < 0 || static_cast<size_t>(channel) >= Channels.size())
		return false;
	const Channel& state = Channels[static_cast<size_t>(channel)];
	return state.Started || (state.Active && Mixer.IsPlaying(channel));
}

double MixerAudioDevice::GetChannelSeconds(int channel) const
{
	// Sounds are resampled to the mixer's rate when added, so its frames count the sound's own time.
	return IsChannelPlaying(channel) ? Mixer.GetPosition(channel) / Mixer.GetRate() : 0.0;
}

void MixerAudioDevice::Pull(float* output, size_t frames)
{
	Mixer.Render(output, frames);
}

std::string MixerAudioDevice::GetOutputError() const
{
	// The flag is read before the string, which the output thread no longer touches once the flag
	// is set.
	return OutputFailed.load() ? OutputError : std::string();
}

void MixerAudioDevice::OutputThreadMain()
{
	std::vector<float> mixed(BlockFrames * 2);
	std::vector<int16_t> pcm(BlockFrames * 2);
	size_t pending = 0, offset = 0;
	// An output that takes blocks as fast as they come (a file, a null card) is held to the clock, no
	// more than the latency ahead; one that makes the thread wait sets the pace itself.
	using Clock = std::chrono::steady_clock;
	Clock::time_point start = Clock::now();
	double secondsWritten = 0.0;
	const double latency = LatencyMilliseconds / 1000.0;
	try
	{
		while (!StopThread)
		{
			if (pending == 0)
			{
				Mixer.Render(mixed.data(), BlockFrames);
				// Counts values, not frames: 512 stereo frames are 1024 values.
				ConvertToPcm16(mixed.data(), pcm.data(), pcm.size());
				pending = BlockFrames;
				offset = 0;
			}
			bool waited = false;
			// An output may take part of a block; offset and pending carry the rest to the next
			// round. The min keeps pending from wrapping below zero.
			size_t taken = std::min(Output->Write(pcm.data() + offset * 2, pending, waited), pending);
			pending -= taken;
			offset += taken;
			secondsWritten += static_cast<double>(taken) / Mixer.GetRate();
			double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
			if (waited)
			{
				// Moves the start so that the lead is exactly the latency again: with 2.0 s
				// written and 40 ms latency it becomes 1.96 s ago. Time spent waiting thus never
				// builds up into a burst or a long sleep later.
				start = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secondsWritten - latency));
				continue;
			}
			// Sleeps until about half the latency is left: at 40 ms latency and a lead of 50 ms it
			// sleeps 30 ms. The limit of 0.1 s lets the loop look at StopThread again soon.
			if (secondsWritten - elapsed > latency)
				std::this_thread::sleep_for(std::chrono::duration<double>(std::min(secondsWritten - elapsed - latency / 2, 0.1)));
		}
	}
	catch (const std::exception& e)
	{
		// An exception leaving the thread's function would end the program, so it is kept as text
		// for the game thread. The text must be complete before the flag is set.
		OutputError = e.what();
		OutputFailed = true;
	}
}
