#include "Utils/GC.h"

#include <gtest/gtest.h>

#include <stdexcept>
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
