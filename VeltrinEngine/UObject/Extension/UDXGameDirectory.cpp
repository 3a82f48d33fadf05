/*
 * Maps save slots to folder names and answers script questions about the maps or save folder.
 * GetGameDirectory has to run, or CurrentDirectory be set, before the entry count, free space and
 * slot size give anything but 0. The slot search and the save information lookup go to the running
 * package manager instead and do not depend on CurrentDirectory.
 */
#include "UObject/Extension/UDXGameDirectory.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UArray.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "Utils/Exception.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

std::string UDXGameDirectory::SaveFolderName(int32_t slot)
{
	std::string number = std::to_string(slot);
	// The sign counts as a character, so -999 still fits while -1000 and 10000 raise. The check
	// also keeps the padding length below from going negative.
	if (number.size() > 4)
		Exception::Throw("Save slot " + number + " has no folder name: its number is longer than four characters");
	return "Save" + std::string(4 - number.size(), '0') + number;
}

int32_t UDXGameDirectory::FreeSpaceKiB(uint64_t freeBytes)
{
	// The limit is applied in 64 bits before the cast: 2 TiB free is 2147483648 KiB, one more than
	// an int32_t holds, and comes out as 1048576000.
	return int32_t(std::min<uint64_t>(freeBytes / 1024, uint64_t(MostFreeSpaceKiB)));
}

int32_t UDXGameDirectory::FolderSize(const fs::path& folder)
{
	std::error_code ec;
	fs::directory_iterator entries(folder, ec);
	if (ec)
		return 0;
	uint64_t total = 0;
	for (const fs::directory_entry& entry : entries)
	{
		// Sub-folders and anything else that is not a plain file hold no bytes of the save itself.
		std::error_code fileError;
		if (!entry.is_regular_file(fileError))
			continue;
		uint64_t size = entry.file_size(fileError);
		// A failed file_size returns the largest value of its type, so adding it unchecked would
		// wrap the total. A file that cannot be measured is left out instead.
		if (!fileError)
			total += size;
	}
	return int32_t(std::min<uint64_t>(total, uint64_t(std::numeric_limits<int32_t>::max())));
}

bool UDXGameDirectory::ListsSaves()
{
	// Narrower than the test in GetGameDirectory, which picks the save folder for every value but
	// 0.
	return Value<uint8_t>(PropOffsets_GameDirectory.gameDirectoryType) == 1;
}

void UDXGameDirectory::GetGameDirectory()
{
	PackageManager& packages = RequireRunningPackages();
	if (Value<uint8_t>(PropOffsets_GameDirectory.gameDirectoryType) != 0)
		CurrentDirectory = packages.SaveFolder;
	else
		CurrentDirectory = fs::path(packages.LaunchInfo.RootFolderText) / "Maps";
}

int32_t UDXGameDirectory::FirstFreeSlot(const fs::path& saveFolder, int32_t last)
{
	for (int32_t slot = 1; slot <= last; slot++)
	{
		// Gaps are filled first: with Save0001 and Save0003 present the result is 2. A folder that
		// cannot be examined counts as absent, because is_directory then returns false.
		std::error_code ec;
		if (!fs::is_directory(saveFolder / SaveFolderName(slot), ec))
			return slot;
	}
	return 0;
}

int32_t UDXGameDirectory::GetNewSaveFileIndex()
{
	return FirstFreeSlot(RequireRunningPackages().SaveFolder, LastSaveSlot);
}

std::string UDXGameDirectory::GenerateNewSaveFilename(std::optional<int32_t> slot)
{
	// The optional itself is tested, not its value, so a given slot 0 yields "Save0000" without a
	// search.
	return SaveFolderName(slot ? *slot : GetNewSaveFileIndex());
}

int32_t UDXGameDirectory::GetDirCount()
{
	std::error_code ec;
	if (CurrentDirectory.empty() || !fs::is_directory(CurrentDirectory, ec))
		return 0;
	fs::directory_iterator entries(CurrentDirectory, ec);
	if (ec)
		return 0;
	int64_t count = 0;
	for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(ec))
	{
		if (ec)
			break;
		count++;
	}
	return int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

UDXSaveInfo* UDXGameDirectory::GetSaveInfo(int32_t slot)
{
	if (!ListsSaves())
		return nullptr;
	::Package* package = RequireRunningPackages().Files().FindSaveInfo(NameString(SaveFolderName(slot)));
	if (!package)
		return nullptr;
	// The engine's save names its object after the class; the game's menus look for "MyDeusExSaveInfo".
	for (const char* name : { "MyDeusExSaveInfo", "DeusExSaveInfo" })
	{
		if (UObject* info = package->GetUObject(NameString("DeusExSaveInfo"), NameString(name)))
			return UObject::Cast<UDXSaveInfo>(info);
	}
	return nullptr;
}

UDXSaveInfo* UDXGameDirectory::GetSaveInfoFromDirectoryIndex(int32_t slot)
{
	// Read as a dynamic array of objects: a game that declares it otherwise would be read as the wrong bytes.
	auto* declared = dynamic_cast<UArrayProperty*>(Class ? Class->FindLayoutProperty(NameString("loadedSaveInfoPointers")) : nullptr);
	if (!declared || !dynamic_cast<UObjectProperty*>(declared->Inner))
		ThrowPropertyOffsetOutOfBounds();
	UArray& infos = Value<UArray>(PropOffsets_GameDirectory.loadedSaveInfoPointers);
	for (uint64_t i = 0; i < infos.Count; i++)
	{
		// Each element is an object pointer and may be null, hence the test before DirectoryIndex
		// is read.
		UObject* info = *static_cast<UObject**>(infos.ElementAt(i));
		if (info && info->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex) == slot)
			return UObject::Cast<UDXSaveInfo>(info);
	}
	return nullptr;
}

int32_t UDXGameDirectory::GetSaveFreeSpace()
{
	if (CurrentDirectory.empty())
		return 0;
	std::error_code ec;
	fs::space_info space = fs::space(CurrentDirectory, ec);
	if (ec)
		return 0;
	return FreeSpaceKiB(space.available);
}

int32_t UDXGameDirectory::GetSaveDirectorySize(int32_t slot)
{
	if (!ListsSaves())
		return 0;
	// Built before the directory check, so a slot without a folder name raises even while no
	// directory is set.
	std::string folder = SaveFolderName(slot);
	if (CurrentDirectory.empty())
		return 0;
	return FolderSize(CurrentDirectory / folder);
}

void UDXGameDirectory::DeleteSaveInfo(UDXSaveInfo* info)
{
	// The name is discarded; the call matters only because it raises for an index that has no
	// folder name.
	if (info)
		SaveFolderName(info->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex));
}

void UDXGameDirectory::PurgeAllSaveInfo()
{
}
