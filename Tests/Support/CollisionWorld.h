#pragma once

#include "Support/BspBuilder.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <string>

class PackageManager;
struct MiniGameOptions;
class UActor;
class ULevel;
class ULevelInfo;
class UModel;
class UObject;

// A level for the collision tests, the probe's world scenes and the collision benchmark: the mini game's
// classes (one game folder per process, its package manager shared by the worlds of one test), a LevelInfo
// named LevelInfo0, and a level whose model a BspBuilder made, bound so that its collision hash knows both.
class CollisionWorld
{
public:
	// An empty world: the level has a model without nodes until Build.
	CollisionWorld();

	// Replaces the level's model by the builder's.
	void Build(const BspBuilder& builder);

	// A new actor of an Engine class ("Pawn", "Actor", "Mover", ...) at a location with a collision size,
	// colliding and blocking, added to the hash.
	UActor* Spawn(const std::string& className, const std::string& name, const vec3& location, float radius, float height);
	// A mover whose brush is a box from min to max in its own space, with scale 1, added to the hash after
	// the rotation, scale and pivot are set.
	UActor* SpawnMover(const std::string& name, const vec3& location, const vec3& min, const vec3& max, const Rotator& rotation = {},
		const vec3& scale = vec3(1, 1, 1), const vec3& prePivot = vec3());

	// The package manager of the worlds, made on first use and again after ReleasePackages or once another
	// manager has been constructed.
	static PackageManager& Packages();
	// Changes whenever Packages gives a new manager: what was bound to the old one's classes is gone.
	static uint64_t PackagesSerial();
	// Destroys the manager and the process-wide tables it set up; the test guard calls it after each test.
	static void ReleasePackages();
	// A new object of an Engine class in the transient package.
	static UObject* NewEngineObject(const std::string& className, const std::string& name);
	// The mini game whose classes the worlds of this process use (the default one unless this is called
	// before the first world, and before anything else asks for Packages).
	static void UseGame(const MiniGameOptions& options);

	ULevel* Level = nullptr;
	ULevelInfo* LevelInfo = nullptr;

private:
	// Colliding and blocking, in this level, listed in its hash.
	void Place(UActor* actor);
};
