#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <string>

class ObjectStream;
class Package;

// The game whose form a resource of the package is read and written in: the game of the package's
// manager, or the running game's for a package without one.
const std::string& MeshGameName(const Package* package);

// The bytes of the export that are left, read to its end (for data that is carried, not interpreted).
Array<uint8_t> ReadRemainingBytes(ObjectStream& stream);
