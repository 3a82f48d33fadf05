#pragma once

// Lets the kernel hand out the C library's heap in huge pages where it grows. Loading a game folder fills
// about a hundred megabytes of fresh heap with objects, property blocks and code, and taking that 4 KB page by
// page costs a page fault each (a large share of a load); in 2 MB pages it costs a few hundred. The heap is
// asked to grow in large steps, and each call advises the part grown since the last one. Only advice: where
// the system gives no huge pages, or the heap is not the C library's (a sanitizer's), nothing changes.
namespace HugePageHeap
{
	void AdviseGrowth();
}
