/*
 * Declares the static functions behind a pawn's script calls. The class holds no state, so apart
 * from RegisterFunctions and CheckValidSkinPackage they take the calling object first, as self.
 * The functions return void, and answers travel back through reference parameters such as a
 * trailing result. Arguments that a script may leave out arrive as std::optional, which keeps an
 * omitted value distinct from false or zero.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class Pawn: the latent movement commands, sight and targeting, the
// reachability tests and route finding, and the level's pawn list.
class NPawn
{
public:
	// Adds the natives of Pawn to the native function registry.
	static void RegisterFunctions();

	static void AddPawn(UObject* self);
	static void RemovePawn(UObject* self);
	// This form hands back only the destination, while the next one adds a result flag. The name
	// is overloaded, so code that takes its address must state the signature or the compiler
	// cannot choose.
	static void AIPickRandomDestination(UObject* self, float minDist, float maxDist, int32_t centralYaw, float yawDistribution,
		int32_t centralPitch, float pitchDistribution, int32_t unused, float distanceFactor, vec3& destination);
	static void AIPickRandomDestination(UObject* self, float minDist, float maxDist, int32_t centralYaw, float yawDistribution,
		int32_t centralPitch, float pitchDistribution, int32_t unused, float distanceFactor, vec3& destination, BitfieldBool& result);
	static void CanSee(UObject* self, UObject* other, BitfieldBool& result);
	// Has no self: the function receives the two names and no calling pawn.
	static void CheckValidSkinPackage(const std::string& skinPack, const std::string& meshName, BitfieldBool& result);
	static void ClearPaths(UObject* self);
	static void ClientHearSound(UObject* self, UObject* actor, int32_t id, UObject* sound, const vec3& soundLocation, const vec3& parameters);
	static void EAdjustJump(UObject* self, vec3& result);
	static void FindBestInventoryPath(UObject* self, float& weight, bool predictRespawns, UObject*& result);
	static void FindPathTo(UObject* self, const vec3& point, std::optional<bool> singlePath, std::optional<bool> clearPaths, UObject*& result);
	static void FindPathToward(UObject* self, UObject* target, std::optional<bool> singlePath, std::optional<bool> clearPaths, UObject*& result);
	static void FindRandomDest(UObject* self, std::optional<bool> clearPaths, UObject*& result);
	static void FindStairRotation(UObject* self, float deltaTime, int32_t& result);
	static void LineOfSightTo(UObject* self, UObject* other, BitfieldBool& result);
	static void LineOfSightTo(UObject* self, UObject* other, std::optional<bool> flag, BitfieldBool& result);
	static void MoveTo(UObject* self, const vec3& point, std::optional<float> speed);
	static void MoveToward(UObject* self, UObject* target, std::optional<float> speed);
	// bestAim and bestDist are non-const references, so they can carry values in and out, and the
	// caller must supply variables. PickTarget has the same signature.
	static void PickAnyTarget(UObject* self, float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart, UObject*& result);
	static void PickTarget(UObject* self, float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart, UObject*& result);
	static void PickWallAdjust(UObject* self, BitfieldBool& result);
	static void StopWaiting(UObject* self);
	// Paired with the form below, which adds an optional speed. StrafeTo comes in the same two
	// shapes.
	static void StrafeFacing(UObject* self, const vec3& point, UObject* target);
	static void StrafeFacing(UObject* self, const vec3& point, UObject* target, std::optional<float> speed);
	static void StrafeTo(UObject* self, const vec3& point, const vec3& focus);
	static void StrafeTo(UObject* self, const vec3& point, const vec3& focus, std::optional<float> speed);
	static void TurnTo(UObject* self, const vec3& point);
	static void TurnToward(UObject* self, UObject* target);
	static void WaitForLanding(UObject* self);
	static void actorReachable(UObject* self, UObject* target, BitfieldBool& result);
	static void pointReachable(UObject* self, const vec3& point, BitfieldBool& result);

	// Deus Ex's AI senses and path node queries, accepted and logged.
	static void AICanHear(UObject* self, UObject* other, std::optional<float> a, std::optional<float> b, float& result);
	static void AICanSee(UObject* self, UObject* other, std::optional<float> a, std::optional<bool> b, std::optional<bool> c,
		std::optional<bool> d, std::optional<bool> e, float& result);
	static void AICanSmell(UObject* self, UObject* other, std::optional<float> a, float& result);
	static void AIDirectionReachable(UObject* self, const vec3& focus, int32_t yaw, int32_t pitch, float minDist, float maxDist,
		vec3& bestDest, BitfieldBool& result);
	// The optional wraps a pointer, so an omitted startNode (no value) and one passed as null (a
	// value that is null) are two different cases.
	static void ComputePathnodeDistances(UObject* self, std::optional<UObject*> startNode);
	// node and distance are references, through which values can reach the caller; pathClass and
	// fromNode are plain pointers, so reassigning them stays inside the function.
	static void ReachablePathnodes(UObject* self, UObject* pathClass, UObject*& node, UObject* fromNode, float& distance,
		std::optional<bool> checkVisible);
};
