#include "Utils/GC.h"
#include "Utils/HugePageHeap.h"

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
	// Blocks up to this size (header included) are cut from the heap's own chunks; larger ones come from
	// the C library one by one.
	constexpr size_t LargestChunkBlock = 4096;
	// Blocks are cut at 16-byte steps, so a header sits where the C library would have placed it.
	constexpr size_t BlockStep = 16;
	constexpr size_t SizeClasses = LargestChunkBlock / BlockStep + 1;
	// Below the C library's threshold for mapping a block on its own, so that chunks lie in its heap,
	// which grows in huge pages and whose room ahead of a load the heap's helpers fault in.
	constexpr size_t ChunkBytes = 120 << 10;
#if defined(__SANITIZE_ADDRESS__)
	// Poisoned room after each block, so that a write past an object's end is caught as it is between
	// blocks of the C library.
	constexpr size_t RedZone = 32;
#else
	constexpr size_t RedZone = 0;
#endif

	void Poison([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes)
	{
#if defined(__SANITIZE_ADDRESS__)
		// The region is a fresh chunk's room, never written: the compiler takes the call's const volatile
		// pointer for a read of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
		__asan_poison_memory_region(at, bytes);
#pragma GCC diagnostic pop
#endif
	}

	void Unpoison([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes)
	{
#if defined(__SANITIZE_ADDRESS__)
		__asan_unpoison_memory_region(at, bytes);
#endif
	}

	// A chunk starts with the link to the one made before it: every chunk stays reachable, and none is
	// ever given back (their blocks are used again through the free lists).
	struct Chunk
	{
		Chunk* Previous;
		uint64_t Padding;
	};
	static_assert(sizeof(Chunk) % BlockStep == 0);

	struct HeapState
	{
		GCHeader* AllObjects = nullptr;
		uint64_t ObjectCount = 0;
		uint64_t ByteTotal = 0;
		GCRoot* Roots = nullptr;
		// The room left in the newest chunk.
		char* Next = nullptr;
		char* End = nullptr;
		Chunk* Chunks = nullptr;
		// Given-back blocks by their size class, linked through their first word.
		void* FreeBlocks[SizeClasses] = {};
	};

	// The collected heap is the game thread's alone: objects are made, freed and swept there, and its
	// lists are not locked. The chunks' free lists share that rule, so a block is never given back on
	// another thread than the one that cut it.
	HeapState heap;

	size_t SizeClassOf(size_t total) { return (total + BlockStep - 1) / BlockStep; }

	// A block of the class from the free list or the newest chunk; a new chunk when neither has room. An
	// object's block is cleared as it is cut (the chunk may be room the C library's heap held before),
	// while it is about to be written anyway; an owned block is written whole by its owner.
	void* CutBlock(size_t sizeClass, bool clear = true)
	{
		size_t bytes = sizeClass * BlockStep;
		void* block = heap.FreeBlocks[sizeClass];
		if (block)
		{
			Unpoison(block, bytes);
			heap.FreeBlocks[sizeClass] = *static_cast<void**>(block);
		}
		else
		{
			if (static_cast<size_t>(heap.End - heap.Next) < bytes + RedZone)
			{
				// Aligned to the step: owned blocks rely on it, whatever the C library's own alignment.
				Chunk* chunk = static_cast<Chunk*>(std::aligned_alloc(BlockStep, ChunkBytes));
				if (!chunk)
					throw std::bad_alloc();
				chunk->Previous = heap.Chunks;
				heap.Chunks = chunk;
				heap.Next = reinterpret_cast<char*>(chunk + 1);
				heap.End = reinterpret_cast<char*>(chunk) + ChunkBytes;
				Poison(heap.Next, static_cast<size_t>(heap.End - heap.Next));
			}
			block = heap.Next;
			heap.Next += bytes + RedZone;
			Unpoison(block, bytes);
		}
		// Knowing the size's bound, the compiler would clear with a string instruction, which starts slowly;
		// the C library's clearing is faster at an object's size.
		asm("" : "+r"(bytes));
		if (clear)
			std::memset(block, 0, bytes);
		return block;
	}

	void ReleaseToClass(void* block, size_t sizeClass)
	{
		*static_cast<void**>(block) = heap.FreeBlocks[sizeClass];
		heap.FreeBlocks[sizeClass] = block;
		Poison(static_cast<char*>(block) + sizeof(void*), sizeClass * BlockStep - sizeof(void*));
	}

	void ReleaseBlock(GCHeader* block)
	{
		size_t total = block->BlockSize();
		if (total > LargestChunkBlock)
		{
			std::free(block);
			return;
		}
		ReleaseToClass(block, SizeClassOf(total));
	}
}

void* GC::AllocOwned(size_t size)
{
	static_assert(BlockStep % OwnedBlockAlignment == 0 && sizeof(Chunk) % OwnedBlockAlignment == 0 && RedZone % OwnedBlockAlignment == 0);
	if (size == 0 || size > LargestChunkBlock)
		return nullptr;
	size_t sizeClass = SizeClassOf(size);
	void* block = CutBlock(sizeClass, false);
	// Only the bytes asked for are the owner's: a use past them is caught as past any other block.
	Poison(static_cast<char*>(block) + size, sizeClass * BlockStep - size);
	return block;
}

void GC::FreeOwned(void* block, size_t size)
{
	if (!block)
		return;
	size_t sizeClass = SizeClassOf(size);
	Unpoison(block, sizeof(void*));
	ReleaseToClass(block, sizeClass);
}

GCHeader* GC::Alloc(size_t size)
{
	if (size > SIZE_MAX / 2 - sizeof(GCHeader))
		throw std::bad_alloc();
	size_t total = size + sizeof(GCHeader);
	GCHeader* block;
	if (total <= LargestChunkBlock)
		block = static_cast<GCHeader*>(CutBlock(SizeClassOf(total)));
	else if (!(block = static_cast<GCHeader*>(std::calloc(1, total))))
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
	ReleaseBlock(block);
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
		ReleaseBlock(dead);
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
