#pragma once

// The native functions of script class TileWindow.
class NTileWindow
{
public:
	// Adds the natives of TileWindow to the native function registry.
	static void RegisterFunctions();
};
