/*
 * Builds PNG files in memory, decodes them with ReadPngImage and compares code, size and pixels
 * with a known answer. Good files are judged against libpng, the samples they were made from or
 * pixels written out by hand, bad ones against the code they must return. Ordinary files come from
 * EncodePngFile; where a test needs control over the compressed stream or the chunks,
 * PngFileBuilder and DeflateWriter assemble them piece by piece. One test builds an InflateTree
 * directly and walks its entries.
 */
#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/PngDecoder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

namespace
{
	struct Decoded
	{
		// Starting at -1 shows whether ReadPngImage itself wrote the code and the size: a file
		// refused before its header must give a size of 0.
		int Code = -1;
		int64_t Width = -1;
		int64_t Height = -1;
		std::vector<uint8_t> Pixels;
	};

	Decoded Decode(const std::vector<uint8_t>& file, bool rgba = true)
	{
		Decoded result;
		result.Code = ReadPngImage(result.Pixels, result.Width, result.Height, file.data(), file.size(), rgba);
		return result;
	}

	// The image's padded rows as one continuous bit stream, the way PNG stores sub-byte pixels.
	std::vector<uint8_t> PackedRows(const PngTestImage& image)
	{
		size_t rowBits = size_t(image.Width) * image.BitsPerPixel();
		// The total is rounded up once, not per row: 3 x 5 pixels of 1 bit make 15 bits and 2
		// bytes, where the padded rows take 5. The bits are ORed in below, so the buffer must
		// start at zero.
		std::vector<uint8_t> out((rowBits * image.Height + 7) / 8, 0);
		for (uint32_t y = 0; y < image.Height; y++)
		{
			for (size_t bit = 0; bit < rowBits; bit++)
			{
				size_t outBit = y * rowBits + bit;
				unsigned value = (image.Rows[y * image.RowBytes() + bit / 8] >> (7 - bit % 8)) & 1;
				out[outBit / 8] |= uint8_t(value << (7 - outBit % 8));
			}
		}
		return out;
	}

	// Entries 0 to 255 all differ because green falls by one each time; entry 1 is 7, 254, 31.
	// Counts above 256 are used to get a palette that is too long.
	std::vector<uint8_t> Palette(unsigned count)
	{
		std::vector<uint8_t> rgb;
		for (unsigned i = 0; i < count; i++)
			rgb.insert(rgb.end(), { uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 31) });
		return rgb;
	}

	std::vector<uint8_t> BigEndian16(std::initializer_list<unsigned> values)
	{
		std::vector<uint8_t> out;
		for (unsigned v : values)
			out.insert(out.end(), { uint8_t(v >> 8), uint8_t(v) });
		return out;
	}

	// Optional chunks that exercise the colour type: a palette with a shorter alpha table, or a colour
	// key equal to the first pixel so that some pixels turn transparent.
	std::vector<std::pair<std::string, std::vector<uint8_t>>> ChunksFor(const PngTestImage& image, unsigned paletteSize)
	{
		if (image.ColorType == 3)
		{
			std::vector<uint8_t> alpha;
			for (unsigned i = 0; i < paletteSize / 2; i++)
				alpha.push_back(uint8_t(i * 37));
			return { { "PLTE", Palette(paletteSize) }, { "tRNS", alpha } };
		}
		// Reads sample c of the first pixel. Below 8 bits only grey gets here, and its sample is
		// the top bits of the first byte: at depth 2, 0b11011000 gives 3.
		auto sample = [&](unsigned c) {
			if (image.BitDepth == 16)
				return unsigned(image.Rows[c * 2]) << 8 | image.Rows[c * 2 + 1];
			if (image.BitDepth == 8)
				return unsigned(image.Rows[c]);
			return unsigned(image.Rows[0] >> (8 - image.BitDepth));
		};
		if (image.ColorType == 0)
			return { { "tRNS", BigEndian16({ sample(0) }) } };
		if (image.ColorType == 2)
			return { { "tRNS", BigEndian16({ sample(0), sample(1), sample(2) }) } };
		// Types 4 and 6 have their own alpha, and the decoder refuses a tRNS chunk for them with
		// code 42.
		return {};
	}
}

// Every colour type and bit depth, plain and interlaced, with sizes that leave Adam7 passes empty:
// the pixels equal libpng's (its transforms without colour management, and its simplified API where
// that does not convert colours), the raw output equals the stored samples, and each interlaced image
// equals its plain twin.
TEST(PngDecoder, ColourTypesAndDepthsMatchLibpng)
{
	struct Format
	{
		uint8_t ColorType, BitDepth;
	};
	const Format formats[] = { { 0, 1 }, { 0, 2 }, { 0, 4 }, { 0, 8 }, { 0, 16 }, { 2, 8 }, { 2, 16 }, { 3, 1 }, { 3, 2 },
		{ 3, 4 }, { 3, 8 }, { 4, 8 }, { 4, 16 }, { 6, 8 }, { 6, 16 } };
	const std::pair<uint32_t, uint32_t> sizes[] = { { 1, 1 }, { 3, 5 }, { 7, 9 }, { 33, 17 } };
	uint32_t seed = 1;
	for (const Format& format : formats)
	{
		for (const auto& [width, height] : sizes)
		{
			std::vector<uint8_t> plainPixels;
			for (uint8_t interlace : { 0, 1 })
			{
				SCOPED_TRACE(testing::Message() << "colour type " << int(format.ColorType) << " depth " << int(format.BitDepth)
													<< " size " << width << "x" << height << " interlace " << int(interlace));
				// Below 8 bits the palette covers each index a pixel can hold, 4 at depth 2. At
				// depth 8 it stops at 200, so the image and its chunks must be made with the same
				// size, or an index could point past the palette.
				unsigned paletteSize = format.BitDepth < 8 ? (1u << format.BitDepth) : 200;
				PngTestImage image = MakeRandomPngImage(width, height, format.BitDepth, format.ColorType, interlace, seed, paletteSize);
				std::vector<uint8_t> file = EncodePngFile(image, ChunksFor(image, paletteSize));

				Decoded decoded = Decode(file);
				ASSERT_EQ(decoded.Code, 0);
				EXPECT_EQ(decoded.Width, width);
				EXPECT_EQ(decoded.Height, height);
				PngReferenceResult reference = DecodePngWithLibpngTransforms(file);
				ASSERT_TRUE(reference.Ok) << reference.Error;
				EXPECT_EQ(decoded.Pixels, reference.Rgba);
				if (format.BitDepth <= 8)
				{
					EXPECT_EQ(decoded.Pixels, DecodePngWithLibpng(file).Rgba);
				}

				// The raw output is in plain row order for interlaced files too, hence the same
				// expected bytes.
				Decoded raw = Decode(file, false);
				ASSERT_EQ(raw.Code, 0);
				EXPECT_EQ(raw.Pixels, PackedRows(image));

				if (interlace == 0)
					plainPixels = decoded.Pixels;
				else
					EXPECT_EQ(decoded.Pixels, plainPixels);
			}
			// Raised only after both interlace rounds, so the twins share their random pixels.
			seed++;
		}
	}
}

TEST(PngDecoder, GreyLevelsScaleToFullRange)
{
	struct Case
	{
		uint8_t BitDepth;
		std::vector<uint8_t> Row;
		std::vector<uint8_t> Grey;
	};
	// Samples are multiplied by 255 / (2^depth - 1), which is 255, 85 and 17. At depth 4 the byte
	// 0x71 holds 7 and 1, which become 119 and 17.
	const Case cases[] = {
		{ 1, { 0b10000000 }, { 255, 0 } },
		{ 2, { 0b00011011 }, { 0, 85, 170, 255 } },
		{ 4, { 0x0f, 0x71 }, { 0, 255, 119, 17 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.BitDepth));
		PngTestImage image;
		image.Width = uint32_t(c.Grey.size());
		image.Height = 1;
		image.BitDepth = c.BitDepth;
		image.ColorType = 0;
		image.Rows = c.Row;
		Decoded decoded = Decode(EncodePngFile(image, {}));
		ASSERT_EQ(decoded.Code, 0);
		std::vector<uint8_t> expected;
		for (uint8_t g : c.Grey)
			expected.insert(expected.end(), { g, g, g, 255 });
		EXPECT_EQ(decoded.Pixels, expected);
	}

	PngTestImage rgba;
	rgba.Width = rgba.Height = 1;
	rgba.Rows = { 12, 34, 56, 78 };
	EXPECT_EQ(Decode(EncodePngFile(rgba, {})).Pixels, rgba.Rows);
}

// A colour key makes exactly the pixels transparent whose stored value equals it, comparing all 16
// bits of 16-bit samples, though only their high bytes reach the output.
TEST(PngDecoder, ColourKeysMatchStoredValues)
{
	struct Case
	{
		const char* Name;
		uint8_t ColorType, BitDepth;
		std::vector<uint8_t> Row;
		std::vector<uint8_t> Key;
		std::vector<uint8_t> Alpha;
	};
	// The 2-bit row reads 0, 1, 2, 3, 1, so key 1 clears the second and fifth pixels. The other
	// rows hold a near miss: 0x1234 and 0x1235 share the high byte 0x12, and the RGB pixels differ
	// by one in blue alone.
	const Case cases[] = {
		{ "grey 2-bit", 0, 2, { 0b00011011, 0b01000000 }, BigEndian16({ 1 }), { 255, 0, 255, 255, 0 } },
		{ "grey 8-bit", 0, 8, { 7, 8, 7 }, BigEndian16({ 7 }), { 0, 255, 0 } },
		{ "grey 16-bit", 0, 16, BigEndian16({ 0x1234, 0x1235, 0x1234 }), BigEndian16({ 0x1234 }), { 0, 255, 0 } },
		{ "rgb 8-bit", 2, 8, { 10, 20, 30, 10, 20, 31 }, BigEndian16({ 10, 20, 30 }), { 0, 255 } },
		{ "rgb 16-bit", 2, 16, BigEndian16({ 0x0a01, 0x1402, 0x1e03, 0x0a01, 0x1402, 0x1e04 }), BigEndian16({ 0x0a01, 0x1402, 0x1e03 }),
			{ 0, 255 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		PngTestImage image;
		image.Width = uint32_t(c.Alpha.size());
		image.Height = 1;
		image.BitDepth = c.BitDepth;
		image.ColorType = c.ColorType;
		image.Rows = c.Row;
		std::vector<uint8_t> file = EncodePngFile(image, { { "tRNS", c.Key } });
		Decoded decoded = Decode(file);
		ASSERT_EQ(decoded.Code, 0);
		for (size_t x = 0; x < c.Alpha.size(); x++)
			EXPECT_EQ(decoded.Pixels[x * 4 + 3], c.Alpha[x]) << "pixel " << x;
		EXPECT_EQ(decoded.Pixels, DecodePngWithLibpngTransforms(file).Rgba);
	}
}

// A palette whose length is not a multiple of 3 uses its whole entries, and the chunk after it is still
// found; alpha beyond the tRNS entries stays opaque; ancillary chunks of unknown types are skipped.
TEST(PngDecoder, PaletteAndAncillaryChunks)
{
	PngTestImage image;
	image.Width = 3;
	image.Height = 1;
	image.ColorType = 3;
	image.Rows = { 0, 1, 1 };
	// 7 bytes make 2 entries and the 99 is dropped. The lower-case first letter of zzZz marks a
	// chunk that a decoder may skip; an unknown one such as ABCD ends in code 69.
	std::vector<uint8_t> palette = { 1, 2, 3, 4, 5, 6, 99 };
	std::vector<uint8_t> file = EncodePngFile(image, { { "PLTE", palette }, { "tRNS", { 128 } }, { "zzZz", { 1, 2, 3 } } });
	Decoded decoded = Decode(file);
	ASSERT_EQ(decoded.Code, 0);
	EXPECT_EQ(decoded.Pixels, std::vector<uint8_t>({ 1, 2, 3, 128, 4, 5, 6, 255, 4, 5, 6, 255 }));
}

// Stored (more than one, and one empty), fixed and dynamic blocks, separately and in one stream, give
// the same image; data after the image's last scanline is ignored.
TEST(PngDecoder, DeflateBlockKinds)
{
	// 100 rows of 1 + 800 bytes make 80100 bytes of scanlines, more than the 65535 a stored block
	// can hold, so Stored needs several blocks.
	PngTestImage image = MakeRandomPngImage(200, 100, 8, 6, 0, 99);
	std::vector<uint8_t> filtered = FilterPngImage(image);
	auto fileWithStream = [&](const std::vector<uint8_t>& stream) {
		return PngFileBuilder().Header(200, 100, 8, 6).Chunk("IDAT", stream).End().Bytes;
	};
	for (DeflateBlocks blocks : { DeflateBlocks::Stored, DeflateBlocks::Fixed, DeflateBlocks::Dynamic })
	{
		SCOPED_TRACE(int(blocks));
		Decoded decoded = Decode(fileWithStream(ZlibCompress(filtered, blocks)));
		ASSERT_EQ(decoded.Code, 0);
		EXPECT_EQ(decoded.Pixels, image.Rows);
	}

	// A stored block, an empty stored block, a fixed block of literals, then zlib's own raw deflate.
	const size_t storedEnd = filtered.size() / 3, fixedEnd = storedEnd + 1000;
	DeflateWriter writer;
	writer.Bits(0, 3);
	// A stored block's length starts on a byte boundary, so 5 padding bits follow the 3 header
	// bits; the outer % 8 turns 8 into 0 for a writer already aligned. The length, here 80100 / 3
	// = 26700, is followed by its complement.
	writer.Bits(0, unsigned((8 - writer.BitCount() % 8) % 8)).Bits(unsigned(storedEnd), 16).Bits(unsigned(~storedEnd), 16);
	for (size_t i = 0; i < storedEnd; i++)
		writer.Bits(filtered[i], 8);
	writer.Bits(0, 3).Bits(0, 5).Bits(0, 16).Bits(0xffff, 16);
	writer.Bits(0, 1).Bits(1, 2);
	for (size_t i = storedEnd; i < fixedEnd; i++)
		writer.FixedLiteral(filtered[i]);
	writer.FixedLiteral(256);
	z_stream stream = {};
	// Window bits of -15 make zlib write bare deflate blocks, without the header and checksum that
	// would be read as block data in the middle of this stream.
	ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
	std::vector<uint8_t> rest(filtered.begin() + fixedEnd, filtered.end());
	std::vector<uint8_t> raw(deflateBound(&stream, uLong(rest.size())));
	stream.next_in = rest.data();
	stream.avail_in = uInt(rest.size());
	stream.next_out = raw.data();
	stream.avail_out = uInt(raw.size());
	ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
	raw.resize(stream.total_out);
	deflateEnd(&stream);
	ASSERT_EQ((raw[0] >> 1) & 3, 2) << "zlib made no dynamic block";
	// The blocks may start in the middle of a byte here, so they go through the bit writer instead
	// of being appended as bytes.
	for (uint8_t byte : raw)
		writer.Bits(byte, 8);
	Decoded mixed = Decode(fileWithStream(writer.Zlib()));
	ASSERT_EQ(mixed.Code, 0);
	EXPECT_EQ(mixed.Pixels, image.Rows);

	std::vector<uint8_t> longer = filtered;
	longer.resize(filtered.size() + 5000, 7);
	Decoded trailing = Decode(fileWithStream(ZlibCompress(longer, DeflateBlocks::Stored)));
	ASSERT_EQ(trailing.Code, 0);
	EXPECT_EQ(trailing.Pixels, image.Rows);
}

// The RFC 1951 example lengths give the example's codes, walking the tree from its root.
TEST(PngDecoder, InflateTreeBuildsCanonicalCodes)
{
	const uint8_t lengths[8] = { 3, 3, 3, 3, 3, 2, 4, 4 };
	const char* codes[8] = { "010", "011", "100", "101", "110", "00", "1110", "1111" };
	InflateTree tree;
	ASSERT_EQ(tree.Build(lengths, 8, 15), 0);
	for (unsigned symbol = 0; symbol < 8; symbol++)
	{
		unsigned node = 0, value = 0;
		for (const char* bit = codes[symbol]; *bit; bit++)
		{
			// A node has two entries, one per bit. Values below 8, the number of symbols, are
			// symbols; others are a child node plus 8, so 9 leads to node 1. At a symbol the
			// subtraction wraps, but node is not read again.
			value = tree.Entries[2 * node + unsigned(*bit - '0')];
			node = value - 8;
		}
		EXPECT_EQ(value, symbol);
	}

	// Only two codes of length 1 exist, so three are refused. A single one is accepted and leaves
	// the root's entry for bit 1 Empty, which also shows that Build drops what the tree held
	// before.
	const uint8_t oversubscribed[4] = { 1, 1, 1, 0 };
	EXPECT_EQ(tree.Build(oversubscribed, 4, 15), 55);
	const uint8_t incomplete[4] = { 1, 0, 0, 0 };
	EXPECT_EQ(tree.Build(incomplete, 4, 15), 0);
	EXPECT_EQ(tree.Entries[1], InflateTree::Empty);
}

namespace
{
	// 8 x 8 grey pixels of depth 8: 72 bytes of scanlines.
	constexpr uint32_t SmallSize = 8;
	// Row y begins at byte y * 9 with its filter type, 0 for none; byte 9 is therefore the second
	// row's, which some malformed files change.
	const std::vector<uint8_t> SmallScanlines(SmallSize * (SmallSize + 1), 0);

	// The extra chunks go between the header and the image data, so a palette or tRNS fault is met
	// first and the data may be empty.
	std::vector<uint8_t> SmallFile(const std::vector<uint8_t>& zlib, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks = {},
		uint8_t colorType = 0, uint8_t bitDepth = 8)
	{
		PngFileBuilder file;
		file.Header(SmallSize, SmallSize, bitDepth, colorType);
		for (const auto& chunk : chunks)
			file.Chunk(chunk.first, chunk.second);
		return file.Chunk("IDAT", zlib).End().Bytes;
	}

	std::vector<uint8_t> ValidSmallFile() { return SmallFile(ZlibCompress(SmallScanlines, DeflateBlocks::Stored)); }

	// The chunk's CRC stays as it was, so the tests using this rely on the decoder reporting the
	// changed field, not a checksum mismatch. A position past the end throws.
	std::vector<uint8_t> WithByte(std::vector<uint8_t> file, size_t pos, uint8_t value)
	{
		file.at(pos) = value;
		return file;
	}

	std::vector<uint8_t> HeaderFile(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType)
	{
		return PngFileBuilder().Header(width, height, bitDepth, colorType).End().Bytes;
	}

	std::vector<uint8_t> ZlibHeader(uint8_t cmf, uint8_t flagBits)
	{
		uint8_t flg = flagBits;
		// Read as one big-endian number, the two header bytes must be a multiple of 31, or code 24
		// would hide the fault being tested. For 0x77 and 0, 30464 % 31 is 22, so 9 is added; the
		// outer % 31 adds nothing when the number already fits.
		flg = uint8_t(flg + (31 - (cmf * 256 + flg) % 31) % 31);
		return { cmf, flg, 1, 0, 0, 0xff, 0xff };
	}

	// Fixed-code block start, then six 9-bit literals: 3 + 54 bits, so a 7-bit code ends on a byte.
	DeflateWriter FixedBlockNearByteEnd(bool final)
	{
		DeflateWriter writer;
		writer.Bits(final ? 1 : 0, 1).Bits(1, 2);
		// Literals from 144 up take 9 bits in the fixed code. After these 57 bits a 7-bit symbol
		// such as 256 or 265 completes the eighth byte, and what has to follow it lies beyond the
		// data.
		for (int i = 0; i < 6; i++)
			writer.FixedLiteral(200);
		return writer;
	}

	// Code-length code over the symbols 0, 1, 2 (2 bits), 16 (3 bits), 17 and 18 (4 bits).
	const std::vector<uint8_t> CodeLengthCode = { 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 4 };

	// Instructions for 257 literal/length and 1 distance lengths: 'A' (65) gets length a, the end code
	// length e, the distance code length 1.
	std::vector<std::pair<unsigned, unsigned>> Lengths(unsigned a, unsigned e)
	{
		// Symbol 18 writes 11 zeros plus its extra value: 65 zeros, a at 65, 138 + 52 zeros up to
		// 255, e at 256, then the distance length, 258 in all. With CodeLengthCode, a and e can
		// only be 0, 1 or 2.
		return { { 18, 54 }, { a, 0 }, { 18, 127 }, { 18, 41 }, { e, 0 }, { 1, 0 } };
	}

	DeflateWriter Dynamic(const std::vector<std::pair<unsigned, unsigned>>& instructions, const std::vector<uint8_t>& codeLengthCode = CodeLengthCode)
	{
		DeflateWriter writer;
		writer.DynamicHeader(true, 257, 1, codeLengthCode, instructions);
		return writer;
	}
}

// One malformed file per failure; each returns its code and nothing else.
TEST(PngDecoder, MalformedFilesReturnTheirCodes)
{
	const std::vector<uint8_t> valid = ValidSmallFile();
	ASSERT_EQ(Decode(valid).Code, 0);

	std::vector<uint8_t> noEnd = valid;
	// IEND takes 12 bytes: length, type and CRC of 4 each. The cut of 20 below therefore also
	// removes the IDAT chunk's CRC and 4 bytes of its data.
	noEnd.resize(valid.size() - 12);
	std::vector<uint8_t> endCrcCut = valid;
	endCrcCut.resize(valid.size() - 2);
	std::vector<uint8_t> idatCut = valid;
	idatCut.resize(valid.size() - 20);
	std::vector<uint8_t> filter5 = SmallScanlines;
	filter5[SmallSize + 1] = 5;
	std::vector<uint8_t> oneRow(SmallScanlines.begin(), SmallScanlines.begin() + SmallSize + 1);
	std::vector<uint8_t> hugeLength = valid;
	// The signature takes 8 bytes and the IHDR chunk 25, so byte 33 is the top byte of the IDAT
	// length.
	hugeLength[33] = 0x80;
	std::vector<uint8_t> wrongChunk = valid;
	std::memcpy(wrongChunk.data() + 12, "IHDX", 4);
	std::vector<uint8_t> index1(SmallScanlines);
	index1[5] = 1;
	std::vector<uint8_t> index1ThenFilter5 = index1;
	// Code 36 is expected although the bad index comes earlier in the data: these rows are
	// unfiltered before their indices are looked up.
	index1ThenFilter5[SmallSize + 1] = 5;
	std::vector<uint8_t> packedIndex1(SmallSize * 2, 0);
	// A row is one filter byte and one byte of 1-bit pixels; 0x40 sets the second pixel to 1.
	packedIndex1[1] = 0x40;

	struct Case
	{
		const char* Name;
		std::vector<uint8_t> File;
		int Code;
	};
	// The three repeats past the end first fill 138 + 118 zeros and one length, 257 of 258, so 3
	// or 11 more overrun. Lengths(1, 2) yields the codes 0 and 10, which leaves 11 without a
	// symbol. A stored length of 5 needs the complement 0xfffa, not 5, and 0x7802 is no multiple
	// of 31.
	const Case cases[] = {
		{ "Huffman code cut by the end of the data", DeflateWriter().Bits(1, 1).Bits(1, 2).Code(0x3, 4).Zlib(), 10 },
		{ "code that no symbol has", Dynamic(Lengths(1, 2)).Bits(0b11, 2).Zlib(), 11 },
		{ "repeat of the previous length past the end", Dynamic({ { 18, 127 }, { 18, 107 }, { 1, 0 }, { 16, 0 } }).Zlib(), 13 },
		{ "3-zero repeat past the end", Dynamic({ { 18, 127 }, { 18, 107 }, { 1, 0 }, { 17, 0 } }).Zlib(), 14 },
		{ "11-zero repeat past the end", Dynamic({ { 18, 127 }, { 18, 107 }, { 1, 0 }, { 18, 0 } }).Zlib(), 15 },
		{ "repeat before any length", Dynamic({ { 16, 0 } }).Zlib(), 17 },
		{ "distance symbol 30", DeflateWriter().Bits(1, 1).Bits(1, 2).FixedLiteral(65).FixedLiteral(257).FixedDistance(30).Zlib(), 18 },
		{ "distance before the start", DeflateWriter().Bits(1, 1).Bits(1, 2).FixedLiteral(257).FixedDistance(0).Zlib(), 19 },
		{ "block type 3", DeflateWriter().Bits(1, 1).Bits(3, 2).Zlib(), 20 },
		{ "stored LEN and NLEN", DeflateWriter().Bits(1, 3).Bits(0, 5).Bits(5, 16).Bits(5, 16).Zlib(), 21 },
		{ "stored block beyond the data", DeflateWriter().Bits(1, 3).Bits(0, 5).Bits(100, 16).Bits(0xffff - 100, 16).Bits(0, 32).Zlib(), 23 },
		{ "zlib check value", { 0x78, 0x02, 1, 0, 0, 0xff, 0xff }, 24 },
		{ "zlib method 7", ZlibHeader(0x77, 0), 25 },
		{ "zlib window 2^16", ZlibHeader(0x88, 0), 25 },
		{ "zlib preset dictionary", ZlibHeader(0x78, 0x20), 26 },
		{ "dynamic header cut", DeflateWriter().Bits(1, 1).Bits(2, 2).Bits(0, 5).Zlib(), 49 },
		{ "code-length code lengths cut", DeflateWriter().Bits(1, 1).Bits(2, 2).Bits(0, 14).Bits(0, 6).Zlib(), 49 },
		{ "repeat bits cut", Dynamic({}).Code(0b1111, 4).Zlib(), 50 },
		{ "length bits cut", FixedBlockNearByteEnd(true).FixedLiteral(265).Zlib(), 51 },
		{ "next block header beyond the data", FixedBlockNearByteEnd(false).FixedLiteral(256).Zlib(), 52 },
		{ "stored LEN beyond the data", DeflateWriter().Bits(1, 3).Bits(0, 5).Bits(5, 16).Zlib(), 52 },
		{ "oversubscribed code-length code", Dynamic({}, std::vector<uint8_t>(19, 1)).Zlib(), 55 },
		{ "oversubscribed literal code", Dynamic({ { 18, 52 }, { 1, 0 }, { 1, 0 }, { 1, 0 }, { 18, 127 }, { 18, 41 }, { 1, 0 }, { 1, 0 } }).Zlib(), 55 },
		{ "no end-of-block code", Dynamic({ { 18, 54 }, { 1, 0 }, { 1, 0 }, { 18, 127 }, { 18, 40 }, { 0, 0 }, { 1, 0 } }).Zlib(), 64 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		EXPECT_EQ(Decode(SmallFile(c.File)).Code, c.Code);
	}

	// An IDAT that is too short gives 53, so codes 38 to 42 with empty data show that the chunk
	// checks come first. 65536 x 4097 is 268500992 pixels, so the limit lies below that. Without
	// PLTE even index 0 is out of range. A bad index gives 46 at 8 bits and 47 in packed pixels.
	const Case fileCases[] = {
		{ "fewer than 29 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 28), 27 },
		{ "signature", WithByte(valid, 0, 0x89 ^ 1), 28 },
		{ "first chunk not IHDR", wrongChunk, 29 },
		{ "no IEND", noEnd, 30 },
		{ "colour type 5", WithByte(valid, 25, 5), 31 },
		{ "compression method", WithByte(valid, 26, 1), 32 },
		{ "filter method", WithByte(valid, 27, 1), 33 },
		{ "interlace method 2", WithByte(valid, 28, 2), 34 },
		{ "IEND without its CRC", endCrcCut, 35 },
		{ "IDAT longer than the data", idatCut, 35 },
		{ "filter type 5", SmallFile(ZlibCompress(filter5, DeflateBlocks::Stored)), 36 },
		{ "palette of depth 16", HeaderFile(1, 1, 16, 3), 37 },
		{ "grey of depth 3", HeaderFile(1, 1, 3, 0), 37 },
		{ "RGB of depth 4", HeaderFile(1, 1, 4, 2), 37 },
		{ "palette of 257 entries", SmallFile({}, { { "PLTE", Palette(257) } }, 3), 38 },
		{ "tRNS longer than the palette", SmallFile({}, { { "PLTE", Palette(2) }, { "tRNS", { 1, 2, 3 } } }, 3), 39 },
		{ "grey tRNS of 3 bytes", SmallFile({}, { { "tRNS", { 1, 2, 3 } } }), 40 },
		{ "RGB tRNS of 2 bytes", SmallFile({}, { { "tRNS", { 1, 2 } } }, 2), 41 },
		{ "tRNS with alpha", SmallFile({}, { { "tRNS", { 1, 2 } } }, 4), 42 },
		{ "tRNS with RGBA", SmallFile({}, { { "tRNS", { 1, 2, 3, 4, 5, 6 } } }, 6), 42 },
		{ "width 0", HeaderFile(0, 1, 8, 0), 43 },
		{ "height 0", HeaderFile(1, 0, 8, 0), 43 },
		{ "negative width", HeaderFile(0x80000000u, 1, 8, 0), 43 },
		{ "more pixels than allowed", HeaderFile(65536, 4097, 8, 0), 44 },
		{ "scanlines missing", SmallFile(ZlibCompress(oneRow, DeflateBlocks::Stored)), 45 },
		{ "palette index 1 of 1", SmallFile(ZlibCompress(index1, DeflateBlocks::Stored), { { "PLTE", Palette(1) } }, 3), 46 },
		{ "filter type 5 after a bad palette index", SmallFile(ZlibCompress(index1ThenFilter5, DeflateBlocks::Stored), { { "PLTE", Palette(1) } }, 3), 36 },
		{ "palette image without PLTE", SmallFile(ZlibCompress(SmallScanlines, DeflateBlocks::Stored), {}, 3), 46 },
		{ "packed palette index 1 of 1", SmallFile(ZlibCompress(packedIndex1, DeflateBlocks::Stored), { { "PLTE", Palette(1) } }, 3, 1), 47 },
		{ "IDAT of one byte", SmallFile({ 0x78 }), 53 },
		{ "no IDAT", HeaderFile(1, 1, 8, 0), 53 },
		{ "chunk length 2^31", hugeLength, 63 },
		{ "unknown critical chunk", SmallFile({}, { { "ABCD", {} } }), 69 },
		{ "second IHDR", SmallFile({}, { { "IHDR", std::vector<uint8_t>(13, 0) } }), 69 },
	};
	for (const Case& c : fileCases)
	{
		SCOPED_TRACE(c.Name);
		Decoded decoded = Decode(c.File);
		EXPECT_EQ(decoded.Code, c.Code);
		EXPECT_TRUE(decoded.Pixels.empty());
	}
	std::vector<uint8_t> pixels;
	int64_t width, height;
	EXPECT_EQ(ReadPngImage(pixels, width, height, nullptr, 0, true), 48);
}

TEST(PngDecoder, SizeIsReportedOnceTheHeaderIsRead)
{
	// The signature fails before the header is read, and the size becomes 0 instead of keeping the
	// -1 from Decoded.
	Decoded beforeHeader = Decode(WithByte(ValidSmallFile(), 0, 0));
	EXPECT_EQ(beforeHeader.Code, 28);
	EXPECT_EQ(beforeHeader.Width, 0);
	EXPECT_EQ(beforeHeader.Height, 0);

	Decoded afterHeader = Decode(SmallFile({ 0x78 }));
	EXPECT_EQ(afterHeader.Code, 53);
	EXPECT_EQ(afterHeader.Width, SmallSize);
	EXPECT_EQ(afterHeader.Height, SmallSize);

	// The width is read as a signed 32-bit number, so 0xfffffffe is -2, and it is reported even
	// though the file is refused for it.
	Decoded negative = Decode(HeaderFile(0xfffffffeu, 3, 8, 0));
	EXPECT_EQ(negative.Code, 43);
	EXPECT_EQ(negative.Width, -2);
}
