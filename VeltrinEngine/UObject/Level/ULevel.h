#pragma once

#include "Collision/CollisionHash.h"
#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/MappedBytes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class UActor;
class LightCache;
class ULevelInfo;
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

// The travel texts a level carries from the map before it: one per player, by player name (ordered
// byte by byte, case-sensitive).
using LevelTravelText = std::map<std::string, std::string>;

class ULevelBase : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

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
	// Stored and written back unchanged; not interpreted.
	int32_t ValueA = 0;
	int32_t ValueB = 0;
	int32_t SpecFlags = 0;
	uint8_t FlagByte = 0;
};

// What the maps of the games hold after a level's paths: a float (the level's time when it was saved),
// one object reference, sixteen text blocks (the level's script texts among them) and a count that is
// zero in every map known. The level keeps them as read and writes them back: the fixed fields when
// the export is long enough to hold them, and the bytes that follow (or all of them otherwise) as bytes.
struct LevelTrailer
{
	static constexpr int TextBlockCount = 16;
	// The float and 17 references of at least one byte each.
	static constexpr int64_t MinFieldsSize = 4 + 1 + TextBlockCount;

	bool HasFields = false;
	float SavedTime = 0.0f;
	UObject* KeptObject = nullptr;
	UObject* TextBlocks[TextBlockCount] = {};
	MappedBytes KeptBytes;
};

// The level of a map: its actors, its paths, its BSP model, its collision hash and its light cache.
// The actors, the model and the navigation points belong to the package system, not to the level.
class ULevel : public ULevelBase
{
public:
	using ULevelBase::ULevelBase;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;
	GCHeader* MarkReferences(GCHeader* markList) override;

	// Binds the runtime state after a map load: the collision hash learns its level and level info. Called once per loaded level, before actors are linked into the hash.
	void InitRuntime(ULevelInfo* levelInfo);

	// Ticks every actor once: only player pawns (their paused tick) and bAlwaysTick actors while paused or
	// in players-only mode. Then drops the slots of destroyed actors, renumbers ActorIndex and flips TickParity.
	void Tick(bool paused, float deltaTime);
	// Ticks the actor after its owner chain, once per level tick, and counts down its LifeSpan.
	void TickActor(UActor* actor, float deltaTime);

	// Reach spec index; an index outside the list answers an empty spec (None, None, flags 0, distance 0).
	ReachSpec DescribeSpec(int32_t index) const;

	Array<ReachSpec> ReachSpecs;
	LevelTrailer Trailer;
	UModel* Model = nullptr;
	CollisionHash Hash;
	// The scene renderer's light cache of this level, made when the level is first lit (LevelLights of
	// Render/LightCache.h); the shared pointer lets the level free it without knowing its type.
	std::shared_ptr<LightCache> Lights;
	// What the players carried into this level; the login applies it to the new player.
	LevelTravelText TravelInfo;
	// Flipped at the end of every level tick; an actor whose bTicked equals it was ticked in this one.
	bool TickParity = false;
};

class ULevelSummary : public UObject
{
public:
	using UObject::UObject;
};
