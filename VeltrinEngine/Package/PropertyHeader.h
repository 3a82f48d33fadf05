#pragma once

#include "Utils/NameString.h"

#include <cstdint>

// Tag types of tagged property values.
enum PropertyTagType : int32_t
{
	PropertyTagNone = 0,
	PropertyTagByte = 1,
	PropertyTagInt = 2,
	PropertyTagBool = 3,
	PropertyTagFloat = 4,
	PropertyTagObject = 5,
	PropertyTagName = 6,
	PropertyTagString = 7,
	PropertyTagArray = 9,
	PropertyTagStruct = 10,
	PropertyTagStr = 13,
	PropertyTagMap = 14,
	PropertyTagFixedArray = 15
};

// The header of one tagged property value, as read from its tag or filled in before writing one.
struct PropertyHeader
{
	int32_t Type = PropertyTagNone;
	int32_t ArrayIndex = 0;
	bool BoolValue = false;
	NameString StructName;
	// Byte size of the value that follows the tag (0 for a bool, whose value travels in BoolValue).
	int32_t Size = 0;

	// Raises "Property value does not match property type!" for any other tag type.
	void ExpectType(int32_t type) const
	{
		if (Type != type) [[unlikely]]
			ThrowTypeMismatch();
	}

private:
	[[noreturn]] static void ThrowTypeMismatch();
};
