#pragma once

#include "Utils/Vec.h"

#include <cstdint>

class UActor;
struct BspNode;

// What one collision query met: an actor's cylinder, a mover's brush or the level's geometry (whose hits
// name the level's LevelInfo as their actor).
struct CollisionHit
{
	// Where along the query: a distance in world units from the BSP and actor tests, a fraction of the
	// segment from CollisionHash::Trace, 0 for overlaps, 1 for no hit.
	float Time = 1.0f;
	// Faces the side the query came from; zero for overlaps.
	vec3 Normal;
	UActor* Actor = nullptr;
	// For hits on BSP geometry: the node whose polygon or hull was met, and the node where the traversal
	// met that plane (the head of its coplanar chain). Null for cylinder hits.
	const BspNode* Node = nullptr;
	const BspNode* PlaneNode = nullptr;
};

// The hits of a query in the order they were added. The first 16 live inside the list; more move it to
// a heap block that doubles as it fills and stays for the life of the list.
class TraceHitList
{
public:
	static constexpr uint64_t InlineCapacity = 16;

	TraceHitList() = default;
	TraceHitList(const TraceHitList& other);
	TraceHitList(TraceHitList&& other) noexcept;
	TraceHitList& operator=(const TraceHitList& other);
	TraceHitList& operator=(TraceHitList&& other) noexcept;
	~TraceHitList();

	// Appends the hit; a hit before the end (Time below 1) without an actor raises "Tried to add a hit
	// without an actor" and is not added.
	void Add(const CollisionHit& hit);
	// Appends every hit of other in order, each checked as by Add; hits before a refused one stay.
	void AddHit(const TraceHitList& other);
	// Forgets the hits, keeping the storage.
	void Clear() { Count = 0; }

	// Stable orderings: by ascending Time, and grouped by actor in the order each actor was first met.
	void SortByTime();
	void SortByActor();

	uint64_t size() const { return Count; }
	bool empty() const { return Count == 0; }
	uint64_t capacity() const { return Capacity; }
	bool IsInline() const { return Items == InlineItems; }
	CollisionHit& operator[](uint64_t index) { return Items[index]; }
	const CollisionHit& operator[](uint64_t index) const { return Items[index]; }
	CollisionHit* begin() { return Items; }
	CollisionHit* end() { return Items + Count; }
	const CollisionHit* begin() const { return Items; }
	const CollisionHit* end() const { return Items + Count; }

	// Keeps the hits in [0, count).
	void Truncate(uint64_t count)
	{
		if (count < Count)
			Count = count;
	}

private:
	void Grow();
	void ReleaseHeap();

	CollisionHit InlineItems[InlineCapacity];
	CollisionHit* Items = InlineItems;
	uint64_t Count = 0;
	uint64_t Capacity = InlineCapacity;
};
