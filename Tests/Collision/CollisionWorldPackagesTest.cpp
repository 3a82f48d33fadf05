#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "Support/MiniGame.h"
#include "UObject/World/UActor.h"

#include <gtest/gtest.h>

// The worlds' manager is made again once another manager has taken the process-wide tables: a world
// made after another game's manager came and went reads its own game's property offsets.
TEST(CollisionWorldPackages, AWorldAfterAnotherGamesManagerHasItsOwnTables)
{
	{
		CollisionWorld before;
		before.Spawn("Pawn", "Before", vec3(0, 0, 40), 17, 39);
	}
	uint64_t serial = CollisionWorld::PackagesSerial();
	{
		MiniGame other({ .Game = "DeusEx" });
		PackageManager deusEx(other.Info);
	}
	CollisionWorld after;
	EXPECT_NE(CollisionWorld::PackagesSerial(), serial);
	EXPECT_EQ(PackageManager::TablesOwner(), &CollisionWorld::Packages());
	UActor* pawn = after.Spawn("Pawn", "After", vec3(0, 0, 40), 17, 39);
	EXPECT_EQ(pawn->Location(), vec3(0, 0, 40));

	CollisionWorld::ReleasePackages();
	EXPECT_EQ(PackageManager::TablesOwner(), nullptr);
}
