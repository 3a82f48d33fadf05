#include "Native/NActor.h"
#include "Native/NPlayerPawn.h"

#include "Engine.h"
#include "NativeTestSupport.h"
#include "Package/PackageManager.h"
#include "Support/ErrorText.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/ULevel.h"
#include "UObject/ULevelInfo.h"
#include "UObject/UPawn.h"
#include "UObject/UPlayer.h"
#include "World/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
	MiniGameOptions WithMaps()
	{
		MiniGameOptions options;
		options.Maps = true;
		return options;
	}

	// An engine that has loaded the entry and start maps and logged the player in.
	class PlayerPawnNatives : public testing::Test
	{
	protected:
		void SetUp() override
		{
			Game.WriteIni("User.ini", "[DefaultPlayer]\nName=Joe\nteam=1\n");
			E = std::make_unique<Engine>(Game.Info);
			Events = std::make_unique<MiniGameEvents>();
			E->LoadEntryMap();
			E->LoadMap(E->MakeLocalURL("Test"), {});
			E->LoginPlayer();
			Pawn = E->Viewport->Actor();
			ASSERT_NE(Pawn, nullptr);
		}

		URL& LevelURL() { return E->CurrentLevel.LevelInfo->LevelURL; }
		std::string DefaultOf(const std::string& key)
		{
			return E->Packages->GetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString(key));
		}

		HomeScope Home;
		MiniGame Game { WithMaps() };
		std::unique_ptr<Engine> E;
		std::unique_ptr<MiniGameEvents> Events;
		UPlayerPawn* Pawn = nullptr;
	};

	// A window with a clipboard of its own.
	class ClipboardWindow : public GameWindow
	{
	public:
		double GetDpiScale() const override { return 1.0; }
		std::string GetClipboardText() override { return Text; }
		void SetClipboardText(const std::string& text) override { Text = text; }
		std::string Text;
	};
}

TEST_F(PlayerPawnNatives, UpdateURLChangesTheLevelsOptionAndSavesTheDefaultOnlyWhenAsked)
{
	NPlayerPawn::UpdateURL(Pawn, "Name", "Bob", false);
	EXPECT_EQ(LevelURL().GetOption("Name"), "Bob");
	EXPECT_EQ(DefaultOf("Name"), "Joe");
	NPlayerPawn::UpdateURL(Pawn, "Name", "Ann", true);
	EXPECT_EQ(LevelURL().GetOption("Name"), "Ann");
	EXPECT_EQ(DefaultOf("Name"), "Ann");
	NPlayerPawn::UpdateURL(Pawn, "Team", "", false);
	EXPECT_NE(LevelURL().GetOptions().find("?Team="), std::string::npos) << LevelURL().GetOptions();
	// The old form takes the option as written.
	NPlayerPawn::UpdateURL(Pawn, "Face=Ivan");
	NPlayerPawn::UpdateURL(Pawn, "Cheater");
	EXPECT_EQ(LevelURL().GetOption("Face"), "Ivan");
	EXPECT_TRUE(LevelURL().HasOption("Cheater"));

	std::string result;
	NPlayerPawn::GetDefaultURL(Pawn, "team", result);
	EXPECT_EQ(result, "1");
	NPlayerPawn::GetDefaultURL(Pawn, "Voice", result);
	EXPECT_EQ(result, "");
}

TEST_F(PlayerPawnNatives, UpdateURLRefusesOptionsThatWouldBreakTheURLOrTheIni)
{
	struct Case
	{
		const char* Name;
		const char* Value;
	};
	const Case cases[] = {
		{ "", "x" }, { "Na?me", "x" }, { "Na#me", "x" }, { "Na=me", "x" }, { "Na me", "x" }, { "Name\n", "x" },
		{ "Name", "Bob?Class=Admin" }, { "Name", "Bob#Portal" }, { "Name", "Bob\r\nName=Eve" },
	};
	const std::string before = LevelURL().ToString();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "[" << c.Name << "] [" << c.Value << "]");
		size_t lines = Logger::Get().Lines.size();
		NPlayerPawn::UpdateURL(Pawn, c.Name, c.Value, true);
		NPlayerPawn::UpdateURL(Pawn, c.Name, c.Value, true);
		// The old form reads a key up to its first '='.
		if (std::string(c.Name).find('=') == std::string::npos)
			NPlayerPawn::UpdateURL(Pawn, std::string(c.Name) + "=" + c.Value);
		EXPECT_EQ(LevelURL().ToString(), before);
		EXPECT_EQ(DefaultOf("Name"), "Joe");
		// Said once for the text, however often it comes.
		EXPECT_EQ(Logger::Get().Lines.size(), lines + 1);
	}

	// A pawn outside any level changes nothing; another class is refused by the cast.
	Pawn->Level() = nullptr;
	NPlayerPawn::UpdateURL(Pawn, "Name", "Bob", true);
	EXPECT_EQ(DefaultOf("Name"), "Joe");
	EXPECT_EQ(FirstErrorLine([&] { NPlayerPawn::UpdateURL(E->CurrentLevel.LevelInfo, "Name", "Bob", false); }).rfind("Could not cast object", 0), 0u);
}

TEST_F(PlayerPawnNatives, TheLocalPlayerTheEntryLevelTravelAndTheClipboard)
{
	UObject* found = nullptr;
	NActor::GetPlayerPawn(E->CurrentLevel.LevelInfo, found);
	EXPECT_EQ(found, Pawn);
	// Without the viewport's actor the level's first pawn with a player is the one.
	E->Viewport->Actor() = nullptr;
	NActor::GetPlayerPawn(E->CurrentLevel.LevelInfo, found);
	EXPECT_EQ(found, Pawn);
	Pawn->Player() = nullptr;
	NActor::GetPlayerPawn(E->CurrentLevel.LevelInfo, found);
	EXPECT_EQ(found, nullptr);

	NPlayerPawn::GetEntryLevel(Pawn, found);
	EXPECT_EQ(found, E->EntryLevel.LevelInfo);
	ASSERT_NE(found, nullptr);

	NPlayerPawn::ClientTravel(Pawn, "Test2?Name=Ann", 0, true);
	EXPECT_EQ(E->TravelURL.Map, "Test2");
	EXPECT_TRUE(E->TravelItems);

	std::string pasted = "old";
	NPlayerPawn::CopyToClipboard(Pawn, "lost");
	NPlayerPawn::PasteFromClipboard(Pawn, pasted);
	EXPECT_EQ(pasted, "");
	E->Window = std::make_unique<ClipboardWindow>();
	NPlayerPawn::CopyToClipboard(Pawn, "kept");
	NPlayerPawn::PasteFromClipboard(Pawn, pasted);
	EXPECT_EQ(pasted, "kept");
	E->Window.reset();
}

namespace
{
	using PlayerPawnTravel = WorldFixture;
}

// Deus Ex saves the player's belongings in PreTravel before the travel is recorded; no other game raises it.
TEST_F(PlayerPawnTravel, OnlyDeusExRaisesPreTravel)
{
	UActor* pawn = Spawn("PlayerPawn");
	for (const char* game : { "DeusEx", "UnrealTournament" })
	{
		SCOPED_TRACE(game);
		SetGame(game, std::string(game) == "DeusEx" ? 1112 : 436);
		Events.Lines.clear();
		NPlayerPawn::ClientTravel(pawn, "Elsewhere", 0, false);
		EXPECT_EQ(Lines("event PreTravel").size(), std::string(game) == "DeusEx" ? 1u : 0u);
	}
}
