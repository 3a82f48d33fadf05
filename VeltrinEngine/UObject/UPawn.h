#pragma once

#include "UObject/UActor.h"

class UPawn : public UActor
{
public:
	VE_PROPERTY_ACCESSORS_UPawn

	using UActor::UActor;

	// Set while the path-finding natives hand a found path to script; a path request made meanwhile finds none.
	bool FindingPath = false;
};

class UScout : public UPawn
{
public:
	using UPawn::UPawn;
};

class UScriptedPawn : public UPawn
{
public:
	using UPawn::UPawn;
};

class UPlayerPawn : public UPawn
{
public:
	VE_PROPERTY_ACCESSORS_UPlayerPawn

	using UPawn::UPawn;
};

class UCamera : public UPlayerPawn
{
public:
	using UPlayerPawn::UPlayerPawn;
};
