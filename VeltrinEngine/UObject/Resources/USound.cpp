/*
 * Keeps a sound's file bytes and turns them into float samples when first needed. Decode passes a
 * failure on as an error naming the sound, while TryDecode logs it and answers false. The lip-sync
 * letters come from the decoded samples, either at once through GetPhonemes or by a job that
 * GetPhonemesIfReady starts and polls. PhonemesComputed makes either outcome final, an empty list
 * included.
 */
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
	try
	{
		DecodeSamples();
	}
	catch (const EngineError& e)
	{
		Exception::Throw("Sound " + GetPackageQualifiedName() + " cannot be decoded: " + e.Message());
	}
}

void USound::DecodeSamples()
{
	// Samples being filled is the mark of a decoded sound; one that decodes to nothing is decoded
	// again on every call.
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
	// Members change only from here on, after everything that can throw on bad data, so a failed
	// decode leaves them as they were.
	Samples.Swap(samples);
	SampleRate = sound.Rate;
	ChannelCount = sound.Channels;
	Duration = static_cast<float>(sound.Seconds());
}

SoundSamples USound::GetSamples() const
{
	SoundSamples samples;
	samples.Name = Name.ToString();
	// A view into Samples, not a copy: it holds only while this sound keeps that array unchanged.
	samples.Samples = std::span<const float>(Samples.data(), Samples.size());
	samples.Channels = ChannelCount;
	samples.SampleRate = SampleRate;
	return samples;
}

float USound::GetDuration()
{
	// Zero stands for not yet decoded. Decode does not look at DecodeFailed, so a bad sound throws
	// here on each call.
	if (Duration == 0.0f)
		Decode();
	return Duration;
}

bool USound::TryDecode()
{
	// One failure is remembered, so a bad sound is decoded and logged here only once.
	if (DecodeFailed)
		return false;
	try
	{
		DecodeSamples();
	}
	catch (const std::exception& e)
	{
		DecodeFailed = true;
		const EngineError* engineError = dynamic_cast<const EngineError*>(&e);
		LogMessage("Sound " + GetPackageQualifiedName() + " cannot play: " + (engineError ? engineError->Message() : std::string(e.what())));
		return false;
	}
	return !Samples.empty();
}

bool USound::CanHavePhonemes()
{
	if (!TryDecode())
		return false;
	std::string why = LipSyncLetters::Refusal(ChannelCount, SampleRate);
	if (why.empty())
		return true;
	LogMessage("Sound " + GetPackageQualifiedName() + " has no lip-sync letters: " + why);
	return false;
}

void USound::TakePhonemes(const std::function<std::vector<char>()>& compute)
{
	// Set before compute runs, so that a throw also counts as an answer and is not tried again.
	PhonemesComputed = true;
	try
	{
		Phonemes = compute();
	}
	catch (const std::exception& e)
	{
		Phonemes.clear();
		LogMessage("Sound " + GetPackageQualifiedName() + " has no lip-sync letters: " + e.what());
	}
}

const std::vector<char>& USound::GetPhonemes()
{
	if (PhonemesComputed)
		return Phonemes;
	if (PendingPhonemes)
	{
		TakePhonemes([&] { return PendingPhonemes->Take(); });
		// The job is dropped only after its result has been taken, since the lambda reads it.
		PendingPhonemes.reset();
	}
	else if (CanHavePhonemes())
		TakePhonemes([&] { return LipSyncLetters::Compute(std::span<const float>(Samples.data(), Samples.size()), ChannelCount, SampleRate); });
	else
		PhonemesComputed = true;
	return Phonemes;
}

const std::vector<char>* USound::GetPhonemesIfReady()
{
	if (PhonemesComputed)
		return &Phonemes;
	if (!PendingPhonemes)
	{
		if (!CanHavePhonemes())
		{
			// A refusal is final: the caller gets a list instead of null and can stop polling.
			PhonemesComputed = true;
			return &Phonemes;
		}
		PendingPhonemes = std::make_unique<LipSyncLetters::Job>(std::span<const float>(Samples.data(), Samples.size()), ChannelCount, SampleRate);
		return nullptr;
	}
	if (!PendingPhonemes->Ready())
		return nullptr;
	return &GetPhonemes();
}
