#pragma once

#include "UObject/UObject.h"

#include <cstdint>

class UPlayer : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UPlayer

	using UObject::UObject;
};

class UViewport : public UPlayer
{
public:
	using UPlayer::UPlayer;

	// Position and size in pixels of the view in its window.
	int32_t ViewX = 0;
	int32_t ViewY = 0;
	int32_t SizeX = 0;
	int32_t SizeY = 0;
	// The audio subsystem starts and updates ambient sounds only for an active viewport; nothing clears it.
	bool Active = true;
};

class UNetConnection : public UPlayer
{
public:
	using UPlayer::UPlayer;
};

class UDemoRecConnection : public UNetConnection
{
public:
	using UNetConnection::UNetConnection;
};
