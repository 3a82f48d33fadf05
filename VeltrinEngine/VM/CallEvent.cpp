#include "VM/CallEvent.h"

#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/UObject.h"
#include "UObject/UState.h"
#include "VM/Frame.h"
#include "VM/FunctionLookup.h"

UFunction* FindEventFunction(UObject* object, NameString functionName)
{
	// A derived class's state without the function falls through to the base classes' states of the same
	// name before any function outside states is considered.
	return object ? FindScriptFunction(object->Class, functionName, object->GetStateName()) : nullptr;
}

// Whether an actor takes events at all: its level must have begun play, and one being destroyed takes
// only Destroyed (when allowDestroyed). An actor without a level has not begun play. Other objects
// always take them.
static bool ActorTakesEvents(UObject* object, bool allowDestroyed)
{
	UActor* actor = UObject::TryCast<UActor>(object);
	if (!actor)
		return true;
	ULevelInfo* level = actor->Level();
	if (!level || !level->bBegunPlay())
		return false;
	return allowDestroyed || !actor->bDeleteMe();
}

static ExpressionValue CallHandler(UObject* object, NameString functionName, ArrayView<ExpressionValue> args)
{
	UFunction* function = FindEventFunction(object, functionName);
	if (!function)
		return ExpressionValue::NothingValue();
	return Frame::Call(function, object, args);
}

ExpressionValue CallEvent(UObject* object, EventName event, ArrayView<ExpressionValue> args)
{
	if (!object || !object->IsProbeEnabled(event))
		return ExpressionValue::NothingValue();
	if (!ActorTakesEvents(object, event == EventName::Destroyed))
		return ExpressionValue::NothingValue();
	return CallHandler(object, GetEventName(event), args);
}

ExpressionValue CallEventByName(UObject* object, NameString eventName, ArrayView<ExpressionValue> args)
{
	if (!object || !object->IsEventEnabled(eventName))
		return ExpressionValue::NothingValue();
	if (!ActorTakesEvents(object, false))
		return ExpressionValue::NothingValue();
	return CallHandler(object, eventName, args);
}
