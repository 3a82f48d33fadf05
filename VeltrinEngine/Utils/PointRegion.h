#pragma once

#include <cstdint>

class UZoneInfo;

// Where a point lies in a level: its zone actor, its BSP leaf and its zone number; also the script struct
// PointRegion. The script struct ends after ZoneNumber (13 bytes), before this record's padding.
struct PointRegion
{
	UZoneInfo* Zone = nullptr;
	int32_t BspLeaf = 0;
	uint8_t ZoneNumber = 0;
};
