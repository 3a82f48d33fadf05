#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <string>

class ObjectStream;
class Package;
struct GameLaunchInfo;

// The game whose form a resource of the package is read and written in: the game of the package's
// manager, or the running game's for a package without one.
const GameLaunchInfo& MeshGame(const Package* package);
