#pragma once

// Test-only assembler of script code, written from the byte format alone. It writes either the
// in-memory form that the virtual machine reads (object and name references in 4 bytes) or the form a
// package file stores (the same references as compact indices); offsets always count the in-memory form,
// as code offsets in both forms do.

#include <cstdint>
#include <string>
#include <vector>

namespace Op
{
	constexpr uint8_t LocalVariable = 0x00, InstanceVariable = 0x01, DefaultVariable = 0x02, Return = 0x04, Switch = 0x05,
		Jump = 0x06, JumpIfNot = 0x07, Stop = 0x08, Assert = 0x09, Case = 0x0A, Nothing = 0x0B, LabelTable = 0x0C,
		GotoLabel = 0x0D, EatString = 0x0E, Let = 0x0F, DynArrayElement = 0x10, New = 0x11, ClassContext = 0x12,
		MetaCast = 0x13, LetBool = 0x14, Unknown0x15 = 0x15, EndFunctionParms = 0x16, Self = 0x17, Skip = 0x18,
		Context = 0x19, ArrayElement = 0x1A, VirtualFunction = 0x1B, FinalFunction = 0x1C, IntConst = 0x1D,
		FloatConst = 0x1E, StringConst = 0x1F, ObjectConst = 0x20, NameConst = 0x21, RotationConst = 0x22,
		VectorConst = 0x23, ByteConst = 0x24, IntZero = 0x25, IntOne = 0x26, True = 0x27, False = 0x28,
		NativeParm = 0x29, NoObject = 0x2A, Unknown0x2b = 0x2B, IntConstByte = 0x2C, BoolVariable = 0x2D,
		DynamicCast = 0x2E, Iterator = 0x2F, IteratorPop = 0x30, IteratorNext = 0x31, StructCmpEq = 0x32,
		StructCmpNe = 0x33, UnicodeStringConst = 0x34, StructMember = 0x36, Construct = 0x37, GlobalFunction = 0x38,
		RotatorToVector = 0x39, IntToString = 0x53, StringToName = 0x5A, ExtendedNative = 0x60, FirstNative = 0x70;
}

class BytecodeAssembler
{
public:
	enum class Form
	{
		Memory, // as the virtual machine holds it
		Package // as a package file stores it
	};

	explicit BytecodeAssembler(Form form = Form::Memory) : Output(form) {}

	std::vector<uint8_t> Bytes;

	// The in-memory offset of the next byte: the code offset a jump or label to it uses.
	uint16_t Offset() const { return static_cast<uint16_t>(MemoryOffset); }
	// The byte count of the in-memory form, the script size a struct records.
	size_t MemorySize() const { return MemoryOffset; }

	BytecodeAssembler& Token(uint8_t token) { return U8(token); }
	BytecodeAssembler& U8(uint8_t value);
	BytecodeAssembler& U16(uint16_t value);
	BytecodeAssembler& I32(int32_t value);
	BytecodeAssembler& Float(float value);
	// A package object reference or a name-table index.
	BytecodeAssembler& Object(int32_t objref) { return Reference(objref); }
	BytecodeAssembler& Name(int32_t nameIndex) { return Reference(nameIndex); }
	// 8-bit text and its NUL.
	BytecodeAssembler& String(const std::string& text);
	// 16-bit units and a zero unit.
	BytecodeAssembler& UnicodeString(const std::u16string& text);

	BytecodeAssembler& EndParms() { return Token(Op::EndFunctionParms); }
	// A native call token by index: one byte from 0x70, two bytes (0x60 + high, low) below.
	BytecodeAssembler& Native(int nativeIndex);
	// A label table entry: a name and a 4-byte offset.
	BytecodeAssembler& Label(int32_t nameIndex, int32_t offset) { return Name(nameIndex).I32(offset); }

	// Appends n bytes of one value, counted as n in-memory bytes.
	BytecodeAssembler& Fill(size_t n, uint8_t value);

private:
	BytecodeAssembler& Reference(int32_t value);
	void Raw(uint8_t byte) { Bytes.push_back(byte); }

	Form Output;
	size_t MemoryOffset = 0;
};
