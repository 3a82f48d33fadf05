/*
 * Registers the statistics natives so that script calls to them resolve, then lets them do nothing
 * or return a constant. No function reads its arguments, and no state links one call to another.
 */
#include "Native/NStatLog.h"

#include "VM/NativeFuncBinders.h"

void NStatLog::RegisterFunctions()
{
	// BatchLocal and BrowseRelativeLocalURL have no self parameter, unlike the others in this
	// list, so their signatures must stay that way to match how they are bound.
	RegisterVMNativeFunc_0("StatLog", "BatchLocal", &NStatLog::BatchLocal, 0);
	RegisterVMNativeFunc_1("StatLog", "BrowseRelativeLocalURL", &NStatLog::BrowseRelativeLocalURL, 0);
	RegisterVMNativeFunc_0("StatLog", "ExecuteLocalLogBatcher", &NStatLog::ExecuteLocalLogBatcher, 0);
	RegisterVMNativeFunc_0("StatLog", "ExecuteSilentLogBatcher", &NStatLog::ExecuteSilentLogBatcher, 0);
	RegisterVMNativeFunc_0("StatLog", "ExecuteWorldLogBatcher", &NStatLog::ExecuteWorldLogBatcher, 0);
	RegisterVMNativeFunc_1("StatLog", "GetGMTRef", &NStatLog::GetGMTRef, 0);
	RegisterVMNativeFunc_1("StatLog", "GetMapFileName", &NStatLog::GetMapFileName, 0);
	RegisterVMNativeFunc_2("StatLog", "GetPlayerChecksum", &NStatLog::GetPlayerChecksum, 0);
	RegisterVMNativeFunc_1("StatLog", "InitialCheck", &NStatLog::InitialCheck, 0);
	RegisterVMNativeFunc_1("StatLog", "LogMutator", &NStatLog::LogMutator, 0);
}

void NStatLog::BatchLocal()
{
}

void NStatLog::BrowseRelativeLocalURL(const std::string&)
{
}

void NStatLog::ExecuteLocalLogBatcher(UObject*)
{
}

void NStatLog::ExecuteSilentLogBatcher(UObject*)
{
}

void NStatLog::ExecuteWorldLogBatcher(UObject*)
{
}

void NStatLog::GetGMTRef(UObject*, std::string& result)
{
	// The same text on every call; it is not a time and cannot be parsed as one.
	result = "GMTRef dummy value";
}

void NStatLog::GetMapFileName(UObject*, std::string& result)
{
	result = "StatLog.GetMapFileName dummy value";
}

void NStatLog::GetPlayerChecksum(UObject*, UObject*, std::string& checksum)
{
	// Does not depend on the player, so all players get an equal checksum.
	checksum = "GetPlayerChecksum dummy value";
}

void NStatLog::InitialCheck(UObject*, UObject*)
{
}

void NStatLog::LogMutator(UObject*, UObject*)
{
}
