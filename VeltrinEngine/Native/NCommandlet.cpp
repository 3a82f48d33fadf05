/*
 * Binds the script function Commandlet.Main to a stub that ignores its parameters.
 */
#include "Native/NCommandlet.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NCommandlet::RegisterFunctions()
{
	RegisterVMNativeFunc_2("Commandlet", "Main", &NCommandlet::Main, 0);
}

void NCommandlet::Main(UObject*, const std::string&, int& result)
{
	LogUnimplemented("Commandlet.Main");
	// Written explicitly so the caller never reads an unset result.
	result = 0;
}
