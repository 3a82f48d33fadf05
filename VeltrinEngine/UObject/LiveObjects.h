#pragma once

#include "UObject/UObject.h"

// The first live object that match accepts, and how many it accepts in all. Walks the whole heap, so it
// serves look-ups by text (console and travel values), not the loader.
template<typename Match>
UObject* FindLiveObject(Match&& match, int& matches)
{
	UObject* found = nullptr;
	matches = 0;
	for (GCHeader* block = GC::GetObjects(); block; block = block->Next)
	{
		// A block whose object is still being constructed has no object type yet.
		if (*static_cast<void**>(block->Memory()) == nullptr)
			continue;
		UObject* object = dynamic_cast<UObject*>(block->Object());
		if (object && match(object))
		{
			if (!found)
				found = object;
			matches++;
		}
	}
	return found;
}
