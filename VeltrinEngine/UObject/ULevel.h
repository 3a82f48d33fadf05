#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"

#include <cstdint>
#include <string>

class UActor;
class UModel;
class UNavigationPoint;

// The URL a map was saved under, as the level's part of the map file stores it.
struct LevelURL
{
	std::string Protocol;
	std::string Host;
	int32_t Port = 0;
	// Stored after the port and written back unchanged; nothing reads it.
	int32_t Extra = 0;
	std::string Map;
	Array<std::string> Options;
	std::string Portal;
};

class ULevelBase : public UObject
{
public:
	using UObject::UObject;

	// Every actor of the map in map order; entries may be null. A listed actor's ActorIndex is its position.
	Array<UActor*> Actors;
	LevelURL MapURL;
};

// One path between two navigation points.
struct ReachSpec
{
	int32_t Distance = 0;
	UNavigationPoint* Start = nullptr;
	UNavigationPoint* End = nullptr;
	int32_t ValueA = 0;
	int32_t ValueB = 0;
	int32_t SpecFlags = 0;
	uint8_t FlagByte = 0;
};

// The level of a map. Its collision hash and light cache come with the collision and renderer code.
class ULevel : public ULevelBase
{
public:
	using ULevelBase::ULevelBase;

	Array<ReachSpec> ReachSpecs;
	UModel* Model = nullptr;
	bool TickParity = false;
};

class ULevelSummary : public UObject
{
public:
	using UObject::UObject;
};
