#pragma once

class UObject;

// The native functions of script class ZoneInfo.
class NZoneInfo
{
public:
	// Adds the natives of ZoneInfo to the native function registry.
	static void RegisterFunctions();

	// A foreach over the current level's actors in the zone, gathered when the loop starts; a None class
	// gives an empty loop.
	static void ZoneActors(UObject* self, UObject* cls, UObject*& actor);
};
