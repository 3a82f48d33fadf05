#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

struct GCHeader;

// Base of every object on the collected heap (script objects and packages).
class GCObject
{
public:
	virtual ~GCObject() = default;

	// Pushes every collected object this one references onto the mark list (GC::Mark) and returns the new head.
	virtual GCHeader* MarkReferences(GCHeader* markList) = 0;

	// Gives up what the object cannot take apart without other collected objects (values laid out by a
	// class or struct, which their properties destroy). A sweep calls it on every unreached object before
	// it destroys any of them, so no destructor meets an object already destroyed.
	virtual void ReleaseReferences() {}
};

// The block header in front of every collected object: the object follows it directly.
struct GCHeader
{
	// Bits 1..63: the block's total size (header included); bit 0 set: not reached by the current marking.
	uint64_t SizeAndMark;
	GCHeader* MarkLink;
	// The next (older) block on the all-objects list.
	GCHeader* Next;

	void* Memory() { return this + 1; }
	GCObject* Object() { return static_cast<GCObject*>(Memory()); }
	uint64_t BlockSize() const { return SizeAndMark >> 1; }
	bool IsUnmarked() const { return (SizeAndMark & 1) != 0; }
};

static_assert(sizeof(GCHeader) == 24, "the block header is three 64-bit words");

class GC
{
public:
	// A zero-filled block of size bytes plus the header, linked at the head of the all-objects list. Small
	// blocks are cut from chunks of the heap's own and used again once given back; large ones are the C
	// library's.
	static GCHeader* Alloc(size_t size);
	// Gives back a block whose object was never completely constructed.
	static void Free(GCHeader* block);

	// Bytes a collected object owns outside its own block (its property values), cut from the same chunks:
	// no header, not on the all-objects list, not counted in the stats. The block is 16-byte aligned and
	// its contents are left as they were: the caller writes every byte it reads. Null when size is above
	// the chunks' largest block (the caller then takes the C library's). The heap's thread rule holds: the
	// block is cut and given back on the game thread, which owns the object.
	static constexpr size_t OwnedBlockAlignment = 16;
	static void* AllocOwned(size_t size);
	// Gives back a block of AllocOwned with the size it was asked for.
	static void FreeOwned(void* block, size_t size);

	static GCHeader* GetObjects();
	struct Stats
	{
		uint64_t ObjectCount;
		uint64_t ByteTotal;
	};
	static Stats GetStats();

	static GCHeader* Mark(GCObject* object, GCHeader* markList);
	static GCHeader* MarkList(GCHeader* batch);

	// One full collection: mark from the roots, then sweep every block that was not reached. Nothing in
	// the engine calls it: marking does not yet reach state frames or the run-time objects, so a
	// collection would free objects still in use.
	static void Collect();
	static void Sweep();

	static GCHeader* HeaderOf(GCObject* object) { return reinterpret_cast<GCHeader*>(object) - 1; }

	// Allocates and constructs a T on the collected heap; a constructor that raises gives the block back.
	template<typename T, typename... Args>
	static T* New(Args&&... args)
	{
		// The object lies 24 bytes into a block aligned to 16 bytes, so it is only 8-byte aligned.
		static_assert(alignof(T) <= 8, "collected objects must not need more than 8-byte alignment");
		GCHeader* block = Alloc(sizeof(T));
		T* object;
		try
		{
			object = new (block->Memory()) T(std::forward<Args>(args)...);
		}
		catch (...)
		{
			Free(block);
			throw;
		}
		// The sweep destroys through the GCObject at the start of the block.
		if (static_cast<void*>(static_cast<GCObject*>(object)) != block->Memory())
		{
			object->~T();
			Free(block);
			throw std::logic_error("GC::New: GCObject must be the first base of a collected class");
		}
		return object;
	}
};

// A root handle: the object it holds (null allowed) survives every collection while the root exists.
class GCRoot
{
public:
	GCRoot() { Link(); }
	explicit GCRoot(GCObject* object) : Object(object) { Link(); }
	~GCRoot() { Unlink(); }
	GCRoot(const GCRoot&) = delete;
	GCRoot& operator=(const GCRoot&) = delete;

	GCObject* Object = nullptr;

	static GCRoot* GetRoots();
	GCRoot* GetNext() const { return Next; }

private:
	void Link();
	void Unlink();

	GCRoot* Prev = nullptr;
	GCRoot* Next = nullptr;
};
