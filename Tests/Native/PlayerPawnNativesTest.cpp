#include "Native/NActor.h"
#include "Native/NConsole.h"
#include "Native/NPlayerPawn.h"

#include "Engine.h"
#include "NativeTestSupport.h"
#include "Package/PackageManager.h"
#include "Support/ErrorText.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/World/UConsole.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/NativeFunc.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "VM/FunctionLookup.h"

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
			Pawn = E->Objects.Viewport->Actor();
			ASSERT_NE(Pawn, nullptr);
		}

		URL& LevelURL() { return E->Maps.CurrentLevel.LevelInfo->LevelURL; }
		std::string DefaultOf(const std::string& key)
		{
			return E->Packages()->Config().GetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString(key));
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

namespace
{
	// Gives a class a handler of the name whose parameters are of the kinds given ('o' object, 's' text,
	// 'n' name); each call adds the texts of its values, joined by '|', to calls.
	void BindHandler(UClass* cls, const std::string& name, const std::string& kinds, std::vector<std::string>& calls)
	{
		UFunction* handler = NewField<UFunction>(name);
		UField** link = &handler->Children;
		for (size_t i = 0; i < kinds.size(); i++)
		{
			std::string name = "Arg" + std::to_string(i);
			UProperty* parm = kinds[i] == 'o' ? static_cast<UProperty*>(NewProperty<UObjectProperty>(name))
				: kinds[i] == 's'             ? static_cast<UProperty*>(NewProperty<UStrProperty>(name))
											  : static_cast<UProperty*>(NewProperty<UNameProperty>(name));
			parm->PropertyFlags = 0x80;
			*link = parm;
			link = &parm->Next;
		}
		handler->FunctionFlags = UFunction::FunctionNative;
		handler->DeclaringStruct = cls;
		handler->LayoutProperties();
		handler->UseNativeLocals();
		cls->FunctionsByName[handler->Name] = handler;
		NativeFunctions::RegisterNativeFunc(cls->Name, handler->Name, 0, [kinds, &calls](UObject*, ExpressionValue* values) {
			std::string call;
			for (size_t i = 0; i < kinds.size(); i++)
			{
				const ExpressionValue& v = values[i];
				call += std::string(i ? "|" : "") +
					(kinds[i] == 'o' ? (v.ToObject() ? v.ToObject()->Name.ToString() : "None") : kinds[i] == 's' ? v.ToString() : v.ToName().ToString());
			}
			calls.push_back(call);
		});
	}
}

TEST_F(PlayerPawnNatives, ConsoleCommandSaysTheRepliesOfKnownLinesToTheConsole)
{
	UConsole* console = E->Objects.Console;
	ASSERT_NE(console, nullptr);
	std::vector<std::string> calls;
	struct Case
	{
		int32_t EngineVersion;
		const char* Kinds;
		const char* Line;
		bool Handled;
		std::vector<std::string> Calls;
	};
	const Case cases[] = {
		{ 436, "osn", "getcurrentcolordepth", true, { "None|32|Console" } },
		{ 227, "osn", "GetCurrentColorDepth", true, { "None|32|Console" } },
		{ 219, "sn", "getcurrentcolordepth", true, { "32|Console" } },
		// Handled without a reply, not handled, and no word at all: no message.
		{ 436, "osn", "showlog", true, {} },
		{ 436, "osn", "nosuchcommand at all", false, {} },
		{ 436, "osn", "", false, {} },
	};
	// The running engine's launch information is the running game's.
	const int32_t saved = E->Session.LaunchInfo.EngineVersion;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.EngineVersion << " [" << c.Line << "]");
		E->Session.LaunchInfo.EngineVersion = c.EngineVersion;
		BindHandler(console->Class, "Message", c.Kinds, calls);
		calls.clear();
		BoolSlot slot;
		NConsole::ConsoleCommand(console, c.Line, slot.Ref);
		EXPECT_EQ(slot.Check(), c.Handled);
		EXPECT_EQ(calls, c.Calls);
	}
	E->Session.LaunchInfo.EngineVersion = saved;

	// A console class without a Message handler takes the reply silently.
	console->Class->FunctionsByName.erase(NameString("Message"));
	FunctionLookupGeneration++;
	BoolSlot slot;
	NConsole::ConsoleCommand(console, "getcurrentcolordepth", slot.Ref);
	EXPECT_TRUE(slot.Check());

	// The pawn's and the actor's forms answer the reply; the old pawn form drops it.
	std::string reply;
	NPlayerPawn::ConsoleCommand(Pawn, "getcolordepths", reply);
	EXPECT_EQ(reply, "32 16");
	NPlayerPawn::ConsoleCommandResult(Pawn, "getping", reply);
	EXPECT_EQ(reply, "0");
	NActor::ConsoleCommand(Pawn, "os", reply);
	EXPECT_EQ(reply, "Linux");
	NActor::ConsoleCommand(Pawn, "nosuchcommand", reply);
	EXPECT_EQ(reply, "");
	NPlayerPawn::ConsoleCommand(Pawn, "getping");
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
	EXPECT_EQ(FirstErrorLine([&] { NPlayerPawn::UpdateURL(E->Maps.CurrentLevel.LevelInfo, "Name", "Bob", false); }).rfind("Could not cast object", 0), 0u);
}

TEST_F(PlayerPawnNatives, TheLocalPlayerTheEntryLevelTravelAndTheClipboard)
{
	UObject* found = nullptr;
	NActor::GetPlayerPawn(E->Maps.CurrentLevel.LevelInfo, found);
	EXPECT_EQ(found, Pawn);
	// Without the viewport's actor the level's first pawn with a player is the one.
	E->Objects.Viewport->Actor() = nullptr;
	NActor::GetPlayerPawn(E->Maps.CurrentLevel.LevelInfo, found);
	EXPECT_EQ(found, Pawn);
	Pawn->Player() = nullptr;
	NActor::GetPlayerPawn(E->Maps.CurrentLevel.LevelInfo, found);
	EXPECT_EQ(found, nullptr);

	NPlayerPawn::GetEntryLevel(Pawn, found);
	EXPECT_EQ(found, E->Maps.EntryLevel.LevelInfo);
	ASSERT_NE(found, nullptr);

	NPlayerPawn::ClientTravel(Pawn, "Test2?Name=Ann", 0, true);
	EXPECT_EQ(E->Pending.TravelURL.Map, "Test2");
	EXPECT_TRUE(E->Pending.TravelItems);

	std::string pasted = "old";
	NPlayerPawn::CopyToClipboard(Pawn, "lost");
	NPlayerPawn::PasteFromClipboard(Pawn, pasted);
	EXPECT_EQ(pasted, "");
	E->SetWindow(std::make_unique<ClipboardWindow>());
	NPlayerPawn::CopyToClipboard(Pawn, "kept");
	NPlayerPawn::PasteFromClipboard(Pawn, pasted);
	EXPECT_EQ(pasted, "kept");
	E->SetWindow(nullptr);

	// A key counts as pressed while it holds a button binding down; codes above 127 are unsigned.
	E->Input.HeldButtons["bFire"] = 200;
	for (int key : { 200, 1 })
	{
		uint8_t code = uint8_t(key);
		BoolSlot slot;
		NPlayerPawn::IsPressing(Pawn, code, slot.Ref);
		EXPECT_EQ(slot.Check(), key == 200) << key;
	}
	uint8_t code = 200;
	BoolSlot slot;
	EXPECT_EQ(FirstErrorLine([&] { NPlayerPawn::IsPressing(E->Maps.CurrentLevel.LevelInfo, code, slot.Ref); }).rfind("Could not cast object", 0), 0u);
}

// Deus Ex saves the player's belongings in PreTravel before the travel is recorded; no other game raises it.
TEST_F(PlayerPawnNatives, OnlyDeusExRaisesPreTravelBeforeTheTravel)
{
	std::vector<std::string> calls;
	BindHandler(Pawn->Class, "PreTravel", "", calls);
	for (const char* game : { "DeusEx", "UnrealTournament" })
	{
		SCOPED_TRACE(game);
		E->Session.LaunchInfo.GameName = game;
		calls.clear();
		E->Pending.TravelURL = URL();
		NPlayerPawn::ClientTravel(Pawn, "Test2", 0, false);
		EXPECT_EQ(calls.size(), std::string(game) == "DeusEx" ? 1u : 0u);
		EXPECT_EQ(E->Pending.TravelURL.Map, "Test2");
	}
}
