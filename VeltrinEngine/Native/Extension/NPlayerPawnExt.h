#pragma once

class UObject;

// The native functions of script class PlayerPawnExt (Deus Ex): the player's window tree.
class NPlayerPawnExt
{
public:
	// Adds the natives of PlayerPawnExt to the native function registry.
	static void RegisterFunctions();

	static void PreRenderWindows(UObject* self, UObject* canvas);
	static void PostRenderWindows(UObject* self, UObject* canvas);
	static void InitRootWindow(UObject* self);
};
