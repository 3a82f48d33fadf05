#pragma once

// The native functions of script class LevelInfo.
class NLevelInfo
{
public:
	// Adds the natives of LevelInfo to the native function registry.
	static void RegisterFunctions();
};
