/*
 * Pins down how TraceHitList stores, refuses and orders hits. The hits are made up by HitAt, with
 * no world behind them, and carry a number in Normal.x that shows where each one ended up after
 * growing, copying or sorting.
 */
#include "Collision/TraceHitList.h"
#include "Support/ErrorText.h"

#include <gtest/gtest.h>

namespace
{
	UActor* FakeActor(uintptr_t n)
	{
		// These pointers serve only as distinct identities and must not be dereferenced: 1 gives
		// address 64, 3 gives 192.
		return reinterpret_cast<UActor*>(n * 64);
	}

	CollisionHit HitAt(float time, UActor* actor, float tag = 0.0f)
	{
		CollisionHit hit;
		hit.Time = time;
		hit.Actor = actor;
		hit.Normal = vec3(tag, 0, 0);
		return hit;
	}
}

TEST(TraceHitList, GrowsFromInlineStorageByDoublingAndKeepsTheOrder)
{
	TraceHitList list;
	EXPECT_TRUE(list.IsInline());
	for (int i = 0; i < 33; i++)
	{
		list.Add(HitAt(0.5f, FakeActor(1), float(i)));
		// Growth comes with the hit that no longer fits: the 17th (i = 16) takes the capacity to
		// 32, the 33rd to 64.
		uint64_t expected = i < 16 ? 16 : (i < 32 ? 32 : 64);
		ASSERT_EQ(list.capacity(), expected) << i;
	}
	EXPECT_FALSE(list.IsInline());
	for (uint64_t i = 0; i < list.size(); i++)
		EXPECT_EQ(list[i].Normal.x, float(i));

	// Copies and moves keep every hit; a moved-from list is empty and inline again.
	TraceHitList copy = list;
	TraceHitList moved = std::move(list);
	EXPECT_EQ(copy.size(), 33u);
	EXPECT_EQ(moved.size(), 33u);
	EXPECT_EQ(moved[32].Normal.x, 32.0f);
	EXPECT_TRUE(list.empty());
	EXPECT_TRUE(list.IsInline());
}

TEST(TraceHitList, RefusesAHitBeforeTheEndWithoutAnActor)
{
	TraceHitList list;
	EXPECT_EQ(FirstErrorLine([&] { list.Add(HitAt(1.0f, nullptr)); }), "(no error)");
	// A missing actor is accepted at time 1 but not at 0.999, and the refused hit leaves the size
	// at 1.
	EXPECT_EQ(FirstErrorLine([&] { list.Add(HitAt(0.999f, nullptr)); }), "Tried to add a hit without an actor");
	EXPECT_EQ(list.size(), 1u);

	// AddHit keeps the hits before the refused one.
	TraceHitList other;
	other.Add(HitAt(0.1f, FakeActor(1)));
	other.Add(HitAt(1.0f, nullptr));
	// Add would refuse this hit, so it goes in at time 1 and is changed in place. AddHit then
	// copies the hit at 0.1, throws on this one and never reaches the one at 0.2.
	other[1].Time = 0.5f;
	other.Add(HitAt(0.2f, FakeActor(2)));
	TraceHitList target;
	EXPECT_EQ(FirstErrorLine([&] { target.AddHit(other); }), "Tried to add a hit without an actor");
	ASSERT_EQ(target.size(), 1u);
	EXPECT_EQ(target[0].Time, 0.1f);
}

TEST(TraceHitList, SortsStablyByTimeAndGroupsByActorInFirstFoundOrder)
{
	TraceHitList list;
	const float times[] = { 0.5f, 0.2f, 0.5f, 0.1f };
	for (int i = 0; i < 4; i++)
		list.Add(HitAt(times[i], FakeActor(1), float(i)));
	list.SortByTime();
	// Tags 0 and 2 share time 0.5 and must stay in that order, behind tag 3 at 0.1 and tag 1 at
	// 0.2.
	const float sortedTags[] = { 3, 1, 0, 2 };
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(list[uint64_t(i)].Normal.x, sortedTags[i]) << i;

	// Actors in the order first met (C before A here, whatever their addresses), each actor's hits in order.
	TraceHitList byActor;
	UActor* a = FakeActor(1);
	UActor* c = FakeActor(3);
	UActor* b = FakeActor(2);
	UActor* order[] = { c, a, c, b, a, c };
	for (int i = 0; i < 6; i++)
		byActor.Add(HitAt(0.0f, order[i], float(i)));
	byActor.SortByActor();
	// C was added at 0, 2 and 5, A at 1 and 4, B at 3.
	const float groupedTags[] = { 0, 2, 5, 1, 4, 3 };
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(byActor[uint64_t(i)].Normal.x, groupedTags[i]) << i;

	// Long lists sort the same way.
	TraceHitList longList;
	for (int i = 0; i < 100; i++)
		longList.Add(HitAt(float((i * 37) % 10), FakeActor(1), float(i)));
	longList.SortByTime();
	for (uint64_t i = 1; i < longList.size(); i++)
	{
		ASSERT_LE(longList[i - 1].Time, longList[i].Time);
		if (longList[i - 1].Time == longList[i].Time)
		{
			ASSERT_LT(longList[i - 1].Normal.x, longList[i].Normal.x);
		}
	}
}
