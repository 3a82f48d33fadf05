/*
 * Checks FlatMap against std::map as the reference, by lookup and by visiting every entry, then
 * its handling of new keys, Reserve and Clear.
 */
#include "Utils/FlatMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

TEST(FlatMap, KeepsEveryEntryThroughGrowthAndClustering)
{
	// Keys that collide in the low bits and runs of consecutive keys, checked against an ordered map.
	FlatMap<int32_t, std::string> table;
	std::map<int32_t, std::string> expected;
	std::mt19937 random(7);
	for (int i = 0; i < 5000; i++)
	{
		// Multiples of 1024 share their low ten bits; random keys lie in -10000..9999 and may
		// repeat, so values can also be overwritten.
		int32_t key = i % 3 == 0 ? i * 1024 : (i % 3 == 1 ? i : static_cast<int32_t>(random() % 20000) - 10000);
		std::string value = "v" + std::to_string(i);
		table[key] = value;
		expected[key] = value;
	}
	EXPECT_EQ(table.Size(), expected.size());
	for (const auto& [key, value] : expected)
	{
		const std::string* found = table.Find(key);
		ASSERT_NE(found, nullptr) << key;
		EXPECT_EQ(*found, value);
	}
	size_t visited = 0;
	table.ForEach([&](int32_t key, const std::string& value) {
		visited++;
		EXPECT_EQ(expected.at(key), value);
	});
	EXPECT_EQ(visited, expected.size());
	// 20000 is above the small keys and no multiple of 1024, 1 << 30 exceeds the largest key 4998
	// * 1024, and -20000 lies below -10000.
	for (int32_t absent : { 20000, 1 << 30, -20000 })
		EXPECT_EQ(table.Find(absent), nullptr);
}

TEST(FlatMap, NewKeysStartValueInitialisedAndClearEmptiesTheTable)
{
	FlatMap<int32_t, int32_t> table;
	EXPECT_EQ(table.Find(0), nullptr);
	EXPECT_EQ(table[5], 0);
	table[5] += 3;
	EXPECT_EQ(table[5], 3);
	EXPECT_EQ(table.Size(), 1u);
	table.Reserve(100);
	EXPECT_EQ(*table.Find(5), 3);
	table.Clear();
	EXPECT_TRUE(table.Empty());
	EXPECT_EQ(table.Find(5), nullptr);
	// The 3 stored before Clear must not come back.
	EXPECT_EQ(table[5], 0);
}
