#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

// The clocks of the running game: a steady clock in microseconds for frame times, and the local calendar
// for the levels' date fields and save time stamps. Tests and the probe replace either one with a fake
// (an empty function gives the real clock back).
namespace Clock
{
	// Steady-clock microseconds (nanoseconds divided by 1000, truncated).
	uint64_t SteadyMicroseconds();
	// The local calendar time now, broken down as std::localtime does.
	std::tm LocalTime();

	extern std::function<uint64_t()> SteadyOverride;
	extern std::function<std::tm()> CalendarOverride;
}
