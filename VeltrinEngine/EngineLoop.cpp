// The game loop: the start of a game, one frame after another, and the shutdown.

#include "Engine.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UConsole.h"
#include "UObject/UFunction.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "UObject/UStructProperty.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/Clock.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include <algorithm>
#include <optional>

// Carries a game from launch to exit: Run starts it, repeats RunFrame until that returns false,
// and on an error saves, closes the window and passes the error on. A frame measures and scales
// the time, ticks the levels, asks the script for the camera and draws. Pending saves and travel
// are served only after that, so a level is not replaced while it ticks. The steps share Maps,
// Pending, Time and Session, and code that rebinds Maps.CurrentLevel has to call
// UpdateRunningWorld afterwards.
void Engine::Run()
{
	LogMessage("Game: " + Session.LaunchInfo.Title + " (Version: " + Session.LaunchInfo.VersionText + ")");
	try
	{
		StartGame();
		while (RunFrame())
		{
		}
	}
	catch (...)
	{
		// The caller gets the error; the desktop gets its pointer back, the settings and saves made so far
		// reach the ini files, and the dead window goes first.
		if (Window())
			Window()->ReleasePointerCapture();
		// An error escaping from the save would take the place of the one being handled and skip
		// the closing of the window, so both handlers only log it.
		try
		{
			SaveConfiguration();
		}
		catch (const std::exception& error)
		{
			LogMessage(std::string("Could not save the configuration: ") + error.what());
		}
		catch (...)
		{
			LogMessage("Could not save the configuration");
		}
		CloseWindow();
		throw;
	}
}

// The order matters: the settings are read before the window opens, the renderer needs the
// window's device, and the entry map goes first because LoadEntryMap empties the current level
// that the start map then fills.
void Engine::StartGame()
{
	LoadEngineSettings();
	LoadKeyBindings();
	LogMessage("Loaded key bindings");
	LogSystemFileHashes();
	OpenWindow();
	Objects.AudioDev->InitDevice();
	OwnedRender = std::make_unique<RenderSubsystem>(Window()->GetRenderDevice());
	if (Session.LaunchInfo.EngineVersion >= 220 && !Objects.Client->StartupFullscreen)
		Objects.Viewport->bWindowsMouseAvailable() = true;
	Window()->SetPointerCapture();
	if (IsKlingonHonorGuard(Session.LaunchInfo))
		PlayMovie({ "playavi", "INTRO.AVI", "N" });
	if (!Session.LaunchInfo.NoEntryMap)
		LoadEntryMap();

	URL url = GetStartURL();
	if (url.Map.empty())
		Exception::Throw("No start map: the system ini names no LocalMap in section [URL], and no start URL was given");
	LoadMap(url, {});
	LoginPlayer();

	// UpdatePlayerCamera passes these as the types of the script's out-parameters, so they must
	// exist before the first frame. The two struct properties get their struct there, from the
	// script's own declaration.
	Camera.CameraActorScratchProperty = GC::New<UObjectProperty>(NameString(), nullptr, ObjectFlags::Native);
	Camera.CameraLocationScratchProperty = GC::New<UStructProperty>(NameString(), nullptr, ObjectFlags::Native);
	Camera.CameraRotationScratchProperty = GC::New<UStructProperty>(NameString(), nullptr, ObjectFlags::Native);
	Time.ZoneDilationFactor = 1.0f;
}

void Engine::LoadEngineSettings()
{
	// On the first run the system's own ini copy did not exist yet: the settings come from the sections
	// of the game's own client and devices.
	bool firstRun = Packages()->Config().IniCopyMissing;
	Objects.Client->LoadConfig(firstRun ? NameString("WinDrv.WindowsClient") : NameString());
	Objects.AudioDev->LoadConfig(firstRun ? NameString("Galaxy.GalaxyAudioSubsystem") : NameString());
	Objects.RenderDev->LoadConfig(firstRun ? NameString("D3DDrv.Direct3DRenderDevice") : NameString());
	Session.WindowSystem = Packages()->Config().GetIniValue(NameString("System"), NameString("Engine.VeltrinWindowSystem"), NameString("WindowSystem"), "SDL2");
	// Set only after the LoadConfig calls: if one of them throws, SaveConfiguration sees false and
	// does not write half-read settings to the ini.
	Session.SettingsLoaded = true;
	LogMessage("Loaded Engine settings");
}

// Returns the real seconds since the last call and restarts the measure. A caller can drop the
// result to leave out time that is not play, as PlayMovie does around a film.
float Engine::CalcFrameDeltaTime()
{
	uint64_t now = Clock::SteadyMicroseconds();
	float deltaTime = 0.0f;
	if (Time.LastFrameTime != 0)
	{
		// A clock that goes back gives no time rather than a huge one.
		uint64_t elapsed = now > Time.LastFrameTime ? now - Time.LastFrameTime : 0;
		// Capped at one second, so a long stall does not become one huge step: 16,000 microseconds
		// give 0.016, while 3,500,000 give 1.0 and the other 2.5 seconds are dropped.
		deltaTime = static_cast<float>(std::min(1.0, static_cast<double>(elapsed) / 1000000.0));
	}
	Time.LastFrameTime = now;
	return deltaTime;
}

float Engine::ScaleDeltaTime(ULevelInfo* levelInfo, float deltaTime) const
{
	float dilation = Time.ZoneDilationFactor * levelInfo->TimeDilation();
	if (dilation > 25.0f)
		dilation = 25.0f;
	else if (dilation < 0.0025f)
		dilation = 0.0025f;
	return dilation * deltaTime;
}

void Engine::UpdateZoneDilationFactor()
{
	if (!IsUnreal227(Session.LaunchInfo))
		return;
	UPlayerPawn* pawn = Objects.Viewport->Actor();
	UPlayerReplicationInfo* info = pawn ? pawn->PlayerReplicationInfo().Get() : nullptr;
	UZoneInfo* zone = info ? UObject::TryCast<UZoneInfo>(info->Value<UObject*>(PropOffsets_PlayerReplicationInfo.PlayerZone)) : nullptr;
	// Without a pawn, replication info or zone the last factor stays in force, so time does not
	// jump back to normal speed while no zone is known.
	if (zone)
		Time.ZoneDilationFactor = zone->ZoneTimeDilation();
}

bool Engine::RunFrame()
{
	// Checked at the top, so a quit asked for during a frame lets that frame finish its ticks,
	// saves and travel; false then ends the loop in Run.
	if (Session.QuitRequested)
	{
		ShutdownGame();
		return false;
	}

	UpdateZoneDilationFactor();
	float deltaTime = CalcFrameDeltaTime();
	// While the entry map is itself the current level it must not advance twice in one frame; only
	// a separate one gets its own time and tick.
	bool separateEntry = Maps.EntryLevel.Level && Maps.EntryLevel.Level != Maps.CurrentLevel.Level;
	float entryDelta = Maps.EntryLevel.Level ? ScaleDeltaTime(Maps.EntryLevel.LevelInfo, deltaTime) : 0.0f;
	float levelDelta = ScaleDeltaTime(Maps.CurrentLevel.LevelInfo, deltaTime);
	Time.RealTime += deltaTime;
	if (separateEntry)
		Maps.EntryLevel.LevelInfo->TimeSeconds() += entryDelta;
	ULevelInfo* levelInfo = Maps.CurrentLevel.LevelInfo;
	levelInfo->TimeSeconds() += levelDelta;
	Logger::Get().Time = levelInfo->TimeSeconds();

	// The calendar fields as the games' scripts read them: the four-digit year, months 1 to 12, days of the
	// week from Sunday (0) to Saturday (6).
	std::tm now = Clock::LocalTime();
	levelInfo->Year() = now.tm_year + 1900;
	levelInfo->Month() = now.tm_mon + 1;
	levelInfo->Day() = now.tm_mday;
	levelInfo->DayOfWeek() = now.tm_wday;
	levelInfo->Hour() = now.tm_hour;
	levelInfo->Minute() = now.tm_min;
	levelInfo->Second() = now.tm_sec;
	levelInfo->Millisecond() = 0;
	if (Session.LaunchInfo.EngineVersion >= 436)
	{
		levelInfo->bDropDetail() = false;
		levelInfo->bAggressiveLOD() = false;
	}

	{
		// The tick's share of the frame, when the renderer measures the frames.
		std::optional<FrameTimer> tick;
		if (Render())
			tick.emplace(Render()->Times, &FrameTimes::Tick);
		UpdateInput(deltaTime);
		// Read after the input step, so a pause set by a key already holds for this frame's level
		// ticks. The console and the root window still get their Tick while paused.
		Session.Paused = !levelInfo->Pauser().empty();
		ExpressionValue tickArgs[1] = { ExpressionValue::FloatValue(levelDelta) };
		CallEvent(Objects.Console, EventName::Tick, ArrayView<ExpressionValue>(tickArgs, 1));
		if (separateEntry)
			Maps.EntryLevel.Level->Tick(Session.Paused, entryDelta);
		Maps.CurrentLevel.Level->Tick(Session.Paused, levelDelta);
		if (Extension.RootWindow)
			Extension.RootWindow->Tick(levelDelta);
		UpdatePlayerCamera();

		Objects.AudioDev->SetViewport(Objects.Viewport);
		Objects.AudioDev->Update();
		Objects.Viewport->ViewX = 0;
		Objects.Viewport->ViewY = 0;
		Objects.Viewport->SizeX = Window() ? Window()->GetPixelWidth() : 0;
		Objects.Viewport->SizeY = Window() ? Window()->GetPixelHeight() : 0;
	}
	if (Render())
		Render()->DrawGame(levelDelta);

	if (Pending.PendingSaveSlot != PendingRequests::NoSaveSlot)
	{
		SaveGame(Pending.PendingSaveSlot, Pending.PendingSaveDescription);
		Pending.PendingSaveSlot = PendingRequests::NoSaveSlot;
		Pending.PendingSaveDescription.clear();
	}
	// Must stay after the last use of levelInfo, since each of these calls can unload the level it
	// belongs to. A level switch served first also clears Pending.TravelURL, so a client travel
	// asked for earlier in the frame is not served on top of it.
	ServeLevelTravel(levelDelta);
	ServeClientTravel();
	ServeEntryTravel();

	Time.FrameCount++;
	if (Hooks.FrameObserver)
		Hooks.FrameObserver(FrameReport { Time.FrameCount, deltaTime, levelDelta });
	return true;
}

void Engine::UpdatePlayerCamera()
{
	UPlayerPawn* actor = Objects.Viewport->Actor();
	UFunction* calcView = actor ? FindEventFunction(actor, NameString("PlayerCalcView")) : nullptr;
	if (!calcView)
		return;
	// The script's out-parameters land in the camera fields: only a declaration of the shape
	// (actor, vector, rotator) can take them.
	const Array<UProperty*>& parms = calcView->Properties;
	// Gives null when the parameter is missing or not a struct, so a function with too few
	// parameters fails the check below.
	auto structOf = [&](size_t index) -> UStruct* {
		UStructProperty* prop = index < parms.size() ? UObject::TryCast<UStructProperty>(parms[index]) : nullptr;
		return prop ? prop->Struct : nullptr;
	};
	UStruct* locationType = structOf(1);
	UStruct* rotationType = structOf(2);
	if (!locationType || !rotationType || locationType->Name != NameString("Vector") || rotationType->Name != NameString("Rotator"))
		return;
	Camera.CameraLocationScratchProperty->SetStruct(locationType);
	Camera.CameraRotationScratchProperty->SetStruct(rotationType);

	UObject* viewActor = actor;
	// The pawn's own view is the starting value, and it stands for whatever the script leaves
	// unwritten.
	Camera.CameraLocation = actor->Location();
	Camera.CameraRotation = actor->Rotation();
	Camera.CameraFovAngle = actor->FovAngle();
	ExpressionValue args[3] = { ExpressionValue::Variable(&viewActor, Camera.CameraActorScratchProperty),
		ExpressionValue::Variable(&Camera.CameraLocation, Camera.CameraLocationScratchProperty),
		ExpressionValue::Variable(&Camera.CameraRotation, Camera.CameraRotationScratchProperty) };
	Camera.CameraActor = actor;
	CallEvent(actor, EventName::PlayerCalcView, ArrayView<ExpressionValue>(args, 3));
	Camera.CameraActor = UObject::TryCast<UActor>(viewActor);
}

// Counts down in dilated time, so a level at half speed takes twice as many real seconds to
// switch. With 0.03 left and steps of 0.016, the first frame leaves 0.014 and waits; the next one
// goes below zero and switches.
void Engine::ServeLevelTravel(float deltaTime)
{
	ULevelInfo* levelInfo = Maps.CurrentLevel.LevelInfo;
	if (levelInfo->NextURL().empty())
		return;
	float& countdown = levelInfo->Value<float>(PropOffsets_LevelInfo.NextSwitchCountdown);
	countdown -= deltaTime;
	if (countdown > 0.0f)
		return;

	URL next(levelInfo->NextURL());
	if (next.HasOption("restart"))
	{
		Pending.TravelType = TravelType::Relative;
		// LoadMap takes both arguments by value, so the URL and the travel data survive the
		// unloading of the level they are read from.
		LoadMap(levelInfo->LevelURL, Maps.CurrentLevel.Level->TravelInfo);
	}
	else
	{
		std::map<std::string, std::string> travel;
		if (levelInfo->bNextItems())
		{
			Pending.TravelType = TravelType::Relative;
			travel = CollectTravelInfo(true);
		}
		else
			Pending.TravelType = TravelType::Absolute;
		// The switch is served once: a level that goes on after a failed one does not ask for it again.
		levelInfo->NextURL().clear();
		TravelOrStay(URL(levelInfo->LevelURL, next), std::move(travel));
		return;
	}
	LoginPlayer();
}

void Engine::ServeClientTravel()
{
	if (Pending.TravelURL.HasOption("restart"))
	{
		LoadMap(Maps.CurrentLevel.LevelInfo->LevelURL, Maps.CurrentLevel.Level->TravelInfo);
		LoginPlayer();
	}
	else if (Pending.TravelURL.HasOption("load"))
	{
		if (LoadGame(Pending.TravelURL))
			PossessSavedPlayer();
	}
	else if (!Pending.TravelURL.Map.empty())
	{
		LogMessage("Client travel to " + Pending.TravelURL.ToString());
		std::map<std::string, std::string> travel = CollectTravelInfo(Pending.TravelItems);
		TravelOrStay(Pending.TravelURL, std::move(travel));
	}
}

void Engine::TravelOrStay(URL url, std::map<std::string, std::string> travel)
{
	// The url parameter is a copy, so it keeps the target even when the caller passed
	// Pending.TravelURL itself. Clearing first means a failed travel is not tried again every
	// frame.
	Pending.TravelURL.ClearMapAndOptions();
	std::string reason;
	if (TryEnterMap(url, std::move(travel), reason))
		return;
	std::string notice = "Could not enter " + url.Map + ": " + reason;
	LogMessage(notice);
	if (Render())
		Render()->ShowNotice(notice);
}

// Fetches the new package first, while the running level is untouched, so a map that cannot be
// fetched fails without any change. After that it detaches the level, begins the new one, and on
// failure puts the held bindings back.
bool Engine::TryEnterMap(const URL& url, std::map<std::string, std::string> travel, std::string& reason)
{
	Package* package = nullptr;
	try
	{
		package = Packages()->Files().GetMapPackage(url.Map);
	}
	catch (const DebuggerExit&)
	{
		throw;
	}
	catch (const std::exception& error)
	{
		reason = Exception::FirstLine(error);
		return false;
	}

	// What the running level is bound to, kept (its package rooted) while the other map is tried.
	LevelBinding held = Maps.CurrentLevel;
	GCRoot heldRoot(held.Package);
	UDeusExLevelInfo* heldMission = Extension.DeusExLevelInfo;
	URootWindow* heldWindows = Extension.RootWindow;
	UPlayerPawn* heldPlayer = Objects.Viewport->Actor();
	// Tells two kinds of failure apart: until it turns true the running level may still be bound,
	// so only the new package is dropped; UnloadMap at that point would release the running level.
	bool detached = false;
	try
	{
		LeaveLevel();
		Maps.CurrentLevel = LevelBinding();
		Maps.CurrentMapRoot.Object = nullptr;
		Extension.DeusExLevelInfo = nullptr;
		Extension.RootWindow = nullptr;
		Objects.Viewport->Actor() = nullptr;
		detached = true;
		BeginMap(package, url, std::move(travel));
		LoginPlayer();
	}
	catch (const DebuggerExit&)
	{
		throw;
	}
	catch (const std::exception& error)
	{
		reason = Exception::FirstLine(error);
		if (!detached)
		{
			Packages()->UnloadMap(package);
			return false;
		}
		// The sounds of the map that was not entered go with it; the running level is bound again.
		Objects.AudioDev->StopAllSounds();
		UnloadMap();
		Maps.CurrentLevel = held;
		Maps.CurrentMapRoot.Object = held.Package;
		Extension.DeusExLevelInfo = heldMission;
		Extension.RootWindow = heldWindows;
		Objects.Viewport->Actor() = heldPlayer;
		if (heldPlayer)
			heldPlayer->Player() = Objects.Viewport;
		UpdateRunningWorld();
		return false;
	}
	ReleaseMapPackage(held);
	return true;
}

void Engine::ServeEntryTravel()
{
	if (!Pending.TravelToEntry)
		return;
	Pending.TravelToEntry = false;
	if (!Maps.EntryLevel.Level || Maps.EntryLevel.Level == Maps.CurrentLevel.Level)
		return;
	LogMessage("Client travel to entry");
	EnterEntryLevel();
}

// The entry level is bound again as it stands, without BeginMap, so its actors do not begin play a
// second time. UnloadMap comes first because it empties the current binding.
void Engine::EnterEntryLevel()
{
	Objects.AudioDev->StopAllSounds();
	UnloadMap();
	Maps.CurrentLevel = Maps.EntryLevel;
	Maps.CurrentMapRoot.Object = Maps.CurrentLevel.Package;
	UpdateRunningWorld();
	LoginPlayer();
}

void Engine::ShutdownGame()
{
	LogMessage("Shutting down...");
	if (Window())
		Window()->ReleasePointerCapture();
	SaveConfiguration();
	LogMessage("Closing window...");
	CloseWindow();
}

void Engine::SaveConfiguration()
{
	LogMessage("Saving configurations...");
	// What a first run read from the game's own sections is written under the objects' own sections; a
	// game that ended before its settings were read has none of its own to write.
	if (Packages()->Config().IniCopyMissing && Session.SettingsLoaded)
	{
		Objects.Client->SaveConfig();
		Objects.AudioDev->SaveConfig();
		Objects.RenderDev->SaveConfig();
	}
	Packages()->Config().SetIniValue(NameString("System"), NameString("Engine.VeltrinWindowSystem"), NameString("WindowSystem"), Session.WindowSystem);
	Packages()->Config().SaveAllIniFiles();
}

void Engine::CloseWindow()
{
	// The renderer draws on the window's device: it must not draw once the device is gone.
	if (Render())
		Render()->Device = nullptr;
	OwnedWindow.reset();
}
