#pragma once

#include "UObject/UObject.h"

#include <ctime>

// The description of one Deus Ex save game (script class DeusExSaveInfo).
class UDXSaveInfo : public UObject
{
public:
	using UObject::UObject;

	// Stores the local time of the calendar clock (of now, or a broken-down time) in Year (years since
	// 1900), Month (0 to 11), Day, Hour, Minute and Second, in this order; a property the class lacks
	// raises at its turn, the earlier ones stay written.
	void UpdateTimeStamp();
	void UpdateTimeStamp(std::time_t now);
	void UpdateTimeStamp(const std::tm& local);
};
