#include "VM/Expression.h"
#include "VM/ExpressionArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

TEST(ExpressionArena, AlignsRequestsAndMovesToANewBlockWhenOneIsFull)
{
	ExpressionArena arena(256);
	EXPECT_EQ(arena.GetBlockCount(), 1u);

	uint8_t* first = static_cast<uint8_t*>(arena.Alloc(3, 1));
	uint8_t* aligned = static_cast<uint8_t*>(arena.Alloc(8, 8));
	EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 8, 0u);
	EXPECT_GE(aligned, first + 3);
	EXPECT_EQ(arena.GetBlockCount(), 1u);

	// Less is left than asked for: the request is served from the start of a new block.
	size_t used = arena.GetCurrentOffset();
	void* big = arena.Alloc(256 - used + 1, 1);
	EXPECT_EQ(arena.GetBlockCount(), 2u);
	EXPECT_EQ(arena.GetCurrentOffset(), 256 - used + 1);
	EXPECT_NE(big, nullptr);

	// A request that fills a whole block exactly fits an empty one.
	arena.Alloc(256, 1);
	EXPECT_EQ(arena.GetBlockCount(), 3u);
}

TEST(ExpressionArena, RefusesWhatNoBlockCanHold)
{
	ExpressionArena arena;
	EXPECT_THROW(arena.Alloc(ExpressionArena::DefaultBlockSize + 1, 8), std::bad_alloc);
	EXPECT_THROW(arena.Alloc(1, ExpressionArena::DefaultBlockSize * 2), std::bad_alloc);
	// A failed request leaves the arena usable.
	EXPECT_NE(arena.Alloc(16, 8), nullptr);
	EXPECT_EQ(arena.GetBlockCount(), 1u);
}

namespace
{
	std::vector<int> DestroyedOrder;

	struct Recorder
	{
		int Id = 0;
		~Recorder() { DestroyedOrder.push_back(Id); }
	};
}

TEST(ExpressionArena, RunsTheDestructorsNewestFirstAtTeardown)
{
	DestroyedOrder.clear();
	{
		ExpressionArena arena(64);
		// Enough objects and records to spread over several blocks.
		for (int i = 1; i <= 10; i++)
			arena.New<Recorder>()->Id = i;
		EXPECT_GT(arena.GetBlockCount(), 1u);
		EXPECT_TRUE(DestroyedOrder.empty());
	}
	EXPECT_EQ(DestroyedOrder, (std::vector<int>{ 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 }));
}

TEST(ExpressionArena, KeepsNoTeardownRecordForWhatHasNothingToDestroy)
{
	ExpressionArena arena;
	arena.Alloc(1, 1);
	// Call and variable nodes hold plain values and pointers: each takes only its own room.
	size_t before = arena.GetCurrentOffset();
	arena.New<NativeFunctionExpression>();
	EXPECT_EQ(arena.GetCurrentOffset(), (before + 7) / 8 * 8 + sizeof(NativeFunctionExpression));
	before = arena.GetCurrentOffset();
	arena.New<LocalVariableExpression>();
	EXPECT_EQ(arena.GetCurrentOffset(), before + sizeof(LocalVariableExpression));

	// A node that owns a block is still destroyed at the teardown: the sanitizer's leak check sees its text
	// released, and the record follows the node.
	before = arena.GetCurrentOffset();
	StringConstExpression* text = arena.New<StringConstExpression>();
	text->Text = std::make_unique<std::string>("a text long enough to have a block of its own");
	EXPECT_GT(arena.GetCurrentOffset(), before + sizeof(StringConstExpression));
	LabelTableExpression* labels = arena.New<LabelTableExpression>();
	labels->Labels.push_back(LabelEntry {});
}
