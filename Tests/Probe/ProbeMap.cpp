#include "Probe.h"

#include "ActorTravelInfo.h"
#include "Engine.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGameEvents.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/NativeFunc.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <unordered_map>

namespace
{
	const std::string& OneText(const std::vector<std::string>& args, const std::string& usage)
	{
		if (args.size() != 1)
			ProbeUsageError(usage);
		return args[0];
	}

	int TravelEscape(const std::vector<std::string>& args)
	{
		std::cout << ActorTravelInfo::EscapeText(OneText(args, "usage: travel-escape TEXT")) << "\n";
		return 0;
	}

	int TravelUnescape(const std::vector<std::string>& args)
	{
		std::cout << ActorTravelInfo::UnescapeText(OneText(args, "usage: travel-unescape TEXT")) << "\n";
		return 0;
	}

	// The records of a travel text, each with its properties in key order.
	int TravelParse(const std::vector<std::string>& args)
	{
		Array<ActorTravelInfo> records = ActorTravelInfo::ParseList(OneText(args, "usage: travel-parse TEXT"));
		for (const ActorTravelInfo& record : records)
		{
			std::cout << "record " << record.ClassName << " " << record.Discriminator << "\n";
			for (const auto& [key, value] : record.Properties)
				std::cout << "property " << key << " " << value << "\n";
		}
		return 0;
	}
}

std::unique_ptr<Engine> ConstructGameEngine(const std::vector<std::string>& args, const std::string& usage, std::vector<std::string>& rest)
{
	if (args.empty() || args[0].rfind("--", 0) == 0)
		ProbeUsageError(usage);
	GameLaunchInfo info = ParseGameOptions(args, 1, args.size(), rest, usage);
	info.RootFolderText = args[0];
	if (Logger::Get().LineCallback == nullptr)
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	return std::make_unique<Engine>(info);
}

// The game's start: the entry map, the start map (LocalMap, with the start URL over it) and the login.
void StartGame(Engine& engine, bool entryMap, const std::string& startUrl)
{
	if (entryMap)
		engine.LoadEntryMap();
	URL url = engine.MakeLocalURL(engine.Packages()->Config().GetIniValue(NameString("System"), NameString("URL"), NameString("LocalMap")));
	if (!startUrl.empty())
		url = URL(url, URL(startUrl));
	engine.LoadMap(url, {});
	engine.LoginPlayer();
}

namespace
{
	// Loads the entry and start maps of a game and logs the player in, printing each event of the mini
	// game's classes as it runs, then the level, game info and pawn.
	int EngineLoadMap(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: engine-loadmap DIR --game NAME --engine V --build V [--sub N] [--url TEXT] [--noentrymap]";
		std::vector<std::string> rest;
		std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
		bool entryMap = true;
		std::string url;
		for (size_t i = 0; i < rest.size(); i++)
		{
			if (rest[i] == "--noentrymap")
				entryMap = false;
			else if (rest[i] == "--url" && i + 1 < rest.size())
				url = rest[++i];
			else
				ProbeUsageError(usage);
		}
		MiniGameEvents events;
		events.OnLine = [](const std::string& line) { std::cout << line << "\n"; };
		StartGame(*engine, entryMap, url);
		std::cout << "level " << engine->Maps.CurrentLevel.Package->Name.ToString() << "\n"
			<< "gameinfo " << engine->Maps.CurrentLevel.GameInfo->GetClassName().ToString() << "\n"
			<< "pawn " << engine->Objects.Viewport->Actor()->Name.ToString() << "\n";
		return 0;
	}

	// Starts the game, gives the pawn an item, travels with type 2 as the game loop serves a client
	// travel, and prints the collected travel texts and the objects the login on the new map accepted.
	int EngineTravel(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: engine-travel DIR --game NAME --engine V --build V [--sub N] --to MAP [--items] [--item CLASS]";
		std::vector<std::string> rest;
		std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
		bool items = false;
		std::string to;
		std::string itemClass = "MiniGame.MiniItem";
		for (size_t i = 0; i < rest.size(); i++)
		{
			if (rest[i] == "--items")
				items = true;
			else if (rest[i] == "--to" && i + 1 < rest.size())
				to = rest[++i];
			else if (rest[i] == "--item" && i + 1 < rest.size())
				itemClass = rest[++i];
			else
				ProbeUsageError(usage);
		}
		if (to.empty())
			ProbeUsageError(usage);
		MiniGameEvents events;
		StartGame(*engine, true, {});

		// The item the pawn carries: of a class the game has (real folders lack the mini game's).
		UPlayerPawn* pawn = engine->Objects.Viewport ? engine->Objects.Viewport->Actor().Get() : nullptr;
		if (!pawn)
			Exception::Throw("engine-travel: no player pawn after the login");
		UClass* cls = engine->Packages()->FindClass(NameString(itemClass));
		bool actorClass = false;
		for (UStruct* s = cls; s && !actorClass; s = s->BaseStruct)
			actorClass = s->Name == NameString("Actor");
		if (!actorClass)
			Exception::Throw("engine-travel: no actor class " + itemClass);
		UActor* item = pawn->Spawn(cls, pawn);
		if (!item)
			Exception::Throw("engine-travel: could not spawn an item of class " + itemClass);
		if (item->HasProperty(NameString("Charge")))
			item->SetInt(NameString("Charge"), 800);
		pawn->SetObject(NameString("Inventory"), item);
		pawn->SetInt(NameString("Health"), 75);

		engine->ClientTravel(to, 2, items);
		LevelTravelText travel = engine->CollectTravelInfo(engine->Pending.TravelItems);
		for (const auto& [name, text] : travel)
			std::cout << "travel " << text << "\n";
		LogMessage("Client travel to " + engine->Pending.TravelURL.ToString());
		engine->LoadMap(engine->Pending.TravelURL, travel);
		for (UObject* object : engine->LoginPlayer())
			std::cout << "accepted " << object->GetClassName().ToString() << "\n";
		return 0;
	}

	// The maps of the game folder: every package whose file has the map extension, by name.
	std::vector<std::string> GameMaps(PackageManager& packages)
	{
		std::vector<std::string> maps;
		std::string extension = "." + packages.Files().MapExtension;
		for (const auto& [name, path] : packages.PackageFiles)
		{
			if (EqualsIgnoreCase(std::filesystem::path(path).extension().string(), extension))
				maps.push_back(name.ToString());
		}
		std::sort(maps.begin(), maps.end());
		return maps;
	}

	// Ticks the current level count times at 60 frames a second and says how many pawns that started inside
	// a zone ended outside every zone, and how many pawns were still falling after ten seconds of falling
	// (physics 2 for the last 600 ticks): " ticks N fell-out F long-falls L".
	std::string TickMap(Engine& engine, int count, UActor* player)
	{
		ULevel* level = engine.Maps.CurrentLevel.Level;
		std::vector<UActor*> inside;
		for (UActor* actor : level->Actors)
		{
			if (dynamic_cast<UPawn*>(actor) && actor->Region().ZoneNumber != 0)
				inside.push_back(actor);
		}
		const int longFall = 600;
		std::unordered_map<UActor*, int> falling;
		int playerTicks = 0;
		for (int i = 0; i < count; i++)
		{
			ULevelInfo* info = engine.Maps.CurrentLevel.LevelInfo;
			level->Tick(info && !info->Pauser().empty(), 1.0f / 60.0f);
			// A ticked actor carries the parity of the tick that has just ended.
			bool listed = player && std::find(level->Actors.begin(), level->Actors.end(), player) != level->Actors.end();
			playerTicks += listed && !player->bDeleteMe() && player->bTicked() != level->TickParity ? 1 : 0;
			// Only actors still in the level's list are looked at, so a destroyed pawn is never read.
			std::unordered_map<UActor*, int> next;
			for (UActor* actor : level->Actors)
			{
				if (actor && !actor->bDeleteMe() && dynamic_cast<UPawn*>(actor) && actor->Physics() == 2)
					next[actor] = falling.count(actor) ? falling[actor] + 1 : 1;
			}
			falling = std::move(next);
		}
		int fellOut = 0;
		for (UActor* pawn : inside)
		{
			bool listed = std::find(level->Actors.begin(), level->Actors.end(), pawn) != level->Actors.end();
			fellOut += listed && !pawn->bDeleteMe() && pawn->Region().ZoneNumber == 0 ? 1 : 0;
		}
		int longFalls = 0;
		for (const auto& [pawn, ticks] : falling)
			longFalls += ticks >= longFall ? 1 : 0;
		std::string text = " ticks " + std::to_string(count) + " fell-out " + std::to_string(fellOut) + " long-falls " + std::to_string(longFalls);
		return player ? text + " player-ticks " + std::to_string(playerTicks) : text;
	}

	// Brings each map of a game up through the engine's map load and prints its actors, the colliding and
	// based ones among them, and the script errors and calls of unbound natives the load met.
	int LevelRun(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: level-run ROOT --game NAME --engine V --build V [--sub N] [--map M] [--login] --ticks N";
		std::vector<std::string> rest;
		int scriptErrors = 0, unbound = 0;
		Logger::Get().LineCallback = [&](const LogMessageLine& line) {
			std::cerr << "log: " << line.Text << std::endl;
			if (line.Text.rfind("Script error: ", 0) == 0)
				(NativeFunctions::IsUnboundMessage(line.Text) ? unbound : scriptErrors)++;
		};
		std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
		std::string only;
		bool ticks = false, login = false;
		int tickCount = 0;
		for (size_t i = 0; i < rest.size(); i++)
		{
			if (rest[i] == "--map" && i + 1 < rest.size())
				only = rest[++i];
			else if (rest[i] == "--login")
				login = true;
			else if (rest[i] == "--ticks" && i + 1 < rest.size())
			{
				ticks = true;
				tickCount = std::max(0, std::atoi(rest[++i].c_str()));
			}
			else
				ProbeUsageError(usage);
		}
		if (!ticks)
			ProbeUsageError(usage);
		// The mini game's game info logs players in through handlers of its own; no real game has its classes.
		std::unique_ptr<MiniGameEvents> miniGame = login ? std::make_unique<MiniGameEvents>() : nullptr;

		std::vector<std::string> maps = only.empty() ? GameMaps(*engine->Packages()) : std::vector<std::string>{ only };
		int failed = 0, totalErrors = 0, totalUnbound = 0;
		for (const std::string& map : maps)
		{
			scriptErrors = unbound = 0;
			UActor* player = nullptr;
			try
			{
				engine->LoadMap(engine->MakeLocalURL(map), {});
				if (login)
				{
					engine->LoginPlayer();
					player = engine->Objects.Viewport ? engine->Objects.Viewport->Actor().Get() : nullptr;
				}
			}
			catch (const std::exception& e)
			{
				std::string message = Exception::FirstLine(e);
				if (message.rfind("Script execution error", 0) == 0)
					scriptErrors++;
				failed++;
				std::cout << "map " << map << " failed " << message << "\n";
				totalErrors += scriptErrors;
				totalUnbound += unbound;
				continue;
			}
			int actors = 0, colliding = 0, based = 0;
			for (UActor* actor : engine->Maps.CurrentLevel.Level->Actors)
			{
				if (!actor)
					continue;
				actors++;
				colliding += actor->bCollideActors() ? 1 : 0;
				based += actor->Base() ? 1 : 0;
			}
			// Ticking runs the maps' scripts, whose errors may leave the level tick.
			std::string ticked;
			try
			{
				if (tickCount > 0)
					ticked = TickMap(*engine, tickCount, player);
			}
			catch (const std::exception& e)
			{
				failed++;
				std::cout << "map " << map << " failed " << Exception::FirstLine(e) << "\n";
				totalErrors += scriptErrors;
				totalUnbound += unbound;
				continue;
			}
			std::cout << "map " << map << " actors " << actors << " colliding " << colliding << " based " << based << " script-errors "
					  << scriptErrors << " unbound " << unbound << ticked << "\n";
			totalErrors += scriptErrors;
			totalUnbound += unbound;
		}
		std::cout << "total maps " << maps.size() << " failed " << failed << " script-errors " << totalErrors << " unbound " << totalUnbound << "\n";
		return 0;
	}
}

namespace
{
	// Loads a Deus Ex map through the engine, builds every actor's conversation list, binds each listed
	// conversation with its owner and counts the named actor references bound and left unbound.
	int DxConversations(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: dx-conversations ROOT --game NAME --engine V --build V [--sub N] MAP";
		std::vector<std::string> rest;
		int scriptErrors = 0;
		Logger::Get().LineCallback = [&](const LogMessageLine& line) {
			std::cerr << "log: " << line.Text << std::endl;
			// Calls of unbound natives are native-coverage's business (and all a mini game's events are such).
			scriptErrors += line.Text.rfind("Script error: ", 0) == 0 && !NativeFunctions::IsUnboundMessage(line.Text) ? 1 : 0;
		};
		std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
		if (rest.size() != 1 || rest[0].rfind("--", 0) == 0)
			ProbeUsageError(usage);
		engine->LoadMap(engine->MakeLocalURL(rest[0]), {});
		int bound = 0, unbound = 0;
		for (UActor* actor : engine->Maps.CurrentLevel.Level->Actors)
		{
			if (!actor)
				continue;
			try
			{
				UConversation::BuildConListItems(actor);
				int count = 0;
				std::set<UObject*> seen;
				for (UObject* item = actor->Value<UObject*>(PropOffsets_Actor.ConListItems); item && seen.insert(item).second;
					 item = item->Value<UObject*>(PropOffsets_ConListItem.Next))
				{
					auto* conversation = UObject::Cast<UConversation>(item->Value<UObject*>(PropOffsets_ConListItem.con));
					if (!conversation)
						continue;
					conversation->BindEvents(actor);
					conversation->CountBindings(bound, unbound);
					count++;
				}
				if (count > 0)
					std::cout << "owner " << actor->Value<std::string>(PropOffsets_Actor.BindName) << " conversations " << count << "\n";
			}
			catch (const std::exception& e)
			{
				scriptErrors++;
				std::cerr << "error: " << actor->Name.ToString() << ": " << Exception::FirstLine(e) << std::endl;
			}
		}
		std::cout << "bound " << bound << " unbound " << unbound << "\n";
		std::cout << "script-errors " << scriptErrors << "\n";
		return 0;
	}
}

ProbeCommands GetMapProbeCommands()
{
	return {
		{ "engine-loadmap", "DIR --game NAME --engine V --build V [--url TEXT] [--noentrymap]: loads the entry and start maps, logs the "
			"player in and prints the events, the level, the game info and the pawn", EngineLoadMap },
		{ "engine-travel", "DIR --game NAME --engine V --build V --to MAP [--items] [--item CLASS]: travels from the start map with type 2 and prints "
			"the travel texts and the accepted objects", EngineTravel },
		{ "level-run", "ROOT --game NAME --engine V --build V [--map M] [--login] --ticks N: loads each map (with --login, logs a player in and counts the ticks it gets), ticks it N times at 60 frames "
			"a second and prints its actors, script errors, unbound native calls and the pawns that fell out of the world", LevelRun },
		{ "dx-conversations", "ROOT --game NAME --engine V --build V [--sub N] MAP: loads MAP, builds each actor's conversations and binds "
			"them with their owner: owner BINDNAME conversations N per actor with any, then bound B unbound U and script-errors N (calls of unbound natives aside)", DxConversations },
		{ "travel-escape", "TEXT: the text escaped as a travel value", TravelEscape },
		{ "travel-unescape", "TEXT: the travel value unescaped", TravelUnescape },
		{ "travel-parse", "TEXT: the records and properties of a travel text", TravelParse },
	};
}
