#pragma once

#include "UObject/UZoneInfo.h"
#include "Utils/URL.h"

class ULevelInfo : public UZoneInfo
{
public:
	VE_PROPERTY_ACCESSORS_ULevelInfo

	using UZoneInfo::UZoneInfo;

	// The URL the level's map was loaded from; a default URL until the engine loads a map.
	URL LevelURL;
};
