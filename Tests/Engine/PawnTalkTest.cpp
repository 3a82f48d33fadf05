#include "Engine.h"

#include "Audio/LipSyncLetters.h"
#include "Audio/MixerAudioDevice.h"
#include "Audio/SoundDecoder.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/TestFiles.h"
#include "UObject/UClass.h"
#include "UObject/World/UPawn.h"
#include "UObject/Resources/USound.h"
#include "Utils/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
	constexpr int Rate = 22050;

	// A Deus Ex kit game whose audio plays through the software mixer pulled by the test, so that the
	// sound's position moves exactly as far as the test pulls it.
	struct PawnTalkTest : testing::Test
	{
		HomeScope Home;
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		Engine Eng{ Game.Info };
		UVeltrinAudioDevice* Audio = Eng.Objects.AudioDev;
		MixerAudioDevice* Mixer = nullptr;
		TempFolder Folder;

		void SetUp() override
		{
			auto mixer = std::make_unique<MixerAudioDevice>(Rate, 4, nullptr);
			Mixer = mixer.get();
			Audio->OutputDevice = std::move(mixer);
			Audio->Channels = 4;
			Audio->SetViewport(Eng.Objects.Viewport);
		}

		UPawn* Pawn(const std::string& name)
		{
			UClass* cls = Eng.Packages()->FindClass(NameString("Engine.Pawn"));
			cls->LoadNow();
			return UObject::Cast<UPawn>(Eng.Packages()->GetPackage(NameString("Transient"))->NewObject(NameString(name), cls, ObjectFlags::NoFlags, true));
		}

		// A WAV sound of steps of tones, one step of the letter rate each: peaks (Hz) at amplitudes 0.3,
		// 0.15, 0.08.
		USound* Speech(const std::vector<std::vector<double>>& steps)
		{
			std::vector<float> samples;
			const size_t frames = Rate / LipSyncLetters::LettersPerSecond;
			for (const std::vector<double>& peaks : steps)
			{
				for (size_t i = 0; i < frames; i++)
				{
					double value = 0.0, amplitude = 0.3;
					for (double hz : peaks)
					{
						value += amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / Rate);
						amplitude /= 2.0;
					}
					samples.push_back(static_cast<float>(value));
				}
			}
			std::string path = Folder.Path("speech.wav");
			SaveWavFile(path, Rate, 1, samples.data(), samples.size());
			USound* sound = GC::New<USound>(NameString("Speech"), nullptr, ObjectFlags::NoFlags);
			sound->Format = NameString("wav");
			sound->Data = MappedBytes(File::ReadAllBytes(path));
			return sound;
		}

		bool Speak(UPawn* pawn, USound* sound)
		{
			int32_t id = Audio->CreateSoundId(pawn, UVeltrinAudioDevice::SpeechSlot, false);
			return Audio->PlaySound(pawn, id, sound, pawn->Location(), 1.0f, 0.0f, 1.0f);
		}

		// One frame: the audio update the frame loop makes, then the frame's share of the output.
		void Frame(size_t frames)
		{
			Audio->Update();
			std::vector<float> output(frames * 2);
			Mixer->Pull(output.data(), frames);
		}
	};
}

// While its speech plays, the pawn speaks the letter of the sound where the mixer plays it, frame by
// frame; once the sound has played out it rests: not speaking, the rest letter next and last, and
// bWasSpeaking left for the script that closes the mouth.
TEST_F(PawnTalkTest, ASpeakingPawnFollowsItsSoundsLettersFrameByFrameAndRestsAfter)
{
	UPawn* pawn = Pawn("Speaker");
	USound* sound = Speech({ { 700, 1200, 2600 }, { 300, 2300, 2900 }, { 500, 900 }, { 300, 800 } });
	ASSERT_TRUE(Speak(pawn, sound));

	// The first frame of the speech starts the letters off the game thread and rests the mouth meanwhile
	// (a first short frame keeps the positions off the letters' boundaries); the test then waits for them.
	const size_t frameLength = Rate / 30;
	Frame(300);
	EXPECT_TRUE(pawn->bIsSpeaking());
	EXPECT_FALSE(sound->PhonemesComputed);
	std::string seen = pawn->nextPhoneme(), expected = "X";
	size_t played = 300;
	sound->GetPhonemes();
	size_t next = frameLength;
	while (played < 4 * Rate / LipSyncLetters::LettersPerSecond)
	{
		Frame(next);
		ASSERT_TRUE(pawn->bIsSpeaking()) << "after " << played << " frames";
		EXPECT_TRUE(pawn->bWasSpeaking());
		seen += pawn->nextPhoneme();
		expected += LipSyncLetters::At(sound->Phonemes, static_cast<double>(played) / Rate);
		played += next;
		next = frameLength;
	}
	EXPECT_EQ(std::string(sound->Phonemes.begin(), sound->Phonemes.end()), "AEOU");
	EXPECT_EQ(seen, expected);
	EXPECT_EQ(seen, "XAAAEEEOOOUUU");

	Frame(frameLength);
	EXPECT_FALSE(pawn->bIsSpeaking());
	EXPECT_TRUE(pawn->bWasSpeaking());
	EXPECT_EQ(pawn->nextPhoneme(), "X");
	EXPECT_EQ(pawn->lastPhoneme(), "X");
}

// Speech that is stopped rests at once; a sound in another slot never moves the mouth.
TEST_F(PawnTalkTest, StoppedSpeechRestsAndOtherSlotsDoNotSpeak)
{
	UPawn* pawn = Pawn("Speaker");
	USound* sound = Speech({ { 700, 1200, 2600 }, { 700, 1200, 2600 } });
	ASSERT_TRUE(Speak(pawn, sound));
	Frame(300);
	sound->GetPhonemes();
	Frame(300);
	EXPECT_EQ(pawn->nextPhoneme(), "A");
	Audio->StopSound(pawn, Audio->CreateSoundId(pawn, UVeltrinAudioDevice::SpeechSlot, false));
	EXPECT_FALSE(pawn->bIsSpeaking());
	EXPECT_EQ(pawn->nextPhoneme(), "X");

	UPawn* other = Pawn("Walker");
	ASSERT_TRUE(Audio->PlaySound(other, Audio->CreateSoundId(other, 3, false), sound, other->Location(), 1.0f, 0.0f, 1.0f));
	Frame(300);
	Frame(300);
	EXPECT_FALSE(other->bIsSpeaking());
	EXPECT_EQ(other->nextPhoneme(), "");
}
