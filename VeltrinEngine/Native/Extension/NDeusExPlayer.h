#pragma once

#include "Utils/NameString.h"

#include <optional>
#include <string>

class UObject;

// The native functions of script class DeusExPlayer (Deus Ex): the player's data objects, its save
// request and its conversation binding.
class NDeusExPlayer
{
public:
	// Adds the natives of DeusExPlayer to the native function registry.
	static void RegisterFunctions();

	static void ConBindEvents(UObject* self);
	static void CreateDataVaultImageNoteObject(UObject* self, UObject*& result);
	static void CreateDumpLocationObject(UObject* self, UObject*& result);
	static void CreateGameDirectoryObject(UObject* self, UObject*& result);
	static void CreateHistoryEvent(UObject* self, UObject*& result);
	static void CreateHistoryObject(UObject* self, UObject*& result);
	static void CreateLogObject(UObject* self, UObject*& result);
	static void DeleteSaveGameFiles(UObject* self, std::optional<std::string> saveDirectory);
	static void SaveGame(UObject* self, int slot, std::optional<std::string> description);
	static void SetBoolFlagFromString(UObject* self, const std::string& flagName, bool value, NameString& result);
	static void UnloadTexture(UObject* self, UObject* texture);

	// A new object of the class in package Transient, under the name, from the class defaults.
	static UObject* NewTransientObject(const char* className, const char* objectName);
};
