#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"
#include "VM/EventName.h"
#include "VM/ExpressionValue.h"

class UFunction;
class UObject;

// The script function that handles a function name on an object: the function of that name in the
// object's current state, looked for in the same-named state of its class and then of each base class,
// else the function of that name of its class or the nearest base class. Null when there is none.
UFunction* FindEventFunction(UObject* object, NameString functionName);

// Raises an event on an object and returns the handler's result, or Nothing when no handler ran: the
// event must pass the object's probe masks and disabled events, and an actor must be in a level that has
// begun play and must not be being destroyed (except for Destroyed itself).
ExpressionValue CallEvent(UObject* object, EventName event, ArrayView<ExpressionValue> args = {});

// The same for any script function name; the name's disabled-event test applies, and an actor being
// destroyed receives nothing.
ExpressionValue CallEventByName(UObject* object, NameString eventName, ArrayView<ExpressionValue> args = {});
