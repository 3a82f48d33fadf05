/*
 * Turns the events a world raises on its actors into text lines that a test can compare. Bind
 * installs native handlers on Engine.Actor from a table of event names and signatures, once per
 * package manager, and they stay installed after a recorder is gone. The handlers reach the living
 * recorder through the global Current, which its constructor sets and its destructor clears. Each
 * call records its line first, then runs the test's callback, and last looks up the result to
 * return.
 */
#include "Support/WorldEvents.h"

#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace
{
	// The recorder that receives events, or null between recorders, when the installed handlers
	// return at once.
	WorldEventRecorder* Current = nullptr;

	// Args: one letter per argument, o an object, f a float, v a vector. Returns: 'o' an object, 'b' a bool, 0 nothing.
	struct RecordedEvent
	{
		const char* Name;
		const char* Args;
		char Returns;
	};

	// The signature here has to match the event's arguments as the engine passes them, because the
	// handler reads its values by position and kind.
	const RecordedEvent Events[] = {
		{ "Spawned", "", 0 }, { "Destroyed", "", 0 }, { "GainedChild", "o", 0 }, { "LostChild", "o", 0 },
		{ "ZoneChange", "o", 0 }, { "Touch", "o", 0 }, { "UnTouch", "o", 0 }, { "BaseChange", "", 0 },
		{ "Attach", "o", 0 }, { "Detach", "o", 0 }, { "ActorEntered", "o", 0 }, { "ActorLeaving", "o", 0 },
		{ "FootZoneChange", "o", 0 }, { "HeadZoneChange", "o", 0 }, { "PreBeginPlay", "", 0 },
		{ "BeginPlay", "", 0 }, { "PostBeginPlay", "", 0 }, { "SetInitialState", "", 0 },
		{ "SpawnNotification", "o", 'o' }, { "PostTouch", "o", 0 }, { "PostPostBeginPlay", "", 0 },
		{ "Bump", "o", 0 }, { "Tick", "f", 0 }, { "Timer", "", 0 }, { "HitWall", "vo", 0 }, { "Landed", "v", 0 },
		{ "EncroachingOn", "o", 'b' }, { "EncroachedBy", "o", 'b' }, { "Expired", "", 0 }, { "FellOutOfWorld", "", 0 },
		{ "EndedRotation", "", 0 }, { "PlayerInput", "f", 0 }, { "MayFall", "", 0 }, { "InterpolateEnd", "o", 0 },
		{ "PlayerTick", "f", 0 }, { "UpdateEyeHeight", "f", 0 }, { "UpdateTactics", "f", 0 }, { "PainTimer", "", 0 }, { "SpeechTimer", "", 0 },
		{ "SeePlayer", "o", 0 }, { "EnemyNotVisible", "", 0 }, { "HearNoise", "fo", 0 },
	};

	std::string Number(double value)
	{
		char text[64];
		// Rounds to six decimals so that tiny calculation differences do not show. Adding 0.0
		// turns a negative zero into a plain one: -0.0000001 prints as 0, not -0.
		std::snprintf(text, sizeof(text), "%g", std::round(value * 1e6) / 1e6 + 0.0);
		return text;
	}

	std::string ArgumentText(char kind, const ExpressionValue& value)
	{
		if (kind == 'o')
			return value.ToObject() ? value.ToObject()->Name.ToString() : std::string("None");
		if (kind == 'f')
			return Number(value.ToFloat());
		// A kind other than o and f is read as a vector.
		const vec3& v = value.ToVector();
		return "(" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ")";
	}

	// Bind opens the probe mask on each of these classes separately, so an actor class with a mask
	// of its own has to be listed here.
	const char* const ProbedClasses[] = { "Actor", "Info", "ZoneInfo", "LevelInfo", "Pawn", "PlayerPawn", "Decoration", "Carcass",
		"Inventory", "Projectile", "SpawnNotify", "Brush", "Mover", "Light", "NavigationPoint", "PathNode", "PlayerStart",
		"Keypoint", "InterpolationPoint", "Camera", "Weapon" };

	void Bind()
	{
		// Bound once per manager of the worlds: a new one has classes without the handlers.
		static uint64_t boundSerial = 0;
		if (boundSerial == CollisionWorld::PackagesSerial())
			return;
		boundSerial = CollisionWorld::PackagesSerial();
		UClass* actor = WorldEventRecorder::EngineClass("Actor");
		for (const RecordedEvent& event : Events)
		{
			UFunction* handler = NewField<UFunction>(event.Name);
			std::vector<UProperty*> parms;
			std::string args = event.Args;
			for (size_t i = 0; i < args.size(); i++)
			{
				UProperty* parm = nullptr;
				if (args[i] == 'o')
					parm = NewProperty<UObjectProperty>("Other" + std::to_string(i));
				else if (args[i] == 'f')
					parm = NewProperty<UFloatProperty>("Time" + std::to_string(i));
				else
					parm = NewProperty<UObjectProperty>("Vector" + std::to_string(i)); // natives take their arguments as values
				// 0x80 is the flag that WindowFixture.cpp names Parm, and 0x400 below is its
				// ReturnParm.
				parm->PropertyFlags = 0x80;
				parms.push_back(parm);
			}
			// The result comes after the arguments, so the handler finds it at
			// values[args.size()].
			if (event.Returns)
			{
				UProperty* result = event.Returns == 'o' ? static_cast<UProperty*>(NewProperty<UObjectProperty>("ReturnValue"))
														 : static_cast<UProperty*>(NewProperty<UBoolProperty>("ReturnValue"));
				result->PropertyFlags = 0x80 | 0x400;
				parms.push_back(result);
			}
			// Linked as SetChildren links them, for a list of any length.
			for (size_t i = 0; i < parms.size(); i++)
				(i ? static_cast<UField*>(parms[i - 1])->Next : handler->Children) = parms[i];
			handler->FunctionFlags = UFunction::FunctionNative;
			handler->DeclaringStruct = actor;
			// The layout runs after the parameters are linked into Children and the flags and
			// declaring class are set.
			handler->LayoutProperties();
			handler->UseNativeLocals();
			actor->FunctionsByName[handler->Name] = handler;
			// The native function outlives this loop, so it captures its own copies of the name,
			// the arguments and the return kind.
			std::string name = event.Name;
			char returns = event.Returns;
			NativeFunctions::RegisterNativeFunc(actor->Name, handler->Name, 0, [name, args, returns](UObject* self, ExpressionValue* values) {
				if (!Current)
					return;
				std::string line = "event " + name + " " + self->Name.ToString();
				for (size_t i = 0; i < args.size(); i++)
					line += " " + ArgumentText(args[i], values[i]);
				// Recorded before OnEvent runs, so events that the callback itself raises appear
				// after the one that caused them.
				Current->Lines.push_back(line);
				WorldEventRecorder* recorder = Current;
				// The callback gets an object only when the last argument is one: the second
				// argument of HitWall (vo), but null for Landed (v) and Tick (f).
				UObject* argument = !args.empty() && args.back() == 'o' ? values[args.size() - 1].ToObject() : nullptr;
				if (recorder->OnEvent)
					recorder->OnEvent(name, self, argument);
				// The lookup comes after OnEvent, so the callback can still set the answer for the
				// very call it is handling. The key is the event and the receiver's name with one
				// space between them.
				std::string key = name + " " + self->Name.ToString();
				if (returns == 'o')
				{
					auto answer = recorder->Answers.find(key);
					*static_cast<UObject**>(values[args.size()].ValuePtr) = answer == recorder->Answers.end() ? nullptr : answer->second;
				}
				else if (returns == 'b')
				{
					auto answer = recorder->Results.find(key);
					// Without an entry the value slot is left as the caller prepared it.
					if (answer != recorder->Results.end())
						values[args.size()] = answer->second;
				}
			});
		}
		// All 64 bits are set, so no event is filtered out by these classes' masks.
		for (const char* name : ProbedClasses)
			WorldEventRecorder::EngineClass(name)->ProbeMask = ~uint64_t(0);
	}
}

WorldEventRecorder::WorldEventRecorder()
{
	// Checked before Current is touched: when this throws, the destructor does not run and the
	// first recorder stays in place.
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
	// Swapping with an empty list hands over the lines and leaves Lines empty for the next
	// stretch.
	lines.swap(Lines);
	return lines;
}

UClass* WorldEventRecorder::EngineClass(const std::string& name)
{
	UClass* cls = CollisionWorld::Packages().FindClass(NameString("Engine." + name));
	if (!cls)
		throw std::runtime_error("no class Engine." + name);
	// Loaded before it is returned, as callers go on to change the class, such as its ProbeMask
	// and functions.
	cls->LoadNow();
	return cls;
}
