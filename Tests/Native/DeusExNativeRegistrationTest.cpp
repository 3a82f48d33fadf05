#include "Launcher/GameLaunchInfo.h"
#include "Package/PackageManager.h"
#include "VM/NativeFunc.h"
#include "Utils/Color.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/NativeFuncBinders.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

// Registers every native group of one game in a process of its own and compares what the Deus Ex and
// internet-link groups registered with their rows: class, function, index, argument list and form. Each
// group's issue adds its rows here.

namespace
{
	using Str = std::string;

	// The invoker type the binders make for an argument list, with Self (every Deus Ex native takes it).
	using Signature = const std::type_info& (*)();
	template<typename... Args>
	const std::type_info& SelfInvoker()
	{
		static const NativeFuncInvoker invoker = NativeBinding::WithObject<Args...>(static_cast<void (*)(UObject*, Args...)>(nullptr));
		return invoker.target_type();
	}
	template<typename... Args> constexpr Signature Self = &SelfInvoker<Args...>;

	enum Games
	{
		DeusExOnly,
		EveryGame, // the internet-link groups
	};

	struct Row
	{
		Games In;
		const char* Class;
		const char* Function;
		int Index; // 0: by name
		Signature Args;
	};

	const Row Rows[] = {
		{ DeusExOnly, "DebugInfo", "AddTimingData", 4000, Self<const Str&, const Str&, int> },
		{ DeusExOnly, "DebugInfo", "Command", 4001, Self<const Str&> },
		{ DeusExOnly, "DebugInfo", "GetString", 4003, Self<const Str&, Str&> },
		{ DeusExOnly, "DebugInfo", "SetString", 4002, Self<const Str&, const Str&> },

		{ DeusExOnly, "DumpLocation", "GetFirstDumpFile", 3020, Self<Str&> },
		{ DeusExOnly, "DumpLocation", "GetNextDumpFile", 3021, Self<Str&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileIndex", 3022, Self<int&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileCount", 3023, Self<int&> },
		{ DeusExOnly, "DumpLocation", "OpenDumpFile", 3024, Self<const Str&, BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "CloseDumpFile", 3025, Self<> },
		{ DeusExOnly, "DumpLocation", "DeleteDumpFile", 3026, Self<const Str&> },
		{ DeusExOnly, "DumpLocation", "GetFirstDumpFileLocation", 3027, Self<BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetNextDumpFileLocation", 3028, Self<BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetDumpLocationIndex", 3029, Self<int&> },
		{ DeusExOnly, "DumpLocation", "SelectDumpFileLocation", 3030, Self<int, BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileLocationInfo", 3031, Self<> },
		{ DeusExOnly, "DumpLocation", "DeleteDumpFileLocation", 3032, Self<int> },
		{ DeusExOnly, "DumpLocation", "AddDumpFileLocation", 3033, Self<const Str&, const Str&, const Str&> },
		{ DeusExOnly, "DumpLocation", "GetNextDumpFileLocationID", 3034, Self<int&> },
		{ DeusExOnly, "DumpLocation", "GetCurrentUser", 3035, Self<Str&> },
		{ DeusExOnly, "DumpLocation", "SetPlayer", 3036, Self<UObject*> },
		{ DeusExOnly, "DumpLocation", "SaveLocation", 3037, Self<> },
		{ DeusExOnly, "DumpLocation", "LoadLocation", 3038, Self<> },
		{ DeusExOnly, "DumpLocation", "HasLocationBeenSaved", 3039, Self<BitfieldBool&> },
		{ DeusExOnly, "DumpLocation", "GetDumpFileLocationCount", 3040, Self<const Str&, int&> },

		{ DeusExOnly, "DeusExSaveInfo", "UpdateTimeStamp", 3075, Self<> },

		{ DeusExOnly, "GameDirectory", "GetGameDirectory", 3080, Self<> },
		{ DeusExOnly, "GameDirectory", "GetNewSaveFileIndex", 3081, Self<int&> },
		{ DeusExOnly, "GameDirectory", "GenerateSaveFilename", 3082, Self<int, Str&> },
		{ DeusExOnly, "GameDirectory", "GenerateNewSaveFilename", 3083, Self<std::optional<int>, Str&> },
		{ DeusExOnly, "GameDirectory", "GetDirCount", 3084, Self<int&> },
		{ DeusExOnly, "GameDirectory", "GetDirFilename", 3085, Self<int, Str&> },
		{ DeusExOnly, "GameDirectory", "SetDirType", 3086, Self<uint8_t> },
		{ DeusExOnly, "GameDirectory", "SetDirFilter", 3087, Self<const Str&> },
		{ DeusExOnly, "GameDirectory", "GetSaveInfo", 3088, Self<int, UObject*&> },
		{ DeusExOnly, "GameDirectory", "GetSaveInfoFromDirectoryIndex", 3089, Self<int, UObject*&> },
		{ DeusExOnly, "GameDirectory", "GetTempSaveInfo", 3090, Self<UObject*&> },
		{ DeusExOnly, "GameDirectory", "DeleteSaveInfo", 3091, Self<UObject*> },
		{ DeusExOnly, "GameDirectory", "PurgeAllSaveInfo", 3092, Self<> },
		{ DeusExOnly, "GameDirectory", "GetSaveFreeSpace", 3093, Self<int&> },
		{ DeusExOnly, "GameDirectory", "GetSaveDirectorySize", 3094, Self<int, int&> },

		{ DeusExOnly, "ExtensionObject", "StringToName", 1024, Self<const Str&, NameString&> },
		{ DeusExOnly, "ExtString", "SetText", 1140, Self<const Str&> },
		{ DeusExOnly, "ExtString", "AppendText", 1141, Self<const Str&> },
		{ DeusExOnly, "ExtString", "GetText", 1142, Self<Str&> },
		{ DeusExOnly, "ExtString", "GetTextLength", 1143, Self<int&> },
		{ DeusExOnly, "ExtString", "GetTextPart", 1144, Self<int, int, Str&, int&> },
		{ DeusExOnly, "ExtString", "GetFirstTextPart", 1145, Self<Str&, int&> },
		{ DeusExOnly, "ExtString", "GetNextTextPart", 1146, Self<Str&, int&> },

		{ DeusExOnly, "FlagBase", "SetBool", 1100, Self<const NameString&, bool, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetByte", 1101, Self<const NameString&, uint8_t, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetInt", 1102, Self<const NameString&, int, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetFloat", 1103, Self<const NameString&, float, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetName", 1104, Self<const NameString&, const NameString&, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetVector", 1105, Self<const NameString&, const vec3&, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetRotator", 1106, Self<const NameString&, const Rotator&, std::optional<bool>, std::optional<int>, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "GetBool", 1110, Self<const NameString&, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "GetByte", 1111, Self<const NameString&, uint8_t&> },
		{ DeusExOnly, "FlagBase", "GetInt", 1112, Self<const NameString&, int&> },
		{ DeusExOnly, "FlagBase", "GetFloat", 1113, Self<const NameString&, float&> },
		{ DeusExOnly, "FlagBase", "GetName", 1114, Self<const NameString&, NameString&> },
		{ DeusExOnly, "FlagBase", "GetVector", 1115, Self<const NameString&, vec3&> },
		{ DeusExOnly, "FlagBase", "GetRotator", 1116, Self<const NameString&, Rotator&> },
		{ DeusExOnly, "FlagBase", "CheckFlag", 1120, Self<const NameString&, uint8_t, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "DeleteFlag", 1121, Self<const NameString&, uint8_t, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "SetExpiration", 1122, Self<const NameString&, uint8_t, int> },
		{ DeusExOnly, "FlagBase", "GetExpiration", 1123, Self<const NameString&, uint8_t, int&> },
		{ DeusExOnly, "FlagBase", "DeleteExpiredFlags", 1124, Self<int> },
		{ DeusExOnly, "FlagBase", "SetDefaultExpiration", 1125, Self<int> },
		{ DeusExOnly, "FlagBase", "CreateIterator", 1126, Self<std::optional<uint8_t>, int&> },
		{ DeusExOnly, "FlagBase", "GetNextFlagName", 1127, Self<int, NameString&, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "GetNextFlag", 1128, Self<int, NameString&, uint8_t&, BitfieldBool&> },
		{ DeusExOnly, "FlagBase", "DestroyIterator", 1129, Self<int> },
		{ DeusExOnly, "FlagBase", "DeleteAllFlags", 1130, Self<> },

		{ DeusExOnly, "DeusExTextParser", "OpenText", 2210, Self<const NameString&, std::optional<Str>, BitfieldBool&> },
		{ DeusExOnly, "DeusExTextParser", "CloseText", 2211, Self<> },
		{ DeusExOnly, "DeusExTextParser", "ProcessText", 2212, Self<BitfieldBool&> },
		{ DeusExOnly, "DeusExTextParser", "IsEOF", 2213, Self<BitfieldBool&> },
		{ DeusExOnly, "DeusExTextParser", "GetText", 2214, Self<Str&> },
		{ DeusExOnly, "DeusExTextParser", "GotoLabel", 2215, Self<const Str&> },
		{ DeusExOnly, "DeusExTextParser", "GetTag", 2216, Self<uint8_t&> },
		{ DeusExOnly, "DeusExTextParser", "GetName", 2217, Self<NameString&> },
		{ DeusExOnly, "DeusExTextParser", "GetColor", 2218, Self<Color&> },
		{ DeusExOnly, "DeusExTextParser", "GetEmailInfo", 2219, Self<Str&, Str&, Str&, Str&, Str&> },
		{ DeusExOnly, "DeusExTextParser", "GetFileInfo", 2220, Self<Str&, Str&> },
		{ DeusExOnly, "DeusExTextParser", "SetPlayerName", 2221, Self<const Str&> },

		{ DeusExOnly, "TimeDemo", "CloseFile", 0, Self<> },
		{ DeusExOnly, "TimeDemo", "OpenFile", 0, Self<> },
		{ DeusExOnly, "TimeDemo", "WriteToFile", 0, Self<const Str&> },
	};

	struct GameCase
	{
		const char* Label;
		const char* GameName;
		int32_t EngineVersion;
		int32_t BuildVersion;
	};

	std::string CheckRegistration(const GameCase& c)
	{
		if (std::string failure = RegisterGameNatives(c.GameName, c.EngineVersion, c.BuildVersion); !failure.empty())
			return failure;
		const GameLaunchInfo& info = GameLaunchInfo::Running();

		bool deusEx = info.GameName == "DeusEx";
		std::ostringstream problems;
		std::set<NameString> classes;
		size_t expectedCount = 0;
		for (const Row& row : Rows)
		{
			classes.insert(NameString(row.Class));
			bool expected = row.In == EveryGame || deusEx;
			expectedCount += expected;
			const NativeFuncInvoker& found = NativeFunctions::FindImplementation(NameString(row.Class), NameString(row.Function), row.Index);
			std::string what = std::string(row.Class) + "." + row.Function + " " + std::to_string(row.Index);
			if (expected && !found)
				problems << what << ": not registered\n";
			else if (!expected && found)
				problems << what << ": registered, but not for this game\n";
			else if (found && found.target_type() != row.Args())
				problems << what << ": registered with another argument list or form\n";
		}
		// Nothing else under these classes, by index or by name.
		size_t registered = 0;
		for (const NativeRegistration& r : NativeFunctions::Registrations())
			registered += classes.count(r.ClassName);
		if (registered != expectedCount)
			problems << registered << " registrations of these classes, " << expectedCount << " rows\n";
		size_t byName = 0;
		for (const auto& [key, invoker] : NativeFunctions::NativesByName())
			byName += classes.count(key.ClassName);
		size_t expectedByName = 0;
		for (const Row& row : Rows)
			expectedByName += row.Index == 0 && (row.In == EveryGame || deusEx);
		if (byName != expectedByName)
			problems << byName << " by-name natives of these classes, " << expectedByName << " rows\n";
		return problems.str();
	}

	[[noreturn]] void ExitWithRegistrationCheck(const GameCase& c)
	{
		ExitWithProblems(CheckRegistration(c));
	}

	void PrintTo(const GameCase& c, std::ostream* out)
	{
		*out << c.Label;
	}

	const GameCase Games[] = {
		{ "DeusEx", "DeusEx", 500, 1112 },
		{ "LowerCaseDeusEx", "deusex", 500, 1112 },
		{ "DeusExWithTrailingBlank", "DeusEx ", 500, 1112 },
		{ "UnrealTournament", "UnrealTournament", 436, 436 },
	};
}

class DeusExNativeRegistration : public testing::TestWithParam<GameCase>
{
};

TEST_P(DeusExNativeRegistration, RegistersTheRowsOfItsGame)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitWithRegistrationCheck(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Games, DeusExNativeRegistration, testing::ValuesIn(Games),
	[](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.Label); });

// The 40 Deus Ex groups come in one fixed order after the internet-link groups, and only for "DeusEx".
TEST(DeusExNativeGroups, AreRegisteredInTheirOrderForDeusExOnly)
{
	const std::vector<std::string> deusExGroups = { "DebugInfo", "DeusExDecoration", "DeusExPlayer", "DeusExSaveInfo", "DumpLocation",
		"GameDirectory", "ParticleIterator", "ScriptedPawn", "PlayerPawnExt", "BorderWindow", "ButtonWindow", "CheckboxWindow", "ClipWindow",
		"ComputerWindow", "ConEvent", "ConEventRandomLabel", "Conversation", "DeusExTextParser", "EditWindow", "ExtensionObject",
		"ExtString", "FlagBase", "GC", "LargeTextWindow", "ListWindow", "ModalWindow", "RadioBoxWindow", "RootWindow",
		"ScaleManagerWindow", "ScaleWindow", "ScrollAreaWindow", "TextLogWindow", "TextWindow", "TileWindow", "TimeDemo",
		"ToggleWindow", "ViewportWindow", "WebRequest", "WebResponse", "Window" };
	const std::vector<std::string> linkGroups = { "InternetLink", "TcpLink", "UdpLink" };

	for (const char* name : { "DeusEx", "deusex", "DeusEx ", "UnrealTournament" })
	{
		SCOPED_TRACE(name);
		GameLaunchInfo info;
		info.GameName = name;
		info.EngineVersion = info.BuildVersion = std::string(name) == "UnrealTournament" ? 436 : 500;
		std::vector<std::string> groups;
		for (const NativeGroup& group : PackageManager::GetNativeGroups(info, std::filesystem::path("/nonexistent/System")))
			groups.push_back(group.ClassName);

		auto links = std::search(groups.begin(), groups.end(), linkGroups.begin(), linkGroups.end());
		EXPECT_NE(links, groups.end());
		auto first = std::find(groups.begin(), groups.end(), deusExGroups.front());
		if (std::string(name) != "DeusEx")
		{
			EXPECT_EQ(first, groups.end());
			continue;
		}
		ASSERT_NE(first, groups.end());
		EXPECT_GT(first, links);
		EXPECT_EQ(std::vector<std::string>(first, std::min(first + std::ptrdiff_t(deusExGroups.size()), groups.end())), deusExGroups);
	}
}
