#pragma once

#include "UObject/UObject.h"

// Skeletal animation data; its arrays come with the skeletal animation loader and start empty.
class UAnimation : public UObject
{
public:
	using UObject::UObject;
};

class U227AnimationNotify : public UObject
{
public:
	using UObject::UObject;
};
