#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// A file mapped read-only into memory, whole. The mapping outlives the file descriptor, and a file replaced
// by a rename (as every save does) leaves the mapping with the old bytes. Reads must stay below Size(): the
// bytes past it are not the file's.
//
// A file cut short in place while mapped (truncated, or rewritten by a program that truncates first) takes
// the pages past its new end away from the mapping. Reading one of them never ends the process: the pages
// from the first one missed to the mapping's end read as zeros from then on, and Holds tells a reader whose
// bytes lie there that they are gone.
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
	const std::string& Path() const { return FilePath; }

	// Whether the count bytes at data (inside the mapping) are still the file's. Every page of them is read
	// once, so a page the file has lost is found now rather than by the reader. False when the file has been
	// cut short below their end; the first time for a file, one log line names it.
	bool Holds(const uint8_t* data, uint64_t count) const;

private:
	MappedFile() = default;

	const uint8_t* Bytes = nullptr;
	int64_t Length = 0;
	std::string FilePath;
	// The mapping's entry in the table the bus error handler reads (-1: none, the table was full).
	int Slot = -1;
	mutable std::atomic<bool> Reported = false;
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
