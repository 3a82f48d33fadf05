#pragma once

#include "Utils/Array.h"
#include "VM/Bytecode.h"

#include <cstdint>

class ObjectStream;
class ObjectStreamWriter;
class Package;

// Maps the object references and name indices of one package's tables to those of other tables.
class ScriptIndexMap
{
public:
	virtual ~ScriptIndexMap() = default;
	virtual int32_t MapObject(int32_t ref) = 0;
	virtual int32_t MapName(int32_t index) = 0;
};

// Turns the script code stored in a package into the virtual machine's byte form. The package stores
// object references and names as compact indices of 1 to 5 bytes, while code offsets, label offsets and
// the script size count each of them as 4 bytes: copying token by token and widening every such index to
// a 32-bit little-endian value gives the bytes that the offsets refer to. Everything else is copied as is.
class BytecodeLoader
{
public:
	// Copies one token with its operands and nested tokens from the stream to the end of script and
	// returns the token.
	static uint8_t ReadToken(ObjectStream& stream, Array<uint8_t>& script, int depth, const BytecodeFormat& format);

	// Copies tokens while script is shorter than scriptSize, and keeps the package form of the same bytes
	// in packageScript. Checking the resulting size is left to the caller.
	static void ReadScript(ObjectStream& stream, int64_t scriptSize, Array<uint8_t>& script, Array<uint8_t>& packageScript);

	// Writes the in-memory script, whose indices are those of package, in package form for the tables of
	// the file being saved: each object reference and name is entered in the writer's tables and written as
	// that table's compact index. A script that ends inside a token raises an error.
	static void WriteScript(const Array<uint8_t>& script, ::Package* package, ObjectStreamWriter& writer);

	// Gives the in-memory script, whose indices are those of package, in both forms with every object
	// reference and name passed through map: the code of a package whose tables are replaced.
	static void RenumberScript(const Array<uint8_t>& script, const ::Package* package, ScriptIndexMap& map,
		Array<uint8_t>& renumbered, Array<uint8_t>& packageForm);
};
