// Save games: the current level written to a slot, and a slot loaded back as the current level.

#include "Engine.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/World/UConsole.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
	// A folder of the save files, made unless it is one already; a failure raises.
	void MakeFolder(const fs::path& folder)
	{
		std::error_code ec;
		if (fs::is_directory(folder, ec))
			return;
		if (!fs::create_directory(folder, ec) || ec)
			Exception::Throw("Could not create the save folder " + folder.string() + (ec ? ": " + ec.message() : std::string()));
	}

	// The save information is written as a copy in a package of its own: written with the package that
	// holds it, the file would carry that package's classes too, and a reader would find them twice.
	void WriteSaveInfo(UObject* info, const std::string& path)
	{
		Package* package = GC::New<Package>(info->Package->Packages, NameString("SaveInfo"), std::string());
		GCRoot root(package);
		package->FileVersion = info->Package->FileVersion;
		package->LicenseeVersion = info->Package->LicenseeVersion;
		UObject* copy = package->NewObject(info->Name, info->Class, ObjectFlags::NoFlags, true);
		for (UProperty* prop : info->Class->Properties)
			prop->CopyElements(copy->PropertyData.ValuePtr(prop), info->PropertyData.ValuePtr(prop));
		package->Save(copy, path);
	}

	// A slot number as a URL option writes it: an optional '-' and decimal digits, within 32 bits.
	bool ParseSlot(const std::string& text, int32_t& slot)
	{
		const char* end = text.data() + text.size();
		auto [last, error] = std::from_chars(text.data(), end, slot);
		return !text.empty() && error == std::errc() && last == end;
	}
}

void Engine::SaveGame(int32_t slot, const std::string& description)
{
	bool deusEx = IsDeusEx(Session.LaunchInfo);
	if (slot < -1 || (slot == -1 && !deusEx))
		Exception::Throw("Invalid save slot: " + std::to_string(slot));
	MakeFolder(Packages()->SaveFolder);
	Package* map = Maps.CurrentLevel.Package;
	std::string mapName = LevelMapName();

	// The level's record of its URL is the one the level is played with, which a load gives back.
	const URL& played = Maps.CurrentLevel.LevelInfo->LevelURL;
	LevelURL& record = Maps.CurrentLevel.Level->MapURL;
	record.Protocol = played.Protocol;
	record.Host = played.Host;
	record.Port = played.Port;
	record.Map = played.Map;
	record.Options = played.Options;
	record.Portal = played.Portal;

	if (!deusEx)
	{
		fs::path path = Packages()->SaveFolder / ("Save" + std::to_string(slot) + "." + Packages()->Files().SaveExtension);
		map->Save(Maps.CurrentLevel.Level, path.string());
		Packages()->Config().SetIniValue(NameString("user"), NameString("SaveGame"), NameString("MapName" + std::to_string(slot)), mapName);
		return;
	}

	std::string folderName = UDXGameDirectory::SaveFolderName(slot);
	fs::path folder = Packages()->SaveFolder / folderName;
	MakeFolder(folder);
	map->Save(Maps.CurrentLevel.Level, (folder / (mapName + "." + Packages()->Files().SaveExtension)).string());

	Extension.SaveInfo->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex) = slot;
	Extension.SaveInfo->Value<std::string>(PropOffsets_DeusExSaveInfo.Description) = description;
	Extension.SaveInfo->Value<std::string>(PropOffsets_DeusExSaveInfo.MissionLocation) =
		Extension.DeusExLevelInfo ? Extension.DeusExLevelInfo->Value<std::string>(PropOffsets_DeusExLevelInfo.MissionLocation) : std::string();
	Extension.SaveInfo->Value<std::string>(PropOffsets_DeusExSaveInfo.MapName) = mapName;
	Extension.SaveInfo->UpdateTimeStamp();
	WriteSaveInfo(Extension.SaveInfo, (folder / ("SaveInfo." + Packages()->Files().SaveExtension)).string());
	// The game's save menus list the folders through their registered save information.
	Packages()->Files().RegisterSaveInfo(NameString(folderName));
}

std::string Engine::LevelMapName() const
{
	// A loaded save's package is named after its slot (a Deus Ex one after its map); the level's URL names
	// the map it was saved on.
	std::string packageName = Maps.CurrentLevel.Package->Name.ToString();
	if (IsDeusEx(Session.LaunchInfo) || !Maps.CurrentLevel.LevelInfo)
		return packageName;
	std::error_code ec;
	if (!fs::equivalent(fs::path(Maps.CurrentLevel.Package->Path).parent_path(), Packages()->SaveFolder, ec))
		return packageName;
	std::string mapName = fs::path(Maps.CurrentLevel.LevelInfo->LevelURL.Map).stem().string();
	return mapName.empty() ? packageName : mapName;
}

Package* Engine::OpenSaveSlot(int32_t slot)
{
	if (!IsDeusEx(Session.LaunchInfo))
	{
		if (slot < 0)
		{
			LogMessage("Invalid save slot: " + std::to_string(slot));
			return nullptr;
		}
		Package* package = Packages()->Files().GetSavePackage(static_cast<uint32_t>(slot));
		if (!package)
			LogMessage("There is no save game in slot " + std::to_string(slot));
		return package;
	}

	// A Deus Ex slot is a folder holding the level files of the mission and the save information naming
	// the level that was played.
	if (slot < -1 || std::to_string(slot).size() > 4)
	{
		LogMessage("Invalid save slot: " + std::to_string(slot));
		return nullptr;
	}
	std::string folderName = UDXGameDirectory::SaveFolderName(slot);
	Package* infoPackage = Packages()->Files().FindSaveInfo(NameString(folderName));
	if (!infoPackage)
		infoPackage = Packages()->Files().RegisterSaveInfo(NameString(folderName));
	UObject* info = nullptr;
	for (const char* name : { "MyDeusExSaveInfo", "DeusExSaveInfo" })
	{
		if (!info && infoPackage)
			info = infoPackage->GetUObject(NameString("DeusExSaveInfo"), NameString(name));
	}
	std::string mapName = info ? info->Value<std::string>(PropOffsets_DeusExSaveInfo.MapName) : std::string();
	if (mapName.empty() || !IsPlainFileName(mapName))
	{
		LogMessage("There is no save game in slot " + std::to_string(slot));
		return nullptr;
	}
	fs::path path = Packages()->SaveFolder / folderName / (mapName + "." + Packages()->Files().SaveExtension);
	std::error_code ec;
	if (!fs::is_regular_file(path, ec))
	{
		LogMessage("There is no save game in slot " + std::to_string(slot));
		return nullptr;
	}
	return GC::New<Package>(Packages(), NameString(mapName), path.string());
}

bool Engine::LoadGame(URL url)
{
	Pending.TravelURL.ClearMapAndOptions();
	// A slot that does not parse or has no save leaves the running level and its player as they are.
	std::string slotText = url.GetOption("load");
	int32_t slot = 0;
	if (!ParseSlot(slotText, slot))
	{
		LogMessage("Invalid save slot: " + slotText);
		return false;
	}
	Package* package = OpenSaveSlot(slot);
	if (!package)
		return false;

	LeaveLevel();
	UnloadMap();
	Maps.CurrentLevel.Package = package;
	Maps.CurrentMapRoot.Object = package;
	FindLevelInfo();
	SetupLevelInfo();
	SetupDeusExLevel();

	std::string mapName = Packages()->Config().GetIniValue(NameString("user"), NameString("SaveGame"), NameString("MapName" + std::to_string(slot)));
	if (mapName.empty())
		mapName = package->Name.ToString();
	URL levelURL(mapName);
	// The saved level carries the URL it was played with: its options (the player's name, class, team and
	// skin, the game's own) and portal go on with the loaded game, so that its restart and travels keep them.
	const LevelURL& saved = Maps.CurrentLevel.Level->MapURL;
	if (!saved.Map.empty())
	{
		levelURL.Options = saved.Options;
		levelURL.Portal = saved.Portal;
	}
	Maps.CurrentLevel.LevelInfo->LevelURL = levelURL;
	LinkLevelActors();
	Maps.CurrentLevel.GameInfo = UObject::TryCast<UGameInfo>(Maps.CurrentLevel.LevelInfo->Game());
	UpdateRunningWorld();
	if (!Maps.CurrentLevel.GameInfo)
		Exception::Throw("Save file has no GameInfo actor for " + package->Name.ToString() + "!");
	return true;
}

void Engine::PossessSavedPlayer()
{
	UPlayerPawn* pawn = nullptr;
	for (UActor* actor : Maps.CurrentLevel.Level->Actors)
	{
		UPlayerPawn* candidate = UObject::TryCast<UPlayerPawn>(actor);
		if (candidate && candidate->bIsPlayer())
		{
			pawn = candidate;
			break;
		}
	}
	if (!pawn)
		Exception::Throw("Save file has no player pawn for " + Maps.CurrentLevel.Package->Name.ToString() + "!");
	GiveFlagBase(pawn);
	Objects.Viewport->Actor() = pawn;
	pawn->Player() = Objects.Viewport;
	UpdateRunningWorld();
	CallEvent(pawn, EventName::Possess);
	if (Render())
		Render()->ResetForNewLevel();
}
