#pragma once

#include "UObject/NativeClasses.h"
#include "Utils/Array.h"

struct GameLaunchInfo;

// One registration of the native class list: script package, script class, script base class
// (null for none) and the factory of the engine class that stands for it.
struct NativeClassRow
{
	const char* Package;
	const char* Class;
	const char* Base;
	NativeClassFactoryFunc Factory;
};

// The list in the steps that a game registers, each step for the games it names. Rows within a step
// are in registration order, and no class name occurs twice in the whole list.
enum class NativeClassStep
{
	Core = 1,       // every game
	Unreal227Core,  // Unreal 227 only
	OldEngine,      // engine versions below 400 only
	Engine,         // every game
	UPak,           // the game Unreal only, any version
	Unreal227,      // Unreal 227 only
	DeusEx,         // Deus Ex only
	RMusicPlayer,   // only when RMusicPlayer.u is in the game's System folder
};

ArrayView<const NativeClassRow> GetNativeClassRows(NativeClassStep step);

// Registers the rows in order.
void RegisterNativeClassRows(NativeClasses& registry, ArrayView<const NativeClassRow> rows);

// Registers the steps that the game of the launch information takes, in order. The System folder of its
// root decides the music player step: an entry RMusicPlayer.u of any kind counts, and a failed status
// query other than absence raises the filesystem error.
void RegisterGameNativeClasses(NativeClasses& registry, const GameLaunchInfo& info);
