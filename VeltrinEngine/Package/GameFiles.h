#pragma once

#include "Utils/Array.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Package;
class PackageManager;

// A game's map, save and movie files, found when its PackageManager is constructed: the map folders of
// its search paths with the map files in them, the Deus Ex save information of each save folder, and the
// movie files of the system folder. The folders themselves (root, system, save) are the manager's.
class GameFiles
{
public:
	explicit GameFiles(PackageManager& packages);
	~GameFiles();
	GameFiles(const GameFiles&) = delete;
	GameFiles& operator=(const GameFiles&) = delete;

	// The packages returned are new and held by the caller. Requests resolve inside the game's own map and
	// save folders only.
	Package* GetMapPackage(const std::string& mapName);
	// The file GetMapPackage opens for a map name, whether it exists or not: the first map folder that
	// holds the name (in the letter case of the listed file), else the game's Maps folder. Raises
	// "Invalid map name: " for a name that is none or leads outside the Maps folder.
	std::string FindMapFile(const std::string& mapName) const;
	Package* GetSavePackage(uint32_t slot);
	Package* OpenSavePackage(const std::string& fileName);
	Package* FindSaveInfo(NameString saveFolderName) const;
	// Opens the save information package ("SaveInfo." + the save extension) of one folder of the save
	// folder anew and registers it under the folder's name in place of the one before, for a save made after
	// start. Null, with nothing registered for the folder, when it holds none.
	Package* RegisterSaveInfo(NameString saveFolderName);
	void RemoveSaveInfo(NameString saveFolderName);
	// The number of save folders with registered save information.
	size_t SaveInfoCount() const { return SaveInfos.size(); }
	std::string GetVideoPath(const std::string& movieName) const;

	// The scans of the manager's construction, once its search paths are read.
	void ScanMapFolders();
	void ScanVideoFiles();
	void LoadSaveInfoPackages();

	std::map<NameString, std::string> VideoFiles;
	Array<std::string> MapFolders;
	Array<std::string> MapFileNames;
	std::string MapExtension = "unr";
	std::string SaveExtension = "usa";

private:
	PackageManager& Packages;
	// Deus Ex save information packages by save folder name; rooted, so a collection keeps them.
	std::map<NameString, std::unique_ptr<GCRoot>> SaveInfos;
};
