#pragma once

#include <cstddef>
#include <cstdint>

// Cursor over UTF-8 text that never fails: a malformed sequence reads as '?' and is
// stepped over one byte at a time. The bytes are not owned and must outlive the reader.
class UTF8Reader
{
public:
	UTF8Reader(const void* data, size_t size) : size(size), data(static_cast<const uint8_t*>(data)) {}

	bool IsEnd() const { return position >= size; }

	// Code point at the position; 0 at the end.
	uint32_t Character() const;

	// Bytes the character at the position occupies: 0 at the end, 1 for a malformed sequence.
	size_t CharLength() const;

	void Next() { position += CharLength(); }
	void Prev();

	// Moves back to the lead byte of the sequence that covers the position, when there is one.
	void AlignToCharStart();

	size_t Position() const { return position; }
	void SetPosition(size_t newPosition) { position = newPosition; }

private:
	uint64_t position = 0;
	uint64_t size = 0;
	const uint8_t* data = nullptr;
};
