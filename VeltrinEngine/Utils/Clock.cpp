/*
 * Reads the steady and the calendar clock, asking the matching override first on every call.
 */
#include "Utils/Clock.h"

#include <chrono>

// Both start empty, and an empty std::function tests false, so the real clocks answer by default.
std::function<uint64_t()> Clock::SteadyOverride;
std::function<std::tm()> Clock::CalendarOverride;

uint64_t Clock::SteadyMicroseconds()
{
	if (SteadyOverride)
		return SteadyOverride();
	auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	return static_cast<uint64_t>(nanoseconds) / 1000;
}

std::tm Clock::LocalTime()
{
	if (CalendarOverride)
		return CalendarOverride();
	std::time_t now = std::time(nullptr);
	std::tm local = {};
	localtime_r(&now, &local);
	return local;
}
