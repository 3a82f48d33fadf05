// The PackageManager's game files: the natives, search paths, maps, saves and movies.
#include "Package/PackageManager.h"

#include "Package/GameFolderListing.h"
#include "Package/Package.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/NativeFunc.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using GameFolderListing::IsRegularFile;
using GameFolderListing::ListFolder;

namespace
{
	bool LanguagePaths(const GameLaunchInfo& info)
	{
		return (IsUnreal227(info) && info.SubVersion > 9) || (IsUnrealTournament469(info) && info.SubVersion > 3);
	}

	bool IsFolder(const fs::directory_entry& entry)
	{
		std::error_code ec;
		return entry.is_directory(ec);
	}

	// Whether a lexically normal path lies inside the folder (or is it).
	bool IsInside(const fs::path& path, const fs::path& folder)
	{
		fs::path normalFolder = folder.lexically_normal();
		fs::path relative = path.lexically_normal().lexically_relative(normalFolder);
		return !relative.empty() && *relative.begin() != "..";
	}

}

bool IsPlainFileName(const std::string& name)
{
	if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos || name.find("..") != std::string::npos)
		return false;
	// A drive letter names a folder on the games' home platform.
	return !(name.size() >= 2 && name[1] == ':');
}

fs::path PackageManager::MakeUnixPath(const std::string& text)
{
	std::string path = text;
	for (char& c : path)
	{
		if (c == '\\')
			c = '/';
	}
	return fs::path(path);
}

namespace
{
	NativeGroupTable NativeGroupsOfGames = nullptr;
}

void PackageManager::UseNativeGroups(NativeGroupTable table)
{
	NativeGroupsOfGames = table;
}

void PackageManager::RegisterAllNatives()
{
	// A game without its natives would fail at the first native call of its scripts, far from the cause.
	if (!NativeGroupsOfGames)
		Exception::Throw("No native function groups were handed to the package manager");
	NativeFunctions::ClearNatives();
	for (const NativeGroup& group : NativeGroupsOfGames(LaunchInfo, SystemFolder))
		group.RegisterFunctions();
}

/////////////////////////////////////////////////////////////////////////////
// URL settings

void PackageManager::LoadUrlSettings()
{
	std::unique_ptr<IniFile> system = ConfigFiles.CloneSystemIni();
	MapExtension = system->GetValue(NameString("URL"), NameString("MapExt"), "unr", 0);
	SaveExtension = system->GetValue(NameString("URL"), NameString("SaveExt"), "usa", 0);
	ConfigFiles.Language = system->GetValue(NameString("Engine.Engine"), NameString("Language"), "int", 0);
}

/////////////////////////////////////////////////////////////////////////////
// Search paths

void PackageManager::LoadPaths()
{
	IniFile& system = ConfigFiles.GetSystemIni();
	NameString coreSystem("Core.System");
	Array<std::string> entries;
	if (!IsRune(LaunchInfo) && LaunchInfo.EngineVersion <= 219)
	{
		for (int i = 0; i < 16; i++)
		{
			std::string value = system.GetValue(coreSystem, NameString("Paths[" + std::to_string(i) + "]"), "", 0);
			if (!value.empty())
				entries.push_back(value);
		}
	}
	else
	{
		entries = system.GetValues(coreSystem, NameString("Paths"), {});
	}

	SaveFolder = (SystemFolder / MakeUnixPath(system.GetValue(coreSystem, NameString("SavePath"), "", 0))).lexically_normal();
	CacheFolder = (SystemFolder / MakeUnixPath(system.GetValue(coreSystem, NameString("CachePath"), "", 0))).lexically_normal();

	if (LanguagePaths(LaunchInfo))
	{
		for (const std::string& value : system.GetValues(coreSystem, NameString("LangPaths"), {}))
			entries.push_back(ReplaceString(value, "<lang>", ConfigFiles.Language));
	}

	for (const std::string& entry : entries)
	{
		fs::path path = MakeUnixPath(entry);
		std::string pattern = path.filename().string();
		std::string folder = (SystemFolder / path).lexically_normal().parent_path().string();
		if (pattern == "*." + MapExtension)
			MapFolders.push_back(folder);
		ScanFolder(folder, pattern);
	}

	if (IsKlingonHonorGuard(LaunchInfo))
		ScanVideoFiles();
}

/////////////////////////////////////////////////////////////////////////////
// Maps, saves and movies

void PackageManager::ScanMapFolders()
{
	for (const std::string& folder : MapFolders)
	{
		for (const fs::directory_entry& entry : ListFolder(folder))
		{
			if (IsRegularFile(entry))
				MapFileNames.push_back(entry.path().filename().string());
		}
	}
}

Package* PackageManager::GetMapPackage(const std::string& mapName)
{
	fs::path request = MakeUnixPath(mapName);
	std::string fileName = request.filename().string();
	if (fileName.empty() || fileName == "." || fileName == ".." || mapName.find('\0') != std::string::npos)
		Exception::Throw("Invalid map name: " + mapName);
	if (!fs::path(fileName).has_extension())
		fileName += "." + MapExtension;
	// The file's own letter case is used; of several matches the last one counts.
	for (const std::string& name : MapFileNames)
	{
		if (EqualsIgnoreCase(name, fileName))
			fileName = name;
	}

	std::error_code ec;
	for (const std::string& folder : MapFolders)
	{
		fs::path path = fs::path(folder) / fileName;
		if (fs::exists(path, ec))
			return GC::New<Package>(this, NameString(fs::path(fileName).stem().string()), path.string());
	}

	fs::path mapsFolder = RootFolder / "Maps";
	fs::path path = (mapsFolder / request).lexically_normal();
	if (request.is_absolute() || !IsInside(path, mapsFolder))
		Exception::Throw("Invalid map name: " + mapName);
	if (!path.has_extension())
		path += "." + MapExtension;
	return GC::New<Package>(this, NameString(path.stem().string()), path.string());
}

Package* PackageManager::GetSavePackage(uint32_t slot)
{
	return OpenSavePackage("Save" + std::to_string(slot) + "." + SaveExtension);
}

Package* PackageManager::OpenSavePackage(const std::string& fileName)
{
	// Save names come from scripts and the console: the file must lie in the save folder itself.
	if (!IsPlainFileName(fileName))
	{
		LogMessage("Refusing save file name \"" + fileName + "\": only plain file names in the save folder are accepted");
		return nullptr;
	}
	fs::path path = SaveFolder / fileName;
	path.replace_extension(SaveExtension);
	std::error_code ec;
	if (!fs::exists(path, ec))
		return nullptr;
	return GC::New<Package>(this, NameString(path.stem().string()), path.string());
}

void PackageManager::LoadSaveInfoPackages()
{
	for (const fs::directory_entry& entry : ListFolder(SaveFolder))
	{
		if (!IsFolder(entry))
			continue;
		try
		{
			Exception::CallstackUnread unread;
			RegisterSaveInfo(NameString(entry.path().filename().string()));
		}
		catch (const std::exception& e)
		{
			LogMessage("Skipping save information of " + entry.path().string() + ": " + Exception::FirstLine(e));
		}
	}
}

Package* PackageManager::RegisterSaveInfo(NameString saveFolderName)
{
	// What was registered before describes an older save of the folder, or one that is gone.
	SaveInfos.erase(saveFolderName);
	const std::string& folder = saveFolderName.ToString();
	if (!IsPlainFileName(folder))
		return nullptr;
	fs::path file = SaveFolder / folder / ("SaveInfo." + SaveExtension);
	std::error_code ec;
	if (!fs::is_regular_file(file, ec))
		return nullptr;
	Package* package = GC::New<Package>(this, saveFolderName, file.string());
	SaveInfos[saveFolderName] = std::make_unique<GCRoot>(package);
	return package;
}

Package* PackageManager::FindSaveInfo(NameString saveFolderName) const
{
	auto it = SaveInfos.find(saveFolderName);
	return it != SaveInfos.end() ? static_cast<Package*>(it->second->Object) : nullptr;
}

void PackageManager::RemoveSaveInfo(NameString saveFolderName)
{
	SaveInfos.erase(saveFolderName);
}

void PackageManager::ScanVideoFiles()
{
	NameString avi(".avi");
	for (const fs::directory_entry& entry : ListFolder(SystemFolder))
	{
		if (IsRegularFile(entry) && NameString(entry.path().extension().string()) == avi)
			VideoFiles[NameString(entry.path().filename().string())] = (SystemFolder / entry.path().filename()).string();
	}
}

std::string PackageManager::GetVideoPath(const std::string& movieName) const
{
	auto it = VideoFiles.find(NameString(movieName));
	return it != VideoFiles.end() ? it->second : std::string();
}
