#include "UObject/World/UActor.h"

#include "Utils/GC.h"

bool UActor::IsOwnedBy(UActor* actor, UActor* other)
{
	// The slow walker moves one step for every two of the fast one; meeting it means the chain loops,
	// and every actor of the loop has been seen by then.
	UActor* slow = actor;
	uint64_t steps = 0;
	for (UActor* current = actor; current; current = current->Owner())
	{
		if (current == other)
			return true;
		if (++steps % 2 == 0)
		{
			slow = slow->Owner();
			if (slow == current->Owner())
				return false;
		}
	}
	return false;
}

GCHeader* UActor::MarkReferences(GCHeader* markList)
{
	markList = UObject::MarkReferences(markList);
	for (UActor* light : ActorLights)
		markList = GC::Mark(light, markList);
	return markList;
}
