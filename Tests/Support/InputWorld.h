#pragma once

#include "Engine.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class UPlayerPawn;

// A mini game with maps played up to its start map, the player logged in: the engine's console commands,
// exec functions and input then reach the mini player (bool, byte and float input properties, recording
// exec functions) and, by default, the MiniConsole. Key bindings come from Bindings, written to the user
// ini's [Engine.Input] before the engine loads them.
struct InputWorld
{
	explicit InputWorld(MiniGameOptions options = {}, std::vector<std::pair<std::string, std::string>> bindings = {});

	// What the console answers to a line, and whether it recognised it.
	struct Answer
	{
		bool Found;
		std::string Result;
	};
	Answer Run(const std::string& line);

	// The recorded calls and log lines since the last take.
	std::vector<std::string> TakeCalls();
	std::vector<std::string> TakeLog();

	UPlayerPawn* Pawn() const;

	HomeScope Home;
	MiniGame Game;
	std::unique_ptr<Engine> E;
	std::unique_ptr<MiniGameEvents> Events;
	size_t LogFrom = 0;
};
