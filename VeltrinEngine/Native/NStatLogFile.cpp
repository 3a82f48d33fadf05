/*
 * Binds the log file natives to empty functions, so a script can open, write, flush and close in
 * any order with the same outcome. Only GetChecksum produces a value.
 */
#include "Native/NStatLogFile.h"

#include "VM/NativeFuncBinders.h"

void NStatLogFile::RegisterFunctions()
{
	RegisterVMNativeFunc_0("StatLogFile", "CloseLog", &NStatLogFile::CloseLog, 0);
	RegisterVMNativeFunc_0("StatLogFile", "FileFlush", &NStatLogFile::FileFlush, 0);
	RegisterVMNativeFunc_1("StatLogFile", "FileLog", &NStatLogFile::FileLog, 0);
	RegisterVMNativeFunc_1("StatLogFile", "GetChecksum", &NStatLogFile::GetChecksum, 0);
	RegisterVMNativeFunc_0("StatLogFile", "OpenLog", &NStatLogFile::OpenLog, 0);
	RegisterVMNativeFunc_1("StatLogFile", "Watermark", &NStatLogFile::Watermark, 0);
}

void NStatLogFile::CloseLog(UObject*)
{
}

void NStatLogFile::FileFlush(UObject*)
{
}

void NStatLogFile::FileLog(UObject*, const std::string&)
{
}

void NStatLogFile::GetChecksum(UObject*, std::string& checksum)
{
	// A constant string, unaffected by any text passed earlier to FileLog or Watermark.
	checksum = "0";
}

void NStatLogFile::OpenLog(UObject*)
{
}

void NStatLogFile::Watermark(UObject*, const std::string&)
{
}
