/*
 * Forwards the music natives of a script object to its URMusic_Player. Play, stop, volume and the
 * playing query do real work there; the other natives only check self, and some of those also log
 * or give a fixed answer. Every native goes through Player first, so a bad self throws whether or
 * not the call would do anything. The playing state and volume live in the player object, not
 * here.
 */
#include "Native/NRMusic_Player.h"

#include "UObject/World/URMusic_Player.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

namespace
{
	// Turns self into the music player or throws. The result is never null, which is why callers
	// dereference it directly.
	URMusic_Player* Player(UObject* self)
	{
		URMusic_Player* player = UObject::Cast<URMusic_Player>(self);
		if (!player)
			Exception::Throw("Accessed None");
		return player;
	}
}

void NRMusic_Player::RegisterFunctions()
{
	const char* const cls = "RMusic_Player";
	RegisterVMNativeFunc_1(cls, "RMusic_Startup", &NRMusic_Player::RMusic_Startup, 0);
	RegisterVMNativeFunc_2(cls, "RMusic_LoadPlugin", &NRMusic_Player::RMusic_LoadPlugin, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_UnloadPlugin", &NRMusic_Player::RMusic_UnloadPlugin, 0);
	RegisterVMNativeFunc_3(cls, "RMusic_SetDSPParam", &NRMusic_Player::RMusic_SetDSPParam, 0);
	RegisterVMNativeFunc_0(cls, "RMusic_Update", &NRMusic_Player::RMusic_Update, 0);
	RegisterVMNativeFunc_3(cls, "RMusic_Play", &NRMusic_Player::RMusic_Play, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_Pause", &NRMusic_Player::RMusic_Pause, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_IsPlaying", &NRMusic_Player::RMusic_IsPlaying, 0);
	RegisterVMNativeFunc_0(cls, "RMusic_SetCfgVolume", &NRMusic_Player::RMusic_SetCfgVolume, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_SetVolume", &NRMusic_Player::RMusic_SetVolume, 0);
	RegisterVMNativeFunc_0(cls, "RMusic_IncVolume", &NRMusic_Player::RMusic_IncVolume, 0);
	RegisterVMNativeFunc_0(cls, "RMusic_DecVolume", &NRMusic_Player::RMusic_DecVolume, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_GetVolume", &NRMusic_Player::RMusic_GetVolume, 0);
	RegisterVMNativeFunc_0(cls, "RMusic_Stop", &NRMusic_Player::RMusic_Stop, 0);
	RegisterVMNativeFunc_0(cls, "RMusic_Close", &NRMusic_Player::RMusic_Close, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_GetTotalTime", &NRMusic_Player::RMusic_GetTotalTime, 0);
	RegisterVMNativeFunc_1(cls, "RMusic_GetCurrentTime", &NRMusic_Player::RMusic_GetCurrentTime, 0);
}

void NRMusic_Player::RMusic_Startup(UObject* self, BitfieldBool& result)
{
	// The return value is ignored on purpose; the call is there for its throw on a bad self.
	Player(self);
	// Startup needs no work here and reports success, so a script that tests the answer carries
	// on.
	result = true;
}

// Neither the plug-in name nor the flag is touched: result keeps whatever value the caller passed
// in.
void NRMusic_Player::RMusic_LoadPlugin(UObject* self, std::string&, BitfieldBool&)
{
	Player(self);
}

void NRMusic_Player::RMusic_UnloadPlugin(UObject* self, std::string&)
{
	Player(self);
}

void NRMusic_Player::RMusic_SetDSPParam(UObject* self, std::string&, int32_t, float)
{
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_SetDSPParam()");
}

void NRMusic_Player::RMusic_Update(UObject* self)
{
	Player(self);
}

void NRMusic_Player::RMusic_Play(UObject* self, std::string& fileName, bool loop, BitfieldBool& result)
{
	// The script receives the player's own answer to the play request, with the file name and loop
	// flag passed on unchanged.
	result = Player(self)->Play(fileName, loop);
}

void NRMusic_Player::RMusic_Pause(UObject* self, bool)
{
	// The pause flag is unnamed and unread, so a pause request leaves the playing state as it was.
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_Pause()");
}

void NRMusic_Player::RMusic_IsPlaying(UObject* self, BitfieldBool& result)
{
	// Reads the player's Playing member at the time of the call and changes nothing.
	result = Player(self)->Playing;
}

void NRMusic_Player::RMusic_SetCfgVolume(UObject* self)
{
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_SetCfgVolume()");
}

void NRMusic_Player::RMusic_SetVolume(UObject* self, int32_t volume)
{
	// The volume is handed over as given, with no range check at this level.
	Player(self)->SetVolume(volume);
}

void NRMusic_Player::RMusic_IncVolume(UObject* self)
{
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_IncVolume()");
}

void NRMusic_Player::RMusic_DecVolume(UObject* self)
{
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_DecVolume()");
}

void NRMusic_Player::RMusic_GetVolume(UObject* self, int32_t& result)
{
	// Reads the volume from the player object, while the step natives above leave it unchanged.
	result = Player(self)->RMusic_Volume();
}

void NRMusic_Player::RMusic_Stop(UObject* self)
{
	Player(self)->Stop();
}

void NRMusic_Player::RMusic_Close(UObject* self)
{
	Player(self);
}

void NRMusic_Player::RMusic_GetTotalTime(UObject* self, int32_t& result)
{
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_GetTotalTime()");
	// A fixed -1, whatever is playing; RMusic_GetCurrentTime answers the same way.
	result = -1;
}

void NRMusic_Player::RMusic_GetCurrentTime(UObject* self, int32_t& result)
{
	Player(self);
	LogUnimplemented("RMusic_Player.RMusic_GetCurrentTime()");
	result = -1;
}
