// The engine's maps: the entry map, the current level, its level info and game info, begin play.

#include "Engine.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UConsole.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/World/UDecal.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/UProperty.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"

#include <unordered_set>

namespace
{
	// The object of that class named Name0, or (where older maps number them on) Name1 to Name19.
	UObject* FindNumbered(Package* package, const char* className, const char* name, bool tryMore)
	{
		// The lowest number present wins: with LevelInfo3 and LevelInfo7 in the package and
		// tryMore set, LevelInfo3 is returned. Without tryMore only number 0 is tried.
		for (int i = 0; i < (tryMore ? 20 : 1); i++)
		{
			if (UObject* object = package->GetUObject(NameString(className), NameString(name + std::to_string(i))))
				return object;
		}
		return nullptr;
	}

	// Walks a chain of objects from first along the reference at next. Map data can store loops: a
	// chain that comes back to an object it met is cut there and logged.
	template<typename Visit>
	void WalkChain(UObject* first, const PropertyDataOffset& next, const char* what, Visit visit)
	{
		std::unordered_set<UObject*> seen;
		for (UObject* item = first; item; item = item->Value<UObject*>(next))
		{
			// A chain A, B, C that leads back to B visits each of the three once and stops at the
			// second B. Only the walk ends; the stored link is left as it is.
			if (!seen.insert(item).second)
			{
				LogMessage(std::string("The ") + what + " chain loops at " + item->Name.ToString() + "; it is cut there");
				return;
			}
			visit(item);
		}
	}
}

// Passes on the bindings as they are at this moment, so it has to run again after a change to
// Maps.CurrentLevel; otherwise the running world still names the level before.
void Engine::UpdateRunningWorld()
{
	RunningWorld world;
	world.MapPackage = Maps.CurrentLevel.Package;
	world.Level = Maps.CurrentLevel.Level;
	world.LevelInfo = Maps.CurrentLevel.LevelInfo;
	world.GameInfo = Maps.CurrentLevel.GameInfo;
	world.LocalPlayer = Objects.Viewport;
	world.AudioDevice = Objects.AudioDev;
	SetRunningWorld(world);
}

// Loads the entry map as if it were the current level, then moves the binding over to EntryLevel.
// Its own root is set before the current one lets go, and from then on ReleaseMapPackage spares
// the package.
void Engine::LoadEntryMap()
{
	std::string mapText = Packages()->Config().GetIniValue(NameString("System"), NameString("URL"), NameString("EntryMap"), "Entry");
	LoadMap(MakeLocalURL(mapText), {});
	Maps.EntryLevel = Maps.CurrentLevel;
	Maps.EntryMapRoot.Object = Maps.EntryLevel.Package;
	Maps.CurrentLevel = LevelBinding();
	Maps.CurrentMapRoot.Object = nullptr;
	Objects.Viewport->Actor() = nullptr;
	UpdateRunningWorld();
}

// Splits the text at the first '#'. With MapExtension "unr", "Entry#Start" gives the map
// "Entry.unr" and the portal "Start", while "Entry.unr" stays as it is. The player's options from
// the user ini are added in either case, even when the map is empty.
URL Engine::MakeLocalURL(const std::string& text)
{
	URL url;
	std::string mapText = text;
	std::string portal;
	size_t hash = text.find('#');
	if (hash != std::string::npos)
	{
		portal = text.substr(hash + 1);
		mapText = text.substr(0, hash);
	}
	// The whole text counts, portal included: a map named after its extension keeps its name.
	std::string extension = "." + Packages()->Files().MapExtension;
	// No map text gives no map, not a map named after the bare extension.
	url.Map = text.find(extension) != std::string::npos || mapText.empty() ? mapText : mapText + extension;
	if (!portal.empty())
		url.Portal = portal;
	for (const char* key : PlayerOptionKeys)
	{
		std::string value = Packages()->Config().GetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString(key));
		url.Options.push_back(std::string(key) + "=" + value);
	}
	return url;
}

URL Engine::GetStartURL()
{
	URL url = MakeLocalURL(Packages()->Config().GetIniValue(NameString("System"), NameString("URL"), NameString("LocalMap")));
	if (!Session.LaunchInfo.StartUrl.empty())
		url = URL(url, URL(Session.LaunchInfo.StartUrl));
	return url;
}

// Leaves and unloads the old level before it fetches the new map, so an error here leaves no level
// to go back to; TryEnterMap is the way to travel with a fallback.
void Engine::LoadMap(URL url, std::map<std::string, std::string> travel)
{
	Pending.TravelURL.ClearMapAndOptions();
	LeaveLevel();
	UnloadMap();
	BeginMap(Packages()->Files().GetMapPackage(url.Map), url, std::move(travel));
}

void Engine::LeaveLevel()
{
	if (Maps.CurrentLevel.Level)
		CallEvent(Objects.Console, EventName::NotifyLevelChange);
	Objects.AudioDev->StopAllSounds();
}

// Expects the former level to be unbound already. Each step leans on earlier ones: the level info
// is found first, InitRuntime takes it, the actors are linked, and the game info joins the
// finished list. An error part way leaves the map half bound for the caller to deal with.
void Engine::BeginMap(Package* package, const URL& url, std::map<std::string, std::string> travel)
{
	Maps.CurrentLevel.Package = package;
	Maps.CurrentMapRoot.Object = Maps.CurrentLevel.Package;
	UpdateRunningWorld();
	FindLevelInfo();

	ULevelInfo* levelInfo = Maps.CurrentLevel.LevelInfo;
	SetupLevelInfo();
	// Has to be stored before FindGameInfoClass, which reads the "game" option from it.
	levelInfo->LevelURL = url;

	SetupDeusExLevel();
	ULevel* level = Maps.CurrentLevel.Level;
	level->TravelInfo = std::move(travel);

	for (UActor*& actor : level->Actors)
	{
		// The slot is emptied, not erased, so the other actors keep their places in the list;
		// later passes therefore have to skip null entries.
		if (actor && HasAnyFlags(actor->Flags, ObjectFlags(Engine::DeletedActorFlag)))
		{
			actor->bDeleteMe() = true;
			actor = nullptr;
		}
	}
	// Must run before SpawnGameInfo, which adds the game info to the hash itself: linked
	// afterwards, it would be added twice.
	LinkLevelActors();
	SpawnGameInfo(FindGameInfoClass());
	UpdateRunningWorld();

	// A level whose play has already begun keeps its state and gets no second round of start
	// events.
	if (!levelInfo->bBegunPlay())
		BeginPlay(url);
	if (levelInfo->Game())
		CallEventByName(levelInfo->Game(), NameString("DetailChange"));
}

void Engine::SetupLevelInfo()
{
	ULevelInfo* levelInfo = Maps.CurrentLevel.LevelInfo;
	levelInfo->Value<std::string>(PropOffsets_LevelInfo.ComputerName) = "MyComputer";
	levelInfo->Value<int32_t>(PropOffsets_LevelInfo.HubStackLevel) = 0;
	levelInfo->Value<std::string>(PropOffsets_LevelInfo.EngineVersion) = Session.LaunchInfo.VersionText + " VE";
	if (Session.LaunchInfo.EngineVersion >= 220)
		levelInfo->Value<std::string>(PropOffsets_LevelInfo.MinNetVersion) = Session.LaunchInfo.VersionText + " VE";
	levelInfo->bHighDetailMode() = true;
	levelInfo->NetMode() = 0;
	levelInfo->DefaultTexture() = Objects.DefaultTexture;
}

// Takes the first source that yields a class: the URL's "game" option, the map's default game
// type, DefaultGame from the ini, then Botpack.DeathMatchPlus. An option whose class is not found
// falls through to the next source. The result is never null, since the last miss throws.
UClass* Engine::FindGameInfoClass()
{
	auto named = [this](const std::string& path) -> UClass* { return path.empty() ? nullptr : Packages()->FindClass(NameString(path)); };
	UClass* cls = named(Maps.CurrentLevel.LevelInfo->LevelURL.GetOption("game"));
	if (!cls)
		cls = Maps.CurrentLevel.LevelInfo->DefaultGameType();
	std::string defaultGame = Packages()->Config().GetIniValue(NameString("System"), NameString("Engine.Engine"), NameString("DefaultGame"));
	if (!cls && !defaultGame.empty())
		cls = LoadSettingClass("DefaultGame", defaultGame, Packages()->FindClass(NameString("Engine.GameInfo")), "Botpack.DeathMatchPlus");
	if (!cls)
		cls = named("Botpack.DeathMatchPlus");
	if (!cls)
		Exception::Throw("Could not find any gameinfo class!");
	return cls;
}

void Engine::SpawnGameInfo(UClass* cls)
{
	ULevel* level = Maps.CurrentLevel.Level;
	UGameInfo* game = UObject::Cast<UGameInfo>(Maps.CurrentLevel.Package->NewObject(NameString("gameinfo"), cls, ObjectFlags::NoFlags, true));
	Maps.CurrentLevel.GameInfo = game;
	game->XLevel() = level;
	game->Level() = Maps.CurrentLevel.LevelInfo;
	level->Hash.AddActor(game);
	game->Tag() = cls->Name;
	game->bTicked() = false;
	game->InitZone();
	// Taken before the push, so it equals the slot the game info gets: in a list of 120 entries
	// that is index 120.
	game->ActorIndex = int32_t(level->Actors.size());
	level->Actors.push_back(game);
	Maps.CurrentLevel.LevelInfo->Game() = game;
}

// InitGame runs before the actors' start events, so the game can still refuse: a text written to
// its error parameter ends the loading with an exception.
void Engine::BeginPlay(const URL& url)
{
	ULevelInfo* levelInfo = Maps.CurrentLevel.LevelInfo;
	levelInfo->TimeSeconds() = 0.0f;
	levelInfo->bBegunPlay() = true;
	levelInfo->bStartup() = true;

	std::string error;
	ExpressionValue initArgs[2] = { ExpressionValue::StringValue(url.GetOptions()), ExpressionValue::Variable(&error, Objects.StringScratchProperty) };
	CallEvent(Maps.CurrentLevel.GameInfo, EventName::InitGame, ArrayView<ExpressionValue>(initArgs, 2));
	if (!error.empty())
		Exception::Throw("InitGame failed: " + error);

	// The list is read again at every step: what a handler spawns joins the pass it was spawned in.
	Array<UActor*>& actors = Maps.CurrentLevel.Level->Actors;
	// Each event goes to the whole list before the next one starts, so in PostBeginPlay an actor
	// can count on the map's other actors having had PreBeginPlay and BeginPlay. One spawned
	// during the BeginPlay pass gets that event and the later ones from here, but not
	// PreBeginPlay.
	for (EventName event : { EventName::PreBeginPlay, EventName::BeginPlay, EventName::PostBeginPlay, EventName::SetInitialState })
	{
		for (size_t i = 0; i < actors.size(); i++)
		{
			if (UActor* actor = actors[i])
				CallEvent(actor, event);
		}
	}
	if (IsDeusEx(Session.LaunchInfo))
	{
		for (size_t i = 0; i < actors.size(); i++)
		{
			if (UActor* actor = actors[i])
				CallEventByName(actor, NameString("PostPostBeginPlay"));
		}
	}
	for (size_t i = 0; i < actors.size(); i++)
	{
		if (UActor* actor = actors[i])
			actor->InitBase();
	}
	levelInfo->bStartup() = false;
}

void Engine::UnloadMap()
{
	// Comes first, while the binding still names the package; after the reset below there would be
	// nothing left to release.
	ReleaseMapPackage(Maps.CurrentLevel);
	Extension.DeusExLevelInfo = nullptr;
	Extension.RootWindow = nullptr;
	Maps.CurrentLevel = LevelBinding();
	Maps.CurrentMapRoot.Object = nullptr;
	Objects.Viewport->Actor() = nullptr;
	UpdateRunningWorld();
}

void Engine::ReleaseMapPackage(const LevelBinding& level)
{
	// The entry map stays loaded for the whole run.
	if (!level.Package || level.Package == Maps.EntryLevel.Package)
		return;
	// Decals of other levels must not keep pointers into this level's nodes once it goes.
	UDecal::ReleaseLevelDecals(level.Level);
	Packages()->UnloadMap(level.Package);
}

void Engine::FindLevelInfo()
{
	Package* package = Maps.CurrentLevel.Package;
	Maps.CurrentLevel.LevelInfo = UObject::Cast<ULevelInfo>(FindNumbered(package, "LevelInfo", "LevelInfo", Session.LaunchInfo.EngineVersion <= 299));
	if (!Maps.CurrentLevel.LevelInfo)
		Exception::Throw("Could not find the LevelInfo object for " + package->Name.ToString() + "!");
	UpdateRunningWorld();
}

// The first half serves every game: it binds the Level object named MyLevel and prepares it, which
// needs the level info found earlier. Only Deus Ex goes on, to turn object names in the mission's
// conversation events into classes and to take out events of no use in play.
void Engine::SetupDeusExLevel()
{
	Package* package = Maps.CurrentLevel.Package;
	Maps.CurrentLevel.Level = UObject::Cast<ULevel>(package->GetUObject(NameString("Level"), NameString("MyLevel")));
	if (!Maps.CurrentLevel.Level)
		Exception::Throw("Could not find the Level object for" + package->Name.ToString() + "!");
	Maps.CurrentLevel.Level->InitRuntime(Maps.CurrentLevel.LevelInfo);
	UpdateRunningWorld();
	if (!IsDeusEx(Session.LaunchInfo))
		return;

	Extension.DeusExLevelInfo = UObject::TryCast<UDeusExLevelInfo>(FindNumbered(package, "DeusExLevelInfo", "DeusExLevelInfo", true));
	UConversationList* list = FindMissionConversationList();
	if (!list)
		return;
	WalkChain(list->Value<UObject*>(PropOffsets_ConversationList.conversations), PropOffsets_ConItem.Next, "conversation", [this](UObject* item) {
		UObject* conversation = UObject::TryCast<UConversation>(item->Value<UObject*>(PropOffsets_ConItem.ConObject));
		if (!conversation)
			return;
		// A reference to the conversation's own field: moving head below changes the stored chain
		// itself.
		UObject*& head = conversation->Value<UObject*>(PropOffsets_Conversation.eventList);
		WalkChain(head, PropOffsets_ConEvent.nextEvent, "conversation event", [this](UObject* event) {
			uint8_t type = event->Value<uint8_t>(PropOffsets_ConEvent.eventType);
			if (type == 5)
			{
				std::string name = event->Value<std::string>(PropOffsets_ConEventTransferObject.ObjectName);
				UClass* cls = Packages()->FindClass(NameString("DeusEx." + name));
				if (!cls)
					LogMessage("Could not find class for TransferObject: " + name);
				event->Value<UObject*>(PropOffsets_ConEventTransferObject.giveObject) = cls;
			}
			else if (type == 4)
			{
				std::string name = event->Value<std::string>(PropOffsets_ConEventCheckObject.ObjectName);
				UClass* cls = nullptr;
				// Names that begin with NK_ are not looked up, so checkObject becomes null without
				// a log line; a class that is not found also gives null but is logged.
				if (!(name.size() > 2 && name.compare(0, 3, "NK_") == 0))
				{
					cls = Packages()->FindClass(NameString("DeusEx." + name));
					if (!cls)
						LogMessage("Could not find class for CheckObject: " + name);
				}
				event->Value<UObject*>(PropOffsets_ConEventCheckObject.checkObject) = cls;
			}
		});

		// Events of type 17 play no part in a running game: they are taken out of the chain. A chain that
		// loops is cut where it comes back.
		std::unordered_set<UObject*> removed, kept;
		auto removable = [&](UObject* event) {
			if (!event || event->Value<uint8_t>(PropOffsets_ConEvent.eventType) != 17)
				return false;
			if (removed.insert(event).second)
				return true;
			LogMessage("The conversation event chain loops at " + event->Name.ToString() + "; it is cut there");
			return false;
		};
		while (removable(head))
			head = head->Value<UObject*>(PropOffsets_ConEvent.nextEvent);
		// Relinks each kept event past the removed ones: a chain of types 17, 1, 17, 17, 5 becomes
		// 1, 5. The first was dropped by moving head, the others go by rewriting the next link of
		// the event of type 1.
		for (UObject* event = head; event && kept.insert(event).second;)
		{
			UObject*& next = event->Value<UObject*>(PropOffsets_ConEvent.nextEvent);
			while (removable(next))
				next = next->Value<UObject*>(PropOffsets_ConEvent.nextEvent);
			event = next;
		}
	});
}

UConversationList* Engine::FindMissionConversationList()
{
	if (!Extension.ConversationMissionList || !Extension.DeusExLevelInfo)
		return nullptr;
	int32_t mission = Extension.DeusExLevelInfo->Value<int32_t>(PropOffsets_DeusExLevelInfo.missionNumber);
	UConversationList* found = nullptr;
	WalkChain(Extension.ConversationMissionList->Value<UObject*>(PropOffsets_ConversationMissionList.missions), PropOffsets_ConItem.Next, "mission",
		[&](UObject* item) {
			UConversationList* list = UObject::TryCast<UConversationList>(item->Value<UObject*>(PropOffsets_ConItem.ConObject));
			// The first match counts; the walk still runs on to the end, as a visitor has no way
			// to stop WalkChain.
			if (!found && list && list->Value<int32_t>(PropOffsets_ConversationList.missionNumber) == mission)
				found = list;
		});
	return found;
}

void Engine::LinkLevelActors()
{
	ULevel* level = Maps.CurrentLevel.Level;
	for (UActor* actor : level->Actors)
	{
		if (!actor)
			continue;
		actor->XLevel() = level;
		level->Hash.AddActor(actor);
	}
	// A second pass, so that the actors are all in the hash and know their level before the first
	// standing count is set up.
	for (UActor* actor : level->Actors)
	{
		if (actor)
			actor->InitStandingCount();
	}
}
