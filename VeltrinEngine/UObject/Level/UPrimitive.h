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

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// The box around the resource in its own space.
	BoundingBox Bounds;
	// Centre and W; files of version 61 and below store no W, which then reads as 0.
	vec4 BoundingSphere;
};
