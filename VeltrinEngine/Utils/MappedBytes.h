#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <memory>

class MappedFile;

// A run of bytes read in place from a mapped file (a texture's mips or a sound's data as the package stores
// them), held alive by the mapping, or a block of its own. Reading never copies. Every non-const access and
// every change of size first copies mapped bytes into a block of their own, so a write never reaches the
// read-only mapping nor another holder of the same bytes; a copy of mapped bytes shares the mapping.
class MappedBytes
{
public:
	using value_type = uint8_t;
	using iterator = uint8_t*;
	using const_iterator = const uint8_t*;

	MappedBytes() = default;
	MappedBytes(Array<uint8_t> bytes) : Owned(std::move(bytes)) {}
	// The count bytes at data, which lie inside file's mapping.
	MappedBytes(std::shared_ptr<const MappedFile> file, const uint8_t* data, uint64_t count);

	uint64_t size() const { return Mapping ? ViewCount : Owned.size(); }
	bool empty() const { return size() == 0; }
	const uint8_t* data() const { return Mapping ? View : Owned.data(); }
	const uint8_t& operator[](uint64_t index) const { return data()[index]; }
	const_iterator begin() const { return data(); }
	const_iterator end() const { return data() + size(); }

	uint8_t* data() { return Writable().data(); }
	uint8_t& operator[](uint64_t index) { return Writable()[index]; }
	iterator begin() { return Writable().begin(); }
	iterator end() { return Writable().end(); }
	void resize(uint64_t count) { Writable().resize(count); }
	void push_back(uint8_t value) { Writable().push_back(value); }
	void clear();

	// True while the bytes are the mapping's (no write has copied them yet).
	bool IsMapped() const { return Mapping != nullptr; }
	// Whether every byte is there to read: false for mapped bytes whose file has been cut short below their
	// end since it was mapped (they read as zeros; MappedFile::Holds logs the file once). Readers of bytes
	// that may be mapped ask before their first use.
	bool IsWhole() const;

	bool operator==(const MappedBytes& other) const;

private:
	// The bytes as a block of their own, copied out of the mapping the first time.
	Array<uint8_t>& Writable()
	{
		if (Mapping)
			CopyOutOfMapping();
		return Owned;
	}
	void CopyOutOfMapping();

	Array<uint8_t> Owned;
	std::shared_ptr<const MappedFile> Mapping;
	const uint8_t* View = nullptr;
	uint64_t ViewCount = 0;
};
