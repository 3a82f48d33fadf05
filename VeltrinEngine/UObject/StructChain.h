#pragma once

#include "UObject/UStruct.h"

// Whether cls is base or derives from it, by its chain of base structs.
inline bool DerivesFrom(const UStruct* cls, const UStruct* base)
{
	for (const UStruct* s = cls; s; s = s->BaseStruct)
	{
		if (s == base)
			return true;
	}
	return false;
}
