/*
 * Gives three registrable class names their own C++ types, adding no state to UObject.
 */
#pragma once

#include "UObject/UObject.h"

class UPendingLevel : public UObject
{
public:
	using UObject::UObject;
};

class UNetPendingLevel : public UPendingLevel
{
public:
	using UPendingLevel::UPendingLevel;
};

class UDemoPlayPendingLevel : public UPendingLevel
{
public:
	using UPendingLevel::UPendingLevel;
};
