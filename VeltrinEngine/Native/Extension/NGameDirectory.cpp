/*
 * Lets script name, look up, measure and delete save games through a UDXGameDirectory.
 * RegisterFunctions binds the script names to the static functions, each of which first puts Self
 * through Directory() and then, in most cases, calls a method of the object or accesses one of its
 * properties directly. No state is kept here: the directory type, the filter and the temporary
 * save info live in properties of the object, where later calls find them.
 */
#include "Native/Extension/NGameDirectory.h"

#include "UObject/PropertyOffsets.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "VM/NativeFuncBinders.h"

namespace
{
	// All natives below share this cast, so a change to how Self is converted is made in one
	// place.
	UDXGameDirectory* Directory(UObject* self)
	{
		return UObject::Cast<UDXGameDirectory>(self);
	}
}

// The suffix of each call counts the parameters after self, the result reference included:
// GenerateSaveFilename has slot and result, hence _2, while GetNewSaveFileIndex has result alone,
// hence _1.
void NGameDirectory::RegisterFunctions()
{
	RegisterVMNativeFunc_0("GameDirectory", "GetGameDirectory", &NGameDirectory::GetGameDirectory, 3080);
	RegisterVMNativeFunc_1("GameDirectory", "GetNewSaveFileIndex", &NGameDirectory::GetNewSaveFileIndex, 3081);
	RegisterVMNativeFunc_2("GameDirectory", "GenerateSaveFilename", &NGameDirectory::GenerateSaveFilename, 3082);
	RegisterVMNativeFunc_2("GameDirectory", "GenerateNewSaveFilename", &NGameDirectory::GenerateNewSaveFilename, 3083);
	RegisterVMNativeFunc_1("GameDirectory", "GetDirCount", &NGameDirectory::GetDirCount, 3084);
	RegisterVMNativeFunc_2("GameDirectory", "GetDirFilename", &NGameDirectory::GetDirFilename, 3085);
	RegisterVMNativeFunc_1("GameDirectory", "SetDirType", &NGameDirectory::SetDirType, 3086);
	RegisterVMNativeFunc_1("GameDirectory", "SetDirFilter", &NGameDirectory::SetDirFilter, 3087);
	RegisterVMNativeFunc_2("GameDirectory", "GetSaveInfo", &NGameDirectory::GetSaveInfo, 3088);
	RegisterVMNativeFunc_2("GameDirectory", "GetSaveInfoFromDirectoryIndex", &NGameDirectory::GetSaveInfoFromDirectoryIndex, 3089);
	RegisterVMNativeFunc_1("GameDirectory", "GetTempSaveInfo", &NGameDirectory::GetTempSaveInfo, 3090);
	RegisterVMNativeFunc_1("GameDirectory", "DeleteSaveInfo", &NGameDirectory::DeleteSaveInfo, 3091);
	RegisterVMNativeFunc_0("GameDirectory", "PurgeAllSaveInfo", &NGameDirectory::PurgeAllSaveInfo, 3092);
	RegisterVMNativeFunc_1("GameDirectory", "GetSaveFreeSpace", &NGameDirectory::GetSaveFreeSpace, 3093);
	RegisterVMNativeFunc_2("GameDirectory", "GetSaveDirectorySize", &NGameDirectory::GetSaveDirectorySize, 3094);
}

void NGameDirectory::GetGameDirectory(UObject* self)
{
	Directory(self)->GetGameDirectory();
}

void NGameDirectory::GetNewSaveFileIndex(UObject* self, int& result)
{
	result = Directory(self)->GetNewSaveFileIndex();
}

void NGameDirectory::GenerateSaveFilename(UObject* self, int slot, std::string& result)
{
	Directory(self);
	// SaveFolderName is called on the class, so the name follows from slot alone and not from the
	// state of this object.
	result = UDXGameDirectory::SaveFolderName(slot);
}

void NGameDirectory::GenerateNewSaveFilename(UObject* self, std::optional<int> slot, std::string& result)
{
	// A missing slot is passed on as an empty optional, which leaves the choice of slot to
	// UDXGameDirectory.
	result = Directory(self)->GenerateNewSaveFilename(slot);
}

void NGameDirectory::GetDirCount(UObject* self, int& result)
{
	result = Directory(self)->GetDirCount();
}

void NGameDirectory::GetDirFilename(UObject* self, int, std::string& result)
{
	Directory(self);
	result.clear();
}

void NGameDirectory::SetDirType(UObject* self, uint8_t type)
{
	// Value<uint8_t> gives a reference into the object at the property's offset, so the template
	// type must match the stored type; a wider one would overwrite neighbouring bytes.
	Directory(self)->Value<uint8_t>(PropOffsets_GameDirectory.gameDirectoryType) = type;
}

void NGameDirectory::SetDirFilter(UObject* self, const std::string& filter)
{
	Directory(self)->Value<std::string>(PropOffsets_GameDirectory.currentFilter) = filter;
}

void NGameDirectory::GetSaveInfo(UObject* self, int slot, UObject*& result)
{
	result = Directory(self)->GetSaveInfo(slot);
}

void NGameDirectory::GetSaveInfoFromDirectoryIndex(UObject* self, int slot, UObject*& result)
{
	// The directory index travels in the parameter named slot and is passed on unchanged, with no
	// conversion here.
	result = Directory(self)->GetSaveInfoFromDirectoryIndex(slot);
}

void NGameDirectory::GetTempSaveInfo(UObject* self, UObject*& result)
{
	// Reads the pointer as it stands and creates nothing, so script gets null while the property
	// holds null.
	result = Directory(self)->Value<UObject*>(PropOffsets_GameDirectory.tempSaveInfo);
}

void NGameDirectory::DeleteSaveInfo(UObject* self, UObject* info)
{
	Directory(self)->DeleteSaveInfo(UObject::Cast<UDXSaveInfo>(info));
}

void NGameDirectory::PurgeAllSaveInfo(UObject* self)
{
	Directory(self)->PurgeAllSaveInfo();
}

void NGameDirectory::GetSaveFreeSpace(UObject* self, int& result)
{
	result = Directory(self)->GetSaveFreeSpace();
}

void NGameDirectory::GetSaveDirectorySize(UObject* self, int slot, int& result)
{
	result = Directory(self)->GetSaveDirectorySize(slot);
}
