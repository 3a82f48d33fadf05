#include "UObject/Resources/USound.h"

#include "Audio/LipSyncLetters.h"
#include "Audio/SoundDecoder.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Resources/SoundData.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <exception>

void USound::Load(ObjectStream& stream)
{
	UObject::Load(stream);
	if (stream.Failed())
		return;
	ReadSoundData(stream, Format, Data);
}

void USound::Save(ObjectStreamWriter& writer)
{
	UObject::Save(writer);
	WriteSoundData(writer, Format, Data);
}

void USound::Decode()
{
	if (!Samples.empty())
		return;
	const MappedBytes& data = Data;
	// The package's bytes in place: a file cut short since it was loaded no longer holds them all.
	if (!data.IsWhole())
		Exception::Throw("its package file was cut short while in use");
	DecodedSound sound = DecodeSound(Format.ToString(), data.data(), data.size());
	Array<float> samples;
	samples.resize(sound.Samples.size());
	std::copy(sound.Samples.begin(), sound.Samples.end(), samples.data());
	Samples.Swap(samples);
	SampleRate = sound.Rate;
	ChannelCount = sound.Channels;
	Duration = static_cast<float>(sound.Seconds());
}

SoundSamples USound::GetSamples() const
{
	SoundSamples samples;
	samples.Name = Name.ToString();
	samples.Samples = std::span<const float>(Samples.data(), Samples.size());
	samples.Channels = ChannelCount;
	samples.SampleRate = SampleRate;
	return samples;
}

float USound::GetDuration()
{
	if (Duration == 0.0f)
		Decode();
	return Duration;
}

bool USound::TryDecode()
{
	if (DecodeFailed)
		return false;
	try
	{
		Decode();
	}
	catch (const std::exception& e)
	{
		DecodeFailed = true;
		const EngineError* engineError = dynamic_cast<const EngineError*>(&e);
		LogMessage("Sound " + Name.ToString() + " cannot play: " + (engineError ? engineError->Message() : std::string(e.what())));
		return false;
	}
	return !Samples.empty();
}

const std::vector<char>& USound::GetPhonemes()
{
	if (PhonemesComputed)
		return Phonemes;
	PhonemesComputed = true;
	if (TryDecode())
		Phonemes = LipSyncLetters::Compute(std::span<const float>(Samples.data(), Samples.size()), ChannelCount, SampleRate);
	return Phonemes;
}
