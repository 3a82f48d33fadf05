#pragma once

#include "Utils/Array.h"

#include <cstddef>
#include <cstdint>

// The bump allocator that holds every expression node of every script loaded during the run. Nodes are
// never freed one by one, so a node pointer stays valid until the process ends; then the arena runs the
// registered destructors, newest first, and releases its blocks.
class ExpressionArena
{
public:
	static constexpr size_t DefaultBlockSize = 0x100000;

	explicit ExpressionArena(size_t blockSize = DefaultBlockSize);
	~ExpressionArena();
	ExpressionArena(const ExpressionArena&) = delete;
	ExpressionArena& operator=(const ExpressionArena&) = delete;

	// The one arena of the process, torn down at exit.
	static ExpressionArena& Instance();

	// Uninitialised memory inside a block; raises std::bad_alloc when the request cannot fit a block.
	void* Alloc(size_t size, size_t alignment);

	// Constructs a T in the arena and registers its destructor for the teardown.
	template<typename T>
	T* New()
	{
		T* object = new (Alloc(sizeof(T), alignof(T) > 8 ? alignof(T) : 8)) T();
		RegisterCleanup(object, [](void* p) { static_cast<T*>(p)->~T(); });
		return object;
	}

	// Makes destroy(object) part of the teardown. The record lives in the arena itself.
	void RegisterCleanup(void* object, void (*destroy)(void* object));

	size_t GetBlockSize() const { return BlockSize; }
	size_t GetBlockCount() const { return Blocks.size(); }
	size_t GetCurrentOffset() const { return CurrentOffset; }

private:
	struct CleanupRecord
	{
		void (*Destroy)(void* object);
		CleanupRecord* Next;
		void* Object;
	};

	// Allocates a block and makes it the current one, empty.
	void AddBlock();

	size_t BlockSize;
	Array<uint8_t*> Blocks;
	size_t CurrentBlock = 0;
	size_t CurrentOffset = 0;
	CleanupRecord* CleanupHead = nullptr;
};
