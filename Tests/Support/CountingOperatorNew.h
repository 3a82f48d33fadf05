#pragma once

// Replaces the global operator new and delete of the program that includes this header with ones that
// count the allocations while Counting is set. Include it from exactly one source file of a test or
// benchmark program. The replaced operator new takes its blocks from malloc, so the replaced deletes
// free them.

#include <cstdint>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace AllocationCount
{
	inline bool Counting = false;
	inline uint64_t Allocations = 0;
}

void* operator new(std::size_t size)
{
	if (AllocationCount::Counting)
		AllocationCount::Allocations++;
	if (void* block = std::malloc(size ? size : 1))
		return block;
	throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
	if (AllocationCount::Counting)
		AllocationCount::Allocations++;
	return std::malloc(size ? size : 1);
}

void operator delete(void* block) noexcept
{
	std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
	std::free(block);
}
