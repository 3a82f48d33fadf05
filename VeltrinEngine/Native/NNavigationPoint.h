#pragma once

#include <cstdint>

class UObject;

// The native functions of script class NavigationPoint.
class NNavigationPoint
{
public:
	// Adds the natives of NavigationPoint to the native function registry.
	static void RegisterFunctions();

	// One entry of the level's reach-spec table: its start, end, flags and distance; None, None, 0 and 0
	// for an index outside the table or an actor without a level.
	static void describeSpec(UObject* self, int iSpec, UObject*& start, UObject*& end, int& reachFlags, int& distance);
};
