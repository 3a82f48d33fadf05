#pragma once

#include "Utils/Array.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

class BytecodeStream;
struct DirectCode;
class Expression;
class ExpressionArena;
class ExpressionList;
class Package;

// How the running game reads token 0x37: only two games give it a meaning, and each a different one.
enum class ConstructTokenForm
{
	None,         // an unknown token
	Construct,    // "Unreal" build 227: a struct constructed member by member
	DynArrayToInt // "HP": the length of a dynamic array
};

// The form for the game this process runs.
ConstructTokenForm GetConstructTokenForm();

// What decides how the script bytes of one package read: its file version and the running game.
struct BytecodeFormat
{
	int32_t FileVersion = 0;
	ConstructTokenForm Construct = ConstructTokenForm::None;

	// Version 62 on: a return token carries its value.
	bool ReturnHasValue() const { return FileVersion >= 62; }
	// Version 64 on: token 0x14 is a bool assignment; before, a list of byte pairs.
	bool HasLetBool() const { return FileVersion >= 64; }

	static BytecodeFormat ForPackage(const Package* package);
};

// The name a token shows in the debugger's listings ("Let", "Native92", "0x5b").
const char* GetBytecodeTokenName(uint8_t token);

struct DirectCodeDeleter
{
	void operator()(DirectCode* code) const;
};

// Expression nodes by the code offset of their token, in offset order. The tokens are read in increasing
// offset order, so the entries are a sorted array that grows at its end (an entry out of order is put in its
// place, one for an offset already there replaces it). While a code is read the entries go to room its reader
// gives, then to a growing block of their own; once it is read they are kept in the expression arena beside
// the nodes, at their exact count, as long as the nodes live.
class ExpressionOffsets
{
public:
	struct Entry
	{
		uint16_t first;
		Expression* second;
	};
	using const_iterator = const Entry*;

	ExpressionOffsets() = default;
	ExpressionOffsets(const ExpressionOffsets&) = delete;
	ExpressionOffsets& operator=(const ExpressionOffsets&) = delete;

	const_iterator begin() const { return Data; }
	const_iterator end() const { return Data + Count; }
	bool empty() const { return Count == 0; }
	size_t size() const { return Count; }
	const_iterator find(uint16_t offset) const
	{
		auto at = std::lower_bound(begin(), end(), offset, [](const Entry& entry, uint16_t key) { return entry.first < key; });
		return at != end() && at->first == offset ? at : end();
	}
	size_t count(uint16_t offset) const { return find(offset) != end() ? 1 : 0; }
	// The node at the offset; std::out_of_range when none is there.
	Expression* at(uint16_t offset) const
	{
		auto found = find(offset);
		if (found == end())
			throw std::out_of_range("No expression at this code offset");
		return found->second;
	}
	// A few stores where the offset goes at the end of the room already there, as nearly every one does.
	[[gnu::always_inline]] void Set(uint16_t offset, Expression* node)
	{
		if (Count < Capacity && (Count == 0 || Data[Count - 1].first < offset))
			Data[Count++] = Entry { offset, node };
		else
			SetElsewhere(offset, node);
	}

private:
	friend class Bytecode;

	// The entries go to room of the reader's until it is full; nothing is there yet.
	void Gather(Entry* room, uint32_t capacity)
	{
		Data = room;
		Capacity = capacity;
	}
	// Copies the entries into the expression arena and lets go of the reader's room and the grown block.
	void Keep(ExpressionArena& arena);
	void SetElsewhere(uint16_t offset, Expression* node);

	Entry* Data = nullptr;
	uint32_t Count = 0;
	uint32_t Capacity = 0;
	// The entries once they outgrow the reader's room, until they are kept.
	Array<Entry> Grown;
};

// The statements of one function's or state's code, read once from its in-memory script bytes into
// expression trees. The nodes live in the expression arena, so they outlive the Bytecode.
class Bytecode
{
public:
	Bytecode(const Array<uint8_t>& script, ::Package* package);

	// Reads one expression tree at the stream's position.
	Expression* ReadExpression(BytecodeStream& stream, int depth);

	// Makes a node in the arena and enters it in Offsets under the offset of its token.
	template<typename T>
	T* CreateExpression(uint16_t offset);

	// The root of every statement in code order; a root's position is its StatementIndex.
	Array<Expression*> Statements;
	// Every node of every statement by the code offset of its token.
	ExpressionOffsets Offsets;
	// The statement the node at a code offset roots; -1 when no node starts there or it roots no statement.
	int32_t StatementAt(uint16_t offset) const;

	// The statements translated for running directly (see ExpressionEvaluator::RunDirect), made on first need
	// and again when the native registry's generation moves.
	std::unique_ptr<DirectCode, DirectCodeDeleter> Direct;

	// Trees may nest 64 levels (depths 0 to 63).
	static constexpr int MaxDepth = 64;

private:
	template<typename T>
	Expression* ReadValueNode(BytecodeStream& stream, int depth, uint16_t offset);
	template<typename T>
	Expression* ReadVariableNode(BytecodeStream& stream, uint16_t offset);
	template<typename T, auto Read>
	Expression* ReadConstant(BytecodeStream& stream, uint16_t offset);
	template<typename T>
	Expression* ReadCast(BytecodeStream& stream, int depth, uint16_t offset);
	template<typename T>
	Expression* ReadNamedCall(BytecodeStream& stream, int depth, uint16_t offset);
	template<typename T>
	Expression* ReadTwoNodes(BytecodeStream& stream, int depth, uint16_t offset);
	template<typename T>
	Expression* ReadContextNode(BytecodeStream& stream, int depth, uint16_t offset);
	template<typename T>
	Expression* ReadStructCompare(BytecodeStream& stream, int depth, uint16_t offset);
	ExpressionList ReadArgs(BytecodeStream& stream, int depth);
	ExpressionList ReadLongArgs(BytecodeStream& stream, int depth, Expression* const* first, size_t count);
	Expression* ReadLabelTable(BytecodeStream& stream, uint16_t offset);
	Expression* ReadFunctionArguments(BytecodeStream& stream, uint16_t offset);
	Expression* ReadConstruct(BytecodeStream& stream, int depth, uint16_t offset);

	BytecodeFormat Format;
	// Where the nodes are made, looked up once for the whole code.
	ExpressionArena& Arena;
};
