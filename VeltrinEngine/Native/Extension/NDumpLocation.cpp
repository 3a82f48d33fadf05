/*
 * Registers the calls with which scripts browse and edit dump files and their locations, and
 * answers them with fixed neutral values. No handler reads self or its arguments, and none keeps
 * state, so the calls can come in any order and the answers stay the same. Handlers with a result
 * log first and then write it, so the script gets a defined value and not a leftover one.
 */
#include "Native/Extension/NDumpLocation.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NDumpLocation::RegisterFunctions()
{
	// The indices run without a gap from 3020 to 3040, one for each of the 21 handlers, so another
	// native needs a number outside that range.
	RegisterVMNativeFunc_1("DumpLocation", "GetFirstDumpFile", &NDumpLocation::GetFirstDumpFile, 3020);
	RegisterVMNativeFunc_1("DumpLocation", "GetNextDumpFile", &NDumpLocation::GetNextDumpFile, 3021);
	RegisterVMNativeFunc_1("DumpLocation", "GetDumpFileIndex", &NDumpLocation::GetDumpFileIndex, 3022);
	RegisterVMNativeFunc_1("DumpLocation", "GetDumpFileCount", &NDumpLocation::GetDumpFileCount, 3023);
	// Two parameters after self, the string and the bool result; CloseDumpFile on the next line
	// has neither and is bound with _0.
	RegisterVMNativeFunc_2("DumpLocation", "OpenDumpFile", &NDumpLocation::OpenDumpFile, 3024);
	RegisterVMNativeFunc_0("DumpLocation", "CloseDumpFile", &NDumpLocation::CloseDumpFile, 3025);
	RegisterVMNativeFunc_1("DumpLocation", "DeleteDumpFile", &NDumpLocation::DeleteDumpFile, 3026);
	RegisterVMNativeFunc_1("DumpLocation", "GetFirstDumpFileLocation", &NDumpLocation::GetFirstDumpFileLocation, 3027);
	RegisterVMNativeFunc_1("DumpLocation", "GetNextDumpFileLocation", &NDumpLocation::GetNextDumpFileLocation, 3028);
	RegisterVMNativeFunc_1("DumpLocation", "GetDumpLocationIndex", &NDumpLocation::GetDumpLocationIndex, 3029);
	RegisterVMNativeFunc_2("DumpLocation", "SelectDumpFileLocation", &NDumpLocation::SelectDumpFileLocation, 3030);
	// Bound with _0 in spite of the Get in its name: the handler takes self alone and has no
	// result to write.
	RegisterVMNativeFunc_0("DumpLocation", "GetDumpFileLocationInfo", &NDumpLocation::GetDumpFileLocationInfo, 3031);
	RegisterVMNativeFunc_1("DumpLocation", "DeleteDumpFileLocation", &NDumpLocation::DeleteDumpFileLocation, 3032);
	// The three are all input strings. Nothing is answered, so the script learns nothing about the
	// new entry from this call.
	RegisterVMNativeFunc_3("DumpLocation", "AddDumpFileLocation", &NDumpLocation::AddDumpFileLocation, 3033);
	RegisterVMNativeFunc_1("DumpLocation", "GetNextDumpFileLocationID", &NDumpLocation::GetNextDumpFileLocationID, 3034);
	RegisterVMNativeFunc_1("DumpLocation", "GetCurrentUser", &NDumpLocation::GetCurrentUser, 3035);
	RegisterVMNativeFunc_1("DumpLocation", "SetPlayer", &NDumpLocation::SetPlayer, 3036);
	RegisterVMNativeFunc_0("DumpLocation", "SaveLocation", &NDumpLocation::SaveLocation, 3037);
	RegisterVMNativeFunc_0("DumpLocation", "LoadLocation", &NDumpLocation::LoadLocation, 3038);
	RegisterVMNativeFunc_1("DumpLocation", "HasLocationBeenSaved", &NDumpLocation::HasLocationBeenSaved, 3039);
	RegisterVMNativeFunc_2("DumpLocation", "GetDumpFileLocationCount", &NDumpLocation::GetDumpFileLocationCount, 3040);
}

// Each reports itself and answers the empty text, 0 or false.

void NDumpLocation::GetFirstDumpFile(UObject*, std::string& result)
{
	LogUnimplemented("DumpLocation.GetFirstDumpFile");
	// For a script that loops until the name is empty, this ends the loop before its first pass.
	result.clear();
}

void NDumpLocation::GetNextDumpFile(UObject*, std::string& result)
{
	LogUnimplemented("DumpLocation.GetNextDumpFile");
	result.clear();
}

void NDumpLocation::GetDumpFileIndex(UObject*, int& result)
{
	LogUnimplemented("DumpLocation.GetDumpFileIndex");
	result = 0;
}

void NDumpLocation::GetDumpFileCount(UObject*, int& result)
{
	LogUnimplemented("DumpLocation.GetDumpFileCount");
	// Agrees with the empty names above: a loop from 0 to count - 1 does not run at all.
	result = 0;
}

void NDumpLocation::OpenDumpFile(UObject*, const std::string&, BitfieldBool& result)
{
	LogUnimplemented("DumpLocation.OpenDumpFile");
	// Tells the script that no file was opened. A CloseDumpFile that follows anyway only logs.
	result = false;
}

void NDumpLocation::CloseDumpFile(UObject*)
{
	LogUnimplemented("DumpLocation.CloseDumpFile");
}

void NDumpLocation::DeleteDumpFile(UObject*, const std::string&)
{
	LogUnimplemented("DumpLocation.DeleteDumpFile");
}

void NDumpLocation::GetFirstDumpFileLocation(UObject*, BitfieldBool& result)
{
	LogUnimplemented("DumpLocation.GetFirstDumpFileLocation");
	// Locations are walked with a bool where files are walked with a name, so false is the end
	// mark here.
	result = false;
}

void NDumpLocation::GetNextDumpFileLocation(UObject*, BitfieldBool& result)
{
	LogUnimplemented("DumpLocation.GetNextDumpFileLocation");
	result = false;
}

void NDumpLocation::GetDumpLocationIndex(UObject*, int& result)
{
	LogUnimplemented("DumpLocation.GetDumpLocationIndex");
	result = 0;
}

void NDumpLocation::SelectDumpFileLocation(UObject*, int, BitfieldBool& result)
{
	LogUnimplemented("DumpLocation.SelectDumpFileLocation");
	// The requested number plays no part: 0 and 7 both get false, in line with a walk that finds
	// no location.
	result = false;
}

void NDumpLocation::GetDumpFileLocationInfo(UObject*)
{
	LogUnimplemented("DumpLocation.GetDumpFileLocationInfo");
}

void NDumpLocation::DeleteDumpFileLocation(UObject*, int)
{
	LogUnimplemented("DumpLocation.DeleteDumpFileLocation");
}

void NDumpLocation::AddDumpFileLocation(UObject*, const std::string&, const std::string&, const std::string&)
{
	LogUnimplemented("DumpLocation.AddDumpFileLocation");
}

void NDumpLocation::GetNextDumpFileLocationID(UObject*, int& result)
{
	LogUnimplemented("DumpLocation.GetNextDumpFileLocationID");
	// Each call gives 0, also after AddDumpFileLocation, since that call stores nothing that could
	// move the number on.
	result = 0;
}

void NDumpLocation::GetCurrentUser(UObject*, std::string& result)
{
	LogUnimplemented("DumpLocation.GetCurrentUser");
	// No user is looked up, so the script must be ready to show or store an empty name.
	result.clear();
}

// The object passed in is dropped and no reference to it is held, so this call has no bearing on
// how long it lives.
void NDumpLocation::SetPlayer(UObject*, UObject*)
{
	LogUnimplemented("DumpLocation.SetPlayer");
}

void NDumpLocation::SaveLocation(UObject*)
{
	LogUnimplemented("DumpLocation.SaveLocation");
}

void NDumpLocation::LoadLocation(UObject*)
{
	LogUnimplemented("DumpLocation.LoadLocation");
}

void NDumpLocation::HasLocationBeenSaved(UObject*, BitfieldBool& result)
{
	LogUnimplemented("DumpLocation.HasLocationBeenSaved");
	// Stays false even after SaveLocation, which stores nothing. A script that asks here first
	// will therefore not go on to LoadLocation.
	result = false;
}

void NDumpLocation::GetDumpFileLocationCount(UObject*, const std::string&, int& result)
{
	LogUnimplemented("DumpLocation.GetDumpFileLocationCount");
	// The string argument makes no difference: the count is 0 for any text, which matches the
	// location walk ending at once.
	result = 0;
}
