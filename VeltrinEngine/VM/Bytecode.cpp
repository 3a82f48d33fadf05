/*
 * Reads script bytes into trees of expression nodes and links the jumps between the top-level
 * statements. The constructor calls ReadExpression until the bytes run out; that function picks a
 * layout by token and calls itself for the operands, with small templates serving the layouts that
 * several tokens share. Nodes live in the ExpressionArena, and each one is entered in Offsets
 * under the position of its token, through which a jump's byte offset can be turned into a
 * statement index. Format settles the tokens whose layout varies, and malformed code raises
 * through Exception::Throw.
 */
#include "VM/Bytecode.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "UObject/UFunction.h"
#include "Utils/Exception.h"
#include "VM/BytecodeStream.h"
#include "VM/Expression.h"
#include "VM/ExpressionArena.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <type_traits>

// Token 0x37 has no single meaning, so the running game decides how ReadExpression treats it. With
// None the token raises as unknown.
ConstructTokenForm GetConstructTokenForm()
{
	const GameLaunchInfo& info = GameLaunchInfo::Running();
	if (IsUnreal227(info))
		return ConstructTokenForm::Construct;
	if (IsHarryPotter(info))
		return ConstructTokenForm::DynArrayToInt;
	return ConstructTokenForm::None;
}

// The file version belongs to the package, while the form of token 0x37 belongs to the running
// game, so packages loaded in one run can differ in the first but not in the second.
BytecodeFormat BytecodeFormat::ForPackage(const Package* package)
{
	BytecodeFormat format;
	format.FileVersion = package->FileVersion;
	format.Construct = GetConstructTokenForm();
	return format;
}

const char* GetBytecodeTokenName(uint8_t token)
{
	// The table is built on the first call and never changed afterwards, so the returned pointers
	// stay valid for the rest of the run. A uint8_t index cannot leave the 256 entries.
	static const std::array<std::string, 256> names = [] {
		// An entry's position is its token value, so inserting or dropping one shifts the names
		// after it. A list shorter than 0x5B would leave null pointers, from which no std::string
		// can be built.
		static const char* const fixed[0x5B] = {
			"LocalVariable", "InstanceVariable", "DefaultVariable", "0x03", "Return", "Switch", "Jump", "JumpIfNot",
			"Stop", "Assert", "Case", "Nothing", "LabelTable", "GotoLabel", "EatString", "Let", "DynArrayElement", "New",
			"ClassContext", "MetaCast", "LetBool", "Unknown0x15", "EndFunctionParms", "Self", "Skip", "Context",
			"ArrayElement", "VirtualFunction", "FinalFunction", "IntConst", "FloatConst", "StringConst", "ObjectConst",
			"NameConst", "RotationConst", "VectorConst", "ByteConst", "IntZero", "IntOne", "True", "False", "NativeParm",
			"NoObject", "Unknown0x2b", "IntConstByte", "BoolVariable", "DynamicCast", "Iterator", "IteratorPop",
			"IteratorNext", "StructCmpEq", "StructCmpNe", "UnicodeStringConst", "0x35", "StructMember", "Construct",
			"GlobalFunction", "RotatorToVector", "ByteToInt", "ByteToBool", "ByteToFloat", "IntToByte", "IntToBool",
			"IntToFloat", "BoolToByte", "BoolToInt", "BoolToFloat", "FloatToByte", "FloatToInt", "FloatToBool",
			"Unknown0x46", "ObjectToBool", "NameToBool", "StringToByte", "StringToInt", "StringToBool", "StringToFloat",
			"StringToVector", "StringToRotator", "VectorToBool", "VectorToRotator", "RotatorToBool", "ByteToString",
			"IntToString", "BoolToString", "FloatToString", "ObjectToString", "NameToString", "VectorToString",
			"RotatorToString", "StringToName"
		};
		std::array<std::string, 256> table;
		char text[32];
		// The counter is an int because a uint8_t would wrap to 0 and never reach 256.
		for (int token = 0; token < 256; token++)
		{
			if (token < 0x5B)
				table[token] = fixed[token];
			else
			{
				// Token 0x5B becomes 0x5b, 0x61 becomes ExtendedNative61 and 0x80 becomes
				// Native80.
				const char* format = token < 0x60 ? "0x%02x" : token < 0x70 ? "ExtendedNative%02X" : "Native%02X";
				std::snprintf(text, sizeof(text), format, token);
				table[token] = text;
			}
		}
		return table;
	}();
	return names[token].c_str();
}

// The work runs in a fixed order: read and number the statements, move the offsets to the arena,
// then link the jumps. Linking has to wait for the end, because a forward jump names a statement
// that has not been read when the jump is.
Bytecode::Bytecode(const Array<uint8_t>& script, ::Package* package) : Format(BytecodeFormat::ForPackage(package)), Arena(ExpressionArena::Instance())
{
	BytecodeStream stream(script.data(), static_cast<uint32_t>(script.size()), package);
	// The offsets of most codes' nodes fit room on the stack; they are kept at their exact count once read.
	ExpressionOffsets::Entry offsetRoom[256];
	// The offsets are collected in this local array, so Keep has to run before the constructor
	// returns.
	Offsets.Gather(offsetRoom, static_cast<uint32_t>(std::size(offsetRoom)));
	// The roots are gathered first and stored at their exact count: growing the array root by root would
	// allocate several times for most codes. A longer code goes on growing in the array.
	Expression* gathered[64];
	size_t count = 0;
	// In a short code, the statement that starts at each offset (-1 where none does), for its jumps.
	constexpr size_t ShortCode = 1024;
	// An int16_t is wide enough: a statement takes at least one byte, so a short code has at most
	// 1024 of them and the highest index is 1023.
	int16_t startingAt[ShortCode];
	const bool shortCode = script.size() <= ShortCode;
	// Filling every byte with 0xFF makes each int16_t entry -1. Only the entries for the script's
	// own bytes are set; those beyond its size stay uninitialised and must not be read.
	if (shortCode)
		std::memset(startingAt, 0xFF, script.size() * sizeof(int16_t));
	// Each pass consumes at least the token byte, so the loop moves forward even for statements
	// without operands.
	for (int32_t index = 0; stream.Pos < stream.Size; index++)
	{
		uint32_t start = stream.Pos;
		Expression* root = ReadExpression(stream, 0);
		// Roots alone are numbered here; nested nodes keep the index they were created with.
		root->StatementIndex = index;
		if (shortCode)
			startingAt[start] = static_cast<int16_t>(index);
		// The first 64 roots stay in the local array; later ones go straight to Statements.
		if (count < std::size(gathered))
		{
			gathered[count++] = root;
			continue;
		}
		// This holds once, at the 65th root: the 64 gathered ones are copied over in order, with
		// room reserved for 128, before the new root follows them.
		if (Statements.empty())
		{
			Statements.reserve(2 * count);
			for (size_t i = 0; i < count; i++)
				Statements.push_back(gathered[i]);
		}
		Statements.push_back(root);
	}
	// Statements is still empty when the code had 64 roots or fewer. An empty script has a count
	// of 0 and keeps no statements.
	if (Statements.empty() && count > 0)
		Statements.AssignValues(gathered, count);
	Offsets.Keep(Arena);
	// Jump targets are looked up once, so a jump is one step in the statement loop. The target is the
	// statement whose root is the node at the offset (StatementAt); a short code has them in its table.
	auto targetOf = [&](uint16_t offset) {
		// Longer codes have no table, so their targets come from a search in Offsets.
		if (!shortCode)
			return StatementAt(offset);
		// An offset at or past the end gives -1, as does one inside a statement. The size test
		// also keeps the lookup out of the uninitialised part of the table.
		return offset < script.size() ? int32_t(startingAt[offset]) : -1;
	};
	// Only jumps that are statements themselves are linked; one nested inside another expression
	// would keep the Target it was created with.
	for (Expression* root : Statements)
	{
		if (root->Kind == ExpressionKind::Jump)
			static_cast<JumpExpression*>(root)->Target = targetOf(static_cast<JumpExpression*>(root)->Offset);
		else if (root->Kind == ExpressionKind::JumpIfNot)
			static_cast<JumpIfNotExpression*>(root)->Target = targetOf(static_cast<JumpIfNotExpression*>(root)->Offset);
	}
}

// Enters a node at its sorted place, or replaces the node already held for that offset. Entries
// stay in rising order without duplicates, which the binary search below depends on.
void ExpressionOffsets::SetElsewhere(uint16_t offset, Expression* node)
{
	if (Count == Capacity)
	{
		// The room is full: the entries move to a block twice its size.
		uint64_t capacity = 2 * uint64_t(Capacity) + 16;
		// The new capacity is worked out in 64 bits so that doubling cannot wrap before this test.
		// The added 16 lets even a capacity of 0 grow; 256 becomes 528.
		if (capacity > UINT32_MAX)
			throw std::bad_alloc();
		Array<Entry> grown;
		grown.resize(capacity);
		// Keep leaves Data null for an empty map, and memcpy must not be given a null pointer even
		// for zero bytes.
		if (Count > 0)
			std::memcpy(static_cast<void*>(grown.data()), static_cast<const void*>(Data), Count * sizeof(Entry));
		// Data may point into the old Grown block, so the entries had to be copied out before this
		// assignment releases it.
		Grown = std::move(grown);
		Data = Grown.data();
		Capacity = static_cast<uint32_t>(capacity);
	}
	Entry* last = Data + Count;
	// Finds the first entry whose offset is not below the new one. With entries 0, 3 and 9 and a
	// new offset of 5, that is the entry for 9, which then moves up one place.
	Entry* at = std::lower_bound(Data, last, offset, [](const Entry& entry, uint16_t key) { return entry.first < key; });
	if (at != last && at->first == offset)
	{
		at->second = node;
		return;
	}
	// Source and destination overlap, which memmove allows and memcpy does not. The growth step
	// above has made sure of one free entry at the end.
	std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at), static_cast<size_t>(last - at) * sizeof(Entry));
	*at = Entry { offset, node };
	Count++;
}

// Moves the entries to arena memory at their exact count, so the map no longer needs the room it
// was gathered in. Capacity then equals Count, so a new offset passed to SetElsewhere would first
// move everything to a fresh block.
void ExpressionOffsets::Keep(ExpressionArena& arena)
{
	Entry* kept = nullptr;
	if (Count > 0)
	{
		kept = static_cast<Entry*>(arena.Alloc(Count * sizeof(Entry), alignof(Entry)));
		std::memcpy(static_cast<void*>(kept), static_cast<const void*>(Data), Count * sizeof(Entry));
	}
	Data = kept;
	Capacity = Count;
	// The grown block is let go last, because until Data was redirected it could be the very
	// memory being copied.
	Grown = Array<Entry>();
}

// Gives -1 when no node was entered at the offset. For a nested node it gives that node's own
// StatementIndex, which the constructor does not set.
int32_t Bytecode::StatementAt(uint16_t offset) const
{
	auto found = Offsets.find(offset);
	return found != Offsets.end() && found->second ? found->second->StatementIndex : -1;
}

// Callers create a node before reading its operands, so a parent is entered ahead of its children
// and the offsets arrive in rising order.
template<typename T>
[[gnu::always_inline]] inline T* Bytecode::CreateExpression(uint16_t offset)
{
	T* node = Arena.New<T>();
	// Tokens are read in increasing offset order, so a node's key goes at the end of the map.
	Offsets.Set(offset, node);
	return node;
}

// Serves tokens followed by a single operand, which includes all the conversions. Passing depth +
// 1 is what lets ReadExpression stop code that is nested too deeply.
template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadValueNode(BytecodeStream& stream, int depth, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	node->Value = ReadExpression(stream, depth + 1);
	return node;
}

template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadVariableNode(BytecodeStream& stream, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	// The declared type of the node's Variable field chooses the read at compile time, so changing
	// that type in a node class also changes how its reference is read.
	if constexpr (std::is_same_v<decltype(node->Variable), UProperty*>)
		node->Variable = stream.ReadProperty();
	else
		node->Variable = stream.ReadObject();
	return node;
}

// Read is a pointer to one of the stream's member functions, fixed at compile time; it decides how
// many bytes the constant takes and must return something that Value can hold.
template<typename T, auto Read>
[[gnu::always_inline]] inline Expression* Bytecode::ReadConstant(BytecodeStream& stream, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	node->Value = (stream.*Read)();
	return node;
}

template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadCast(BytecodeStream& stream, int depth, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	// The class reference stands before the operand in the script, so it has to be read first.
	node->Class = stream.ReadClass();
	node->Value = ReadExpression(stream, depth + 1);
	return node;
}

template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadNamedCall(BytecodeStream& stream, int depth, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	node->Name = stream.ReadName();
	// The node's own depth is passed on, because ReadArgs adds the one level itself.
	node->Args = ReadArgs(stream, depth);
	return node;
}

template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadTwoNodes(BytecodeStream& stream, int depth, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	// The two kinds of node differ in their field names: those with a LeftSide take left then
	// right, the others take the index and then the array. Each read is its own statement, since
	// the order in which bytes are consumed must not be left to the compiler.
	if constexpr (requires { node->LeftSide; })
	{
		node->LeftSide = ReadExpression(stream, depth + 1);
		node->RightSide = ReadExpression(stream, depth + 1);
	}
	else
	{
		node->Index = ReadExpression(stream, depth + 1);
		node->Array = ReadExpression(stream, depth + 1);
	}
	return node;
}

template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadContextNode(BytecodeStream& stream, int depth, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	// The two sizes lie between the operands: the object expression, two bytes of SkipSize, one
	// byte of ValueSize, then the expression to evaluate on that object.
	node->Object = ReadExpression(stream, depth + 1);
	node->SkipSize = stream.ReadUInt16();
	node->ValueSize = stream.ReadUInt8();
	node->Context = ReadExpression(stream, depth + 1);
	return node;
}

template<typename T>
[[gnu::always_inline]] inline Expression* Bytecode::ReadStructCompare(BytecodeStream& stream, int depth, uint16_t offset)
{
	T* node = CreateExpression<T>(offset);
	// One struct reference serves both operands, which follow it directly.
	node->Struct = stream.ReadObject();
	node->Value1 = ReadExpression(stream, depth + 1);
	node->Value2 = ReadExpression(stream, depth + 1);
	return node;
}

// Expressions up to the 0x16 that ends an argument list, which is consumed. They are gathered here and stored
// once at their exact count: nearly every call has fewer arguments than the local room.
[[gnu::always_inline]] inline ExpressionList Bytecode::ReadArgs(BytecodeStream& stream, int depth)
{
	Expression* gathered[16];
	size_t count = 0;
	// Peeking leaves the token in place: an argument's first token is still there for
	// ReadExpression, and the closing 0x16 is consumed after the loop.
	while (stream.PeekToken() != 0x16)
	{
		// Sixteen arguments fit. The list moves on only when a seventeenth really follows, so a
		// call with exactly sixteen still ends here.
		if (count == std::size(gathered))
			return ReadLongArgs(stream, depth, gathered, count);
		gathered[count++] = ReadExpression(stream, depth + 1);
	}
	stream.ReadToken();
	return ExpressionList(gathered, count);
}

// The rest of a list longer than the local room, in a growing array.
ExpressionList Bytecode::ReadLongArgs(BytecodeStream& stream, int depth, Expression* const* first, size_t count)
{
	Array<Expression*> args;
	args.AssignValues(first, count);
	// The caller has only peeked at the next argument, so reading goes on with the seventeenth and
	// nothing is skipped.
	while (stream.PeekToken() != 0x16)
		args.push_back(ReadExpression(stream, depth + 1));
	stream.ReadToken();
	return ExpressionList(args.data(), args.size());
}

Expression* Bytecode::ReadLabelTable(BytecodeStream& stream, uint16_t offset)
{
	auto node = CreateExpression<LabelTableExpression>(offset);
	while (true)
	{
		LabelEntry entry;
		entry.Name = stream.ReadName();
		entry.Offset = stream.ReadInt32();
		// The test comes after both reads, so the offset that accompanies the closing None is
		// consumed as well; otherwise its four bytes would be taken for the next tokens.
		if (entry.Name.IsNone())
			break;
		node->Labels.push_back(entry);
	}
	return node;
}

Expression* Bytecode::ReadFunctionArguments(BytecodeStream& stream, uint16_t offset)
{
	auto node = CreateExpression<FunctionArgumentsExpression>(offset);
	while (true)
	{
		FunctionArgumentsEntry entry;
		entry.First = stream.ReadUInt8();
		// A zero first byte ends the list and has no second byte, so the test must come before the
		// next read.
		if (entry.First == 0)
			break;
		entry.Second = stream.ReadUInt8();
		node->Entries.push_back(entry);
	}
	return node;
}

Expression* Bytecode::ReadConstruct(BytecodeStream& stream, int depth, uint16_t offset)
{
	auto node = CreateExpression<ConstructExpression>(offset);
	node->Struct = stream.ReadObjectOf<UStruct>();
	// The count is not trusted for any allocation: each member reads its own bytes, so a count larger than
	// the script runs into the end of the bytes.
	int32_t count = stream.ReadInt32();
	// A count of zero or below gives a node without members.
	for (int32_t i = 0; i < count; i++)
	{
		ConstructMember member;
		member.Property = stream.ReadProperty();
		member.Value = ReadExpression(stream, depth + 1);
		node->Members.push_back(member);
	}
	return node;
}

// Being noreturn, this can close a switch case or a function that returns a value without a return
// after it.
[[noreturn]] static void ThrowUnknownToken()
{
	Exception::Throw("Unknown script bytecode token encountered");
}

// Reads one token with everything that belongs to it and leaves the stream at the token after
// that. The bytes carry no operand lengths to check against, so each case must read its fields in
// exactly the script's order; one wrong read makes all later bytes mean something else.
Expression* Bytecode::ReadExpression(BytecodeStream& stream, int depth)
{
	// Roots come in at depth 0 and each operand one deeper. The limit bounds the native stack,
	// which a long run of one-operand tokens could otherwise exhaust.
	if (depth >= MaxDepth)
		Exception::Throw("Bytecode parsing error");
	// Code offsets are 16 bits wide: a token past them could not be told apart from an earlier one, and
	// jumps to it would land elsewhere.
	if (stream.Pos > 0xFFFF)
		Exception::Throw("Bytecode parsing error");
	// The offset is taken before ReadToken advances the stream, so it names the token itself. The
	// check above makes the narrowing lossless.
	uint16_t offset = static_cast<uint16_t>(stream.Pos);
	uint8_t token = stream.ReadToken();

	switch (token)
	{
	case 0x00: return ReadVariableNode<LocalVariableExpression>(stream, offset);
	case 0x01: return ReadVariableNode<InstanceVariableExpression>(stream, offset);
	case 0x02: return ReadVariableNode<DefaultVariableExpression>(stream, offset);
	case 0x04:
	{
		auto node = CreateExpression<ReturnExpression>(offset);
		// Depending on the format, a return stands alone or carries a value. Reading a value that
		// is not there would swallow the following statement.
		if (Format.ReturnHasValue())
			node->Value = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x05:
	{
		auto node = CreateExpression<SwitchExpression>(offset);
		// The byte holds one less than Size: 0 gives 1 and 3 gives 4.
		node->Size = stream.ReadUInt8() + 1;
		node->Condition = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x06:
	{
		auto node = CreateExpression<JumpExpression>(offset);
		// Only the byte offset is known at this point; the constructor fills in Target once all
		// statements have been read.
		node->Offset = stream.ReadUInt16();
		return node;
	}
	case 0x07:
	{
		auto node = CreateExpression<JumpIfNotExpression>(offset);
		node->Offset = stream.ReadUInt16();
		node->Condition = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x08: return CreateExpression<StopExpression>(offset);
	case 0x09:
	{
		auto node = CreateExpression<AssertExpression>(offset);
		node->Line = stream.ReadUInt16();
		node->Condition = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x0A:
	{
		auto node = CreateExpression<CaseExpression>(offset);
		node->NextOffset = stream.ReadUInt16();
		// The default case has no value after its offset, so reading one would take the first
		// statement of its body.
		if (node->NextOffset != CaseExpression::DefaultCase)
			node->Value = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x0B: return CreateExpression<NothingExpression>(offset);
	case 0x0C: return ReadLabelTable(stream, offset);
	case 0x0D: return ReadValueNode<GotoLabelExpression>(stream, depth, offset);
	case 0x0E: return ReadValueNode<EatStringExpression>(stream, depth, offset);
	case 0x0F: return ReadTwoNodes<LetExpression>(stream, depth, offset);
	case 0x10: return ReadTwoNodes<DynArrayElementExpression>(stream, depth, offset);
	case 0x11:
	{
		auto node = CreateExpression<NewExpression>(offset);
		// Four operands follow in this fixed order, each a full expression of its own.
		node->Parent = ReadExpression(stream, depth + 1);
		node->Name = ReadExpression(stream, depth + 1);
		node->Flags = ReadExpression(stream, depth + 1);
		node->Class = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x12: return ReadContextNode<ClassContextExpression>(stream, depth, offset);
	case 0x13: return ReadCast<MetaCastExpression>(stream, depth, offset);
	case 0x14:
		// Token 0x14 has two unrelated layouts, an assignment of two operands or a list of byte
		// pairs, and the format alone tells them apart.
		if (Format.HasLetBool())
			return ReadTwoNodes<LetBoolExpression>(stream, depth, offset);
		return ReadFunctionArguments(stream, offset);
	case 0x15: return CreateExpression<Unknown0x15Expression>(offset);
	case 0x17: return CreateExpression<SelfExpression>(offset);
	case 0x18:
	{
		auto node = CreateExpression<SkipExpression>(offset);
		node->SkipSize = stream.ReadUInt16();
		node->Value = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x19: return ReadContextNode<ContextExpression>(stream, depth, offset);
	case 0x1A: return ReadTwoNodes<ArrayElementExpression>(stream, depth, offset);
	case 0x1B: return ReadNamedCall<VirtualFunctionExpression>(stream, depth, offset);
	case 0x1C:
	{
		auto node = CreateExpression<FinalFunctionExpression>(offset);
		// The call names its function by an object reference, where 0x1B and 0x38 carry a name;
		// the argument list is the same for all three.
		node->Function = stream.ReadObjectOf<UFunction>();
		node->Args = ReadArgs(stream, depth);
		return node;
	}
	case 0x1D: return ReadConstant<IntConstExpression, &BytecodeStream::ReadInt32>(stream, offset);
	case 0x1E: return ReadConstant<FloatConstExpression, &BytecodeStream::ReadFloat>(stream, offset);
	case 0x1F:
	{
		auto node = CreateExpression<StringConstExpression>(offset);
		// The copy puts the text in the arena with its node, so it does not depend on the buffer
		// the stream hands back.
		node->Value = ExpressionArena::Instance().CopyText(stream.ReadAnsiString());
		return node;
	}
	case 0x20: return ReadConstant<ObjectConstExpression, &BytecodeStream::ReadObject>(stream, offset);
	case 0x21: return ReadConstant<NameConstExpression, &BytecodeStream::ReadName>(stream, offset);
	case 0x22:
	{
		auto node = CreateExpression<RotationConstExpression>(offset);
		// Three 32-bit integers follow in the order pitch, yaw, roll.
		node->Value.Pitch = stream.ReadInt32();
		node->Value.Yaw = stream.ReadInt32();
		node->Value.Roll = stream.ReadInt32();
		return node;
	}
	case 0x23:
	{
		auto node = CreateExpression<VectorConstExpression>(offset);
		node->Value.x = stream.ReadFloat();
		node->Value.y = stream.ReadFloat();
		node->Value.z = stream.ReadFloat();
		return node;
	}
	case 0x24: return ReadConstant<ByteConstExpression, &BytecodeStream::ReadUInt8>(stream, offset);
	case 0x25: return CreateExpression<IntZeroExpression>(offset);
	case 0x26: return CreateExpression<IntOneExpression>(offset);
	case 0x27: return CreateExpression<TrueExpression>(offset);
	case 0x28: return CreateExpression<FalseExpression>(offset);
	case 0x29: return ReadVariableNode<NativeParmExpression>(stream, offset);
	case 0x2A: return CreateExpression<NoObjectExpression>(offset);
	case 0x2B:
	{
		auto node = CreateExpression<Unknown0x2bExpression>(offset);
		node->Byte = stream.ReadUInt8();
		node->Value = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x2C: return ReadConstant<IntConstByteExpression, &BytecodeStream::ReadUInt8>(stream, offset);
	case 0x2D:
	{
		auto node = CreateExpression<BoolVariableExpression>(offset);
		// The operand is a whole expression rather than a property reference as for 0x00 to 0x02,
		// so the bool may lie inside something else, such as a struct member.
		node->Variable = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x2E: return ReadCast<DynamicCastExpression>(stream, depth, offset);
	case 0x2F:
	{
		auto node = CreateExpression<IteratorExpression>(offset);
		node->Value = ReadExpression(stream, depth + 1);
		// Here the offset follows the operand, the reverse of JumpIfNot. It stays a byte offset,
		// as the constructor links only the two jump kinds.
		node->EndOffset = stream.ReadUInt16();
		return node;
	}
	case 0x30: return CreateExpression<IteratorPopExpression>(offset);
	case 0x31: return CreateExpression<IteratorNextExpression>(offset);
	case 0x32: return ReadStructCompare<StructCmpEqExpression>(stream, depth, offset);
	case 0x33: return ReadStructCompare<StructCmpNeExpression>(stream, depth, offset);
	case 0x34: return ReadConstant<UnicodeStringConstExpression, &BytecodeStream::ReadString>(stream, offset);
	case 0x36:
	{
		auto node = CreateExpression<StructMemberExpression>(offset);
		// The member comes first and the expression that yields the struct second.
		node->Field = stream.ReadProperty();
		node->Struct = ReadExpression(stream, depth + 1);
		return node;
	}
	case 0x37:
		if (Format.Construct == ConstructTokenForm::Construct)
			return ReadConstruct(stream, depth, offset);
		if (Format.Construct == ConstructTokenForm::DynArrayToInt)
			return ReadValueNode<DynArrayToIntExpression>(stream, depth, offset);
		// Without a known layout the length of the token is unknown too, so reading cannot go on
		// past it.
		ThrowUnknownToken();
	case 0x38: return ReadNamedCall<GlobalFunctionExpression>(stream, depth, offset);
	// The conversions.
	case 0x39: return ReadValueNode<RotatorToVectorExpression>(stream, depth, offset);
	// From here to 0x5A the layout is the same throughout, a single operand; the node type alone
	// records which conversion applies.
	case 0x3A: return ReadValueNode<ByteToIntExpression>(stream, depth, offset);
	case 0x3B: return ReadValueNode<ByteToBoolExpression>(stream, depth, offset);
	case 0x3C: return ReadValueNode<ByteToFloatExpression>(stream, depth, offset);
	case 0x3D: return ReadValueNode<IntToByteExpression>(stream, depth, offset);
	case 0x3E: return ReadValueNode<IntToBoolExpression>(stream, depth, offset);
	case 0x3F: return ReadValueNode<IntToFloatExpression>(stream, depth, offset);
	case 0x40: return ReadValueNode<BoolToByteExpression>(stream, depth, offset);
	case 0x41: return ReadValueNode<BoolToIntExpression>(stream, depth, offset);
	case 0x42: return ReadValueNode<BoolToFloatExpression>(stream, depth, offset);
	case 0x43: return ReadValueNode<FloatToByteExpression>(stream, depth, offset);
	case 0x44: return ReadValueNode<FloatToIntExpression>(stream, depth, offset);
	case 0x45: return ReadValueNode<FloatToBoolExpression>(stream, depth, offset);
	case 0x46: return ReadValueNode<Unknown0x46Expression>(stream, depth, offset);
	case 0x47: return ReadValueNode<ObjectToBoolExpression>(stream, depth, offset);
	case 0x48: return ReadValueNode<NameToBoolExpression>(stream, depth, offset);
	case 0x49: return ReadValueNode<StringToByteExpression>(stream, depth, offset);
	case 0x4A: return ReadValueNode<StringToIntExpression>(stream, depth, offset);
	case 0x4B: return ReadValueNode<StringToBoolExpression>(stream, depth, offset);
	case 0x4C: return ReadValueNode<StringToFloatExpression>(stream, depth, offset);
	case 0x4D: return ReadValueNode<StringToVectorExpression>(stream, depth, offset);
	case 0x4E: return ReadValueNode<StringToRotatorExpression>(stream, depth, offset);
	case 0x4F: return ReadValueNode<VectorToBoolExpression>(stream, depth, offset);
	case 0x50: return ReadValueNode<VectorToRotatorExpression>(stream, depth, offset);
	case 0x51: return ReadValueNode<RotatorToBoolExpression>(stream, depth, offset);
	case 0x52: return ReadValueNode<ByteToStringExpression>(stream, depth, offset);
	case 0x53: return ReadValueNode<IntToStringExpression>(stream, depth, offset);
	case 0x54: return ReadValueNode<BoolToStringExpression>(stream, depth, offset);
	case 0x55: return ReadValueNode<FloatToStringExpression>(stream, depth, offset);
	case 0x56: return ReadValueNode<ObjectToStringExpression>(stream, depth, offset);
	case 0x57: return ReadValueNode<NameToStringExpression>(stream, depth, offset);
	case 0x58: return ReadValueNode<VectorToStringExpression>(stream, depth, offset);
	case 0x59: return ReadValueNode<RotatorToStringExpression>(stream, depth, offset);
	case 0x5A: return ReadValueNode<StringToNameExpression>(stream, depth, offset);
	default:
		break;
	}

	// Tokens from 0x60 up have no case in the switch and are calls of native functions by number.
	if (token >= 0x60)
	{
		auto node = CreateExpression<NativeFunctionExpression>(offset);
		// Tokens 0x60 to 0x6F supply the high part and the next byte the low part: 0x61 followed
		// by 0x2C gives 256 + 44 = 300, and the highest index is 4095. From 0x70 up the token is
		// the index itself, so 0x80 gives 128 and takes no extra byte.
		node->NativeIndex = token < 0x70 ? (token - 0x60) * 256 + stream.ReadUInt8() : token;
		node->Args = ReadArgs(stream, depth);
		return node;
	}
	// 0x03, 0x16 outside an argument list, 0x35 and 0x5B to 0x5F.
	ThrowUnknownToken();
}
