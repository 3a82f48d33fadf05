#include "BytecodeTestSupport.h"

#include "VM/BytecodeLoader.h"
#include "VM/Expression.h"

namespace
{
	// Copies one token of the package form and returns the in-memory bytes.
	std::vector<uint8_t> CopyToken(Package* package, const std::vector<uint8_t>& packageBytes, size_t* consumed = nullptr)
	{
		auto stream = StreamOver(package, packageBytes);
		Array<uint8_t> script;
		BytecodeLoader::ReadToken(*stream, script, 0, BytecodeFormat::ForPackage(package));
		if (consumed)
			*consumed = packageBytes.size() - size_t(stream->BytesLeft());
		return ToVector(script);
	}

	struct LoaderTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		Package* Pkg = MakeMemoryPackage(69, { "None", "A", "B" });
	};
}

TEST_F(LoaderTest, WidensObjectAndNameIndicesToFourBytes)
{
	// Index 1 takes one byte in the package, 8192 three.
	size_t consumed = 0;
	EXPECT_EQ(CopyToken(Pkg, { 0x20, 0x01 }, &consumed), (std::vector<uint8_t>{ 0x20, 1, 0, 0, 0 }));
	EXPECT_EQ(consumed, 2u);
	EXPECT_EQ(CopyToken(Pkg, { 0x20, 0x40, 0x80, 0x01 }, &consumed), (std::vector<uint8_t>{ 0x20, 0x00, 0x20, 0, 0 }));
	EXPECT_EQ(consumed, 4u);
	EXPECT_EQ(CopyToken(Pkg, { 0x20, 0x81 }), (std::vector<uint8_t>{ 0x20, 0xFF, 0xFF, 0xFF, 0xFF }));
	EXPECT_EQ(CopyToken(Pkg, { 0x1B, 0x02, 0x16 }), (std::vector<uint8_t>{ 0x1B, 2, 0, 0, 0, 0x16 }));
}

TEST_F(LoaderTest, CopiesTheOperandsThatAreNotIndicesAsTheyStand)
{
	struct Case
	{
		std::vector<uint8_t> Package;
		std::vector<uint8_t> Memory;
	};
	const std::vector<Case> cases = {
		// The default case has no expression; the next token is not part of it.
		{ { 0x0A, 0xFF, 0xFF, 0x0B }, { 0x0A, 0xFF, 0xFF } },
		{ { 0x0A, 0x10, 0x00, 0x24, 0x05 }, { 0x0A, 0x10, 0x00, 0x24, 0x05 } },
		// Two labels and the None entry, whose offset is copied too.
		{ { 0x0C, 0x01, 1, 0, 0, 0, 0x02, 2, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF },
			{ 0x0C, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF } },
		{ { 0x34, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00 }, { 0x34, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00 } },
		{ { 0x1F, 'h', 'i', 0, 0x0B }, { 0x1F, 'h', 'i', 0 } },
		{ { 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, { 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
		{ { 0x19, 0x17, 0x05, 0x00, 0x04, 0x01, 0x03 }, { 0x19, 0x17, 0x05, 0x00, 0x04, 0x01, 3, 0, 0, 0 } },
		{ { 0x2F, 0x70, 0x16, 0x20, 0x00 }, { 0x2F, 0x70, 0x16, 0x20, 0x00 } },
		{ { 0x61, 0x05, 0x26, 0x16 }, { 0x61, 0x05, 0x26, 0x16 } },
		// 0x60 is an extended native call with its index byte, as the reader takes it.
		{ { 0x60, 0x20, 0x16 }, { 0x60, 0x20, 0x16 } },
		{ { 0x3A, 0x2C, 0x07 }, { 0x3A, 0x2C, 0x07 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "token 0x" << std::hex << int(c.Package[0]));
		EXPECT_EQ(CopyToken(Pkg, c.Package), c.Memory);
	}
}

TEST(BytecodeLoaderVersions, ReturnAndToken14FollowTheFileVersion)
{
	RunningGameScope game("UnrealTournament", 436);
	EXPECT_EQ(CopyToken(MakeMemoryPackage(61), { 0x04, 0x0B }), (std::vector<uint8_t>{ 0x04 }));
	EXPECT_EQ(CopyToken(MakeMemoryPackage(62), { 0x04, 0x0B }), (std::vector<uint8_t>{ 0x04, 0x0B }));
	size_t consumed = 0;
	EXPECT_EQ(CopyToken(MakeMemoryPackage(63), { 0x14, 0x04, 0x01, 0x00, 0x0B }, &consumed), (std::vector<uint8_t>{ 0x14, 0x04, 0x01, 0x00 }));
	EXPECT_EQ(consumed, 4u);
	EXPECT_EQ(CopyToken(MakeMemoryPackage(64), { 0x14, 0x00, 0x01, 0x27 }), (std::vector<uint8_t>{ 0x14, 0x00, 1, 0, 0, 0, 0x27 }));
}

TEST(BytecodeLoaderVersions, Token37FollowsTheRunningGame)
{
	{
		RunningGameScope game("Unreal", 227);
		// Struct 1, two members of property 2 and 3 with their values.
		EXPECT_EQ(CopyToken(MakeMemoryPackage(69), { 0x37, 0x01, 0x02, 0x02, 0x25, 0x03, 0x26 }),
			(std::vector<uint8_t>{ 0x37, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0x25, 3, 0, 0, 0, 0x26 }));
		EXPECT_EQ(CopyToken(MakeMemoryPackage(69), { 0x37, 0x01, 0x81, 0x0B }), (std::vector<uint8_t>{ 0x37, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
	}
	{
		RunningGameScope game("HP", 0);
		EXPECT_EQ(CopyToken(MakeMemoryPackage(69), { 0x37, 0x00, 0x05 }), (std::vector<uint8_t>{ 0x37, 0x00, 5, 0, 0, 0 }));
	}
	RunningGameScope game("Unreal", 226);
	EXPECT_EQ(ErrorOf([] { CopyToken(MakeMemoryPackage(69), { 0x37, 0x25 }); }), "Unknown script bytecode token encountered");
}

TEST_F(LoaderTest, RaisesOnUnknownTokensDeepNestingAndCutData)
{
	EXPECT_EQ(ErrorOf([&] { CopyToken(Pkg, { 0x03 }); }), "Unknown script bytecode token encountered");
	EXPECT_EQ(ErrorOf([&] { CopyToken(Pkg, { 0x0F, 0x35 }); }), "Unknown script bytecode token encountered");
	for (const std::vector<uint8_t>& cut : std::vector<std::vector<uint8_t>>{ {}, { 0x1D, 1, 2 }, { 0x1F, 'a' }, { 0x20, 0x40 }, { 0x70, 0x25 }, { 0x34, 0x41 } })
		EXPECT_EQ(ErrorOf([&] { CopyToken(Pkg, cut); }), "Unexpected end of file");

	std::vector<uint8_t> chain(63, 0x3A);
	chain.push_back(0x25);
	EXPECT_EQ(CopyToken(Pkg, chain).size(), 64u);
	chain.insert(chain.begin(), 0x3A);
	EXPECT_EQ(ErrorOf([&] { CopyToken(Pkg, chain); }), "Bytecode parsing error");
}

TEST_F(LoaderTest, LoadedScriptReadsAsTheSameTrees)
{
	// One function written in both forms by the assembler: the loaded bytes must equal the in-memory form.
	auto write = [](BytecodeAssembler& a) {
		a.Token(Op::Let).Token(Op::LocalVariable).Object(0).Token(Op::VirtualFunction).Name(2).Token(Op::NameConst).Name(1)
			.Token(Op::StringConst).String("text").EndParms();
		a.Token(Op::JumpIfNot).U16(40).Native(0x1F5).Token(Op::IntConst).I32(-3).EndParms();
		a.Token(Op::LabelTable).Label(1, 0).Label(0, 0xFFFF);
		a.Token(Op::Return).Token(Op::Nothing);
	};
	BytecodeAssembler packageForm(BytecodeAssembler::Form::Package);
	BytecodeAssembler memoryForm;
	write(packageForm);
	write(memoryForm);
	ASSERT_LT(packageForm.Bytes.size(), memoryForm.Bytes.size());

	std::vector<uint8_t> stored = packageForm.Bytes;
	stored.push_back(0x77); // the next field of the struct
	auto stream = StreamOver(Pkg, stored);
	Array<uint8_t> script, packageScript;
	BytecodeLoader::ReadScript(*stream, int64_t(packageForm.MemorySize()), script, packageScript);
	EXPECT_EQ(ToVector(script), memoryForm.Bytes);
	EXPECT_EQ(ToVector(packageScript), packageForm.Bytes);
	EXPECT_EQ(stream->ReadUInt8(), 0x77);

	auto code = ReadBytecode(Pkg, ToVector(script));
	ASSERT_EQ(code->Statements.size(), 4u);
	EXPECT_EQ(code->Statements[1]->Kind, ExpressionKind::JumpIfNot);
	EXPECT_EQ(code->Offsets.count(memoryForm.MemorySize() - 2), 1u);
}

TEST_F(LoaderTest, ReadScriptCopiesAsTokenByTokenDoes)
{
	// A whole script is copied by a fast walk over its bytes where it can be; each script here must come out
	// as the token-by-token copy makes it: the same bytes, the same bytes consumed, or the same error, in
	// packages whose returns carry no value (61), whose token 0x14 holds byte pairs (63) and of today (69).
	Package* pkg = nullptr;
	auto tokenByToken = [&](const std::vector<uint8_t>& bytes, int64_t size, std::vector<uint8_t>& script) {
		auto stream = StreamOver(pkg, bytes);
		Array<uint8_t> out;
		BytecodeFormat format = BytecodeFormat::ForPackage(pkg);
		std::string error = ErrorOf([&] {
			while (int64_t(out.size()) < size)
				BytecodeLoader::ReadToken(*stream, out, 0, format);
		});
		script = ToVector(out);
		return error.empty() ? "consumed " + std::to_string(bytes.size() - size_t(stream->BytesLeft())) : error;
	};
	auto whole = [&](const std::vector<uint8_t>& bytes, int64_t size, std::vector<uint8_t>& script) {
		auto stream = StreamOver(pkg, bytes);
		Array<uint8_t> out, packageScript;
		std::string error = ErrorOf([&] { BytecodeLoader::ReadScript(*stream, size, out, packageScript); });
		script = ToVector(out);
		return error.empty() ? "consumed " + std::to_string(bytes.size() - size_t(stream->BytesLeft())) : error;
	};
	std::vector<uint8_t> deep(64, 0x3A);
	deep.back() = 0x25;
	std::vector<uint8_t> tooDeep(65, 0x3A);
	tooDeep.back() = 0x25;
	auto withNothings = [](std::vector<uint8_t> tail) {
		std::vector<uint8_t> bytes(16, 0x0B);
		bytes.insert(bytes.end(), tail.begin(), tail.end());
		return bytes;
	};
	std::vector<uint8_t> longString = { 0x0F, 0x00, 0x01, 0x1F };
	longString.insert(longString.end(), 300, 'x');
	longString.push_back(0);
	const std::vector<std::vector<uint8_t>> scripts = {
		{ 0x20, 0x01, 0x20, 0x40, 0x80, 0x01, 0x20, 0x81, 0x1B, 0x02, 0x16 },
		// A label table between statements, then statements after it.
		{ 0x25, 0x0C, 0x01, 1, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x26, 0x0A, 0xFF, 0xFF, 0x0A, 0x10, 0x00, 0x24, 0x05 },
		{ 0x34, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x1F, 'h', 'i', 0, 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 },
		{ 0x19, 0x17, 0x05, 0x00, 0x04, 0x01, 0x03, 0x2F, 0x70, 0x16, 0x20, 0x00, 0x61, 0x05, 0x26, 0x16, 0x60, 0x20, 0x16 },
		{ 0x04, 0x0B, 0x14, 0x00, 0x01, 0x27, 0x0F, 0x35 },
		// Where the forms of the versions part, after enough code for the fast walk to take it on: a bool
		// assignment, or byte pairs up to a zero byte.
		withNothings({ 0x14, 0x25, 0x26, 0x00 }),
		longString,
		deep,
		tooDeep,
		// Cut inside an index, a string, a wide string, an argument list, a fixed operand, at the last byte.
		{ 0x25, 0x20, 0x40 },
		{ 0x25, 0x26, 0x1F, 'a', 'b' },
		{ 0x34, 0x41, 0x00, 0x42 },
		{ 0x1B, 0x01, 0x25, 0x26 },
		{ 0x1D, 1, 2, 3 },
		{ 0x03 },
	};
	for (int version : { 61, 63, 69 })
	{
		pkg = version == 69 ? Pkg : MakeMemoryPackage(version, { "None", "A", "B" });
		for (const std::vector<uint8_t>& bytes : scripts)
		{
			SCOPED_TRACE(testing::Message() << "version " << version << ", script of " << bytes.size() << " bytes from 0x" << std::hex << int(bytes[0]));
			std::vector<uint8_t> expected, got;
			// The size the whole copy makes, and one a little short of it (the last token overruns it), and one
			// larger than the data holds.
			std::string reference = tokenByToken(bytes, 1 << 20, expected);
			for (int64_t size : { int64_t(expected.size()), int64_t(expected.size()) - 1, int64_t(1) << 20 })
			{
				std::string referenceAtSize = tokenByToken(bytes, size, expected);
				EXPECT_EQ(whole(bytes, size, got), referenceAtSize) << "size " << size;
				EXPECT_EQ(got, expected) << "size " << size;
			}
		}
	}
}
