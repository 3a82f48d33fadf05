#pragma once

#include "UObject/UObject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class UDXSaveInfo;

// Lists the files of one of the game's folders for scripts: the maps, or the save games with their
// save information (one folder per save slot in the save folder, named by SaveFolderName).
class UDXGameDirectory : public UObject
{
public:
	using UObject::UObject;

	// The slots GetNewSaveFileIndex hands out.
	static constexpr int32_t LastSaveSlot = 9999;
	// The most GetSaveFreeSpace reports, in KiB.
	static constexpr int64_t MostFreeSpaceKiB = 1048576000;

	// "Save" and the slot in decimal, padded on the left with "0" to four characters (slot -1 is
	// "Save00-1"); a slot whose text is longer has no folder name and raises.
	static std::string SaveFolderName(int32_t slot);
	// Whole KiB of a number of free bytes, at most MostFreeSpaceKiB.
	static int32_t FreeSpaceKiB(uint64_t freeBytes);
	// The bytes the regular files directly inside a folder hold, summed in 64 bits and saturated at the
	// largest int; 0 for a folder that does not exist.
	static int32_t FolderSize(const std::filesystem::path& folder);

	// The current directory becomes the save folder (gameDirectoryType not 0) or the game's Maps folder.
	void GetGameDirectory();
	// The first slot from 1 to last whose folder does not exist in the save folder (a plain file of that
	// name does not take the slot); 0 when every one is taken.
	static int32_t FirstFreeSlot(const std::filesystem::path& saveFolder, int32_t last);
	// The first free slot up to LastSaveSlot.
	int32_t GetNewSaveFileIndex();
	// The folder name of the slot, or of the first free slot when none is given.
	std::string GenerateNewSaveFilename(std::optional<int32_t> slot);
	// The number of entries directly inside the current directory; 0 when it is not a folder.
	int32_t GetDirCount();
	// The save information of a slot among the saves the package manager knows, for the save games
	// directory type only; null when there is none.
	UDXSaveInfo* GetSaveInfo(int32_t slot);
	// The first entry of loadedSaveInfoPointers whose DirectoryIndex is the slot; null when none is.
	UDXSaveInfo* GetSaveInfoFromDirectoryIndex(int32_t slot);
	// Free KiB of the volume holding the current directory; 0 when there is no such folder.
	int32_t GetSaveFreeSpace();
	// The bytes the slot's folder inside the current directory holds, for the save games type only.
	int32_t GetSaveDirectorySize(int32_t slot);
	// Saved games are the player's: these check what they are given and remove nothing.
	void DeleteSaveInfo(UDXSaveInfo* info);
	void PurgeAllSaveInfo();

	std::filesystem::path CurrentDirectory;

private:
	bool ListsSaves();
};
