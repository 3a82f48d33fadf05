#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The toolkit's own PNG reader: zlib inflate, scanline filters, Adam7 and conversion of every colour
// type and bit depth to 8-bit RGBA. Failures are returned as the numbers below; the caller turns any
// of them into one message.
namespace PngError
{
	enum : int
	{
		None = 0,
		HuffmanBitsBeyondData = 10,
		HuffmanEmptyCode = 11,
		RepeatPreviousPastEnd = 13,
		RepeatZeros3PastEnd = 14,
		RepeatZeros11PastEnd = 15,
		CodeLengthSymbolInvalid = 16,
		RepeatWithoutPreviousLength = 17,
		DistanceSymbolInvalid = 18,
		DistanceBeforeStart = 19,
		BlockTypeInvalid = 20,
		StoredLengthMismatch = 21,
		StoredBeyondData = 23,
		ZlibCheckValue = 24,
		ZlibMethod = 25,
		ZlibPresetDictionary = 26,
		FileTooSmall = 27,
		Signature = 28,
		FirstChunkNotHeader = 29,
		ChunkHeaderBeyondData = 30,
		ColorTypeInvalid = 31,
		CompressionMethod = 32,
		FilterMethod = 33,
		InterlaceMethod = 34,
		ChunkBeyondData = 35,
		FilterTypeInvalid = 36,
		BitDepthInvalid = 37,
		PaletteTooLarge = 38,
		TransparencyLongerThanPalette = 39,
		TransparencyGreySize = 40,
		TransparencyRgbSize = 41,
		TransparencyWithAlpha = 42,
		SizeInvalid = 43,
		SizeTooLarge = 44,
		ImageDataTooShort = 45,
		PaletteIndex8 = 46,
		PaletteIndexPacked = 47,
		NoData = 48,
		DynamicHeaderBeyondData = 49,
		RepeatBitsBeyondData = 50,
		LengthDistanceBitsBeyondData = 51,
		BlockHeaderBeyondData = 52,
		ZlibTooShort = 53,
		CodeLengthsInvalid = 55,
		ChunkLengthTooLarge = 63,
		NoEndOfBlockCode = 64,
		UnknownCriticalChunk = 69,
	};
}

// Largest image the decoder accepts, in pixels (16384 x 16384); larger headers are refused before
// anything is allocated.
constexpr uint64_t PngMaxPixels = uint64_t(1) << 28;

// Decodes a PNG file. With convertToRgba the output is width x height x 4 bytes R, G, B, A, rows from
// the top; without it the reconstructed image bytes as PNG stores them (sub-byte pixels packed with no
// gap between rows). Width and height are written whether or not decoding succeeds (0 until the header
// has been read). Returns 0 or a PngError code.
int ReadPngImage(std::vector<uint8_t>& out, int64_t& width, int64_t& height, const uint8_t* data, size_t size,
	bool convertToRgba);

// Undoes one scanline's filter. recon may be the same buffer as scanline; precon is the previous
// reconstructed line or null for the first line of an image or pass.
int ReversePngFilter(uint8_t* recon, const uint8_t* scanline, const uint8_t* precon, size_t byteWidth, unsigned filterType,
	size_t length);

// A Huffman decoding tree: entry 2t + b is the child of internal node t for bit b. A value below the
// symbol count is a symbol, a value of the symbol count or more is internal node (value - count), and
// Empty marks a code that no symbol has. Node 0 is the root.
struct InflateTree
{
	static constexpr uint16_t Empty = 32767;

	// Assigns canonical codes to the symbols with non-zero length and fills the tree. Returns 0, or 55
	// for a set of lengths that gives two symbols the same code or needs too many internal nodes.
	int Build(const uint8_t* lengths, unsigned symbolCount, unsigned maxLength);

	unsigned SymbolCount = 0;
	std::vector<uint16_t> Entries;
};
