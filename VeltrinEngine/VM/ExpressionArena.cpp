#include "VM/ExpressionArena.h"

#include <cstdlib>
#include <new>

ExpressionArena::ExpressionArena(size_t blockSize) : BlockSize(blockSize)
{
	AddBlock();
}

void ExpressionArena::AddBlock()
{
	uint8_t* block = static_cast<uint8_t*>(std::malloc(BlockSize));
	if (!block)
		throw std::bad_alloc();
	try
	{
		Blocks.push_back(block);
	}
	catch (...)
	{
		std::free(block);
		throw;
	}
	Current = block;
	Next = reinterpret_cast<uintptr_t>(block);
	End = Next + BlockSize;
}

ExpressionArena::~ExpressionArena()
{
	// Destructors run newest first while every block, and with them the records, is still allocated.
	while (CleanupHead)
	{
		CleanupRecord* record = CleanupHead;
		record->Destroy(record->Object);
		CleanupHead = record->Next;
	}
	Current = nullptr;
	Next = 0;
	End = 0;
	for (uint8_t* block : Blocks)
		std::free(block);
}

void* ExpressionArena::AllocInNewBlock(size_t size, size_t alignment)
{
	if (BlockSize < alignment || alignment == 0)
		throw std::bad_alloc();
	while (true)
	{
		uintptr_t a = (Next + alignment - 1) / alignment * alignment;
		if (a >= Next && a <= End && End - a >= size)
		{
			Next = a + size;
			return reinterpret_cast<void*>(a);
		}
		// Not even an empty block holds the request.
		if (Next == reinterpret_cast<uintptr_t>(Current))
			throw std::bad_alloc();

		// The space left at the end of the old block is not used again.
		AddBlock();
	}
}
