#include "Support/MiniGameEvents.h"

#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UActor.h"
#include "UObject/UClass.h"
#include "UObject/UInfo.h"
#include "UObject/UPawn.h"
#include "Utils/URL.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"

#include <cstdio>
#include <stdexcept>

namespace
{
	MiniGameEvents* Current = nullptr;

	using Handler = void (*)(MiniGameEvents& events, UObject* self, ExpressionValue* args);

	void None(MiniGameEvents&, UObject*, ExpressionValue*)
	{
	}

	void InitGame(MiniGameEvents& events, UObject*, ExpressionValue* args)
	{
		if (!events.InitGameError.empty())
			args[1].Store(ExpressionValue::StringValue(events.InitGameError));
	}

	void PreLogin(MiniGameEvents& events, UObject*, ExpressionValue* args)
	{
		args[1].Store(ExpressionValue::StringValue(events.PreLoginError));
		args[2].Store(ExpressionValue::StringValue(events.PreLoginFailCode));
	}

	UClass* FindClass(const char* path)
	{
		UClass* cls = RequireRunningPackages().FindClass(NameString(path));
		if (!cls)
			throw std::runtime_error(std::string("mini game: no class ") + path);
		return cls;
	}

	void Login(MiniGameEvents& events, UObject* self, ExpressionValue* args)
	{
		if (!events.LoginError.empty())
			args[2].Store(ExpressionValue::StringValue(events.LoginError));
		if (events.LoginReturnsNone)
			return;
		if (events.LoginAnswer)
		{
			args[4].Store(ExpressionValue::ObjectValue(events.LoginAnswer));
			return;
		}
		UActor* game = UObject::Cast<UActor>(self);
		UClass* cls = UObject::TryCast<UClass>(args[3].ToObject());
		UPawn* pawn = UObject::Cast<UPawn>(game->Spawn(cls ? cls : FindClass("MiniGame.MiniPlayer")));
		// The options text is "?key=value" pieces; a URL reads them.
		std::string name = URL("x" + args[1].ToString()).GetOption("Name");
		UActor* info = game->Spawn(FindClass("Engine.PlayerReplicationInfo"), pawn);
		info->Value<std::string>(PropOffsets_PlayerReplicationInfo.PlayerName) = name.empty() ? "Player" : name;
		pawn->PlayerReplicationInfo() = UObject::Cast<UPlayerReplicationInfo>(info);
		// A player class's defaults mark its pawns as players.
		pawn->bIsPlayer() = true;
		args[4].Store(ExpressionValue::ObjectValue(pawn));
	}

	// The camera of a MiniViewer: itself, at (10, 20, 30), turned (100, 200, 300).
	void PlayerCalcView(MiniGameEvents&, UObject* self, ExpressionValue* args)
	{
		args[0].Store(ExpressionValue::ObjectValue(self));
		args[1].Store(ExpressionValue::VectorValue(vec3(10.0f, 20.0f, 30.0f)));
		args[2].Store(ExpressionValue::RotatorValue(Rotator(100, 200, 300)));
	}

	void BeginPlay(MiniGameEvents&, UObject* self, ExpressionValue*)
	{
		if (self->IsA(NameString("MiniSpawner")))
			UObject::Cast<UActor>(self)->Spawn(FindClass("MiniGame.MiniSpark"));
	}

	// An argument of a recorded call as text; "-" for one the caller did not give.
	std::string ArgumentText(const ExpressionValue& value)
	{
		char number[32];
		switch (value.GetType())
		{
		case ExpressionValueType::Byte: return std::to_string(value.ToByte());
		case ExpressionValueType::Int: return std::to_string(value.ToInt());
		case ExpressionValueType::Bool: return value.ToBool() ? "True" : "False";
		case ExpressionValueType::Float: snprintf(number, sizeof(number), "%f", value.ToFloat()); return number;
		case ExpressionValueType::String: return value.ToString();
		case ExpressionValueType::Name: return value.ToName().ToString();
		default: return "-";
		}
	}

	void Record(MiniGameEvents& events, const std::string& line)
	{
		events.Lines.push_back(line);
		if (events.OnLine)
			events.OnLine(line);
	}

	// An exec function or console event taking argCount arguments, recorded as prefix, name, arguments.
	void BindRecorded(const char* cls, const char* function, const std::string& prefix, size_t argCount)
	{
		std::string name = function;
		NativeFunctions::RegisterNativeFunc(NameString(cls), NameString(function), 0, [=](UObject*, ExpressionValue* args) {
			if (!Current)
				return;
			std::string line = prefix + name;
			for (size_t i = 0; i < argCount; i++)
				line += " " + ArgumentText(args[i]);
			Record(*Current, line);
			if (name == "KeyEvent" && args[0].ToByte() == Current->ConsoleTakesKey)
				args[3].Store(ExpressionValue::BoolValue(true));
		});
	}

	struct Recorded
	{
		const char* Class;
		const char* Function;
		const char* Prefix;
		size_t ArgCount;
	};

	const Recorded RecordedCalls[] = {
		{ "MiniPlayer", "Jump", "exec ", 0 }, { "MiniPlayer", "Fire", "exec ", 0 }, { "MiniPlayer", "MiniSay", "exec ", 2 },
		{ "MiniPlayer", "MiniTypes", "exec ", 5 }, { "MiniPlayer", "MiniAim", "exec ", 1 }, { "MiniPlayer", "MiniBoth", "exec ", 0 },
		{ "MiniPlayer", "MiniHidden", "exec ", 0 }, { "MiniConsole", "MiniBoth", "console exec ", 0 },
		{ "MiniConsole", "MiniHidden", "console exec ", 0 }, { "MiniConsole", "KeyEvent", "console ", 3 },
		{ "MiniConsole", "KeyType", "console ", 1 },
	};

	struct Binding
	{
		const char* Class;
		const char* Event;
		Handler Run;
	};

	const char* const BeginPlayEvents[] = { "PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState", "PostPostBeginPlay" };
	const char* const ActorClasses[] = { "MiniGameInfo", "MiniPlayer", "MiniItem", "MiniActor" };

	const Binding Bindings[] = {
		{ "MiniGameInfo", "InitGame", InitGame }, { "MiniGameInfo", "DetailChange", None }, { "MiniGameInfo", "PreLogin", PreLogin },
		{ "MiniGameInfo", "Login", Login }, { "MiniGameInfo", "AcceptInventory", None }, { "MiniGameInfo", "PostLogin", None },
		{ "MiniPlayer", "Possess", None }, { "MiniPlayer", "TravelPreAccept", None }, { "MiniPlayer", "TravelPostAccept", None },
		{ "MiniItem", "TravelPreAccept", None }, { "MiniItem", "TravelPostAccept", None },
		{ "MiniViewer", "PlayerCalcView", PlayerCalcView }, { "MiniOddViewer", "PlayerCalcView", PlayerCalcView },
	};

	void Bind(const char* cls, const char* event, Handler run)
	{
		std::string eventName = event;
		NativeFunctions::RegisterNativeFunc(NameString(cls), NameString(event), 0, [eventName, run](UObject* self, ExpressionValue* args) {
			if (!Current)
				return;
			MiniGameEvents& events = *Current;
			Record(events, "event " + self->Name.ToString() + " " + eventName);
			run(events, self, args);
		});
	}
}

MiniGameEvents::MiniGameEvents()
{
	if (Current)
		throw std::logic_error("one mini game event recorder at a time");
	for (const char* cls : ActorClasses)
	{
		for (const char* event : BeginPlayEvents)
			Bind(cls, event, std::string(event) == "BeginPlay" ? BeginPlay : None);
	}
	for (const Binding& binding : Bindings)
		Bind(binding.Class, binding.Event, binding.Run);
	for (const Recorded& call : RecordedCalls)
		BindRecorded(call.Class, call.Function, call.Prefix, call.ArgCount);
	Current = this;
}

MiniGameEvents::~MiniGameEvents()
{
	Current = nullptr;
}
