#pragma once

#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <string>

class UObject;
class UStruct;

// The texts both statement printers show for constants and references.
std::string ScriptFloatText(float value);              // "%f"
std::string ScriptNameOrNull(const UObject* object);   // the name, or "(null)"
std::string ScriptObjectText(const UObject* object);   // { name="...", class=... }, or "null"
std::string ScriptRotatorText(const Rotator& rotator); // { pitch, yaw, roll }
std::string ScriptVectorText(const vec3& vector);      // { x, y, z }, each "%f"
// Class.Function or Class.State.Function, outermost first; empty for none.
std::string ScriptDottedName(const UStruct* function);
