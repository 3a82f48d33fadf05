#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MappedFile;
class NameString;
class Package;

// Reads a package file mapped into memory: the header and tables, and the bytes of one export at a time.
// Every read is checked against the file's size taken when it was mapped: a read past it raises an error
// naming the package instead of returning short.
class PackageStream
{
public:
	PackageStream(Package* package, std::shared_ptr<const MappedFile> file);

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
	int32_t ReadIndex();
	// A name-table string: compact length (NUL included) and bytes from version 64 on, else NUL-terminated.
	std::string ReadString();
	// The same, interned straight from the file's bytes.
	NameString ReadName();

	// The size bytes at the current position, consumed without a copy; they stay valid while the mapping
	// (File) is held.
	const uint8_t* Take(uint32_t size);

	// Moves to an absolute position; positions past the end of the file are refused.
	void Seek(uint32_t position);
	void Skip(uint32_t count);
	int64_t Tell() const { return Position; }

	// Byte length of the file.
	int64_t Size() const { return FileSize; }
	int64_t BytesLeft() const { return FileSize - Position; }

	// The mapping the bytes come from.
	const std::shared_ptr<const MappedFile>& File() const { return Mapping; }

	Package* GetPackage() const { return Pkg; }
	int GetVersion() const;

private:
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowEndOfFile() const;
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowInvalidSize() const;

	Package* Pkg = nullptr;
	std::shared_ptr<const MappedFile> Mapping;
	const uint8_t* Bytes = nullptr;
	int64_t FileSize = 0;
	int64_t Position = 0;
};
