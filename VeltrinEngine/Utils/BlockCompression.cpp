/*
 * Turns 4x4 blocks of the BC1 to BC7 encodings into RGBA texels, with BC6H also available as half
 * floats. Decode walks a picture block by block, has DecodeBlock fill a 64-byte scratch block and
 * copies out the part that lies inside the picture. DecodeBlock chooses by codec: BC1 to BC5 are
 * built from a colour decoder and a single-channel decoder, while BC7 and BC6H read a mode from
 * the first bits and let constant tables drive a bit reader. These two share the partition, anchor
 * and weight tables. No state outlives a call; the shared data is constant.
 */
#include "Utils/BlockCompression.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
	using BlockCompression::Codec;

	// DecodeColors copies this struct into the output as raw bytes, so it must stay four bytes in
	// the order R, G, B, A.
	struct Rgba
	{
		uint8_t R, G, B, A;
	};

	// Widens each field by repeating its top bits in the freed low ones, so that full scale stays
	// full scale: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
	Rgba Expand565(uint16_t c)
	{
		uint8_t r = uint8_t((c >> 11) & 31), g = uint8_t((c >> 5) & 63), b = uint8_t(c & 31);
		return { uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255 };
	}

	// Weighted mean of two colours with the fraction cut off. Alpha is set to 255, whatever the
	// inputs carry. Weights 2 and 1 on red 255 and 0 give 510 / 3 = 170.
	Rgba Mix(const Rgba& a, const Rgba& b, int wa, int wb)
	{
		int sum = wa + wb;
		return { uint8_t((a.R * wa + b.R * wb) / sum), uint8_t((a.G * wa + b.G * wb) / sum), uint8_t((a.B * wa + b.B * wb) / sum), 255 };
	}

	// Assembles the bytes lowest first, so the result depends neither on the machine's byte order
	// nor on the alignment of p.
	uint32_t Word32(const uint8_t* p)
	{
		return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
	}

	// The colour half of BC1, BC2 and BC3 blocks. Only BC1 has the three-colour mode with transparent black.
	void DecodeColors(const uint8_t* block, bool allowThreeColors, uint8_t rgba[64])
	{
		uint16_t c0 = uint16_t(block[0] | block[1] << 8);
		uint16_t c1 = uint16_t(block[2] | block[3] << 8);
		uint32_t indices = Word32(block + 4);
		Rgba colors[4];
		colors[0] = Expand565(c0);
		colors[1] = Expand565(c1);
		// The order of the two packed colours is itself the mode switch, so they are compared as
		// 16-bit words before expansion. BC2 and BC3 pass false and get four opaque colours in
		// either order.
		if (c0 > c1 || !allowThreeColors)
		{
			colors[2] = Mix(colors[0], colors[1], 2, 1);
			colors[3] = Mix(colors[0], colors[1], 1, 2);
		}
		else
		{
			colors[2] = Mix(colors[0], colors[1], 1, 1);
			// Index 3 is the only entry with alpha 0; the other three keep the 255 set by
			// Expand565 and Mix.
			colors[3] = { 0, 0, 0, 0 };
		}
		// Two bits per texel, lowest first: texel 5 takes bits 10 and 11 of the index word.
		for (int i = 0; i < 16; i++)
			std::memcpy(rgba + i * 4, &colors[(indices >> (2 * i)) & 3], 4);
	}

	// The eight values of an interpolated channel block (BC3 alpha, BC4, BC5), as 0..255.
	void ChannelValues(const uint8_t* block, bool isSigned, uint8_t values[8])
	{
		// As with the colours, the order of the two ends selects the palette: first end greater
		// gives six steps in between, otherwise four steps plus the two extremes of the range.
		if (!isSigned)
		{
			int a0 = block[0], a1 = block[1];
			values[0] = uint8_t(a0);
			values[1] = uint8_t(a1);
			if (a0 > a1)
			{
				// Adding 3 before dividing by 7 rounds to nearest. Ends 255 and 0 give (6 * 255 +
				// 3) / 7 = 219 for index 2. The five-part branch adds 2 for the same reason.
				for (int i = 1; i < 7; i++)
					values[i + 1] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
			}
			else
			{
				for (int i = 1; i < 5; i++)
					values[i + 1] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
				values[6] = 0;
				values[7] = 255;
			}
			return;
		}
		// Signed ends run from -127 to 127 (-128 counts as -127), interpolated as signed bytes (the quotient
		// cut toward zero); what lies below 0 is written as 0, the rest as v / 127 of 255.
		int a0 = std::max<int>(int8_t(block[0]), -127), a1 = std::max<int>(int8_t(block[1]), -127);
		int v[8] = { a0, a1 };
		if (a0 > a1)
		{
			for (int i = 1; i < 7; i++)
				v[i + 1] = ((7 - i) * a0 + i * a1) / 7;
		}
		else
		{
			for (int i = 1; i < 5; i++)
				v[i + 1] = ((5 - i) * a0 + i * a1) / 5;
			v[6] = -127;
			v[7] = 127;
		}
		// Adding 63, half of 127 rounded down, rounds to nearest: 127 gives 32448 / 127 = 255, and
		// 64 gives 16383 / 127 = 129.
		for (int i = 0; i < 8; i++)
			values[i] = uint8_t((std::max(v[i], 0) * 255 + 63) / 127);
	}

	// Writes one interpolated channel of 16 texels into channel (0 red .. 3 alpha) of rgba.
	void DecodeChannel(const uint8_t* block, bool isSigned, int channel, uint8_t rgba[64])
	{
		uint8_t values[8];
		ChannelValues(block, isSigned, values);
		// The 48 index bits are gathered into one integer because 3-bit indices cross byte
		// boundaries: texel 2 uses bits 6 to 8, which lie in two bytes.
		uint64_t indices = 0;
		for (int i = 0; i < 6; i++)
			indices |= uint64_t(block[2 + i]) << (8 * i);
		for (int i = 0; i < 16; i++)
			rgba[i * 4 + channel] = values[(indices >> (3 * i)) & 7];
	}

	// ---- BC7 -------------------------------------------------------------------------------------

	struct Bc7Mode
	{
		// Widths in bits, ColorBits and AlphaBits being per channel and end; 0 means the mode
		// lacks the field. EndpointPBits and SharedPBits act as flags for one extra low bit per
		// end or per subset. With the mode bits, a row's fields fill exactly 128 bits, which keeps
		// the reader inside the block. Mode 6: 7 mode bits, 2 * 4 * 7 = 56 end bits, 2 extra bits
		// and 16 * 4 - 1 = 63 index bits.
		int Subsets, PartitionBits, RotationBits, IndexSelectionBits, ColorBits, AlphaBits, EndpointPBits, SharedPBits, IndexBits, SecondaryIndexBits;
	};

	const Bc7Mode Bc7Modes[8] = {
		{ 3, 4, 0, 0, 4, 0, 1, 0, 3, 0 },
		{ 2, 6, 0, 0, 6, 0, 0, 1, 3, 0 },
		{ 3, 6, 0, 0, 5, 0, 0, 0, 2, 0 },
		{ 2, 6, 0, 0, 7, 0, 1, 0, 2, 0 },
		{ 1, 0, 2, 1, 5, 6, 0, 0, 2, 3 },
		{ 1, 0, 2, 0, 7, 8, 0, 0, 2, 2 },
		{ 1, 0, 0, 0, 7, 7, 1, 0, 4, 0 },
		{ 2, 6, 0, 0, 5, 5, 1, 0, 2, 0 },
	};

	// Two-subset partitions: bit i set puts texel i (row-major) in subset 1.
	const uint16_t Bc7Partitions2[64] = {
		0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8, 0xFF00, 0xFFF0, 0xF000,
		0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C,
		0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696, 0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660,
		0x0272, 0x04E4, 0x4E40, 0x2720, 0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
	};

	// Three-subset partitions: two bits per texel (texel i at bits 2i), the subset of each texel.
	const uint32_t Bc7Partitions3[64] = {
		0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
		0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
		0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
		0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
		0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
		0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
		0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
		0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
	};

	// The texel whose index drops its top bit, for subset 1 of the two-subset partitions and subsets 1
	// and 2 of the three-subset ones (subset 0's is texel 0).
	const uint8_t Bc7Anchors2[64] = {
		15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
		15, 2, 8, 2, 2, 8, 8, 15, 2, 8, 2, 2, 8, 8, 2, 2,
		15, 15, 6, 8, 2, 8, 15, 15, 2, 8, 2, 2, 2, 15, 15, 6,
		6, 2, 6, 8, 15, 15, 2, 2, 15, 15, 15, 15, 15, 2, 2, 15,
	};
	// Anchor of subset 1, by partition number. Partition 0 has its anchor at texel 3, which the
	// partition table above assigns to subset 1.
	const uint8_t Bc7Anchors3a[64] = {
		3, 3, 15, 15, 8, 3, 15, 15, 8, 8, 6, 6, 6, 5, 3, 3,
		3, 3, 8, 15, 3, 3, 6, 10, 5, 8, 8, 6, 8, 5, 15, 15,
		8, 15, 3, 5, 6, 10, 8, 15, 15, 3, 15, 5, 15, 15, 15, 15,
		3, 15, 5, 5, 5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3, 3,
	};
	// Anchor of subset 2, by partition number. It may come before the anchor of subset 1, as in
	// partition 3 (texel 3 against texel 15).
	const uint8_t Bc7Anchors3b[64] = {
		15, 8, 8, 3, 15, 15, 3, 8, 15, 15, 15, 15, 15, 15, 15, 8,
		15, 8, 15, 3, 15, 8, 15, 8, 3, 15, 6, 10, 15, 15, 10, 8,
		15, 3, 15, 10, 10, 8, 9, 10, 6, 15, 8, 15, 3, 6, 6, 8,
		15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3, 15, 15, 8,
	};

	// Share of the second end in 64ths, by index. Index 0 gives the first end exactly and the last
	// index the second, as the weights run from 0 to 64.
	const int Bc7Weights2[4] = { 0, 21, 43, 64 };
	const int Bc7Weights3[8] = { 0, 9, 18, 27, 37, 46, 55, 64 };
	const int Bc7Weights4[16] = { 0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64 };

	// Any width other than 2 or 3 gets the 16-entry table, so callers pass 2, 3 or 4. The BC6H
	// decoder uses it as well.
	const int* Bc7Weights(int bits)
	{
		return bits == 2 ? Bc7Weights2 : bits == 3 ? Bc7Weights3 : Bc7Weights4;
	}

	// Reads a block's bits from the lowest bit of its first byte on.
	class BitReader
	{
	public:
		explicit BitReader(const uint8_t* block) : Block(block) {}
		// The first bit read becomes bit 0 of the result, and a value may span bytes. A count of 0
		// returns 0 without moving, which lets callers read fields a mode lacks. There is no end
		// check: reads must add up to no more than the block's 128 bits.
		int Read(int count)
		{
			int value = 0;
			for (int i = 0; i < count; i++, Position++)
				value |= ((Block[Position >> 3] >> (Position & 7)) & 1) << i;
			return value;
		}

	private:
		const uint8_t* Block;
		int Position = 0;
	};

	int Bc7Subset(const Bc7Mode& mode, int partition, int texel)
	{
		if (mode.Subsets == 2)
			return (Bc7Partitions2[partition] >> texel) & 1;
		if (mode.Subsets == 3)
			return int((Bc7Partitions3[partition] >> (2 * texel)) & 3);
		return 0;
	}

	// An anchor's index is stored one bit shorter because its top bit is always 0; an encoder gets
	// there by swapping the subset's ends. Missing one anchor would shift every index after it by
	// a bit.
	bool Bc7IsAnchor(const Bc7Mode& mode, int partition, int texel)
	{
		if (texel == 0)
			return true;
		if (mode.Subsets == 2)
			return texel == Bc7Anchors2[partition];
		if (mode.Subsets == 3)
			return texel == Bc7Anchors3a[partition] || texel == Bc7Anchors3b[partition];
		return false;
	}

	// Shifts the value to the top of the byte and repeats its high bits below. With 5 bits, 21
	// becomes 168 | 5 = 173. One repeat fills the byte only from 4 bits up; the modes here give 5
	// to 8.
	uint8_t Bc7Expand(int value, int bits)
	{
		value <<= 8 - bits;
		return uint8_t(value | value >> bits);
	}

	void DecodeBc7(const uint8_t* block, uint8_t rgba[64])
	{
		int modeNumber = 0;
		// The mode is the number of 0 bits below the lowest set bit: a first byte of 0x40 is mode
		// 6. Those zeros and the set bit are then consumed together, 7 bits for mode 6.
		while (modeNumber < 8 && !((block[0] >> modeNumber) & 1))
			modeNumber++;
		if (modeNumber == 8)
		{
			// No mode bit: a reserved block, transparent black.
			std::memset(rgba, 0, 64);
			return;
		}
		const Bc7Mode& mode = Bc7Modes[modeNumber];
		BitReader bits(block);
		bits.Read(modeNumber + 1);
		// From here the reads follow the order of the fields in the block. Moving one changes what
		// each later field receives, even where the values look independent.
		int partition = bits.Read(mode.PartitionBits);
		int rotation = bits.Read(mode.RotationBits);
		int indexSelection = bits.Read(mode.IndexSelectionBits);

		// Endpoints [subset][end][channel], channel by channel, subset by subset.
		int ends[3][2][4] = {};
		for (int channel = 0; channel < 3; channel++)
			for (int s = 0; s < mode.Subsets; s++)
				for (int e = 0; e < 2; e++)
					ends[s][e][channel] = bits.Read(mode.ColorBits);
		if (mode.AlphaBits)
		{
			for (int s = 0; s < mode.Subsets; s++)
				for (int e = 0; e < 2; e++)
					ends[s][e][3] = bits.Read(mode.AlphaBits);
		}
		// The extra low bits come after all the end values, so they are collected here and joined
		// to them in the next loop.
		int pBits[3][2] = {};
		if (mode.EndpointPBits)
		{
			for (int s = 0; s < mode.Subsets; s++)
				for (int e = 0; e < 2; e++)
					pBits[s][e] = bits.Read(1);
		}
		else if (mode.SharedPBits)
		{
			for (int s = 0; s < mode.Subsets; s++)
				pBits[s][0] = pBits[s][1] = bits.Read(1);
		}
		bool hasP = mode.EndpointPBits || mode.SharedPBits;
		uint8_t colors[3][2][4];
		for (int s = 0; s < mode.Subsets; s++)
		{
			for (int e = 0; e < 2; e++)
			{
				for (int channel = 0; channel < 4; channel++)
				{
					int width = channel < 3 ? mode.ColorBits : mode.AlphaBits;
					// Modes without alpha are opaque. This has to come before the extra bit is
					// appended, or that bit would be taken for a one-bit alpha.
					if (width == 0)
					{
						colors[s][e][channel] = 255;
						continue;
					}
					int value = ends[s][e][channel];
					if (hasP)
					{
						// The extra bit becomes the lowest bit of all channels of that end, alpha
						// included: in mode 0 a 4-bit 1010 with extra bit 1 becomes the 5-bit
						// 10101.
						value = value << 1 | pBits[s][e];
						width++;
					}
					colors[s][e][channel] = Bc7Expand(value, width);
				}
			}
		}

		int primary[16], secondary[16] = {};
		for (int i = 0; i < 16; i++)
			primary[i] = bits.Read(Bc7IsAnchor(mode, partition, i) ? mode.IndexBits - 1 : mode.IndexBits);
		// The second index set follows the whole first set. Modes that have it use a single
		// subset, so texel 0 is its only anchor.
		if (mode.SecondaryIndexBits)
		{
			for (int i = 0; i < 16; i++)
				secondary[i] = bits.Read(i == 0 ? mode.SecondaryIndexBits - 1 : mode.SecondaryIndexBits);
		}

		for (int i = 0; i < 16; i++)
		{
			const uint8_t(*end)[4] = colors[Bc7Subset(mode, partition, i)];
			int colorIndex = primary[i], colorBits = mode.IndexBits;
			int alphaIndex = primary[i], alphaBits = mode.IndexBits;
			if (mode.SecondaryIndexBits)
			{
				alphaIndex = secondary[i];
				alphaBits = mode.SecondaryIndexBits;
				// The selection bit exchanges which set drives colour and which drives alpha. The
				// widths have to move with the indices: a 3-bit index looked up in the 2-bit
				// weights would run past their four entries.
				if (indexSelection)
				{
					std::swap(colorIndex, alphaIndex);
					std::swap(colorBits, alphaBits);
				}
			}
			int colorWeight = Bc7Weights(colorBits)[colorIndex];
			int alphaWeight = Bc7Weights(alphaBits)[alphaIndex];
			uint8_t* texel = rgba + i * 4;
			for (int channel = 0; channel < 4; channel++)
			{
				int w = channel < 3 ? colorWeight : alphaWeight;
				// The weights of the two ends add up to 64, and the 32 rounds to nearest. Ends 0
				// and 255 at weight 21 give (5355 + 32) >> 6 = 84.
				texel[channel] = uint8_t(((64 - w) * end[0][channel] + w * end[1][channel] + 32) >> 6);
			}
			// Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It comes after
			// interpolation, because the channel stored in the alpha place was interpolated with
			// the alpha index.
			if (rotation)
				std::swap(texel[3], texel[rotation - 1]);
		}
	}

	// ---- BC6H ------------------------------------------------------------------------------------

	// The twelve endpoint values of a block: end A and B of region 0, then of region 1, red, green, blue each.
	enum Bc6Field : uint8_t
	{
		// The numeric order matters: DecodeBc6 takes a field's channel as its number modulo 3,
		// finds a region's ends at region * 6, and finds end B three places after end A.
		R0, G0, B0, R1, G1, B1, R2, G2, B2, R3, G3, B3, FieldEnd
	};

	// One run of endpoint bits as the format's tables write it, field[High:Low]: the block's next bit is bit
	// Low of the field, the one after it the next bit toward High (so field[10:15] holds bits 15 down to 10).
	struct Bc6Run
	{
		uint8_t Field, High, Low;
	};

	struct Bc6Mode
	{
		uint8_t ModeBits; // the mode's value in the block's first 2 or 5 bits
		uint8_t ModeBitCount;
		bool Transformed; // ends other than A of region 0 are stored as signed differences from it
		uint8_t EndpointBits;
		uint8_t DeltaBits[3]; // red, green, blue width of the stored differences (or of the ends)
		uint8_t Regions;
		// A FieldEnd run must close the list. Unused entries are zero, which reads as a one-bit
		// run of R0 and not as an end.
		Bc6Run Layout[24];
	};

	// The fourteen modes in the order of the format's definition; each layout follows the mode bits, and
	// two-region blocks have the 5-bit partition number after it.
	const Bc6Mode Bc6Modes[14] = {
		{ 0x00, 2, true, 10, { 5, 5, 5 }, 2,
			{ { G2, 4, 4 }, { B2, 4, 4 }, { B3, 4, 4 }, { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 4, 0 }, { G3, 4, 4 }, { G2, 3, 0 }, { G1, 4, 0 },
				{ B3, 0, 0 }, { G3, 3, 0 }, { B1, 4, 0 }, { B3, 1, 1 }, { B2, 3, 0 }, { R2, 4, 0 }, { B3, 2, 2 }, { R3, 4, 0 }, { B3, 3, 3 }, { FieldEnd, 0, 0 } } },
		{ 0x01, 2, true, 7, { 6, 6, 6 }, 2,
			{ { G2, 5, 5 }, { G3, 4, 4 }, { G3, 5, 5 }, { R0, 6, 0 }, { B3, 0, 0 }, { B3, 1, 1 }, { B2, 4, 4 }, { G0, 6, 0 }, { B2, 5, 5 }, { B3, 2, 2 },
				{ G2, 4, 4 }, { B0, 6, 0 }, { B3, 3, 3 }, { B3, 5, 5 }, { B3, 4, 4 }, { R1, 5, 0 }, { G2, 3, 0 }, { G1, 5, 0 }, { G3, 3, 0 }, { B1, 5, 0 },
				{ B2, 3, 0 }, { R2, 5, 0 }, { R3, 5, 0 }, { FieldEnd, 0, 0 } } },
		{ 0x02, 5, true, 11, { 5, 4, 4 }, 2,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 4, 0 }, { R0, 10, 10 }, { G2, 3, 0 }, { G1, 3, 0 }, { G0, 10, 10 }, { B3, 0, 0 }, { G3, 3, 0 },
				{ B1, 3, 0 }, { B0, 10, 10 }, { B3, 1, 1 }, { B2, 3, 0 }, { R2, 4, 0 }, { B3, 2, 2 }, { R3, 4, 0 }, { B3, 3, 3 }, { FieldEnd, 0, 0 } } },
		{ 0x06, 5, true, 11, { 4, 5, 4 }, 2,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 3, 0 }, { R0, 10, 10 }, { G3, 4, 4 }, { G2, 3, 0 }, { G1, 4, 0 }, { G0, 10, 10 }, { G3, 3, 0 },
				{ B1, 3, 0 }, { B0, 10, 10 }, { B3, 1, 1 }, { B2, 3, 0 }, { R2, 3, 0 }, { B3, 0, 0 }, { B3, 2, 2 }, { R3, 3, 0 }, { G2, 4, 4 }, { B3, 3, 3 },
				{ FieldEnd, 0, 0 } } },
		{ 0x0A, 5, true, 11, { 4, 4, 5 }, 2,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 3, 0 }, { R0, 10, 10 }, { B2, 4, 4 }, { G2, 3, 0 }, { G1, 3, 0 }, { G0, 10, 10 }, { B3, 0, 0 },
				{ G3, 3, 0 }, { B1, 4, 0 }, { B0, 10, 10 }, { B2, 3, 0 }, { R2, 3, 0 }, { B3, 1, 1 }, { B3, 2, 2 }, { R3, 3, 0 }, { B3, 4, 4 }, { B3, 3, 3 },
				{ FieldEnd, 0, 0 } } },
		{ 0x0E, 5, true, 9, { 5, 5, 5 }, 2,
			{ { R0, 8, 0 }, { B2, 4, 4 }, { G0, 8, 0 }, { G2, 4, 4 }, { B0, 8, 0 }, { B3, 4, 4 }, { R1, 4, 0 }, { G3, 4, 4 }, { G2, 3, 0 }, { G1, 4, 0 },
				{ B3, 0, 0 }, { G3, 3, 0 }, { B1, 4, 0 }, { B3, 1, 1 }, { B2, 3, 0 }, { R2, 4, 0 }, { B3, 2, 2 }, { R3, 4, 0 }, { B3, 3, 3 }, { FieldEnd, 0, 0 } } },
		{ 0x12, 5, true, 8, { 6, 5, 5 }, 2,
			{ { R0, 7, 0 }, { G3, 4, 4 }, { B2, 4, 4 }, { G0, 7, 0 }, { B3, 2, 2 }, { G2, 4, 4 }, { B0, 7, 0 }, { B3, 3, 3 }, { B3, 4, 4 }, { R1, 5, 0 },
				{ G2, 3, 0 }, { G1, 4, 0 }, { B3, 0, 0 }, { G3, 3, 0 }, { B1, 4, 0 }, { B3, 1, 1 }, { B2, 3, 0 }, { R2, 5, 0 }, { R3, 5, 0 }, { FieldEnd, 0, 0 } } },
		{ 0x16, 5, true, 8, { 5, 6, 5 }, 2,
			{ { R0, 7, 0 }, { B3, 0, 0 }, { B2, 4, 4 }, { G0, 7, 0 }, { G2, 5, 5 }, { G2, 4, 4 }, { B0, 7, 0 }, { G3, 5, 5 }, { B3, 4, 4 }, { R1, 4, 0 },
				{ G3, 4, 4 }, { G2, 3, 0 }, { G1, 5, 0 }, { G3, 3, 0 }, { B1, 4, 0 }, { B3, 1, 1 }, { B2, 3, 0 }, { R2, 4, 0 }, { B3, 2, 2 }, { R3, 4, 0 },
				{ B3, 3, 3 }, { FieldEnd, 0, 0 } } },
		{ 0x1A, 5, true, 8, { 5, 5, 6 }, 2,
			{ { R0, 7, 0 }, { B3, 1, 1 }, { B2, 4, 4 }, { G0, 7, 0 }, { B2, 5, 5 }, { G2, 4, 4 }, { B0, 7, 0 }, { B3, 5, 5 }, { B3, 4, 4 }, { R1, 4, 0 },
				{ G3, 4, 4 }, { G2, 3, 0 }, { G1, 4, 0 }, { B3, 0, 0 }, { G3, 3, 0 }, { B1, 5, 0 }, { B2, 3, 0 }, { R2, 4, 0 }, { B3, 2, 2 }, { R3, 4, 0 },
				{ B3, 3, 3 }, { FieldEnd, 0, 0 } } },
		{ 0x1E, 5, false, 6, { 6, 6, 6 }, 2,
			{ { R0, 5, 0 }, { G3, 4, 4 }, { B3, 0, 0 }, { B3, 1, 1 }, { B2, 4, 4 }, { G0, 5, 0 }, { G2, 5, 5 }, { B2, 5, 5 }, { B3, 2, 2 }, { G2, 4, 4 },
				{ B0, 5, 0 }, { G3, 5, 5 }, { B3, 3, 3 }, { B3, 5, 5 }, { B3, 4, 4 }, { R1, 5, 0 }, { G2, 3, 0 }, { G1, 5, 0 }, { G3, 3, 0 }, { B1, 5, 0 },
				{ B2, 3, 0 }, { R2, 5, 0 }, { R3, 5, 0 }, { FieldEnd, 0, 0 } } },
		{ 0x03, 5, false, 10, { 10, 10, 10 }, 1,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 9, 0 }, { G1, 9, 0 }, { B1, 9, 0 }, { FieldEnd, 0, 0 } } },
		{ 0x07, 5, true, 11, { 9, 9, 9 }, 1,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 8, 0 }, { R0, 10, 10 }, { G1, 8, 0 }, { G0, 10, 10 }, { B1, 8, 0 }, { B0, 10, 10 }, { FieldEnd, 0, 0 } } },
		{ 0x0B, 5, true, 12, { 8, 8, 8 }, 1,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 7, 0 }, { R0, 10, 11 }, { G1, 7, 0 }, { G0, 10, 11 }, { B1, 7, 0 }, { B0, 10, 11 }, { FieldEnd, 0, 0 } } },
		{ 0x0F, 5, true, 16, { 4, 4, 4 }, 1,
			{ { R0, 9, 0 }, { G0, 9, 0 }, { B0, 9, 0 }, { R1, 3, 0 }, { R0, 10, 15 }, { G1, 3, 0 }, { G0, 10, 15 }, { B1, 3, 0 }, { B0, 10, 15 }, { FieldEnd, 0, 0 } } },
	};

	// The mode of a block, or null for the reserved mode values (10011, 10111, 11011, 11111).
	const Bc6Mode* FindBc6Mode(const uint8_t* block)
	{
		for (const Bc6Mode& mode : Bc6Modes)
		{
			// At most one entry can match. The 2-bit modes end in 00 and 01, while the 5-bit
			// values all end in 10 or 11. A first byte of 0x2A keeps 01010 under the 5-bit mask
			// and finds mode 0x0A.
			if ((block[0] & ((1 << mode.ModeBitCount) - 1)) == mode.ModeBits)
				return &mode;
		}
		return nullptr;
	}

	// Reads the low bits of value as a two's complement number and ignores those above. With 5
	// bits, 29 becomes 13 - 16 = -3.
	int SignExtend(int value, int bits)
	{
		int sign = 1 << (bits - 1);
		return (value & (sign - 1)) - (value & sign);
	}

	// An end value widened to 16 bits (unsigned: 0..0xFFFF; signed: -0x7FFF..0x7FFF), the top value of
	// the precision mapping to the top of the range.
	int Bc6Unquantize(int value, int bits, bool isSigned)
	{
		if (!isSigned)
		{
			// Zero needs its own case, since the rounding term would otherwise lift it: at 10 bits
			// to 0x8000 >> 10 = 32.
			if (bits >= 15 || value == 0)
				return value;
			// The general formula stops short of the top: at 10 bits, 1023 would give 65504
			// instead of 65535. A middle value such as 512 gives 32800.
			if (value == (1 << bits) - 1)
				return 0xFFFF;
			return ((value << 16) + 0x8000) >> bits;
		}
		if (bits >= 16)
			return value;
		// Works on the magnitude so that negative and positive ends widen symmetrically. At 10
		// bits the limit is 511, so -511 and -512 both become -0x7FFF.
		bool negative = value < 0;
		int magnitude = negative ? -value : value;
		int result;
		if (magnitude == 0)
			result = 0;
		else if (magnitude >= (1 << (bits - 1)) - 1)
			result = 0x7FFF;
		else
			result = ((magnitude << 15) + 0x4000) >> (bits - 1);
		return negative ? -result : result;
	}

	// The interpolated 16-bit value scaled to the bits of a half float (31/64 of it, which keeps it below
	// infinity); the signed variant scales the magnitude and sets the sign bit.
	uint16_t Bc6FinishHalf(int value, bool isSigned)
	{
		// The largest input, 0xFFFF, gives 31743 = 0x7BFF, the largest finite half float.
		if (!isSigned)
			return uint16_t((value * 31) >> 6);
		// Half floats keep sign and magnitude apart, so a negative number cannot simply be cast.
		// Signed inputs reach only 0x7FFF, hence the shift by 5 in place of 6, which again tops
		// out at 0x7BFF.
		if (value < 0)
			return uint16_t(0x8000 | (((-value) * 31) >> 5));
		return uint16_t((value * 31) >> 5);
	}

	// Works in stages that must keep their order: collect the raw end bits, rebuild the ends from
	// differences, widen them to 16 bits, then read the indices and interpolate.
	void DecodeBc6(const uint8_t* block, bool isSigned, uint16_t rgba[64])
	{
		const uint16_t halfOne = 0x3C00;
		const Bc6Mode* mode = FindBc6Mode(block);
		if (!mode)
		{
			// A reserved mode decodes to black.
			for (int i = 0; i < 16; i++)
			{
				rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0;
				rgba[i * 4 + 3] = halfOne;
			}
			return;
		}
		BitReader bits(block);
		bits.Read(mode->ModeBitCount);
		int ends[12] = {};
		// Runs scatter the bits of one field over the block, so each bit is ORed into its place
		// and the array has to start at zero.
		for (const Bc6Run* run = mode->Layout; run->Field != FieldEnd; run++)
		{
			// A run whose High is below its Low is stored top bit first: R0 as 10, 15 fills bit
			// 15, then 14, down to 10. The loop tests for the end after reading, so a run of equal
			// High and Low takes one bit.
			int step = run->High >= run->Low ? 1 : -1;
			for (int bit = run->Low;; bit += step)
			{
				ends[run->Field] |= bits.Read(1) << bit;
				if (bit == run->High)
					break;
			}
		}
		int partition = mode->Regions == 2 ? bits.Read(5) : 0;

		// Differences are signed; with the base added they wrap to the end precision. The signed variant
		// reads every end as a signed number of that precision.
		int precision = mode->EndpointBits;
		// One-region modes use only the first six ends; the other six stay zero and are never
		// read.
		int endCount = mode->Regions * 6;
		if (isSigned)
			for (int c = 0; c < 3; c++)
				ends[c] = SignExtend(ends[c], precision);
		for (int i = 3; i < endCount; i++)
		{
			int channel = i % 3;
			if (mode->Transformed)
			{
				// The base must still have its stored precision here, which is why widening waits
				// for a separate pass. At 10 bits, base 1020 plus difference 5 is 1025, which
				// wraps to 1.
				ends[i] = (ends[channel] + SignExtend(ends[i], mode->DeltaBits[channel])) & ((1 << precision) - 1);
				if (isSigned)
					ends[i] = SignExtend(ends[i], precision);
			}
			else if (isSigned)
				ends[i] = SignExtend(ends[i], precision);
		}
		for (int i = 0; i < endCount; i++)
			ends[i] = Bc6Unquantize(ends[i], precision, isSigned);

		// Both widths use up the block exactly: two regions leave 16 * 3 - 2 = 46 index bits after
		// 82 others, one region 16 * 4 - 1 = 63 after 65.
		int indexBits = mode->Regions == 2 ? 3 : 4;
		const int* weights = Bc7Weights(indexBits);
		for (int i = 0; i < 16; i++)
		{
			// The 5-bit partition number reaches only the first 32 entries of the two-subset table
			// shared with BC7.
			int region = mode->Regions == 2 ? (Bc7Partitions2[partition] >> i) & 1 : 0;
			bool anchor = i == 0 || (mode->Regions == 2 && i == Bc7Anchors2[partition]);
			int w = weights[bits.Read(anchor ? indexBits - 1 : indexBits)];
			const int* a = ends + region * 6;
			for (int c = 0; c < 3; c++)
				rgba[i * 4 + c] = Bc6FinishHalf(((64 - w) * a[c] + w * a[c + 3] + 32) >> 6, isSigned);
			rgba[i * 4 + 3] = halfOne;
		}
	}
}

// Searches the table in order and leaves codec untouched when the code is not found, so callers
// must check the result before using it. The premultiplied BC1 code shares the plain decoder: its
// colours come out as stored, still multiplied by alpha.
bool BlockCompression::FindCodec(uint32_t formatCode, Codec& codec)
{
	static const std::pair<uint32_t, Codec> codecs[] = {
		{ TextureFormat::BC1, Codec::BC1 },
		{ TextureFormat::BC2, Codec::BC2 },
		{ TextureFormat::BC3, Codec::BC3 },
		{ TextureFormat::BC1PremultipliedAlpha, Codec::BC1 },
		{ TextureFormat::BC7, Codec::BC7 },
		{ TextureFormat::BC6HSigned, Codec::BC6HSigned },
		{ TextureFormat::BC6H, Codec::BC6H },
		{ TextureFormat::BC4, Codec::BC4 },
		{ TextureFormat::BC4Signed, Codec::BC4Signed },
		{ TextureFormat::BC5, Codec::BC5 },
	};
	for (const auto& [code, c] : codecs)
	{
		if (code == formatCode)
		{
			codec = c;
			return true;
		}
	}
	return false;
}

size_t BlockCompression::BlockBytes(Codec codec)
{
	return codec == Codec::BC1 || codec == Codec::BC4 || codec == Codec::BC4Signed ? 8 : 16;
}

size_t BlockCompression::PictureBytes(Codec codec, int32_t width, int32_t height)
{
	if (width <= 0 || height <= 0)
		return 0;
	// Partly covered blocks count in full: 5 x 9 texels in BC1 take 2 * 3 * 8 = 48 bytes. Widening
	// to size_t before adding 3 keeps sizes near the int32_t limit from overflowing.
	return (size_t(width) + 3) / 4 * ((size_t(height) + 3) / 4) * BlockBytes(codec);
}

// Reads BlockBytes(codec) bytes and writes all 64 output bytes, even when the block sticks out of
// the picture; clipping is left to Decode.
void BlockCompression::DecodeBlock(Codec codec, const uint8_t* block, uint8_t rgba[64])
{
	switch (codec)
	{
	case Codec::BC1:
		DecodeColors(block, true, rgba);
		break;
	case Codec::BC2:
		// Colour lies in the second half of the block. It is decoded first because DecodeColors
		// also writes alpha, which the loop below then replaces.
		DecodeColors(block + 8, false, rgba);
		for (int i = 0; i < 16; i++)
		{
			// Two texels per byte, the even one in the low four bits: texel 5 is the high half of
			// byte 2. Multiplying by 17 maps 0..15 onto 0..255 exactly, so 8 becomes 136.
			int alpha = (block[i / 2] >> (4 * (i & 1))) & 15;
			rgba[i * 4 + 3] = uint8_t(alpha * 17);
		}
		break;
	case Codec::BC3:
		// Same order as for BC2: DecodeColors sets alpha to 255, and the interpolated channel then
		// overwrites it.
		DecodeColors(block + 8, false, rgba);
		DecodeChannel(block, false, 3, rgba);
		break;
	case Codec::BC4:
	case Codec::BC4Signed:
	case Codec::BC5:
		// Presets the channels the block may not carry. For BC5 the second DecodeChannel call
		// below replaces the green zeros.
		for (int i = 0; i < 16; i++)
		{
			rgba[i * 4 + 1] = 0;
			rgba[i * 4 + 2] = 0;
			rgba[i * 4 + 3] = 255;
		}
		DecodeChannel(block, codec == Codec::BC4Signed, 0, rgba);
		if (codec == Codec::BC5)
			DecodeChannel(block + 8, false, 1, rgba);
		break;
	case Codec::BC7:
		DecodeBc7(block, rgba);
		break;
	case Codec::BC6H:
	case Codec::BC6HSigned:
	{
		uint16_t halves[64];
		DecodeHalfBlock(codec, block, halves);
		for (int i = 0; i < 64; i++)
			rgba[i] = HalfToUnorm8(halves[i]);
		break;
	}
	}
}

// Codecs other than BC6HSigned are all read as unsigned BC6H, with no check, so only the two BC6H
// codecs belong here.
void BlockCompression::DecodeHalfBlock(Codec codec, const uint8_t* block, uint16_t rgba[64])
{
	DecodeBc6(block, codec == Codec::BC6HSigned, rgba);
}

uint8_t BlockCompression::HalfToUnorm8(uint16_t half)
{
	// Negative values (and negative zero) and NaN give 0; 1.0 (0x3C00) and above, infinity included, give 255.
	if ((half & 0x8000) || ((half & 0x7C00) == 0x7C00 && (half & 0x3FF)))
		return 0;
	// Bit patterns of positive half floats sort like their values, so an integer comparison is
	// enough. NaN patterns are also above 0x3C00 and have to be handled before this.
	if (half >= 0x3C00)
		return 255;
	int exponent = (half >> 10) & 31;
	int mantissa = half & 0x3FF;
	// value = mantissa' * 2^(exponent - 25) with the implicit bit; value * 255 rounded to nearest.
	double value = exponent ? double(mantissa | 0x400) * std::ldexp(1.0, exponent - 25) : double(mantissa) * std::ldexp(1.0, -24);
	// For 0x3800 the exponent is 14 and the mantissa 0, so the value is 1024 / 2048 = 0.5; 127.5
	// rounds away from zero to 128.
	return uint8_t(std::lround(value * 255.0));
}

// The output is tightly packed, width * 4 bytes per row with no padding, so rgba needs width *
// height * 4 bytes. An empty size writes nothing.
void BlockCompression::Decode(Codec codec, const uint8_t* blocks, int32_t width, int32_t height, uint8_t* rgba)
{
	if (width <= 0 || height <= 0)
		return;
	size_t blockBytes = BlockBytes(codec);
	size_t blocksX = (size_t(width) + 3) / 4;
	size_t blocksY = (size_t(height) + 3) / 4;
	uint8_t texels[64];
	for (size_t by = 0; by < blocksY; by++)
	{
		for (size_t bx = 0; bx < blocksX; bx++)
		{
			DecodeBlock(codec, blocks + (by * blocksX + bx) * blockBytes, texels);
			// Blocks on the right edge may hang over: at width 5 the second block supplies 5 - 4 =
			// 1 column. The loop condition below cuts rows at the bottom edge likewise. Without
			// both cuts, texels would spill into the next row or past the buffer.
			size_t columns = std::min<size_t>(4, size_t(width) - bx * 4);
			for (size_t y = 0; y < 4 && by * 4 + y < size_t(height); y++)
				std::memcpy(rgba + ((by * 4 + y) * size_t(width) + bx * 4) * 4, texels + y * 16, columns * 4);
		}
	}
}
