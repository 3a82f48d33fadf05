#pragma once

#include "VM/ExpressionValue.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class UClass;
class UObject;

// Records the actor events a world raises: the first recorder binds a handler for each event below on the
// mini game's Engine.Actor class (a native function found through the class chain of every actor) and
// opens the events' probe bits on the Engine classes, so that the events reach every actor of a level
// that has begun play. While a recorder lives, each call adds "event NAME RECEIVER ARG" to Lines (ARG
// "None" for none, a float or "(X,Y,Z)" for a number or vector, each argument after a space, none for an event
// without one), then runs OnEvent with the last object argument; a handler's result is the object Answers holds
// for "NAME RECEIVER" (SpawnNotification: None unless given), or the value Results holds (false unless given).
class WorldEventRecorder
{
public:
	WorldEventRecorder();
	~WorldEventRecorder();
	WorldEventRecorder(const WorldEventRecorder&) = delete;
	WorldEventRecorder& operator=(const WorldEventRecorder&) = delete;

	std::vector<std::string> Lines;
	std::function<void(const std::string& event, UObject* receiver, UObject* argument)> OnEvent;
	std::map<std::string, UObject*> Answers;
	// What a bool handler (EncroachingOn, EncroachedBy) returns for "NAME RECEIVER"; false unless given.
	std::map<std::string, ExpressionValue> Results;

	// The lines recorded since the last call, then none.
	std::vector<std::string> Take();

	// The Engine class of that name from the world's package manager, loaded.
	static UClass* EngineClass(const std::string& name);
};
