/*
 * Calls the sound and AI natives of an actor directly and reads their effect back from the audio
 * object's channels and volumes, or from the actor's own event lists. The fixture builds a world,
 * an audio object over a recording output device and a viewport with a player pawn, then registers
 * them as the running world, because the natives take no audio object as an argument. A sound case
 * spawns a speaker, plays a fresh sound through a native and searches the channels for that
 * speaker.
 */
#include "Native/NActor.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "Support/RecordingAudioDevice.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/GC.h"

#include "NativeTestSupport.h"
#include "UObject/Level/ULevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

// The sound natives of Actor, read at the audio object: which id, location, volume, radius and pitch
// reach its PlaySound for each game's defaults.

namespace
{
	class ActorSoundNatives : public testing::Test
	{
	protected:
		void SetUp() override
		{
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			Audio = UObject::Cast<UVeltrinAudioDevice>(CollisionWorld::NewEngineObject("VeltrinAudioDevice", Unique("Audio")));
			// A failed assertion returns from SetUp and gtest then skips the test body, so a null
			// Audio is not dereferenced.
			ASSERT_NE(Audio, nullptr);
			auto device = std::make_unique<RecordingAudioDevice>();
			// Taken before the move, which empties device. The audio object owns the recorder from
			// then on and Device only borrows it.
			Device = device.get();
			Audio->OutputDevice = std::move(device);
			Audio->Channels = 8;
			auto* viewport = UObject::Cast<UViewport>(CollisionWorld::NewEngineObject("Viewport", Unique("Viewport")));
			viewport->Actor() = UObject::Cast<UPlayerPawn>(World.Spawn("PlayerPawn", Unique("Player"), vec3(0.0f), 17, 39));
			Audio->SetViewport(viewport);
			RunningWorld world;
			world.Level = World.Level;
			world.LevelInfo = World.LevelInfo;
			world.AudioDevice = Audio;
			Running = std::make_unique<RunningWorldScope>(world);
		}

		// The counter is static while gtest builds a new fixture for each test, so names stay
		// distinct over the whole run. If this fixture runs first, its SetUp makes Audio1,
		// Viewport2 and Player3.
		static std::string Unique(const std::string& name) { return name + std::to_string(Counter++); }

		// A sounding actor of its own, so that no case's slot meets another's.
		UActor* Speaker()
		{
			UActor* actor = World.Spawn("Actor", Unique("Speaker"), vec3(10.0f, 20.0f, 30.0f), 10, 10);
			// Read after Unique has advanced the counter, so Speaker4 gets index 5. Distinct
			// indexes matter because the channel ids are built from them.
			actor->ActorIndex = Counter;
			actor->TransientSoundVolume() = 0.5f;
			actor->TransientSoundRadius() = 700.0f;
			// Differs from the transient radius of 700, so a test can tell which of the two a game
			// took its default from.
			actor->SoundRadius() = 64;
			return actor;
		}

		USound* Sound()
		{
			// 500 mono samples at 1000 per second make half a second of sound.
			USound* sound = GC::New<USound>(NameString(Unique("Beep")), nullptr, ObjectFlags::NoFlags);
			sound->SampleRate = 1000;
			sound->ChannelCount = 1;
			sound->Samples.resize(500);
			std::fill(sound->Samples.begin(), sound->Samples.end(), 0.25f);
			return sound;
		}

		// The channel that plays for the actor; null when none does.
		const SoundChannel* ChannelOf(UActor* actor)
		{
			for (const SoundChannel& channel : Audio->SoundChannels)
			{
				// The actor alone is not enough: a channel counts as playing only while it has a
				// sound. The result points into SoundChannels, so look it up again after a call
				// that may change the channels.
				if (channel.Sound && channel.Actor == actor)
					return &channel;
			}
			return nullptr;
		}

		static inline int Counter = 1;
		CollisionWorld World;
		UVeltrinAudioDevice* Audio = nullptr;
		RecordingAudioDevice* Device = nullptr;
		// Declared last and therefore destroyed first: the running world ends while the objects it
		// points to still exist.
		std::unique_ptr<RunningWorldScope> Running;
	};
}

TEST_F(ActorSoundNatives, PlaySoundFillsEachGamesDefaults)
{
	struct Case
	{
		const char* Game;
		bool DeusExForm;
		// An empty optional stands for an argument the script left out, whose default the native
		// must find.
		std::optional<uint8_t> Slot;
		std::optional<float> Volume;
		std::optional<bool> NoOverride;
		std::optional<float> Radius;
		std::optional<float> Pitch;
		// Slot 3 with no-override gives 3 << 1 | 1 = 7, slot 5 without it gives 10, and the
		// default slot 1 gives 2.
		int32_t SlotBits; // slot << 1 | no-override
		float ExpectedVolume, ExpectedRadius, ExpectedPitch;
	};
	const Case cases[] = {
		// Only a sound: slot 1, may be overridden, pitch 1, the transient volume and radius.
		{ "Unreal", false, {}, {}, {}, {}, {}, 2, 0.5f, 700.0f, 1.0f },
		{ "UnrealTournament", false, {}, {}, {}, {}, {}, 2, 0.5f, 700.0f, 1.0f },
		// Klingon Honor Guard takes the SoundRadius byte instead.
		{ "Klingons", false, {}, {}, {}, {}, {}, 2, 0.5f, 64.0f, 1.0f },
		{ "Khg", false, {}, {}, {}, {}, {}, 2, 0.5f, 64.0f, 1.0f },
		{ "Klingons", false, {}, {}, {}, 300.0f, {}, 2, 0.5f, 300.0f, 1.0f },
		// Deus Ex always takes the transient radius.
		{ "DeusEx", true, {}, {}, {}, {}, {}, 2, 0.5f, 700.0f, 1.0f },
		// Everything given.
		{ "UnrealTournament", false, 3, 0.25f, true, 300.0f, 2.0f, 7, 0.25f, 300.0f, 2.0f },
		{ "DeusEx", true, 5, 0.75f, false, 100.0f, 0.5f, 10, 0.75f, 100.0f, 0.5f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + (c.Slot ? " with every argument" : ""));
		// The scope lasts for one row, so each row's call runs under its own game name.
		RunningGameScope game(c.Game, 436);
		UActor* actor = Speaker();
		int32_t id = -1;
		if (c.DeusExForm)
			NActor::PlaySound(actor, Sound(), c.Slot, c.Volume, c.NoOverride, c.Radius, c.Pitch, id);
		else
			NActor::PlaySound(actor, Sound(), c.Slot, c.Volume, c.NoOverride, c.Radius, c.Pitch);
		const SoundChannel* channel = ChannelOf(actor);
		ASSERT_NE(channel, nullptr);
		// The actor index sits above the low four bits: index 5 with slot bits 2 gives 80 | 2 =
		// 82.
		EXPECT_EQ(channel->Id, (actor->ActorIndex << 4) | c.SlotBits);
		if (c.DeusExForm)
		{
			EXPECT_EQ(id, channel->Id);
		}
		EXPECT_EQ(channel->Settings.Location, vec3(10.0f, 20.0f, 30.0f));
		EXPECT_EQ(channel->Settings.Volume, c.ExpectedVolume);
		EXPECT_EQ(channel->Settings.Radius, c.ExpectedRadius);
		EXPECT_EQ(channel->Settings.Pitch, c.ExpectedPitch);
	}
}

TEST_F(ActorSoundNatives, NoneAndSoundlessCallsPlayNothing)
{
	UActor* actor = Speaker();
	// Starts at -1 so that the expected 0 must have been written by the native.
	int32_t id = -1;
	NActor::PlaySound(actor, nullptr, {}, {}, {}, {}, {}, id);
	EXPECT_EQ(id, 0);
	NActor::PlaySound(actor, nullptr, {}, {}, {}, {}, {});
	EXPECT_EQ(ChannelOf(actor), nullptr);

	float duration = -1.0f;
	NActor::GetSoundDuration(actor, nullptr, duration);
	EXPECT_EQ(duration, 0.0f);
	USound* sound = Sound();
	sound->Duration = 0.5f;
	NActor::GetSoundDuration(actor, sound, duration);
	EXPECT_FLOAT_EQ(duration, 0.5f);

	// Another class where a sound belongs, and a None actor, are the cast errors.
	EXPECT_THROW(NActor::PlaySound(actor, actor, {}, {}, {}, {}, {}), std::exception);
	EXPECT_THROW(NActor::PlaySound(nullptr, Sound(), {}, {}, {}, {}, {}), std::exception);
}

TEST_F(ActorSoundNatives, StopSoundAndTheInstantVolumesReachTheAudioObject)
{
	RunningGameScope game("DeusEx", 1112);
	UActor* actor = Speaker();
	int32_t id = 0;
	NActor::PlaySound(actor, Sound(), uint8_t(2), {}, {}, {}, {}, id);
	// Without this check the null channel expected after StopSound would prove nothing, as the
	// sound might never have started.
	ASSERT_NE(ChannelOf(actor), nullptr);
	// Adding 16 raises the actor part by one and keeps the slot bits: for index 5 and slot 2, 84
	// becomes 100, which is slot 2 of index 6.
	NActor::StopSound(actor, id + 16); // another actor's id stops nothing
	EXPECT_NE(ChannelOf(actor), nullptr);
	NActor::StopSound(actor, id);
	EXPECT_EQ(ChannelOf(actor), nullptr);

	// Three different values, so that a native writing to a neighbour's volume is noticed.
	NActor::SetInstantMusicVolume(actor, 10);
	NActor::SetInstantSoundVolume(actor, 20);
	NActor::SetInstantSpeechVolume(actor, 30);
	EXPECT_EQ(Audio->MusicVolume, 10);
	EXPECT_EQ(Audio->SoundVolume, 20);
	EXPECT_EQ(Audio->SpeechVolume, 30);
}

// The natives hand the optional values on in script order; the lists themselves are the actor's.
TEST_F(ActorSoundNatives, AINativesHandTheirArgumentsOnInOrder)
{
	UActor* actor = Speaker();
	const NameString loud("LoudNoise");
	NActor::AIStartEvent(actor, loud, 1, 3.0f, 400.0f);
	ASSERT_EQ(actor->AIEvents.size(), 1u);
	EXPECT_EQ(actor->AIEvents[0].AIEventType, 1);
	EXPECT_EQ(actor->AIEvents[0].AIEventValue, std::optional<float>(3.0f));
	EXPECT_EQ(actor->AIEvents[0].AIEventRadius, std::optional<float>(400.0f));

	// The flags mix omitted, false and true, so a shifted argument shows up, and so does an
	// omitted flag stored as false.
	NActor::AISetEventCallback(actor, loud, NameString("HeardIt"), NameString("Score"), {}, false, {}, true);
	ASSERT_EQ(actor->AIEventCallbacks.size(), 1u);
	const AIEventCallbackRecord& callback = actor->AIEventCallbacks[0];
	EXPECT_EQ(callback.AICallbackName, NameString("HeardIt"));
	EXPECT_EQ(callback.AIScoreCallbackName, std::optional<NameString>(NameString("Score")));
	const std::optional<bool> flags[4] = { {}, false, {}, true };
	// std::equal gets no end for the second range, so AICallbackFlags must hold at least four
	// entries.
	EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), std::begin(callback.AICallbackFlags)));
}
