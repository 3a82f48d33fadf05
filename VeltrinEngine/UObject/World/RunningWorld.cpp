/*
 * Keeps one world record for the whole process; scopes save and restore it by value, so nested
 * scopes must end in reverse order.
 */
#include "UObject/World/RunningWorld.h"

namespace
{
	RunningWorld Current;
}

const RunningWorld& GetRunningWorld()
{
	return Current;
}

void SetRunningWorld(const RunningWorld& world)
{
	Current = world;
}

RunningWorldScope::RunningWorldScope(const RunningWorld& world) : Previous(Current)
{
	Current = world;
}

RunningWorldScope::~RunningWorldScope()
{
	Current = Previous;
}
