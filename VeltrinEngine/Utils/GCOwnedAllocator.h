#pragma once

#include "Utils/GC.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// An allocator for the nodes of a node-based container (a map, a set, a list) that a collected object owns:
// each node is a block of the collected heap's chunks (GC::AllocOwned), which takes neither the C library's
// lock nor its bookkeeping. Loading fills such maps for every class and state of a package, one node per
// function. The heap's thread rule holds: the container is filled and destroyed on the game thread, which
// owns its object. Anything but a single small element (no node container asks for one) is the C library's.
template<typename T>
class GCOwnedAllocator
{
public:
	using value_type = T;

	GCOwnedAllocator() noexcept = default;
	template<typename U>
	GCOwnedAllocator(const GCOwnedAllocator<U>&) noexcept
	{
	}

	T* allocate(size_t n)
	{
		if (!IsNode(n))
			return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
		void* block = GC::AllocOwned(sizeof(T));
		if (!block)
			throw std::bad_alloc();
		return static_cast<T*>(block);
	}

	void deallocate(T* block, size_t n) noexcept
	{
		if (!IsNode(n))
			::operator delete(block, std::align_val_t(alignof(T)));
		else
			GC::FreeOwned(block, sizeof(T));
	}

	template<typename U>
	bool operator==(const GCOwnedAllocator<U>&) const noexcept
	{
		return true;
	}

private:
	// The chunks' blocks are 16-byte aligned and far larger than any node.
	static constexpr bool IsNode(size_t n) { return n == 1 && sizeof(T) <= 1024 && alignof(T) <= GC::OwnedBlockAlignment; }
};

// The blocks of an Array (its Blocks) that a collected object owns, for arrays that are many and small (a
// polygon's corners): blocks up to LargestBlock bytes are the collected heap's, larger ones the C library's.
// The same thread rule: such an array is filled, copied and destroyed on the game thread.
struct GCOwnedBlocks
{
	static constexpr size_t LargestBlock = 1024;

	static void* Allocate(size_t bytes)
	{
		if (bytes == 0 || bytes > LargestBlock)
			return std::malloc(bytes);
		return GC::AllocOwned(bytes);
	}

	static void Free(void* block, size_t bytes)
	{
		if (bytes == 0 || bytes > LargestBlock)
			std::free(block);
		else
			GC::FreeOwned(block, bytes);
	}
};
