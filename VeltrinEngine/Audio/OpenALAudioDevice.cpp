/*
 * Plays sounds and music through an OpenAL context, with a buffer for each added sound and a
 * source for each channel, made when the channel is first used. Channel calls act on their source
 * directly, while music goes through a slot guarded by MusicMutex to a thread of its own. That
 * thread takes the new stream, fills a small ring of buffers from it and refills each one as it is
 * played. CurrentMusic and QueuedFrames belong to that thread while it runs, so it starts last in
 * the constructor and is joined first in the destructor.
 */
#include "Audio/OpenALAudioDevice.h"

#include "Audio/OpenALLibrary.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
	// Unreal's axes (X forward, Y right, Z up) as OpenAL's (X right, Y up, Z backward).
	void ToOpenAL(const vec3& v, float out[3])
	{
		// For example (1, 2, 3), one forward, two right and three up, becomes (2, 3, -1).
		out[0] = v.y;
		out[1] = v.z;
		out[2] = -v.x;
	}

	// The unit vector in Unreal's axes for angles in radians: pitch 0 and yaw 0 give +X, and a
	// pitch of a quarter turn gives +Z.
	vec3 Direction(float pitch, float yaw)
	{
		return vec3(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch));
	}
}

// Fills output with exactly frames frames, whatever the source delivers, and returns how many
// whole frames came from it, so the caller can tell sound from padding. floatBlock is the
// caller's, to be reused between calls.
size_t PullPcm16(AudioSource& source, std::vector<float>& floatBlock, int16_t* output, size_t frames, int outputChannels)
{
	int channels = std::max(source.GetChannels(), 1);
	// Cleared each time, since a short read would otherwise leave the previous block's samples
	// behind it.
	floatBlock.assign(frames * static_cast<size_t>(channels), 0.0f);
	size_t filled = 0;
	// One read may give less than asked, so it goes on until the block is full or a read gives
	// nothing.
	while (filled < floatBlock.size())
	{
		size_t read = source.ReadSamples(floatBlock.data() + filled, floatBlock.size() - filled);
		if (read == 0)
			break;
		filled += read;
	}
	size_t framesRead = filled / static_cast<size_t>(channels);
	// The rest stays silent: a source that ran dry is asked again for the next buffer.
	std::vector<float> picked(frames * static_cast<size_t>(outputChannels));
	for (size_t frame = 0; frame < frames; frame++)
	{
		// A missing channel repeats the last one and surplus ones are dropped: mono goes to both
		// sides of stereo, and of six channels the first two are kept.
		for (int c = 0; c < outputChannels; c++)
			picked[frame * outputChannels + c] = floatBlock[frame * channels + std::min(c, channels - 1)];
	}
	ConvertToPcm16(picked.data(), output, picked.size());
	return framesRead;
}

OpenALAudioDevice::OpenALAudioDevice(int outputRate)
{
	if (!Al().Loaded)
		throw std::runtime_error(std::string(OpenALLibrary::Sonames[0]) + " could not be opened");
	Device = Al().alcOpenDevice(nullptr);
	if (!Device)
		throw std::runtime_error("alcOpenDevice failed");
	// Pairs of name and value, ended by a zero. OpenAL takes the frequency as a request and may
	// mix at another rate.
	const ALCint attributes[] = { ALC_FREQUENCY, outputRate, 0 };
	Context = Al().alcCreateContext(Device, attributes);
	if (!Context || !Al().alcMakeContextCurrent(Context))
	{
		// The destructor does not run when a constructor throws, so each failure from here on must
		// release what was opened before it.
		if (Context)
			Al().alcDestroyContext(Context);
		Al().alcCloseDevice(Device);
		throw std::runtime_error("alcCreateContext failed");
	}
	// With the reference distance of 0 and rolloff of 1 set in ChannelSource, the gain is 1 -
	// distance / Radius: 0.75 at 300 of 1200, and 0 from the radius on.
	Al().alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
	Al().alGenSources(1, &MusicSource);
	Al().alGenBuffers(BufferCount, MusicBuffers);
	if (Al().alGetError() != AL_NO_ERROR)
	{
		Al().alcMakeContextCurrent(nullptr);
		Al().alcDestroyContext(Context);
		Al().alcCloseDevice(Device);
		throw std::runtime_error("alGenSources failed");
	}
	// The music plays at the listener, whatever the camera does.
	Al().alSourcei(MusicSource, AL_SOURCE_RELATIVE, AL_TRUE);
	Al().alSource3f(MusicSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
	Al().alSourcef(MusicSource, AL_ROLLOFF_FACTOR, 0.0f);
	// Last, as the thread uses the context, the source and the buffers from its first round.
	MusicThread = std::thread([this] { MusicThreadMain(); });
}

OpenALAudioDevice::~OpenALAudioDevice()
{
	// The thread stops before anything it uses goes away.
	StopThread = true;
	MusicThread.join();
	Al().alSourceStop(MusicSource);
	// OpenAL does not delete a buffer that a source still holds, so sources are emptied and
	// deleted before the buffers.
	Al().alSourcei(MusicSource, AL_BUFFER, 0);
	Al().alDeleteSources(1, &MusicSource);
	for (ALuint source : ChannelSources)
	{
		if (source)
		{
			Al().alSourceStop(source);
			Al().alSourcei(source, AL_BUFFER, 0);
			Al().alDeleteSources(1, &source);
		}
	}
	for (const auto& entry : SoundBuffers)
		Al().alDeleteBuffers(1, &entry.second);
	Al().alDeleteBuffers(BufferCount, MusicBuffers);
	// A context must not be current when it is destroyed, and the device can be closed only after
	// its contexts are gone.
	Al().alcMakeContextCurrent(nullptr);
	Al().alcDestroyContext(Context);
	Al().alcCloseDevice(Device);
}

void OpenALAudioDevice::SetListener(const vec3& location, const Rotator& rotation)
{
	constexpr float unitsToRadians = 3.14159265358979f / 32768.0f;
	float pitch = static_cast<float>(rotation.Pitch) * unitsToRadians;
	float yaw = static_cast<float>(rotation.Yaw) * unitsToRadians;
	vec3 forward = Direction(pitch, yaw);
	// Up is the view direction pitched a quarter turn further. Facing level at yaw 0, forward is
	// (0, 0, -1) and up (0, 1, 0) in OpenAL's axes. Roll is not taken into account.
	vec3 up = Direction(pitch + 3.14159265358979f / 2.0f, yaw);
	float position[3];
	float orientation[6];
	ToOpenAL(location, position);
	ToOpenAL(forward, orientation);
	ToOpenAL(up, orientation + 3);
	Al().alListenerfv(AL_POSITION, position);
	Al().alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioDevice::SetVolumes(float music, float sound, float speech)
{
	// Only stored: the music thread puts it on its source in its next round.
	MusicVolume = std::clamp(music, 0.0f, 1.0f);
	sound = std::clamp(sound, 0.0f, 1.0f);
	speech = std::clamp(speech, 0.0f, 1.0f);
	// The channels' gains depend on these two alone, so a call that changes neither, or only the
	// music, leaves the sources untouched.
	if (sound == SoundVolume && speech == SpeechVolume)
		return;
	SoundVolume = sound;
	SpeechVolume = speech;
	for (size_t channel = 0; channel < ChannelSources.size(); channel++)
		ApplySettings(channel);
}

void* OpenALAudioDevice::AddSound(void* handle, const SoundSamples& sound)
{
	if (SoundBuffers.count(reinterpret_cast<uintptr_t>(handle)))
		return handle;
	// Mono stays mono, so that OpenAL places it in the world.
	DeviceSamples picked = TakeDeviceSamples(sound);
	if (picked.Samples.empty())
		return handle;
	int outputChannels = picked.Channels;
	std::vector<int16_t> pcm(picked.Samples.size());
	ConvertToPcm16(picked.Samples.data(), pcm.data(), pcm.size());
	ALuint buffer = 0;
	// OpenAL keeps an error until it is read. Reading it here makes the check below speak of these
	// calls and not of an earlier one.
	Al().alGetError();
	Al().alGenBuffers(1, &buffer);
	Al().alBufferData(buffer, outputChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
		static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sound.SampleRate);
	if (Al().alGetError() != AL_NO_ERROR)
	{
		// The handle returned has no buffer, so PlayChannel stays silent for it.
		Al().alDeleteBuffers(1, &buffer);
		return handle;
	}
	void* added = NewSoundHandle();
	SoundBuffers[reinterpret_cast<uintptr_t>(added)] = buffer;
	return added;
}

// Gives the channel's source, making it on first use, or 0 for a negative channel or when OpenAL
// has no more sources. A failed slot stays 0, so the next play tries again.
ALuint OpenALAudioDevice::ChannelSource(int channel)
{
	if (channel < 0)
		return 0;
	size_t index = static_cast<size_t>(channel);
	if (index >= ChannelSources.size())
	{
		// Both lists grow together; the other methods check an index against ChannelSources alone
		// and then use it in Settings.
		ChannelSources.resize(index + 1, 0);
		Settings.resize(index + 1);
	}
	if (!ChannelSources[index])
	{
		Al().alGetError();
		ALuint source = 0;
		Al().alGenSources(1, &source);
		if (Al().alGetError() != AL_NO_ERROR)
			return 0;
		Al().alSourcef(source, AL_REFERENCE_DISTANCE, 0.0f);
		Al().alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
		ChannelSources[index] = source;
	}
	return ChannelSources[index];
}

void OpenALAudioDevice::ApplySettings(size_t channel)
{
	ALuint source = ChannelSources[channel];
	if (!source)
		return;
	const ChannelSettings& settings = Settings[channel];
	float position[3];
	ToOpenAL(settings.Location, position);
	Al().alSourcefv(source, AL_POSITION, position);
	// At least 1, so that the maximum distance stays above the reference distance of 0 and the
	// falloff has a range to work over.
	Al().alSourcef(source, AL_MAX_DISTANCE, std::max(settings.Radius, 1.0f));
	Al().alSourcef(source, AL_GAIN, std::clamp(settings.Volume, 0.0f, 1.0f) * (settings.Speech ? SpeechVolume : SoundVolume));
	// OpenAL wants a pitch above zero, which the lower limit ensures.
	Al().alSourcef(source, AL_PITCH, std::clamp(settings.Pitch, 0.01f, 8.0f));
}

void OpenALAudioDevice::PlayChannel(int channel, void* handle, const ChannelSettings& settings, bool loop)
{
	auto buffer = SoundBuffers.find(reinterpret_cast<uintptr_t>(handle));
	ALuint source = ChannelSource(channel);
	if (!source)
		return;
	// The buffer of a playing source cannot be exchanged, so it is stopped and emptied first. An
	// unknown handle ends here, with the channel silent.
	Al().alSourceStop(source);
	Al().alSourcei(source, AL_BUFFER, 0);
	if (buffer == SoundBuffers.end())
		return;
	Settings[static_cast<size_t>(channel)] = settings;
	// Before the start, so that the sound does not begin at the place or volume of the channel's
	// previous one.
	ApplySettings(static_cast<size_t>(channel));
	Al().alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->second));
	Al().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
	Al().alSourcePlay(source);
}

void OpenALAudioDevice::UpdateChannel(int channel, const ChannelSettings& settings)
{
	if (channel < 0 || static_cast<size_t>(channel) >= ChannelSources.size())
		return;
	// Stored as well as applied, because SetVolumes works out the gains again from the stored
	// settings.
	Settings[static_cast<size_t>(channel)] = settings;
	ApplySettings(static_cast<size_t>(channel));
}

void OpenALAudioDevice::StopChannel(int channel)
{
	if (channel < 0 || static_cast<size_t>(channel) >= ChannelSources.size() || !ChannelSources[static_cast<size_t>(channel)])
		return;
	Al().alSourceStop(ChannelSources[static_cast<size_t>(channel)]);
	Al().alSourcei(ChannelSources[static_cast<size_t>(channel)], AL_BUFFER, 0);
}

bool OpenALAudioDevice::IsChannelPlaying(int channel) const
{
	if (channel < 0 || static_cast<size_t>(channel) >= ChannelSources.size() || !ChannelSources[static_cast<size_t>(channel)])
		return false;
	ALint state = 0;
	Al().alGetSourcei(ChannelSources[static_cast<size_t>(channel)], AL_SOURCE_STATE, &state);
	return state == AL_PLAYING;
}

double OpenALAudioDevice::GetChannelSeconds(int channel) const
{
	if (!IsChannelPlaying(channel))
		return 0.0;
	ALfloat seconds = 0.0f;
	// The offset lies within the buffer, so a looping sound starts again from 0 with each pass.
	Al().alGetSourcef(ChannelSources[static_cast<size_t>(channel)], AL_SEC_OFFSET, &seconds);
	return seconds;
}

void OpenALAudioDevice::PlayMusic(std::unique_ptr<AudioSource> source)
{
	// Declared outside the locked block, so a replaced source is destroyed after the mutex is
	// released and the music thread does not wait for it.
	std::unique_ptr<AudioSource> unused;
	{
		std::lock_guard<std::mutex> lock(MusicMutex);
		unused = std::move(PendingMusic); // handed over before but never taken: the thread never used it
		PendingMusic = std::move(source);
		// Set here and not when the thread takes the source, so there is no gap in which new music
		// counts as not playing.
		MusicActive = PendingMusic != nullptr;
		MusicChanged = true;
	}
}

// Nothing to hand over: channel calls reach OpenAL directly and the music has its thread.
void OpenALAudioDevice::Update()
{
}

double OpenALAudioDevice::GetMusicSecondsPlayed() const
{
	// Grows a whole buffer at a time, as ServeMusic gets buffers back, and is not set back when
	// the track changes.
	return static_cast<double>(MicrosecondsPlayed.load()) / 1e6;
}

void OpenALAudioDevice::MusicThreadMain()
{
	while (!StopThread)
	{
		if (MusicChanged.exchange(false))
			TakeNewMusic();
		if (CurrentMusic)
			ServeMusic();
		// The pause must stay well below the length of the queued sound, or the queue runs dry
		// between rounds.
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	CurrentMusic.reset();
}

void OpenALAudioDevice::TakeNewMusic()
{
	std::unique_ptr<AudioSource> next;
	{
		std::lock_guard<std::mutex> lock(MusicMutex);
		next = std::move(PendingMusic);
	}
	// Stopping and detaching frees the whole queue, so every music buffer can be filled again.
	// QueuedFrames must be emptied with it; what was still queued is not counted as played.
	Al().alSourceStop(MusicSource);
	Al().alSourcei(MusicSource, AL_BUFFER, 0);
	QueuedFrames.clear();
	// The old source is no longer read from: it goes now, on this thread.
	CurrentMusic = std::move(next);
	if (!CurrentMusic)
		return;
	// Fills the queue before playing starts. A short track may end before the last buffer, and the
	// rest then stay unused.
	for (ALuint buffer : MusicBuffers)
	{
		if (!QueueBuffer(buffer))
			break;
	}
	Al().alSourcef(MusicSource, AL_GAIN, MusicVolume.load());
	Al().alSourcePlay(MusicSource);
}

void OpenALAudioDevice::ServeMusic()
{
	ALint processed = 0;
	Al().alGetSourcei(MusicSource, AL_BUFFERS_PROCESSED, &processed);
	for (ALint i = 0; i < processed && !QueuedFrames.empty(); i++)
	{
		ALuint buffer = 0;
		Al().alSourceUnqueueBuffers(MusicSource, 1, &buffer);
		// OpenAL gives buffers back in the order they were queued, so the front entry is the one
		// for this buffer.
		uint64_t frames = QueuedFrames.front().second;
		QueuedFrames.pop_front();
		int rate = std::max(CurrentMusic->GetFrequency(), 1);
		// Multiplied before dividing, to keep the fraction of a second: 4410 frames at 44100 Hz
		// add 100000 microseconds.
		MicrosecondsPlayed += frames * 1000000 / static_cast<uint64_t>(rate);
		// Once the source has finished, returned buffers are not queued again, so the queue drains
		// to empty, which is the sign of the end below.
		if (!CurrentMusic->IsFinished())
			QueueBuffer(buffer);
	}
	Al().alSourcef(MusicSource, AL_GAIN, MusicVolume.load());

	ALint state = 0;
	Al().alGetSourcei(MusicSource, AL_SOURCE_STATE, &state);
	if (QueuedFrames.empty())
	{
		// Played to its end.
		CurrentMusic.reset();
		// PlayMusic sets MusicActive and MusicChanged under the same mutex. If new music came in
		// as this track ended, MusicActive already speaks for the new one and must not be cleared.
		std::lock_guard<std::mutex> lock(MusicMutex);
		if (!MusicChanged)
			MusicActive = false;
	}
	else if (state != AL_PLAYING)
		Al().alSourcePlay(MusicSource); // it ran out of queued buffers for a moment
}

// Fills one free buffer from CurrentMusic, which must not be null, and appends it to the queue.
// False means that the finished source had nothing left and the buffer was not queued.
bool OpenALAudioDevice::QueueBuffer(ALuint buffer)
{
	AudioSource& source = *CurrentMusic;
	int rate = std::max(source.GetFrequency(), 1);
	int channels = source.GetChannels() == 1 ? 1 : 2;
	size_t frames = static_cast<size_t>(std::max(rate / BuffersPerSecond, 1));
	PcmBlock.resize(frames * static_cast<size_t>(channels));
	size_t framesRead = PullPcm16(source, FloatBlock, PcmBlock.data(), frames, channels);
	// A finished source queues what it gave; one that only ran dry plays the silence in between.
	if (source.IsFinished())
		frames = framesRead;
	if (frames == 0)
		return false;
	// OpenAL copies the samples, so PcmBlock can be used again for the next buffer.
	Al().alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, PcmBlock.data(),
		static_cast<ALsizei>(frames * static_cast<size_t>(channels) * sizeof(int16_t)), rate);
	Al().alSourceQueueBuffers(MusicSource, 1, &buffer);
	// Kept in step with OpenAL's own queue; ServeMusic relies on both having the same order.
	QueuedFrames.push_back({ buffer, frames });
	return true;
}
