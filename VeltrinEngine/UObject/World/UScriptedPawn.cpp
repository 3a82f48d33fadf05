/*
 * Decides how a scripted pawn regards others and which carcasses it remembers. An alliance name is
 * looked up in the pawn's own AlliancesEx table, and the judgement of another pawn combines that
 * result with the other's view of this one. Carcass names fill a fixed array whose used length is
 * the script property NumCarcasses, so the count is bounded before it serves as an index.
 */
#include "UObject/World/UPawn.h"

#include "UObject/PropertyOffsets.h"

#include <algorithm>

namespace
{
	// The leading fields of an AlliancesEx element.
	struct AllianceEntry
	{
		NameString AllianceName;
		float AllianceLevel;
		float AgitationLevel;
	};
}

uint8_t UScriptedPawn::GetAllianceType(const NameString& alliance)
{
	uint8_t type = Neutral;
	const PropertyDataOffset& entries = PropOffsets_ScriptedPawn.AlliancesEx;
	for (size_t i = 0; i < entries.ArrayDim; i++)
	{
		const AllianceEntry& entry = Element<AllianceEntry>(entries, i);
		if (entry.AllianceName != alliance)
			continue;
		// Agitation outweighs liking: a level of 0.5 with agitation 1.0 gives Hostile, with
		// agitation 0.9 Friendly.
		if (entry.AllianceLevel < 0.0f || entry.AgitationLevel >= 1.0f)
			type = Hostile;
		else
			type = entry.AllianceLevel > 0.0f ? Friendly : Neutral;
		break;
	}
	// Hostility stands above a liking for neutrals.
	if (type == Neutral && BoolValue(PropOffsets_ScriptedPawn.bLikesNeutral))
		type = Friendly;
	// Comes last, so that it turns the settled result: a neutral made Friendly above becomes
	// Hostile here.
	if (BoolValue(PropOffsets_ScriptedPawn.bReverseAlliances) && type != Neutral)
		type = type == Friendly ? Hostile : Friendly;
	return type;
}

uint8_t UScriptedPawn::GetPawnAllianceType(UObject* pawnObject)
{
	UPawn* pawn = UObject::Cast<UPawn>(pawnObject);
	if (!pawn)
		return Neutral;
	if (auto* other = UObject::TryCast<UScriptedPawn>(pawn))
	{
		// The other's hostility towards this pawn's alliance decides at once; its friendship does
		// not, and this pawn's own table is asked instead.
		if (other->GetAllianceType(Value<NameString>(PropOffsets_Pawn.Alliance)) == Hostile)
			return Hostile;
	}
	return GetAllianceType(pawn->Value<NameString>(PropOffsets_Pawn.Alliance));
}

bool UScriptedPawn::IsValidEnemy(UObject* pawnObject, std::optional<bool> checkEnemy)
{
	UPawn* pawn = UObject::Cast<UPawn>(pawnObject);
	if (!pawn || !UObject::TryCast<UScriptedPawn>(pawn) || pawn == this)
		return false;
	if (!bBlockSight() || bDeleteMe())
		return false;
	if (pawn->Value<int32_t>(PropOffsets_Pawn.KillCount) <= 0 || !checkEnemy)
		return false;
	return GetPawnAllianceType(pawn) == Hostile;
}

size_t UScriptedPawn::KnownCarcasses()
{
	int32_t count = Value<int32_t>(PropOffsets_ScriptedPawn.NumCarcasses);
	// Negative counts become 0 before the unsigned cast, which would otherwise make them huge.
	return std::min<size_t>(size_t(std::max(count, 0)), PropOffsets_ScriptedPawn.Carcasses.ArrayDim);
}

bool UScriptedPawn::HaveSeenCarcass(const NameString& carcass)
{
	for (size_t i = 0, n = KnownCarcasses(); i < n; i++)
	{
		if (Element<NameString>(PropOffsets_ScriptedPawn.Carcasses, i) == carcass)
			return true;
	}
	return false;
}

void UScriptedPawn::AddCarcass(const NameString& carcass)
{
	int32_t& count = Value<int32_t>(PropOffsets_ScriptedPawn.NumCarcasses);
	// Four at most, and only into an element the array has.
	if (count < 0 || count > 3 || size_t(count) >= PropOffsets_ScriptedPawn.Carcasses.ArrayDim || HaveSeenCarcass(carcass))
		return;
	Element<NameString>(PropOffsets_ScriptedPawn.Carcasses, size_t(count)) = carcass;
	count++;
}
