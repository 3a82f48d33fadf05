#pragma once

#include "UObject/UObject.h"

class NObject
{
public:
	static void RegisterFunctions();

static void IsA(UObject* Self, const NameString& ClassName);
static void Log(UObject* Self, const std::string& S, NameString* Tag);
static void Sin(UObject* Self, float A);
static void GetPropertyText(UObject* Self);
};
