#include "VM/CallEvent.h"

#include "UObject/UActor.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/ULevelInfo.h"
#include "UObject/UObject.h"
#include "UObject/UState.h"
#include "VM/Frame.h"

static UFunction* FindIn(const std::map<NameString, UFunction*>& functions, NameString name)
{
	auto found = functions.find(name);
	return found != functions.end() ? found->second : nullptr;
}

UFunction* FindEventFunction(UObject* object, NameString functionName)
{
	if (!object)
		return nullptr;

	// A derived class's state without the function falls through to the base classes' states of the same
	// name before any function outside states is considered.
	NameString stateName = object->GetStateName();
	if (!stateName.IsNone())
	{
		for (UStruct* s = object->Class; s; s = s->BaseStruct)
		{
			UClass* cls = dynamic_cast<UClass*>(s);
			if (!cls)
				continue;
			auto state = cls->StatesByName.find(stateName);
			if (state == cls->StatesByName.end() || !state->second)
				continue;
			if (UFunction* function = FindIn(state->second->Functions, functionName))
				return function;
		}
	}

	for (UStruct* s = object->Class; s; s = s->BaseStruct)
	{
		if (UClass* cls = dynamic_cast<UClass*>(s))
		{
			if (UFunction* function = FindIn(cls->FunctionsByName, functionName))
				return function;
		}
	}
	return nullptr;
}

// Whether an actor takes events at all: its level must have begun play, and one being destroyed takes
// only Destroyed (when allowDestroyed). An actor without a level has not begun play. Other objects
// always take them.
static bool ActorTakesEvents(UObject* object, bool allowDestroyed)
{
	UActor* actor = dynamic_cast<UActor*>(object);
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
