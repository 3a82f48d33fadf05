/*
 * Answers the script calls of TimeDemo by logging them as unimplemented, so a script that makes
 * them carries on without a file.
 */
#include "Native/Extension/NTimeDemo.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NTimeDemo::RegisterFunctions()
{
	// The number 0 stands for no fixed number; the function is found by its name.
	RegisterVMNativeFunc_0("TimeDemo", "CloseFile", &NTimeDemo::CloseFile, 0);
	RegisterVMNativeFunc_0("TimeDemo", "OpenFile", &NTimeDemo::OpenFile, 0);
	RegisterVMNativeFunc_1("TimeDemo", "WriteToFile", &NTimeDemo::WriteToFile, 0);
}

void NTimeDemo::CloseFile(UObject*)
{
	LogUnimplemented("TimeDemo.CloseFile");
}

void NTimeDemo::OpenFile(UObject*)
{
	LogUnimplemented("TimeDemo.OpenFile");
}

void NTimeDemo::WriteToFile(UObject*, const std::string&)
{
	LogUnimplemented("TimeDemo.WriteToFile");
}
