/*
 * Turns script constants and object references into short display texts. Each function builds and
 * returns a new string, and vectors reuse the float text for their parts.
 */
#include "VM/ExpressionText.h"

#include "UObject/UObject.h"
#include "UObject/UStruct.h"

#include <cstdio>

namespace
{
	// Enclosing structs nest at most class, state, function; a longer chain comes from damaged package data.
	constexpr int MaxStructNesting = 8;
}

std::string ScriptFloatText(float value)
{
	// The longest finite float takes a sign, 39 digits, a point and 6 decimals, 47 characters, so
	// the text is never cut.
	char buffer[64];
	std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
	return buffer;
}

std::string ScriptNameOrNull(const UObject* object)
{
	return object ? object->Name.ToString() : "(null)";
}

std::string ScriptObjectText(const UObject* object)
{
	if (!object)
		return "null";
	return "{ name=\"" + object->Name.ToString() + "\", class=" + object->GetClassName().ToString() + " }";
}

std::string ScriptRotatorText(const Rotator& rotator)
{
	return "{ " + std::to_string(rotator.Pitch) + ", " + std::to_string(rotator.Yaw) + ", " + std::to_string(rotator.Roll) + " }";
}

std::string ScriptVectorText(const vec3& vector)
{
	return "{ " + ScriptFloatText(vector.x) + ", " + ScriptFloatText(vector.y) + ", " + ScriptFloatText(vector.z) + " }";
}

std::string ScriptDottedName(const UStruct* function)
{
	std::string text;
	int depth = 0;
	// Walks outward and prepends: Fire, then Idle.Fire, then Gun.Idle.Fire. The depth limit also
	// ends a chain that loops.
	for (const UStruct* s = function; s && depth < MaxStructNesting; s = s->OuterStruct, depth++)
		text = text.empty() ? s->Name.ToString() : s->Name.ToString() + "." + text;
	return text;
}
