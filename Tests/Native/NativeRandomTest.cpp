#include "Utils/NativeRandom.h"

#include "Native/NObject.h"
#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

TEST(NativeRandom, IsTheMinimalStandardGenerator)
{
	RandomStateScope scope(1);
	EXPECT_EQ(NativeRandom::Next(), 16807u);
	EXPECT_EQ(NativeRandom::Next(), 282475249u);
	NativeRandom::SetState(1);
	uint32_t value = 0;
	for (int i = 0; i < 10000; i++)
		value = NativeRandom::Next();
	EXPECT_EQ(value, 1043618065u); // the published check value of this generator
}

TEST(NativeRandom, RefusesAStateThatWouldStick)
{
	uint32_t before = NativeRandom::GetState();
	EXPECT_ANY_THROW(NativeRandom::SetState(0));
	EXPECT_ANY_THROW(NativeRandom::SetState(2147483647));
	EXPECT_EQ(NativeRandom::GetState(), before);
}

#ifdef __GLIBCXX__
// This standard library's uniform integer distribution uses the same rejection method, so over the same
// generator it must give the same values and consume the same draws, also for spans wider than one draw.
TEST(NativeRandom, UniformIntegersMatchTheStandardRejectionMethod)
{
	struct Range { int64_t Low, High; };
	const Range ranges[] = { { 0, 0 }, { 0, 1 }, { 0, 9 }, { -3, 32767 }, { 5, int64_t(2147483645) + 5 - 1 }, { 0, 2147483645 }, { 0, 2147483646 }, { INT_MIN, INT_MAX - 1 }, { INT_MIN, INT_MAX } };
	for (const Range& range : ranges)
	{
		SCOPED_TRACE(testing::Message() << "[" << range.Low << ", " << range.High << "]");
		RandomStateScope scope(424242);
		std::minstd_rand0 reference(424242);
		std::uniform_int_distribution<int64_t> distribution(range.Low, range.High);
		for (int i = 0; i < 300; i++)
			ASSERT_EQ(NativeRandom::UniformInt(range.Low, range.High), distribution(reference)) << "draw " << i;
		EXPECT_EQ(NativeRandom::Next(), reference());
	}
}
#endif

TEST(NativeRandom, WideIntRangesCoverBothHalves)
{
	RandomStateScope scope(99);
	bool negative = false, positive = false;
	for (int i = 0; i < 100; i++)
	{
		int r = 0;
		NObject::RandIntRange(nullptr, INT_MIN, INT_MAX, r);
		ASSERT_LT(r, INT_MAX); // the upper bound is exclusive
		(r < 0 ? negative : positive) = true;
	}
	EXPECT_TRUE(negative);
	EXPECT_TRUE(positive);
}
