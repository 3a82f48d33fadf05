#pragma once

#include "UObject/UObject.h"
#include "Utils/BoundingBox.h"
#include "Utils/Vec.h"

// Base of the resources that have a shape: meshes and BSP models. A new primitive has a valid
// empty box at the origin until its bounds are loaded.
class UPrimitive : public UObject
{
public:
	using UObject::UObject;

	BoundingBox Bounds;
	vec4 BoundingSphere;
};
