#pragma once

#include "UObject/UActor.h"

class USound;

class UPawn : public UActor
{
public:
	VE_PROPERTY_ACCESSORS_UPawn

	using UActor::UActor;

	// The actor's region, then the regions at the feet and the eyes.
	void InitZone() override;
	void UpdateZone() override;
	// The sound callback the script class declares; not implemented (logged once).
	void ClientHearSound(UActor* actor, int32_t id, USound* sound, const vec3& soundLocation, const vec3& parameters);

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

	// The tick of a paused level: PlayerInput for a controlled pawn, nothing else.
	void TickWhilePaused(float deltaTime);
	// Reads the player settings of section Engine.PlayerPawn of the user ini into the pawn; the login
	// calls it for every new player. It reads nothing yet.
	void LoadConfig();
};

class UCamera : public UPlayerPawn
{
public:
	using UPlayerPawn::UPlayerPawn;
};
