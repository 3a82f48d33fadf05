// A game's map, save and movie files (see GameFiles.h).
#include "Package/GameFiles.h"

#include "Package/GameFolderListing.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using GameFolderListing::IsRegularFile;
using GameFolderListing::ListFolder;

namespace
{
	// An entry whose type can't be read counts as no folder, because the error_code overload
	// returns false instead of throwing.
	bool IsFolder(const fs::directory_entry& entry)
	{
		std::error_code ec;
		return entry.is_directory(ec);
	}

	// Whether a lexically normal path lies inside the folder (or is it).
	bool IsInside(const fs::path& path, const fs::path& folder)
	{
		fs::path normalFolder = folder.lexically_normal();
		// With folder "Maps", "Maps/Sub/a.unr" gives "Sub/a.unr" and passes, while
		// "Maps/../System/a.unr" gives "../System/a.unr" and fails. Whole path parts are compared,
		// so "Maps2/a.unr" fails as well. An empty result means that no relative form exists, as
		// between different roots.
		fs::path relative = path.lexically_normal().lexically_relative(normalFolder);
		return !relative.empty() && *relative.begin() != "..";
	}
}

GameFiles::GameFiles(PackageManager& packages) : Packages(packages)
{
}

GameFiles::~GameFiles() = default;

// Needs MapFolders filled beforehand. Names are appended without clearing, so a second scan would
// list them twice. The folder of a name is not kept; FindMapFile probes the folders again.
void GameFiles::ScanMapFolders()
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

Package* GameFiles::GetMapPackage(const std::string& mapName)
{
	fs::path path = FindMapFile(mapName);
	return GC::New<Package>(&Packages, NameString(path.stem().string()), path.string());
}

std::string GameFiles::FindMapFile(const std::string& mapName) const
{
	fs::path request = PackageManager::MakeUnixPath(mapName);
	std::string fileName = request.filename().string();
	// A request ending in a slash has an empty file name and is refused here.
	if (fileName.empty() || fileName == "." || fileName == ".." || mapName.find('\0') != std::string::npos)
		Exception::Throw("Invalid map name: " + mapName);
	// "Entry" becomes "Entry.unr" with the default extension; a name that has an extension keeps
	// it.
	if (!fs::path(fileName).has_extension())
		fileName += "." + MapExtension;
	// The file's own letter case is used; of several matches the last one counts.
	for (const std::string& name : MapFileNames)
	{
		if (EqualsIgnoreCase(name, fileName))
			fileName = name;
	}

	std::error_code ec;
	// Folder order decides between files of the same name. Only the last part of the request is
	// used here, so "Sub/Entry" is first looked for as "Entry.unr" directly in each map folder.
	for (const std::string& folder : MapFolders)
	{
		fs::path path = fs::path(folder) / fileName;
		if (fs::exists(path, ec))
			return path.string();
	}

	fs::path mapsFolder = Packages.RootFolder / "Maps";
	// The fallback keeps the request's subfolders: "Sub/Entry" gives "Maps/Sub/Entry.unr" under
	// the root. Joining with an absolute path would discard mapsFolder, hence the separate
	// is_absolute test below.
	fs::path path = (mapsFolder / request).lexically_normal();
	if (request.is_absolute() || !IsInside(path, mapsFolder))
		Exception::Throw("Invalid map name: " + mapName);
	if (!path.has_extension())
		path += "." + MapExtension;
	return path.string();
}

Package* GameFiles::GetSavePackage(uint32_t slot)
{
	return OpenSavePackage("Save" + std::to_string(slot) + "." + SaveExtension);
}

Package* GameFiles::OpenSavePackage(const std::string& fileName)
{
	// Save names come from scripts and the console: the file must lie in the save folder itself.
	if (!IsPlainFileName(fileName))
	{
		LogMessage("Refusing save file name \"" + fileName + "\": only plain file names in the save folder are accepted");
		return nullptr;
	}
	fs::path path = Packages.SaveFolder / fileName;
	// The caller's extension is replaced, so "Save3" and "Save3.tmp" both open "Save3.usa" with
	// the default extension.
	path.replace_extension(SaveExtension);
	std::error_code ec;
	if (!fs::exists(path, ec))
		return nullptr;
	return GC::New<Package>(&Packages, NameString(path.stem().string()), path.string());
}

void GameFiles::LoadSaveInfoPackages()
{
	for (const fs::directory_entry& entry : ListFolder(Packages.SaveFolder))
	{
		if (!IsFolder(entry))
			continue;
		// The try block is inside the loop, so one unreadable save is logged and the remaining
		// folders are still registered.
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

// The old entry is erased before any check, so every null return leaves the folder unregistered.
Package* GameFiles::RegisterSaveInfo(NameString saveFolderName)
{
	// What was registered before describes an older save of the folder, or one that is gone.
	SaveInfos.erase(saveFolderName);
	const std::string& folder = saveFolderName.ToString();
	if (!IsPlainFileName(folder))
		return nullptr;
	fs::path file = Packages.SaveFolder / folder / ("SaveInfo." + SaveExtension);
	std::error_code ec;
	if (!fs::is_regular_file(file, ec))
		return nullptr;
	// Named after the folder, since the file's own stem, "SaveInfo", is the same for every save.
	Package* package = GC::New<Package>(&Packages, saveFolderName, file.string());
	SaveInfos[saveFolderName] = std::make_unique<GCRoot>(package);
	return package;
}

Package* GameFiles::FindSaveInfo(NameString saveFolderName) const
{
	auto it = SaveInfos.find(saveFolderName);
	return it != SaveInfos.end() ? static_cast<Package*>(it->second->Object) : nullptr;
}

// Dropping the entry also destroys its GCRoot, so the registry no longer keeps the package alive.
void GameFiles::RemoveSaveInfo(NameString saveFolderName)
{
	SaveInfos.erase(saveFolderName);
}

void GameFiles::ScanVideoFiles()
{
	NameString avi(".avi");
	for (const fs::directory_entry& entry : ListFolder(Packages.SystemFolder))
	{
		// The key is the full file name, so GetVideoPath has to be asked for "Intro.avi", not
		// "Intro".
		if (IsRegularFile(entry) && NameString(entry.path().extension().string()) == avi)
			VideoFiles[NameString(entry.path().filename().string())] = (Packages.SystemFolder / entry.path().filename()).string();
	}
}

// An unknown movie gives an empty string; a known one gives the path from the scan, without
// checking the disk again.
std::string GameFiles::GetVideoPath(const std::string& movieName) const
{
	auto it = VideoFiles.find(NameString(movieName));
	return it != VideoFiles.end() ? it->second : std::string();
}
