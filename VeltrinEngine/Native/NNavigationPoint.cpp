/*
 * Reads one reach spec by index from the calling actor's level and copies its fields into the
 * script's out parameters.
 */
#include "Native/NNavigationPoint.h"

#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/UNavigationPoint.h"
#include "VM/NativeFuncBinders.h"

void NNavigationPoint::RegisterFunctions()
{
	RegisterVMNativeFunc_5("NavigationPoint", "describeSpec", &NNavigationPoint::describeSpec, 519);
}

void NNavigationPoint::describeSpec(UObject* self, int iSpec, UObject*& start, UObject*& end, int& reachFlags, int& distance)
{
	UActor* actor = UObject::Cast<UActor>(self);
	ULevel* level = actor ? actor->XLevel().Get() : nullptr;
	// The sign is tested before the cast, which would turn -1 into a huge index. With 10 specs, 9
	// is accepted and 10 is not.
	if (!level || iSpec < 0 || size_t(iSpec) >= level->ReachSpecs.size())
	{
		start = nullptr;
		end = nullptr;
		reachFlags = 0;
		distance = 0;
		return;
	}
	const ReachSpec& spec = level->ReachSpecs[size_t(iSpec)];
	start = spec.Start;
	end = spec.End;
	reachFlags = spec.SpecFlags;
	distance = spec.Distance;
}
