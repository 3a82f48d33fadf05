// The player's login on the current level, travel requests and the travel data they carry.

#include "Engine.h"

#include "ActorTravelInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/World/UDeusExPlayer.h"
#include "UObject/Extension/UFlag.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"

namespace
{
	// Copies the braced arguments into the Array that CallEvent takes. LoginPlayer passes its
	// error strings through ExpressionValue::Variable and reads what the script put there once the
	// call returns.
	ExpressionValue Raise(UObject* receiver, EventName event, std::initializer_list<ExpressionValue> args = {})
	{
		Array<ExpressionValue> list;
		for (const ExpressionValue& arg : args)
			list.push_back(arg);
		return CallEvent(receiver, event, list);
	}
}

// Runs the game's login events in their fixed order and ties the resulting pawn to the viewport. A
// refusal at any stage raises. The result lists the objects made from travel data and is empty
// when none was applied.
Array<UObject*> Engine::LoginPlayer()
{
	// The URL and travel data are copies, so script that changes the level's own during the events
	// below does not alter this login.
	URL url = Maps.CurrentLevel.LevelInfo->LevelURL;
	LevelTravelText travel = Maps.CurrentLevel.Level->TravelInfo;
	UGameInfo* game = Maps.CurrentLevel.LevelInfo->Game();
	std::string error, failCode;
	std::string portal = url.GetPortal();
	std::string options = url.GetOptions();

	// The URL's class wins over the ini's. With neither, Login receives a null class.
	std::string className = url.GetOption("Class");
	if (className.empty())
		className = Packages()->Config().GetIniValue(NameString("System"), NameString("URL"), NameString("Class"));
	UClass* spawnClass = className.empty() ? nullptr
		: LoadSettingClass("Class", className, Packages()->FindClass(NameString("Engine.PlayerPawn")), "the game's default player class");

	Raise(game, EventName::PreLogin, { ExpressionValue::StringValue(options), ExpressionValue::Variable(&error, Objects.StringScratchProperty),
		ExpressionValue::Variable(&failCode, Objects.StringScratchProperty) });
	// Script refuses a player by filling either string, so both are tested.
	if (!error.empty() || !failCode.empty())
		Exception::Throw("GameInfo prelogin failed: " + error + " (" + failCode + ")");

	// Counted before Login, because a changed count afterwards is the sign that the login spawned
	// a pawn.
	size_t actorCount = Maps.CurrentLevel.Level->Actors.size();
	ExpressionValue result = Raise(game, EventName::Login, { ExpressionValue::StringValue(portal), ExpressionValue::StringValue(options),
		ExpressionValue::Variable(&error, Objects.StringScratchProperty), ExpressionValue::ObjectValue(spawnClass) });
	UPlayerPawn* pawn = nullptr;
	// A result of type Nothing leaves the pawn null and is reported below as a failed login; any
	// other type that is not an object raises here.
	if (result.GetType() == ExpressionValueType::Object)
		pawn = UObject::Cast<UPlayerPawn>(result.ToObject());
	else if (result.GetType() != ExpressionValueType::Nothing)
		Exception::Throw("Not an object value");
	if (!pawn || !error.empty())
	{
		// A login that names no error still says why it failed.
		if (error.empty())
			error = (game ? game->GetClassName().ToString() : std::string("The game")) + ".Login returned no player pawn";
		Exception::Throw("GameInfo login failed: " + error);
	}

	pawn->LoadConfig();
	// Comes before Possess, so that script run by the events already finds the flag base.
	GiveFlagBase(pawn);

	// The viewport and the pawn must point at each other before Possess is raised.
	// PossessSavedPlayer keeps the same order for a loaded game.
	Objects.Viewport->Actor() = pawn;
	pawn->Player() = Objects.Viewport;
	UpdateRunningWorld();
	Raise(pawn, EventName::Possess);
	Raise(pawn, EventName::TravelPreAccept);

	// Travel data belongs to a pawn the login made; a pawn the level already had keeps its own.
	Array<UObject*> accepted;
	if (Maps.CurrentLevel.Level->Actors.size() != actorCount && Pending.TravelType == TravelType::Relative)
		ApplyTravelData(pawn, url, travel, accepted);

	Raise(game, EventName::AcceptInventory, { ExpressionValue::ObjectValue(pawn) });
	// The carried objects hear TravelPostAccept before their pawn does, and only after the game
	// has accepted the inventory.
	for (UObject* object : accepted)
		Raise(object, EventName::TravelPostAccept);
	Raise(pawn, EventName::TravelPostAccept);
	Raise(game, EventName::PostLogin, { ExpressionValue::ObjectValue(pawn) });
	if (Render())
		Render()->ResetForNewLevel();
	return accepted;
}

// Does nothing outside Deus Ex or when the pawn already has a flag base, so calling it again keeps
// the existing one.
void Engine::GiveFlagBase(UPlayerPawn* pawn)
{
	UPlayerPawnExt* ext = UObject::TryCast<UPlayerPawnExt>(pawn);
	if (ext && IsDeusEx(Session.LaunchInfo) && !ext->Value<UObject*>(PropOffsets_PlayerPawnExt.FlagBase))
	{
		Package* transient = Packages()->GetPackage(NameString("Transient"));
		UClass* flagClass = Packages()->FindClass(NameString("Extension.FlagBase"));
		ext->Value<UObject*>(PropOffsets_PlayerPawnExt.FlagBase) =
			UObject::Cast<UFlagBase>(transient->NewObject(NameString("FlagBase"), flagClass, ObjectFlags::Transient, true));
	}
}

// Looks the player up by name in the travel data. If there is no entry, the reason is logged and
// the accepted list stays as the caller passed it.
void Engine::ApplyTravelData(UPlayerPawn* pawn, const URL& url, const LevelTravelText& travel, Array<UObject*>& accepted)
{
	std::string name = url.GetOption("Name");
	if (name.empty())
		name = Packages()->Config().GetIniValue(NameString("System"), NameString("URL"), NameString("Name"));
	// An empty name is never looked up, even if the data holds an entry under an empty key.
	auto found = name.empty() ? travel.end() : travel.find(name);
	if (found == travel.end())
	{
		if (travel.empty())
			LogMessage("Skipping travel transfer. No travel data");
		else if (name.empty())
			LogMessage("Skipping travel transfer. Player name is empty");
		else
			LogMessage("Skipping travel transfer. Player '" + name + "' not found in travel info");
		return;
	}
	// All objects are accepted before the first TravelPreAccept is raised. TravelPostAccept is
	// left to LoginPlayer, which raises it after AcceptInventory.
	accepted = ActorTravelInfo::Accept(pawn, found->second);
	for (UObject* object : accepted)
		Raise(object, EventName::TravelPreAccept);
}

// Only records the request in Pending; the level does not change during the call, and a later
// request overwrites an earlier one.
void Engine::ClientTravel(const std::string& text, uint8_t travelType, bool items)
{
	URL url(text);
	// Returns before anything else is touched, so the pending URL, type and items flag keep their
	// values and no player default is stored.
	if (url.HasOption("entry"))
	{
		Pending.TravelToEntry = true;
		return;
	}

	// The player's options travel with every request; those the request gives become the new defaults.
	bool userIni = Session.LaunchInfo.EngineVersion >= 220;
	NameString ini(userIni ? "user" : "System");
	NameString section(userIni ? "DefaultPlayer" : "URL");
	for (const char* key : PlayerOptionKeys)
	{
		if (url.HasOption(key))
			Packages()->Config().SetIniValue(ini, section, NameString(key), url.GetOption(key));
		else
			url.AddOrReplaceOption(std::string(key) + "=" + Packages()->Config().GetIniValue(ini, section, NameString(key)));
	}

	// A byte that is none of the three types leaves the pending URL as it is, and is still recorded.
	switch (static_cast<TravelType>(travelType))
	{
	case TravelType::Absolute:
		Pending.TravelURL = url;
		break;
	case TravelType::Partial:
	{
		// Read before the assignment replaces the pending URL. With name=Ann pending, a request
		// carrying name=Bob still ends up as name=Ann.
		std::string name = Pending.TravelURL.GetOption("name");
		Pending.TravelURL = url;
		Pending.TravelURL.AddOrReplaceOption("name=" + name);
		break;
	}
	case TravelType::Relative:
		Pending.TravelURL = URL(Pending.TravelURL, url);
		// Tested on the combined URL, so a difficulty from either part is kept. Otherwise a
		// current game at difficulty 2 adds "Difficulty=2".
		if (Pending.TravelURL.GetOption("Difficulty").empty() && Maps.CurrentLevel.GameInfo)
			Pending.TravelURL.AddOrReplaceOption("Difficulty=" + std::to_string(Maps.CurrentLevel.GameInfo->Value<uint8_t>(PropOffsets_GameInfo.Difficulty)));
		break;
	default:
		break;
	}
	// LoginPlayer compares this type with Relative to decide whether travel data is applied.
	Pending.TravelType = static_cast<TravelType>(travelType);
	Pending.TravelItems = items;
}

LevelTravelText Engine::CollectTravelInfo(bool items)
{
	// Starts from a copy of the level's record, so entries of players without a pawn here survive,
	// while one under the same name is replaced.
	LevelTravelText result = Maps.CurrentLevel.Level->TravelInfo;
	for (UActor* actor : Maps.CurrentLevel.Level->Actors)
	{
		UPlayerPawn* pawn = UObject::TryCast<UPlayerPawn>(actor);
		// Pawns with no player attached are passed over.
		if (!pawn || !pawn->Player())
			continue;
		// Before version 220 every pawn is filed under "Player", so the record gains at most one
		// entry. From 220 on the name comes from the replication info, and a pawn without it is
		// skipped.
		std::string name = "Player";
		if (Session.LaunchInfo.EngineVersion >= 220)
		{
			UPlayerReplicationInfo* info = pawn->PlayerReplicationInfo();
			if (!info)
				continue;
			name = info->Value<std::string>(PropOffsets_PlayerReplicationInfo.PlayerName);
		}
		result[name] = ActorTravelInfo::Collect(pawn, items);
	}
	return result;
}
