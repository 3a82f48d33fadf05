#pragma once

#include "Utils/NameString.h"

#include <cstdint>

class UClass;
class UFunction;
class UObject;

// The function a call by name reaches from a class: with a state name (not None), every class's state of
// that name is searched first, from start up its base classes, and then every class's own functions, so a
// base class's state version wins over a derived class's plain function; without one only the classes' own
// functions. Null when none is found. Answers are remembered while FunctionLookupGeneration and the native
// registry's generation stay the same, so repeated calls do not search again.
UFunction* FindScriptFunction(UClass* start, NameString name, NameString stateName);

// The function a call by name on the context object reaches: the search starts at the object itself when it
// is a class (its state name is then the class object's own), else at its class; a virtual call searches
// the object's state first, a global call does not. Null for a null context or when none is found.
UFunction* FindCalledFunction(UObject* context, NameString name, bool searchStates);

// Changes whenever a class or state is loaded (its maps of functions and states are built) and whenever a
// struct is destroyed (a new one may take its address): what FindScriptFunction found holds while it stays
// the same. Code that fills those maps by hand afterwards raises it too.
inline uint64_t FunctionLookupGeneration = 0;
