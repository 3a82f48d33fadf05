#include "UObject/Resources/USound.h"

#include "Audio/SoundDecoder.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Resources/SoundData.h"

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
