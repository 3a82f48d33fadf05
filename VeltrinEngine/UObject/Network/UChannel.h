/*
 * Declares channel classes that add no state or behaviour to UObject, only passing its
 * constructors on.
 */
#pragma once

#include "UObject/UObject.h"

class UChannel : public UObject
{
public:
	using UObject::UObject;
};

class UControlChannel : public UChannel
{
public:
	using UChannel::UChannel;
};

class UActorChannel : public UChannel
{
public:
	using UChannel::UChannel;
};

class UFileChannel : public UChannel
{
public:
	using UChannel::UChannel;
};
