#include "Support/WorldEvents.h"

#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"

#include <stdexcept>

namespace
{
	WorldEventRecorder* Current = nullptr;

	struct RecordedEvent
	{
		const char* Name;
		bool HasArgument;
		bool ReturnsObject;
	};

	const RecordedEvent Events[] = {
		{ "Spawned", false, false }, { "Destroyed", false, false }, { "GainedChild", true, false }, { "LostChild", true, false },
		{ "ZoneChange", true, false }, { "Touch", true, false }, { "UnTouch", true, false }, { "BaseChange", false, false },
		{ "Attach", true, false }, { "Detach", true, false }, { "ActorEntered", true, false }, { "ActorLeaving", true, false },
		{ "FootZoneChange", true, false }, { "HeadZoneChange", true, false }, { "PreBeginPlay", false, false },
		{ "BeginPlay", false, false }, { "PostBeginPlay", false, false }, { "SetInitialState", false, false },
		{ "SpawnNotification", true, true }, { "PostTouch", true, false }, { "PostPostBeginPlay", false, false },
	};

	const char* const ProbedClasses[] = { "Actor", "Info", "ZoneInfo", "LevelInfo", "Pawn", "PlayerPawn", "Decoration", "Carcass",
		"Inventory", "Projectile", "SpawnNotify", "Brush", "Mover", "Light", "NavigationPoint", "PathNode", "PlayerStart" };

	void Bind()
	{
		static bool bound = false;
		if (bound)
			return;
		bound = true;
		UClass* actor = WorldEventRecorder::EngineClass("Actor");
		for (const RecordedEvent& event : Events)
		{
			UFunction* handler = NewField<UFunction>(event.Name);
			UObjectProperty* other = nullptr;
			UObjectProperty* result = nullptr;
			if (event.HasArgument)
			{
				other = NewProperty<UObjectProperty>("Other");
				other->PropertyFlags = 0x80;
			}
			if (event.ReturnsObject)
			{
				result = NewProperty<UObjectProperty>("ReturnValue");
				result->PropertyFlags = 0x80 | 0x400;
			}
			if (other && result)
				SetChildren(handler, { other, result });
			else if (other)
				SetChildren(handler, { other });
			handler->FunctionFlags = UFunction::FunctionNative;
			handler->DeclaringStruct = actor;
			handler->LayoutProperties();
			handler->UseNativeLocals();
			actor->FunctionsByName[handler->Name] = handler;
			std::string name = event.Name;
			bool hasArgument = event.HasArgument, returnsObject = event.ReturnsObject;
			NativeFunctions::RegisterNativeFunc(actor->Name, handler->Name, 0, [name, hasArgument, returnsObject](UObject* self, ExpressionValue* args) {
				if (!Current)
					return;
				UObject* argument = hasArgument ? args[0].ToObject() : nullptr;
				std::string line = "event " + name + " " + self->Name.ToString();
				if (hasArgument)
					line += " " + (argument ? argument->Name.ToString() : std::string("None"));
				Current->Lines.push_back(line);
				WorldEventRecorder* recorder = Current;
				if (recorder->OnEvent)
					recorder->OnEvent(name, self, argument);
				if (returnsObject)
				{
					auto answer = recorder->Answers.find(name + " " + self->Name.ToString());
					*static_cast<UObject**>(args[1].ValuePtr) = answer == recorder->Answers.end() ? nullptr : answer->second;
				}
			});
		}
		for (const char* name : ProbedClasses)
			WorldEventRecorder::EngineClass(name)->ProbeMask = ~uint64_t(0);
	}
}

WorldEventRecorder::WorldEventRecorder()
{
	if (Current)
		throw std::logic_error("one event recorder at a time");
	Bind();
	Current = this;
}

WorldEventRecorder::~WorldEventRecorder()
{
	Current = nullptr;
}

std::vector<std::string> WorldEventRecorder::Take()
{
	std::vector<std::string> lines;
	lines.swap(Lines);
	return lines;
}

UClass* WorldEventRecorder::EngineClass(const std::string& name)
{
	UClass* cls = CollisionWorld::Packages().FindClass(NameString("Engine." + name));
	if (!cls)
		throw std::runtime_error("no class Engine." + name);
	cls->LoadNow();
	return cls;
}
