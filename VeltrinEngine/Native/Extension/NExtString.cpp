/*
 * Lets script work with a text object whose content lives in UDXExtString. Text can be set,
 * extended and read whole, or read in parts, either by explicit start and count or by a first call
 * followed by next calls. The functions here keep nothing between calls.
 */
#include "Native/Extension/NExtString.h"

#include "UObject/Extension/UDXExtString.h"
#include "VM/NativeFuncBinders.h"

void NExtString::RegisterFunctions()
{
	RegisterVMNativeFunc_1("ExtString", "SetText", &NExtString::SetText, 1140);
	RegisterVMNativeFunc_1("ExtString", "AppendText", &NExtString::AppendText, 1141);
	RegisterVMNativeFunc_1("ExtString", "GetText", &NExtString::GetText, 1142);
	RegisterVMNativeFunc_1("ExtString", "GetTextLength", &NExtString::GetTextLength, 1143);
	RegisterVMNativeFunc_4("ExtString", "GetTextPart", &NExtString::GetTextPart, 1144);
	RegisterVMNativeFunc_2("ExtString", "GetFirstTextPart", &NExtString::GetFirstTextPart, 1145);
	RegisterVMNativeFunc_2("ExtString", "GetNextTextPart", &NExtString::GetNextTextPart, 1146);
}

void NExtString::SetText(UObject* self, const std::string& text)
{
	UObject::Cast<UDXExtString>(self)->SetText(text);
}

void NExtString::AppendText(UObject* self, const std::string& text)
{
	UObject::Cast<UDXExtString>(self)->AppendText(text);
}

void NExtString::GetText(UObject* self, std::string& result)
{
	result = UObject::Cast<UDXExtString>(self)->GetText();
}

void NExtString::GetTextLength(UObject* self, int& result)
{
	result = UObject::Cast<UDXExtString>(self)->GetTextLength();
}

// Has two outputs: the text goes into part through the reference, while the int the object returns
// becomes the script result.
void NExtString::GetTextPart(UObject* self, int start, int count, std::string& part, int& result)
{
	result = UObject::Cast<UDXExtString>(self)->GetTextPart(start, count, part);
}

void NExtString::GetFirstTextPart(UObject* self, std::string& part, int& result)
{
	result = UObject::Cast<UDXExtString>(self)->GetFirstTextPart(part);
}

// No position is passed in, and none is kept here, so the call builds on what an earlier
// GetFirstTextPart on the same object left behind.
void NExtString::GetNextTextPart(UObject* self, std::string& part, int& result)
{
	result = UObject::Cast<UDXExtString>(self)->GetNextTextPart(part);
}
