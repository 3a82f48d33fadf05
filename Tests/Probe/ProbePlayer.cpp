/*
 * Registers one probe command that opens a game folder, loads a player pawn's configuration and
 * prints it as KEY=VALUE lines. The command separates its own --set pairs from the folder
 * arguments, hands the rest to the shared folder parser and works on pawns made in the Transient
 * package. With --set it also saves the values and prints a second listing from a new pawn.
 */
#include "Probe.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/World/UPawn.h"
#include "Utils/Logger.h"

#include <iostream>

namespace
{
	const char* const PlayerSettingsUsage =
		"ROOT --game NAME --engine V --build V [--sub N] [--set KEY=VALUE]...: a player pawn's settings from the user ini, one KEY=VALUE "
		"line per key the game reads (ngWorldSecret as <set> or <empty>), the log on stderr; with --set, the pawn takes the values, saves them to the "
		"system's own user ini and a new pawn reads them back";

	// The secret is shown only as whether it is there.
	void PrintSettings(UPlayerPawn* pawn)
	{
		for (const auto& [key, text] : pawn->GetPlayerSettings())
		{
			if (key == "ngWorldSecret")
				std::cout << key << "=" << (text.empty() ? "<empty>" : "<set>") << "\n";
			else
				std::cout << key << "=" << text << "\n";
		}
	}

	UPlayerPawn* NewPlayerPawn(PackageManager& packages, const std::string& name)
	{
		UClass* cls = packages.FindClass(NameString("Engine.PlayerPawn"));
		// ProbeUsageError has to leave the function here, since the next step goes through cls.
		if (!cls)
			ProbeUsageError("the game has no class Engine.PlayerPawn");
		cls->LoadNow();
		UObject* object = packages.GetPackage(NameString("Transient"))->NewObject(NameString(name), cls, ObjectFlags::NoFlags, true);
		return UObject::Cast<UPlayerPawn>(object);
	}

	int PlayerSettings(const std::vector<std::string>& args)
	{
		const std::string usage = std::string("usage: player-settings ") + PlayerSettingsUsage;
		std::vector<std::string> folderArgs;
		std::vector<std::pair<std::string, std::string>> sets;
		for (size_t i = 0; i < args.size(); i++)
		{
			if (args[i] != "--set")
			{
				folderArgs.push_back(args[i]);
				continue;
			}
			// The split is at the first equals sign, so --set A=B=C gives key A with value B=C,
			// and --set A= gives an empty value.
			if (i + 1 >= args.size() || args[i + 1].find('=') == std::string::npos)
				ProbeUsageError(usage);
			const std::string& pair = args[++i];
			sets.emplace_back(pair.substr(0, pair.find('=')), pair.substr(pair.find('=') + 1));
		}
		// Set before the folder is opened, so messages logged while opening also reach stderr and
		// stay out of the listing.
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
		GameLaunchInfo info = ParseGameFolderArgs(folderArgs, folderArgs.size(), usage);
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);

		UPlayerPawn* pawn = NewPlayerPawn(*packages, "PlayerPawn0");
		pawn->LoadConfig();
		PrintSettings(pawn);
		if (sets.empty())
			return 0;

		for (const auto& [key, text] : sets)
		{
			if (!pawn->SetPlayerSetting(key, text))
				ProbeUsageError("no player setting " + key);
		}
		// Both saves come before the second pawn is made, so its listing shows values that went
		// through the configuration rather than the first pawn's fields.
		pawn->SaveConfig();
		packages->Config().SaveAllIniFiles();
		UPlayerPawn* again = NewPlayerPawn(*packages, "PlayerPawn1");
		again->LoadConfig();
		PrintSettings(again);
		return 0;
	}
}

ProbeCommands GetPlayerProbeCommands()
{
	return {
		{ "player-settings", PlayerSettingsUsage, PlayerSettings },
	};
}
