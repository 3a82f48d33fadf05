/*
 * Builds small AVI files in memory, reads them with AviFile and checks the streams and chunk
 * positions found. The same bytes are then cut, bit-flipped or given a false size, and the reader
 * must raise a std::runtime_error that names the file or, for flipped bits, may still return
 * chunks that lie inside it. Chunks are offsets into the file, so the tests look up the contents
 * in their own byte buffer.
 */
#include "Support/MovieFixture.h"
#include "Video/AviFile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
	// The source is gone once this returns; the result is used without it. The name given here is
	// the one the error texts must contain.
	AviFile ReadBytes(const std::vector<uint8_t>& bytes)
	{
		std::unique_ptr<AviSource> source = AviSource::FromMemory(bytes);
		return AviFile::Read(*source, "test.avi");
	}

	// At 10 pictures a second, 0.4 seconds make 4 pictures, with mono sound in blocks of 256
	// bytes.
	std::vector<uint8_t> SmallAvi(bool recordLists = true, bool index = true)
	{
		TestAvi avi;
		avi.Seconds = 0.4;
		avi.Rate = 10;
		avi.Channels = 1;
		avi.BlockAlign = 256;
		avi.RecordLists = recordLists;
		avi.Index = index;
		return avi.Write();
	}
}

TEST(AviFile, ReadsStreamsAndChunksInFileOrder)
{
	for (bool recordLists : { true, false })
	{
		SCOPED_TRACE(recordLists ? "in rec lists" : "directly in movi");
		// The index is present just when the rec lists are not, so two rounds cover both layouts,
		// with and without an index.
		std::vector<uint8_t> bytes = SmallAvi(recordLists, !recordLists);
		AviFile file = ReadBytes(bytes);
		ASSERT_EQ(file.Streams.size(), 2u);
		const AviStream& video = file.Streams[0];
		EXPECT_EQ(AviFile::FourCCText(video.Type), "vids");
		EXPECT_EQ(AviFile::FourCCText(video.Compression), "IV50");
		EXPECT_EQ(video.Width, 320);
		EXPECT_EQ(video.Height, 240);
		EXPECT_EQ(video.Rate, 10u);
		EXPECT_EQ(video.Scale, 1u);
		EXPECT_EQ(video.Length, 4u);
		const AviStream& sound = file.Streams[1];
		EXPECT_EQ(sound.FormatTag, 2);
		EXPECT_EQ(sound.Channels, 1);
		EXPECT_EQ(sound.SamplesPerSecond, 22050u);
		EXPECT_EQ(sound.BlockAlign, 256);
		EXPECT_EQ(file.TotalFrames, 4u);

		// The stand-in pictures are 5 bytes long, so every picture chunk is followed by a pad byte.
		size_t pictures = 0;
		for (const AviChunk& chunk : file.Chunks)
		{
			// An assertion and not an expectation, since the lines below index the buffer with
			// this offset.
			ASSERT_LE(chunk.Offset + chunk.Size, bytes.size());
			if (chunk.Stream == 0)
			{
				EXPECT_EQ(chunk.Size, 5u);
				// The first byte of a picture is its number, which proves the order. The pad byte
				// at offset 5 is not part of the chunk's size.
				EXPECT_EQ(bytes[chunk.Offset], uint8_t(pictures));
				EXPECT_EQ(bytes[chunk.Offset + 5], 0) << "pad byte";
				pictures++;
			}
			else
				EXPECT_EQ(chunk.Size, 256u);
		}
		EXPECT_EQ(pictures, 4u);
		EXPECT_GT(file.Chunks.size(), pictures);
		EXPECT_EQ(file.Chunks[0].Stream, 0);
		EXPECT_EQ(file.Chunks[1].Stream, 1);
	}
}

// Every cut of the file raises the one error that names it; every flipped bit in the headers either still
// reads or raises it, and nothing reads outside the file.
TEST(AviFile, DamagedFilesRaiseOneErrorNamingTheFile)
{
	std::vector<uint8_t> bytes = SmallAvi();
	// Lengths 11 and 12 lie on either side of the end of the opening "RIFF", size, "AVI " header;
	// the last one lacks a single byte.
	for (size_t length : { size_t(0), size_t(4), size_t(11), size_t(12), size_t(100), size_t(300), bytes.size() / 2, bytes.size() - 1 })
	{
		SCOPED_TRACE(length);
		std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
		try
		{
			ReadBytes(cut);
			// Does not leave the test, so the remaining lengths are still tried.
			ADD_FAILURE() << "a cut file was read";
		}
		catch (const std::runtime_error& e)
		{
			EXPECT_EQ(std::string(e.what()).rfind("Damaged movie file test.avi: ", 0), 0u) << e.what();
		}
	}
	// A step of 3 shares no factor with 8, so every bit position in a byte gets its turn: bits 0,
	// 3 and 6 of the first byte, 1, 4 and 7 of the second, 2 and 5 of the third. The file must
	// have at least 400 bytes.
	for (size_t bit = 0; bit < 400 * 8; bit += 3)
	{
		std::vector<uint8_t> flipped = bytes;
		flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
		try
		{
			AviFile file = ReadBytes(flipped);
			for (const AviChunk& chunk : file.Chunks)
				ASSERT_LE(chunk.Offset + chunk.Size, flipped.size());
		}
		catch (const std::runtime_error& e)
		{
			EXPECT_NE(std::string(e.what()).find("test.avi"), std::string::npos) << e.what();
		}
	}
}

TEST(AviFile, ChunksMustFitTheirList)
{
	std::vector<uint8_t> bytes = SmallAvi();
	// The avih chunk starts after "RIFF" size "AVI " "LIST" size "hdrl": its size field is at 28.
	ASSERT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 28), "avih");
	// Sizes are little-endian, so this third byte alone makes the size at least 0x7F0000, or
	// 8323072 bytes, far more than the list holds.
	bytes[28 + 2] = 0x7F;
	try
	{
		ReadBytes(bytes);
		FAIL() << "an oversized chunk was read";
	}
	catch (const std::runtime_error& e)
	{
		// Compares the first line of the message only; without a line break, find gives npos and
		// substr keeps it all.
		EXPECT_EQ(std::string(e.what()).substr(0, std::string(e.what()).find('\n')), "Damaged movie file test.avi: chunk avih runs past the end of its list");
	}
}
