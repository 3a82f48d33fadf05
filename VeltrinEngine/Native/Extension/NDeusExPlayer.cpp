/*
 * Gives player scripts the helper objects they ask for, hands save requests to the host and starts
 * the player's conversation binding. Object creation runs through NewTransientObject, and its
 * callers differ in the class they name and in whether they keep the result. The game directory is
 * stored on the player and shared by later calls, while the other objects are requested anew each
 * time and only handed to the script. Handlers that need nothing from the player still cast self
 * to check its class.
 */
#include "Native/Extension/NDeusExPlayer.h"

#include "NativeHost.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/World/UDeusExPlayer.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

void NDeusExPlayer::RegisterFunctions()
{
	// The index must equal the one in the script function's native declaration, because compiled
	// UnrealScript calls such a function by number. The lines are sorted by name, so the numbers
	// jump.
	RegisterVMNativeFunc_0("DeusExPlayer", "ConBindEvents", &NDeusExPlayer::ConBindEvents, 2100);
	RegisterVMNativeFunc_1("DeusExPlayer", "CreateDataVaultImageNoteObject", &NDeusExPlayer::CreateDataVaultImageNoteObject, 3014);
	RegisterVMNativeFunc_1("DeusExPlayer", "CreateDumpLocationObject", &NDeusExPlayer::CreateDumpLocationObject, 3015);
	RegisterVMNativeFunc_1("DeusExPlayer", "CreateGameDirectoryObject", &NDeusExPlayer::CreateGameDirectoryObject, 3013);
	RegisterVMNativeFunc_1("DeusExPlayer", "CreateHistoryEvent", &NDeusExPlayer::CreateHistoryEvent, 3003);
	RegisterVMNativeFunc_1("DeusExPlayer", "CreateHistoryObject", &NDeusExPlayer::CreateHistoryObject, 3002);
	RegisterVMNativeFunc_1("DeusExPlayer", "CreateLogObject", &NDeusExPlayer::CreateLogObject, 3010);
	RegisterVMNativeFunc_1("DeusExPlayer", "DeleteSaveGameFiles", &NDeusExPlayer::DeleteSaveGameFiles, 3012);
	RegisterVMNativeFunc_2("DeusExPlayer", "SaveGame", &NDeusExPlayer::SaveGame, 3011);
	RegisterVMNativeFunc_3("DeusExPlayer", "SetBoolFlagFromString", &NDeusExPlayer::SetBoolFlagFromString, 3001);
	RegisterVMNativeFunc_1("DeusExPlayer", "UnloadTexture", &NDeusExPlayer::UnloadTexture, 3016);
}

// Needs a running package manager, which is fetched first. The class is found by its qualified
// name, such as "DeusEx.DumpLocation", while the object gets the bare name, "DumpLocation". The
// Transient flag marks it, in Unreal's terms, as an object that is not to be saved.
UObject* NDeusExPlayer::NewTransientObject(const char* className, const char* objectName)
{
	PackageManager& packages = RequireRunningPackages();
	UClass* cls = packages.FindClass(NameString(className));
	return packages.GetPackage(NameString("Transient"))->NewObject(NameString(objectName), cls, ObjectFlags::Transient, true);
}

void NDeusExPlayer::ConBindEvents(UObject* self)
{
	UConversation::BuildConListItems(UObject::Cast<UDeusExPlayer>(self));
}

void NDeusExPlayer::CreateDataVaultImageNoteObject(UObject* self, UObject*& result)
{
	UObject::Cast<UDeusExPlayer>(self);
	// The note is not linked to the player, so the script has to store the reference if it wants
	// to use it later.
	result = NewTransientObject("DeusEx.DataVaultImageNote", "DataVaultImageNote");
}

void NDeusExPlayer::CreateDumpLocationObject(UObject* self, UObject*& result)
{
	UObject::Cast<UDeusExPlayer>(self);
	result = NewTransientObject("DeusEx.DumpLocation", "DumpLocation");
}

void NDeusExPlayer::CreateGameDirectoryObject(UObject* self, UObject*& result)
{
	UDeusExPlayer* player = UObject::Cast<UDeusExPlayer>(self);
	// Only the first call creates the directory. Later calls return the same object, so what a
	// script has set on it is still there; creating it each time would lose that.
	if (!player->GameDirectory)
		player->GameDirectory = UObject::Cast<UDXGameDirectory>(NewTransientObject("DeusEx.GameDirectory", "GameDirectory"));
	result = player->GameDirectory;
}

void NDeusExPlayer::CreateHistoryEvent(UObject* self, UObject*& result)
{
	UObject::Cast<UDeusExPlayer>(self);
	result = NewTransientObject("ConSys.ConHistoryEvent", "ConHistoryEvent");
}

void NDeusExPlayer::CreateHistoryObject(UObject* self, UObject*& result)
{
	UObject::Cast<UDeusExPlayer>(self);
	// The extra cast checks that the script class is really backed by UConHistory; the script
	// still receives it as a plain object.
	result = UObject::Cast<UConHistory>(NewTransientObject("ConSys.ConHistory", "ConHistory"));
}

void NDeusExPlayer::CreateLogObject(UObject* self, UObject*& result)
{
	UObject::Cast<UDeusExPlayer>(self);
	result = NewTransientObject("DeusEx.DeusExLog", "DeusExLog");
}

void NDeusExPlayer::DeleteSaveGameFiles(UObject* self, std::optional<std::string>)
{
	UObject::Cast<UDeusExPlayer>(self);
	LogUnimplemented("DeusExPlayer.DeleteSaveGameFiles");
}

void NDeusExPlayer::SaveGame(UObject* self, int slot, std::optional<std::string> description)
{
	UObject::Cast<UDeusExPlayer>(self);
	// The engine would refuse the slot only after the frame, outside any script; refused here, the script
	// sees the error and the pending save stays as it was.
	if (slot < -1)
		Exception::Throw("Invalid save slot: " + std::to_string(slot));
	// The host only gets a request here; the save itself comes later. Slots from -1 upwards reach
	// this point, so -1 and 0 are passed on while -2 has already thrown. Without a current host
	// the call does nothing, and an omitted description is passed on as empty text.
	if (NativeHost* host = NativeHost::Current())
		host->RequestSave(slot, description.value_or(std::string()));
}

void NDeusExPlayer::SetBoolFlagFromString(UObject* self, const std::string&, bool, NameString&)
{
	UObject::Cast<UDeusExPlayer>(self);
	LogUnimplemented("DeusExPlayer.SetBoolFlagFromString");
}

void NDeusExPlayer::UnloadTexture(UObject* self, UObject*)
{
	UObject::Cast<UDeusExPlayer>(self);
}
