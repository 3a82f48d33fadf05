#pragma once

#include "UObject/UPawn.h"

class UDXGameDirectory;

class UPlayerPawnExt : public UPlayerPawn
{
public:
	using UPlayerPawn::UPlayerPawn;
};

class UDeusExPlayer : public UPlayerPawnExt
{
public:
	using UPlayerPawnExt::UPlayerPawnExt;

	// The player's game directory object, made on first request and handed out again afterwards.
	UDXGameDirectory* GameDirectory = nullptr;
};
