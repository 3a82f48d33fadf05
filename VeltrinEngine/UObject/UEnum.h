#pragma once

#include "UObject/UField.h"
#include "Utils/Array.h"

// A script enumeration: the index of a name is the enumerator's value.
class UEnum : public UField
{
public:
	using UField::UField;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	Array<NameString> ElementNames;
};
