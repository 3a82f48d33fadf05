#include "VM/CallEvent.h"

#include "UObject/UObject.h"

std::function<void(UObject* object, EventName event)> EventHandler;

void CallEvent(UObject* object, EventName event)
{
	if (object && EventHandler && object->IsProbeEnabled(event))
		EventHandler(object, event);
}
