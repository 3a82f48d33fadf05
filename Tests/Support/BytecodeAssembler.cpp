/*
 * Appends script tokens and operands to a byte buffer, low byte first, and counts apart from it
 * how long the same code is in memory. U8 advances both; only a reference in the package form
 * writes its bytes raw and counts them as four.
 */
#include "Support/BytecodeAssembler.h"

#include "Support/PackageBuilder.h"

#include <cstring>

BytecodeAssembler& BytecodeAssembler::U8(uint8_t value)
{
	Raw(value);
	MemoryOffset++;
	return *this;
}

BytecodeAssembler& BytecodeAssembler::U16(uint16_t value)
{
	return U8(value & 0xFF).U8(value >> 8);
}

BytecodeAssembler& BytecodeAssembler::I32(int32_t value)
{
	uint32_t bits = static_cast<uint32_t>(value);
	return U8(bits & 0xFF).U8((bits >> 8) & 0xFF).U8((bits >> 16) & 0xFF).U8(bits >> 24);
}

BytecodeAssembler& BytecodeAssembler::Float(float value)
{
	int32_t bits;
	std::memcpy(&bits, &value, 4);
	return I32(bits);
}

BytecodeAssembler& BytecodeAssembler::String(const std::string& text)
{
	for (char c : text)
		U8(static_cast<uint8_t>(c));
	return U8(0);
}

BytecodeAssembler& BytecodeAssembler::UnicodeString(const std::u16string& text)
{
	for (char16_t unit : text)
		U16(unit);
	return U16(0);
}

BytecodeAssembler& BytecodeAssembler::Native(int nativeIndex)
{
	// Index 0x9B is the single byte 0x9B, while 0x18 becomes 0x60 0x18 and 0x123 becomes 0x61
	// 0x23. Indices up to 0xFFF keep the first byte below FirstNative.
	if (nativeIndex >= Op::FirstNative && nativeIndex < 0x100)
		return Token(static_cast<uint8_t>(nativeIndex));
	return Token(static_cast<uint8_t>(Op::ExtendedNative + (nativeIndex >> 8))).U8(nativeIndex & 0xFF);
}

BytecodeAssembler& BytecodeAssembler::Fill(size_t n, uint8_t value)
{
	for (size_t i = 0; i < n; i++)
		U8(value);
	return *this;
}

BytecodeAssembler& BytecodeAssembler::Reference(int32_t value)
{
	if (Output == Form::Memory)
		return I32(value);
	for (uint8_t byte : EncodeIndex(value))
		Raw(byte);
	MemoryOffset += 4;
	return *this;
}
