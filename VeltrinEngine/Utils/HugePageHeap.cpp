#include "Utils/HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace
{
	constexpr uintptr_t HugePage = uintptr_t(2) << 20;
	// The heap grows at least this much past each request, so that the advised room is ahead of its use.
	constexpr int GrowthStep = 64 << 20;

	uintptr_t AdvisedEnd = 0;
}

void HugePageHeap::AdviseGrowth()
{
	uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
	if (end == uintptr_t(-1) || end == AdvisedEnd)
		return;
	if (end < AdvisedEnd)
	{
		// The heap gave memory back: what grows again from here is new to the advice.
		AdvisedEnd = end;
		return;
	}
	if (AdvisedEnd == 0)
	{
		// The first call advises nothing yet: it makes the heap's next growth a large one.
		mallopt(M_TOP_PAD, GrowthStep);
		AdvisedEnd = end;
		return;
	}
	// Whole huge pages only: a partial one at either end could never be one.
	uintptr_t from = (AdvisedEnd + HugePage - 1) & ~(HugePage - 1);
	uintptr_t to = end & ~(HugePage - 1);
	if (from < to)
		madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
	AdvisedEnd = end;
}
