#pragma once

#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/NativeFunc.h"

#include <functional>
#include <string>
#include <vector>

// The script classes Actor (with Level and bDeleteMe) and LevelInfo (with bBegunPlay) and the property
// offsets that event delivery reads, resolved against them; the offsets are restored afterwards.
class ActorLevelScope
{
public:
	ActorLevelScope()
	{
		PropOffsets_Actor.Level = ActorClass->GetPropertyDataOffset(NameString("Level"));
		PropOffsets_Actor.bDeleteMe = ActorClass->GetPropertyDataOffset(NameString("bDeleteMe"));
		PropOffsets_LevelInfo.bBegunPlay = LevelInfoClass->GetPropertyDataOffset(NameString("bBegunPlay"));
	}
	~ActorLevelScope()
	{
		PropOffsets_Actor = SavedActor;
		PropOffsets_LevelInfo = SavedLevelInfo;
	}
	ActorLevelScope(const ActorLevelScope&) = delete;
	ActorLevelScope& operator=(const ActorLevelScope&) = delete;

	// An actor of cls (a class derived from ActorClass) in a level that has begun play when begunPlay.
	UActor* MakeActor(UClass* cls, bool begunPlay = true)
	{
		ULevelInfo* level = GC::New<ULevelInfo>(NameString("LevelInfo0"), LevelInfoClass, ObjectFlags::NoFlags);
		level->PropertyData.Init(LevelInfoClass);
		level->bBegunPlay() = begunPlay;
		UActor* actor = GC::New<UActor>(NameString("Actor0"), cls, ObjectFlags::NoFlags);
		actor->PropertyData.Init(cls);
		actor->Level() = level;
		return actor;
	}

private:
	PropertyOffsets_Actor SavedActor = PropOffsets_Actor;
	PropertyOffsets_LevelInfo SavedLevelInfo = PropOffsets_LevelInfo;

public:
	UClass* ActorClass = MakeClass("Actor", nullptr, { NewProperty<UObjectProperty>("Level"), NewProperty<UBoolProperty>("bDeleteMe") });
	UClass* LevelInfoClass = MakeClass("LevelInfo", ActorClass, { NewProperty<UBoolProperty>("bBegunPlay") });
};

// Native script functions standing in for event handlers: each records "<function> <state of the object>"
// in Calls when it runs and then runs OnCall (when set) inside the call.
class EventHandlers
{
public:
	std::vector<std::string> Calls;
	std::function<void(UObject* self, UFunction* handler)> OnCall;

	// A handler named name declared in owner (a class or a state), bound to its native by name.
	UFunction* Add(UStruct* owner, const std::string& name)
	{
		UFunction* func = NewField<UFunction>(name);
		func->FunctionFlags = UFunction::FunctionNative;
		func->DeclaringStruct = owner;
		func->LayoutProperties();
		func->UseNativeLocals();
		if (UClass* cls = dynamic_cast<UClass*>(owner))
			cls->FunctionsByName[func->Name] = func;
		else
			static_cast<UState*>(owner)->Functions[func->Name] = func;
		NativeFunctions::RegisterNativeFunc(owner->Name, func->Name, 0, [this](UObject* self, ExpressionValue*) {
			// The innermost frame is the native call's own, on the function that was found.
			UFunction* handler = static_cast<UFunction*>(Frame::Callstack.back()->Func);
			Calls.push_back(handler->Name.ToString() + " " + self->GetStateName().ToString());
			if (OnCall)
				OnCall(self, handler);
		});
		return func;
	}
};
