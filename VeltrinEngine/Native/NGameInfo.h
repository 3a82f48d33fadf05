#pragma once

// The native functions of script class GameInfo.
class NGameInfo
{
public:
	// Adds the natives of GameInfo to the native function registry.
	static void RegisterFunctions();
};
