/*
 * Converts between event numbers and script names. The text table is the single source: its
 * entries are interned into an array indexed by number, and a hash map made from that array
 * answers the reverse lookup. Both are built once, on first use, and are not changed afterwards.
 * An invalid number raises an error, while an unknown name is an ordinary false result.
 */
#include "VM/EventName.h"

#include "Utils/Exception.h"

#include <array>
#include <string>
#include <unordered_map>

// The position is the event number: "Spawned" is 0 and "Probe4" is 4. Removing a ProbeN entry
// would shift the number of every name after it.
static const char* const EventNameTexts[EventNameCount] =
{
	"Spawned", "Destroyed", "GainedChild", "LostChild", "Probe4", "Probe5", "Trigger", "UnTrigger", "Timer",
	"HitWall", "Falling", "Landed", "ZoneChange", "Touch", "UnTouch", "Bump", "BeginState", "EndState",
	"BaseChange", "Attach", "Detach", "ActorEntered", "ActorLeaving", "KillCredit", "AnimEnd", "EndedRotation",
	"InterpolateEnd", "EncroachingOn", "EncroachedBy", "FootZoneChange", "HeadZoneChange", "PainTimer",
	"SpeechTimer", "MayFall", "Probe34", "Die", "Tick", "PlayerTick", "Expired", "Probe39", "SeePlayer",
	"EnemyNotVisible", "HearNoise", "UpdateEyeHeight", "SeeMonster", "SeeFriend", "SpecialHandling",
	"BotDesireability", "Probe48", "Probe49", "Probe50", "Probe51", "Probe52", "Probe53", "Probe54", "Probe55",
	"Probe56", "Probe57", "Probe58", "Probe59", "Probe60", "Probe61", "Probe62", "All", "PlayerCalcView",
	"Resolved", "ResolveFailed", "PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState",
	"SpawnNotification", "PostTouch", "FellOutOfWorld", "UpdateTactics", "PlayerInput", "Reset", "PreRender",
	"RenderOverlays", "PostRender", "NotifyLevelChange", "InitGame", "PreLogin", "Login", "Possess",
	"TravelPreAccept", "AcceptInventory", "TravelPostAccept", "PostLogin", "KeyType", "KeyEvent",
};

// Interned in number order on first use.
static const std::array<NameString, EventNameCount>& EventNames()
{
	static const std::array<NameString, EventNameCount> names = []()
	{
		std::array<NameString, EventNameCount> table;
		for (int32_t i = 0; i < EventNameCount; i++)
			table[i] = NameString(EventNameTexts[i]);
		return table;
	}();
	return names;
}

NameString GetEventName(EventName event)
{
	int32_t number = static_cast<int32_t>(event);
	if (number < 0 || number >= EventNameCount)
		Exception::Throw("Invalid event number " + std::to_string(number));
	return EventNames()[number];
}

bool LookupEventName(NameString name, EventName& event)
{
	static std::unordered_map<int32_t, EventName> byName = []()
	{
		std::unordered_map<int32_t, EventName> table;
		const auto& names = EventNames();
		// Keyed by the name's UpperIndex, so a lookup compares integers and no text. If two
		// entries shared a key, the higher number would win.
		for (int32_t i = 0; i < EventNameCount; i++)
			table[names[i].UpperIndex] = static_cast<EventName>(i);
		return table;
	}();
	auto found = byName.find(name.UpperIndex);
	// The caller's event keeps its old value here.
	if (found == byName.end())
		return false;
	event = found->second;
	return true;
}
