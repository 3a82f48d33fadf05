#include "Probe.h"

#include "Native/Extension/NDeusExTextParser.h"
#include "Native/Extension/NGameDirectory.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "Support/TestFiles.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UDXExtString.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/Extension/UDXTextParser.h"
#include "VM/RunningPackages.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

namespace
{
	// A new object of a class of the game's packages, in Transient.
	UObject* NewGameObject(PackageManager& packages, const char* package, const char* className)
	{
		UClass* cls = packages.GetPackage(NameString(package))->GetClass(NameString(className));
		if (!cls)
			throw std::runtime_error(std::string("the game has no class ") + package + "." + className);
		return packages.GetPackage(NameString("Transient"))->NewObject(NameString(className), cls, ObjectFlags::Transient, true);
	}

	// Bytes outside 32 to 126 as \xHH.
	std::string Escaped(const std::string& text)
	{
		std::string out;
		for (unsigned char c : text)
		{
			if (c >= 32 && c <= 126)
			{
				out.push_back(char(c));
				continue;
			}
			char hex[5];
			std::snprintf(hex, sizeof(hex), "\\x%02x", c);
			out += hex;
		}
		return out;
	}

	// dx-text FILE [--player NAME]: the file's bytes as an ExtString of the Deus Ex kit, read through the
	// text parser's natives; one line per piece, then whether the reader is at the end.
	int DxText(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: dx-text FILE [--player NAME]";
		if (args.size() != 1 && !(args.size() == 3 && args[1] == "--player"))
			ProbeUsageError(usage);
		std::string bytes = ReadTestFile(args[0]);

		TempFolder folder;
		MiniGameOptions options;
		options.Game = "DeusEx";
		options.EngineVersion = 500;
		options.BuildVersion = 1112;
		MiniGame game(folder.Root / "game", options);
		game.WritePackage("System/ProbeTexts.u", ExtStringPackage({ { "ProbeText", bytes } }));

		PackageManager packages(game.Info);
		RunningPackagesScope running(&packages);
		UObject* parser = NewGameObject(packages, "DeusExText", "DeusExTextParser");
		if (args.size() == 3)
			NDeusExTextParser::SetPlayerName(parser, args[2]);

		uint32_t word = 0;
		BitfieldBool result(&word, 1);
		NDeusExTextParser::OpenText(parser, NameString("ProbeText"), std::string("ProbeTexts"), result);
		if (!result)
			throw std::runtime_error("the text did not open");
		// A piece takes at least one byte, so the reader ends within size + 1 calls.
		for (size_t calls = 0; calls <= bytes.size(); calls++)
		{
			NDeusExTextParser::ProcessText(parser, result);
			if (!result)
				break;
			uint8_t tag = 0;
			std::string text;
			NDeusExTextParser::GetTag(parser, tag);
			NDeusExTextParser::GetText(parser, text);
			std::cout << "tag=" << int(tag) << " pos=" << UObject::Cast<UDXTextParser>(parser)->TextPos() << " text=\"" << Escaped(text) << "\"\n";
		}
		NDeusExTextParser::IsEOF(parser, result);
		std::cout << "eof=" << (result ? "true" : "false") << "\n";
		return 0;
	}

	// Reads a text of a package to its end through the text parser's natives: the number of pieces, or an
	// error when it does not open or does not end within its length + 1 calls (a piece takes a byte at least).
	int64_t ReadToEnd(UObject* parser, NameString text, const std::string& package, size_t length)
	{
		uint32_t word = 0;
		BitfieldBool result(&word, 1);
		NDeusExTextParser::OpenText(parser, text, package, result);
		if (!result)
			throw std::runtime_error("it did not open");
		int64_t pieces = 0;
		for (size_t calls = 0; calls <= length; calls++)
		{
			NDeusExTextParser::ProcessText(parser, result);
			if (!result)
				break;
			pieces++;
		}
		if (result)
			throw std::runtime_error("the reader did not end within " + std::to_string(length + 1) + " calls");
		NDeusExTextParser::IsEOF(parser, result);
		if (!result)
			throw std::runtime_error("the reader stopped before the end");
		return pieces;
	}

	// dx-text-all ROOT --game ...: every ExtString of every package of the game read to its end.
	int DxTextAll(const std::vector<std::string>& args)
	{
		GameLaunchInfo info = ParseGameFolderArgs(args, args.size(), "usage: dx-text-all ROOT --game NAME --engine V --build V [--sub N]");
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		RunningPackagesScope running(packages.get());
		UObject* parser = NewGameObject(*packages, "DeusExText", "DeusExTextParser");

		int64_t texts = 0, pieces = 0, failed = 0;
		for (const auto& [name, path] : packages->PackageFiles)
		{
			std::string packageName = name.ToString();
			try
			{
				Package* package = packages->GetPackage(name);
				for (size_t i = 0; i < package->ExportTable.size(); i++)
				{
					int32_t ref = int32_t(i + 1);
					if (package->GetExportClassName(ref) != "ExtString")
						continue;
					texts++;
					std::string textName = package->GetNameEntry(package->ExportTable[i].ObjectName).Name.ToString();
					try
					{
						auto* text = UObject::Cast<UDXExtString>(package->GetObjectByRef(ref));
						pieces += ReadToEnd(parser, text->Name, packageName, text->Text().size());
					}
					catch (const std::exception& e)
					{
						std::string message = e.what();
						std::cout << "failed " << packageName << "." << textName << ": " << message.substr(0, message.find('\n')) << "\n";
						failed++;
					}
				}
			}
			catch (const std::exception& e)
			{
				std::string message = e.what();
				std::cout << "failed " << packageName << ": " << message.substr(0, message.find('\n')) << "\n";
				failed++;
			}
		}
		std::cout << "texts " << texts << "\npieces " << pieces << "\nfailed " << failed << "\n";
		return 0;
	}

	// dx-savedir ROOT --game ...: the save folder through the game directory's natives: the slot a new save
	// takes, then each save folder in slot order with the description and map of its save information.
	int DxSaveDir(const std::vector<std::string>& args)
	{
		GameLaunchInfo info = ParseGameFolderArgs(args, args.size(), "usage: dx-savedir ROOT --game NAME --engine V --build V [--sub N]");
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		RunningPackagesScope running(packages.get());
		UObject* directory = NewGameObject(*packages, "DeusEx", "GameDirectory");
		NGameDirectory::SetDirType(directory, 1);
		NGameDirectory::GetGameDirectory(directory);
		int newSlot = 0;
		NGameDirectory::GetNewSaveFileIndex(directory, newSlot);
		std::cout << "new-slot " << newSlot << "\n";

		std::map<int32_t, std::string> folders;
		std::error_code ec;
		for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(packages->SaveFolder, ec))
		{
			std::string name = entry.path().filename().string();
			std::error_code kindError;
			if (!entry.is_directory(kindError) || name.size() != 8 || name.compare(0, 4, "Save") != 0)
				continue;
			try
			{
				size_t used = 0;
				int32_t slot = std::stoi(name.substr(4), &used);
				if (used == 4 && UDXGameDirectory::SaveFolderName(slot) == name)
					folders[slot] = name;
			}
			catch (const std::exception&)
			{
				// not a slot's folder
			}
		}
		for (const auto& [slot, folder] : folders)
		{
			try
			{
				UObject* saveInfo = nullptr;
				NGameDirectory::GetSaveInfo(directory, slot, saveInfo);
				std::string description = saveInfo ? saveInfo->Value<std::string>(PropOffsets_DeusExSaveInfo.Description) : "";
				std::string map = saveInfo ? saveInfo->Value<std::string>(PropOffsets_DeusExSaveInfo.MapName) : "None";
				std::cout << "slot " << slot << " " << folder << " \"" << Escaped(description) << "\" " << Escaped(map) << "\n";
			}
			catch (const std::exception& e)
			{
				std::string message = e.what();
				std::cout << "slot " << slot << " " << folder << " failed: " << message.substr(0, message.find('\n')) << "\n";
			}
		}
		return 0;
	}
}

ProbeCommands GetDeusExProbeCommands()
{
	return {
		{ "dx-text", "FILE [--player NAME]: reads FILE as a Deus Ex text through the text parser: tag=T pos=P text=\"...\" per piece, then eof=",
			DxText },
		{ "dx-text-all", "ROOT --game NAME --engine V --build V [--sub N]: reads every ExtString of the game to its end: failed lines, then texts N, pieces P, failed F",
			DxTextAll },
		{ "dx-savedir", "ROOT --game NAME --engine V --build V [--sub N]: new-slot N, then slot S FOLDER \"DESCRIPTION\" MAP per save folder",
			DxSaveDir },
	};
}
