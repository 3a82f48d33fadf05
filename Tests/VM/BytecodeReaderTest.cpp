/*
 * Feeds script bytes in their in-memory form, with four-byte references, to the bytecode reader
 * and checks the expression trees that come out. The bytes are written literally or built with an
 * assembler and read against a small package; a checking cast then gives access to the fields of
 * each node. The running game and the package's file version decide how some tokens are read, so
 * the game scope has to be in force before a script is read. Further tests cover the map from byte
 * offsets to nodes, jump targets, size and nesting limits, and the errors raised for damaged
 * input.
 */
#include "BytecodeTestSupport.h"

#include "VM/Expression.h"
#include "VM/ExpressionVisitor.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The position in this table is the kind number, so its order must match the numbering of the
	// kinds: 50 is RotatorToVector and 90 is Construct. An entry put in the middle shifts those
	// behind it, and the name checks for them fail.
	const char* const KindNames[91] = {
		"LocalVariable", "InstanceVariable", "DefaultVariable", "Return", "Switch", "Jump", "JumpIfNot", "Stop", "Assert",
		"Case", "Nothing", "LabelTable", "GotoLabel", "EatString", "Let", "DynArrayElement", "New", "ClassContext",
		"MetaCast", "LetBool", "Unknown0x15", "Self", "Skip", "Context", "ArrayElement", "IntConst", "FloatConst",
		"StringConst", "ObjectConst", "NameConst", "RotationConst", "VectorConst", "ByteConst", "IntZero", "IntOne",
		"True", "False", "NativeParm", "NoObject", "Unknown0x2b", "IntConstByte", "BoolVariable", "DynamicCast",
		"Iterator", "IteratorPop", "IteratorNext", "StructCmpEq", "StructCmpNe", "UnicodeStringConst", "StructMember",
		"RotatorToVector", "ByteToInt", "ByteToBool", "ByteToFloat", "IntToByte", "IntToBool", "IntToFloat", "BoolToByte",
		"BoolToInt", "BoolToFloat", "FloatToByte", "FloatToInt", "FloatToBool", "Unknown0x46", "ObjectToBool",
		"NameToBool", "StringToByte", "StringToInt", "StringToBool", "StringToFloat", "StringToVector",
		"StringToRotator", "VectorToBool", "VectorToRotator", "RotatorToBool", "ByteToString", "IntToString",
		"BoolToString", "FloatToString", "ObjectToString", "NameToString", "VectorToString", "RotatorToString",
		"StringToName", "DynArrayToInt", "VirtualFunction", "FinalFunction", "GlobalFunction", "NativeFunction",
		"FunctionArguments", "Construct"
	};

	// Records which operation each visit reached.
	class RecordingVisitor : public ExpressionVisitor
	{
	public:
		std::vector<int> Calls;

// One override is generated for each kind in the list, and it records the kind of its own
// parameter type, not that of the node it receives. A visit routed to the wrong overload therefore
// leaves the wrong number in Calls.
#define VE_RECORD_VISIT(name) \
	void Visit(name##Expression*) override { Calls.push_back(int(name##Expression::StaticKind)); }
		VE_EXPRESSION_KINDS(VE_RECORD_VISIT)
#undef VE_RECORD_VISIT
	};

	// A script that must read as exactly one root of the given kind number. The defaults suit most
	// tokens; a case overrides game, build or version when its token depends on them.
	struct TokenCase
	{
		std::vector<uint8_t> Bytes; // one statement
		int Kind;
		std::string Game = "UnrealTournament";
		int Build = 436;
		int Version = 69;
	};

	// Stands in for different operands that are four bytes wide: a null object reference, name 0
	// (None), a zero count, or one component of a rotation or vector.
	const std::vector<uint8_t> Ref0 = { 0, 0, 0, 0 };

	// Joins the parts in order, so that a four-byte operand can be placed between single bytes.
	std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
	{
		std::vector<uint8_t> out;
		for (const auto& part : parts)
			out.insert(out.end(), part.begin(), part.end());
		return out;
	}

	// Kinds 0 to 90 each occur at least once, which the first test checks. Some tokens appear
	// twice because their kind depends on the setting: 0x14 makes kind 19 at version 69 but 89 at
	// version 63, and 0x37 makes 84 in one game and 90 in another. Three forms of native call
	// share kind 88.
	std::vector<TokenCase> TokenCases()
	{
		std::vector<TokenCase> cases = {
			{ Cat({ { 0x00 }, Ref0 }), 0 },
			{ Cat({ { 0x01 }, Ref0 }), 1 },
			{ Cat({ { 0x02 }, Ref0 }), 2 },
			{ { 0x04, 0x0B }, 3 },
			{ { 0x05, 0x03, 0x0B }, 4 },
			{ { 0x06, 0x10, 0x00 }, 5 },
			{ { 0x07, 0x10, 0x00, 0x27 }, 6 },
			{ { 0x08 }, 7 },
			{ { 0x09, 0x05, 0x00, 0x27 }, 8 },
			{ { 0x0A, 0xFF, 0xFF }, 9 },
			{ { 0x0B }, 10 },
			{ Cat({ { 0x0C }, Ref0, Ref0 }), 11 },
			{ Cat({ { 0x0D, 0x21 }, Ref0 }), 12 },
			{ { 0x0E, 0x1F, 'a', 0 }, 13 },
			{ { 0x0F, 0x25, 0x26 }, 14 },
			{ { 0x10, 0x25, 0x2A }, 15 },
			{ { 0x11, 0x2A, 0x2A, 0x25, 0x2A }, 16 },
			{ { 0x12, 0x2A, 0x02, 0x00, 0x01, 0x25 }, 17 },
			{ Cat({ { 0x13 }, Ref0, { 0x2A } }), 18 },
			{ { 0x14, 0x25, 0x26 }, 19 },
			{ { 0x15 }, 20 },
			{ { 0x17 }, 21 },
			{ { 0x18, 0x02, 0x00, 0x25 }, 22 },
			{ { 0x19, 0x17, 0x02, 0x00, 0x01, 0x25 }, 23 },
			{ { 0x1A, 0x25, 0x2A }, 24 },
			{ { 0x1D, 1, 2, 3, 4 }, 25 },
			{ { 0x1E, 0, 0, 0x80, 0x3F }, 26 },
			{ { 0x1F, 'a', 0 }, 27 },
			{ Cat({ { 0x20 }, Ref0 }), 28 },
			{ Cat({ { 0x21 }, Ref0 }), 29 },
			{ Cat({ { 0x22 }, Ref0, Ref0, Ref0 }), 30 },
			{ Cat({ { 0x23 }, Ref0, Ref0, Ref0 }), 31 },
			{ { 0x24, 7 }, 32 },
			{ { 0x25 }, 33 },
			{ { 0x26 }, 34 },
			{ { 0x27 }, 35 },
			{ { 0x28 }, 36 },
			{ Cat({ { 0x29 }, Ref0 }), 37 },
			{ { 0x2A }, 38 },
			{ { 0x2B, 9, 0x25 }, 39 },
			{ { 0x2C, 9 }, 40 },
			{ { 0x2D, 0x25 }, 41 },
			{ Cat({ { 0x2E }, Ref0, { 0x2A } }), 42 },
			{ { 0x2F, 0x2A, 0x10, 0x00 }, 43 },
			{ { 0x30 }, 44 },
			{ { 0x31 }, 45 },
			{ Cat({ { 0x32 }, Ref0, { 0x25, 0x25 } }), 46 },
			{ Cat({ { 0x33 }, Ref0, { 0x25, 0x25 } }), 47 },
			{ { 0x34, 0x00, 0x00 }, 48 },
			{ Cat({ { 0x36 }, Ref0, { 0x2A } }), 49 },
			{ { 0x37, 0x25 }, 84, "HP", 0 },
			{ Cat({ { 0x1B }, Ref0, { 0x16 } }), 85 },
			{ Cat({ { 0x1C }, Ref0, { 0x16 } }), 86 },
			{ Cat({ { 0x38 }, Ref0, { 0x16 } }), 87 },
			{ { 0x70, 0x16 }, 88 },
			{ { 0x6F, 0x00, 0x16 }, 88 },
			{ { 0xFF, 0x16 }, 88 },
			{ { 0x14, 0x00 }, 89, "UnrealTournament", 436, 63 },
			{ Cat({ { 0x37 }, Ref0, Ref0 }), 90, "Unreal", 227 },
		};
		// The conversions, kinds 50 to 83 in token order.
		for (int token = 0x39; token <= 0x5A; token++)
			cases.push_back({ { uint8_t(token), 0x25 }, token - 7 });
		return cases;
	}
}

TEST(BytecodeReader, EveryTokenMakesItsNodeKindAndVisitsItsOwnOperation)
{
	std::vector<bool> seen(91, false);
	for (const TokenCase& c : TokenCases())
	{
		SCOPED_TRACE(testing::Message() << "token 0x" << std::hex << int(c.Bytes[0]) << " in " << c.Game);
		// Must come before the read, because the running game decides what token 0x37 means.
		RunningGameScope game(c.Game, c.Build);
		Package* package = MakeMemoryPackage(c.Version);
		auto code = ReadBytecode(package, c.Bytes);
		// A single statement shows that one tree used up the case's bytes; a byte left over would
		// start another statement or raise an error.
		ASSERT_EQ(code->Statements.size(), 1u);
		Expression* root = code->Statements[0];
		EXPECT_EQ(int(root->Kind), c.Kind);
		EXPECT_EQ(root->StatementIndex, 0);
		EXPECT_STREQ(GetExpressionKindName(root->Kind), KindNames[c.Kind]);
		EXPECT_EQ(code->Offsets.at(0), root);
		seen[c.Kind] = true;

		// One operation, the one numbered by the kind; children are not visited.
		RecordingVisitor visitor;
		root->Visit(&visitor);
		EXPECT_EQ(visitor.Calls, std::vector<int>{ c.Kind });
	}
	for (int kind = 0; kind < 91; kind++)
		EXPECT_TRUE(seen[kind]) << "kind " << kind;
}

TEST(BytecodeReader, NamesEveryToken)
{
	// Tokens without a name come back as lowercase hex, such as 0x5b, while native calls carry
	// uppercase digits, such as NativeFF. The gap at 0x5B to 0x5F lies between the last conversion
	// and the first extended native call.
	const std::vector<std::pair<int, std::string>> names = {
		{ 0x00, "LocalVariable" }, { 0x03, "0x03" }, { 0x04, "Return" }, { 0x14, "LetBool" }, { 0x15, "Unknown0x15" },
		{ 0x16, "EndFunctionParms" }, { 0x1B, "VirtualFunction" }, { 0x35, "0x35" }, { 0x37, "Construct" },
		{ 0x38, "GlobalFunction" }, { 0x39, "RotatorToVector" }, { 0x46, "Unknown0x46" }, { 0x5A, "StringToName" },
		{ 0x5B, "0x5b" }, { 0x5F, "0x5f" }, { 0x60, "ExtendedNative60" }, { 0x6F, "ExtendedNative6F" },
		{ 0x70, "Native70" }, { 0x92, "Native92" }, { 0xFF, "NativeFF" },
	};
	for (const auto& [token, name] : names)
		EXPECT_EQ(GetBytecodeTokenName(uint8_t(token)), name) << token;
	// A token that makes a node is named by its class.
	for (const TokenCase& c : TokenCases())
	{
		// Left out are tokens whose name can differ from the class of their node: native calls
		// from 0x60 up, which are named by their number, 0x37, which makes DynArrayToInt in one
		// game, and the version 63 case, where 0x14 makes FunctionArguments.
		if (c.Bytes[0] < 0x60 && c.Bytes[0] != 0x37 && c.Version == 69)
		{
			EXPECT_STREQ(GetBytecodeTokenName(c.Bytes[0]), KindNames[c.Kind]) << int(c.Bytes[0]);
		}
	}
}

namespace
{
	// Checks the node's kind before casting. A mismatch is a non-fatal failure and gives null, so
	// a test that must not go on has to assert the result itself. Calls whose result is dropped
	// serve purely as a check of the kind.
	template<typename T>
	T* As(Expression* node)
	{
		EXPECT_NE(node, nullptr);
		if (!node)
			return nullptr;
		EXPECT_EQ(node->Kind, T::StaticKind);
		return node->Kind == T::StaticKind ? static_cast<T*>(node) : nullptr;
	}

	// Keeps the map's own iteration order. The lists it is compared with are written in ascending
	// order, so the comparison relies on the map being ordered by offset.
	std::vector<uint16_t> Keys(const Bytecode& code)
	{
		std::vector<uint16_t> keys;
		for (const auto& entry : code.Offsets)
			keys.push_back(entry.first);
		return keys;
	}

	// Members are built in the order written, so the game scope is entered before the package is
	// made and left after the package is gone. Scripts refer to names by index: 1 is A, 2 is B and
	// 3 is Tick.
	struct ReaderTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		ManagedMemoryPackage Memory{ 69, { "None", "A", "B", "Tick" } };
		Package* Pkg = Memory.Pkg;
	};
}

TEST_F(ReaderTest, EmptyScriptHasNoStatements)
{
	// No bytes at all is a valid script. The end of the data is an error inside a statement, not
	// between two.
	auto code = ReadBytecode(Pkg, std::vector<uint8_t>{});
	EXPECT_EQ(code->Statements.size(), 0u);
	EXPECT_TRUE(code->Offsets.empty());
}

TEST_F(ReaderTest, MapsTheOffsetOfEveryNodeAndNumbersTheRoots)
{
	// x = native 0x92(byte 5, 1); then two Nothing statements.
	BytecodeAssembler a;
	// Byte layout: Let at 0, the byte constant at 1 with its operand at 2, the call at 3, IntConst
	// at 4 with its value in 5 to 8, IntOne at 9 and the end of the arguments at 10.
	a.Token(Op::Let).Token(Op::IntConstByte).U8(5).Native(0x92).Token(Op::IntConst).I32(7).Token(Op::IntOne).EndParms();
	a.Token(Op::Nothing).Token(Op::Nothing);
	auto code = ReadBytecode(Pkg, a);

	ASSERT_EQ(code->Statements.size(), 3u);
	auto let = As<LetExpression>(code->Statements[0]);
	ASSERT_TRUE(let);
	EXPECT_EQ(As<IntConstByteExpression>(let->LeftSide)->Value, 5);
	auto call = As<NativeFunctionExpression>(let->RightSide);
	ASSERT_TRUE(call);
	EXPECT_EQ(call->NativeIndex, 0x92);
	ASSERT_EQ(call->Args.size(), 2u);
	EXPECT_EQ(As<IntConstExpression>(call->Args[0])->Value, 7);
	As<IntOneExpression>(call->Args[1]);

	// The closing 0x16 at 10 makes no node.
	EXPECT_EQ(Keys(*code), (std::vector<uint16_t>{ 0, 1, 3, 4, 9, 11, 12 }));
	EXPECT_EQ(code->Offsets.at(3), call);
	// Roots are numbered by their place in the script; a node inside a statement keeps -1.
	EXPECT_EQ(call->Args[0]->StatementIndex, -1);
	EXPECT_EQ(code->Statements[1]->StatementIndex, 1);
	EXPECT_EQ(code->Statements[2]->StatementIndex, 2);
}

TEST_F(ReaderTest, FindsEachJumpTargetAmongTheStatementsOfShortAndLongCodes)
{
	// A jump's target is the statement whose root starts at its offset, else -1 (a node inside a statement,
	// an operand byte, past the end). Codes of a few statements, of more than fit the reader's first room for
	// roots and node offsets, and of more bytes than its table of statement starts covers.
	for (int filler : { 0, 100, 300, 1100 })
	{
		SCOPED_TRACE(filler);
		BytecodeAssembler a;
		std::vector<uint16_t> starts;
		// Notes where the next root will start and hands back the assembler to append it. It must
		// be called once per root, before the root's token is written, or starts no longer lines
		// up with the statements read.
		auto statement = [&] { starts.push_back(static_cast<uint16_t>(a.Bytes.size())); return &a; };
		// The first jump takes bytes 0 to 2 and the conditional jump bytes 3 to 6, so the filler
		// starts at 7. The jump behind the filler starts at 7 + filler, which is also its own
		// target.
		const uint16_t firstNothing = 7, selfJump = static_cast<uint16_t>(7 + filler);
		statement()->Token(Op::Jump).U16(firstNothing);
		statement()->Token(Op::JumpIfNot).U16(6).Token(Op::True);
		for (int i = 0; i < filler; i++)
			statement()->Token(Op::Nothing);
		statement()->Token(Op::Jump).U16(selfJump);
		statement()->Token(Op::Jump).U16(0xFFFF);
		statement()->Token(Op::JumpIfNot).U16(0).Token(Op::True);
		statement()->Token(Op::Jump).U16(1);
		auto code = ReadBytecode(Pkg, a);

		ASSERT_EQ(code->Statements.size(), starts.size());
		// Every root is under its offset, and so is each condition.
		EXPECT_EQ(code->Offsets.size(), starts.size() + 2);
		for (size_t i = 0; i < starts.size(); i++)
			EXPECT_EQ(code->Offsets.at(starts[i]), code->Statements[i]) << i;
		size_t last = starts.size() - 1;
		// Both branches come to 2. Without filler there are six statements and last is 5, so the
		// jump to itself is statement 2 and stands at offset 7 in place of the first Nothing.
		int32_t firstNothingStatement = filler > 0 ? 2 : int32_t(last - 3);
		// Three of these find no statement: offset 6 is the True inside statement 1, 0xFFFF lies
		// past the end, and 1 is an operand byte of the first jump. The jump to itself and the
		// jump back to 0 show that a target need not lie ahead.
		std::vector<std::pair<size_t, int32_t>> targets = {
			{ 0, firstNothingStatement }, { 1, -1 }, { last - 3, int32_t(last - 3) }, { last - 2, -1 }, { last - 1, 0 }, { last, -1 }
		};
		for (auto [index, target] : targets)
		{
			Expression* root = code->Statements[index];
			int32_t found = root->Kind == ExpressionKind::Jump ? As<JumpExpression>(root)->Target : As<JumpIfNotExpression>(root)->Target;
			uint16_t offset = root->Kind == ExpressionKind::Jump ? As<JumpExpression>(root)->Offset : As<JumpIfNotExpression>(root)->Offset;
			EXPECT_EQ(found, target) << "statement " << index;
			// The target stored while reading and a lookup by offset afterwards must agree, also
			// when both are -1.
			EXPECT_EQ(found, code->StatementAt(offset)) << "statement " << index;
		}
	}
}

TEST_F(ReaderTest, KeepsEveryArgumentOfShortAndLongListsInOrder)
{
	// Lists up to and past the room the reader gathers arguments in, each with a call of its own among them.
	for (int count : { 1, 16, 17, 40 })
	{
		SCOPED_TRACE(count);
		BytecodeAssembler a;
		a.Native(0x92);
		for (int i = 0; i < count; i++)
		{
			// The nested call sits in the middle: at index 8 of 17, and at 0 when there is one
			// argument. Its values 200 and 201 are higher than the outer ones, which reach 39 at
			// most, so an argument that strayed from one list into the other would be noticed.
			if (i == count / 2)
				a.Native(0x93).Token(Op::IntConstByte).U8(200).Token(Op::IntConstByte).U8(201).EndParms();
			else
				a.Token(Op::IntConstByte).U8(uint8_t(i));
		}
		a.EndParms();
		auto code = ReadBytecode(Pkg, a);
		ASSERT_EQ(code->Statements.size(), 1u);
		auto call = As<NativeFunctionExpression>(code->Statements[0]);
		ASSERT_TRUE(call);
		ASSERT_EQ(call->Args.size(), size_t(count));
		for (int i = 0; i < count; i++)
		{
			if (i != count / 2)
			{
				EXPECT_EQ(As<IntConstByteExpression>(call->Args[i])->Value, i);
				continue;
			}
			auto inner = As<NativeFunctionExpression>(call->Args[i]);
			ASSERT_TRUE(inner);
			ASSERT_EQ(inner->Args.size(), 2u);
			EXPECT_EQ(As<IntConstByteExpression>(inner->Args[0])->Value, 200);
			EXPECT_EQ(As<IntConstByteExpression>(inner->Args[1])->Value, 201);
		}
	}
}

TEST_F(ReaderTest, NumbersNativeCallsByTheirToken)
{
	struct Case
	{
		std::vector<uint8_t> Bytes;
		int NativeIndex;
	};
	// For tokens 0x60 to 0x6F the low four bits are the high part of the index and the next byte
	// is the low part: 0x61 0x05 gives 1 * 256 + 5 = 261, and 0x6F 0xFF gives 15 * 256 + 255 =
	// 0xFFF. The token 0x70 is the index itself, 112. The 0x60 case shows that the two-byte form
	// can also hold an index below 256.
	const std::vector<Case> cases = {
		{ { 0x61, 0x05, 0x16 }, 261 },
		{ { 0x70, 0x16 }, 112 },
		{ { 0x60, 0x20, 0x16 }, 32 },
		{ { 0x6F, 0xFF, 0x16 }, 0xFFF },
	};
	for (const Case& c : cases)
	{
		auto code = ReadBytecode(Pkg, c.Bytes);
		ASSERT_EQ(code->Statements.size(), 1u);
		auto call = As<NativeFunctionExpression>(code->Statements[0]);
		ASSERT_TRUE(call);
		EXPECT_EQ(call->NativeIndex, c.NativeIndex);
		EXPECT_EQ(call->Args.size(), 0u);
	}
}

TEST_F(ReaderTest, ReadsTheOperandsIntoTheirFields)
{
	BytecodeAssembler a;
	// The byte is stored one higher: 3 in the script is expected as Size 4.
	a.Token(Op::Switch).U8(3).Token(Op::IntZero);
	a.Token(Op::JumpIfNot).U16(0x1234).Token(Op::True);
	a.Token(Op::Assert).U16(77).Token(Op::False);
	a.Token(Op::Case).U16(40).Token(Op::ByteConst).U8(200);
	// An offset of 0xFFFF ends the case without an expression. Reading one here would swallow the
	// Context statement that follows, and the count of 18 statements would no longer hold.
	a.Token(Op::Case).U16(0xFFFF);
	a.Token(Op::Context).Token(Op::Self).U16(9).U8(4).Token(Op::NoObject);
	a.Token(Op::Skip).U16(3).Token(Op::IntOne);
	a.Token(Op::Unknown0x2b).U8(0xAB).Token(Op::IntZero);
	// The end offset stands behind the whole call, closing token included, so the nested
	// expression has to be read to its end before the offset can be taken.
	a.Token(Op::Iterator).Native(0x130).EndParms().U16(0x0200);
	a.Token(Op::FloatConst).Float(-2.5f);
	a.Token(Op::StringConst).String("Hi\xE9");
	a.Token(Op::UnicodeStringConst).UnicodeString(u"A\u00E9");
	a.Token(Op::NameConst).Name(2);
	a.Token(Op::RotationConst).I32(-1).I32(16384).I32(65536);
	a.Token(Op::VectorConst).Float(1.0f).Float(-2.0f).Float(0.5f);
	a.Token(Op::VirtualFunction).Name(3).Token(Op::IntOne).EndParms();
	a.Token(Op::GlobalFunction).Name(1).EndParms();
	a.Token(Op::Unknown0x15);
	auto code = ReadBytecode(Pkg, a);
	ASSERT_EQ(code->Statements.size(), 18u);
	const auto& s = code->Statements;

	EXPECT_EQ(As<SwitchExpression>(s[0])->Size, 4);
	As<IntZeroExpression>(As<SwitchExpression>(s[0])->Condition);
	EXPECT_EQ(As<JumpIfNotExpression>(s[1])->Offset, 0x1234);
	As<TrueExpression>(As<JumpIfNotExpression>(s[1])->Condition);
	EXPECT_EQ(As<AssertExpression>(s[2])->Line, 77);
	EXPECT_EQ(As<CaseExpression>(s[3])->NextOffset, 40);
	EXPECT_EQ(As<ByteConstExpression>(As<CaseExpression>(s[3])->Value)->Value, 200);
	EXPECT_EQ(As<CaseExpression>(s[4])->NextOffset, 0xFFFF);
	EXPECT_EQ(As<CaseExpression>(s[4])->Value, nullptr);
	auto context = As<ContextExpression>(s[5]);
	As<SelfExpression>(context->Object);
	EXPECT_EQ(context->SkipSize, 9);
	EXPECT_EQ(context->ValueSize, 4);
	As<NoObjectExpression>(context->Context);
	EXPECT_EQ(As<SkipExpression>(s[6])->SkipSize, 3);
	EXPECT_EQ(As<Unknown0x2bExpression>(s[7])->Byte, 0xAB);
	auto iterator = As<IteratorExpression>(s[8]);
	EXPECT_EQ(As<NativeFunctionExpression>(iterator->Value)->NativeIndex, 0x130);
	EXPECT_EQ(iterator->EndOffset, 0x0200);
	EXPECT_EQ(As<FloatConstExpression>(s[9])->Value, -2.5f);
	// The byte 0xE9 is kept as it stands, with no conversion to another encoding. The 16-bit units
	// of the constant after it are widened into a std::wstring instead.
	EXPECT_EQ(As<StringConstExpression>(s[10])->Value, "Hi\xE9");
	EXPECT_EQ(As<UnicodeStringConstExpression>(s[11])->Value, std::wstring(L"A\u00E9"));
	EXPECT_EQ(As<NameConstExpression>(s[12])->Value.ToString(), "B");
	auto rotation = As<RotationConstExpression>(s[13])->Value;
	EXPECT_EQ(rotation, Rotator(-1, 16384, 65536));
	auto vector = As<VectorConstExpression>(s[14])->Value;
	EXPECT_EQ(vector, vec3(1.0f, -2.0f, 0.5f));
	auto virtualCall = As<VirtualFunctionExpression>(s[15]);
	// The name table holds Tick, so this match also shows that names compare without regard to
	// case.
	EXPECT_EQ(virtualCall->Name, NameString("tick"));
	EXPECT_EQ(virtualCall->Args.size(), 1u);
	EXPECT_EQ(As<GlobalFunctionExpression>(s[16])->Name.ToString(), "A");
	EXPECT_EQ(As<Unknown0x15Expression>(s[17])->Value, nullptr);
}

// A string constant's text is the node's own: it stays when the code it was read from is changed or gone.
TEST_F(ReaderTest, StringConstantsKeepTheirTextApartFromTheCode)
{
	// Together with the empty and the one-character string this covers text stored inside a
	// std::string and text that typical implementations put on the heap.
	const std::string longText = "a text longer than any string keeps in place";
	BytecodeAssembler a;
	a.Token(Op::StringConst).String("");
	a.Token(Op::StringConst).String(longText);
	a.Token(Op::StringConst).String("x");
	Array<uint8_t> script = ToArray(a.Bytes);
	// Built directly from a local array, so that the test can change those bytes after the read.
	Bytecode code(script, Pkg);
	// A node that still pointed into the script would show question marks from here on.
	std::fill(script.begin(), script.end(), uint8_t('?'));
	ASSERT_EQ(code.Statements.size(), 3u);
	EXPECT_EQ(As<StringConstExpression>(code.Statements[0])->Value, "");
	EXPECT_EQ(As<StringConstExpression>(code.Statements[1])->Value, longText);
	EXPECT_EQ(As<StringConstExpression>(code.Statements[2])->Value, "x");
}

TEST_F(ReaderTest, ReadsLabelTablesUpToTheirNoneEntry)
{
	BytecodeAssembler a;
	// Name 0 is None and closes the table. Its entry is not listed as a label, so three written
	// entries give two labels.
	a.Token(Op::LabelTable).Label(1, 10).Label(2, 20).Label(0, 99);
	// A table made of its closing entry alone is valid and has no labels.
	a.Token(Op::LabelTable).Label(0, 5);
	a.Token(Op::Nothing);
	auto code = ReadBytecode(Pkg, a);
	ASSERT_EQ(code->Statements.size(), 3u);
	auto labels = As<LabelTableExpression>(code->Statements[0]);
	ASSERT_EQ(labels->Labels.size(), 2u);
	EXPECT_EQ(labels->Labels[0].Name.ToString(), "A");
	EXPECT_EQ(labels->Labels[0].Offset, 10);
	EXPECT_EQ(labels->Labels[1].Offset, 20);
	EXPECT_EQ(As<LabelTableExpression>(code->Statements[1])->Labels.size(), 0u);
	// The None entry's offset was consumed.
	EXPECT_EQ(code->Statements[2]->Kind, ExpressionKind::Nothing);
}

TEST(BytecodeReaderVersions, ReturnAndLetBoolFollowTheFileVersion)
{
	RunningGameScope game("UnrealTournament", 436);

	// At version 61 a return has no operand, so 0x0B becomes a statement of its own. At 62 the
	// same two bytes are one Return with Nothing as its value.
	auto v61 = ReadBytecode(MakeMemoryPackage(61), std::vector<uint8_t>{ 0x04, 0x0B });
	ASSERT_EQ(v61->Statements.size(), 2u);
	EXPECT_EQ(As<ReturnExpression>(v61->Statements[0])->Value, nullptr);
	EXPECT_EQ(v61->Statements[1]->Kind, ExpressionKind::Nothing);

	auto v62 = ReadBytecode(MakeMemoryPackage(62), std::vector<uint8_t>{ 0x04, 0x0B });
	ASSERT_EQ(v62->Statements.size(), 1u);
	As<NothingExpression>(As<ReturnExpression>(v62->Statements[0])->Value);

	// Pairs run until a zero stands where the first byte of a pair would be: 04 01, then 2A 07,
	// then 00. The 0x0B behind it is the second statement.
	auto v63 = ReadBytecode(MakeMemoryPackage(63), std::vector<uint8_t>{ 0x14, 0x04, 0x01, 0x2A, 0x07, 0x00, 0x0B });
	ASSERT_EQ(v63->Statements.size(), 2u);
	auto pairs = As<FunctionArgumentsExpression>(v63->Statements[0]);
	ASSERT_EQ(pairs->Entries.size(), 2u);
	EXPECT_EQ(pairs->Entries[0].First, 4);
	EXPECT_EQ(pairs->Entries[0].Second, 1);
	EXPECT_EQ(pairs->Entries[1].First, 0x2A);
	EXPECT_EQ(pairs->Entries[1].Second, 7);

	// One version later the same token takes two expressions, a left and a right side, and no
	// closing byte.
	auto v64 = ReadBytecode(MakeMemoryPackage(64), std::vector<uint8_t>{ 0x14, 0x25, 0x27 });
	ASSERT_EQ(v64->Statements.size(), 1u);
	auto letBool = As<LetBoolExpression>(v64->Statements[0]);
	As<IntZeroExpression>(letBool->LeftSide);
	As<TrueExpression>(letBool->RightSide);
}

TEST(BytecodeReaderVersions, Token37FollowsTheRunningGame)
{
	// The token, a null struct reference and a member count of zero, nine bytes in all.
	const std::vector<uint8_t> construct = { 0x37, 0, 0, 0, 0, 0, 0, 0, 0 };
	{
		RunningGameScope game("Unreal", 227);
		auto code = ReadBytecode(MakeMemoryPackage(69), construct);
		auto node = As<ConstructExpression>(code->Statements[0]);
		EXPECT_EQ(node->Struct, nullptr);
		EXPECT_EQ(node->Members.size(), 0u);
		// A count larger than the script runs into its end.
		EXPECT_EQ(ErrorOf([] { ReadBytecode(MakeMemoryPackage(69), std::vector<uint8_t>{ 0x37, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0x25 }); }),
			"BytecodeStream::ReadBytes: Unexpected end of file in MemPkg");
	}
	{
		RunningGameScope game("HP", 0);
		// In this game the token is a conversion with one operand, so two bytes make a complete
		// statement.
		auto code = ReadBytecode(MakeMemoryPackage(69), std::vector<uint8_t>{ 0x37, 0x26 });
		As<IntOneExpression>(As<DynArrayToIntExpression>(code->Statements[0])->Value);
	}
	// The game test is exact: other builds, other games and other spellings know no token 0x37.
	const std::vector<std::pair<std::string, int>> others = { { "Unreal", 226 }, { "UnrealTournament", 227 }, { "unreal", 227 }, { "hp", 0 } };
	for (const auto& [name, build] : others)
	{
		RunningGameScope game(name, build);
		EXPECT_EQ(ErrorOf([&] { ReadBytecode(MakeMemoryPackage(69), construct); }), "Unknown script bytecode token encountered") << name << build;
	}
}

TEST_F(ReaderTest, RaisesOnDamagedScripts)
{
	// The text put in front of this names the stream call that ran out of bytes, so a case also
	// pins down where in the tree the reading stopped.
	const std::string end = ": Unexpected end of file in MemPkg";
	struct Case
	{
		std::vector<uint8_t> Bytes;
		std::string Error;
	};
	// A lone 0x16 is refused because it closes an argument list and cannot start a statement. A
	// call without it fails in PeekToken, while a missing operand expression fails in ReadToken.
	// The label table holds one whole entry but no None entry, so the reader goes on to a second
	// one and runs out. The last three cases point outside the package's tables: name 9 where
	// there are four names, object reference 1 with no object added to the package, and -2, which
	// refers to an import.
	const std::vector<Case> cases = {
		{ { 0x03 }, "Unknown script bytecode token encountered" },
		{ { 0x16 }, "Unknown script bytecode token encountered" },
		{ { 0x35 }, "Unknown script bytecode token encountered" },
		{ { 0x5B }, "Unknown script bytecode token encountered" },
		{ { 0x5F }, "Unknown script bytecode token encountered" },
		{ { 0x0F, 0x25, 0x03 }, "Unknown script bytecode token encountered" },
		// A call without its closing 0x16.
		{ { 0x70, 0x25 }, "BytecodeStream::PeekToken" + end },
		{ { 0x0F, 0x25 }, "BytecodeStream::ReadToken" + end },
		{ { 0x1D, 1, 2, 3 }, "BytecodeStream::ReadBytes" + end },
		{ { 0x1F, 'a', 'b' }, "BytecodeStream::ReadBytes" + end },
		{ { 0x34, 0x41, 0x00, 0x00 }, "BytecodeStream::ReadBytes" + end },
		{ { 0x61 }, "BytecodeStream::ReadBytes" + end },
		{ { 0x0C, 1, 0, 0, 0, 10, 0, 0, 0 }, "BytecodeStream::ReadBytes" + end },
		{ { 0x21, 9, 0, 0, 0 }, "Name index out of bounds!: MemPkg" },
		{ { 0x20, 1, 0, 0, 0 }, "Invalid object reference" },
		{ { 0x00, 0xFE, 0xFF, 0xFF, 0xFF }, "Import table entry out of bounds!: MemPkg" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "token 0x" << std::hex << int(c.Bytes[0]));
		EXPECT_EQ(ErrorOf([&] { ReadBytecode(Pkg, c.Bytes); }), c.Error);
	}
}

TEST_F(ReaderTest, AcceptsSixtyFourLevelsOfNesting)
{
	// Each level but the last is a one-byte conversion, so 64 levels are 63 conversions around an
	// IntZero: 64 nodes at offsets 0 to 63.
	auto nested = [](int levels) {
		BytecodeAssembler a;
		for (int i = 1; i < levels; i++)
			a.Token(Op::RotatorToVector);
		a.Token(Op::IntZero);
		return a;
	};
	auto code = ReadBytecode(Pkg, nested(64));
	EXPECT_EQ(code->Offsets.size(), 64u);
	// The innermost constant counts as a level too, so one more conversion around the same
	// constant goes over the limit.
	EXPECT_EQ(ErrorOf([&] { ReadBytecode(Pkg, nested(65)); }), "Bytecode parsing error");
}

TEST_F(ReaderTest, RefusesTokensBeyondSixteenBitOffsets)
{
	// One string statement fills the bytes up to 0xFFFF; a statement may still start there.
	BytecodeAssembler a;
	// One token byte, 65533 characters and the closing zero make 65535 bytes. The next token
	// therefore starts at 0xFFFF, the highest offset a 16-bit key can hold.
	a.Token(Op::StringConst).Fill(0xFFFF - 2, 'x').U8(0);
	ASSERT_EQ(a.Offset(), 0xFFFF);
	a.Token(Op::IntZero);
	auto code = ReadBytecode(Pkg, a);
	EXPECT_EQ(code->Statements.size(), 2u);
	EXPECT_EQ(code->Offsets.at(0xFFFF), code->Statements[1]);

	// A token at 0x10000 would share the key of the first one, and jumps to either would go astray.
	a.Token(Op::IntOne);
	EXPECT_EQ(ErrorOf([&] { ReadBytecode(Pkg, a); }), "Bytecode parsing error");
}

TEST_F(ReaderTest, ResolvesReferencesAndChecksTheirClass)
{
	UIntProperty* p = NewProperty<UIntProperty>("P");
	UIntProperty* q = NewProperty<UIntProperty>("Q");
	UFunction* function = NewField<UFunction>("Fire");
	UClass* cls = MakeClass("Pawn", nullptr, {});
	// The scripts name objects by the references returned here, so the objects have to be in the
	// package before the operands are assembled.
	int32_t pRef = AddExportObject(Pkg, p);
	int32_t qRef = AddExportObject(Pkg, q);
	int32_t functionRef = AddExportObject(Pkg, function);
	int32_t classRef = AddExportObject(Pkg, cls);

	// p = native 146(q, 1)
	BytecodeAssembler a;
	// Byte layout: Let at 0, LocalVariable at 1 with its reference in 2 to 5, the call at 6,
	// LocalVariable at 7 with its reference in 8 to 11, IntOne at 12 and the end of the arguments
	// at 13.
	a.Token(Op::Let).Token(Op::LocalVariable).Object(pRef).Native(0x92).Token(Op::LocalVariable).Object(qRef).Token(Op::IntOne).EndParms();
	ASSERT_EQ(a.Bytes.size(), 14u);
	a.Token(Op::FinalFunction).Object(functionRef).EndParms();
	// ObjectConst accepts the function here, while LocalVariable refuses the same reference
	// further down: the check depends on what the operand is for.
	a.Token(Op::MetaCast).Object(classRef).Token(Op::ObjectConst).Object(functionRef);
	// Reference 0 means no object. It reads as null and passes, although the operand expects a
	// property.
	a.Token(Op::StructMember).Object(qRef).Token(Op::InstanceVariable).Object(0);
	auto code = ReadBytecode(Pkg, a);
	ASSERT_EQ(code->Statements.size(), 4u);

	auto let = As<LetExpression>(code->Statements[0]);
	EXPECT_EQ(As<LocalVariableExpression>(let->LeftSide)->Variable, p);
	auto call = As<NativeFunctionExpression>(let->RightSide);
	EXPECT_EQ(call->NativeIndex, 146);
	ASSERT_EQ(call->Args.size(), 2u);
	EXPECT_EQ(As<LocalVariableExpression>(call->Args[0])->Variable, q);
	std::vector<uint16_t> firstStatement;
	// The later statements start at offset 14, so this keeps the nodes of the first statement
	// alone.
	for (uint16_t key : Keys(*code))
		if (key < 14)
			firstStatement.push_back(key);
	EXPECT_EQ(firstStatement, (std::vector<uint16_t>{ 0, 1, 6, 7, 12 }));

	EXPECT_EQ(As<FinalFunctionExpression>(code->Statements[1])->Function, function);
	auto cast = As<MetaCastExpression>(code->Statements[2]);
	EXPECT_EQ(cast->Class, cls);
	EXPECT_EQ(As<ObjectConstExpression>(cast->Value)->Value, function);
	auto member = As<StructMemberExpression>(code->Statements[3]);
	EXPECT_EQ(member->Field, q);
	EXPECT_EQ(As<InstanceVariableExpression>(member->Struct)->Variable, nullptr);

	// A reference to an object of the wrong class for its operand.
	BytecodeAssembler wrong;
	// The reference itself is valid and finds Fire; the class is what fails. The message gives the
	// object's name, its class and the class the operand needed.
	wrong.Token(Op::LocalVariable).Object(functionRef);
	EXPECT_EQ(ErrorOf([&] { ReadBytecode(Pkg, wrong); }), "Could not cast object Fire (class None) to Property");
	BytecodeAssembler notAFunction;
	notAFunction.Token(Op::FinalFunction).Object(pRef).EndParms();
	EXPECT_EQ(ErrorOf([&] { ReadBytecode(Pkg, notAFunction); }), "Could not cast object P (class None) to Function");
}
