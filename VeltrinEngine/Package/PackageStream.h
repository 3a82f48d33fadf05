#pragma once

#include <cstdint>
#include <memory>
#include <string>

class File;
class NameString;
class Package;

// Reads a package file: the header and tables, and the bytes of one export at a time.
// Byte reads are served from a read-ahead window of the file, so the byte-by-byte table entries cost
// no call into the C library each. The file size is taken once; a read past it raises an error naming
// the package instead of returning short.
class PackageStream
{
public:
	PackageStream(Package* package, std::shared_ptr<File> file);

	void ReadBytes(void* data, uint32_t size);
	uint8_t ReadUInt8();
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
	// The same, interned; a string that lies in the read-ahead window with its NUL is not copied first.
	NameString ReadName();

	// Moves to an absolute position; positions past the end of the file are refused.
	void Seek(uint32_t position);
	void Skip(uint32_t count);
	int64_t Tell() const { return Position; }

	// Byte length of the file.
	int64_t Size() const { return FileSize; }
	int64_t BytesLeft() const { return FileSize - Position; }

	Package* GetPackage() const { return Pkg; }
	int GetVersion() const;

private:
	[[noreturn]] void ThrowEndOfFile() const;
	void Fill();

	Package* Pkg = nullptr;
	std::shared_ptr<File> Handle;
	int64_t FileSize = 0;
	int64_t Position = 0;

	// The window holds the file bytes [WindowStart, WindowStart + WindowLength).
	static constexpr uint32_t WindowCapacity = 64 * 1024;
	std::unique_ptr<uint8_t[]> Window;
	int64_t WindowStart = 0;
	uint32_t WindowLength = 0;
};
