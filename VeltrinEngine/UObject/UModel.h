#pragma once

#include "UObject/UPrimitive.h"
#include "Utils/Array.h"
#include "Utils/Vec.h"

#include <cstdint>

// One entry of a model's vertex pool.
struct BspVert
{
	int32_t Point = 0;
	int32_t Side = 0;
};

// The BSP model and the objects its older file form kept its arrays in. The node, surface,
// zone and light-map records and their arrays come with the level geometry loaders; all start empty,
// so the validity flag of Bounds is the only member of a new model that is not zero.
class UModel : public UPrimitive
{
public:
	using UPrimitive::UPrimitive;
};

class UPolys : public UObject
{
public:
	using UObject::UObject;
};

class UBspNodes : public UObject
{
public:
	using UObject::UObject;
};

class UBspSurfs : public UObject
{
public:
	using UObject::UObject;
};

class UVectors : public UObject
{
public:
	using UObject::UObject;

	Array<vec3> Elements;
};

class UVerts : public UObject
{
public:
	using UObject::UObject;

	Array<BspVert> Verts;
	int32_t SideCount = 0;
};

class UStaticLightData : public UObject
{
public:
	using UObject::UObject;
};
