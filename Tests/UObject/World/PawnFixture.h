#pragma once

#include "UObject/World/WorldFixture.h"

#include "UObject/World/UPawn.h"

#include <initializer_list>
#include <string>

// The room with its wall (the wall's near face at x = 100, from y = -500 to 500), and pawns in it that the
// test links into the level's pawn chain itself, as the scripts do.
class PawnFixture : public WorldFixture
{
protected:
	void SetUp() override
	{
		WorldFixture::SetUp();
		BuildRoomWithWall();
	}

	// A pawn of the class at the location, 17 by 39, facing +x, that sees 2000 units in a half-circle ahead.
	UPawn* Pawn(const vec3& at, const std::string& className = "Pawn")
	{
		UPawn* pawn = UObject::Cast<UPawn>(Spawn(className, at, 17, 39));
		pawn->SightRadius() = 2000;
		pawn->PeripheralVision() = 0;
		pawn->Health() = 100;
		pawn->MaxDesiredSpeed() = 1;
		pawn->DesiredSpeed() = 1;
		return pawn;
	}

	// LevelInfo.PawnList and nextPawn in the given order.
	void Chain(std::initializer_list<UPawn*> pawns)
	{
		UPawn* next = nullptr;
		for (auto it = std::rbegin(pawns); it != std::rend(pawns); ++it)
		{
			(*it)->nextPawn() = next;
			next = *it;
		}
		World.LevelInfo->PawnList() = next;
	}
};
