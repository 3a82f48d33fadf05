#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Builders of PNG files for the decoder's tests and benchmarks, and libpng as the reference decoder.

// An unfiltered image as PNG stores it: rows of (width x bits per pixel + 7) / 8 bytes.
struct PngTestImage
{
	uint32_t Width = 0;
	uint32_t Height = 0;
	uint8_t BitDepth = 8;
	uint8_t ColorType = 6;
	uint8_t Interlace = 0;
	std::vector<uint8_t> Rows;

	unsigned Channels() const;
	unsigned BitsPerPixel() const { return BitDepth * Channels(); }
	size_t RowBytes(uint32_t pixels) const { return (size_t(pixels) * BitsPerPixel() + 7) / 8; }
	size_t RowBytes() const { return RowBytes(Width); }
};

// An image of zero samples.
PngTestImage MakeBlankPngImage(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace = 0);

// Fills the rows with pseudo-random samples from the seed; palette indices stay below paletteSize.
PngTestImage MakeRandomPngImage(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace,
	uint32_t seed, unsigned paletteSize = 256);

// The filtered scanlines of the image (Adam7 passes when interlaced). filterForLine picks the filter
// type of each line from its number (counted over all passes); the default cycles through all five,
// starting with Average so that a first line uses a filter that reads the line above it.
std::vector<uint8_t> FilterPngImage(const PngTestImage& image, const std::function<uint8_t(size_t line)>& filterForLine = {});

enum class DeflateBlocks
{
	Stored,
	Fixed,
	Dynamic,
	Any, // whatever zlib chooses
};

// A zlib stream of the data made of the given kind of deflate blocks; the first block's kind is checked.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data, DeflateBlocks blocks);

// Writes deflate data bit by bit, for streams no encoder would make.
class DeflateWriter
{
public:
	// value's count low bits, least significant first.
	DeflateWriter& Bits(uint32_t value, unsigned count);
	// A Huffman code of the given length, most significant bit first.
	DeflateWriter& Code(uint32_t code, unsigned length);
	// A symbol of the fixed literal/length code, or a distance symbol of the fixed distance code.
	DeflateWriter& FixedLiteral(unsigned symbol);
	DeflateWriter& FixedDistance(unsigned symbol) { return Code(symbol, 5); }
	// The header of a dynamic block: the 19 code-length code lengths (by symbol, all 19 are written) and
	// the instructions (code-length symbol, extra bits value) that give the literal and distance lengths.
	DeflateWriter& DynamicHeader(bool final, unsigned literalCount, unsigned distanceCount, const std::vector<uint8_t>& codeLengthLengths,
		const std::vector<std::pair<unsigned, unsigned>>& instructions);

	size_t BitCount() const { return Count; }
	// The bits with a zlib header in front; the last byte is padded with zeros.
	std::vector<uint8_t> Zlib() const;

private:
	std::vector<uint8_t> Bytes;
	size_t Count = 0;
};

// The canonical Huffman codes of a set of code lengths (0 for a symbol without a code).
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);

// Assembles a PNG file chunk by chunk with correct CRCs.
class PngFileBuilder
{
public:
	PngFileBuilder();

	PngFileBuilder& Header(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace = 0);
	PngFileBuilder& Chunk(const std::string& type, const std::vector<uint8_t>& data);
	PngFileBuilder& End() { return Chunk("IEND", {}); }

	std::vector<uint8_t> Bytes;
};

// The complete file of an image: IHDR, the optional chunks (PLTE, tRNS, ...) in order, the zlib stream
// split into IDAT chunks of at most idatSize bytes, IEND.
std::vector<uint8_t> EncodePngFile(const PngTestImage& image, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
	DeflateBlocks blocks = DeflateBlocks::Any, size_t idatSize = 8192);

// A PNG file written by libpng with its own filter choice and compression.
std::vector<uint8_t> EncodePngWithLibpng(const PngTestImage& image, const std::vector<uint8_t>& palette = {});

struct PngReferenceResult
{
	bool Ok = false;
	uint32_t Width = 0;
	uint32_t Height = 0;
	std::vector<uint8_t> Rgba;
	std::string Error;
};

// libpng's simplified API reading 8-bit RGBA.
PngReferenceResult DecodePngWithLibpng(const std::vector<uint8_t>& file);

// libpng's own transforms without colour management: palettes, low bit depths and tRNS expanded,
// 16-bit samples cut to their high byte, grey widened to RGB, opaque alpha added.
PngReferenceResult DecodePngWithLibpngTransforms(const std::vector<uint8_t>& file);

std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Writes pixels (0x..RRGGBB, rows from the top) as an RGB PNG file, for pictures the checks look at.
void WriteRgbPngFile(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
// The same as a binary PPM file.
void WriteRgbPpmFile(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);

// A binary PPM file of 8-bit samples read back; raises for anything else.
struct RgbPicture
{
	int Width = 0;
	int Height = 0;
	std::vector<uint32_t> Pixels; // 0x00RRGGBB, rows from the top

	uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};
RgbPicture ReadRgbPpmFile(const std::string& path);
