#pragma once

#include "UObject/UObject.h"
#include "Utils/MappedBytes.h"
#include "Utils/NameString.h"

#include <cstdint>

class UMusic : public UObject
{
public:
	using UObject::UObject;

	// The format name and the file's bytes behind a skip offset (none in files before version 62).
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	NameString Format;
	// The music file's bytes (the package's, in place).
	MappedBytes Data;
};
