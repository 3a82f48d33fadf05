#include "Support/CollisionWorld.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <memory>
#include <stdexcept>

UObject* CollisionWorld::NewEngineObject(const std::string& className, const std::string& name)
{
	PackageManager& packages = Packages();
	UClass* cls = packages.FindClass(NameString("Engine." + className));
	if (!cls)
		throw std::runtime_error("no class Engine." + className);
	cls->LoadNow();
	return packages.GetPackage(NameString("Transient"))->NewObject(NameString(name), cls, ObjectFlags::NoFlags, true);
}

namespace
{
	MiniGameOptions& ChosenGame()
	{
		static MiniGameOptions options;
		return options;
	}
	bool GameMade = false;

	struct SharedPackages
	{
		std::unique_ptr<PackageManager> Manager;
		uint64_t Serial = 0;
	};

	// Never destroyed: a manager still alive at exit would otherwise empty the natives' tables after the
	// end of their lives. The test programs release it after every test.
	SharedPackages& Shared()
	{
		static SharedPackages& shared = *new SharedPackages;
		return shared;
	}

	// The games' Actor defaults that the mini game's packages leave at zero: actors may move, and the local
	// machine has authority over them.
	void SetActorDefaults(PackageManager& packages)
	{
		for (const char* name : { "Actor", "Info", "ZoneInfo", "LevelInfo", "Pawn", "PlayerPawn", "Decoration", "Carcass", "Inventory", "Projectile",
				 "SpawnNotify", "Brush", "Mover", "Light", "NavigationPoint", "PathNode", "PlayerStart" })
		{
			UClass* cls = packages.FindClass(NameString(std::string("Engine.") + name));
			if (!cls)
				continue;
			cls->LoadNow();
			cls->BoolValue(PropOffsets_Actor.bMovable) = true;
			cls->Value<uint8_t>(PropOffsets_Actor.Role) = 4;
		}
	}
}

PackageManager& CollisionWorld::Packages()
{
	// The game folder is made once for the whole program. Its manager lives until ReleasePackages, and
	// is made again once another manager has taken the process-wide tables (natives, property offsets).
	static MiniGame game(ChosenGame());
	GameMade = true;
	SharedPackages& shared = Shared();
	if (!shared.Manager || PackageManager::TablesOwner() != shared.Manager.get())
	{
		shared.Manager.reset();
		shared.Manager = std::make_unique<PackageManager>(game.Info);
		shared.Serial++;
		SetActorDefaults(*shared.Manager);
	}
	return *shared.Manager;
}

uint64_t CollisionWorld::PackagesSerial()
{
	Packages();
	return Shared().Serial;
}

void CollisionWorld::ReleasePackages()
{
	Shared().Manager.reset();
}

void CollisionWorld::UseGame(const MiniGameOptions& options)
{
	if (GameMade)
		throw std::logic_error("the worlds' mini game is chosen before the first world");
	ChosenGame() = options;
}

CollisionWorld::CollisionWorld()
{
	LevelInfo = UObject::Cast<ULevelInfo>(NewEngineObject("LevelInfo", "LevelInfo0"));
	Level = GC::New<ULevel>(NameString("MyLevel"), nullptr, ObjectFlags::NoFlags);
	Level->Model = GC::New<UModel>(NameString("Model0"), nullptr, ObjectFlags::NoFlags);
	Level->InitRuntime(LevelInfo);
}

void CollisionWorld::Build(const BspBuilder& builder)
{
	Level->Model = builder.Build();
}

void CollisionWorld::Place(UActor* actor)
{
	actor->bCollideActors() = true;
	actor->bBlockActors() = true;
	actor->bBlockPlayers() = true;
	actor->Level() = LevelInfo;
	actor->XLevel() = Level;
	Level->Hash.AddActor(actor);
}

UActor* CollisionWorld::Spawn(const std::string& className, const std::string& name, const vec3& location, float radius, float height)
{
	UActor* actor = UObject::Cast<UActor>(NewEngineObject(className, name));
	actor->Location() = location;
	actor->CollisionRadius() = radius;
	actor->CollisionHeight() = height;
	Place(actor);
	return actor;
}

UActor* CollisionWorld::SpawnMover(const std::string& name, const vec3& location, const vec3& min, const vec3& max, const Rotator& rotation,
	const vec3& scale, const vec3& prePivot)
{
	UActor* mover = UObject::Cast<UActor>(NewEngineObject("Mover", name));
	BspBuilder brush;
	brush.Box(min, max);
	mover->Brush() = brush.Build(name + "Brush");
	mover->Location() = location;
	mover->Rotation() = rotation;
	mover->PrePivot() = prePivot;
	mover->Value<vec3>(PropOffsets_Brush.MainScale) = scale;
	Place(mover);
	return mover;
}
