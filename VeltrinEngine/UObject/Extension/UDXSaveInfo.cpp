/*
 * Writes a moment into the date and time properties of a save description, with the last overload
 * doing the storing. Values go in exactly as std::tm holds them: 3 March 2024 is stored as Year
 * 124, Month 2, Day 3.
 */
#include "UObject/Extension/UDXSaveInfo.h"

#include "UObject/PropertyOffsets.h"
#include "Utils/Clock.h"

void UDXSaveInfo::UpdateTimeStamp()
{
	UpdateTimeStamp(Clock::LocalTime());
}

void UDXSaveInfo::UpdateTimeStamp(std::time_t now)
{
	std::tm local = {};
	localtime_r(&now, &local);
	UpdateTimeStamp(local);
}

void UDXSaveInfo::UpdateTimeStamp(const std::tm& local)
{
	Value<int32_t>(PropOffsets_DeusExSaveInfo.Year) = local.tm_year;
	Value<int32_t>(PropOffsets_DeusExSaveInfo.Month) = local.tm_mon;
	Value<int32_t>(PropOffsets_DeusExSaveInfo.Day) = local.tm_mday;
	Value<int32_t>(PropOffsets_DeusExSaveInfo.Hour) = local.tm_hour;
	Value<int32_t>(PropOffsets_DeusExSaveInfo.Minute) = local.tm_min;
	Value<int32_t>(PropOffsets_DeusExSaveInfo.Second) = local.tm_sec;
}
