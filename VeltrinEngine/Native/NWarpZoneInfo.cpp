/*
 * Checks the class of the script object, then hands the call to UWarpZoneInfo, passing location,
 * velocity and rotation on by reference.
 */
#include "Native/NWarpZoneInfo.h"

#include "UObject/World/UZoneInfo.h"
#include "VM/NativeFuncBinders.h"


void NWarpZoneInfo::RegisterFunctions()
{
	RegisterVMNativeFunc_3("WarpZoneInfo", "UnWarp", &NWarpZoneInfo::UnWarp, 315);
	RegisterVMNativeFunc_3("WarpZoneInfo", "Warp", &NWarpZoneInfo::Warp, 314);
}

namespace
{
	UWarpZoneInfo* WarpZoneOf(UObject* self)
	{
		UWarpZoneInfo* zone = UObject::Cast<UWarpZoneInfo>(self);
		// A null zone has to stop here, because both callers dereference the returned pointer at
		// once.
		if (!zone)
			Exception::Throw("Accessed None");
		return zone;
	}
}

void NWarpZoneInfo::Warp(UObject* self, vec3T<float>& location, vec3T<float>& velocity, Rotator& rotation)
{
	WarpZoneOf(self)->Warp(location, velocity, rotation);
}

void NWarpZoneInfo::UnWarp(UObject* self, vec3T<float>& location, vec3T<float>& velocity, Rotator& rotation)
{
	WarpZoneOf(self)->UnWarp(location, velocity, rotation);
}
