/*
 * Checks which native classes are registered for a game, given its name, its engine and build
 * versions and the entries in its root folder. The tests of the list itself run
 * RegisterGameNativeClasses on an empty registry and look at the total or at single entries. The
 * last test goes through PackageManager, whose registration function is shared by the whole test
 * program and so has to be put back afterwards.
 */
#include "UObject/NativeClassList.h"

#include "Package/PackageManager.h"
#include "Utils/GameLaunchInfo.h"
#include "Support/ErrorText.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
	GameLaunchInfo Game(const char* name, int32_t engine, int32_t build, const std::string& root)
	{
		GameLaunchInfo info;
		info.GameName = name;
		info.EngineVersion = engine;
		info.BuildVersion = build;
		info.RootFolderText = root;
		return info;
	}

	size_t CountFor(const GameLaunchInfo& info)
	{
		NativeClasses registry;
		RegisterGameNativeClasses(registry, info);
		return registry.Count();
	}
}

TEST(NativeClassListTest, EachGameGetsTheStepsOfItsNameAndVersions)
{
	struct Case
	{
		const char* Game;
		int32_t Engine;
		int32_t Build;
		size_t Count;
		size_t CountWithMusicPlayer;
	};
	// Each count is the sum of the rows in the steps taken. Unreal 227/227 takes 25 + 103 + 1 + 3
	// + 2 + 26 = 160, and the two music player rows make it 162. A row added to a step changes
	// every case that uses that step.
	const Case cases[] = {
		{ "Unreal", 227, 227, 160, 162 },            // steps 1 to 6
		{ "Unreal", 226, 226, 133, 135 },            // 1, 3, 4, 5
		{ "Unreal", 400, 227, 157, 159 },            // the override drops step 3 only
		{ "UnrealTournament", 436, 436, 128, 130 },  // 1, 4
		{ "DeusEx", 500, 1112, 203, 205 },           // 1, 4, 7
		{ "DeusEx", 399, 1112, 206, 208 },           // and step 3 below 400
		{ "Rune", 300, 300, 131, 133 },              // 1, 3, 4
		{ "unreal", 227, 227, 131, 133 },            // names are compared with their letter case
		{ "deusex", 500, 1112, 128, 130 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Engine) + "/" + std::to_string(c.Build));
		// Each case needs its own folder: a RMusicPlayer.u left by the case before would raise the
		// first count by 2.
		TempFolder root;
		std::filesystem::create_directories(root.Root / "System");
		EXPECT_EQ(CountFor(Game(c.Game, c.Engine, c.Build, root.Root.string())), c.Count);
		WriteTestFile(root.Path("System/RMusicPlayer.u"), "");
		EXPECT_EQ(CountFor(Game(c.Game, c.Engine, c.Build, root.Root.string())), c.CountWithMusicPlayer);
	}
}

TEST(NativeClassListTest, MusicPlayerFileIsAnyEntryOfThatExactNameInSystem)
{
	TempFolder root;
	GameLaunchInfo info = Game("UnrealTournament", 436, 436, root.Root.string());
	// Neither entry may count: this one differs in letter case, and the next lies beside System
	// instead of in it.
	std::filesystem::create_directories(root.Root / "System" / "rmusicplayer.u");
	WriteTestFile(root.Path("RMusicPlayer.u"), "");
	EXPECT_EQ(CountFor(info), 128u);

	// A folder of the exact name is enough, since the entry does not have to be a regular file.
	std::filesystem::create_directories(root.Root / "System" / "RMusicPlayer.u");
	NativeClasses registry;
	RegisterGameNativeClasses(registry, info);
	EXPECT_EQ(registry.Count(), 130u);
	ASSERT_NE(registry.Find(NameString("RMusic_Player")), nullptr);
	EXPECT_EQ(registry.Find(NameString("RMusic_Player"))->BaseClassName.ToString(), "RMusic_Component");
}

TEST(NativeClassListTest, FontDerivesFromTextureUpToEngineVersion220)
{
	// 220 and 221 are the two sides of the limit.
	const std::pair<int32_t, const char*> cases[] = { { 200, "Texture" }, { 220, "Texture" }, { 221, "Object" }, { 436, "Object" } };
	for (const auto& [engine, base] : cases)
	{
		SCOPED_TRACE(engine);
		NativeClasses registry;
		RegisterGameNativeClasses(registry, Game("Unreal", engine, engine, ""));
		const NativeClassEntry* font = registry.Find(NameString("Font"));
		ASSERT_NE(font, nullptr);
		EXPECT_EQ(font->BaseClassName.ToString(), base);
	}
}

TEST(NativeClassListTest, AManagerRegistersTheTableItWasHandedAndRefusesToStartWithoutOne)
{
	// The table of the test program's main is handed back whatever happens here.
	struct Restore
	{
		// Being a destructor, this also runs when an exception leaves the test early.
		~Restore() { PackageManager::UseNativeClasses(RegisterGameNativeClasses); }
	} restore;
	// The lambda can use a static without capturing it. It is set to 0 separately because a static
	// keeps its value when the test is repeated in one process.
	static int calls;
	calls = 0;
	PackageManager::UseNativeClasses([](NativeClasses& registry, const GameLaunchInfo& info) {
		calls++;
		RegisterGameNativeClasses(registry, info);
	});
	{
		PackageManager packages{ GameLaunchInfo() };
		EXPECT_EQ(calls, 1);
		// CountFor calls RegisterGameNativeClasses directly, so it gives the expected total
		// without going through the counting lambda.
		EXPECT_EQ(packages.NativeClasses.Count(), CountFor(GameLaunchInfo()));
	}

	PackageManager::UseNativeClasses(nullptr);
	EXPECT_EQ(FirstErrorLine([] { PackageManager packages{ GameLaunchInfo() }; }), "No native class table was handed to the package manager");
}
