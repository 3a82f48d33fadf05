#pragma once

#include "Support/PackageBuilder.h"
#include "UObject/UModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UObject;

// The reference a body writes for an object (0 for null).
using ObjectRefOf = std::function<int32_t(UObject*)>;

// The body of a Model export after its tagged properties, encoded from the file format for a file
// version: the primitive part, then the arrays inline (version > 61) or the five old-form references
// (refs of the objects in model's VectorsObject ... VertsObject), then the rest. Written apart from the
// engine's saver, so a fault the loader and saver share shows.
std::vector<uint8_t> EncodeModelBody(const UModel& model, int version, const ObjectRefOf& refOf);
