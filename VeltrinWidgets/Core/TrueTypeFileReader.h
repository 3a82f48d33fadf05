#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The shared byte store of one font file. Font bytes are never copied: the canvas font,
// the font object and every reader window refer to the same store.
class TTFDataBuffer
{
public:
	virtual ~TTFDataBuffer() = default;
	virtual uint8_t* data() = 0;
	virtual const uint8_t* data() const = 0;
	virtual size_t size() const = 0;
	virtual size_t capacity() const = 0;
	virtual void resize(size_t n) = 0;
	virtual void reserve(size_t n) = 0;
};

class TTFDataBufferImpl : public TTFDataBuffer
{
public:
	TTFDataBufferImpl() = default;
	explicit TTFDataBufferImpl(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}

	uint8_t* data() override { return Bytes.data(); }
	const uint8_t* data() const override { return Bytes.data(); }
	size_t size() const override { return Bytes.size(); }
	size_t capacity() const override { return Bytes.capacity(); }
	void resize(size_t n) override { Bytes.resize(n); }
	void reserve(size_t n) override { Bytes.reserve(n); }

	std::vector<uint8_t> Bytes;
};

// A bounds-checked big-endian reader over a window of font bytes. It owns nothing; positions
// are relative to the window's first byte. Signed fields are read with the unsigned reads of
// their width (the Int helpers only reinterpret them).
class TrueTypeFileReader
{
public:
	TrueTypeFileReader() = default;
	TrueTypeFileReader(const uint8_t* data, uint64_t size) : Data(data), Size(size) {}

	void Seek(uint64_t newPosition);
	void Read(void* destination, uint64_t count);
	uint64_t Remaining() const { return Size - Position; }

	uint8_t ReadUInt8();
	uint16_t ReadUInt16();
	uint32_t ReadUInt24();
	uint32_t ReadUInt32();
	uint64_t ReadUInt64();
	int8_t ReadInt8() { return (int8_t)ReadUInt8(); }
	int16_t ReadInt16() { return (int16_t)ReadUInt16(); }
	int32_t ReadInt32() { return (int32_t)ReadUInt32(); }

	// Four bytes as stored: tags are compared as these raw bytes.
	uint32_t ReadTag();

	// Fails like a read when count records of recordSize bytes cannot follow; lets a reader
	// refuse a huge record count before it allocates for it.
	void RequireRecords(uint64_t count, uint64_t recordSize) const;

	const uint8_t* Data = nullptr;
	uint64_t Size = 0;
	uint64_t Position = 0;
};

// A growable big-endian writer that builds a new font file in its own byte store. Position
// may be set back to patch bytes already written and forward again.
class TrueTypeFileWriter
{
public:
	TrueTypeFileWriter();

	void Write(const void* source, uint64_t count);
	void CopyFrom(TrueTypeFileReader& reader, uint64_t count);

	void WriteUInt8(uint8_t value);
	void WriteUInt16(uint16_t value);
	void WriteUInt24(uint32_t value);
	void WriteUInt32(uint32_t value);
	void WriteUInt64(uint64_t value);
	void WriteTag(uint32_t tag);

	uint64_t Position = 0;
	std::shared_ptr<TTFDataBuffer> Buffer;
};

// The tag value of four characters as they appear in a font file.
uint32_t MakeTTFTag(const char* fourChars);
