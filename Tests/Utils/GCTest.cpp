#include "Utils/GC.h"
#include "Utils/Array.h"
#include "Utils/GCOwnedAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
	// A collected object with a padding payload and any number of references; it counts its
	// destructions and MarkReferences calls.
	template<size_t PayloadSize>
	class Node : public GCObject
	{
	public:
		explicit Node(int* destroyed = nullptr) : Destroyed(destroyed) {}
		~Node() override
		{
			if (Destroyed)
				(*Destroyed)++;
		}
		GCHeader* MarkReferences(GCHeader* markList) override
		{
			MarkCalls++;
			for (GCObject* reference : References)
				markList = GC::Mark(reference, markList);
			return markList;
		}

		std::vector<GCObject*> References;
		int MarkCalls = 0;
		int* Destroyed;
		char Payload[PayloadSize] = {};
	};
	using SmallNode = Node<8>;

	// Allocates a node of its own, then fails.
	class FailingNode : public GCObject
	{
	public:
		explicit FailingNode(GCObject** made)
		{
			*made = GC::New<SmallNode>();
			throw std::runtime_error("constructor failed");
		}
		GCHeader* MarkReferences(GCHeader* markList) override { return markList; }
	};

	// Every test starts from an empty heap: no roots are left over, so a collection frees everything.
	class GCTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_EQ(GCRoot::GetRoots(), nullptr);
			GC::Collect();
			ASSERT_EQ(GC::GetStats().ObjectCount, 0u);
		}
		void TearDown() override { GC::Collect(); }

		static std::vector<GCHeader*> Blocks()
		{
			std::vector<GCHeader*> blocks;
			for (GCHeader* header = GC::GetObjects(); header; header = header->Next)
				blocks.push_back(header);
			return blocks;
		}
	};
}

TEST_F(GCTest, AllocCountsBlocksNewestFirst)
{
	GCHeader* small = GC::Alloc(100);
	GCHeader* large = GC::Alloc(200);
	EXPECT_EQ(GC::GetStats().ObjectCount, 2u);
	EXPECT_EQ(GC::GetStats().ByteTotal, 300u + 2 * sizeof(GCHeader));
	EXPECT_EQ(Blocks(), (std::vector<GCHeader*>{ large, small }));
	EXPECT_EQ(large->SizeAndMark, 2 * (200 + sizeof(GCHeader)) + 1);
	EXPECT_EQ(static_cast<char*>(large->Memory()) - reinterpret_cast<char*>(large), 24);
	const char* memory = static_cast<const char*>(large->Memory());
	for (int i = 0; i < 200; i++)
		ASSERT_EQ(memory[i], 0);

	// Free finds a block wherever it stands on the list.
	GC::Free(small);
	EXPECT_EQ(Blocks(), (std::vector<GCHeader*>{ large }));
	GC::Free(large);
	EXPECT_EQ(GC::GetStats().ObjectCount, 0u);
	EXPECT_EQ(GC::GetStats().ByteTotal, 0u);
}

TEST_F(GCTest, CollectKeepsWhatTheRootsReach)
{
	int destroyed = 0;
	SmallNode* shared = GC::New<SmallNode>(&destroyed);
	SmallNode* child = GC::New<SmallNode>(&destroyed);
	SmallNode* lost = GC::New<SmallNode>(&destroyed);
	SmallNode* lostChild = GC::New<SmallNode>(&destroyed);
	SmallNode* newest = GC::New<SmallNode>(&destroyed);
	shared->References = { shared, child, nullptr };
	child->References = { shared };
	lost->References = { lostChild, shared };

	GCRoot first(shared);
	GCRoot second(shared);
	GCRoot empty;
	GCRoot third(newest);
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		GC::Collect();
		EXPECT_EQ(destroyed, 2);
		EXPECT_EQ(shared->MarkCalls, round + 1);
		EXPECT_EQ(child->MarkCalls, round + 1);
		// Survivors keep their order and are ready for the next marking.
		std::vector<GCHeader*> blocks = Blocks();
		EXPECT_EQ(blocks, (std::vector<GCHeader*>{ GC::HeaderOf(newest), GC::HeaderOf(child), GC::HeaderOf(shared) }));
		for (GCHeader* header : blocks)
			EXPECT_TRUE(header->IsUnmarked());
		EXPECT_EQ(GC::GetStats().ObjectCount, 3u);
		EXPECT_EQ(GC::GetStats().ByteTotal, 3 * (sizeof(SmallNode) + sizeof(GCHeader)));
	}
	(void)lost;
}

TEST_F(GCTest, RootsLinkAndUnlinkInAnyOrder)
{
	int destroyed = 0;
	SmallNode* a = GC::New<SmallNode>(&destroyed);
	SmallNode* b = GC::New<SmallNode>(&destroyed);
	auto rootA = std::make_unique<GCRoot>(a);
	auto rootB = std::make_unique<GCRoot>(b);
	auto rootNull = std::make_unique<GCRoot>();
	EXPECT_EQ(GCRoot::GetRoots(), rootNull.get());

	rootB.reset(); // from the middle of the list
	GC::Collect();
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(Blocks(), (std::vector<GCHeader*>{ GC::HeaderOf(a) }));

	rootNull.reset(); // the head
	rootA.reset();
	EXPECT_EQ(GCRoot::GetRoots(), nullptr);
	GC::Collect();
	EXPECT_EQ(destroyed, 2);
	EXPECT_EQ(GC::GetStats().ByteTotal, 0u);
}

TEST_F(GCTest, FailingConstructorGivesItsBlockBack)
{
	GCHeader* before = GC::Alloc(16);
	GCObject* made = nullptr;
	EXPECT_THROW(GC::New<FailingNode>(&made), std::runtime_error);
	// Only the object the constructor made itself remains, in front of the earlier block.
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(Blocks(), (std::vector<GCHeader*>{ GC::HeaderOf(made), before }));
	EXPECT_EQ(GC::GetStats().ObjectCount, 2u);
	EXPECT_EQ(GC::GetStats().ByteTotal, 16 + sizeof(SmallNode) + 2 * sizeof(GCHeader));
	GC::Free(before);
}

TEST_F(GCTest, SweepAloneFreesEveryUnmarkedBlock)
{
	int destroyed = 0;
	GC::New<Node<300>>(&destroyed);
	SmallNode* kept = GC::New<SmallNode>(&destroyed);
	GC::Mark(kept, nullptr);
	GC::Sweep();
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(Blocks(), (std::vector<GCHeader*>{ GC::HeaderOf(kept) }));
	EXPECT_TRUE(GC::HeaderOf(kept)->IsUnmarked());
	GC::Sweep();
	EXPECT_EQ(destroyed, 2);
	EXPECT_EQ(GC::GetObjects(), nullptr);
}

TEST_F(GCTest, BlocksOfEverySizeComeZeroFilledAgainAfterUse)
{
	// Sizes at the edges of the heap's own chunks and beyond them (the C library's blocks).
	const std::vector<size_t> sizes = { 0, 1, 8, 100, 4096 - sizeof(GCHeader) - 1, 4096 - sizeof(GCHeader), 4096 - sizeof(GCHeader) + 1, 10000 };
	for (int round = 0; round < 2; round++)
	{
		// Many blocks of each size, so that the chunks run out and new ones are taken; each is filled to
		// its end, which a block overlapping another would show in the check below.
		std::vector<GCHeader*> blocks;
		for (int copy = 0; copy < 40; copy++)
		{
			for (size_t size : sizes)
			{
				GCHeader* block = GC::Alloc(size);
				SCOPED_TRACE(testing::Message() << "round " << round << ", size " << size);
				EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
				EXPECT_EQ(block->BlockSize(), size + sizeof(GCHeader));
				unsigned char* memory = static_cast<unsigned char*>(block->Memory());
				for (size_t i = 0; i < size; i++)
					ASSERT_EQ(memory[i], 0) << "byte " << i;
				std::fill(memory, memory + size, static_cast<unsigned char>(blocks.size() % 255 + 1));
				blocks.push_back(block);
			}
		}
		for (size_t b = 0; b < blocks.size(); b++)
		{
			const unsigned char* memory = static_cast<const unsigned char*>(blocks[b]->Memory());
			size_t size = blocks[b]->BlockSize() - sizeof(GCHeader);
			for (size_t i = 0; i < size; i++)
				ASSERT_EQ(memory[i], static_cast<unsigned char>(b % 255 + 1)) << "block " << b << " byte " << i;
		}
		EXPECT_EQ(GC::GetStats().ObjectCount, blocks.size());
		// Given back, the blocks are used again by the next round, which finds them cleared.
		for (GCHeader* block : blocks)
			GC::Free(block);
		EXPECT_EQ(GC::GetStats().ObjectCount, 0u);
		EXPECT_EQ(GC::GetStats().ByteTotal, 0u);
	}
}

// Blocks an object owns outside its own are cut from the same chunks: aligned, apart from each other and
// from objects, null beyond the chunks' largest block, and an object later given one of their memory
// still finds it zero-filled.
TEST_F(GCTest, OwnedBlocksShareTheChunksWithObjects)
{
	EXPECT_EQ(GC::AllocOwned(0), nullptr);
	EXPECT_EQ(GC::AllocOwned(4097), nullptr);
	const std::vector<size_t> sizes = { 1, 16, 17, 100, 4080, 4096 };
	std::vector<std::pair<unsigned char*, size_t>> owned;
	std::vector<GCHeader*> objects;
	for (int copy = 0; copy < 40; copy++)
	{
		for (size_t size : sizes)
		{
			unsigned char* block = static_cast<unsigned char*>(GC::AllocOwned(size));
			ASSERT_NE(block, nullptr);
			EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % GC::OwnedBlockAlignment, 0u);
			std::fill(block, block + size, static_cast<unsigned char>(owned.size() % 255 + 1));
			owned.push_back({ block, size });
			objects.push_back(GC::Alloc(size));
			unsigned char* memory = static_cast<unsigned char*>(objects.back()->Memory());
			std::fill(memory, memory + size, static_cast<unsigned char>(0xEE));
		}
	}
	for (size_t b = 0; b < owned.size(); b++)
	{
		for (size_t i = 0; i < owned[b].second; i++)
			ASSERT_EQ(owned[b].first[i], static_cast<unsigned char>(b % 255 + 1)) << "block " << b << " byte " << i;
	}
	// Owned blocks are not objects.
	EXPECT_EQ(GC::GetStats().ObjectCount, objects.size());
	for (GCHeader* object : objects)
		GC::Free(object);
	for (const std::pair<unsigned char*, size_t>& block : owned)
		GC::FreeOwned(block.first, block.second);
	GC::FreeOwned(nullptr, 16);

	// Objects of the owned blocks' classes now take their memory, written all over, and find it cleared.
	objects.clear();
	for (const std::pair<unsigned char*, size_t>& block : owned)
	{
		if (block.second <= sizeof(GCHeader))
			continue;
		objects.push_back(GC::Alloc(block.second - sizeof(GCHeader)));
		const unsigned char* memory = static_cast<const unsigned char*>(objects.back()->Memory());
		for (size_t i = 0; i + sizeof(GCHeader) < block.second; i++)
			ASSERT_EQ(memory[i], 0) << "byte " << i;
	}
	for (GCHeader* object : objects)
		GC::Free(object);
}

// Arrays and maps whose blocks are the chunks' give each block back to the size it was cut at: a block
// given back as an array grows is the next one cut at that size. An array past the chunks' blocks for
// arrays takes the C library's and keeps its elements across the change, a copy and a move.
TEST_F(GCTest, OwnedArraysAndMapsGiveTheirBlocksBackAtTheirSize)
{
	Array<int32_t, GCOwnedBlocks> numbers;
	void* sixBlock = nullptr;
	for (int32_t i = 0; i < 600; i++)
	{
		if (numbers.capacity() == 6 && numbers.size() == 6)
			sixBlock = numbers.data();
		numbers.push_back(i * 3);
		if (i == 6)
		{
			// Grown from 6 to 14 elements: the old block of 24 bytes is the next one of that size.
			void* next = GC::AllocOwned(24);
			EXPECT_EQ(next, sixBlock);
			GC::FreeOwned(next, 24);
		}
	}
	EXPECT_GT(numbers.capacity() * sizeof(int32_t), GCOwnedBlocks::LargestBlock);
	Array<int32_t, GCOwnedBlocks> copy(numbers);
	Array<int32_t, GCOwnedBlocks> small = { 7, 8, 9 };
	Array<int32_t, GCOwnedBlocks> moved(std::move(small));
	copy.resize(10);
	moved.reserve(200);
	for (int32_t i = 0; i < 600; i++)
		ASSERT_EQ(numbers[uint64_t(i)], i * 3) << i;
	EXPECT_EQ(copy.size(), 10u);
	EXPECT_EQ(copy[9], 27);
	EXPECT_EQ(small.data(), nullptr);
	EXPECT_EQ(moved, (Array<int32_t, GCOwnedBlocks> { 7, 8, 9 }));

	using Map = std::map<int32_t, int32_t, std::less<int32_t>, GCOwnedAllocator<std::pair<const int32_t, int32_t>>>;
	Map map;
	for (int32_t i = 0; i < 300; i++)
		map[(i * 37) % 300] = i;
	for (int32_t i = 0; i < 300; i += 2)
		map.erase(i);
	Map mapCopy = map;
	int32_t expectKey = 1;
	for (const auto& [key, value] : mapCopy)
	{
		ASSERT_EQ(key, expectKey);
		EXPECT_EQ((value * 37) % 300, key);
		expectKey += 2;
	}
	EXPECT_EQ(expectKey, 301);
}
