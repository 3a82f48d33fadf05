#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A file mapped read-only into memory, whole. The mapping outlives the file descriptor, and a file replaced
// by a rename (as every save does) leaves the mapping with the old bytes. Reads must stay below Size(): the
// bytes past it are not the file's.
class MappedFile
{
public:
	// "Could not open <path>" when the file cannot be opened or mapped. An empty file maps to no bytes.
	static std::shared_ptr<const MappedFile> Open(const std::string& path);

	~MappedFile();
	MappedFile(const MappedFile&) = delete;
	MappedFile& operator=(const MappedFile&) = delete;

	const uint8_t* Data() const { return Bytes; }
	int64_t Size() const { return Length; }

private:
	MappedFile() = default;

	const uint8_t* Bytes = nullptr;
	int64_t Length = 0;
};
