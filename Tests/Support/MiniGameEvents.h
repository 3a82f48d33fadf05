#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

class UObject;

// The event handlers of the mini game's map classes (package MiniGame): natives bound by name. While a
// recorder lives, each handler that runs adds "event OBJECT EVENT" to Lines (and calls OnLine), then plays
// the game's part: Login spawns the player pawn (of the class asked for, else MiniGame.MiniPlayer) with a
// PlayerReplicationInfo named after the Name option, a MiniSpawner spawns a MiniSpark in BeginPlay, and
// a MiniViewer's PlayerCalcView puts the camera at (10, 20, 30) turned (100, 200, 300). A player whose Login
// options hold HUD=CLASS gets that HUDType; its PostRender spawns the HUD once and hands it the canvas, and a
// MiniHUD draws its icon and text through the Canvas natives (neither render event is recorded).
// The player's exec functions add "exec FUNCTION ARG..." (each argument in its text form, "-" for one
// not given); the MiniConsole adds "console exec FUNCTION", "console KeyEvent KEY ACTION DELTA" and
// "console KeyType KEY". The texts below make InitGame, PreLogin and Login fail. Construct it after the engine: a package manager
// clears the registered natives when it is built.
class MiniGameEvents
{
public:
	MiniGameEvents();
	~MiniGameEvents();
	MiniGameEvents(const MiniGameEvents&) = delete;
	MiniGameEvents& operator=(const MiniGameEvents&) = delete;

	std::vector<std::string> Lines;
	std::function<void(const std::string& line)> OnLine;

	// The options text of every InitGame, in order.
	std::vector<std::string> InitGameOptions;
	std::string InitGameError;
	std::string PreLoginError;
	std::string PreLoginFailCode;
	std::string LoginError;
	bool LoginReturnsNone = false;
	// The maps (their package names) whose game refuses every login, as a game finds no start spot of its kind.
	std::set<std::string> LoginFailsOnMaps;
	// A pawn Login answers instead of spawning one.
	UObject* LoginAnswer = nullptr;
	// The key whose events the MiniConsole's KeyEvent takes (answers true); -1: it takes none.
	int ConsoleTakesKey = -1;
};
