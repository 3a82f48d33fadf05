#include "Collision/TraceHitList.h"

#include "Utils/Exception.h"

#include <algorithm>
#include <cstring>

TraceHitList::TraceHitList(const TraceHitList& other)
{
	AddHit(other);
}

TraceHitList::TraceHitList(TraceHitList&& other) noexcept
{
	*this = std::move(other);
}

TraceHitList& TraceHitList::operator=(const TraceHitList& other)
{
	if (this != &other)
	{
		Count = 0;
		AddHit(other);
	}
	return *this;
}

TraceHitList& TraceHitList::operator=(TraceHitList&& other) noexcept
{
	if (this == &other)
		return *this;
	if (other.IsInline())
	{
		// Inline hits are copied; a heap block of this list is kept for them.
		if (Capacity < other.Count)
			ReleaseHeap();
		std::copy(other.Items, other.Items + other.Count, Items);
		Count = other.Count;
	}
	else
	{
		ReleaseHeap();
		Items = other.Items;
		Count = other.Count;
		Capacity = other.Capacity;
		other.Items = other.InlineItems;
		other.Capacity = InlineCapacity;
	}
	other.Count = 0;
	return *this;
}

TraceHitList::~TraceHitList()
{
	Count = 0;
	ReleaseHeap();
}

void TraceHitList::ReleaseHeap()
{
	if (!IsInline())
		delete[] Items;
	Items = InlineItems;
	Capacity = InlineCapacity;
}

void TraceHitList::Grow()
{
	uint64_t capacity = std::max<uint64_t>(2 * Count, InlineCapacity);
	CollisionHit* block = new CollisionHit[capacity];
	std::copy(Items, Items + Count, block);
	if (!IsInline())
		delete[] Items;
	Items = block;
	Capacity = capacity;
}

void TraceHitList::Add(const CollisionHit& hit)
{
	if (hit.Time < 1.0f && !hit.Actor)
		Exception::Throw("Tried to add a hit without an actor");
	if (Count == Capacity)
		Grow();
	Items[Count++] = hit;
}

void TraceHitList::AddHit(const TraceHitList& other)
{
	for (const CollisionHit& hit : other)
		Add(hit);
}

void TraceHitList::SortByTime()
{
	// Insertion sort: stable and free of allocations, and query results are short. Long lists go to the
	// library's stable sort.
	if (Count > 64)
	{
		std::stable_sort(begin(), end(), [](const CollisionHit& a, const CollisionHit& b) { return a.Time < b.Time; });
		return;
	}
	for (uint64_t i = 1; i < Count; i++)
	{
		CollisionHit hit = Items[i];
		uint64_t j = i;
		while (j > 0 && hit.Time < Items[j - 1].Time)
		{
			Items[j] = Items[j - 1];
			j--;
		}
		Items[j] = hit;
	}
}

void TraceHitList::SortByActor()
{
	// Each group ends at `grouped`; later hits of the group's actor are rotated up behind it, which keeps
	// every other hit in its order.
	uint64_t grouped = 0;
	while (grouped < Count)
	{
		UActor* actor = Items[grouped].Actor;
		grouped++;
		for (uint64_t i = grouped; i < Count; i++)
		{
			if (Items[i].Actor != actor)
				continue;
			CollisionHit hit = Items[i];
			std::copy_backward(Items + grouped, Items + i, Items + i + 1);
			Items[grouped++] = hit;
		}
	}
}
