#pragma once

#include "GameWindow.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/Array.h"
#include "Utils/BitfieldBool.h"
#include "UObject/Extension/ExtensionGame.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"
#include "Utils/Rotator.h"
#include "Utils/URL.h"
#include "Utils/Vec.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class Package;
class PackageManager;
class RenderSubsystem;
class UActor;
class UCanvas;
class UConsole;
class UConversationList;
class UObjectProperty;
class UStructProperty;
class UClass;
class UObject;
class UPlayerPawn;
class UStringProperty;
class UGameEngine;
class UGameInfo;
class ULevel;
class ULevelInfo;
class UTexture;
class UVeltrinAudioDevice;
class UVeltrinClient;
class UVeltrinNetworkDevice;
class UVeltrinRenderDevice;
class UViewport;
class UZoneInfo;
class VideoPlayer;
struct BspNode;
struct MovieFrame;

// One loaded map: its package, the level "MyLevel", the level's info actor and its game info; all null
// when no map is bound. Copied and cleared as a whole.
struct LevelBinding
{
	::Package* Package = nullptr;
	ULevel* Level = nullptr;
	ULevelInfo* LevelInfo = nullptr;
	UGameInfo* GameInfo = nullptr;
};

// The entry map, which stays loaded for the whole run, and the map being played.
struct LoadedMaps
{
	LevelBinding EntryLevel;
	LevelBinding CurrentLevel;
	// The package manager hands map packages to their holder: these keep the entry and current ones.
	GCRoot EntryMapRoot;
	GCRoot CurrentMapRoot;
};

// The script objects the engine makes for the game and keeps: the game engine, the settings objects of the
// devices and the client, the player's viewport, the heads-up display's canvas, the console, the default
// texture and a scratch property.
struct EngineObjects
{
	UGameEngine* GameEngine = nullptr;
	UVeltrinRenderDevice* RenderDev = nullptr;
	UVeltrinAudioDevice* AudioDev = nullptr;
	UVeltrinNetworkDevice* NetDev = nullptr;
	UVeltrinClient* Client = nullptr;
	UViewport* Viewport = nullptr;
	UCanvas* Canvas = nullptr;
	UConsole* Console = nullptr;
	// The texture DefaultTexture of package Engine, handed to every loaded LevelInfo.
	UTexture* DefaultTexture = nullptr;
	// An unnamed string property through which the map-load and login events bind their string
	// out-parameters.
	UStringProperty* StringScratchProperty = nullptr;
};

// What happened to a key, by the values of the scripts' input actions that the console's KeyEvent receives.
enum class InputAction : uint8_t
{
	Press = 1,
	Release = 3,
	Axis = 4 // mouse motion: the event's delta is the motion
};

// A held input axis: the value it adds and the key that holds it.
struct HeldAxis
{
	float Value = 0.0f;
	int32_t Key = 0;
};

// The input state of the game: the key bindings and aliases of the user ini, the buttons and axes the keys
// hold, and the relative mouse motion accumulated since input last consumed it.
struct InputState
{
	std::map<std::string, std::string> KeyBindings;
	std::map<std::string, std::string> Aliases;
	std::map<std::string, int32_t> HeldButtons;
	std::map<std::string, HeldAxis> HeldAxes;
	int32_t RawMouseDelta[2] = { 0, 0 };
};

// The films a console line plays: whether one plays and was aborted, and the hooks around them.
struct MovieState
{
	// Opens the player of a movie file when set (tests and the probe give films a stand-in picture decoder).
	std::function<std::unique_ptr<VideoPlayer>(const std::string& path)> MoviePlayerFactory;
	// Called when a film starts (picture -1) and when a picture of it is first drawn, when set.
	std::function<void(const VideoPlayer& film, bool background, int picture)> MovieObserver;
	bool MoviePlaying = false;
	bool MovieAborted = false;
};

// How a travel request's URL is made from the one pending, as the scripts' travel type byte gives it:
// the URL as asked, the URL keeping the pending one's player name, or the URL over the pending one.
// A relative travel also carries the players' travel data into the next level.
enum class TravelType : uint8_t
{
	Absolute = 0,
	Partial = 1,
	Relative = 2
};

// What a frame asks of the game loop, served at the frame's end: a travel and a save.
struct PendingRequests
{
	// The save slot of no save request.
	static constexpr int32_t NoSaveSlot = -2;

	URL TravelURL;
	::TravelType TravelType = ::TravelType::Absolute;
	bool TravelItems = false;
	bool TravelToEntry = false;
	int32_t PendingSaveSlot = NoSaveSlot;
	std::string PendingSaveDescription;
};

// The view the player sees the level from, as the player's PlayerCalcView gives it each frame.
struct PlayerCamera
{
	UActor* CameraActor = nullptr;
	vec3 CameraLocation = vec3(0.0f);
	Rotator CameraRotation;
	float CameraFovAngle = 95.0f;
	// Through these the camera fields are bound by reference to the player's PlayerCalcView.
	UObjectProperty* CameraActorScratchProperty = nullptr;
	UStructProperty* CameraLocationScratchProperty = nullptr;
	UStructProperty* CameraRotationScratchProperty = nullptr;
};

// The time of the game loop.
struct GameTime
{
	// Seconds of unscaled frame time since the game loop started: the application time of the scripts.
	double RealTime = 0.0;
	// Steady-clock microseconds of the previous frame; 0 before the first.
	uint64_t LastFrameTime = 0;
	// Frames run by the game loop so far.
	int64_t FrameCount = 0;
	// The zone time-dilation factor of the frames (changed only by the Unreal 227 builds).
	float ZoneDilationFactor = 1.0f;
};

// What the renderer's collision debug text shows: a node and a hit.
struct CollisionDebugState
{
	const BspNode* CollisionDebugNode = nullptr;
	vec3 HitNormal = vec3(0.0f);
	vec3 HitLocation = vec3(0.0f);
};

// How this run of the game was launched and how it goes on.
struct GameSession
{
	// The engine's own copy of the launch information.
	GameLaunchInfo LaunchInfo;
	// The windowing system setting.
	std::string WindowSystem = "SDL2";
	// The game loop ends after the current frame.
	bool QuitRequested = false;
	// The current level's Pauser text is not empty; recomputed every frame.
	bool Paused = false;
	// Set by the console; nothing clears it.
	bool SplashFlag = false;
	// Editors set it; the running game never does.
	bool InEditor = false;
	// The settings objects have been read from the ini files (the start of the game loop).
	bool SettingsLoaded = false;
};

// What the frame observer hears at the end of each frame: the frame's number (1 for the first), its
// unscaled time and the current level's scaled time.
struct FrameReport
{
	int64_t Frame = 0;
	float DeltaTime = 0.0f;
	float LevelDeltaTime = 0.0f;
};

// The callbacks a host (the debugger, tests, the probe) has run during every frame.
struct FrameHooks
{
	// Called once per frame by the input update when set (the debugger polls its console there).
	std::function<void()> FrameHook;
	// Called at the end of every frame when set (tests and the probe watch the loop there).
	std::function<void(const FrameReport& report)> FrameObserver;
};

// The running game of this process: the package manager with everything loaded from the game's
// packages, the script objects that carry the settings and devices, the entry map and the map being
// played, and the state that the game loop, map loading, travel, saving, the console, input, movies
// and the game window share. Exactly one exists while a game is loaded; the renderer, the object model
// and the natives reach it through the hosts it installs (RenderHost, GameHost, NativeHost), the debugger
// through CurrentEngine.
class Engine final : public GameWindowHost
{
public:
	explicit Engine(const GameLaunchInfo& launchInfo);
	~Engine();
	Engine(const Engine&) = delete;
	Engine& operator=(const Engine&) = delete;

	// A break callback for the virtual machine that first mutes the running engine's sounds and speech (a
	// break stops the game in the debugger: they must not go on meanwhile), then calls onBreak. Breaks also
	// come with no engine, no audio object or no output device (tests, a break during construction).
	static std::function<void()> MutingAudioOnBreak(std::function<void()> onBreak);

	// The location of a script property of valueSize bytes at offset inside a property block of size
	// bytes; raises "Property offset out of bounds!" unless the whole value lies inside the block.
	static void* PropertyAt(void* data, size_t size, size_t offset, size_t valueSize);
	// The zone actor of a zone of the current level's model; the current LevelInfo for a zone that
	// has no ZoneInfo, for an index outside the zone table and when no model is loaded.
	UZoneInfo* GetZoneInfo(int32_t zoneIndex);
	// The first actor of the current level with that object name and full class path ("Package.Class").
	UActor* FindLevelActor(NameString objectName, NameString classPath);
	// The words of a console line: runs of characters other than blank and tab.
	static Array<std::string> SplitCommand(const std::string& text);
	// The non-empty pieces of a binding text between '|' characters, each as written.
	static Array<std::string> SplitBinding(const std::string& text);
	// The class a console get or set names: the engine's settings objects answer for the game's own
	// client and device classes, and "ini:Section.Key" references give that system ini value.
	std::string ResolveConfigClassName(const std::string& text);

	// The options of the player's defaults that every local URL and travel request carries, in order.
	static constexpr const char* PlayerOptionKeys[] = { "Name", "Class", "team", "skin", "Face", "Voice", "OverrideClass" };

	// Maps. The entry map stays loaded for the whole run; LoadMap makes a map the current level and
	// begins play on it (once per level object), UnloadMap releases the current level.
	void LoadEntryMap();
	// A URL for a map text ("Map" or "Map#Portal") with the player's default options.
	URL MakeLocalURL(const std::string& mapText);
	// The URL the game starts on, which the editor opens as well: the system ini's LocalMap as a local URL,
	// taken over by the launch information's start URL when there is one. Its map is empty when neither
	// names a map.
	URL GetStartURL();
	// Both are taken by value: callers hand over the current level's own URL and travel map, which the
	// unload of the old map releases.
	void LoadMap(URL url, std::map<std::string, std::string> travel);
	void UnloadMap();
	// The object flag of an actor the editor deleted: it stays in the map file but never plays.
	static constexpr uint32_t DeletedActorFlag = 0x200000;
	void FindLevelInfo();
	void SetupDeusExLevel();
	UConversationList* FindMissionConversationList();
	void LinkLevelActors();

	// The local player joins the current level; returns the objects its carried travel data made (the
	// pawn itself for its own record), in record order. Raises when the game refuses the player.
	Array<UObject*> LoginPlayer();
	// Records a travel request; the game loop serves it at the end of the frame.
	void ClientTravel(const std::string& url, uint8_t travelType, bool items);
	// The travel texts of the current level's players, over what the level itself was entered with.
	std::map<std::string, std::string> CollectTravelInfo(bool items);

	// The game: opens the window, loads the entry and start maps and logs the player in, then runs
	// frames until a quit is requested, saves the configuration and closes the window. An error leaving
	// it releases the pointer, saves the configuration and closes the window first.
	void Run();
	// The elapsed time since the previous call in seconds on the steady clock: 0 on the first, at most 1.
	float CalcFrameDeltaTime();
	// The settings objects (from the game's own sections on a first run) and the window system setting.
	void LoadEngineSettings();
	void OpenWindow();
	// Destroys the window (and with it its render device); nothing without one.
	void CloseWindow();
	// Logs the SHA-1 digests of the game's main system files.
	void LogSystemFileHashes();
	// The system files whose digests the log gets, for a game.
	static Array<std::string> GetHashedSystemFiles(const GameLaunchInfo& game);

	// Console lines. ConsoleCommand runs one line through the engine's own command words, else through
	// the exec functions; found tells whether anything recognised it. ExecCommand calls the exec function
	// the first word names on the player's pawn, else on the console, with the other words as arguments
	// (a last text parameter takes the rest of the line).
	std::string ConsoleCommand(UObject* caller, const std::string& command, BitfieldBool found);
	bool ExecCommand(const Array<std::string>& words, const std::string& line);

	// Input. Keys, buttons, the wheel and mouse motion go to the console's KeyEvent first, then to the
	// key's binding from the user ini; held buttons and axes are written into the pawn once per frame.
	// The key bindings are read once before the window opens, and the input step runs once per frame
	// with the unscaled frame time (window events, mouse, the frame hook).
	void LoadKeyBindings();
	void InputEvent(int32_t key, InputAction action, int32_t delta);
	void ExecBinding(const std::string& text, int32_t key, int32_t value);
	void SendKeyType(const std::string& text);
	void UpdateMouseCapture();
	void UpdateInput(float deltaTime);
	void ReleaseHeldInput();
	// Whether a key holds a button of the pawn.
	bool IsKeyHeld(int32_t key) const;
	// Plays the movies a console line names ("playavi" and its words); returns when they end.
	void PlayMovie(const Array<std::string>& words);
	// Plays one film, drawn over by the background when given; its last picture when it ran to its end,
	// null when it was aborted or quit or showed no picture.
	MovieFrame* RunMovieLoop(VideoPlayer* player, MovieFrame* background);

	// Save games. SaveGame writes the current level to a slot (raising for an invalid slot); LoadGame
	// makes the slot named by the URL's "load" option the current level, and answers whether it did (a
	// bad or missing slot is logged and changes nothing); PossessSavedPlayer gives the viewport to the
	// loaded level's player.
	void SaveGame(int32_t slot, const std::string& description);
	bool LoadGame(URL url);
	void PossessSavedPlayer();

	// GameWindowHost
	void OnWindowPaint() override {}
	void OnWindowMouseMove(double x, double y) override;
	void OnWindowMouseDown(double x, double y, int32_t key) override;
	void OnWindowMouseDoubleclick(double x, double y, int32_t key) override;
	void OnWindowMouseUp(double x, double y, int32_t key) override;
	void OnWindowMouseWheel(double x, double y, int32_t key) override;
	void OnWindowRawMouseMove(int32_t dx, int32_t dy) override;
	void OnWindowKeyChar(const std::string& text) override;
	void OnWindowKeyDown(int32_t key) override;
	void OnWindowKeyUp(int32_t key) override;
	void OnWindowGeometryChanged() override {}
	void OnWindowClose() override { Session.QuitRequested = true; }
	void OnWindowActivated() override {}
	void OnWindowDeactivated() override;

	// The game engine, the settings and device objects, the viewport, canvas and console, the default texture
	// and the string scratch property.
	EngineObjects Objects;
	// The Deus Ex state: graphics context, save information, conversations, window tree.
	ExtensionGame Extension;
	// The game loop's time: frames run, the application time and the previous frame's clock reading.
	GameTime Time;
	// The entry map and the map being played, and the roots that keep their packages.
	LoadedMaps Maps;
	// The travel and the save requested during the frame, served at its end.
	PendingRequests Pending;
	// The launch information, the window system setting and the flags of the run.
	GameSession Session;
	// Every package, ini and localisation file of the game; made by the construction.
	PackageManager* Packages() const { return OwnedPackages.get(); }
	// The game window: null until the game loop opens it (tests and probes give one of their own).
	GameWindow* Window() const { return OwnedWindow.get(); }
	void SetWindow(std::unique_ptr<GameWindow> window);
	// The scene renderer on the window's device: null until the game loop makes it (tests and probes give
	// one of their own).
	RenderSubsystem* Render() const { return OwnedRender.get(); }
	void SetRender(std::unique_ptr<RenderSubsystem> render);
	// The player's view of the frame, which the renderer and the audio listener follow.
	PlayerCamera Camera;
	// The key bindings and aliases, what the keys hold and the mouse motion not yet consumed.
	InputState Input;
	// The debugger's hook into the input update and the observer of the frames' ends.
	FrameHooks Hooks;
	// The film playing and the hooks of tests and the probe around films.
	MovieState Movies;
	// Collision debugging of the renderer: a node and a hit, never set by the running game.
	CollisionDebugState CollisionDebug;

private:
	std::unique_ptr<PackageManager> OwnedPackages;
	std::unique_ptr<GameWindow> OwnedWindow;
	std::unique_ptr<RenderSubsystem> OwnedRender;

	void Construct();
	void CreateDeusExObjects(::Package* transient);
	void CreateConsole(::Package* transient);
	// The class a setting names ("Package.Class"; a text without a dot names both), when it loads and derives
	// from base (null: any class). Otherwise null, and one log line names the setting, its value, the reason
	// and what is used instead (fallback), so that a game whose ini names a package that is not installed
	// still starts.
	UClass* LoadSettingClass(const std::string& setting, const std::string& value, UClass* base, const std::string& fallback);
	void WriteLogFile() noexcept;
	// Publishes the current map, level, game, player and audio object to the actor code.
	void UpdateRunningWorld();
	// The level info settings of a map load and a save load.
	void SetupLevelInfo();
	// A Deus Ex player without a flag base gets a new one.
	void GiveFlagBase(UPlayerPawn* pawn);
	UClass* FindGameInfoClass();
	void SpawnGameInfo(UClass* cls);
	void BeginPlay(const URL& url);
	// One pass of the game loop; false once the quit request has shut the game down.
	bool RunFrame();
	void StartGame();
	void ShutdownGame();
	// The shutdown's configuration save: the settings objects on a first run, the window system, every
	// changed ini value.
	void SaveConfiguration();
	void UpdateZoneDilationFactor();
	float ScaleDeltaTime(ULevelInfo* levelInfo, float deltaTime) const;
	void UpdatePlayerCamera();
	void ServeLevelTravel(float deltaTime);
	void ServeClientTravel();
	void ServeEntryTravel();
	// Enters the map and logs the player in; when that fails the reason is logged and shown on screen and the
	// level that was running goes on as it was.
	void TravelOrStay(URL url, std::map<std::string, std::string> travel);
	// Enters the map with the running level held aside, untouched, and releases that level once the player
	// is in; false with the reason when the map cannot be opened or entered or the login fails there, the
	// held level then put back as it was. The debugger's quit is no such failure: it leaves.
	bool TryEnterMap(const URL& url, std::map<std::string, std::string> travel, std::string& reason);
	// Before a level is left: the console hears of the change and the sounds stop.
	void LeaveLevel();
	// Makes a map package the current level and begins play on it, as LoadMap after the unload.
	void BeginMap(::Package* package, const URL& url, std::map<std::string, std::string> travel);
	// Lets a level's map package go (its decals and open streams); the entry map's package stays.
	void ReleaseMapPackage(const LevelBinding& level);
	// Makes the entry level the current one and logs the player into it.
	void EnterEntryLevel();
	// The map a level came from: the level's own package, or for a loaded save the map it was saved on.
	std::string LevelMapName() const;
	// The package of a save slot (the slot's level file), or null with a logged reason.
	::Package* OpenSaveSlot(int32_t slot);
	void ApplyTravelData(UPlayerPawn* pawn, const URL& url, const std::map<std::string, std::string>& travel, Array<UObject*>& accepted);
};

// The one running engine; null before construction and after destruction.
extern Engine* CurrentEngine;
