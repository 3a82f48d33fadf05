#pragma once

#include "Utils/Array.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

// The bump allocator that holds every expression node of every script loaded during the run. Nodes are
// never freed one by one, so a node pointer stays valid until the process ends; then the arena runs the
// registered destructors, newest first, and releases its blocks. Only objects with a destructor that does
// something are registered: most nodes hold plain values and pointers into the arena, and take no record.
class ExpressionArena
{
public:
	static constexpr size_t DefaultBlockSize = 0x100000;

	explicit ExpressionArena(size_t blockSize = DefaultBlockSize);
	~ExpressionArena();
	ExpressionArena(const ExpressionArena&) = delete;
	ExpressionArena& operator=(const ExpressionArena&) = delete;

	// The one arena of the process, torn down at exit.
	[[gnu::always_inline]] static ExpressionArena& Instance()
	{
		static ExpressionArena arena;
		return arena;
	}

	// Uninitialised memory inside a block; raises std::bad_alloc when the request cannot fit a block. A
	// request that fits the current block, aligned to a power of two up to 64, takes a few instructions here;
	// the rest go out of line.
	[[gnu::always_inline]] void* Alloc(size_t size, size_t alignment)
	{
		if (alignment - 1 < 64 && (alignment & (alignment - 1)) == 0)
		{
			uintptr_t a = (Next + alignment - 1) & ~(alignment - 1);
			if (a <= End && End - a >= size)
			{
				Next = a + size;
				return reinterpret_cast<void*>(a);
			}
		}
		return AllocInNewBlock(size, alignment);
	}

	// Constructs a T in the arena and, unless T is trivially destructible, registers its destructor for the
	// teardown; the record of it follows the object in the same request.
	template<typename T>
	[[gnu::always_inline]] T* New()
	{
		constexpr size_t alignment = alignof(T) > 8 ? alignof(T) : 8;
		if constexpr (std::is_trivially_destructible_v<T>)
			return new (Alloc(sizeof(T), alignment)) T();
		else
		{
			constexpr size_t recordAt = (sizeof(T) + alignof(CleanupRecord) - 1) / alignof(CleanupRecord) * alignof(CleanupRecord);
			uint8_t* memory = static_cast<uint8_t*>(Alloc(recordAt + sizeof(CleanupRecord), alignment));
			T* object = new (memory) T();
			// The object is destroyed as exactly the T made here (a qualified call: nothing to look up).
			Link(new (memory + recordAt) CleanupRecord, object, [](void* p) { static_cast<T*>(p)->T::~T(); });
			return object;
		}
	}

	// A copy of the text in the arena, living as long as the nodes do; an empty text takes no room.
	std::string_view CopyText(std::string_view text)
	{
		if (text.empty())
			return {};
		char* at = static_cast<char*>(Alloc(text.size(), 1));
		std::memcpy(at, text.data(), text.size());
		return { at, text.size() };
	}

	size_t GetBlockSize() const { return BlockSize; }
	size_t GetBlockCount() const { return Blocks.size(); }
	size_t GetCurrentOffset() const { return Next - reinterpret_cast<uintptr_t>(Current); }

private:
	struct CleanupRecord
	{
		void (*Destroy)(void* object);
		CleanupRecord* Next;
		void* Object;
	};

	void Link(CleanupRecord* record, void* object, void (*destroy)(void* object))
	{
		record->Destroy = destroy;
		record->Next = CleanupHead;
		record->Object = object;
		CleanupHead = record;
	}
	// Serves a request that does not fit what is left of the current block (or has an odd alignment).
	void* AllocInNewBlock(size_t size, size_t alignment);
	// Allocates a block and makes it the current one, empty.
	void AddBlock();

	size_t BlockSize;
	Array<uint8_t*> Blocks;
	uint8_t* Current = nullptr;
	// The first free byte of the current block and the end of the block.
	uintptr_t Next = 0;
	uintptr_t End = 0;
	CleanupRecord* CleanupHead = nullptr;
};
