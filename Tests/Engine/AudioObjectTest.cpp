/*
 * Checks the engine's audio object in two ways: in the test process, with an output device that
 * records its calls, and through a separate probe program that prints which device it opened. The
 * fixture builds an engine for a small generated game; its tests change properties, play music or
 * cause a debug break, then read the recorded calls or the ini values. The probe test writes the
 * settings and sets the environment before each run, because the child process takes them over
 * when it starts.
 */
#include "Engine.h"

#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/RecordingAudioDevice.h"
#include "Support/ToneSource.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

namespace
{
	struct AudioFixture : testing::Test
	{
		// Members are built in this order and destroyed in reverse: the home folder and the game
		// must exist before the engine, and Audio points into the engine.
		HomeScope Home;
		MiniGame Game;
		Engine Eng{ Game.Info };
		UVeltrinAudioDevice* Audio = Eng.Objects.AudioDev;

		RecordingAudioDevice& Record()
		{
			auto device = std::make_unique<RecordingAudioDevice>();
			// The reference is taken before the move. The audio object then owns the recorder, so
			// the reference is valid only until OutputDevice is replaced or reset.
			RecordingAudioDevice& recording = *device;
			Audio->OutputDevice = std::move(device);
			return recording;
		}
		std::string Ini(const char* key)
		{
			return Eng.Packages()->Config().GetIniValue(NameString("System"), NameString("Engine.VeltrinAudioDevice"), NameString(key), "(none)");
		}
	};
}

TEST_F(AudioFixture, SettingsInMemberOrderWithTheClientsTextForms)
{
	// One joined string checks the names, their order and their text forms at once.
	std::string all;
	for (const std::string& name : UVeltrinAudioDevice::GetSettingNames())
		all += name + "=" + Audio->GetPropertyAsString(NameString(name)) + " ";
	EXPECT_EQ(all, "UseFilter=True UseSurround=True UseStereo=True UseCDMusic=False UseDigitalMusic=True UseSpatial=True "
		"UseReverb=True Use3dHardware=True LowSoundQuality=False ReverseStereo=False Latency=40 OutputRate=44100 "
		"Channels=16 MusicVolume=160 SoundVolume=200 SpeechVolume=200 AmbientFactor=0.700000 ");
	EXPECT_EQ(Audio->GetPropertyAsString(NameString("Class")), "class'Engine.VeltrinAudioDevice'");

	Audio->SetPropertyFromString(NameString("musicvolume"), "100");
	// Setting a property puts the text into the ini as given, "0.5"; SaveConfig then writes the
	// property's own form, "0.500000".
	Audio->SetPropertyFromString(NameString("AmbientFactor"), "0.5");
	Audio->SetPropertyFromString(NameString("Class"), "Other");
	EXPECT_EQ(Audio->MusicVolume, 100);
	EXPECT_EQ(Ini("AmbientFactor"), "0.5");
	EXPECT_EQ(Ini("Class"), "Other");
	Audio->SaveConfig();
	EXPECT_EQ(Ini("AmbientFactor"), "0.500000");
	EXPECT_EQ(Ini("MusicVolume"), "100");

	Eng.Packages()->Config().SetIniValue(NameString("System"), NameString("Galaxy.GalaxyAudioSubsystem"), NameString("OutputRate"), "22050");
	// Loading from another section changes only the keys found there: OutputRate becomes 22050,
	// MusicVolume keeps its 100.
	Audio->LoadConfig(NameString("Galaxy.GalaxyAudioSubsystem"));
	EXPECT_EQ(Audio->OutputRate, 22050);
	EXPECT_EQ(Audio->MusicVolume, 100);
}

TEST_F(AudioFixture, ABreakMutesSoundAndSpeechOnceBeforeItsCallbackAndRestoresThem)
{
	RecordingAudioDevice& device = Record();
	// Starts at -1 so that a callback that never ran differs from one that saw no mutes.
	int mutesBeforeCallback = -1;
	Frame::BreakCallback = Engine::MutingAudioOnBreak([&] { mutesBeforeCallback = device.Mutes(); });
	Frame::Break();
	// Frame's break state is static and would otherwise carry over into later tests.
	Frame::BreakCallback = nullptr;
	Frame::StepMode = DebugStep::Running;
	EXPECT_EQ(mutesBeforeCallback, 1);
	ASSERT_FALSE(device.Calls.empty());
	// The last call brings back the configured volumes as fractions of 255: music 160 gives about
	// 0.627, sound and speech 200 about 0.784.
	EXPECT_EQ(device.Calls.back(), "volumes " + std::to_string(160 / 255.0f) + " " + std::to_string(200 / 255.0f) + " " + std::to_string(200 / 255.0f));

	// Without an output device there is nothing to mute.
	Audio->OutputDevice.reset();
	Audio->MuteForBreak();
}

TEST_F(AudioFixture, MusicGoesToTheDeviceAndANewViewportRestartsIt)
{
	RecordingAudioDevice& device = Record();
	Audio->PlayMusic(std::make_unique<ToneSource>(440.0, 1.0));
	EXPECT_TRUE(device.IsMusicPlaying());
	Audio->SetViewport(Eng.Objects.Viewport);
	EXPECT_FALSE(device.IsMusicPlaying());
	// One channel for each of the 16 that the Channels setting has by default.
	EXPECT_EQ(Audio->SoundChannels.size(), 16u);
	Audio->SetViewport(Eng.Objects.Viewport); // the same viewport changes nothing
	EXPECT_EQ(device.Calls, (std::vector<std::string>{ "music", "stop" }));

	Eng.Camera.CameraLocation = vec3(5.0f, 0.0f, 0.0f);
	Audio->Update();
	// "music" and "stop" are calls 0 and 1, so the update's first call has index 2; the listener
	// follows the camera's location.
	EXPECT_EQ(device.Calls[2], "listener " + std::to_string(5.0f));
	Audio->StopAllSounds();
	EXPECT_EQ(Audio->AudioViewport, nullptr);
	EXPECT_TRUE(Audio->SoundChannels.empty());
}

TEST(AudioObjectProbeTest, TheLauncherSettingsAndAMissingBackendChooseTheDevice)
{
	MiniGame game;
	struct Case
	{
		const char* Settings; // null: no settings file
		const char* Drivers;
		const char* Alsa; // the ALSA configuration's default device, null: none written
		const char* Device;
		const char* Logged;
	};
	TempFolder alsa;
	// Outside the loop, because the file is measured after it: 0.1 seconds at 44100 Hz are 4410
	// frames, at four bytes each 17640 bytes.
	const std::string raw = alsa.Path("mix.raw");
	// ALSA's file plugin writes what is played to the raw file and passes it on to the null device
	// "silence", so the mixer row needs no sound card.
	const std::string toFile = "type file\n slave.pcm \"silence\"\n file \"" + raw + "\"\n format \"raw\"";
	const Case cases[] = {
		{ nullptr, "null", nullptr, "device OpenAL", "Audio device initialized: OpenAL" },
		{ R"({"AudioDevice":{"Type":2}})", "null", nullptr, "device Silent", "Audio device initialized: Silent" },
		{ R"({"AudioDevice":{"Type":1}})", "null", "type hw\n card \"NoSuchCard\"", "device OpenAL",
			"Could not open the ALSA output (snd_pcm_open failed: No such device); trying OpenAL" },
		{ R"({"AudioDevice":{"Type":1}})", "null", toFile.c_str(), "device Mixer", "Audio device initialized: Mixer" },
		{ nullptr, "none", nullptr, "device Silent", "Could not open the OpenAL output" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Device);
		HomeScope home;
		if (c.Settings)
		{
			std::filesystem::create_directories(home.Folder.Root / ".config/VeltrinEngine");
			WriteTestFile(home.Folder.Path(".config/VeltrinEngine/Settings.json"), c.Settings);
		}
		if (c.Alsa)
		{
			WriteTestFile(alsa.Path("asound.conf"), std::string("pcm.!default {\n ") + c.Alsa + "\n}\npcm.silence {\n type null\n}\n");
			setenv("ALSA_CONFIG_PATH", alsa.Path("asound.conf").c_str(), 1);
		}
		setenv("ALSOFT_DRIVERS", c.Drivers, 1);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "audio-tone", game.Root.string(), "--game", "UnrealTournament", "--engine", "436",
			"--build", "436", "--seconds", "0.1", "--hz", "440" });
		// Removed after each run, so that no row inherits the drivers or the ALSA configuration of
		// the one before.
		unsetenv("ALSOFT_DRIVERS");
		unsetenv("ALSA_CONFIG_PATH");
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		EXPECT_EQ(result.Out.substr(0, result.Out.find('\n')), c.Device);
		EXPECT_NE(result.Err.find(c.Logged), std::string::npos) << result.Err;
	}
	// The mixer played the tone's tenth of a second into the ALSA file.
	EXPECT_GE(std::filesystem::file_size(raw), 4410u * 4);

	// Without an engine a break has nothing to mute, and the probe must still end normally.
	ProbeResult noEngine = RunProbe(VE_PROBE_PATH, { "audio-break", "--no-engine" });
	EXPECT_EQ(noEngine.ExitCode, 0);
	EXPECT_EQ(noEngine.Out, "muted 0\n");
}
