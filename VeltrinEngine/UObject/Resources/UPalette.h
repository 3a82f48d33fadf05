#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/Color.h"

class UPalette : public UObject
{
public:
	using UObject::UObject;

	// The colours as stored; files of version 65 and older carry no alpha, so theirs becomes 255.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// The index of the nearest colour by squared RGB distance (alpha ignored); the lowest index wins a
	// tie, and an empty palette gives 0.
	int32_t BestMatch(uint8_t r, uint8_t g, uint8_t b) const;

	Array<Color> Colors;
};
