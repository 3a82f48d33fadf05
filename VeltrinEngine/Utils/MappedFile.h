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
	// The same, keeping the file open in descriptor for reads that copy (FileDescriptor::ReadAt).
	static std::shared_ptr<const MappedFile> Open(const std::string& path, class FileDescriptor& descriptor);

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

// An open file, closed with its holder. Reads at a position copy the bytes out of the page cache without
// mapping them, so they add nothing to the process's resident memory beyond the destination.
class FileDescriptor
{
public:
	FileDescriptor() = default;
	explicit FileDescriptor(int fd) : Fd(fd) {}
	~FileDescriptor();
	FileDescriptor(FileDescriptor&& other) noexcept : Fd(other.Fd) { other.Fd = -1; }
	FileDescriptor& operator=(FileDescriptor&& other) noexcept;
	FileDescriptor(const FileDescriptor&) = delete;
	FileDescriptor& operator=(const FileDescriptor&) = delete;

	bool IsOpen() const { return Fd >= 0; }
	// Reads up to count bytes at offset; returns how many there were (fewer only at the end of the file).
	int64_t ReadAt(int64_t offset, void* destination, int64_t count) const;

private:
	int Fd = -1;
};
