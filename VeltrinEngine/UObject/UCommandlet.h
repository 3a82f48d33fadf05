/*
 * Gives commandlet objects their own C++ types without adding members.
 */
#pragma once

#include "UObject/UObject.h"

class UCommandlet : public UObject
{
public:
	using UObject::UObject;
};

class USimpleCommandlet : public UCommandlet
{
public:
	using UCommandlet::UCommandlet;
};
