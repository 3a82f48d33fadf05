#pragma once

#include "UObject/UObject.h"

#include <cstdint>
#include <string>

// The source text of a script class.
class UTextBuffer : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	int32_t Pos = 0;
	int32_t Top = 0;
	std::string Text;
};
