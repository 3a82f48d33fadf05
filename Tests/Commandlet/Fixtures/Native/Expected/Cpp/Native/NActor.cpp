#include "Precomp.h"
#include "NActor.h"
#include "VM/NativeFunc.h"
#include "Engine.h"

void NActor::RegisterFunctions()
{
	RegisterVMNativeFunc_1("Actor", "Error", &NActor::Error, 0);
	RegisterVMNativeFunc_1("Actor", "Error", &NActor::Error, 0);
	RegisterVMNativeFunc_2("Actor", "Spawn", &NActor::Spawn, 278);
	RegisterVMNativeFunc_2("Actor", "Spawn", &NActor::Spawn, 278);
	RegisterVMNativeFunc_3("Actor", "Spawn", &NActor::Spawn_1, 278);
	RegisterVMNativeFunc_3("Actor", "Spawn", &NActor::Spawn_1, 278);
}

void NActor::Error(UObject* Self, const std::string& S)
{
	Exception::Throw("NActor::Error not implemented");
}

void NActor::Spawn(UObject* Self, UObject* SpawnClass, const vec3& SpawnLocation)
{
	Exception::Throw("NActor::Spawn not implemented");
}

void NActor::Spawn_1(UObject* Self, UObject* SpawnClass, const vec3& SpawnLocation, UObject** SpawnOwner)
{
	Exception::Throw("NActor::Spawn_1 not implemented");
}
