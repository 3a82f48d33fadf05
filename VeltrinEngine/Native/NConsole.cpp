#include "Native/NConsole.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NConsole::RegisterFunctions()
{
	RegisterVMNativeFunc_1("Console", "SaveTimeDemo", &NConsole::SaveTimeDemo, 0);
}

void NConsole::SaveTimeDemo(UObject*, const std::string& name)
{
	LogUnimplemented("Console.SaveTimeDemo(" + name + ")");
}
