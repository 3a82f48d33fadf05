#pragma once

#include "UObject/World/UPawn.h"
#include "UObject/Extension/WindowActorRef.h"

class UDXGameDirectory;

class UPlayerPawnExt : public UPlayerPawn
{
public:
	VE_PROPERTY_ACCESSORS_UPlayerPawnExt

	using UPlayerPawn::UPlayerPawn;
};

class UDeusExPlayer : public UPlayerPawnExt
{
public:
	using UPlayerPawnExt::UPlayerPawnExt;

	// The player's game directory object, made on first request and handed out again afterwards.
	UDXGameDirectory* GameDirectory = nullptr;
};
