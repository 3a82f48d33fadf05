/*
 * Starts an engine on a mini game, loads the entry map and the "Test" map, logs the player in and
 * then loads the key bindings. Run sends console lines to that engine, and the Take methods return
 * what was recorded since the last take.
 */
#include "Support/InputWorld.h"

#include "Package/PackageManager.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "Utils/Logger.h"

namespace
{
	MiniGameOptions InputGame(MiniGameOptions options)
	{
		options.Maps = true;
		// Replaces only the default console, so a caller's own choice stands.
		if (options.Console == MiniGameOptions().Console)
			options.Console = "MiniGame.MiniConsole";
		return options;
	}
}

InputWorld::InputWorld(MiniGameOptions options, std::vector<std::pair<std::string, std::string>> bindings) : Game(InputGame(options))
{
	E = std::make_unique<Engine>(Game.Info);
	Events = std::make_unique<MiniGameEvents>();
	E->LoadEntryMap();
	E->LoadMap(E->MakeLocalURL("Test"), {});
	E->LoginPlayer();
	for (const auto& [key, binding] : bindings)
		E->Packages()->Config().SetIniValue(NameString("user"), NameString("Engine.Input"), NameString(key), binding);
	E->LoadKeyBindings();
	// Drops what the start-up recorded, so the first takes hold only what the test caused.
	Events->Lines.clear();
	LogFrom = Logger::Get().Lines.size();
}

InputWorld::Answer InputWorld::Run(const std::string& line)
{
	// BitfieldBool writes through to bit 0 of word, which is read back as Found.
	uint32_t word = 0;
	std::string result = E->ConsoleCommand(nullptr, line, BitfieldBool(&word, 1));
	return { (word & 1) != 0, result };
}

std::vector<std::string> InputWorld::TakeCalls()
{
	std::vector<std::string> lines;
	lines.swap(Events->Lines);
	return lines;
}

std::vector<std::string> InputWorld::TakeLog()
{
	std::vector<std::string> lines;
	const auto& log = Logger::Get().Lines;
	for (size_t i = LogFrom; i < log.size(); i++)
		lines.push_back(log[i].Text);
	LogFrom = log.size();
	return lines;
}

UPlayerPawn* InputWorld::Pawn() const
{
	return E->Objects.Viewport->Actor();
}
