/*
 * Tests how UVeltrinAudioDevice hands sounds out to its channels, with a device that records its
 * calls in place of real output. A test makes an id with CreateSoundId, plays a sound under it
 * with PlaySound and lets Update follow the actors, free finished channels and handle ambient
 * sounds. The outcome is read from two sides: SoundChannels shows what the audio object decided,
 * while the device's Calls, Settings and Playing show what reached the output. The channel numbers
 * expected depend on the order of the plays, so moving one play changes the checks after it.
 */
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "Support/RecordingAudioDevice.h"
#include "Support/SquareModule.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UMusic.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
	// The class is looked up under its Engine name and loaded before the object is made from it;
	// callers cast the result to the type they need.
	UObject* NewTransient(const std::string& className, const std::string& name)
	{
		PackageManager& packages = CollisionWorld::Packages();
		UClass* cls = packages.FindClass(NameString("Engine." + className));
		EXPECT_NE(cls, nullptr) << className;
		cls->LoadNow();
		return packages.GetPackage(NameString("Transient"))->NewObject(NameString(name), cls, ObjectFlags::NoFlags, true);
	}

	// An audio object over a recording device, listening from a player at the origin of a level.
	class SoundChannelTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			// The level info has to point at the level and at itself, as nothing else in this
			// fixture links them.
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			Audio = UObject::Cast<UVeltrinAudioDevice>(NewTransient("VeltrinAudioDevice", "TestAudio" + std::to_string(Counter++)));
			ASSERT_NE(Audio, nullptr);
			auto device = std::make_unique<RecordingAudioDevice>();
			Device = device.get();
			Audio->OutputDevice = std::move(device);
			Viewport = UObject::Cast<UViewport>(NewTransient("Viewport", "TestViewport" + std::to_string(Counter++)));
			Player = UObject::Cast<UPlayerPawn>(World.Spawn("PlayerPawn", "Player" + std::to_string(Counter++), vec3(0.0f), 17, 39));
			ASSERT_NE(Player, nullptr);
			Viewport->Actor() = Player;
			// The channel count is set before SetViewport, because that call sizes SoundChannels
			// from it.
			Audio->Channels = 4;
			Audio->SetViewport(Viewport);
			// Forgets what the setup itself made the device record, so that tests can compare the
			// whole call list.
			Device->Calls.clear();
		}

		USound* Sound(const std::string& name, float seconds = 1.0f)
		{
			// The samples are filled in directly, without Format or Data, so these sounds need no
			// decoder. At 1000 Hz mono the default second is 1000 samples.
			USound* sound = GC::New<USound>(NameString(name), nullptr, ObjectFlags::NoFlags);
			sound->SampleRate = 1000;
			sound->ChannelCount = 1;
			sound->Samples.resize(static_cast<size_t>(seconds * 1000.0f));
			std::fill(sound->Samples.begin(), sound->Samples.end(), 0.25f);
			return sound;
		}

		// An actor listed in the level, where the ambient sounds are looked for.
		UActor* Actor(const vec3& at)
		{
			UActor* actor = World.Spawn("Actor", "Noisy" + std::to_string(Counter++), at, 10, 10);
			// The index is taken before the push, so it is the actor's own place in the list;
			// CreateSoundId builds ids from it.
			actor->ActorIndex = static_cast<int32_t>(World.Level->Actors.size());
			World.Level->Actors.push_back(actor);
			return actor;
		}

		std::vector<std::string> Stats()
		{
			Array<std::string> lines;
			Audio->GetChannelStats(lines);
			return std::vector<std::string>(lines.begin(), lines.end());
		}

		// Static, so it goes on counting from test to test and no two objects created here share a
		// name.
		static inline int Counter = 0;
		CollisionWorld World;
		UVeltrinAudioDevice* Audio = nullptr;
		// Not owned: Audio->OutputDevice holds the device, and this pointer is valid only as long
		// as that does.
		RecordingAudioDevice* Device = nullptr;
		UViewport* Viewport = nullptr;
		UPlayerPawn* Player = nullptr;
	};
}

// An id is the actor's index shifted left by 4, the slot shifted left by 1, and the no-override
// flag in the lowest bit. Actor 5 in slot 4 with the flag gives 80 + 8 + 1 = 89. Slot 0 takes a
// counter value in place of the actor's index, so two sounds in slot 0 do not share an id.
TEST_F(SoundChannelTest, IdsCombineActorSlotAndBitAndSlotZeroCountsDownFromTheTop)
{
	UActor* actor = Actor(vec3(0.0f));
	actor->ActorIndex = 5;
	struct Case
	{
		int32_t Slot;
		bool NoOverride;
		int32_t Id;
	};
	const Case cases[] = {
		{ 0, false, 134217726 << 4 },
		{ 0, true, (134217725 << 4) | 1 },
		{ 1, false, (5 << 4) | 2 },
		{ 4, true, (5 << 4) | 8 | 1 },
		{ 7, false, (5 << 4) | 14 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Slot);
		EXPECT_EQ(Audio->CreateSoundId(actor, c.Slot, c.NoOverride), c.Id);
	}
	// The counter is lowered before it is used, so it still holds the value of the last slot 0 id;
	// the cases with other slots left it alone.
	EXPECT_EQ(Audio->NextSoundId, 134217725);
	// The counter passes zero without undefined shifts.
	Audio->NextSoundId = 0;
	// The counter goes from 0 to -1, and -1 times 16 is -16. Slot 0 needs no actor, so null will
	// do here.
	EXPECT_EQ(Audio->CreateSoundId(nullptr, 0, false), -16);
}

TEST_F(SoundChannelTest, PlaySoundNeedsViewportDeviceAndSoundAndDefaultsTheRadius)
{
	USound* beep = Sound("Beep");
	UActor* actor = Actor(vec3(100.0f, 0.0f, 0.0f));
	int32_t id = Audio->CreateSoundId(actor, 1, false);
	EXPECT_FALSE(Audio->PlaySound(actor, id, nullptr, vec3(0.0f), 1.0f, 0.0f, 1.0f));

	EXPECT_TRUE(Audio->PlaySound(actor, id, beep, vec3(100.0f, 0.0f, 0.0f), 0.5f, 0.0f, 1.5f));
	EXPECT_EQ(Device->Calls, (std::vector<std::string>{ "add Beep", "play 0 Beep" }));
	// A radius of 0 was passed, which stands for the default of 1500.
	EXPECT_FLOAT_EQ(Device->Settings[0].Radius, 1500.0f);
	EXPECT_FLOAT_EQ(Device->Settings[0].Pitch, 1.5f);
	// Priority is the volume scaled down by distance: 100 of 1500 units away, 0.5 becomes about
	// 0.467.
	EXPECT_FLOAT_EQ(Audio->SoundChannels[0].Priority, 0.5f * (1.0f - 100.0f / 1500.0f));
	EXPECT_EQ(Stats()[0], "Channel  0: Vol: 00.50 Beep");
	EXPECT_EQ(Stats()[1], "Channel  1: None");

	Audio->StopAllSounds();
	// Refused although it would be at the listener and at full volume; the viewport is set again
	// below before the next checks.
	EXPECT_FALSE(Audio->PlaySound(actor, id, beep, vec3(0.0f), 1.0f, 100.0f, 1.0f));
	// A channel count from the ini beyond reason makes the most channels there are, no more.
	Audio->Channels = 1 << 30;
	Audio->SetViewport(Viewport);
	EXPECT_EQ(Audio->SoundChannels.size(), size_t(UVeltrinAudioDevice::MaxChannels));
	// This destroys the recording device, so Device must not be used from here on.
	Audio->OutputDevice.reset();
	EXPECT_FALSE(Audio->PlaySound(actor, id, beep, vec3(0.0f), 1.0f, 100.0f, 1.0f));
}

// The sounds that play here are at the listener, where distance takes nothing off, so each
// priority is simply the volume passed.
TEST_F(SoundChannelTest, ASlotReplacesItsOwnSoundUnlessTheBitForbidsAndFullChannelsGiveWayToLouderSounds)
{
	UActor* actor = Actor(vec3(0.0f));
	USound* a = Sound("A");
	USound* b = Sound("B");
	int32_t slot1 = Audio->CreateSoundId(actor, 1, false);
	ASSERT_TRUE(Audio->PlaySound(actor, slot1, a, vec3(0.0f), 0.2f, 100.0f, 1.0f));
	ASSERT_TRUE(Audio->PlaySound(actor, slot1, b, vec3(0.0f), 0.1f, 100.0f, 1.0f));
	EXPECT_EQ(Audio->SoundChannels[0].Sound, b) << "the same id plays on its channel, whatever the priority";
	EXPECT_EQ(Audio->SoundChannels[1].Sound, nullptr);

	// With the flag set, the id keeps its channel while its sound plays: even a louder sound under
	// the same id is refused.
	int32_t locked = Audio->CreateSoundId(actor, 2, true);
	ASSERT_TRUE(Audio->PlaySound(actor, locked, a, vec3(0.0f), 0.5f, 100.0f, 1.0f));
	EXPECT_FALSE(Audio->PlaySound(actor, locked, b, vec3(0.0f), 1.0f, 100.0f, 1.0f));
	EXPECT_EQ(Audio->SoundChannels[1].Sound, a);

	// Fill the other two channels, then only a sound louder than the quietest one gets in, on its channel.
	ASSERT_TRUE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 0, false), a, vec3(0.0f), 0.3f, 100.0f, 1.0f));
	ASSERT_TRUE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 0, false), a, vec3(0.0f), 0.4f, 100.0f, 1.0f));
	// The channels now hold 0.1, 0.5, 0.3 and 0.4; 0.05 is below them all.
	EXPECT_FALSE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 0, false), b, vec3(0.0f), 0.05f, 100.0f, 1.0f));
	// Out of reach a sound has no priority at all.
	EXPECT_FALSE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 0, false), b, vec3(200.0f, 0.0f, 0.0f), 1.0f, 100.0f, 1.0f));
	Device->Calls.clear();
	ASSERT_TRUE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 0, false), b, vec3(0.0f), 0.9f, 100.0f, 1.0f));
	// Channel 0 gives way, being the quietest at 0.1. No "add B" is expected, since B already
	// reached the device when it first played.
	EXPECT_EQ(Device->Calls, (std::vector<std::string>{ "stop 0", "play 0 B" }));
}

TEST_F(SoundChannelTest, UpdateFollowsTheActorFreesFinishedChannelsAndStopSoundMatchesActorAndId)
{
	UActor* actor = Actor(vec3(10.0f, 0.0f, 0.0f));
	UActor* other = Actor(vec3(0.0f));
	USound* beep = Sound("Beep");
	int32_t id = Audio->CreateSoundId(actor, 3, false);
	ASSERT_TRUE(Audio->PlaySound(actor, id, beep, actor->Location(), 1.0f, 500.0f, 1.0f));
	ASSERT_TRUE(Audio->PlaySound(other, Audio->CreateSoundId(other, 3, false), beep, other->Location(), 1.0f, 500.0f, 1.0f));

	actor->Location() = vec3(250.0f, 0.0f, 0.0f);
	Audio->Update();
	EXPECT_EQ(Device->Settings[0].Location.x, 250.0f);
	// The move alone changes the priority: 250 units away in a radius of 500 leaves half of the
	// volume 1.
	EXPECT_FLOAT_EQ(Audio->SoundChannels[0].Priority, 0.5f);

	// Neither call may stop anything: the first has the right id with the wrong actor, the second
	// the right actor with another id, the same slot with the flag set.
	Audio->StopSound(other, id);
	Audio->StopSound(actor, id + 1);
	EXPECT_EQ(Audio->SoundChannels[0].Sound, beep);
	Audio->StopSound(actor, id);
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr);

	Device->Playing.erase(1); // the device played it to its end
	Audio->Update();
	EXPECT_EQ(Audio->SoundChannels[1].Sound, nullptr);
	EXPECT_EQ(Stats(), (std::vector<std::string>{ "Channel  0: None", "Channel  1: None", "Channel  2: None", "Channel  3: None" }));
}

// The near actor is 100 units from the player and in reach, the far one 1000 and out of it. While
// the viewport is inactive, not even the near one starts.
TEST_F(SoundChannelTest, AmbientSoundsStartInReachOfAnActiveViewportLoopAndStopWhenTheActorFallsSilent)
{
	USound* hum = Sound("Hum");
	UActor* near = Actor(vec3(100.0f, 0.0f, 0.0f));
	UActor* far = Actor(vec3(1000.0f, 0.0f, 0.0f));
	for (UActor* actor : { near, far })
	{
		actor->AmbientSound() = hum;
		actor->SoundRadius() = 15; // (15 + 1) x 25 = 400 units
		actor->SoundVolume() = 128;
		actor->SoundPitch() = 32;
	}
	Viewport->Active = false;
	Audio->Update();
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr);

	Viewport->Active = true;
	Audio->Update();
	Audio->Update(); // an ambient sound that plays is not started again
	ASSERT_EQ(Audio->SoundChannels[0].Sound, hum);
	EXPECT_TRUE(Audio->SoundChannels[0].Ambient);
	EXPECT_EQ(Audio->SoundChannels[1].Sound, nullptr);
	EXPECT_EQ(std::count(Device->Calls.begin(), Device->Calls.end(), "play 0 Hum loop"), 1);
	EXPECT_FLOAT_EQ(Device->Settings[0].Radius, 400.0f);
	// Volume is linear in the actor's byte: 128 gives 0.7, and 64 further down gives 0.35. A pitch
	// of 32 plays at half speed.
	EXPECT_FLOAT_EQ(Device->Settings[0].Volume, 0.7f);
	EXPECT_FLOAT_EQ(Device->Settings[0].Pitch, 0.5f);

	near->SoundVolume() = 64;
	Audio->Update();
	EXPECT_FLOAT_EQ(Device->Settings[0].Volume, 0.35f);
	near->AmbientSound() = nullptr;
	Audio->Update();
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr);
	EXPECT_EQ(Device->Playing.count(0), 0u);

	// The player walks up to the far one, then away again.
	near->AmbientSound() = hum;
	// From here the far actor is 100 units away and the near one 800, so only the far one is
	// within the 400.
	Player->Location() = vec3(900.0f, 0.0f, 0.0f);
	Audio->Update();
	EXPECT_EQ(Audio->SoundChannels[0].Actor, far);
	Player->Location() = vec3(-2000.0f, 0.0f, 0.0f);
	Audio->Update();
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr);
}

// The hum has to start before the shot, so that it holds channel 0 and the shot channel 1. The
// player stays within the hum's radius of (20 + 1) x 25 = 525 units throughout, so distance cannot
// explain the silence after the actor is destroyed.
TEST_F(SoundChannelTest, ADestroyedActorStopsItsAmbientSoundAndIsNeverReachedAgain)
{
	USound* hum = Sound("Hum");
	USound* shot = Sound("Shot");
	UActor* actor = Actor(vec3(50.0f, 0.0f, 0.0f));
	actor->AmbientSound() = hum;
	actor->SoundRadius() = 20;
	actor->SoundVolume() = 128;
	actor->SoundPitch() = 64;
	Audio->Update();
	ASSERT_TRUE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 1, false), shot, actor->Location(), 1.0f, 500.0f, 1.0f));
	ASSERT_EQ(Audio->SoundChannels[0].Sound, hum);
	ASSERT_EQ(Audio->SoundChannels[1].Sound, shot);

	RunningWorld world;
	world.Level = World.Level;
	world.LevelInfo = World.LevelInfo;
	// Destroy is given no audio object; the running world, set for the length of the scope, is
	// what names it.
	world.AudioDevice = Audio;
	{
		RunningWorldScope scope(world);
		ASSERT_TRUE(actor->Destroy());
	}
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr);
	EXPECT_EQ(Device->Playing.count(0), 0u);
	// The shot plays on where it was fired, attached to nothing.
	EXPECT_EQ(Audio->SoundChannels[1].Sound, shot);
	EXPECT_EQ(Audio->SoundChannels[1].Actor, nullptr);
	for (SoundChannel& channel : Audio->SoundChannels)
		EXPECT_NE(channel.Actor, actor);
	Audio->Update();
	// With no actor to follow, Update leaves the sound at its last location.
	EXPECT_EQ(Device->Settings[1].Location.x, 50.0f);
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr) << "a destroyed actor's ambient sound does not start again";
}

TEST_F(SoundChannelTest, VolumesClampAndUpdateAndSpeechSlotSoundsAreSpeech)
{
	Audio->SetSoundVolume(300);
	EXPECT_EQ(Audio->SoundVolume, 255);
	Audio->SetMusicVolume(-5);
	EXPECT_EQ(Audio->MusicVolume, 0);
	Audio->SetSpeechVolume(51);
	EXPECT_EQ(Device->Calls.back(), "update");
	// The volumes come in the order music, sound, speech, each divided by 255: 0, 255 and 51 give
	// 0, 1 and 0.2. They are sent just before the device's update.
	EXPECT_EQ(Device->Calls[Device->Calls.size() - 2], "volumes " + std::to_string(0.0f) + " " + std::to_string(1.0f) + " " + std::to_string(0.2f));

	UActor* actor = Actor(vec3(0.0f));
	ASSERT_TRUE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, UVeltrinAudioDevice::SpeechSlot, false), Sound("Line"), vec3(0.0f), 1.0f, 100.0f, 1.0f));
	ASSERT_TRUE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 1, false), Sound("Step"), vec3(0.0f), 1.0f, 100.0f, 1.0f));
	EXPECT_TRUE(Device->Settings[0].Speech);
	EXPECT_FALSE(Device->Settings[1].Speech);
}

TEST_F(SoundChannelTest, ASoundThatDoesNotDecodeIsReportedOnceAndStaysSilent)
{
	USound* broken = GC::New<USound>(NameString("Broken"), nullptr, ObjectFlags::NoFlags);
	broken->Format = NameString("wav");
	broken->Data.resize(12);
	std::fill(broken->Data.begin(), broken->Data.end(), uint8_t(0xff));
	std::vector<std::string> logged;
	// The callback refers to the local vector, so it is cleared again before the test can return.
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { logged.push_back(line.Text); };
	UActor* actor = Actor(vec3(0.0f));
	EXPECT_FALSE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 1, false), broken, vec3(0.0f), 1.0f, 100.0f, 1.0f));
	EXPECT_FALSE(Audio->PlaySound(actor, Audio->CreateSoundId(actor, 1, false), broken, vec3(0.0f), 1.0f, 100.0f, 1.0f));
	Logger::Get().LineCallback = nullptr;
	ASSERT_EQ(logged.size(), 1u);
	// Found at position 0, the text begins the line; the decoder's own reason after it is left
	// open.
	EXPECT_EQ(logged[0].rfind("Sound Broken cannot play: ", 0), 0u) << logged[0];
	EXPECT_EQ(Audio->SoundChannels[0].Sound, nullptr);
}

TEST_F(SoundChannelTest, MusicFollowsThePlayersSongAndSection)
{
	UMusic* song = GC::New<UMusic>(NameString("Song"), nullptr, ObjectFlags::NoFlags);
	song->Format = NameString("mod");
	song->Data.resize(8);
	std::fill(song->Data.begin(), song->Data.end(), uint8_t(0));
	std::vector<std::string> logged;
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { logged.push_back(line.Text); };
	Player->Song() = song;
	Player->SongSection() = 0;
	Audio->UpdateMusic();
	Audio->UpdateMusic(); // no change, nothing new
	Logger::Get().LineCallback = nullptr;
	// A song that fails to load still becomes the current one, which is why the second UpdateMusic
	// neither tries nor logs it again.
	EXPECT_EQ(Audio->CurrentSong, song);
	EXPECT_EQ(Audio->CurrentSongSection, 0);
	ASSERT_EQ(logged.size(), 1u);
	EXPECT_EQ(logged[0].rfind("Music Song cannot play: ", 0), 0u) << logged[0];
	EXPECT_EQ(Device->Calls, (std::vector<std::string>{ "stop" }));

	// A song that plays, from its section; section 255 is silence.
	UMusic* square = GC::New<UMusic>(NameString("Square"), nullptr, ObjectFlags::NoFlags);
	square->Format = NameString("mod");
	std::vector<uint8_t> module = SquareModule();
	square->Data.resize(module.size());
	std::copy(module.begin(), module.end(), square->Data.data());
	Player->Song() = square;
	Audio->UpdateMusic();
	EXPECT_EQ(Device->Calls.back(), "music");
	ASSERT_TRUE(Device->Music);
	std::vector<float> block(2048);
	// A full block shows that the device was handed a stream that really decodes.
	EXPECT_EQ(Device->Music->ReadSamples(block.data(), block.size()), block.size());
	Player->SongSection() = 255;
	Audio->UpdateMusic();
	EXPECT_EQ(Audio->CurrentSongSection, 255);
	EXPECT_EQ(Device->Calls, (std::vector<std::string>{ "stop", "music", "stop" }));
}
