/*
 * Answers script questions about a level's URL and zones, with the set of natives chosen by the
 * running game. The two URL getters share a helper that throws when there is no level, while the
 * zone lookups give a default region instead. The other natives only log their call, and
 * AllocateObj also answers None.
 */
#include "Native/NLevelInfo.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/World/UActor.h"
#include "UObject/World/ULevelInfo.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NLevelInfo::RegisterFunctions()
{
	RegisterVMNativeFunc_1("LevelInfo", "GetAddressURL", &NLevelInfo::GetAddressURL, 0);
	RegisterVMNativeFunc_1("LevelInfo", "GetLocalURL", &NLevelInfo::GetLocalURL, 0);
	RegisterVMNativeFunc_0("LevelInfo", "InitEventManager", &NLevelInfo::InitEventManager, 650);
	const GameLaunchInfo& game = GameLaunchInfo::Running();
	if (!IsUnreal227(game))
		return;
	// Both forms claim index 1709, so only one is registered. The explicit template arguments pick
	// the overload with or without the optional actor.
	if (IsUnreal227k(game))
		RegisterVMNativeFunc_4<UObject*, const vec3&, std::optional<UObject*>, PointRegion&>("LevelInfo", "GetLocZone", &NLevelInfo::GetLocZone, 1709);
	else
		RegisterVMNativeFunc_3<UObject*, const vec3&, PointRegion&>("LevelInfo", "GetLocZone", &NLevelInfo::GetLocZone, 1709);
	RegisterVMNativeFunc_3("LevelInfo", "AllocateObj", &NLevelInfo::AllocateObj, 1710);
	RegisterVMNativeFunc_2("LevelInfo", "FreeObject", &NLevelInfo::FreeObject, 1711);
}

namespace
{
	// Returns a reference into the level object, so it must not be kept longer than the level
	// lives.
	const URL& LevelURLOf(UObject* self)
	{
		ULevelInfo* level = UObject::Cast<ULevelInfo>(self);
		if (!level)
			Exception::Throw("Accessed None");
		return level->LevelURL;
	}
}

void NLevelInfo::GetAddressURL(UObject* self, std::string& result)
{
	result = LevelURLOf(self).GetHostAndPort();
}

void NLevelInfo::GetLocalURL(UObject* self, std::string& result)
{
	result = LevelURLOf(self).ToString();
}

void NLevelInfo::InitEventManager(UObject*)
{
	LogUnimplemented("LevelInfo.InitEventManager");
}

void NLevelInfo::AllocateObj(UObject*, UObject*, UObject*& result)
{
	LogUnimplemented("LevelInfo.AllocateObj() [U227]");
	// Cleared so that the script does not go on with an old pointer.
	result = nullptr;
}

void NLevelInfo::FreeObject(UObject*, UObject*)
{
	LogUnimplemented("LevelInfo.FreeObject() [U227]");
}

void NLevelInfo::GetLocZone(UObject* levelInfo, const vec3& location, PointRegion& result)
{
	// A None level info names no level: the point lies in no zone.
	ULevelInfo* level = UObject::Cast<ULevelInfo>(levelInfo);
	result = level ? level->GetLocZone(location, nullptr, false) : PointRegion();
}

void NLevelInfo::GetLocZone(UObject* levelInfo, const vec3& location, std::optional<UObject*> inActor, PointRegion& result)
{
	ULevelInfo* level = UObject::Cast<ULevelInfo>(levelInfo);
	UActor* actor = inActor ? UObject::Cast<UActor>(*inActor) : nullptr;
	// The last argument tells an omitted actor from a passed one, even where actor is null in both
	// cases.
	result = level ? level->GetLocZone(location, actor, inActor.has_value()) : PointRegion();
}
