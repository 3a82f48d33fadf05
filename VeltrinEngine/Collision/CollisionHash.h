#pragma once

class ULevel;
class ULevelInfo;

// The level's spatial hash of colliding actors. A new hash knows no level and holds no cells; the level
// binds it when its map is loaded. The cells and the queries come with the collision code.
class CollisionHash
{
public:
	// Binds the hash to its level and the level's LevelInfo, which world hits name as their actor.
	void Init(ULevelInfo* levelInfo, ULevel* level)
	{
		LevelInfo = levelInfo;
		Level = level;
	}

	ULevelInfo* LevelInfo = nullptr;
	ULevel* Level = nullptr;
};
