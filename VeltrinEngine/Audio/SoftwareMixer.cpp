/*
 * Mixes sound channels and one music stream into float stereo, adding every playing voice onto a
 * zeroed block. Calls such as Play and SetMusic only append to Queued; Submit moves those commands
 * under the mutex to Submitted, and Render applies them in order before it mixes. Voices and the
 * music state belong to the output thread, so mixing runs without the lock. Afterwards Render
 * copies each channel's state back for the game thread's queries, except where a newer command is
 * waiting.
 */
#include "Audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

SoftwareMixer::SoftwareMixer(int rate, int channelCount)
	: Rate(rate), ChannelCount(std::max(channelCount, 0)), Playing(static_cast<size_t>(ChannelCount)), Positions(static_cast<size_t>(ChannelCount)),
	  Voices(static_cast<size_t>(ChannelCount))
{
}

SoftwareMixer::Command SoftwareMixer::Make(Command::Kind type, int channel)
{
	Command command;
	command.Type = type;
	command.Channel = channel;
	return command;
}

void SoftwareMixer::Play(int channel, std::shared_ptr<const MixerSound> sound, float volume, float pan, float pitch, bool loop)
{
	Command command = Make(Command::Kind::Play, channel);
	command.Sound = std::move(sound);
	command.Volume = volume;
	command.Pan = pan;
	command.Pitch = pitch;
	command.Loop = loop;
	Queued.push_back(std::move(command));
}

void SoftwareMixer::Update(int channel, float volume, float pan, float pitch)
{
	Command command = Make(Command::Kind::Update, channel);
	command.Volume = volume;
	command.Pan = pan;
	command.Pitch = pitch;
	Queued.push_back(std::move(command));
}

void SoftwareMixer::Stop(int channel)
{
	Queued.push_back(Make(Command::Kind::Stop, channel));
}

void SoftwareMixer::SetMusic(std::unique_ptr<AudioSource> source)
{
	// Channel -1 keeps music commands out of the per-channel handling in Submit and Render.
	Command command = Make(Command::Kind::Music, -1);
	command.Music = std::move(source);
	Queued.push_back(std::move(command));
}

void SoftwareMixer::SetMusicVolume(float volume)
{
	Command command = Make(Command::Kind::MusicVolume, -1);
	command.Volume = volume;
	Queued.push_back(std::move(command));
}

void SoftwareMixer::Submit()
{
	std::lock_guard<std::mutex> lock(Mutex);
	for (Command& command : Queued)
	{
		// A channel's state as the game thread sees it follows its own commands at once.
		if (command.Channel >= 0 && command.Channel < ChannelCount)
		{
			// A missing or empty sound counts as not playing from the start, so nobody waits for
			// it to end.
			if (command.Type == Command::Kind::Play)
				Playing[static_cast<size_t>(command.Channel)] = command.Sound && command.Sound->Frames() > 0;
			else if (command.Type == Command::Kind::Stop)
				Playing[static_cast<size_t>(command.Channel)] = false;
			// Play and Stop both restart the position; an Update leaves it where the last block
			// put it.
			if (command.Type == Command::Kind::Play || command.Type == Command::Kind::Stop)
				Positions[static_cast<size_t>(command.Channel)] = 0.0;
		}
		if (command.Type == Command::Kind::Music)
			MusicPlaying = command.Music != nullptr;
		Submitted.push_back(std::move(command));
	}
	Queued.clear();
}

bool SoftwareMixer::IsPlaying(int channel) const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return channel >= 0 && channel < ChannelCount && Playing[static_cast<size_t>(channel)];
}

double SoftwareMixer::GetPosition(int channel) const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return channel >= 0 && channel < ChannelCount ? Positions[static_cast<size_t>(channel)] : 0.0;
}

bool SoftwareMixer::IsMusicPlaying() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return MusicPlaying;
}

uint64_t SoftwareMixer::GetMusicFramesPlayed() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return MusicFramesPlayed;
}

void SoftwareMixer::Apply(Command& command)
{
	bool inRange = command.Channel >= 0 && command.Channel < ChannelCount;
	switch (command.Type)
	{
	case Command::Kind::Play:
		if (inRange)
		{
			Voice& voice = Voices[static_cast<size_t>(command.Channel)];
			// Replacing the whole voice drops the previous sound and starts the new one at frame
			// 0, whatever the channel was doing.
			voice = Voice{ std::move(command.Sound), 0.0, command.Volume, command.Pan, command.Pitch > 0.0f ? command.Pitch : 1.0f, command.Loop };
		}
		break;
	case Command::Kind::Update:
		if (inRange)
		{
			// On an idle channel this changes nothing audible: the voice has no sound, and the
			// next Play overwrites these values.
			Voice& voice = Voices[static_cast<size_t>(command.Channel)];
			voice.Volume = command.Volume;
			voice.Pan = command.Pan;
			voice.Pitch = command.Pitch > 0.0f ? command.Pitch : 1.0f;
		}
		break;
	case Command::Kind::Stop:
		if (inRange)
			Voices[static_cast<size_t>(command.Channel)] = Voice();
		break;
	case Command::Kind::Music:
		Music = std::move(command.Music);
		// Frames buffered from the old source must not be heard in the new one, so the buffer,
		// position and frame count are reset together. With no source MusicEnded is set at once.
		MusicBuffer.clear();
		MusicPosition = 0.0;
		MusicFrames = 0;
		MusicEnded = !Music;
		break;
	case Command::Kind::MusicVolume:
		MusicVolume = command.Volume;
		break;
	}
}

size_t SoftwareMixer::MixVoice(Voice& voice, float* output, size_t frames)
{
	const MixerSound& sound = *voice.Sound;
	int64_t length = sound.Frames();
	if (length <= 0 || (sound.Channels != 1 && sound.Channels != 2))
	{
		voice = Voice();
		return 0;
	}
	float pan = std::clamp(voice.Pan, -1.0f, 1.0f);
	// Pan only lowers the opposite side: at volume 1 and pan 0.5, left is min(1, 0.5) = 0.5 and
	// right is min(1, 1.5) = 1. In the centre both sides get the full volume.
	float left = voice.Volume * std::min(1.0f, 1.0f - pan);
	float right = voice.Volume * std::min(1.0f, 1.0f + pan);
	const float* samples = sound.Samples.data();
	int channels = sound.Channels;
	size_t i = 0;
	for (; i < frames; i++)
	{
		if (voice.Position >= static_cast<double>(length))
		{
			if (!voice.Loop)
				break;
			// The remainder keeps the fraction, so a loop stays in time: position 100.5 in a sound
			// of 100 frames goes on at 0.5. It also copes with a pitch step longer than the sound.
			voice.Position = std::fmod(voice.Position, static_cast<double>(length));
		}
		int64_t index = static_cast<int64_t>(voice.Position);
		float t = static_cast<float>(voice.Position - static_cast<double>(index));
		// The last frame blends into the first one when looping and into itself otherwise, so
		// nothing is read past the end.
		int64_t next = index + 1 < length ? index + 1 : (voice.Loop ? 0 : index);
		float l0 = samples[index * channels], l1 = samples[next * channels];
		// For a mono sound channels - 1 is 0, so the right side reads the same sample as the left.
		float r0 = samples[index * channels + channels - 1], r1 = samples[next * channels + channels - 1];
		output[i * 2] += left * (l0 + (l1 - l0) * t);
		output[i * 2 + 1] += right * (r0 + (r1 - r0) * t);
		voice.Position += voice.Pitch;
	}
	// Stopping short means the sound ended inside this block. The empty voice releases the sound
	// and makes Render report the channel as idle at position 0.
	if (i < frames)
		voice = Voice();
	return i;
}

size_t SoftwareMixer::MixMusic(float* output, size_t frames)
{
	if (!Music)
		return 0;
	int channels = std::clamp(Music->GetChannels(), 1, 8);
	// Source frames per output frame: music at 22050 Hz in a 44100 Hz mixer advances 0.5 each
	// time, so every second output frame is interpolated.
	double step = static_cast<double>(std::max(Music->GetFrequency(), 1)) / Rate;
	size_t i = 0;
	for (; i < frames; i++)
	{
		// Keep the frame at the position and the one after it in the buffer.
		while (static_cast<size_t>(MusicPosition) + 1 >= MusicFrames && !MusicEnded)
		{
			// Frames before the position are no longer needed. The position moves back by a whole
			// number, which preserves the fraction used for interpolation.
			size_t keep = static_cast<size_t>(MusicPosition);
			MusicBuffer.erase(MusicBuffer.begin(), MusicBuffer.begin() + static_cast<ptrdiff_t>(std::min(keep, MusicFrames) * channels));
			MusicFrames -= std::min(keep, MusicFrames);
			MusicPosition -= static_cast<double>(keep);
			size_t want = 1024 * static_cast<size_t>(channels);
			size_t old = MusicBuffer.size();
			MusicBuffer.resize(old + want);
			size_t got = Music->ReadSamples(MusicBuffer.data() + old, want);
			// Only whole frames are kept: 7 samples from a stereo source count as 6, so the
			// channels can't swap places.
			got -= got % static_cast<size_t>(channels);
			MusicBuffer.resize(old + got);
			MusicFrames += got / static_cast<size_t>(channels);
			if (got == 0)
			{
				// A source that has run dry for now plays silence until it has more.
				if (Music->IsFinished())
					MusicEnded = true;
				else
					return frames;
			}
		}
		size_t index = static_cast<size_t>(MusicPosition);
		// Reached only once the source has ended and its buffered frames are used up. Until then
		// the last frame is blended with itself through the clamp below.
		if (index >= MusicFrames)
		{
			Music.reset();
			break;
		}
		size_t next = std::min(index + 1, MusicFrames - 1);
		float t = static_cast<float>(MusicPosition - static_cast<double>(index));
		const float* a = MusicBuffer.data() + index * static_cast<size_t>(channels);
		const float* b = MusicBuffer.data() + next * static_cast<size_t>(channels);
		float l = a[0] + (b[0] - a[0]) * t;
		float r = a[channels - 1] + (b[channels - 1] - a[channels - 1]) * t;
		output[i * 2] += MusicVolume * l;
		output[i * 2 + 1] += MusicVolume * r;
		MusicPosition += step;
	}
	return i;
}

size_t SoftwareMixer::Render(float* output, size_t frames)
{
	{
		// The lock covers taking the commands but not the mixing, so the game thread's Submit and
		// queries don't wait for a whole block to be mixed.
		std::lock_guard<std::mutex> lock(Mutex);
		for (Command& command : Submitted)
			Apply(command);
		Submitted.clear();
	}
	std::fill(output, output + frames * 2, 0.0f);
	size_t musicFrames = MixMusic(output, frames);
	size_t played = musicFrames;
	// Collected locally and published under the second lock; a channel without a sound stays
	// false.
	std::vector<bool> playing(static_cast<size_t>(ChannelCount));
	for (size_t c = 0; c < Voices.size(); c++)
	{
		if (!Voices[c].Sound)
			continue;
		played = std::max(played, MixVoice(Voices[c], output, frames));
		playing[c] = Voices[c].Sound != nullptr;
	}
	{
		std::lock_guard<std::mutex> lock(Mutex);
		MusicFramesPlayed += musicFrames;
		// Submit may have run while this block was mixed and already set MusicPlaying for a newer
		// source. Writing the old source's state over it would make new music look stopped before
		// it began.
		bool musicPending = std::any_of(Submitted.begin(), Submitted.end(), [](const Command& command) { return command.Type == Command::Kind::Music; });
		if (!musicPending)
			MusicPlaying = Music != nullptr;
		// A channel started after this block began keeps its state until the block that plays it.
		for (size_t c = 0; c < playing.size(); c++)
		{
			bool pending = std::any_of(Submitted.begin(), Submitted.end(), [&](const Command& command) { return command.Channel == static_cast<int>(c) && command.Type != Command::Kind::Music && command.Type != Command::Kind::MusicVolume; });
			if (!pending)
			{
				Playing[c] = playing[c];
				Positions[c] = Voices[c].Position;
			}
		}
	}
	return played;
}
