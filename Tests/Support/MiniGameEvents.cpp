/*
 * Stands in for the scripts of a small test game: it registers native functions under class and
 * event names, and when the engine calls one, it adds a line of text to the live recorder and may
 * answer through the argument array. The constructor does the registering and publishes itself in
 * one shared pointer, which the registered functions read at call time, so they do nothing without
 * a recorder. Login spawns the player and may choose its HUD class; the player's render event
 * later spawns that HUD and passes the canvas on to it. The fields a test sets on the recorder
 * steer the login answers.
 */
#include "Support/MiniGameEvents.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/Resources/UFont.h"
#include "UObject/UClass.h"
#include "UObject/World/UInfo.h"
#include "UObject/World/UPawn.h"
#include "Utils/URL.h"
#include "VM/CallEvent.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace
{
	// The registered functions outlive a recorder, so they look it up here on each call instead of
	// capturing it, and return at once when it is null.
	MiniGameEvents* Current = nullptr;

	using Handler = void (*)(MiniGameEvents& events, UObject* self, ExpressionValue* args);

	void None(MiniGameEvents&, UObject*, ExpressionValue*)
	{
	}

	// The error argument is written only when a text is set; otherwise the caller's value stays.
	void InitGame(MiniGameEvents& events, UObject*, ExpressionValue* args)
	{
		events.InitGameOptions.push_back(args[0].ToString());
		if (!events.InitGameError.empty())
			args[1].Store(ExpressionValue::StringValue(events.InitGameError));
	}

	void PreLogin(MiniGameEvents& events, UObject*, ExpressionValue* args)
	{
		// Both answers are stored even when empty, replacing whatever the caller had in them.
		args[1].Store(ExpressionValue::StringValue(events.PreLoginError));
		args[2].Store(ExpressionValue::StringValue(events.PreLoginFailCode));
	}

	// Throws on an unknown path, so callers use the result without a null check.
	UClass* FindClass(const char* path)
	{
		UClass* cls = RequireRunningPackages().FindClass(NameString(path));
		if (!cls)
			throw std::runtime_error(std::string("mini game: no class ") + path);
		return cls;
	}

	// Reads the options from args[1] and the player class from args[3]; the error goes out in
	// args[2] and the player in args[4]. The checks run in order, and the first that returns
	// decides the answer.
	void Login(MiniGameEvents& events, UObject* self, ExpressionValue* args)
	{
		// Setting the error does not end the login: a pawn is still spawned and returned with it,
		// unless a check below returns first.
		if (!events.LoginError.empty())
			args[2].Store(ExpressionValue::StringValue(events.LoginError));
		if (events.LoginReturnsNone)
			return;
		// The map is told by the name of the package that holds the game object.
		if (events.LoginFailsOnMaps.count(self->Package->Name.ToString()))
		{
			args[2].Store(ExpressionValue::StringValue("No starting spot for the player"));
			return;
		}
		if (events.LoginAnswer)
		{
			// This actor is handed back as it is: no spawn, no PlayerReplicationInfo, no name.
			args[4].Store(ExpressionValue::ObjectValue(events.LoginAnswer));
			return;
		}
		UActor* game = UObject::Cast<UActor>(self);
		UClass* cls = UObject::TryCast<UClass>(args[3].ToObject());
		// An args[3] that is None or not a class falls back to MiniPlayer.
		UPawn* pawn = UObject::Cast<UPawn>(game->Spawn(cls ? cls : FindClass("MiniGame.MiniPlayer")));
		// The options text is "?key=value" pieces; a URL reads them.
		std::string name = URL("x" + args[1].ToString()).GetOption("Name");
		UActor* info = game->Spawn(FindClass("Engine.PlayerReplicationInfo"), pawn);
		info->Value<std::string>(PropOffsets_PlayerReplicationInfo.PlayerName) = name.empty() ? "Player" : name;
		pawn->PlayerReplicationInfo() = UObject::Cast<UPlayerReplicationInfo>(info);
		// A player class's defaults mark its pawns as players.
		pawn->bIsPlayer() = true;
		// The "x" puts something ahead of the first "?": "?HUD=A.B" is read as "x?HUD=A.B" and
		// gives "A.B". A class name that cannot be found throws.
		std::string hud = URL("x" + args[1].ToString()).GetOption("HUD");
		if (!hud.empty())
			pawn->Value<UObject*>(PropOffsets_PlayerPawn.HUDType) = FindClass(hud.c_str());
		args[4].Store(ExpressionValue::ObjectValue(pawn));
	}

	// The camera of a MiniViewer: itself, at (10, 20, 30), turned (100, 200, 300).
	void PlayerCalcView(MiniGameEvents&, UObject* self, ExpressionValue* args)
	{
		args[0].Store(ExpressionValue::ObjectValue(self));
		args[1].Store(ExpressionValue::VectorValue(vec3(10.0f, 20.0f, 30.0f)));
		args[2].Store(ExpressionValue::RotatorValue(Rotator(100, 200, 300)));
	}

	// A native of the running game's registry called as a script calls it: the arguments in order, the ones
	// left out not given.
	void CallNative(UObject* self, const char* cls, const char* function, int32_t index, std::vector<ExpressionValue> args)
	{
		// The vector must hold as many values as the native reads, since only a bare pointer is
		// passed on.
		NativeFunctions::FindImplementation(NameString(cls), NameString(function), index)(self, args.data());
	}

	UObject* HudObject(const char* cls, const char* name)
	{
		Package* package = RequireRunningPackages().GetPackage(NameString("MiniHUD"));
		return package->GetUObject(NameString(cls), NameString(name));
	}

	// The player's PostRender as the games' player scripts have it: the HUD of its HUDType, spawned the
	// first time, draws the frame's heads-up display.
	void PlayerPostRender(MiniGameEvents&, UObject* self, ExpressionValue* args)
	{
		UActor* player = UObject::Cast<UActor>(self);
		// A reference into the player's own property, so the spawned HUD is kept there and later
		// frames reuse it.
		UObject*& hud = player->Value<UObject*>(PropOffsets_PlayerPawn.myHUD);
		if (!hud)
		{
			// Looked up only while there is no HUD: changing HUDType after the spawn has no effect
			// here.
			UClass* type = UObject::TryCast<UClass>(player->Value<UObject*>(PropOffsets_PlayerPawn.HUDType));
			if (!type)
				return;
			hud = player->Spawn(type, player);
		}
		ExpressionValue canvas = ExpressionValue::ObjectValue(args[0].ToObject());
		CallEvent(hud, EventName::PostRender, ArrayView<ExpressionValue>(&canvas, 1));
	}

	// The MiniHUD: at (16, 16) a 32 x 32 icon, then "HEALTH 100" in the HUD font beside it, white, normal style.
	void HudPostRender(MiniGameEvents&, UObject*, ExpressionValue* args)
	{
		UCanvas* canvas = UObject::TryCast<UCanvas>(args[0].ToObject());
		if (!canvas)
			return;
		canvas->Style() = 1;
		canvas->DrawColor() = Color(255, 255, 255, 255);
		canvas->CurX() = 16;
		canvas->CurY() = 16;
		auto f = [](float value) { return ExpressionValue::FloatValue(value); };
		// The 16 x 16 texels from the texture's corner are stretched to 32 x 32 pixels, two pixels
		// a texel each way.
		CallNative(canvas, "Canvas", "DrawTile", 466,
			{ ExpressionValue::ObjectValue(HudObject("Texture", "HUDIcon")), f(32), f(32), f(0), f(0), f(16), f(16) });
		// The icon spans x 16 to 48, so the text starts 8 pixels to its right. Setting both
		// coordinates again makes the place independent of where DrawTile leaves them.
		canvas->CurX() = 56;
		canvas->CurY() = 28;
		canvas->Font() = UObject::Cast<UFont>(HudObject("Font", "HUDFont"));
		CallNative(canvas, "Canvas", "DrawText", 465, { ExpressionValue::StringValue("HEALTH 100"), ExpressionValue::BoolValue(false) });
	}

	// Bound for several classes, hence the IsA test. The spawner's own line is already recorded
	// when the spark is spawned.
	void BeginPlay(MiniGameEvents&, UObject* self, ExpressionValue*)
	{
		if (self->IsA(NameString("MiniSpawner")))
			UObject::Cast<UActor>(self)->Spawn(FindClass("MiniGame.MiniSpark"));
	}

	// An argument of a recorded call as text; "-" for one the caller did not give.
	std::string ArgumentText(const ExpressionValue& value)
	{
		char number[32];
		// Floats keep six decimals while vectors drop trailing zeros: 0.5 gives "0.500000", but
		// (1, 2.5, 0) gives "1,2.5,0". Tests comparing lines depend on these forms.
		switch (value.GetType())
		{
		case ExpressionValueType::Byte: return std::to_string(value.ToByte());
		case ExpressionValueType::Int: return std::to_string(value.ToInt());
		case ExpressionValueType::Bool: return value.ToBool() ? "True" : "False";
		case ExpressionValueType::Float: snprintf(number, sizeof(number), "%f", value.ToFloat()); return number;
		case ExpressionValueType::String: return value.ToString();
		case ExpressionValueType::Name: return value.ToName().ToString();
		case ExpressionValueType::Object: return value.ToObject() ? value.ToObject()->Name.ToString() : "None";
		case ExpressionValueType::Vector:
		{
			char vector[128];
			snprintf(vector, sizeof(vector), "%g,%g,%g", value.ToVector().x, value.ToVector().y, value.ToVector().z);
			return vector;
		}
		// Types without a case above also end up as "-".
		default: return "-";
		}
	}

	void Record(MiniGameEvents& events, const std::string& line)
	{
		// Stored before the callback runs, so OnLine already finds the line in Lines.
		events.Lines.push_back(line);
		if (events.OnLine)
			events.OnLine(line);
	}

	// An exec function or console event taking argCount arguments, recorded as prefix, name, arguments.
	void BindRecorded(const char* cls, const char* function, const std::string& prefix, size_t argCount)
	{
		// The lambda outlives this call, so it holds copies of the name and prefix.
		std::string name = function;
		NativeFunctions::RegisterNativeFunc(NameString(cls), NameString(function), 0, [=](UObject*, ExpressionValue* args) {
			if (!Current)
				return;
			std::string line = prefix + name;
			for (size_t i = 0; i < argCount; i++)
				line += " " + ArgumentText(args[i]);
			Record(*Current, line);
			// KeyEvent records three arguments; args[3] is its result, left untouched for other
			// keys. This runs after Record, so a ConsoleTakesKey changed in OnLine already counts.
			if (name == "KeyEvent" && args[0].ToByte() == Current->ConsoleTakesKey)
				args[3].Store(ExpressionValue::BoolValue(true));
		});
	}

	struct Recorded
	{
		const char* Class;
		const char* Function;
		const char* Prefix;
		// How many arguments are read from the caller's array, so it must not exceed what the
		// function is called with.
		size_t ArgCount;
	};

	// A line does not name the class; the prefix tells "exec MiniBoth" of the player from "console
	// exec MiniBoth" of the console.
	const Recorded RecordedCalls[] = {
		{ "MiniPlayer", "Jump", "exec ", 0 }, { "MiniPlayer", "Fire", "exec ", 0 }, { "MiniPlayer", "MiniSay", "exec ", 2 },
		{ "MiniPlayer", "MiniTypes", "exec ", 5 }, { "MiniPlayer", "MiniAim", "exec ", 1 }, { "MiniPlayer", "MiniTurn", "exec ", 1 },
		{ "MiniPlayer", "MiniBoth", "exec ", 0 }, { "MiniPlayer", "Say", "exec ", 1 }, { "MiniPlayer", "KillAll", "exec ", 1 },
		{ "MiniPlayer", "ViewClass", "exec ", 2 }, { "MiniPlayer", "MiniPick", "exec ", 2 },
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

	// An event bound to None is still recorded; it just has no further effect.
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
			// Recorded before the handler runs, so Login's line comes ahead of those from the
			// begin-play events of the pawn it spawns.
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
		// Five events on four classes make 20 bindings; all but BeginPlay merely record.
		for (const char* event : BeginPlayEvents)
			Bind(cls, event, std::string(event) == "BeginPlay" ? BeginPlay : None);
	}
	for (const Binding& binding : Bindings)
		Bind(binding.Class, binding.Event, binding.Run);
	for (const Recorded& call : RecordedCalls)
		BindRecorded(call.Class, call.Function, call.Prefix, call.ArgCount);
	// The render events come every frame and are not recorded.
	for (const Binding& binding : { Binding{ "MiniPlayer", "PostRender", PlayerPostRender }, Binding{ "MiniHUD", "PostRender", HudPostRender } })
	{
		// The handler is copied out because the list the loop walks is a temporary, gone once the
		// loop ends.
		Handler run = binding.Run;
		NativeFunctions::RegisterNativeFunc(NameString(binding.Class), NameString(binding.Event), 0, [run](UObject* self, ExpressionValue* args) {
			if (Current)
				run(*Current, self, args);
		});
	}
	// Set last: if a registration throws, no destructor runs, and the pointer would otherwise keep
	// naming a dead object.
	Current = this;
}

MiniGameEvents::~MiniGameEvents()
{
	// Silences the functions still registered and lets another recorder be made.
	Current = nullptr;
}
