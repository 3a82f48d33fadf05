/*
 * Runs a BytecodeStream over short byte arrays and checks the value of a read, how far Pos moves
 * and which error text a failed read raises. The streams come from one fixture, whose memory
 * package holds two names, so references are checked against known tables. Several tests go on
 * using a stream after a failed read, to show that the position did not move.
 */
#include "BytecodeTestSupport.h"

#include "VM/BytecodeStream.h"

namespace
{
	const std::string EndOfFile = ": Unexpected end of file in MemPkg";

	struct StreamFixture
	{
		explicit StreamFixture(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)), Stream(Bytes.data(), uint32_t(Bytes.size()), Pkg) {}

		// Members are built in declaration order, and Stream takes Pkg and a pointer into Bytes,
		// so both must stand before it.
		Package* Pkg = MakeMemoryPackage(69, { "None", "Alpha" });
		std::vector<uint8_t> Bytes;
		BytecodeStream Stream;
	};
}

TEST(BytecodeStream, PeekAndReadTokensUpToTheEnd)
{
	StreamFixture f({ 0x2A });
	EXPECT_EQ(f.Stream.PeekToken(), 0x2A);
	EXPECT_EQ(f.Stream.Pos, 0u);
	EXPECT_EQ(f.Stream.ReadToken(), 0x2A);
	EXPECT_EQ(ErrorOf([&] { f.Stream.PeekToken(); }), "BytecodeStream::PeekToken" + EndOfFile);
	EXPECT_EQ(ErrorOf([&] { f.Stream.ReadToken(); }), "BytecodeStream::ReadToken" + EndOfFile);
	EXPECT_EQ(f.Stream.Pos, 1u);
}

TEST(BytecodeStream, ReadBytesCopiesNothingPastTheEnd)
{
	StreamFixture f({ 1, 2, 3 });
	uint8_t out[4] = { 9, 9, 9, 9 };
	EXPECT_EQ(ErrorOf([&] { f.Stream.ReadBytes(out, 4); }), "BytecodeStream::ReadBytes" + EndOfFile);
	EXPECT_EQ(f.Stream.Pos, 0u);
	EXPECT_EQ(out[0], 9);
	f.Stream.ReadBytes(out, 3);
	EXPECT_EQ(out[2], 3);
	// A count of 0 succeeds at the end.
	f.Stream.ReadBytes(out, 0);
	EXPECT_EQ(f.Stream.Pos, 3u);
}

TEST(BytecodeStream, ReadsSixteenBitStringsUnitByUnit)
{
	// Units are little-endian: 0x0041, 0xFFFF, then the zero unit. Pos ends at 6, past the
	// terminator, and 0x7E stays unread.
	StreamFixture ok({ 0x41, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x7E });
	std::wstring text = ok.Stream.ReadString();
	ASSERT_EQ(text.size(), 2u);
	EXPECT_EQ(text[0], wchar_t(0x41));
	// No sign extension of the unit.
	EXPECT_EQ(text[1], wchar_t(0xFFFF));
	EXPECT_EQ(ok.Stream.Pos, 6u);

	// One stream ends before any zero unit, the other halfway through one.
	StreamFixture cut({ 0x41, 0x00 });
	EXPECT_EQ(ErrorOf([&] { cut.Stream.ReadString(); }), "BytecodeStream::ReadBytes" + EndOfFile);
	StreamFixture odd({ 0x41, 0x00, 0x00 });
	EXPECT_EQ(ErrorOf([&] { odd.Stream.ReadString(); }), "BytecodeStream::ReadBytes" + EndOfFile);
}

TEST(BytecodeStream, ReadsEightBitStringsUpToTheirZero)
{
	StreamFixture ok({ 'h', 'i', 0, 'x' });
	EXPECT_EQ(ok.Stream.ReadAnsiString(), "hi");
	EXPECT_EQ(ok.Stream.Pos, 3u);
	// The remaining 'x' has no zero after it, so the read fails and Pos stays at 3.
	EXPECT_EQ(ErrorOf([&] { ok.Stream.ReadAnsiString(); }), "BytecodeStream::ReadBytes" + EndOfFile);
	EXPECT_EQ(ok.Stream.Pos, 3u);
}

TEST(BytecodeStream, ChecksReferencesAgainstThePackageTables)
{
	StreamFixture name({ 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0 });
	EXPECT_EQ(name.Stream.ReadName(), NameString("Alpha"));
	EXPECT_EQ(ErrorOf([&] { name.Stream.ReadName(); }), "Name index out of bounds!: MemPkg");
	// Index 2 was just refused because the package has names 0 and 1. From byte 8 only three bytes
	// are left, too few for a four-byte index.
	name.Stream.Pos = 8;
	EXPECT_EQ(ErrorOf([&] { name.Stream.ReadName(); }), "BytecodeStream::ReadBytes" + EndOfFile);

	StreamFixture null({ 0, 0, 0, 0 });
	EXPECT_EQ(null.Stream.ReadObject(), nullptr);

	// The package has no exports and no imports.
	StreamFixture export_({ 1, 0, 0, 0 });
	EXPECT_EQ(ErrorOf([&] { export_.Stream.ReadObject(); }), "Invalid object reference");
	// These bytes are -1, a reference to the first import, while 1 above means the first export.
	StreamFixture import({ 0xFF, 0xFF, 0xFF, 0xFF });
	EXPECT_EQ(ErrorOf([&] { import.Stream.ReadProperty(); }), "Import table entry out of bounds!: MemPkg");
	StreamFixture cut({ 1, 0, 0 });
	EXPECT_EQ(ErrorOf([&] { cut.Stream.ReadClass(); }), "BytecodeStream::ReadBytes" + EndOfFile);
}
