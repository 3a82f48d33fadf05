#pragma once

#include <cstddef>
#include <cstdint>

// How a script value is held: the kind codes shared by script values and by a property's ValueType.
enum class ExpressionValueType : int32_t
{
	Nothing = 0,
	Byte = 1,
	Int = 2,
	Bool = 3,
	Float = 4,
	Object = 5,
	Vector = 6,
	Rotator = 7,
	String = 8,
	Name = 9,
	Color = 10,
	Struct = 11,
	Coords = 12,
	Quat = 13,
	Array = 14 // a dynamic array
};

// The size of one script value record (48 bytes of storage, the type code, the value pointer, the
// variable's property and the bool view). Native functions hold their locals as a row of these.
constexpr size_t ExpressionValueSize = 88;
