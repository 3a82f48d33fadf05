#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <string>

class ObjectStream;
class Package;

// The game whose form a resource of the package is read and written in: the game of the package's
// manager, or the running game's for a package without one.
const std::string& MeshGameName(const Package* package);
