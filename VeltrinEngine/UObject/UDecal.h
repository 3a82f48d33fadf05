#pragma once

#include "UObject/UActor.h"

struct BspSurface;

class UDecal : public UActor
{
public:
	using UActor::UActor;

	// The level surfaces whose decal lists hold this decal; the surfaces are not owned.
	Array<BspSurface*> AttachedSurfaces;
};
