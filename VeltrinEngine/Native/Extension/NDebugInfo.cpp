/*
 * Registers four debug calls that only log themselves as unimplemented, so scripts using them run
 * on without any effect.
 */
#include "Native/Extension/NDebugInfo.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NDebugInfo::RegisterFunctions()
{
	RegisterVMNativeFunc_3("DebugInfo", "AddTimingData", &NDebugInfo::AddTimingData, 4000);
	RegisterVMNativeFunc_1("DebugInfo", "Command", &NDebugInfo::Command, 4001);
	// The index identifies the function, not the order of these lines: 4003 is registered before
	// 4002 here.
	RegisterVMNativeFunc_2("DebugInfo", "GetString", &NDebugInfo::GetString, 4003);
	RegisterVMNativeFunc_2("DebugInfo", "SetString", &NDebugInfo::SetString, 4002);
}

void NDebugInfo::AddTimingData(UObject*, const std::string&, const std::string&, int)
{
	LogUnimplemented("DebugInfo.AddTimingData");
}

void NDebugInfo::Command(UObject*, const std::string&)
{
	LogUnimplemented("DebugInfo.Command");
}

void NDebugInfo::SetString(UObject*, const std::string&, const std::string&)
{
	LogUnimplemented("DebugInfo.SetString");
}

void NDebugInfo::GetString(UObject*, const std::string&, std::string& result)
{
	LogUnimplemented("DebugInfo.GetString");
	// Gives the script empty text instead of whatever the result held before the call.
	result.clear();
}
