#pragma once

#include <atomic>
#include <cstdint>

// Lets the kernel hand out the C library's heap in huge pages where it grows, and has helper threads take
// the page faults of the room ahead of a load. Loading a game folder fills about a hundred megabytes of
// fresh heap with objects, property blocks and code: taking that 4 KB page by page costs a page fault each
// (a large share of a load), and in 2 MB pages the kernel still spends its time clearing each fresh page
// (on a virtual machine also waiting for the host to back it), on the loading thread. The heap is asked to
// grow in large steps and never to shrink; two helpers advise each growth for huge pages and fault in,
// without changing their contents, the pages a short way past the highest object a load has placed
// (NoteUse), so the loader finds them ready. Only advice and page tables: where the system gives no huge
// pages or the heap is not the C library's (a sanitizer's), nothing changes but the heap's steps.
namespace HugePageHeap
{
	// Marks the start of work on a package: advises the heap's growth since the last call and wakes the
	// helper.
	void AdviseGrowth();

	// The highest heap address a load has placed an object at; the helpers keep the room past it faulted in.
	// Blocks beyond FrontierLimit (a little past the heap's end) are the C library's separate mappings, or
	// another thread's heap: they would move the frontier out of the heap for good, and are not noted.
	extern std::atomic<uintptr_t> Frontier;
	extern std::atomic<uintptr_t> FrontierLimit;

	inline void NoteUse(const void* block)
	{
		uintptr_t at = reinterpret_cast<uintptr_t>(block);
		if (at > Frontier.load(std::memory_order_relaxed) && at < FrontierLimit.load(std::memory_order_relaxed))
			Frontier.store(at, std::memory_order_relaxed);
	}
}
