#pragma once

#include "UObject/World/UActor.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class Frame;
class UNavigationPoint;
struct PathRoute;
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

	// One frame of the pawn: the move clock and the latent move, the actor tick, the view or eye height, the
	// weapon's place and, with authority, the pain and speech timers, tactics and the sight check.
	void Tick(float deltaTime) override;
	// Turns the yaw the short way toward DesiredRotation at RotationRate.Yaw, sets the pitch at once within
	// RotationRate.Pitch of level and leaves the roll; EndedRotation when the rotation is complete.
	void UpdateRotation(float deltaTime) override;

	// The latent actions of the movement commands, as the state frame holds them while the code waits.
	static constexpr int32_t LatentMoveTo = 5;
	static constexpr int32_t LatentMoveToward = 6;
	static constexpr int32_t LatentStrafeTo = 7;
	static constexpr int32_t LatentStrafeFacing = 8;
	static constexpr int32_t LatentTurnTo = 9;
	static constexpr int32_t LatentTurnToward = 10;
	static constexpr int32_t LatentWaitForLanding = 11;

	// The latent movement commands: each stores its goal and, when the pawn runs state code, makes that
	// code wait until the pawn tick ends the move (arrival, time-out or a lost target).
	void MoveTo(const vec3& newDestination, float speed);
	void MoveToward(UActor* newTarget, float speed);
	void StrafeTo(const vec3& newDestination, const vec3& newFocus);
	void StrafeFacing(const vec3& newDestination, UActor* newTarget);
	void TurnTo(const vec3& newFocus);
	void TurnToward(UActor* newTarget);
	void WaitForLanding();

	// The full speed of the pawn's physics mode; 0 for a mode without one.
	float GetMaxSpeed();
	// MoveTimer for a run over delta: 30 % more than the straight run at the desired speed, plus a second.
	void SetMoveSpeed(const vec3& delta);
	// Points DesiredRotation at the point; true when the yaw already faces it within about 11 degrees.
	bool RotateTowardFocus(const vec3& focalPoint);
	// Accelerates toward the target; true when the move is over (arrived, about to arrive, or timed out).
	bool StepTowardDestination(const vec3& target);
	// The launch velocity of a jump toward the focus (the destination when the focus is the pawn's place).
	vec3 EAdjustJump();
	// A jump up and forward or a one-unit sidestep around an obstacle, into Destination; false when none is free.
	bool PickWallAdjust();

	// Sight from the eye point: within SightRadius, inside the field of view and with a clear line to the
	// other's centre, top or bottom.
	bool CanSee(UActor* other);
	// The same lines without the field of view; the distance limit (from Location) only when flag is false.
	bool LineOfSightTo(UActor* other, bool flag);
	// Whether the target is a better aim than bestAim within 2500 units and in sight; then the record takes it.
	bool CheckTarget(UActor* target, float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart);
	// The best aimed living pawn of the level (not a team-mate in a team game), or none.
	UPawn* PickTarget(float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart);
	// The best aimed actor of the level that shots may target and that is no pawn, or none.
	UActor* PickAnyTarget(float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart);
	// Whether the pawn hears the noise, setting Stimulus; the noise maker's Instigator must be a pawn.
	bool CanHearNoise(UActor* noiseMaker, float loudness);

	// The latent movement command's work of one tick, by the frame's latent action; ends it (latent
	// action 0) when the move is over, so that the state code goes on in the same tick.
	void LatentMoveStep(Frame& frame);
	// The sight check of a pawn with authority.
	void CheckSight(float deltaTime);

	// Set while the path-finding natives hand a found path to script; a path request made meanwhile finds none.
	bool FindingPath = false;

	// Reachability: whether the pawn could get to the actor or point from where it stands. Each test probes
	// with test moves of the pawn's cylinder and leaves Location as it found it. The path functions pass
	// navAware false; the script native passes true, which also asks for a reach entry into the target node.
	bool ActorReachable(UActor* target, bool navAware);
	bool PointReachable(const vec3& point);
	bool WalkReachable(UActor* target);
	bool FlyReachable(UActor* target);
	bool SpiderReachable(UActor* target);

	// Route finding over the level's navigation points (the code sits beside the Pawn natives).
	void ClearPaths();
	bool MarkStartNodes();
	UNavigationPoint* FindAnchor(const vec3& location);
	UActor* SetRouteCache(const PathRoute& route);
	UActor* FollowRoute(const PathRoute& route);
	UActor* FindPathToward(UObject* target, bool singlePath);
	UActor* FindPathTo(const vec3& point, bool singlePath);
	UActor* FindRandomDestination();
	UActor* FindBestInventoryPath(float& weight);
	vec3 AIPickRandomDestination(float minDist, float maxDist, int32_t centralYaw, float yawDistribution, int32_t centralPitch,
		float pitchDistribution, float distanceFactor);
};

// A walk along the pawn chain of an actor's level: LevelInfo.PawnList, then each pawn's nextPawn. The
// chain comes from scripts, so one that loops ends after as many steps as the level has actors. The next
// pawn is read when the walk moves on, so a handler raised for one pawn may change the rest of the chain.
class PawnChainWalk
{
public:
	explicit PawnChainWalk(UActor* actor);
	UPawn* Pawn() const { return Current; }
	void Next();

private:
	UPawn* Current = nullptr;
	size_t StepsLeft = 0;
};

class UScout : public UPawn
{
public:
	using UPawn::UPawn;
};

// A Deus Ex AI pawn: its alliances with the other pawns and the carcasses it has seen.
class UScriptedPawn : public UPawn
{
public:
	using UPawn::UPawn;

	// 0 friendly, 1 neutral, 2 hostile.
	static constexpr uint8_t Friendly = 0, Neutral = 1, Hostile = 2;

	// How the pawn stands to an alliance: the first of its AlliancesEx entries of that name decides.
	uint8_t GetAllianceType(const NameString& alliance);
	// How it stands to another pawn: hostile when either is hostile to the other's alliance. None is neutral.
	uint8_t GetPawnAllianceType(UObject* pawn);
	// An enemy worth fighting: another living scripted pawn it is hostile to, asked with the flag given.
	bool IsValidEnemy(UObject* pawn, std::optional<bool> checkEnemy = {});
	bool HaveSeenCarcass(const NameString& carcass);
	// Remembers up to four carcass names.
	void AddCarcass(const NameString& carcass);

private:
	// The carcasses remembered: NumCarcasses, within the array.
	size_t KnownCarcasses();
};

class UPlayerPawn : public UPawn
{
public:
	VE_PROPERTY_ACCESSORS_UPlayerPawn

	using UPawn::UPawn;

	// The pawn tick, then PlayerInput and PlayerTick for a controlled pawn; clears aForward, aTurn, aLookUp.
	void Tick(float deltaTime) override;
	// A player pawn is turned by its input, never by the physics step.
	void UpdateRotation(float) override {}
	// The tick of a paused level: PlayerInput for a controlled pawn, nothing else.
	void TickWhilePaused(float deltaTime);
	// Driven by the local player: a role above 1, a Player, and no camera.
	bool IsControlled();
	// Reads the player settings of section Engine.PlayerPawn of the user ini into the pawn; the login
	// calls it for every new player. A value that does not convert is logged and its key keeps its default.
	void LoadConfig();
	// The object's config values, then the player settings into the user ini.
	void SaveConfig() override;
	// The settings the running game reads, in the ini's order: each key with the text saving writes for it.
	std::vector<std::pair<std::string, std::string>> GetPlayerSettings();
	// Sets the setting of the key from its text as loading converts it; false for a key that is no setting.
	bool SetPlayerSetting(const std::string& key, const std::string& text);
};

class UCamera : public UPlayerPawn
{
public:
	using UPlayerPawn::UPlayerPawn;
};
