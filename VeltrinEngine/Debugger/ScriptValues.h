#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Frame;
class UObject;
class UProperty;

// Where the debugger reads script values: an object's property block or a frame's locals, laid out by a
// property list. Every element is checked against the block before it is read.
struct ScriptValueBlock
{
	const void* Data = nullptr;
	size_t Size = 0;
	// The properties that lay the block out; null when none do.
	const Array<UProperty*>* Properties = nullptr;
};

// The object's property block with the properties of its layout (those of its class).
ScriptValueBlock ObjectValues(const UObject* object);
// The parameters and locals of the frame's function or state; no properties for a frame without a function
// or one of a native function, whose arguments are not laid out by its properties.
ScriptValueBlock FrameLocals(const Frame* frame);

// Element index of the property's value in the block. Raises "Property offset out of bounds!" unless the
// whole value, every element of it, lies inside the block.
const void* PropertyElement(const ScriptValueBlock& block, const UProperty* prop, int32_t index = 0);
// The element's text as the property gives it ("?" for a kind without one).
std::string PropertyElementText(const ScriptValueBlock& block, const UProperty* prop, int32_t index = 0);
// Whether the property holds an object or class reference, which dotted paths follow.
bool IsObjectReference(const UProperty* prop);
// The object the reference property holds in the block (first element); null for None.
UObject* ReferencedObject(const ScriptValueBlock& block, const UProperty* prop);
// An object named as a reference's value is: its class name, then its name between apostrophes.
std::string ObjectReferenceText(const UObject* object);

// One part of a dotted path through objects: the first property of the name in the object's layout that can
// take that place, the value itself for the last part, else an object or class reference to follow (a plain
// variable of that name is passed over). Null when none can; raises for such a value past the block's end.
const UProperty* FindPathProperty(const UObject* object, NameString name, bool lastPart);
