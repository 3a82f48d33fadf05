#pragma once

#include "Package/CompactIndex.h"
#include "Package/PackageStream.h"
#include "Package/PropertyHeader.h"
#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class MappedBytes;
class MappedFile;
class Package;
class UObject;

// Reads the bytes of one export from memory. Every read is checked against the end of the export's
// bytes; a failing read leaves the position where it was. A stream over a package file reads the export
// through a window of bytes copied out of the file (chunks shared with the other exports near it), and
// runs kept as the file holds them (mips, sound data) are taken from the file's mapping without reading
// them: their pages come into memory only when they are used.
class ObjectStream
{
public:
	// An empty stream (an export without data).
	explicit ObjectStream(Package* package);
	// A stream over the size bytes of an export that starts at serialOffset in the file.
	ObjectStream(Package* package, std::unique_ptr<uint8_t[]> buffer, int64_t serialOffset, int64_t size);
	// A stream over the size bytes of export exportIndex, at serialOffset in the package file; the stream holds
	// the package stream (and so its mapping). The range must lie inside the mapping. Where the package stream
	// reads by copy, the bytes are copied out in chunks as they are read; otherwise they are read in place in
	// the mapping.
	ObjectStream(Package* package, PackageStreamRef file, int32_t exportIndex, int64_t serialOffset, int64_t size);
	~ObjectStream();
	// A moved stream keeps its bytes where they were (a buffer or a mapping moves as a whole).
	ObjectStream(ObjectStream&&) = default;

	// The reads of numbers are inline: a load reads most of its bytes through them.
	uint8_t ReadUInt8() { return *Take(1); }
	int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
	uint16_t ReadUInt16()
	{
		const uint8_t* b = Take(2);
		return static_cast<uint16_t>(b[0] | (b[1] << 8));
	}
	int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
	uint32_t ReadUInt32()
	{
		const uint8_t* b = Take(4);
		return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
	}
	int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
	uint64_t ReadUInt64();
	int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
	float ReadFloat()
	{
		uint32_t bits = ReadUInt32();
		float value;
		std::memcpy(&value, &bits, 4);
		return value;
	}
	void ReadBytes(void* data, int64_t size)
	{
		if (size < 0 || size > Avail - Position) [[unlikely]]
			return CopyOut(data, size);
		if (size > 0)
			std::memcpy(data, WindowAt(), static_cast<size_t>(size));
		Position += size;
	}
	// The next size bytes as the array's whole content (allocated once, not filled first).
	void ReadBytes(Array<uint8_t>& out, int64_t size);
	// The next size bytes in place, held by the file's mapping (a copy when the stream has no mapping): for
	// large runs kept as the file has them, such as a texture's mips or a sound's data.
	void ReadBytes(MappedBytes& out, int64_t size);
	// The bytes of the export that are left, read to its end in place (for data that is carried, not
	// interpreted).
	MappedBytes ReadRemainingBytes();
	// An index is at most five bytes: with that many left it is decoded in place, else byte by byte, so that
	// one cut off by the end of the data fails without reading past it.
	int32_t ReadIndex()
	{
		if (Avail - Position >= 5) [[likely]]
			return DecodeIndexInWindow();
		return ReadIndexBeyondWindow();
	}
	// The bytes from the position to the end of the data, when the window holds all of them (null
	// otherwise): for a reader that walks them itself and then consumes what it used with Skip.
	const uint8_t* BytesToEnd(int64_t& count) const
	{
		if (Avail != End || End < Position)
			return nullptr;
		count = End - Position;
		return WindowAt();
	}
	// The bytes the window holds from the position on (count 0 when it holds none, or the stream failed): for a
	// reader that decodes records from them itself, where they hold a record's longest form, and then consumes
	// what it used with Skip.
	const uint8_t* WindowBytes(int64_t& count) const
	{
		count = Avail > Position ? Avail - Position : 0;
		return count > 0 ? WindowAt() : nullptr;
	}
	// Compact length (NUL included) and bytes from version 64 on, else NUL-terminated bytes.
	std::string ReadString();
	// 16-bit units up to a 0 unit.
	std::wstring ReadUnicodeString();
	// A compact name index, resolved through the package's name table.
	NameString ReadName();
	// A compact object reference, resolved through the package (null for 0).
	UObject* ReadObject();
	// What ReadName and ReadObject give for an index already read: for a reader that decodes records from
	// the window's bytes itself (WindowBytes).
	NameString NameOf(int32_t index) const;
	UObject* ObjectOf(int32_t objref);
	// The same, checked to be a T (the checked cast's error otherwise).
	template<typename T>
	T* ReadObject();
	// The object a property value names. In a stream that fails softly, an object that cannot be had (its
	// package is missing, its class is not found, its load fails) gives null and fails the stream with the
	// message ReadObject would raise: every later read raises it, and the load stops without raising.
	UObject* ReadObjectValue();

	// Lets ReadObjectValue fail the stream instead of raising; for a load that checks Failed when it ends.
	void FailSoftly() { Soft = true; }
	bool Failed() const { return !Failure.empty(); }
	const std::string& FailureMessage() const { return Failure; }

	// Reads one property tag. Returns false at the None name that ends a tagged property list; otherwise
	// fills name and header and leaves the stream at the value's first byte. Inline: every tagged value of
	// a load starts with one.
	bool ReadPropertyTag(NameString& name, PropertyHeader& header)
	{
		name = ReadName();
		if (name.IsNone())
			return false;
		uint8_t info = ReadUInt8();
		header = PropertyHeader();
		header.Type = info & 0x0F;
		if (header.Type == PropertyTagStruct)
			header.StructName = ReadName();
		// Sizes of 1, 2, 4, 12 and 16 bytes are told by the info byte's size code; others follow it.
		int sizeCode = (info >> 4) & 0x07;
		header.Size = sizeCode < 5 ? TagSizes[sizeCode] : ReadTagSize(sizeCode);
		// The top bit is a bool's value, else the sign of an array index that follows.
		if (info & 0x80)
		{
			if (header.Type == PropertyTagBool)
				header.BoolValue = true;
			else
				header.ArrayIndex = ReadArrayIndex();
		}
		return true;
	}

	void Skip(int64_t count);
	// The absolute file position of the next byte.
	int64_t Tell() const { return SerialOffset + Position; }
	void Seek(int64_t position);

	int64_t BytesLeft() const { return Size - Position; }
	int GetVersion() const;
	Package* GetPackage() const { return Pkg; }
	// The position in the package's export table of the export being read; -1 for a stream over other bytes.
	int32_t ExportIndex() const { return Extent.Index; }

private:
	// The next count bytes, consumed; raises before moving when fewer remain.
	const uint8_t* Take(int64_t count)
	{
		if (count < 0 || count > Avail - Position) [[unlikely]]
			return TakeBeyondWindow(count);
		const uint8_t* bytes = WindowAt();
		Position += count;
		return bytes;
	}
	const uint8_t* WindowAt() const { return Window + (Position - WindowStart); }
	// Take and ReadBytes where the window does not hold the bytes: the checks, then a window that does, or a
	// copy straight out of the file.
	const uint8_t* TakeBeyondWindow(int64_t count);
	int32_t DecodeIndexInWindow()
	{
		const uint8_t* bytes = WindowAt();
		int64_t used = 0;
		int32_t value = CompactIndex::Decode([&]() { return bytes[used++]; });
		Position += used;
		return value;
	}
	int32_t ReadIndexBeyondWindow();
	void CopyOut(void* data, int64_t size);
	// Makes the window hold [Position, Position + count).
	void MoveWindow(int64_t count);
	// Where reads through the window must stop: the end of the window's bytes, or End when that is before.
	void SetAvail(int64_t windowEnd) { Avail = std::min(End, windowEnd); }
	int32_t ReadArrayIndex();
	// A tag's value size that follows its info byte (size codes 5 to 7); raises for a negative one.
	int32_t ReadTagSize(int sizeCode);
	static constexpr int32_t TagSizes[5] = { 1, 2, 4, 12, 16 };
	const std::string& PackageName() const;
	// Out of line, so that the reads' fast paths build no message.
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowReadError(const char* message) const;
	[[noreturn]] void ThrowReadError(const std::string& message) const;

	Package* Pkg = nullptr;
	// The bytes being read: the byte at Position is Window[Position - WindowStart], for positions from
	// WindowStart up to Avail. A stream in memory (Buffer, or a mapping read in place) has all its bytes in
	// the window; a stream copying out of its file has the chunk it holds.
	const uint8_t* Window = nullptr;
	int64_t WindowStart = 0;
	std::unique_ptr<uint8_t[]> Buffer;
	PackageStreamRef File;
	// Let go before File, which made it.
	HeldChunk Chunk;
	// File's mapping, held by it.
	const MappedFile* Mapping = nullptr;
	int64_t SerialOffset = 0;
	int64_t Size = 0;
	int64_t Position = 0;
	// The export's position in the package's export table and its bytes in the file: what its chunks read
	// ahead depends on the exports after it.
	PackageStream::ExportExtent Extent;
	// Where the bytes that may be read end: Size, or -1 once the stream failed, so that every read, skip
	// and seek takes its failing branch (which raises the failure) at no cost to the others.
	int64_t End = 0;
	// The end of the bytes reads may take through the window: at most End.
	int64_t Avail = 0;
	// How much the next chunk reads from the file.
	static constexpr int64_t SmallExport = 16 << 10;
	static constexpr int64_t MinReadAhead = 4 << 10;
	static constexpr int64_t RecordReadAhead = 512;
	int64_t ReadAhead = MinReadAhead;
	bool Soft = false;
	std::string Failure;
};

#include "UObject/UObject.h"

template<typename T>
T* ObjectStream::ReadObject()
{
	return UObject::Cast<T>(ReadObject());
}
