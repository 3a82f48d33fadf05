#pragma once

#include "Utils/BitfieldBool.h"

#include <cstdint>
#include <string>

class UObject;

// The native functions of script class RMusic_Player (package RMusicPlayer), all bound by name. The
// plug-in, update and close natives do nothing; the effect, pause, volume-step and time natives say once
// that they stand in.
class NRMusic_Player
{
public:
	// Adds the natives of RMusic_Player to the native function registry.
	static void RegisterFunctions();

	static void RMusic_Startup(UObject* self, BitfieldBool& result);
	static void RMusic_LoadPlugin(UObject* self, std::string& plugin, BitfieldBool& result);
	static void RMusic_UnloadPlugin(UObject* self, std::string& plugin);
	static void RMusic_SetDSPParam(UObject* self, std::string& effect, int32_t param, float value);
	static void RMusic_Update(UObject* self);
	static void RMusic_Play(UObject* self, std::string& fileName, bool loop, BitfieldBool& result);
	static void RMusic_Pause(UObject* self, bool pause);
	static void RMusic_IsPlaying(UObject* self, BitfieldBool& result);
	static void RMusic_SetCfgVolume(UObject* self);
	static void RMusic_SetVolume(UObject* self, int32_t volume);
	static void RMusic_IncVolume(UObject* self);
	static void RMusic_DecVolume(UObject* self);
	static void RMusic_GetVolume(UObject* self, int32_t& result);
	static void RMusic_Stop(UObject* self);
	static void RMusic_Close(UObject* self);
	static void RMusic_GetTotalTime(UObject* self, int32_t& result);
	static void RMusic_GetCurrentTime(UObject* self, int32_t& result);
};
