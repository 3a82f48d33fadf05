/*
 * Connects the natives of script class Pawn to the engine's UPawn methods. RegisterFunctions runs
 * first and enters each native under its index, with the argument lists of the running game; a
 * script call then arrives at a static function here, which turns the object into a UPawn through
 * SelfPawn, fills in defaults for omitted arguments and forwards to the method of the pawn.
 * Movement natives only start an action, and a separately registered latent action belongs to
 * each. AddPawn and RemovePawn do their work here, on the pawn list whose head is kept in the
 * level info.
 */
#include "Native/NPawn.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/USound.h"
#include "UObject/World/UPawn.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

namespace
{
	// Gives the pawn a native was called on and never returns null: it throws instead, so callers
	// use the result unchecked. Natives that only log call it too, so that a missing object raises
	// the same error there.
	UPawn* SelfPawn(UObject* self)
	{
		UPawn* pawn = UObject::Cast<UPawn>(self);
		if (!pawn)
			Exception::Throw("Accessed None");
		return pawn;
	}

	// For arguments, as opposed to the object itself: a null result is passed on without an error,
	// so the pawn methods that receive it have to expect one.
	UActor* ActorArg(UObject* object)
	{
		return UObject::Cast<UActor>(object);
	}
}

// The Pawn natives in the games' order; Deus Ex takes other arguments for a few and adds its own AI queries.
void NPawn::RegisterFunctions()
{
	// Read once, and the argument lists below are fixed by it, so the running game must be known
	// before the natives are registered.
	const bool deusEx = IsDeusEx(GameLaunchInfo::Running());
	using OptBool = std::optional<bool>;
	using OptFloat = std::optional<float>;
	using Vec = const vec3&;

	RegisterVMNativeFunc_0("Pawn", "AddPawn", &NPawn::AddPawn, 529);
	// The function name is overloaded, so the argument types are written out to select one. The
	// Deus Ex form has a bool result after the destination, hence ten arguments instead of nine
	// under the same index 709.
	if (deusEx)
		RegisterVMNativeFunc_10<float, float, int32_t, float, int32_t, float, int32_t, float, vec3&, BitfieldBool&>(
			"Pawn", "AIPickRandomDestination", &NPawn::AIPickRandomDestination, 709);
	else
		RegisterVMNativeFunc_9<float, float, int32_t, float, int32_t, float, int32_t, float, vec3&>(
			"Pawn", "AIPickRandomDestination", &NPawn::AIPickRandomDestination, 709);
	RegisterVMNativeFunc_2("Pawn", "CanSee", &NPawn::CanSee, 533);
	RegisterVMNativeFunc_3("Pawn", "CheckValidSkinPackage", &NPawn::CheckValidSkinPackage, 0);
	RegisterVMNativeFunc_0("Pawn", "ClearPaths", &NPawn::ClearPaths, 522);
	RegisterVMNativeFunc_5("Pawn", "ClientHearSound", &NPawn::ClientHearSound, 0);
	RegisterVMNativeFunc_1("Pawn", "EAdjustJump", &NPawn::EAdjustJump, 523);
	RegisterVMNativeFunc_3("Pawn", "FindBestInventoryPath", &NPawn::FindBestInventoryPath, 540);
	RegisterVMNativeFunc_4("Pawn", "FindPathTo", &NPawn::FindPathTo, 518);
	RegisterVMNativeFunc_4("Pawn", "FindPathToward", &NPawn::FindPathToward, 517);
	RegisterVMNativeFunc_2("Pawn", "FindRandomDest", &NPawn::FindRandomDest, 525);
	RegisterVMNativeFunc_2("Pawn", "FindStairRotation", &NPawn::FindStairRotation, 524);
	// The two forms share index 514 and must stay alternatives; the Deus Ex one has an optional
	// flag before the result.
	if (deusEx)
		RegisterVMNativeFunc_3<UObject*, OptBool, BitfieldBool&>("Pawn", "LineOfSightTo", &NPawn::LineOfSightTo, 514);
	else
		RegisterVMNativeFunc_2<UObject*, BitfieldBool&>("Pawn", "LineOfSightTo", &NPawn::LineOfSightTo, 514);
	RegisterVMNativeFunc_2("Pawn", "MoveTo", &NPawn::MoveTo, 500);
	// A latent action takes the index after the native that starts it: MoveTo is 500 and its
	// latent part 501. The pairs below keep this rule, up to WaitForLanding with 527 and 528.
	NativeFunctions::RegisterLatentAction(501, UPawn::LatentMoveTo);
	RegisterVMNativeFunc_2("Pawn", "MoveToward", &NPawn::MoveToward, 502);
	NativeFunctions::RegisterLatentAction(503, UPawn::LatentMoveToward);
	RegisterVMNativeFunc_5("Pawn", "PickAnyTarget", &NPawn::PickAnyTarget, 534);
	RegisterVMNativeFunc_5("Pawn", "PickTarget", &NPawn::PickTarget, 531);
	RegisterVMNativeFunc_1("Pawn", "PickWallAdjust", &NPawn::PickWallAdjust, 526);
	RegisterVMNativeFunc_0("Pawn", "RemovePawn", &NPawn::RemovePawn, 530);
	RegisterVMNativeFunc_0("Pawn", "StopWaiting", &NPawn::StopWaiting, 0);
	if (deusEx)
		RegisterVMNativeFunc_3<Vec, UObject*, OptFloat>("Pawn", "StrafeFacing", &NPawn::StrafeFacing, 506);
	else
		RegisterVMNativeFunc_2<Vec, UObject*>("Pawn", "StrafeFacing", &NPawn::StrafeFacing, 506);
	NativeFunctions::RegisterLatentAction(507, UPawn::LatentStrafeFacing);
	if (deusEx)
		RegisterVMNativeFunc_3<Vec, Vec, OptFloat>("Pawn", "StrafeTo", &NPawn::StrafeTo, 504);
	else
		RegisterVMNativeFunc_2<Vec, Vec>("Pawn", "StrafeTo", &NPawn::StrafeTo, 504);
	NativeFunctions::RegisterLatentAction(505, UPawn::LatentStrafeTo);
	RegisterVMNativeFunc_1("Pawn", "TurnTo", &NPawn::TurnTo, 508);
	NativeFunctions::RegisterLatentAction(509, UPawn::LatentTurnTo);
	RegisterVMNativeFunc_1("Pawn", "TurnToward", &NPawn::TurnToward, 510);
	NativeFunctions::RegisterLatentAction(511, UPawn::LatentTurnToward);
	RegisterVMNativeFunc_0("Pawn", "WaitForLanding", &NPawn::WaitForLanding, 527);
	NativeFunctions::RegisterLatentAction(528, UPawn::LatentWaitForLanding);
	RegisterVMNativeFunc_2("Pawn", "actorReachable", &NPawn::actorReachable, 520);
	RegisterVMNativeFunc_2("Pawn", "pointReachable", &NPawn::pointReachable, 521);
	// Registered for Deus Ex only, so in other games these indices get no entry from here.
	if (deusEx)
	{
		RegisterVMNativeFunc_4("Pawn", "AICanHear", &NPawn::AICanHear, 706);
		RegisterVMNativeFunc_7("Pawn", "AICanSee", &NPawn::AICanSee, 705);
		RegisterVMNativeFunc_3("Pawn", "AICanSmell", &NPawn::AICanSmell, 707);
		RegisterVMNativeFunc_7("Pawn", "AIDirectionReachable", &NPawn::AIDirectionReachable, 708);
		RegisterVMNativeFunc_1("Pawn", "ComputePathnodeDistances", &NPawn::ComputePathnodeDistances, 1020);
		RegisterVMNativeFunc_5("Pawn", "ReachablePathnodes", &NPawn::ReachablePathnodes, 1004);
	}
}

void NPawn::AddPawn(UObject* self)
{
	UPawn* pawn = SelfPawn(self);
	ULevelInfo* info = pawn->Level();
	// A pawn without a level info has no list to join, so the call does nothing.
	if (!info)
		return;
	// A pawn already listed stays where it is: linking it in again would close the list into a loop.
	for (PawnChainWalk walk(pawn); walk.Pawn(); walk.Next())
	{
		if (walk.Pawn() == pawn)
			return;
	}
	// The order matters: the old head must be saved in the new pawn before the head is replaced,
	// or the pawn would point to itself and the rest would be lost. With a list A, B, adding C
	// gives C, A, B.
	pawn->nextPawn() = info->PawnList();
	info->PawnList() = pawn;
}

void NPawn::RemovePawn(UObject* self)
{
	UPawn* pawn = SelfPawn(self);
	ULevelInfo* info = pawn->Level();
	if (!info)
		return;
	// The head has no predecessor to relink, so the list start itself is moved on. The next
	// pointer is read before it is cleared, and clearing it leaves the removed pawn with no link
	// into the list.
	if (info->PawnList() == pawn)
	{
		info->PawnList() = pawn->nextPawn();
		pawn->nextPawn() = nullptr;
		return;
	}
	for (PawnChainWalk walk(pawn); walk.Pawn(); walk.Next())
	{
		// Looks for the predecessor, since the list is linked in one direction only. Removing B
		// from A, B, C makes A point to C.
		if (walk.Pawn()->nextPawn() == pawn)
		{
			walk.Pawn()->nextPawn() = pawn->nextPawn();
			pawn->nextPawn() = nullptr;
			// Leaves at once, as the pawn is expected in the list only once. If no predecessor is
			// found, the loop runs out and nothing is changed.
			return;
		}
	}
}

void NPawn::AIPickRandomDestination(UObject* self, float minDist, float maxDist, int32_t centralYaw, float yawDistribution,
	int32_t centralPitch, float pitchDistribution, int32_t, float distanceFactor, vec3& destination)
{
	// The unnamed integer between pitchDistribution and distanceFactor is accepted to match the
	// script's argument list and does not affect the destination.
	destination = SelfPawn(self)->AIPickRandomDestination(minDist, maxDist, centralYaw, yawDistribution, centralPitch, pitchDistribution,
		distanceFactor);
}

void NPawn::AIPickRandomDestination(UObject* self, float, float, int32_t, float, int32_t, float, int32_t, float, vec3&, BitfieldBool& result)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.AIPickRandomDestination_Deus");
	// False is the only answer of this form, and the destination keeps the value the caller passed
	// in.
	result = false;
}

void NPawn::CanSee(UObject* self, UObject* other, BitfieldBool& result)
{
	result = SelfPawn(self)->CanSee(ActorArg(other));
}

void NPawn::CheckValidSkinPackage(const std::string&, const std::string&, BitfieldBool& result)
{
	LogUnimplemented("Pawn.CheckValidSkinPackage");
	// Has no object parameter, so unlike its neighbours it makes no SelfPawn check.
	result = false;
}

void NPawn::ClearPaths(UObject* self)
{
	SelfPawn(self)->ClearPaths();
}

void NPawn::ClientHearSound(UObject* self, UObject* actor, int32_t id, UObject* sound, const vec3& soundLocation, const vec3& parameters)
{
	UPawn* pawn = SelfPawn(self);
	pawn->ClientHearSound(ActorArg(actor), id, UObject::Cast<USound>(sound), soundLocation, parameters);
}

void NPawn::EAdjustJump(UObject* self, vec3& result)
{
	result = SelfPawn(self)->EAdjustJump();
}

void NPawn::FindBestInventoryPath(UObject* self, float& weight, bool, UObject*& result)
{
	// The unnamed bool is accepted for the script's argument list and has no influence on the
	// search.
	result = SelfPawn(self)->FindBestInventoryPath(weight);
}

void NPawn::FindPathTo(UObject* self, const vec3& point, std::optional<bool> singlePath, std::optional<bool> clearPaths, UObject*& result)
{
	UPawn* pawn = SelfPawn(self);
	// An omitted flag counts as true, so a search normally starts after ClearPaths. The clearing
	// has to come before the search; a script that passes false skips it. FindPathToward and
	// FindRandomDest use the same default.
	if (clearPaths.value_or(true))
		pawn->ClearPaths();
	result = pawn->FindPathTo(point, singlePath.value_or(false));
}

void NPawn::FindPathToward(UObject* self, UObject* target, std::optional<bool> singlePath, std::optional<bool> clearPaths, UObject*& result)
{
	UPawn* pawn = SelfPawn(self);
	if (clearPaths.value_or(true))
		pawn->ClearPaths();
	// The target is handed on as a plain object, without the conversion to an actor that
	// MoveToward makes.
	result = pawn->FindPathToward(target, singlePath.value_or(false));
}

void NPawn::FindRandomDest(UObject* self, std::optional<bool> clearPaths, UObject*& result)
{
	UPawn* pawn = SelfPawn(self);
	if (clearPaths.value_or(true))
		pawn->ClearPaths();
	result = pawn->FindRandomDestination();
}

void NPawn::FindStairRotation(UObject* self, float, int32_t& result)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.FindStairRotation");
	result = 0;
}

void NPawn::LineOfSightTo(UObject* self, UObject* other, BitfieldBool& result)
{
	// Passes false, which is also what the Deus Ex form uses when its flag is omitted, so both
	// behave alike without the flag.
	result = SelfPawn(self)->LineOfSightTo(ActorArg(other), false);
}

void NPawn::LineOfSightTo(UObject* self, UObject* other, std::optional<bool> flag, BitfieldBool& result)
{
	result = SelfPawn(self)->LineOfSightTo(ActorArg(other), flag.value_or(false));
}

void NPawn::MoveTo(UObject* self, const vec3& point, std::optional<float> speed)
{
	// An omitted speed means 1.0; an explicit 0 is passed on as 0, because value_or replaces only
	// a missing value.
	SelfPawn(self)->MoveTo(point, speed.value_or(1.0f));
}

void NPawn::MoveToward(UObject* self, UObject* target, std::optional<float> speed)
{
	SelfPawn(self)->MoveToward(ActorArg(target), speed.value_or(1.0f));
}

void NPawn::PickAnyTarget(UObject* self, float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart, UObject*& result)
{
	result = SelfPawn(self)->PickAnyTarget(bestAim, bestDist, fireDir, projStart);
}

void NPawn::PickTarget(UObject* self, float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart, UObject*& result)
{
	result = SelfPawn(self)->PickTarget(bestAim, bestDist, fireDir, projStart);
}

void NPawn::PickWallAdjust(UObject* self, BitfieldBool& result)
{
	result = SelfPawn(self)->PickWallAdjust();
}

void NPawn::StopWaiting(UObject* self)
{
	// Changes only the pawn's latent counter and calls no movement method; whatever is waiting on
	// that counter finds zero there.
	SelfPawn(self)->LatentFloat() = 0.0f;
}

void NPawn::StrafeFacing(UObject* self, const vec3& point, UObject* target)
{
	SelfPawn(self)->StrafeFacing(point, ActorArg(target));
}

void NPawn::StrafeFacing(UObject* self, const vec3& point, UObject* target, std::optional<float>)
{
	// Calls the three-parameter overload, so the additional optional float has no effect and both
	// games start the same move. StrafeTo does likewise.
	StrafeFacing(self, point, target);
}

void NPawn::StrafeTo(UObject* self, const vec3& point, const vec3& focus)
{
	SelfPawn(self)->StrafeTo(point, focus);
}

void NPawn::StrafeTo(UObject* self, const vec3& point, const vec3& focus, std::optional<float>)
{
	StrafeTo(self, point, focus);
}

void NPawn::TurnTo(UObject* self, const vec3& point)
{
	SelfPawn(self)->TurnTo(point);
}

void NPawn::TurnToward(UObject* self, UObject* target)
{
	SelfPawn(self)->TurnToward(ActorArg(target));
}

void NPawn::WaitForLanding(UObject* self)
{
	// Only starts the wait; the latent action registered under 528 belongs to it.
	SelfPawn(self)->WaitForLanding();
}

void NPawn::actorReachable(UObject* self, UObject* target, BitfieldBool& result)
{
	result = SelfPawn(self)->ActorReachable(ActorArg(target), true);
}

void NPawn::pointReachable(UObject* self, const vec3& point, BitfieldBool& result)
{
	result = SelfPawn(self)->PointReachable(point);
}

void NPawn::AICanHear(UObject* self, UObject*, std::optional<float>, std::optional<float>, float& result)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.AICanHear");
	// The result is set on each call, so the script reads a plain 0 and not an old value. AICanSee
	// and AICanSmell answer the same way.
	result = 0.0f;
}

void NPawn::AICanSee(UObject* self, UObject*, std::optional<float>, std::optional<bool>, std::optional<bool>, std::optional<bool>,
	std::optional<bool>, float& result)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.AICanSee");
	result = 0.0f;
}

void NPawn::AICanSmell(UObject* self, UObject*, std::optional<float>, float& result)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.AICanSmell");
	result = 0.0f;
}

void NPawn::AIDirectionReachable(UObject* self, const vec3&, int32_t, int32_t, float, float, vec3&, BitfieldBool& result)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.AIDirectionReachable");
	result = false;
}

void NPawn::ComputePathnodeDistances(UObject* self, std::optional<UObject*>)
{
	SelfPawn(self);
	LogUnimplemented("Pawn.ComputePathnodeDistances");
}

void NPawn::ReachablePathnodes(UObject* self, UObject*, UObject*&, UObject*, float&, std::optional<bool>)
{
	SelfPawn(self);
	// The reference arguments are not written, so the caller's variables keep their values.
	LogUnimplemented("Pawn.ReachablePathnodes");
}
