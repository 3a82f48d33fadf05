#pragma once

#include "Utils/NameString.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class Package;
class UClass;
class UObject;
class UProperty;

// The read cursor over one struct's in-memory script bytes. Every read is checked against the end of the
// bytes and raises "BytecodeStream::<read>: Unexpected end of file in <package>" there; the owning package
// checks object and name references against its tables and resolves them.
class BytecodeStream
{
public:
	BytecodeStream(const uint8_t* data, uint32_t size, ::Package* package) : Data(data), Size(size), Package(package) {}

	// The byte at Pos, not consumed. The fixed-size reads are inline: the reader takes one or more for
	// nearly every node.
	uint8_t PeekToken() const
	{
		if (Pos >= Size)
			ThrowEndOfFile("PeekToken");
		return Data[Pos];
	}
	uint8_t ReadToken()
	{
		if (Pos >= Size)
			ThrowEndOfFile("ReadToken");
		return Data[Pos++];
	}
	// Copies count bytes; at the end nothing is copied and Pos stays.
	void ReadBytes(void* destination, uint32_t count)
	{
		if (uint64_t(Pos) + count > Size)
			ThrowEndOfFile("ReadBytes");
		if (count > 0)
			std::memcpy(destination, Data + Pos, count);
		Pos += count;
	}

	uint8_t ReadUInt8()
	{
		uint8_t value;
		ReadBytes(&value, 1);
		return value;
	}
	uint16_t ReadUInt16()
	{
		uint8_t b[2];
		ReadBytes(b, 2);
		return static_cast<uint16_t>(b[0] | (b[1] << 8));
	}
	int32_t ReadInt32()
	{
		uint8_t b[4];
		ReadBytes(b, 4);
		return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
	}
	float ReadFloat()
	{
		int32_t bits = ReadInt32();
		float value;
		std::memcpy(&value, &bits, 4);
		return value;
	}

	// Bytes up to a zero byte, which is consumed and not part of the text: a view of them in the code, valid
	// as long as the code's bytes are.
	std::string_view ReadAnsiString();
	// 16-bit units up to a zero unit, each widened without sign into one character.
	std::wstring ReadString();

	// A 4-byte package object reference; 0 gives null.
	UObject* ReadObject();
	// A 4-byte index into the package's name table.
	NameString ReadName();
	// ReadObject, cast to the class the operand must be; null stays null.
	UClass* ReadClass();
	UProperty* ReadProperty();
	template<typename T>
	T* ReadObjectOf();

	const uint8_t* Data = nullptr;
	uint32_t Size = 0;
	uint32_t Pos = 0;
	::Package* Package = nullptr;

private:
	[[noreturn, gnu::noinline, gnu::cold]] void ThrowEndOfFile(const char* read) const;
};
