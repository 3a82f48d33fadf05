#pragma once

#include "VM/EventName.h"

#include <functional>

class UObject;

// Raises an event without arguments on an object, when the object's probes and disabled events allow
// it; the result is discarded. The script handler runs through EventHandler, which the virtual machine
// installs; until one is installed no script runs.
void CallEvent(UObject* object, EventName event);

extern std::function<void(UObject* object, EventName event)> EventHandler;
