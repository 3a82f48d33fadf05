/*
 * Opens an AVI movie, picks one Indeo Video 5 picture stream and one Microsoft ADPCM sound stream,
 * and decodes their chunks on demand in file order. Each DecodeNextChunk call feeds one chunk to
 * its decoder: pictures join a queue that TakeNextFrame empties, samples a buffer that ReadSound
 * or a MovieAudioSource drains. The sound buffer has a mutex and shared ownership, so an audio
 * source may read it from another thread and outlive the player. The picture queue has no lock, so
 * decoding and taking pictures must not overlap.
 */
#include "Video/VideoPlayer.h"

#include "Audio/AudioSource.h"
#include "Utils/Exception.h"
#include "VeltrinVideo/VeltrinVideo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
	bool IsIndeo5(uint32_t code)
	{
		return code == AviFile::FourCC("IV50") || code == AviFile::FourCC("iv50");
	}

	constexpr uint16_t MicrosoftAdpcm = 2;
	// More queued pictures than this means the caller never takes them: decoding stops there with an error
	// rather than filling memory.
	constexpr size_t MaxQueuedFrames = 64;
}

std::unique_ptr<VideoPlayer> VideoPlayer::Create(const std::string& path)
{
	return Create(path, nullptr);
}

std::unique_ptr<VideoPlayer> VideoPlayer::Create(const std::string& path, std::shared_ptr<IVideoDecoder> videoDecoder)
{
	return Create(AviSource::OpenFile(path), path, std::move(videoDecoder));
}

std::unique_ptr<VideoPlayer> VideoPlayer::Create(std::unique_ptr<AviSource> source, const std::string& name, std::shared_ptr<IVideoDecoder> videoDecoder)
{
	std::unique_ptr<VideoPlayer> player(new VideoPlayer());
	player->Name = name;
	player->File = AviFile::Read(*source, name);
	// The player keeps the source, because DecodeNextChunk reads the chunk data from it later.
	player->Source = std::move(source);

	const std::vector<AviStream>& streams = player->File.Streams;
	for (size_t i = 0; i < streams.size(); i++)
	{
		const AviStream& s = streams[i];
		// The first matching stream wins; a negative index means none is chosen yet. The code may
		// stand in either the format or the stream header.
		if (player->VideoStream < 0 && s.Type == AviFile::FourCC("vids") && s.HasFormat && (IsIndeo5(s.Compression) || IsIndeo5(s.Handler)))
			player->VideoStream = int(i);
		if (player->SoundStream < 0 && s.Type == AviFile::FourCC("auds") && s.HasFormat && s.FormatTag == MicrosoftAdpcm)
			player->SoundStream = int(i);
	}
	if (player->VideoStream < 0 || player->SoundStream < 0)
		Exception::Throw("Movie file " + name + " has no Indeo Video 5 picture stream and Microsoft ADPCM sound stream");

	const AviStream& video = streams[size_t(player->VideoStream)];
	const AviStream& sound = streams[size_t(player->SoundStream)];
	// INT32_MIN has no positive counterpart, so it becomes 0 and the size check below refuses it;
	// -240 counts as 240.
	int height = video.Height == INT32_MIN ? 0 : std::abs(video.Height);
	if (video.Width <= 0 || video.Width > VideoLimits::MaxVideoSide || height <= 0 || height > VideoLimits::MaxVideoSide)
		Exception::Throw("Movie file " + name + " has a picture size of " + std::to_string(video.Width) + " x " + std::to_string(video.Height));
	if (video.Rate == 0 || video.Scale == 0)
		Exception::Throw("Movie file " + name + " has no picture rate");
	if (sound.SamplesPerSecond == 0 || sound.SamplesPerSecond > 192000)
		Exception::Throw("Movie file " + name + " has a sound rate of " + std::to_string(sound.SamplesPerSecond));
	player->Rate = video.Rate;
	player->Scale = video.Scale;
	player->SoundChannels = sound.Channels;
	player->SoundRate = int(sound.SamplesPerSecond);

	// A decoder passed in is used as it is; one is created only when the caller gave none.
	if (!videoDecoder)
		videoDecoder = std::shared_ptr<IVideoDecoder>(CreateVideoDecoder(), DecoderRelease());
	player->VideoDecoder = std::move(videoDecoder);
	player->AudioDecoder = std::shared_ptr<IAudioDecoder>(CreateAudioDecoder(sound.Channels, sound.BlockAlign), DecoderRelease());
	if (!player->VideoDecoder || !player->AudioDecoder)
		Exception::Throw("Movie file " + name + " has " + std::to_string(sound.Channels) + " sound channels in blocks of " +
			std::to_string(sound.BlockAlign) + " bytes, which the decoder does not take");
	return player;
}

VideoPlayer::~VideoPlayer() = default;

// Rate / Scale is pictures per second: at 15 / 1, 0.5 seconds gives 7.5 and so picture 7.
int VideoPlayer::GetFrameIndexAt(double seconds) const
{
	double index = std::floor(seconds * double(Rate) / double(Scale));
	// Written as a negation so that a NaN, which fails every comparison, also gives 0.
	if (!(index >= 0.0))
		return 0;
	return index >= double(INT32_MAX) ? INT32_MAX : int(index);
}

// True means one chunk was consumed, not that a picture is ready: it may have been sound, or the
// decoder may need more input. At the end it marks the sound as ended and returns false, as do
// further calls.
bool VideoPlayer::DecodeNextChunk()
{
	while (NextChunk < File.Chunks.size())
	{
		// The index moves on before reading and decoding, so a chunk that raises an error is not
		// tried again.
		const AviChunk& chunk = File.Chunks[NextChunk++];
		if (chunk.Stream != VideoStream && chunk.Stream != SoundStream)
			continue;
		std::vector<uint8_t> data(chunk.Size);
		Source->Read(chunk.Offset, data.data(), data.size());
		if (chunk.Stream == VideoStream)
			DecodePicture(data);
		else
			DecodeSound(data);
		return true;
	}
	std::lock_guard<std::mutex> lock(Sound->Mutex);
	Sound->Ended = true;
	return false;
}

void VideoPlayer::DecodePicture(const std::vector<uint8_t>& data)
{
	if (data.size() > size_t(INT32_MAX))
		Exception::Throw("A picture of movie file " + Name + " is too large");
	int result = VideoDecoder->Decode(data.data(), int(data.size()));
	if (result == VideoDecode::NeedsInput)
		return;
	if (result != VideoDecode::OutputReady)
		Exception::Throw("Could not decode a picture of movie file " + Name);
	int width = VideoDecoder->GetWidth(), height = VideoDecoder->GetHeight();
	const uint32_t* pixels = VideoDecoder->GetPixels();
	if (width <= 0 || height <= 0 || width > VideoLimits::MaxVideoSide || height > VideoLimits::MaxVideoSide || !pixels)
		Exception::Throw("A picture of movie file " + Name + " has a size of " + std::to_string(width) + " x " + std::to_string(height));
	if (Queued.size() >= MaxQueuedFrames)
		Exception::Throw("Too many pictures of movie file " + Name + " are waiting to be shown");

	// Pictures already shown are reused, which saves allocating their pixel memory again.
	std::unique_ptr<MovieFrame> frame;
	if (!Spare.empty())
	{
		frame = std::move(Spare.back());
		Spare.pop_back();
	}
	else
		frame = std::make_unique<MovieFrame>();
	frame->Width = width;
	frame->Height = height;
	frame->Pixels.assign(pixels, pixels + size_t(width) * size_t(height));
	Queued.push_back(std::move(frame));
}

void VideoPlayer::DecodeSound(const std::vector<uint8_t>& data)
{
	if (data.empty())
		return;
	if (data.size() > size_t(INT32_MAX))
		Exception::Throw("A sound chunk of movie file " + Name + " is too large");
	int result = AudioDecoder->Decode(data.data(), int(data.size()));
	if (result == VideoDecode::NeedsInput)
		return;
	if (result != VideoDecode::OutputReady)
		Exception::Throw("Could not decode the sound of movie file " + Name);
	const int16_t* samples = AudioDecoder->GetSamples();
	// The decoder counts samples per channel: 1000 in stereo are 2000 interleaved values.
	size_t count = size_t(AudioDecoder->GetSampleCount()) * size_t(SoundChannels);
	// Locked only after decoding, so a reader of the sound waits just for the copy.
	std::lock_guard<std::mutex> lock(Sound->Mutex);
	Sound->Samples.insert(Sound->Samples.end(), samples, samples + count);
}

// The player keeps ownership. The next successful call moves this picture to Spare, where
// DecodePicture may overwrite it, so the pointer should not be held beyond that. With nothing
// queued, the current picture stays.
MovieFrame* VideoPlayer::TakeNextFrame()
{
	if (Queued.empty())
		return nullptr;
	if (Current)
		Spare.push_back(std::move(Current));
	Current = std::move(Queued.front());
	Queued.pop_front();
	return Current.get();
}

// Here count and the result are in sample frames, one value per channel, so out needs room for
// count times the channels. What is read is removed, so a MovieAudioSource on the same buffer will
// not get it.
size_t VideoPlayer::ReadSound(int16_t* out, size_t count)
{
	std::lock_guard<std::mutex> lock(Sound->Mutex);
	size_t channels = size_t(std::max(SoundChannels, 1));
	size_t frames = std::min(count, Sound->Samples.size() / channels);
	std::copy_n(Sound->Samples.begin(), frames * channels, out);
	Sound->Samples.erase(Sound->Samples.begin(), Sound->Samples.begin() + std::ptrdiff_t(frames * channels));
	return frames;
}

class MovieAudioSource : public AudioSource
{
public:
	MovieAudioSource(std::shared_ptr<VideoPlayer::DecodedSound> sound, int channels, int rate) : Sound(std::move(sound)), Channels(channels), Rate(rate) {}

	int GetFrequency() const override { return Rate; }
	int GetChannels() const override { return Channels; }

	size_t ReadSamples(float* output, size_t count) override
	{
		std::lock_guard<std::mutex> lock(Sound->Mutex);
		// Here count is in single values, and only whole frames are handed out: in stereo, with 5
		// values waiting and 7 asked for, 4 are taken.
		size_t ready = Sound->Samples.size() - Sound->Samples.size() % size_t(Channels);
		size_t taken = std::min(count - count % size_t(Channels), ready);
		for (size_t i = 0; i < taken; i++)
			output[i] = float(Sound->Samples[i]) / 32768.0f;
		Sound->Samples.erase(Sound->Samples.begin(), Sound->Samples.begin() + std::ptrdiff_t(taken));
		return taken;
	}

	bool IsFinished() const override
	{
		std::lock_guard<std::mutex> lock(Sound->Mutex);
		// A remainder smaller than one frame counts as finished, because ReadSamples would never
		// hand it out.
		return Sound->Ended && Sound->Samples.size() < size_t(Channels);
	}

private:
	std::shared_ptr<VideoPlayer::DecodedSound> Sound;
	int Channels;
	int Rate;
};

std::unique_ptr<AudioSource> VideoPlayer::CreateAudioSource()
{
	// At least one channel, as the source divides by the number.
	return std::make_unique<MovieAudioSource>(Sound, std::max(SoundChannels, 1), SoundRate);
}
