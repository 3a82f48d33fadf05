#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class DeusExTextParser: each casts Self to UDXTextParser and calls its
// operation of the same name.
class NDeusExTextParser
{
public:
	// Adds the natives of DeusExTextParser to the native function registry.
	static void RegisterFunctions();

	static void OpenText(UObject* self, const NameString& textName, std::optional<std::string> textPackage, BitfieldBool& result);
	static void CloseText(UObject* self);
	static void ProcessText(UObject* self, BitfieldBool& result);
	static void IsEOF(UObject* self, BitfieldBool& result);
	static void GetText(UObject* self, std::string& result);
	static void GotoLabel(UObject* self, const std::string& label);
	static void GetTag(UObject* self, uint8_t& result);
	static void GetName(UObject* self, NameString& result);
	static void GetColor(UObject* self, Color& result);
	static void GetEmailInfo(UObject* self, std::string& name, std::string& subject, std::string& from, std::string& to, std::string& cc);
	static void GetFileInfo(UObject* self, std::string& name, std::string& description);
	static void SetPlayerName(UObject* self, const std::string& name);
};
