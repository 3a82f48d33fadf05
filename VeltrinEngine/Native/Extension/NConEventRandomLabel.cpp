/*
 * Forwards a script's questions about an event's labels to UConEventRandomLabel and keeps nothing
 * itself.
 */
#include "Native/Extension/NConEventRandomLabel.h"

#include "UObject/Extension/UConEvent.h"
#include "VM/NativeFuncBinders.h"

void NConEventRandomLabel::RegisterFunctions()
{
	RegisterVMNativeFunc_1("ConEventRandomLabel", "GetLabelCount", &NConEventRandomLabel::GetLabelCount, 2060);
	// The number in the binder's name counts the parameters after self, the result included: index
	// and result make two.
	RegisterVMNativeFunc_2("ConEventRandomLabel", "GetLabel", &NConEventRandomLabel::GetLabel, 2061);
	RegisterVMNativeFunc_1("ConEventRandomLabel", "GetRandomLabel", &NConEventRandomLabel::GetRandomLabel, 2062);
}

void NConEventRandomLabel::GetLabelCount(UObject* self, int& result)
{
	result = UObject::Cast<UConEventRandomLabel>(self)->GetLabelCount();
}

// The index goes on as the script gave it, so its valid range is decided by
// UConEventRandomLabel::GetLabel.
void NConEventRandomLabel::GetLabel(UObject* self, int index, std::string& result)
{
	result = UObject::Cast<UConEventRandomLabel>(self)->GetLabel(index);
}

void NConEventRandomLabel::GetRandomLabel(UObject* self, std::string& result)
{
	result = UObject::Cast<UConEventRandomLabel>(self)->GetRandomLabel();
}
