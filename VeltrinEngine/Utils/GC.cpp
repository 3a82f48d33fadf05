#include "Utils/GC.h"
#include "Utils/HugePageHeap.h"

#include <cstdlib>

namespace
{
	struct HeapState
	{
		GCHeader* AllObjects = nullptr;
		uint64_t ObjectCount = 0;
		uint64_t ByteTotal = 0;
		GCRoot* Roots = nullptr;
	};

	HeapState heap;
}

GCHeader* GC::Alloc(size_t size)
{
	if (size > SIZE_MAX / 2 - sizeof(GCHeader))
		throw std::bad_alloc();
	size_t total = size + sizeof(GCHeader);
	GCHeader* block = static_cast<GCHeader*>(std::calloc(1, total));
	if (!block)
		throw std::bad_alloc();
	// Loading places most objects at the top of the heap: the room past them is faulted in ahead.
	HugePageHeap::NoteUse(block);
	block->SizeAndMark = 2 * static_cast<uint64_t>(total) + 1;
	block->Next = heap.AllObjects;
	heap.AllObjects = block;
	heap.ObjectCount++;
	heap.ByteTotal += total;
	return block;
}

void GC::Free(GCHeader* block)
{
	if (!block)
		return;
	// The constructor may have allocated further blocks, so this one need not be the head any more.
	for (GCHeader** link = &heap.AllObjects; *link; link = &(*link)->Next)
	{
		if (*link == block)
		{
			*link = block->Next;
			heap.ObjectCount--;
			heap.ByteTotal -= block->BlockSize();
			break;
		}
	}
	std::free(block);
}

GCHeader* GC::GetObjects()
{
	return heap.AllObjects;
}

GC::Stats GC::GetStats()
{
	return { heap.ObjectCount, heap.ByteTotal };
}

GCHeader* GC::Mark(GCObject* object, GCHeader* markList)
{
	if (!object)
		return markList;
	GCHeader* header = HeaderOf(object);
	if (!header->IsUnmarked())
		return markList;
	header->SizeAndMark &= ~uint64_t(1);
	header->MarkLink = markList;
	return header;
}

GCHeader* GC::MarkList(GCHeader* batch)
{
	GCHeader* list = nullptr;
	for (GCHeader* header = batch; header; header = header->MarkLink)
		list = header->Object()->MarkReferences(list);
	return list;
}

void GC::Collect()
{
	GCHeader* list = nullptr;
	for (GCRoot* root = heap.Roots; root; root = root->GetNext())
		list = Mark(root->Object, list);
	while (list)
		list = MarkList(list);
	Sweep();
}

void GC::Sweep()
{
	// The unreached blocks leave the list first, chained through their mark links (free once marking is
	// over). Objects refer to each other in any order: a class's defaults are destroyed by properties that
	// may be unreached too, so every object lets go of such values before the first destructor runs.
	GCHeader* dead = nullptr;
	GCHeader** lastDead = &dead;
	GCHeader* previous = nullptr;
	GCHeader* header = heap.AllObjects;
	while (header)
	{
		GCHeader* next = header->Next;
		if (header->IsUnmarked())
		{
			if (previous)
				previous->Next = next;
			else
				heap.AllObjects = next;
			heap.ObjectCount--;
			heap.ByteTotal -= header->BlockSize();
			header->MarkLink = nullptr;
			*lastDead = header;
			lastDead = &header->MarkLink;
		}
		else
		{
			header->SizeAndMark |= 1;
			previous = header;
		}
		header = next;
	}
	for (header = dead; header; header = header->MarkLink)
		header->Object()->ReleaseReferences();
	for (header = dead; header; header = header->MarkLink)
		header->Object()->~GCObject();
	while (dead)
	{
		GCHeader* next = dead->MarkLink;
		std::free(dead);
		dead = next;
	}
}

GCRoot* GCRoot::GetRoots()
{
	return heap.Roots;
}

void GCRoot::Link()
{
	Prev = nullptr;
	Next = heap.Roots;
	if (Next)
		Next->Prev = this;
	heap.Roots = this;
}

void GCRoot::Unlink()
{
	if (Prev)
		Prev->Next = Next;
	else
		heap.Roots = Next;
	if (Next)
		Next->Prev = Prev;
	Prev = Next = nullptr;
}
