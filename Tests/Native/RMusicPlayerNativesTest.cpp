/*
 * Drives the music player's natives against a small game on disk, with a recording device standing
 * where sound would go out. The fixture writes the music files, makes the packages and the world
 * current, and builds the audio object and the player in the transient package. Play sends one
 * request through the native and hands back its answer. The tests hold that answer against the
 * player's Playing flag, the calls the device noted and the lines added to the log, so a request
 * that is refused, not taken or raising can be told apart.
 */
#include "Native/NRMusic_Player.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "Support/RecordingAudioDevice.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/UClass.h"
#include "UObject/World/URMusic_Player.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
	// A mono 16-bit WAV of a few samples at 8 kHz, written byte by byte.
	std::string TinyWav()
	{
		// The eight samples take 16 bytes after a 44-byte header, so the text is 60 bytes long.
		// The RIFF size leaves out the first 8 of them: 36 + 16 = 52.
		std::string bytes;
		// Shifting the bytes out keeps them little-endian on any host: 8000 is 0x1F40 and goes out
		// as 40 1F 00 00.
		auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) bytes += char((v >> (8 * i)) & 0xff); };
		auto u16 = [&](uint16_t v) { bytes += char(v & 0xff); bytes += char(v >> 8); };
		// Samples are signed 16-bit, so 64536 stands for -1000 and 63536 for -2000: one small wave
		// up and down.
		const uint16_t samples[] = { 0, 1000, 2000, 1000, 0, 64536, 63536, 64536 };
		bytes += "RIFF";
		u32(36 + sizeof(samples));
		bytes += "WAVEfmt ";
		u32(16);
		u16(1);        // PCM
		u16(1);        // mono
		u32(8000);     // rate
		u32(16000);    // bytes per second
		u16(2);        // block size
		u16(16);       // bits
		bytes += "data";
		u32(sizeof(samples));
		for (uint16_t s : samples)
			u16(s);
		return bytes;
	}

	MiniGameOptions WithMusicPlayer()
	{
		MiniGameOptions options;
		options.MusicPlayer = true;
		return options;
	}

	// A music player object of the mini game's RMusicPlayer package, over a recording audio object.
	class RMusicPlayerNatives : public testing::Test
	{
	protected:
		// The order matters: the files must exist before a test asks for them, and the packages
		// must be current before their classes are loaded and objects made.
		void SetUp() override
		{
			Game.Write("Music/intro.wav", TinyWav());
			// The second copy gives the relative folder "Music" something to find under System,
			// while "../Music" finds the first.
			Game.Write("System/Music/intro.wav", TinyWav());
			Game.Write("Music/intro.mid", "MThd");
			Packages = std::make_unique<PackageManager>(Game.Info);
			RunningPackages = std::make_unique<RunningPackagesScope>(Packages.get());
			Package* transient = Packages->GetPackage(NameString("Transient"));

			UClass* audioClass = Packages->FindClass(NameString("Engine.VeltrinAudioDevice"));
			ASSERT_NE(audioClass, nullptr);
			audioClass->LoadNow();
			Audio = UObject::Cast<UVeltrinAudioDevice>(transient->NewObject(NameString("Audio"), audioClass, ObjectFlags::NoFlags, true));
			auto device = std::make_unique<RecordingAudioDevice>();
			// The raw pointer is taken before the move; from then on the audio object owns the
			// device, and Device only looks at it.
			Device = device.get();
			Audio->OutputDevice = std::move(device);
			RunningWorld world;
			world.AudioDevice = Audio;
			World = std::make_unique<RunningWorldScope>(world);

			UClass* cls = Packages->FindClass(NameString("RMusicPlayer.RMusic_Player"));
			ASSERT_NE(cls, nullptr);
			cls->LoadNow();
			Player = UObject::Cast<URMusic_Player>(transient->NewObject(NameString("Player"), cls, ObjectFlags::NoFlags, true));
			ASSERT_NE(Player, nullptr);
		}

		// An exception from the native passes straight through to the test, which
		// AFileThatDoesNotReadRaisesAndKeepsPlaying depends on.
		bool Play(const std::string& directory, const std::string& file)
		{
			Player->RMusic_Directory() = directory;
			std::string name = file;
			uint32_t word = 0;
			// The result is bit 0 of a word that starts at zero, so true can only come from the
			// native.
			BitfieldBool result(&word, 1);
			NRMusic_Player::RMusic_Play(Player, name, false, result);
			EXPECT_EQ(name, file) << "the file name argument changed";
			return result;
		}

		// Members are destroyed in reverse order: the world scope ends first, then the package
		// scope, then the packages, and the game's files last.
		MiniGame Game { WithMusicPlayer() };
		std::unique_ptr<PackageManager> Packages;
		std::unique_ptr<RunningPackagesScope> RunningPackages;
		std::unique_ptr<RunningWorldScope> World;
		UVeltrinAudioDevice* Audio = nullptr;
		RecordingAudioDevice* Device = nullptr;
		URMusic_Player* Player = nullptr;
	};
}

TEST_F(RMusicPlayerNatives, PlaysFilesInsideTheGameFolderAndRefusesTheRest)
{
	// For a game in /tmp/game this is /tmp/game-outside.wav. Its path begins with the same letters
	// as the game folder's, so a check by plain text prefix would take it for a file inside.
	const fs::path outside = fs::path(Game.Root).parent_path() / (Game.Root.filename().string() + "-outside.wav");
	{
		std::ofstream(outside, std::ios::binary) << TinyWav();
	}
	// The pipe has no writer, and an ordinary open for reading would wait for one and hang the
	// test.
	ASSERT_EQ(mkfifo(Game.Path("Music/pipe.wav").c_str(), 0600), 0);
	fs::create_directories(Game.Path("Music/folder.wav"));
	{
		std::ofstream huge(Game.Path("Music/huge.wav"), std::ios::binary);
	}
	// Growing the closed, empty file sets its length one byte over the limit without writing that
	// much data.
	fs::resize_file(Game.Path("Music/huge.wav"), URMusic_Player::MaxFileSize + 1);

	struct Case
	{
		const char* Label;
		std::string Directory;
		std::string File;
		bool Plays;
		bool Refused; // logged as refused
	};
	// Relative folders count from System: "../Music" is the Music folder beside it, and "../.." is
	// the folder that holds the game folder.
	const Case cases[] = {
		{ "a folder beside System", "../Music", "intro.wav", true, false },
		{ "a folder inside System", "Music", "intro.wav", true, false },
		{ "an absolute name inside the game folder", "Anything", Game.Path("Music/intro.wav"), true, false },
		{ "an extension no decoder takes", "../Music", "intro.mid", false, false },
		{ "an absolute name outside", "../Music", outside.string(), false, true },
		{ "a folder above the game folder", "../..", Game.Root.filename().string() + "-outside.wav", false, true },
		{ "a pipe", "../Music", "pipe.wav", false, true },
		{ "a folder", "../Music", "folder.wav", false, true },
		{ "a file larger than 256 MiB", "../Music", "huge.wav", false, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		// Playing starts as the opposite of what is expected, so the later check proves that the
		// native wrote it, to false as well as to true.
		Player->Playing = !c.Plays;
		Device->Calls.clear();
		size_t from = Logger::Get().Lines.size();
		EXPECT_EQ(Play(c.Directory, c.File), c.Plays);
		EXPECT_EQ(Player->Playing, c.Plays);
		// A file that plays replaces the music; one that does not leaves it alone.
		EXPECT_EQ(Device->Calls, c.Plays ? std::vector<std::string>{ "music" } : std::vector<std::string>{});
		// Only lines logged since this case began are looked at. A rfind from position 0 matches
		// at the start of the text alone, and each match adds one.
		size_t refusals = 0;
		for (size_t i = from; i < Logger::Get().Lines.size(); i++)
			refusals += Logger::Get().Lines[i].Text.rfind("RMusic_Player refuses to play ", 0) == 0;
		EXPECT_EQ(refusals, c.Refused ? 1u : 0u);
	}
	fs::remove(outside);
}

TEST_F(RMusicPlayerNatives, AFileThatDoesNotReadRaisesAndKeepsPlaying)
{
	// Something has to be playing first, or the later check that Playing stayed true would show
	// nothing.
	ASSERT_TRUE(Play("../Music", "intro.wav"));
	Game.Write("Music/broken.wav", "RIFF");
	EXPECT_THROW(Play("../Music", "missing.wav"), std::exception);
	// The name is inside the game folder and the extension is taken, but the file ends after its
	// four-byte tag, so the reading itself fails.
	EXPECT_THROW(Play("../Music", "broken.wav"), std::exception);
	EXPECT_TRUE(Player->Playing);

	uint32_t word = 0;
	// Both queries write the same bit, so after the stop the second one must clear what the first
	// one set.
	BitfieldBool playing(&word, 1);
	NRMusic_Player::RMusic_IsPlaying(Player, playing);
	EXPECT_TRUE(playing);
	NRMusic_Player::RMusic_Stop(Player);
	NRMusic_Player::RMusic_IsPlaying(Player, playing);
	EXPECT_FALSE(playing);
	EXPECT_EQ(Device->Calls.back(), "stop");
}

TEST_F(RMusicPlayerNatives, VolumeIsClampedSentAndStored)
{
	// Volumes are held to 0 through 255: 300 becomes 255, -5 becomes 0, and 100 passes unchanged.
	const int32_t cases[][2] = { { 300, 255 }, { -5, 0 }, { 100, 100 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c[0]);
		NRMusic_Player::RMusic_SetVolume(Player, c[0]);
		EXPECT_EQ(Audio->MusicVolume, c[1]);
		// No clamped volume is -1, so a getter that wrote nothing would show.
		int32_t stored = -1;
		NRMusic_Player::RMusic_GetVolume(Player, stored);
		EXPECT_EQ(stored, c[1]);
	}
}

TEST_F(RMusicPlayerNatives, StandInsReportOnceAndAnswerTheirDefaults)
{
	// Two calls with different arguments still leave a single line in the log.
	NRMusic_Player::RMusic_Pause(Player, true);
	NRMusic_Player::RMusic_Pause(Player, false);
	EXPECT_EQ(LogCount("Unimplemented: RMusic_Player.RMusic_Pause()"), 1u);
	int32_t time = 0;
	NRMusic_Player::RMusic_GetTotalTime(Player, time);
	EXPECT_EQ(time, -1);
}
