#pragma once

#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "Support/BspBuilder.h"
#include "Support/CollisionWorld.h"
#include "Support/WorldEvents.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UState.h"
#include "UObject/World/UZoneInfo.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeTestSupport.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A state whose code is one Stop: running it leaves the frame stopped (latent state 1).
inline std::shared_ptr<Frame> StoppingStateFrame(UActor* actor)
{
	// Rooted for the whole process: other tests of the program collect the heap.
	static Package* package = MakeMemoryPackage(69, { "None" });
	static GCRoot keepPackage(package);
	UState* state = NewField<UState>("Waiting");
	state->ProbeMask = ~uint64_t(0);
	state->IgnoreMask = ~uint64_t(0); // a set bit: not ignored
	BytecodeAssembler a;
	a.Token(Op::Stop);
	a.Token(Op::LabelTable).Label(0, 0);
	for (uint8_t b : a.Bytes)
		state->Script.push_back(b);
	state->Code = std::make_shared<Bytecode>(state->Script, package);
	actor->StateFrame = std::make_shared<Frame>(actor, state, 0, true);
	return actor->StateFrame;
}

// A bound level that has begun play, with the mini game as the running game (restored afterwards) and an
// event recorder. Actors are spawned by the LevelInfo.
class BegunPlayWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		Saved = GameLaunchInfo::Running();
		SetGame("UnrealTournament", 436);
		World.LevelInfo->XLevel() = World.Level;
		World.LevelInfo->Level() = World.LevelInfo;
		World.LevelInfo->bBegunPlay() = true;
	}
	void TearDown() override { GameLaunchInfo::SetRunning(Saved); }

	void SetGame(const std::string& name, int32_t version)
	{
		GameLaunchInfo info = CollisionWorld::Packages().LaunchInfo;
		info.GameName = name;
		info.EngineVersion = version;
		info.BuildVersion = version;
		GameLaunchInfo::SetRunning(info);
	}

	UActor* Spawn(const std::string& className, const vec3& at = vec3(), float radius = 0, float height = 0)
	{
		UActor* actor = World.LevelInfo->Spawn(WorldEventRecorder::EngineClass(className), nullptr, {}, at);
		EXPECT_NE(actor, nullptr);
		if (actor && (radius > 0 || height > 0))
			actor->SetCollisionSize(radius, height);
		return actor;
	}

	GameLaunchInfo Saved;
	CollisionWorld World;
	WorldEventRecorder Events;
};

// The begun-play level inside a room (zone 1 is its open space), its LevelInfo listed first in the level as
// in a map, so the spawned actors are listed after it.
class WorldFixture : public BegunPlayWorld
{
protected:
	void SetUp() override
	{
		BegunPlayWorld::SetUp();
		// First in the list as in a map, so that what it spawns takes the tick mark of an actor already
		// ticked; kept from raising Tick so that the tests see their own actors' ticks only.
		World.LevelInfo->ActorIndex = 0;
		World.Level->Actors.push_back(World.LevelInfo);
		World.LevelInfo->Role() = 1;
		World.LevelInfo->bTicked() = !World.Level->TickParity;
	}

	// The room and solids; call before spawning.
	void Build(BspBuilder builder)
	{
		World.Build(builder);
	}

	// A room from (-1000,-1000,-200) to (1000,1000,400), zone 1, with a wall whose near face is at x = 100 and a
	// floor slab at z = -200 (the room's own faces have no collision hulls, so boxes pass them).
	void BuildRoomWithWall()
	{
		BspBuilder builder;
		builder.Room(vec3(-1000, -1000, -200), vec3(1000, 1000, 400));
		builder.Box(vec3(100, -500, -200), vec3(150, 500, 400));
		builder.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200));
		Build(builder);
	}

	// A colliding, blocking actor (world collision too) with the given size.
	UActor* Solid(const std::string& className, const vec3& at, float radius, float height)
	{
		UActor* actor = Spawn(className, at);
		actor->bCollideWorld() = true;
		actor->SetCollision(true, true, true);
		actor->SetCollisionSize(radius, height);
		return actor;
	}

	// Makes a ZoneInfo the actor of zone number in the level's model.
	UZoneInfo* Zone(int32_t number)
	{
		UZoneInfo* zone = UObject::Cast<UZoneInfo>(Spawn("ZoneInfo"));
		Array<ModelZone>& zones = World.Level->Model->Zones;
		if (zones.size() <= uint64_t(number))
			zones.resize(uint64_t(number) + 1);
		zones[uint64_t(number)].ZoneActor = zone;
		return zone;
	}

	void Tick(float dt, int count = 1)
	{
		for (int i = 0; i < count; i++)
			World.Level->Tick(false, dt);
	}

	// The recorded lines that start with the prefix.
	std::vector<std::string> Lines(const std::string& prefix)
	{
		std::vector<std::string> found;
		for (const std::string& line : Events.Lines)
		{
			if (line.rfind(prefix, 0) == 0)
				found.push_back(line);
		}
		return found;
	}
};
