/*
 * Checks that nested scopes replace the running world and restore the previous one as each block
 * ends.
 */
#include "UObject/World/RunningWorld.h"

#include <gtest/gtest.h>

TEST(RunningWorld, ScopesSetTheWorldAndRestoreTheOneBefore)
{
	EXPECT_EQ(GetRunningWorld().Level, nullptr);
	RunningWorld outer;
	// The address is only compared, not dereferenced.
	outer.Level = reinterpret_cast<ULevel*>(0x10);
	{
		RunningWorldScope a(outer);
		EXPECT_EQ(GetRunningWorld().Level, outer.Level);
		{
			RunningWorldScope b(RunningWorld {});
			EXPECT_EQ(GetRunningWorld().Level, nullptr);
		}
		EXPECT_EQ(GetRunningWorld().Level, outer.Level);
	}
	EXPECT_EQ(GetRunningWorld().Level, nullptr);
}
