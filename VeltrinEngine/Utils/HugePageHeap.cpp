#include "Utils/HugePageHeap.h"

#include <linux/futex.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>
#include <thread>

std::atomic<uintptr_t> HugePageHeap::Frontier { 0 };
std::atomic<uintptr_t> HugePageHeap::FrontierLimit { 0 };

namespace
{
	constexpr uintptr_t HugePage = uintptr_t(2) << 20;
	constexpr uintptr_t SmallPage = 4096;
	// The heap grows at least this much past each request, so that the advised room is ahead of its use.
	constexpr int GrowthStep = 64 << 20;
	// How far past the frontier the helpers keep pages faulted in: ahead of what a package's objects take
	// between two looks, and small beside a load's peak (the room stays resident when the load stops).
	constexpr uintptr_t Lead = uintptr_t(16) << 20;
	// Two helpers keep ahead of a load even where each fresh page costs the host a fault of its own.
	constexpr int HelperCount = 2;
	// How often the helpers look while a load goes on, and how long without a new package or object they
	// wait before they sleep until the next package.
	constexpr auto LookEvery = std::chrono::microseconds(200);
	constexpr auto IdleAfter = std::chrono::milliseconds(100);

	// Every field is atomic and trivially destroyed: the helpers are detached and may still look at them
	// while the process exits.
	std::atomic<bool> Started { false };
	std::atomic<bool> HelpersRun { false };
	// The break when the first package was opened and the end of the advised heap: the helpers touch only
	// what lies between them, which stays mapped since the heap is never trimmed.
	std::atomic<uintptr_t> BaseBreak { 0 };
	std::atomic<uintptr_t> AdvisedEnd { 0 };
	// Where the next piece to fault in starts (a small page); each helper takes one piece at a time.
	std::atomic<uintptr_t> NextPage { 0 };
	// Set for good when the break is ever found below what was advised: the heap did give memory back after
	// all (only once 2 GB lie free at its top), and the helpers touch nothing more.
	std::atomic<bool> Shrunk { false };
	// Counts the packages opened; idle helpers sleep on it.
	std::atomic<uint32_t> Activity { 0 };

	// Sleeps until Activity differs from seen (or a second has passed). A plain futex holds no lock in user
	// space, so a child of a fork never finds one taken.
	void WaitForActivity(uint32_t seen)
	{
		static_assert(sizeof(Activity) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);
		timespec timeout { 1, 0 };
		syscall(SYS_futex, reinterpret_cast<uint32_t*>(&Activity), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
	}

	void WakeHelpers()
	{
		Activity.fetch_add(1);
		syscall(SYS_futex, reinterpret_cast<uint32_t*>(&Activity), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
	}

	uintptr_t CurrentBreak()
	{
		void* end = sbrk(0);
		return end == reinterpret_cast<void*>(-1) ? 0 : reinterpret_cast<uintptr_t>(end);
	}

	// Faults the page of an address in for writing, leaving its byte as it is: an atomic compare-exchange of
	// zero with zero, which stores only where the byte is zero (as fresh room is) and otherwise changes
	// nothing, whatever the loader writes there meanwhile. A write the compiler must keep: an or of zero whose
	// result goes unused may be made a plain read, which maps no page for writing; and no read first, which
	// would map the shared zero page and fault a second time on the write.
	void Touch(uintptr_t address)
	{
		unsigned char* byte = reinterpret_cast<unsigned char*>(address);
		unsigned char zero = 0;
		__atomic_compare_exchange_n(byte, &zero, 0, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
	}

	// Advises what the heap grew since the last call; only one thread calls it (the first helper, or the
	// loading thread where no helper could start). AdvisedEnd moves only after the advice, so no page is
	// faulted in before it (such a page would stay small).
	void AdviseGrowth(uintptr_t end)
	{
		// The heap grows at most a step or so between two looks.
		HugePageHeap::FrontierLimit.store(end + 2 * uintptr_t(GrowthStep), std::memory_order_relaxed);
		uintptr_t advised = AdvisedEnd.load();
		if (end < advised)
			Shrunk = true;
		if (end <= advised)
			return;
		// Whole huge pages only: a partial one at either end could never be one.
		uintptr_t from = (advised + HugePage - 1) & ~(HugePage - 1);
		uintptr_t to = end & ~(HugePage - 1);
		if (from < to)
			madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
		AdvisedEnd = end;
	}

	// Faults in the next piece of the room past the frontier, if one is due; true when it did. A piece is the
	// rest of one huge page, up to the end of the advised heap. Its pages are the allocator's free room (or, if
	// the loader has reached them meanwhile, its blocks): each is touched (Touch) so that its contents stay
	// as they are. Unlike asking the kernel to populate the range, a fault holds no lock of the whole address
	// space, so the loader's own mappings of package files never wait for it.
	//
	// The first touch of an advised huge page brings in all of it. The huge page that holds the heap's end
	// when it is advised can never be one (its lower part is in use, in small pages, before the heap grows
	// past it), and neither can one the heap's growth did not reach whole: such a page is faulted in small
	// page by small page, those the loader has not touched yet, so that it does not take them one by one.
	bool FaultInNext()
	{
		uintptr_t frontier = HugePageHeap::Frontier.load(std::memory_order_relaxed);
		uintptr_t end = AdvisedEnd.load();
		if (Shrunk || frontier < BaseBreak.load() || frontier >= end)
			return false;
		uintptr_t to = std::min(frontier + Lead, end) & ~(SmallPage - 1);
		uintptr_t next = NextPage.load(), from, until;
		do
		{
			// Pages the frontier has passed are the loader's already.
			from = std::max(next, frontier & ~(SmallPage - 1));
			if (from >= to)
				return false;
			until = std::min((from + HugePage) & ~(HugePage - 1), to);
		} while (!NextPage.compare_exchange_weak(next, until));
		if (Shrunk || CurrentBreak() < until)
		{
			Shrunk = true;
			return false;
		}
		Touch(from);
		// Which pages of the piece are there now: all of them where the first touch brought in a huge page.
		unsigned char resident[HugePage / SmallPage];
		size_t pages = (until - from) / SmallPage;
		if (pages > 1 && mincore(reinterpret_cast<void*>(from), until - from, resident) == 0)
		{
			for (size_t i = 1; i < pages; i++)
			{
				if (!(resident[i] & 1))
					Touch(from + i * SmallPage);
			}
		}
		return true;
	}

	void Helper(bool advises)
	{
		uint32_t seenActivity = Activity.load();
		uintptr_t seenFrontier = 0;
		auto lastChange = std::chrono::steady_clock::now();
		while (true)
		{
			if (advises)
				AdviseGrowth(CurrentBreak());
			if (FaultInNext())
				continue;

			uint32_t activity = Activity.load();
			uintptr_t frontier = HugePageHeap::Frontier.load(std::memory_order_relaxed);
			auto now = std::chrono::steady_clock::now();
			if (activity != seenActivity || frontier != seenFrontier)
			{
				seenActivity = activity;
				seenFrontier = frontier;
				lastChange = now;
			}
			else if (now - lastChange > IdleAfter)
			{
				WaitForActivity(seenActivity);
				lastChange = std::chrono::steady_clock::now();
				continue;
			}
			std::this_thread::sleep_for(LookEvery);
		}
	}

	void StartHelpers()
	{
		try
		{
			std::thread(Helper, true).detach();
			HelpersRun = true;
			for (int i = 1; i < HelperCount; i++)
				std::thread(Helper, false).detach();
		}
		catch (const std::system_error&)
		{
			// No first helper: the loading thread advises the growth itself.
		}
	}
}

void HugePageHeap::AdviseGrowth()
{
	if (!Started.exchange(true))
	{
		// The first call advises nothing yet: it makes the heap's next growth a large one, and keeps the
		// heap from giving memory back at its top, so that what the helpers touch stays mapped (freed memory
		// is used again for the next objects).
		mallopt(M_TOP_PAD, GrowthStep);
		mallopt(M_TRIM_THRESHOLD, INT_MAX);
		uintptr_t end = CurrentBreak();
		BaseBreak = end;
		AdvisedEnd = end;
		HugePageHeap::FrontierLimit.store(end + 2 * uintptr_t(GrowthStep), std::memory_order_relaxed);
		NextPage = end & ~(SmallPage - 1);
		// A child of a fork has no helpers: its first package starts its own.
		static bool registered = pthread_atfork(nullptr, nullptr, [] {
			Started = false;
			HelpersRun = false;
		}) == 0;
		(void)registered;
		StartHelpers();
		return;
	}
	if (HelpersRun)
	{
		WakeHelpers();
		return;
	}
	::AdviseGrowth(CurrentBreak());
}
