#pragma once

#include "Utils/Vec.h"

class UObject;

// The native functions of script class PathNodeIterator (package UPak): apart from the index reset of
// BuildPath they are reported stubs, and the iteration finds no nodes.
class NPathNodeIterator
{
public:
	// Adds the natives of PathNodeIterator to the native function registry, all by name.
	static void RegisterFunctions();

	static void BuildPath(UObject* self, vec3T<float>& start, vec3T<float>& end);
	static void CheckUPak(UObject* self);
	static void GetFirst(UObject* self, UObject*& result);
	static void GetPrevious(UObject* self, UObject*& result);
	static void GetCurrent(UObject* self, UObject*& result);
	static void GetNext(UObject* self, UObject*& result);
	static void GetLast(UObject* self, UObject*& result);
	static void GetLastVisible(UObject* self, UObject*& result);
};
