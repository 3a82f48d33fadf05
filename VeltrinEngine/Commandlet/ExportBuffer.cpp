/*
 * Keeps a heap byte array behind a write cursor: a write starts at the cursor or at the end of the
 * content, whichever is lower, and enlarges the storage first when it would not fit. Moving leaves
 * the source with no storage and zero counts, and its next write allocates again.
 */
#include "Commandlet/ExportBuffer.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <cstring>

ExportBuffer::ExportBuffer(size_t capacity)
{
	if (capacity == 0)
		Exception::Throw("Size is 0");
	if (uint64_t(capacity) > 0xffffffffull)
		Exception::Throw("size " + std::to_string(capacity) + " too big");
	Bytes = std::make_unique<uint8_t[]>(capacity);
	Allocated = capacity;
}

ExportBuffer::ExportBuffer(ExportBuffer&& other) noexcept
	: Bytes(std::move(other.Bytes)), Count(other.Count), Allocated(other.Allocated), Position(other.Position)
{
	other.Count = other.Allocated = other.Position = 0;
}

ExportBuffer& ExportBuffer::operator=(ExportBuffer&& other) noexcept
{
	if (this != &other)
	{
		Bytes = std::move(other.Bytes);
		Count = other.Count;
		Allocated = other.Allocated;
		Position = other.Position;
		other.Count = other.Allocated = other.Position = 0;
	}
	return *this;
}

void ExportBuffer::Write(const void* bytes, size_t count)
{
	if (count == 0)
		return;
	// A position past the end (after a seek) appends at the end, as byte-wise writing would.
	uint64_t start = std::min(Position, Count);
	uint64_t end = start + count;
	if (end > Allocated)
	{
		// From the default 64 bytes a write ending at 200 steps through 130 to 262, then allocates
		// once. The added 2 lets a moved-from buffer grow from capacity 0.
		uint64_t capacity = Allocated;
		while (capacity < end)
			capacity = 2 * capacity + 2;
		Reserve(capacity);
	}
	std::memcpy(Bytes.get() + start, bytes, count);
	Count = std::max(Count, end);
	Position = end;
}

void ExportBuffer::Reserve(size_t capacity)
{
	if (Allocated >= capacity)
		return;
	auto bytes = std::make_unique<uint8_t[]>(capacity);
	if (Count)
		std::memcpy(bytes.get(), Bytes.get(), Count);
	Bytes = std::move(bytes);
	Allocated = capacity;
}
