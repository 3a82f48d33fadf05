/*
 * Builds a real Engine on a small game folder and checks what the constructor leaves: the settings
 * and device objects, the links between them and the globals that point at the running engine.
 * Each test sets up a HomeScope and a MiniGame first, then constructs the Engine from the game's
 * Info. Destruction is tested too, because it clears the globals and writes the log file under the
 * home folder. Tests therefore end the engine's life by a scope or a reset before looking at
 * either.
 */
#include "Engine.h"

#include "Support/HomeScope.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UConsole.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "UObject/Extension/UGC.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "Utils/Logger.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

namespace
{
	// Packs name, class and containing package into one string, so a single comparison checks all
	// three, as in "console Engine.Console in Transient". A null object gives "null", which fails
	// the comparison readably instead of crashing the test.
	std::string ObjectLine(UObject* object)
	{
		return object ? object->Name.ToString() + " " + object->GetFullClassName().ToString() + " in " + object->Package->Name.ToString() : "null";
	}
}

TEST(EngineConstructionTest, BuildsTheSettingsAndDeviceObjectsAndLinksThem)
{
	HomeScope home;
	MiniGame game;
	{
		// The inner block exists to destroy the engine while home is still alive, so that the
		// checks after it can read the log.
		Engine engine(game.Info);
		EXPECT_EQ(CurrentEngine, &engine);
		EXPECT_EQ(GetRunningPackages(), engine.Packages());
		EXPECT_EQ(&GameLaunchInfo::Running(), &engine.Session.LaunchInfo);

		EXPECT_EQ(ObjectLine(engine.Objects.GameEngine), "gameengine Engine.GameEngine in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.AudioDev), "audiodev Engine.VeltrinAudioDevice in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.RenderDev), "renderdev Engine.VeltrinRenderDevice in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.NetDev), "netdev Engine.VeltrinNetworkDevice in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.Client), "client Engine.VeltrinClient in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.Viewport), "viewport Engine.Viewport in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.Canvas), "canvas Engine.Canvas in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.Console), "console Engine.Console in Transient");
		EXPECT_EQ(ObjectLine(engine.Objects.DefaultTexture), "DefaultTexture Engine.Texture in Engine");
		EXPECT_EQ(uint32_t(engine.Objects.Console->Flags) & 0x4000u, 0x4000u);
		// An ASSERT, since the next line dereferences the pointer.
		ASSERT_NE(engine.Extension.FloatScratchProperty, nullptr);
		EXPECT_TRUE(engine.Extension.FloatScratchProperty->Name.IsNone());

		// Console and viewport refer to each other, so both directions are checked; for the canvas
		// only its link to the viewport is.
		EXPECT_EQ(engine.Objects.Console->Viewport(), engine.Objects.Viewport);
		EXPECT_EQ(engine.Objects.Canvas->Viewport(), engine.Objects.Viewport);
		EXPECT_EQ(engine.Objects.Viewport->Console(), engine.Objects.Console);

		// Not Deus Ex, and nothing loaded or opened yet.
		EXPECT_EQ(engine.Extension.GC, nullptr);
		EXPECT_EQ(engine.Extension.SaveInfo, nullptr);
		EXPECT_EQ(engine.Extension.ConversationMissionList, nullptr);
		EXPECT_EQ(engine.Extension.DeusExPackage, nullptr);
		EXPECT_EQ(engine.Maps.CurrentLevel.Level, nullptr);
		EXPECT_EQ(engine.Window(), nullptr);
		EXPECT_EQ(engine.Render(), nullptr);
		EXPECT_EQ(engine.Pending.PendingSaveSlot, -2);
		EXPECT_EQ(engine.Camera.CameraFovAngle, 95.0f);
		// Compared as text with a default-constructed URL, so no travel target is set yet.
		EXPECT_EQ(engine.Pending.TravelURL.ToString(), URL().ToString());
		EXPECT_EQ(engine.Pending.TravelURL.Port, 7777);
		// Logged last before destruction, so finding it in the file shows that the log is written
		// out to its end.
		LogMessage("The last line of the run");
	}
	EXPECT_EQ(CurrentEngine, nullptr);
	EXPECT_EQ(GetRunningPackages(), nullptr);
	std::string log = ReadTestFile(home.Folder.Path(".config/VeltrinEngine/VE-Log-LastRun.txt"));
	EXPECT_NE(log.find("The last line of the run"), std::string::npos);
}

TEST(EngineConstructionTest, DeusExAddsItsGraphicsContextSaveInformationAndMissionList)
{
	HomeScope home;
	MiniGame game({ "DeusEx", 500, 1112 });
	Engine engine(game.Info);
	EXPECT_EQ(ObjectLine(engine.Extension.GC), "gc Extension.GC in Transient");
	EXPECT_EQ(engine.Extension.GC->ObjectValue<UCanvas>(PropOffsets_GC.Canvas), engine.Objects.Canvas);
	// Kept in package DeusEx, so that saving that package writes it.
	EXPECT_EQ(ObjectLine(engine.Extension.SaveInfo), "DeusExSaveInfo DeusEx.DeusExSaveInfo in DeusEx");
	// Compares pointers: the extension must hold the package manager's own package object, not a
	// second load of it.
	EXPECT_EQ(engine.Extension.DeusExPackage, engine.Packages()->GetPackage(NameString("DeusEx")));
	// Class and object live in different packages here: the class comes from ConSys, the object is
	// found in DeusExConText.
	EXPECT_EQ(ObjectLine(engine.Extension.ConversationMissionList), "ConMissionList ConSys.ConversationMissionList in DeusExConText");
}

TEST(EngineConstructionTest, ConsoleClassComesFromTheSystemIniAndFallsBackToTheEngineConsole)
{
	HomeScope home;
	struct Case
	{
		const char* Console;
		const char* Expected; // the console's class
		const char* Reason;   // why the value was not used; empty when it was
	};
	// A console the installation lacks (a menu package not installed) must not keep the game from starting.
	const Case cases[] = {
		{ "Engine.Console", "Engine.Console", "" },
		{ "MyConsole.MyConsole", "MyConsole.MyConsole", "" },
		{ "MyConsole", "MyConsole.MyConsole", "" }, // without a dot the text names package and class
		{ "UTMenu.UTConsole", "Engine.Console", "Could not find package UTMenu" },
		{ "Engine.NoSuchConsole", "Engine.Console", "package Engine has no class NoSuchConsole" },
		{ "", "Engine.Console", "no class is named" },
		{ "Engine.Canvas", "Engine.Console", "the class is not a Console" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Console);
		MiniGame game;
		// Written for every case, so that the MyConsole rows find a real subclass of
		// Engine.Console to load.
		ScriptPackageBuilder console;
		console.AddClass("MyConsole", console.ClassImport("Engine", "Console"), {});
		game.WritePackage("System/MyConsole.u", console.B);
		std::string ini = ReadTestFile(game.Path("System/UnrealTournament.ini"));
		// The ini must contain this text: if it did not, find would return npos and replace would
		// throw std::out_of_range.
		size_t at = ini.find("Console=Engine.Console");
		ini.replace(at, std::string("Console=Engine.Console").size(), std::string("Console=") + c.Console);
		game.WriteIni("UnrealTournament.ini", ini);

		// The logger outlives each engine and keeps the lines of earlier cases, so only those
		// added from here on are examined.
		size_t from = Logger::Get().Lines.size();
		Engine engine(game.Info);
		EXPECT_EQ(engine.Objects.Console->GetFullClassName().ToString(), c.Expected);
		EXPECT_EQ(engine.Objects.Console->Viewport(), engine.Objects.Viewport);
		EXPECT_EQ(engine.Objects.Viewport->Console(), engine.Objects.Console);
		std::vector<std::string> logged;
		for (size_t i = from; i < Logger::Get().Lines.size(); i++)
		{
			if (Logger::Get().Lines[i].Text.find("of Console") != std::string::npos)
				logged.push_back(Logger::Get().Lines[i].Text);
		}
		std::vector<std::string> expected;
		// An empty reason leaves the list empty, so accepted values must log nothing. For
		// "Engine.Canvas" the one line expected is "Could not load config value Engine.Canvas of
		// Console: the class is not a Console; using Engine.Console".
		if (*c.Reason)
			expected.push_back(std::string("Could not load config value ") + c.Console + " of Console: " + c.Reason + "; using Engine.Console");
		EXPECT_EQ(logged, expected);
	}
}

TEST(EngineConstructionTest, DestructionWithoutHomeOrConfigFolderSaysSoAndDoesNotThrow)
{
	MiniGame game;
	{
		HomeScope noHome(false);
		// Held by pointer so that reset() can run the destructor between the start and end of the
		// capture, which keeps messages from construction out of it.
		auto engine = std::make_unique<Engine>(game.Info);
		testing::internal::CaptureStderr();
		engine.reset();
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_NE(err.find("The log file was not written"), std::string::npos) << err;
		EXPECT_EQ(CurrentEngine, nullptr);
	}
	{
		// A file where the configuration folder should be.
		HomeScope home;
		// The log's path runs through .config, so a plain file of that name prevents the folders
		// below it from being created, even though a home exists.
		WriteTestFile(home.Folder.Path(".config"), "not a folder");
		auto engine = std::make_unique<Engine>(game.Info);
		testing::internal::CaptureStderr();
		engine.reset();
		EXPECT_NE(testing::internal::GetCapturedStderr().find("The log file was not written"), std::string::npos);
	}
}
