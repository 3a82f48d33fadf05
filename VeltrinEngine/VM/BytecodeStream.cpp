#include "VM/BytecodeStream.h"

#include "Package/Package.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"

#include <cstring>

void BytecodeStream::ThrowEndOfFile(const char* read) const
{
	Exception::Throw(std::string("BytecodeStream::") + read + ": Unexpected end of file in " + Package->Name.ToString());
}

uint8_t BytecodeStream::PeekToken() const
{
	if (Pos >= Size)
		ThrowEndOfFile("PeekToken");
	return Data[Pos];
}

uint8_t BytecodeStream::ReadToken()
{
	if (Pos >= Size)
		ThrowEndOfFile("ReadToken");
	return Data[Pos++];
}

void BytecodeStream::ReadBytes(void* destination, uint32_t count)
{
	if (uint64_t(Pos) + count > Size)
		ThrowEndOfFile("ReadBytes");
	if (count > 0)
		std::memcpy(destination, Data + Pos, count);
	Pos += count;
}

uint8_t BytecodeStream::ReadUInt8()
{
	uint8_t value;
	ReadBytes(&value, 1);
	return value;
}

uint16_t BytecodeStream::ReadUInt16()
{
	uint8_t b[2];
	ReadBytes(b, 2);
	return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t BytecodeStream::ReadInt32()
{
	uint8_t b[4];
	ReadBytes(b, 4);
	return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

float BytecodeStream::ReadFloat()
{
	int32_t bits = ReadInt32();
	float value;
	std::memcpy(&value, &bits, 4);
	return value;
}

std::string BytecodeStream::ReadAnsiString()
{
	const void* end = Pos < Size ? std::memchr(Data + Pos, 0, Size - Pos) : nullptr;
	if (!end)
		ThrowEndOfFile("ReadBytes");
	uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (Data + Pos));
	std::string text(reinterpret_cast<const char*>(Data + Pos), length);
	Pos += length + 1;
	return text;
}

std::wstring BytecodeStream::ReadString()
{
	std::wstring text;
	for (uint16_t unit = ReadUInt16(); unit != 0; unit = ReadUInt16())
		text.push_back(static_cast<wchar_t>(unit));
	return text;
}

UObject* BytecodeStream::ReadObject()
{
	// The package checks the reference against its tables before it resolves it.
	return Package->GetObjectByRef(ReadInt32());
}

NameString BytecodeStream::ReadName()
{
	return Package->GetNameEntry(ReadInt32()).Name;
}

template<typename T>
T* BytecodeStream::ReadObjectOf()
{
	return UObject::Cast<T>(ReadObject());
}

UClass* BytecodeStream::ReadClass()
{
	return ReadObjectOf<UClass>();
}

UProperty* BytecodeStream::ReadProperty()
{
	return ReadObjectOf<UProperty>();
}

// The reader's function and struct operands.
template UFunction* BytecodeStream::ReadObjectOf<UFunction>();
template UStruct* BytecodeStream::ReadObjectOf<UStruct>();
