/*
 * Checks the big-endian reader and writer that font tables go through. The reader is a bounded
 * window with a Position, and a refused read or seek must leave that position alone. The writer
 * puts bytes at its own Position in a growing buffer, and reading its output back shows that both
 * agree on byte order.
 */
#include "TrueTypeTestFont.h"

#include "VeltrinWidgets/Core/TrueTypeFileReader.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TrueTypeFileReader, ReadsBigEndianFieldsOfEveryWidth)
{
	// The widths 1, 2, 3, 4, 8 and 4 add up to these 22 bytes, so the reader must finish exactly
	// at its end.
	const uint8_t bytes[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 'g', 'l', 'y', 'f' };
	TrueTypeFileReader reader(bytes, sizeof(bytes));
	EXPECT_EQ(reader.ReadUInt8(), 0x01u);
	EXPECT_EQ(reader.ReadUInt16(), 0x0203u);
	EXPECT_EQ(reader.ReadUInt24(), 0x040506u);
	EXPECT_EQ(reader.ReadUInt32(), 0x0708090Au);
	EXPECT_EQ(reader.ReadUInt64(), 0x0B0C0D0E0F101112ull);
	EXPECT_EQ(reader.ReadTag(), MakeTTFTag("glyf")); // tags keep file order
	EXPECT_EQ(reader.Position, reader.Size);

	const uint8_t signedBytes[] = { 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00 };
	TrueTypeFileReader signedReader(signedBytes, sizeof(signedBytes));
	EXPECT_EQ(signedReader.ReadInt16(), -2);
	EXPECT_EQ(signedReader.ReadInt32(), INT32_MIN);
}

TEST(TrueTypeFileReader, ReadsUpToTheWindowEndAndNoFurther)
{
	const uint8_t bytes[] = { 1, 2, 3, 4, 5 };
	// The fifth byte exists in memory, so an unchecked read would quietly return 5.
	TrueTypeFileReader reader(bytes, 4); // a window over the first four bytes
	EXPECT_EQ(reader.ReadUInt32(), 0x01020304u);
	EXPECT_FONT_ERROR(reader.ReadUInt8(), "Unexpected end of TTF file");
	EXPECT_EQ(reader.Position, 4u);

	reader.Seek(2);
	EXPECT_FONT_ERROR(reader.ReadUInt24(), "Unexpected end of TTF file");
	EXPECT_EQ(reader.Position, 2u) << "a failed read leaves the position";
	// The product of the two arguments is nearly 2^65, more than 64 bits can hold, and must still
	// be refused.
	EXPECT_FONT_ERROR(reader.RequireRecords(UINT64_MAX / 2, 4), "Unexpected end of TTF file");

	// Seeking to the very end is allowed, one byte further is not.
	reader.Seek(4);
	EXPECT_FONT_ERROR(reader.Seek(5), "Invalid TTF file");
	EXPECT_EQ(reader.Position, 4u);
}

TEST(TrueTypeFileWriter, WritesWhatTheReaderReads)
{
	TrueTypeFileWriter writer;
	writer.WriteUInt8(0x12);
	writer.WriteUInt16(0x3456);
	writer.WriteUInt24(0x789ABC);
	writer.WriteUInt32(0xDEF01234);
	writer.WriteUInt64(0x0102030405060708ull);
	writer.WriteTag(MakeTTFTag("OS/2"));

	TrueTypeFileReader reader(writer.Buffer->data(), writer.Buffer->size());
	EXPECT_EQ(reader.Size, 22u);
	EXPECT_EQ(reader.ReadUInt8(), 0x12u);
	EXPECT_EQ(reader.ReadUInt16(), 0x3456u);
	EXPECT_EQ(reader.ReadUInt24(), 0x789ABCu);
	EXPECT_EQ(reader.ReadUInt32(), 0xDEF01234u);
	EXPECT_EQ(reader.ReadUInt64(), 0x0102030405060708ull);
	// The tag starts after 1 + 2 + 3 + 4 + 8 = 18 bytes.
	EXPECT_EQ(memcmp(writer.Buffer->data() + 18, "OS/2", 4), 0);
}

TEST(TrueTypeFileWriter, PatchesEarlierBytesAndGrowsGeometrically)
{
	TrueTypeFileWriter writer;
	writer.WriteUInt32(0x01020304);
	// Moving Position back makes the next write replace a byte. The size stays 4 and the
	// neighbours are kept.
	writer.Position = 2;
	writer.WriteUInt8(0xAA);
	ASSERT_EQ(writer.Buffer->size(), 4u);
	EXPECT_EQ(writer.Buffer->data()[2], 0xAA);
	EXPECT_EQ(writer.Buffer->data()[3], 0x04);

	TrueTypeFileWriter growing;
	int reallocations = 0;
	for (int i = 0; i < 1000; i++)
	{
		size_t before = growing.Buffer->capacity();
		growing.WriteUInt8((uint8_t)i);
		if (growing.Buffer->capacity() != before)
		{
			reallocations++;
			// With room for twice the size after each growth, reallocations can come no sooner
			// than at sizes 1, 3, 7 and so on up to 511, at most 9 for 1000 bytes.
			EXPECT_GE(growing.Buffer->capacity(), 2 * growing.Buffer->size());
		}
	}
	EXPECT_LT(reallocations, 12);
}

TEST(TrueTypeFileWriter, CopiesFromAReaderOnlyWhatItHas)
{
	const uint8_t bytes[] = { 9, 8, 7 };
	TrueTypeFileReader reader(bytes, sizeof(bytes));
	reader.Seek(1);
	TrueTypeFileWriter writer;
	// Two bytes remain after the seek. The request for three must fail before anything is copied,
	// leaving both buffer and reader unchanged for the retry.
	EXPECT_FONT_ERROR(writer.CopyFrom(reader, 3), "Unexpected end of TTF file");
	EXPECT_EQ(writer.Buffer->size(), 0u);
	EXPECT_EQ(reader.Position, 1u);

	writer.CopyFrom(reader, 2);
	EXPECT_EQ(reader.Position, 3u);
	ASSERT_EQ(writer.Buffer->size(), 2u);
	EXPECT_EQ(writer.Buffer->data()[0], 8);
	EXPECT_EQ(writer.Buffer->data()[1], 7);
}
