/*
 * Checks the growth, ownership and failure behaviour of Array, and that ArrayView reads and writes
 * the array's own elements. Capacities and null data pointers are compared exactly, so a change of
 * growth policy shows up here. For element lifetimes the tests use a helper type that logs the
 * destruction of live objects and throws on a chosen copy. Its log and counter are static, so
 * tests clear the log before the step under test and put the counter back afterwards.
 */
#include "Utils/Array.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

TEST(Array, AppendGrowsToTwiceSizePlusTwo)
{
	Array<int> array;
	EXPECT_EQ(array.capacity(), 0u);
	EXPECT_EQ(array.data(), nullptr);
	// A full array of size n grows to 2n + 2: 0 gives 2, 2 gives 6, 6 gives 14 and 14 gives 30.
	std::vector<uint64_t> capacities;
	for (int i = 0; i < 15; i++)
	{
		array.push_back(i);
		capacities.push_back(array.capacity());
	}
	// After the 1st, 3rd, 7th and 15th appends.
	EXPECT_EQ(capacities[0], 2u);
	EXPECT_EQ(capacities[2], 6u);
	EXPECT_EQ(capacities[6], 14u);
	EXPECT_EQ(capacities[14], 30u);
	for (int i = 0; i < 15; i++)
		EXPECT_EQ(array[i], i);
}

TEST(Array, CopyHoldsExactlyItsSize)
{
	Array<std::string> empty;
	Array<std::string> emptyCopy(empty);
	EXPECT_EQ(emptyCopy.data(), nullptr);
	EXPECT_EQ(emptyCopy.capacity(), 0u);

	Array<std::string> five;
	for (int i = 0; i < 5; i++)
		five.Add(std::to_string(i));
	EXPECT_EQ(five.capacity(), 6u);
	Array<std::string> copy(five);
	EXPECT_EQ(copy.size(), 5u);
	EXPECT_EQ(copy.capacity(), 5u);
	EXPECT_EQ(copy, five);
	copy[0] = "changed";
	EXPECT_EQ(five[0], "0");
}

TEST(Array, MoveLeavesSourceEmpty)
{
	Array<std::string> source = { "a", "b" };
	Array<std::string> moved(std::move(source));
	EXPECT_EQ(source.size(), 0u);
	EXPECT_EQ(source.data(), nullptr);
	ASSERT_EQ(moved.size(), 2u);
	EXPECT_EQ(moved[1], "b");
	// A moved-from array must stay assignable.
	source = std::move(moved);
	EXPECT_EQ(source.size(), 2u);
}

TEST(Array, AppendingOwnElementWhileGrowing)
{
	Array<std::string> array;
	array.Add(std::string(100, 'x'));
	array.Add(array[0]);
	array.Add(array[1]); // size 2 == capacity 2: the block moves while the argument points into it
	ASSERT_EQ(array.size(), 3u);
	EXPECT_EQ(array[2], std::string(100, 'x'));
}

TEST(Array, RemoveAtKeepsOrder)
{
	Array<std::string> array = { "a", "b", "c", "d" };
	array.RemoveAt(1);
	ASSERT_EQ(array.size(), 3u);
	EXPECT_EQ(array[0], "a");
	EXPECT_EQ(array[1], "c");
	EXPECT_EQ(array[2], "d");
	array.erase(array.begin() + 2);
	EXPECT_EQ(array.size(), 2u);
	array.Insert(0, "z");
	EXPECT_EQ(array[0], "z");
	EXPECT_EQ(array[1], "a");
	EXPECT_EQ(array[2], "c");
}

TEST(Array, ReserveNeverShrinks)
{
	Array<int> array;
	array.reserve(10);
	EXPECT_EQ(array.capacity(), 10u);
	array.reserve(3);
	EXPECT_EQ(array.capacity(), 10u);
}

namespace
{
	// Records constructions and destructions, and can be told to fail on a given copy.
	struct Tracked
	{
		static inline std::vector<int> Destroyed;
		// Copies still allowed before one throws; -1 turns the limit off. With 2, two copies
		// succeed and the third throws.
		static inline int CopiesLeft = -1;

		int Id;
		explicit Tracked(int id) : Id(id) {}
		Tracked(const Tracked& other) : Id(other.Id)
		{
			if (CopiesLeft == 0)
				throw std::runtime_error("copy failed");
			if (CopiesLeft > 0)
				CopiesLeft--;
		}
		// The source gets Id -1, so the empty shells left when a growing array moves its elements
		// do not enter the log.
		Tracked(Tracked&& other) noexcept : Id(other.Id) { other.Id = -1; }
		~Tracked()
		{
			if (Id >= 0)
				Destroyed.push_back(Id);
		}
	};
}

TEST(Array, DestroysLastToFirst)
{
	Tracked::Destroyed.clear();
	{
		Array<Tracked> array;
		for (int i = 0; i < 3; i++)
			array.emplace_back(i);
	}
	EXPECT_EQ(Tracked::Destroyed, (std::vector<int>{ 2, 1, 0 }));
}

TEST(Array, FailedCopyDestroysPartialCopies)
{
	Array<Tracked> array;
	for (int i = 0; i < 4; i++)
		array.emplace_back(i);
	Tracked::Destroyed.clear();
	// Elements 0 and 1 are copied and the copy of 2 throws. The two finished copies must go in
	// reverse order, and the source keeps its 4 elements.
	Tracked::CopiesLeft = 2;
	EXPECT_THROW(Array<Tracked> copy(array), std::runtime_error);
	Tracked::CopiesLeft = -1;
	EXPECT_EQ(Tracked::Destroyed, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(array.size(), 4u);
}

TEST(Array, FailedListConstructionReleasesWhatItBuilt)
{
	std::initializer_list<Tracked> items = { Tracked(0), Tracked(1), Tracked(2) };
	Tracked::Destroyed.clear();
	Tracked::CopiesLeft = 2;
	EXPECT_THROW(Array<Tracked> array(items), std::runtime_error);
	Tracked::CopiesLeft = -1;
	EXPECT_EQ(Tracked::Destroyed, (std::vector<int>{ 1, 0 }));

	Array<Tracked> list(items);
	EXPECT_EQ(list.capacity(), 3u);
	Tracked::Destroyed.clear();
	// Only the copy of 0 succeeds. The log then holds just 0, which shows that Assign makes the
	// new copies before it gives up the old elements; otherwise Ids of the old contents would
	// appear too.
	Tracked::CopiesLeft = 1;
	EXPECT_THROW(list.Assign(items), std::runtime_error);
	Tracked::CopiesLeft = -1;
	EXPECT_EQ(Tracked::Destroyed, (std::vector<int>{ 0 }));
	ASSERT_EQ(list.size(), 3u);
	EXPECT_EQ(list[2].Id, 2);
}

TEST(ArrayView, ViewsWithoutCopying)
{
	Array<int> array = { 1, 2, 3 };
	ArrayView<int> view(array);
	EXPECT_EQ(view.size(), 3u);
	EXPECT_EQ(view.data(), array.data());
	view[0] = 7;
	EXPECT_EQ(array[0], 7);

	const Array<int>& constArray = array;
	ArrayView<const int> constView(constArray);
	int sum = 0;
	for (int value : constView)
		sum += value;
	// 7 + 2 + 3, as the write through the first view changed the array.
	EXPECT_EQ(sum, 12);

	ArrayView<int> empty;
	EXPECT_TRUE(empty.empty());
	EXPECT_EQ(empty.begin(), empty.end());
}
