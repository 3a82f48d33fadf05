/*
 * Adds the reads of variable length and of references to the inline fixed-size ones. Strings are
 * scanned up to their terminator, while object and name operands are read as 32-bit numbers that
 * the owning package resolves. Each read moves Pos forward, so operands must be read in stored
 * order.
 */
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

std::string_view BytecodeStream::ReadAnsiString()
{
	const void* end = Pos < Size ? std::memchr(Data + Pos, 0, Size - Pos) : nullptr;
	if (!end)
		ThrowEndOfFile("ReadBytes");
	uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (Data + Pos));
	std::string_view text(reinterpret_cast<const char*>(Data + Pos), length);
	// Steps over the terminator too: "ab" has length 2 and moves Pos by 3.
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
// The template's body is visible only in this file, so a type used elsewhere needs an
// instantiation here to link.
template UStruct* BytecodeStream::ReadObjectOf<UStruct>();
