#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The bytes of one exported file, built in memory before the file is written in one call. Writing at the
// end appends (growing the storage to twice its size plus two), writing elsewhere overwrites.
class ExportBuffer
{
public:
	// capacity 0 raises "Size is 0"; more than 4,294,967,295 raises "size N too big".
	explicit ExportBuffer(size_t capacity = 64);
	ExportBuffer(ExportBuffer&& other) noexcept;
	ExportBuffer& operator=(ExportBuffer&& other) noexcept;
	ExportBuffer(const ExportBuffer&) = delete;
	ExportBuffer& operator=(const ExportBuffer&) = delete;

	void Write(const void* bytes, size_t count);
	void Write(const std::string& text) { Write(text.data(), text.size()); }
	// Replaces the storage by capacity bytes holding the same content when it is smaller.
	void Reserve(size_t capacity);
	void Seek(size_t position) { Position = position; }
	size_t Tell() const { return Position; }

	const uint8_t* Data() const { return Bytes.get(); }
	size_t Size() const { return Count; }
	size_t Capacity() const { return Allocated; }

private:
	std::unique_ptr<uint8_t[]> Bytes;
	uint64_t Count = 0;
	uint64_t Allocated = 0;
	uint64_t Position = 0;
};
