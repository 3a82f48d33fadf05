#pragma once

#include "Utils/NameString.h"

#include <string>

class UObject;

// The native functions of script class ExtensionObject (Deus Ex).
class NExtensionObject
{
public:
	// Adds the natives of ExtensionObject to the native function registry.
	static void RegisterFunctions();

	// The interned name of the text; the empty text gives None. Self is not used.
	static void StringToName(UObject* self, const std::string& text, NameString& result);
};
