/*
 * Registers the natives of script class PathNodeIterator and gives them fixed answers. The node
 * getters log their name and return null whatever the iterator holds, so a script that walks until
 * null stops at once. BuildPath logs as well and sets the iterator's node index to 0.
 */
#include "Native/NPathNodeIterator.h"

#include "UObject/World/UPakPathNodeIterator.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NPathNodeIterator::RegisterFunctions()
{
	// The digit in the function name counts script arguments and result but not the object: two
	// vectors for BuildPath, one result for GetFirst.
	RegisterVMNativeFunc_2("PathNodeIterator", "BuildPath", &NPathNodeIterator::BuildPath, 0);
	RegisterVMNativeFunc_0("PathNodeIterator", "CheckUPak", &NPathNodeIterator::CheckUPak, 0);
	RegisterVMNativeFunc_1("PathNodeIterator", "GetFirst", &NPathNodeIterator::GetFirst, 0);
	RegisterVMNativeFunc_1("PathNodeIterator", "GetPrevious", &NPathNodeIterator::GetPrevious, 0);
	RegisterVMNativeFunc_1("PathNodeIterator", "GetCurrent", &NPathNodeIterator::GetCurrent, 0);
	RegisterVMNativeFunc_1("PathNodeIterator", "GetNext", &NPathNodeIterator::GetNext, 0);
	RegisterVMNativeFunc_1("PathNodeIterator", "GetLast", &NPathNodeIterator::GetLast, 0);
	RegisterVMNativeFunc_1("PathNodeIterator", "GetLastVisible", &NPathNodeIterator::GetLastVisible, 0);
}

void NPathNodeIterator::BuildPath(UObject* self, vec3T<float>&, vec3T<float>&)
{
	LogUnimplemented("PathNodeIterator.BuildPath()");
	// Only the index changes, and only if the cast yields an iterator; the two vectors are not
	// read.
	if (UPakPathNodeIterator* iterator = UObject::Cast<UPakPathNodeIterator>(self))
		iterator->NodeIndex() = 0;
}

void NPathNodeIterator::CheckUPak(UObject*)
{
}

void NPathNodeIterator::GetFirst(UObject*, UObject*& result)
{
	LogUnimplemented("PathNodeIterator.GetFirst()");
	// Written explicitly so that the script does not go on with whatever the variable held before.
	result = nullptr;
}

void NPathNodeIterator::GetPrevious(UObject*, UObject*& result)
{
	LogUnimplemented("PathNodeIterator.GetPrevious()");
	result = nullptr;
}

void NPathNodeIterator::GetCurrent(UObject*, UObject*& result)
{
	LogUnimplemented("PathNodeIterator.GetCurrent()");
	result = nullptr;
}

void NPathNodeIterator::GetNext(UObject*, UObject*& result)
{
	LogUnimplemented("PathNodeIterator.GetNext()");
	result = nullptr;
}

void NPathNodeIterator::GetLast(UObject*, UObject*& result)
{
	LogUnimplemented("PathNodeIterator.GetLast()");
	result = nullptr;
}

void NPathNodeIterator::GetLastVisible(UObject*, UObject*& result)
{
	LogUnimplemented("PathNodeIterator.GetLastVisible()");
	result = nullptr;
}
