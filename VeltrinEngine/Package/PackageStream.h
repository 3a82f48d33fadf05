#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Package/CompactIndex.h"
#include "Utils/MappedFile.h"

class NameString;
class Package;

// Bytes of a package file copied out at a position: a piece of the file that export loads read from.
// Holders counts the object streams reading from it. Package files are read on the loading thread alone
// (a stream never crosses threads), so the count is a plain one, not the atomic count of a shared pointer
// that every export's stream would otherwise pay for twice.
struct FileChunk
{
	int64_t Offset = 0;
	int64_t Length = 0;
	int64_t Capacity = 0;
	mutable int Holders = 0;
	std::unique_ptr<uint8_t[]> Bytes;
};

class PackageStream;

// A package stream shared by the manager's cache of open files and the object streams reading it (a stream
// that leaves the cache during a nested load stays for its readers). Counted plainly for the same reason as a
// chunk's holders: package files are read on the loading thread alone, and every export's stream would
// otherwise pay an atomic count twice.
class PackageStreamRef
{
public:
	PackageStreamRef() = default;
	// Takes a new stream, deleted with its last holder.
	explicit PackageStreamRef(PackageStream* stream);
	PackageStreamRef(const PackageStreamRef& other);
	PackageStreamRef(PackageStreamRef&& other) noexcept : Stream(other.Stream) { other.Stream = nullptr; }
	PackageStreamRef& operator=(PackageStreamRef other) noexcept
	{
		std::swap(Stream, other.Stream);
		return *this;
	}
	~PackageStreamRef();

	PackageStream* get() const { return Stream; }
	PackageStream* operator->() const { return Stream; }
	PackageStream& operator*() const { return *Stream; }
	explicit operator bool() const { return Stream != nullptr; }
	bool operator==(const PackageStreamRef& other) const { return Stream == other.Stream; }

private:
	PackageStream* Stream = nullptr;
};

// A chunk held from the package stream that made it, let go when the holder moves on or is destroyed.
// The holder keeps the package stream alive for as long (an object stream holds both, the chunk last).
class HeldChunk
{
public:
	HeldChunk() = default;
	HeldChunk(PackageStream* stream, const FileChunk* chunk) : Stream(stream), Chunk(chunk) {}
	HeldChunk(HeldChunk&& other) noexcept : Stream(other.Stream), Chunk(other.Chunk) { other.Chunk = nullptr; }
	HeldChunk& operator=(HeldChunk&& other) noexcept;
	HeldChunk(const HeldChunk&) = delete;
	HeldChunk& operator=(const HeldChunk&) = delete;
	~HeldChunk() { Release(); }

	void Release();
	const FileChunk* operator->() const { return Chunk; }
	const FileChunk* Get() const { return Chunk; }

private:
	PackageStream* Stream = nullptr;
	const FileChunk* Chunk = nullptr;
};

// Reads a package file mapped into memory: the header and tables, and the bytes of one export at a time.
// Every read is checked against the file's size taken when it was mapped: a read past it raises an error
// naming the package instead of returning short.
class PackageStream
{
public:
	PackageStream(Package* package, std::shared_ptr<const MappedFile> file);
	// The same, with the file also open for reads that copy (ChunkAt).
	PackageStream(Package* package, std::shared_ptr<const MappedFile> file, FileDescriptor descriptor);
	// Opens the package's file both ways.
	static PackageStreamRef Open(Package* package, const std::string& path);

	void ReadBytes(void* data, uint32_t size);
	uint8_t ReadUInt8()
	{
		if (Position >= FileSize)
			ThrowEndOfFile();
		return Bytes[Position++];
	}
	int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
	uint16_t ReadUInt16();
	int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
	uint32_t ReadUInt32();
	int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
	uint64_t ReadUInt64();
	int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
	float ReadFloat();
	// Inline where five bytes are left (the most an index takes): the tables are mostly indices.
	int32_t ReadIndex()
	{
		if (FileSize - Position >= 5) [[likely]]
		{
			const uint8_t* bytes = Bytes + Position;
			int64_t used = 0;
			int32_t value = CompactIndex::Decode([&]() { return bytes[used++]; });
			Position += used;
			return value;
		}
		return CompactIndex::Decode([this]() { return ReadUInt8(); });
	}
	// A name-table string: compact length (NUL included) and bytes from version 64 on, else NUL-terminated.
	std::string ReadString();
	// The same, interned straight from the file's bytes.
	NameString ReadName();

	// The size bytes at the current position, consumed without a copy; they stay valid while the mapping
	// (File) is held. Inline, as Skip: the tables' readers take and skip bytes for every entry.
	const uint8_t* Take(uint32_t size)
	{
		if (size > BytesLeft()) [[unlikely]]
			ThrowEndOfFile();
		const uint8_t* bytes = Bytes + Position;
		Position += size;
		return bytes;
	}
	// The bytes at the current position, not consumed: BytesLeft() of them may be read.
	const uint8_t* Here() const { return Bytes + Position; }

	// Moves to an absolute position; positions past the end of the file are refused.
	void Seek(uint32_t position);
	void Skip(uint32_t count)
	{
		if (count > BytesLeft()) [[unlikely]]
			ThrowEndOfFile();
		Position += count;
	}
	int64_t Tell() const { return Position; }

	// Byte length of the file.
	int64_t Size() const { return FileSize; }
	int64_t BytesLeft() const { return FileSize - Position; }

	// The mapping the bytes come from.
	const std::shared_ptr<const MappedFile>& File() const { return Mapping; }

	Package* GetPackage() const { return Pkg; }
	int GetVersion() const;

	// True when export bytes are copied out through the descriptor rather than read in the mapping.
	bool ReadsByCopy() const { return Descriptor.IsOpen(); }
	// The export a chunk is read for: its position in the package's export table (-1: none) and its bytes
	// [Begin, End) in the file.
	struct ExportExtent
	{
		int32_t Index = -1;
		int64_t Begin = 0;
		int64_t End = 0;
	};
	// Copied file bytes holding at least [offset, offset + count) of the export and, where it is worth it,
	// the readAhead bytes from offset; the range lies inside the file's size when it was mapped. "PackageStream:
	// Unexpected end of file in <package>" when the file has become shorter. One chunk serves many small
	// exports: the last few chunks filled are kept, and a chunk no load holds any more is filled again in
	// place. What is read is chosen by the export table (ChunkRange).
	HeldChunk ChunkAt(int64_t offset, int64_t count, int64_t readAhead, const ExportExtent& extent)
	{
		// Inline where the chunk filled last holds the bytes, as it does for most exports.
		if (FileChunk* last = Recent.front().get(); last && offset >= last->Offset && offset + count <= last->Offset + last->Length)
		{
			last->Holders++;
			return HeldChunk(this, last);
		}
		return FindOrFillChunk(offset, count, readAhead, extent);
	}
	// The most a chunk reads ahead: it serves the small exports that follow one, and copies little of the
	// bulk runs (mips, sounds) that loads pass over.
	static constexpr int64_t MaxReadAhead = 64 << 10;
	// An export larger than this may be mostly runs read in place (a texture's mips, a sound's data): a chunk
	// reads ahead into it only its first HeaderReadAhead bytes, which hold its properties and first record.
	static constexpr int64_t BulkExportSize = 4 << 10;
	static constexpr int64_t HeaderReadAhead = 256;
	// How many of the exports after one a chunk's read-ahead looks at.
	static constexpr size_t ReadAheadExports = 32;
	// Copies count bytes at offset straight into destination (for runs larger than a chunk).
	void CopyAt(int64_t offset, void* destination, int64_t count);
	// Raises what Seek(offset) and then Take(size) would raise where the size bytes at offset do not lie inside
	// the file, without moving.
	void CheckRange(uint32_t offset, uint32_t size) const
	{
		if (offset > FileSize)
			ThrowSeekPastEnd();
		if (size > FileSize - offset)
			ThrowEndOfFile();
	}

private:
	friend class HeldChunk;
	friend class PackageStreamRef;
	HeldChunk FindOrFillChunk(int64_t offset, int64_t count, int64_t readAhead, const ExportExtent& extent);
	// A chunk a holder lets go of stays while it is kept for the next loads; one put aside goes with its last holder.
	void ReleaseChunk(const FileChunk* chunk)
	{
		if (--chunk->Holders > 0 || chunk == Recent[0].get() || chunk == Recent[1].get())
			return;
		DropHeldChunk(chunk);
	}
	void DropHeldChunk(const FileChunk* chunk);
	// The file range [begin, end) a chunk is read from for ChunkAt.
	std::pair<int64_t, int64_t> ChunkRange(int64_t offset, int64_t count, int64_t readAhead, const ExportExtent& extent) const;
	// Where reading ahead from inside an export should stop, at most at limit: past the export's end a chunk
	// takes in the small exports that follow it in the file and only the head of a larger one.
	int64_t ReadAheadEnd(const ExportExtent& extent, int64_t limit) const;
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowEndOfFile() const;
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowSeekPastEnd() const;
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowInvalidSize() const;

	Package* Pkg = nullptr;
	std::shared_ptr<const MappedFile> Mapping;
	FileDescriptor Descriptor;
	// The two chunks filled last, kept for the loads that come back to them, the latest first (null where none
	// is yet); and those filled before them that object streams still read from.
	std::array<std::unique_ptr<FileChunk>, 2> Recent;
	std::vector<std::unique_ptr<FileChunk>> HeldChunks;
	const uint8_t* Bytes = nullptr;
	int64_t FileSize = 0;
	int64_t Position = 0;
	// The PackageStreamRefs holding the stream.
	int Refs = 0;
};

inline PackageStreamRef::PackageStreamRef(PackageStream* stream) : Stream(stream)
{
	if (Stream)
		Stream->Refs++;
}

inline PackageStreamRef::PackageStreamRef(const PackageStreamRef& other) : Stream(other.Stream)
{
	if (Stream)
		Stream->Refs++;
}

inline PackageStreamRef::~PackageStreamRef()
{
	if (Stream && --Stream->Refs == 0)
		delete Stream;
}

inline void HeldChunk::Release()
{
	if (Chunk)
	{
		Stream->ReleaseChunk(Chunk);
		Chunk = nullptr;
	}
}

inline HeldChunk& HeldChunk::operator=(HeldChunk&& other) noexcept
{
	if (this != &other)
	{
		Release();
		Stream = other.Stream;
		Chunk = other.Chunk;
		other.Chunk = nullptr;
	}
	return *this;
}
