/*
 * Registers and implements a single native that turns a string into a NameString, without touching
 * any object.
 */
#include "Native/Extension/NExtensionObject.h"

#include "VM/NativeFuncBinders.h"

void NExtensionObject::RegisterFunctions()
{
	RegisterVMNativeFunc_2("ExtensionObject", "StringToName", &NExtensionObject::StringToName, 1024);
}

void NExtensionObject::StringToName(UObject*, const std::string& text, NameString& result)
{
	result = NameString(text);
}
