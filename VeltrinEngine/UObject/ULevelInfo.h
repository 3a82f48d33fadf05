#pragma once

#include "UObject/UZoneInfo.h"
#include "Utils/URL.h"

class ULevelInfo : public UZoneInfo
{
public:
	using UZoneInfo::UZoneInfo;

	// The URL the level's map was loaded from; a default URL until the engine loads a map.
	URL LevelURL;
};
