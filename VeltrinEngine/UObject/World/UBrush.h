#pragma once

#include "UObject/World/UActor.h"

class UBrush : public UActor
{
public:
	using UActor::UActor;
};

class UMover : public UBrush
{
public:
	using UBrush::UBrush;

	// The keys, checked over the whole array of eight.
	vec3& KeyPos(size_t index) { return ValueElement<vec3>(PropOffsets_Mover.KeyPos, index, 8); }
	Rotator& KeyRot(size_t index) { return ValueElement<Rotator>(PropOffsets_Mover.KeyRot, index, 8); }

	// Sphere around the brush's vertices, computed once when the mover's light map is first built.
	bool BoundsCached = false;
	vec3 BoundsCenter;
	float BoundsRadius = 0.0f;
	// 0 until the first light map; then an id from the light cache's counter, which starts at 1.
	int32_t LightMapId = 0;
};
