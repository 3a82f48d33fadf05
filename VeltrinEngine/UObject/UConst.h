#pragma once

#include "UObject/UField.h"

#include <string>

// A named script constant; its value stays the text it was compiled as.
class UConst : public UField
{
public:
	using UField::UField;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	std::string Value;
};
