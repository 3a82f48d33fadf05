/*
 * Turns ZoneActors into an iterator that is handed over to drive the script's foreach.
 */
#include "Native/NZoneInfo.h"

#include "Native/NActor.h"
#include "UObject/World/UZoneInfo.h"
#include "VM/Iterators.h"
#include "VM/NativeFuncBinders.h"

#include <memory>

void NZoneInfo::RegisterFunctions()
{
	RegisterVMNativeFunc_2("ZoneInfo", "ZoneActors", &NZoneInfo::ZoneActors, 308);
}

void NZoneInfo::ZoneActors(UObject* self, UObject* cls, UObject*& actor)
{
	UZoneInfo* zone = UObject::Cast<UZoneInfo>(self);
	// The iterator gets the address of actor, so that variable must outlast it.
	HandOverIterator(std::make_unique<ZoneActorsIterator>(NActor::CurrentLevelFor(zone), zone, cls, &actor));
}
