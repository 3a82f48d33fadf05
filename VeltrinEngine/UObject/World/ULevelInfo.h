#pragma once

#include "UObject/World/UZoneInfo.h"
#include "Utils/URL.h"

class ULevelInfo : public UZoneInfo
{
public:
	VE_PROPERTY_ACCESSORS_ULevelInfo

	using UZoneInfo::UZoneInfo;

	// The level's info actor only keeps its region current; it raises no zone events.
	void UpdateZone() override;
	// The region of a point in the model of XLevel; InActor is not used (asking with one is logged once).
	PointRegion GetLocZone(const vec3& location, UActor* inActor, bool hasInActor);

	// The URL the level's map was loaded from; a default URL until the engine loads a map.
	URL LevelURL;
};
