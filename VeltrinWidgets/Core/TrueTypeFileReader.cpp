/*
 * Moves big-endian numbers and raw bytes between memory and a font file's layout. Every read
 * passes through one bounds check that advances the position only on success, and every write
 * through one function that grows the buffer as needed. Failed bounds checks throw
 * std::runtime_error.
 */
#include "VeltrinWidgets/Core/TrueTypeFileReader.h"

#include <cstring>
#include <stdexcept>

void TrueTypeFileReader::Seek(uint64_t newPosition)
{
	// The end itself is a valid position. Keeping Position at or below Size is what lets the other
	// checks subtract them without wrapping.
	if (newPosition > Size)
		throw std::runtime_error("Invalid TTF file");
	Position = newPosition;
}

namespace
{
	// The next count bytes of the window, which the reader moves past; fails as a read when they are
	// not all there. The fixed-size reads take their bytes here rather than through a copy.
	inline const uint8_t* Take(TrueTypeFileReader& reader, uint64_t count)
	{
		// Compared with the bytes left, since Position + count could overflow for a huge count.
		if (count > reader.Size - reader.Position)
			throw std::runtime_error("Unexpected end of TTF file");
		const uint8_t* bytes = reader.Data + reader.Position;
		reader.Position += count;
		return bytes;
	}
}

void TrueTypeFileReader::Read(void* destination, uint64_t count)
{
	const uint8_t* bytes = Take(*this, count);
	// An empty read may come with null pointers, which memcpy must not be given even for 0 bytes.
	if (count != 0)
		memcpy(destination, bytes, count);
}

void TrueTypeFileReader::RequireRecords(uint64_t count, uint64_t recordSize) const
{
	// Dividing avoids overflow in count * recordSize. With 100 bytes left and 8-byte records, 12
	// pass and 13 fail.
	if (recordSize != 0 && count > (Size - Position) / recordSize)
		throw std::runtime_error("Unexpected end of TTF file");
}

uint8_t TrueTypeFileReader::ReadUInt8()
{
	return *Take(*this, 1);
}

uint16_t TrueTypeFileReader::ReadUInt16()
{
	const uint8_t* b = Take(*this, 2);
	return (uint16_t)((b[0] << 8) | b[1]);
}

uint32_t TrueTypeFileReader::ReadUInt24()
{
	const uint8_t* b = Take(*this, 3);
	return ((uint32_t)b[0] << 16) | ((uint32_t)b[1] << 8) | b[2];
}

uint32_t TrueTypeFileReader::ReadUInt32()
{
	const uint8_t* b = Take(*this, 4);
	return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
}

uint64_t TrueTypeFileReader::ReadUInt64()
{
	const uint8_t* b = Take(*this, 8);
	uint64_t value = 0;
	for (int i = 0; i < 8; i++)
		value = (value << 8) | b[i];
	return value;
}

uint32_t TrueTypeFileReader::ReadTag()
{
	uint32_t tag;
	memcpy(&tag, Take(*this, 4), 4);
	return tag;
}

TrueTypeFileWriter::TrueTypeFileWriter() : Buffer(std::make_shared<TTFDataBufferImpl>())
{
}

// source must not point into this writer's own Buffer, because growing can move the bytes before
// they are copied.
void TrueTypeFileWriter::Write(const void* source, uint64_t count)
{
	uint64_t needed = Position + count;
	// Reserving double keeps many small writes from reallocating each time: a write ending at 1024
	// reserves 2048.
	if (Buffer->capacity() < needed)
		Buffer->reserve(needed * 2);
	// Only ever grows, so patching at an earlier Position keeps the bytes after it.
	if (Buffer->size() < needed)
		Buffer->resize(needed);
	if (count != 0)
		memcpy(Buffer->data() + Position, source, count);
	Position += count;
}

void TrueTypeFileWriter::CopyFrom(TrueTypeFileReader& reader, uint64_t count)
{
	if (count > reader.Size - reader.Position)
		throw std::runtime_error("Unexpected end of TTF file");
	Write(reader.Data + reader.Position, count);
	reader.Position += count;
}

void TrueTypeFileWriter::WriteUInt8(uint8_t value)
{
	Write(&value, 1);
}

void TrueTypeFileWriter::WriteUInt16(uint16_t value)
{
	uint8_t b[2] = { (uint8_t)(value >> 8), (uint8_t)value };
	Write(b, 2);
}

void TrueTypeFileWriter::WriteUInt24(uint32_t value)
{
	uint8_t b[3] = { (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value };
	Write(b, 3);
}

void TrueTypeFileWriter::WriteUInt32(uint32_t value)
{
	uint8_t b[4] = { (uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value };
	Write(b, 4);
}

void TrueTypeFileWriter::WriteUInt64(uint64_t value)
{
	uint8_t b[8];
	// Shifts run from 56 down to 0, most significant byte first.
	for (int i = 0; i < 8; i++)
		b[i] = (uint8_t)(value >> (56 - 8 * i));
	Write(b, 8);
}

void TrueTypeFileWriter::WriteTag(uint32_t tag)
{
	Write(&tag, 4);
}

// Copies the bytes in memory order, as ReadTag does, so the two compare equal on any machine;
// fourChars must have at least four readable bytes.
uint32_t MakeTTFTag(const char* fourChars)
{
	uint32_t tag;
	memcpy(&tag, fourChars, 4);
	return tag;
}
