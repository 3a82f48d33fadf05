#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"
#include "Utils/MappedBytes.h"

#include <cstdint>

struct AnimationBone
{
	NameString Name;
	int32_t Word1 = 0;
	int32_t Word2 = 0;
};

struct AnimationQuatKey
{
	float Values[4] = { 0, 0, 0, 0 };
};

struct AnimationTrack
{
	int32_t Flags = 0;
	Array<AnimationQuatKey> QuatKeys;
	Array<vec3> VectorKeys;
	Array<float> TimeKeys;
};

struct AnimationSequence
{
	vec3 Vector;
	float Scalar = 0.0f;
	int32_t Int1 = 0;
	int32_t Int2 = 0;
	Array<int32_t> Indices;
	Array<AnimationTrack> Tracks;
	AnimationTrack MainTrack;
};

// Skeletal animation data, read and written back but not played. The games "HP" and "Game" store a body
// of their own here, which is kept as bytes and written back unchanged.
class UAnimation : public UObject
{
public:
	using UObject::UObject;

	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	Array<AnimationBone> AnimBones;
	Array<AnimationSequence> Sequences;
	// The body of an export read under "HP" or "Game", behind its tagged properties.
	MappedBytes KeptBytes;
	bool KeptBody = false;
};

class U227AnimationNotify : public UObject
{
public:
	using UObject::UObject;
};
