#include "Precomp.h"
#include "NObject.h"
#include "VM/NativeFunc.h"
#include "Engine.h"

void NObject::RegisterFunctions()
{
	RegisterVMNativeFunc_1("Object", "IsA", &NObject::IsA, 303);
	RegisterVMNativeFunc_1("Object", "IsA", &NObject::IsA, 303);
	RegisterVMNativeFunc_2("Object", "Log", &NObject::Log, 231);
	RegisterVMNativeFunc_2("Object", "Log", &NObject::Log, 231);
	RegisterVMNativeFunc_1("Object", "Sin", &NObject::Sin, 187);
	RegisterVMNativeFunc_1("Object", "Sin", &NObject::Sin, 187);
	RegisterVMNativeFunc_0("Object", "GetPropertyText", &NObject::GetPropertyText, -1);
}

void NObject::IsA(UObject* Self, const NameString& ClassName)
{
	Exception::Throw("NObject::IsA not implemented");
}

void NObject::Log(UObject* Self, const std::string& S, NameString* Tag)
{
	Exception::Throw("NObject::Log not implemented");
}

void NObject::Sin(UObject* Self, float A)
{
	Exception::Throw("NObject::Sin not implemented");
}

void NObject::GetPropertyText(UObject* Self)
{
	Exception::Throw("NObject::GetPropertyText not implemented");
}
