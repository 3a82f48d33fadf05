#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/Coords.h"
#include "Utils/NameString.h"
#include "Utils/Quaternion.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

struct GameLaunchInfo;
class UObject;
class UArray;
using ScriptArray = UArray;

// Which registration sets of the Object natives the running game gets.
struct ObjectNativeConditions
{
	bool Old = false;        // engine version 219 or lower
	bool New = false;        // engine version 220 or higher
	bool Unreal227 = false;  // "Unreal" with build version 227
	bool Unreal227k = false; // Unreal 227 with sub-version 11
	bool DeusEx = false;
	bool HP = false;
	bool UT469 = false;      // the Unreal Tournament family with build version 469
	bool Nerf = false;       // "nerf" or "Nerf"

	static ObjectNativeConditions For(const GameLaunchInfo& info);
};

// The native functions of script class Object. Each native is a plain function named like the script
// function; results and out parameters are references.
class NObject
{
public:
	// Adds the natives of Object that the running game expects to the native function registry.
	static void RegisterFunctions();

	// The registrations of each group of natives, for the given game.
	static void RegisterMathFunctions(const ObjectNativeConditions& game);
	static void RegisterTextAndObjectFunctions(const ObjectNativeConditions& game);
	static void RegisterQuatAndCoordsFunctions(const ObjectNativeConditions& game);
	static void RegisterQueryAndArrayFunctions(const ObjectNativeConditions& game);

	// ---- Numeric and logical operators, mathematics, random numbers, vectors and rotators ----

	// ---- End of numeric, vector and rotator natives ----

	// ---- Strings, objects, classes, names, states, logging, configuration, disabled events ----

	// ---- End of string and object natives ----

	// ---- Quaternions and coordinate systems ----

	// ---- End of quaternion and coordinate natives ----

	// ---- Object queries, iterators, arrays and unimplemented natives ----

	// ---- End of query and array natives ----
};
