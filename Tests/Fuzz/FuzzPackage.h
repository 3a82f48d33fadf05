#pragma once

// Package helpers of the fuzz targets that read object data.

#include "Package/ObjectStream.h"
#include "Package/PropertyHeader.h"

// Reads a tagged property list the way a loader steps over values it does not know.
inline void SkipPropertyList(ObjectStream& stream)
{
	NameString name;
	PropertyHeader header;
	while (stream.ReadPropertyTag(name, header))
	{
		if (header.Type != PropertyTagBool)
			stream.Skip(header.Size);
	}
}
