/*
 * Lets a save-info script refresh its time stamp, leaving the stamping itself to UDXSaveInfo.
 */
#include "Native/Extension/NDeusExSaveInfo.h"

#include "UObject/Extension/UDXSaveInfo.h"
#include "VM/NativeFuncBinders.h"

void NDeusExSaveInfo::RegisterFunctions()
{
	RegisterVMNativeFunc_0("DeusExSaveInfo", "UpdateTimeStamp", &NDeusExSaveInfo::UpdateTimeStamp, 3075);
}

void NDeusExSaveInfo::UpdateTimeStamp(UObject* self)
{
	UObject::Cast<UDXSaveInfo>(self)->UpdateTimeStamp();
}
