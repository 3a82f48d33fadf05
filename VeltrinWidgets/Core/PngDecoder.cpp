#include "VeltrinWidgets/Core/PngDecoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int InflateTree::Build(const uint8_t* lengths, unsigned symbolCount, unsigned maxLength)
{
	SymbolCount = symbolCount;
	Entries.assign(size_t(2) * symbolCount, Empty);
	if (symbolCount < 2 || maxLength > 15)
		return PngError::CodeLengthsInvalid;

	unsigned lengthCount[16] = {};
	for (unsigned s = 0; s < symbolCount; s++)
	{
		if (lengths[s] > maxLength)
			return PngError::CodeLengthsInvalid;
		lengthCount[lengths[s]]++;
	}
	lengthCount[0] = 0;

	// Canonical codes: the first code of each length follows the codes of all shorter lengths.
	uint32_t nextCode[16] = {};
	uint32_t code = 0;
	for (unsigned bits = 1; bits <= maxLength; bits++)
	{
		code = (code + lengthCount[bits - 1]) << 1;
		nextCode[bits] = code;
	}

	// Codes are followed from their most significant bit; a collision with a symbol or a node, or more
	// internal nodes than a tree of this many symbols can have, means the lengths were oversubscribed.
	unsigned lastNode = 0;
	for (unsigned s = 0; s < symbolCount; s++)
	{
		unsigned length = lengths[s];
		if (length == 0)
			continue;
		uint32_t symbolCode = nextCode[length]++;
		unsigned node = 0;
		for (int i = int(length) - 1; i >= 0; i--)
		{
			uint16_t& entry = Entries[2 * node + ((symbolCode >> i) & 1)];
			if (i == 0)
			{
				if (entry != Empty)
					return PngError::CodeLengthsInvalid;
				entry = uint16_t(s);
			}
			else if (entry == Empty)
			{
				if (++lastNode > symbolCount - 2)
					return PngError::CodeLengthsInvalid;
				entry = uint16_t(symbolCount + lastNode);
				node = lastNode;
			}
			else if (entry < symbolCount)
			{
				return PngError::CodeLengthsInvalid;
			}
			else
			{
				node = entry - symbolCount;
			}
		}
	}
	return PngError::None;
}

namespace
{
	uint32_t ReadBigEndian32(const uint8_t* p)
	{
		return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
	}

	unsigned ReadBigEndian16(const uint8_t* p)
	{
		return unsigned(p[0]) << 8 | p[1];
	}

	// Bits of the deflate stream, least significant bit of each byte first. Bits past the end of the data
	// never enter the count, so a read that needs more than Count bits runs past the data.
	class BitReader
	{
	public:
		void Reset(const uint8_t* pos, const uint8_t* end)
		{
			Pos = pos;
			End = end;
			Buffer = 0;
			Count = 0;
		}

		// Afterwards Count is at least 56, or every remaining bit of the data.
		void Refill()
		{
			if (End - Pos >= 8)
			{
				uint64_t word;
				std::memcpy(&word, Pos, 8);
				if constexpr (std::endian::native == std::endian::big)
					word = __builtin_bswap64(word);
				// Bits above Count may already hold the next bytes; or-ing the same bytes again keeps them.
				Buffer |= word << Count;
				Pos += (63 - Count) >> 3;
				Count |= 56;
			}
			else
			{
				while (Count <= 56 && Pos < End)
				{
					Buffer |= uint64_t(*Pos++) << Count;
					Count += 8;
				}
			}
		}

		unsigned Peek(unsigned bits) const { return unsigned(Buffer & ((uint64_t(1) << bits) - 1)); }

		void Drop(unsigned bits)
		{
			Buffer >>= bits;
			Count -= bits;
		}

		unsigned Take(unsigned bits)
		{
			unsigned value = Peek(bits);
			Drop(bits);
			return value;
		}

		// Skips to the next byte boundary and returns the position of that byte in the data.
		const uint8_t* AlignToByte()
		{
			Drop(Count & 7);
			return Pos - Count / 8;
		}

		const uint8_t* Pos = nullptr;
		const uint8_t* End = nullptr;
		uint64_t Buffer = 0;
		unsigned Count = 0;
	};

	// A lookup over the first bits of the codes of one tree, indexed by the bits as read (first bit
	// lowest). Each entry is depth | kind << 8 | value << 16: a symbol with its code length, an empty
	// code with the depth at which the walk finds it empty, or the tree node reached after all the bits of
	// the table, from which longer codes are walked bit by bit.
	class FastTable
	{
	public:
		enum : uint32_t
		{
			Symbol = 0,
			Node = 1,
			EmptyCode = 2,
			KindMask = 3 << 8,
		};

		static unsigned Depth(uint32_t entry) { return entry & 255; }
		static uint32_t Kind(uint32_t entry) { return (entry >> 8) & 3; }
		static unsigned Value(uint32_t entry) { return entry >> 16; }

		void Build(const InflateTree& tree, unsigned bits)
		{
			Bits = bits;
			Entries.assign(size_t(1) << bits, 0);
			Fill(tree, 0, 0, 0);
		}

		unsigned Bits = 0;
		std::vector<uint32_t> Entries;

	private:
		void Fill(const InflateTree& tree, unsigned node, unsigned depth, uint32_t path)
		{
			const unsigned n = tree.SymbolCount;
			for (unsigned bit = 0; bit < 2; bit++)
			{
				uint16_t child = tree.Entries[2 * node + bit];
				uint32_t childPath = path | (bit << depth);
				unsigned childDepth = depth + 1;
				uint32_t entry;
				if (child == InflateTree::Empty)
					entry = EmptyCode << 8 | childDepth;
				else if (child < n)
					entry = uint32_t(child) << 16 | Symbol << 8 | childDepth;
				else if (childDepth < Bits)
				{
					Fill(tree, child - n, childDepth, childPath);
					continue;
				}
				else
					entry = uint32_t(child - n) << 16 | Node << 8 | childDepth;
				for (size_t i = childPath; i < Entries.size(); i += size_t(1) << childDepth)
					Entries[i] = entry;
			}
		}
	};

	struct HuffmanCodes
	{
		InflateTree Literals;
		InflateTree Distances;
		FastTable LiteralTable;
		FastTable DistanceTable;
	};

	constexpr unsigned LiteralTableBits = 10;
	constexpr unsigned DistanceTableBits = 8;
	constexpr unsigned CodeLengthTableBits = 7;

	constexpr uint16_t LengthBase[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
		99, 115, 131, 163, 195, 227, 258 };
	constexpr uint8_t LengthExtra[29] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5,
		5, 0 };
	constexpr uint16_t DistanceBase[30] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
		1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
	constexpr uint8_t DistanceExtra[30] = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11,
		11, 12, 12, 13, 13 };
	constexpr uint8_t CodeLengthOrder[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };

	// Returned inside the inflater once the output holds everything the image needs.
	constexpr int OutputComplete = -1;

	// Deflate data cannot expand more than this: a length of 258 bytes costs at least two bits.
	constexpr size_t MaxInflateRatio = 1032;

	// Inflates a zlib stream into at most Limit bytes. The output is reserved for what the compressed data
	// can produce at most, uninitialised, so a header that promises a huge image costs only address space
	// in proportion to the file until the data delivers it.
	class Inflater
	{
	public:
		explicit Inflater(size_t limit) : Limit(limit) {}

		// Called after each block with the number of bytes decoded so far.
		std::function<void(size_t size)> Progress;

		int Run(const uint8_t* data, size_t size)
		{
			if (size < 2)
				return PngError::ZlibTooShort;
			unsigned cmf = data[0], flg = data[1];
			if ((cmf * 256 + flg) % 31 != 0)
				return PngError::ZlibCheckValue;
			if ((cmf & 15) != 8 || (cmf >> 4) > 7)
				return PngError::ZlibMethod;
			if (flg & 32)
				return PngError::ZlibPresetDictionary;

			Reserve(std::min(Limit, size * MaxInflateRatio + 1));
			Bits.Reset(data + 2, data + size);
			for (;;)
			{
				Bits.Refill();
				if (Bits.Count < 3)
					return PngError::BlockHeaderBeyondData;
				unsigned final = Bits.Take(1);
				unsigned type = Bits.Take(2);
				int result;
				if (type == 0)
					result = StoredBlock();
				else if (type == 1)
					result = HuffmanBlock(GetFixedCodes());
				else if (type == 2)
				{
					HuffmanCodes codes;
					result = ReadDynamicCodes(codes);
					if (result == PngError::None)
						result = HuffmanBlock(codes);
				}
				else
					return PngError::BlockTypeInvalid;

				if (result != PngError::None && result != OutputComplete)
					return result;
				if (Progress)
					Progress(Size);
				if (final || result == OutputComplete)
					return PngError::None;
			}
		}

		std::unique_ptr<uint8_t[]> Out;
		size_t Size = 0;

	private:
		// Copies may write up to 8 bytes past the requested length. Size stays below Capacity until the
		// output is complete, so a literal always has room.
		static constexpr size_t Slack = 16;

		void Reserve(size_t capacity)
		{
			if (capacity <= Capacity)
				return;
			std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity + Slack]);
			if (Size)
				std::memcpy(grown.get(), Out.get(), Size);
			Out = std::move(grown);
			Capacity = capacity;
		}

		void Grow(size_t needed)
		{
			Reserve(std::min(Limit, std::max(Capacity * 2, Size + needed)));
		}

		const HuffmanCodes& GetFixedCodes()
		{
			if (!FixedCodes)
			{
				FixedCodes = std::make_unique<HuffmanCodes>();
				uint8_t lengths[288];
				std::fill(lengths, lengths + 144, 8);
				std::fill(lengths + 144, lengths + 256, 9);
				std::fill(lengths + 256, lengths + 280, 7);
				std::fill(lengths + 280, lengths + 288, 8);
				FixedCodes->Literals.Build(lengths, 288, 15);
				std::fill(lengths, lengths + 32, 5);
				FixedCodes->Distances.Build(lengths, 32, 15);
				FixedCodes->LiteralTable.Build(FixedCodes->Literals, LiteralTableBits);
				FixedCodes->DistanceTable.Build(FixedCodes->Distances, DistanceTableBits);
			}
			return *FixedCodes;
		}

		// Needs at most 15 bits beyond a refill.
		[[gnu::always_inline]] static int DecodeSymbol(BitReader& bits, const InflateTree& tree, const FastTable& table, unsigned& symbol)
		{
			return DecodeEntry(bits, tree, table.Entries[bits.Peek(table.Bits)], symbol);
		}

		// Finishes decoding a symbol from its fast-table entry: checks that the data holds the code's
		// bits, and walks codes longer than the table bit by bit.
		[[gnu::always_inline]] static int DecodeEntry(BitReader& bits, const InflateTree& tree, uint32_t entry, unsigned& symbol)
		{
			unsigned depth = FastTable::Depth(entry);
			if (depth > bits.Count)
				return PngError::HuffmanBitsBeyondData;
			uint32_t kind = FastTable::Kind(entry);
			if (kind == FastTable::Symbol)
			{
				bits.Drop(depth);
				symbol = FastTable::Value(entry);
				return PngError::None;
			}
			if (kind == FastTable::EmptyCode)
				return PngError::HuffmanEmptyCode;

			bits.Drop(depth);
			const unsigned n = tree.SymbolCount;
			unsigned node = FastTable::Value(entry);
			for (;;)
			{
				if (bits.Count == 0)
					return PngError::HuffmanBitsBeyondData;
				uint16_t child = tree.Entries[2 * node + bits.Take(1)];
				if (child < n)
				{
					symbol = child;
					return PngError::None;
				}
				if (child == InflateTree::Empty)
					return PngError::HuffmanEmptyCode;
				node = child - n;
			}
		}

		int StoredBlock()
		{
			const uint8_t* pos = Bits.AlignToByte();
			const uint8_t* end = Bits.End;
			if (end - pos < 4)
				return PngError::BlockHeaderBeyondData;
			unsigned length = pos[0] | unsigned(pos[1]) << 8;
			unsigned inverse = pos[2] | unsigned(pos[3]) << 8;
			if (length + inverse != 65535)
				return PngError::StoredLengthMismatch;
			pos += 4;
			if (length > size_t(end - pos))
				return PngError::StoredBeyondData;
			size_t count = std::min<size_t>(length, Limit - Size);
			if (Size + count >= Capacity && Capacity < Limit)
				Grow(count + 1);
			std::memcpy(Out.get() + Size, pos, count);
			Size += count;
			Bits.Reset(pos + length, end);
			return Size == Limit ? OutputComplete : PngError::None;
		}

		int ReadDynamicCodes(HuffmanCodes& codes)
		{
			if (Bits.Count < 14)
				return PngError::DynamicHeaderBeyondData;
			unsigned literalCount = Bits.Take(5) + 257;
			unsigned distanceCount = Bits.Take(5) + 1;
			unsigned codeLengthCount = Bits.Take(4) + 4;

			uint8_t codeLengthLengths[19] = {};
			for (unsigned i = 0; i < codeLengthCount; i++)
			{
				Bits.Refill();
				if (Bits.Count < 3)
					return PngError::DynamicHeaderBeyondData;
				codeLengthLengths[CodeLengthOrder[i]] = uint8_t(Bits.Take(3));
			}
			InflateTree codeLengthTree;
			if (int result = codeLengthTree.Build(codeLengthLengths, 19, 7))
				return result;
			FastTable codeLengthTable;
			codeLengthTable.Build(codeLengthTree, CodeLengthTableBits);

			// One sequence of literal/length then distance code lengths; repeats may cross between them.
			uint8_t lengths[288 + 32] = {};
			const unsigned total = literalCount + distanceCount;
			unsigned i = 0;
			while (i < total)
			{
				Bits.Refill();
				unsigned symbol;
				if (int result = DecodeSymbol(Bits, codeLengthTree, codeLengthTable, symbol))
					return result;
				if (symbol < 16)
				{
					lengths[i++] = uint8_t(symbol);
					continue;
				}
				unsigned repeatBits = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
				if (symbol > 18)
					return PngError::CodeLengthSymbolInvalid;
				if (Bits.Count < repeatBits)
					return PngError::RepeatBitsBeyondData;
				unsigned repeat = Bits.Take(repeatBits) + (symbol == 18 ? 11 : 3);
				uint8_t value = 0;
				if (symbol == 16)
				{
					if (i == 0)
						return PngError::RepeatWithoutPreviousLength;
					value = lengths[i - 1];
				}
				if (i + repeat > total)
					return symbol == 16 ? PngError::RepeatPreviousPastEnd
						: symbol == 17 ? PngError::RepeatZeros3PastEnd : PngError::RepeatZeros11PastEnd;
				std::fill(lengths + i, lengths + i + repeat, value);
				i += repeat;
			}

			uint8_t literalLengths[288] = {};
			uint8_t distanceLengths[32] = {};
			std::copy(lengths, lengths + literalCount, literalLengths);
			std::copy(lengths + literalCount, lengths + total, distanceLengths);
			if (int result = codes.Literals.Build(literalLengths, 288, 15))
				return result;
			if (int result = codes.Distances.Build(distanceLengths, 32, 15))
				return result;
			if (literalLengths[256] == 0)
				return PngError::NoEndOfBlockCode;
			codes.LiteralTable.Build(codes.Literals, LiteralTableBits);
			codes.DistanceTable.Build(codes.Distances, DistanceTableBits);
			return PngError::None;
		}

		int HuffmanBlock(const HuffmanCodes& codes)
		{
			// The bit reader and the output position live in locals: stores of output bytes could alias
			// members, and would force every member back to memory after each byte.
			BitReader bits = Bits;
			uint8_t* out = Out.get();
			size_t size = Size;
			int result = DecodeSymbols(codes, bits, out, size);
			Bits = bits;
			Size = size;
			return result;
		}

		[[gnu::always_inline]] int DecodeSymbols(const HuffmanCodes& codes, BitReader& bits, uint8_t*& out, size_t& size)
		{
			const size_t limit = Limit;
			size_t capacity = Capacity;
			auto reserve = [&](size_t needed) {
				Size = size;
				Grow(needed);
				out = Out.get();
				capacity = Capacity;
			};
			const uint32_t* literalTable = codes.LiteralTable.Entries.data();
			for (;;)
			{
				// 48 bits cover a length code, its extra bits, a distance code and its extra bits.
				if (bits.Count < 48)
					bits.Refill();
				uint32_t entry = literalTable[bits.Peek(LiteralTableBits)];
				unsigned symbol = FastTable::Value(entry);
				if ((entry & FastTable::KindMask) == 0 && FastTable::Depth(entry) <= bits.Count)
					bits.Drop(FastTable::Depth(entry));
				else if (int result = DecodeEntry(bits, codes.Literals, entry, symbol))
					return result;

				if (symbol < 256)
				{
					// Below the capacity before the write; at it afterwards the output is complete or grows.
					out[size++] = uint8_t(symbol);
					if (size == capacity)
					{
						if (size == limit)
							return OutputComplete;
						reserve(1);
					}
					continue;
				}
				if (symbol == 256)
					return PngError::None;
				if (symbol > 285)
					continue;

				unsigned index = symbol - 257;
				unsigned extra = LengthExtra[index];
				if (extra > bits.Count)
					return PngError::LengthDistanceBitsBeyondData;
				size_t length = LengthBase[index] + bits.Take(extra);

				unsigned distanceSymbol;
				if (int result = DecodeSymbol(bits, codes.Distances, codes.DistanceTable, distanceSymbol))
					return result;
				if (distanceSymbol > 29)
					return PngError::DistanceSymbolInvalid;
				extra = DistanceExtra[distanceSymbol];
				if (extra > bits.Count)
					return PngError::LengthDistanceBitsBeyondData;
				size_t distance = DistanceBase[distanceSymbol] + bits.Take(extra);
				if (distance > size)
					return PngError::DistanceBeforeStart;

				length = std::min(length, limit - size);
				if (size + length >= capacity && capacity < limit)
					reserve(length + 1);
				uint8_t* dst = out + size;
				const uint8_t* src = dst - distance;
				if (distance >= 8)
				{
					// Each 8-byte piece reads only bytes written before it.
					for (size_t i = 0; i < length; i += 8)
						std::memcpy(dst + i, src + i, 8);
				}
				else
				{
					for (size_t i = 0; i < length; i++)
						dst[i] = src[i];
				}
				size += length;
				if (size == limit)
					return OutputComplete;
			}
		}

		size_t Limit;
		size_t Capacity = 0;
		BitReader Bits;
		std::unique_ptr<HuffmanCodes> FixedCodes;
	};

	template<size_t BW>
	void ReverseSub(uint8_t* recon, const uint8_t* scan, size_t bw, size_t length)
	{
		const size_t w = BW ? BW : bw;
		size_t i = 0;
		for (; i < w && i < length; i++)
			recon[i] = scan[i];
		for (; i < length; i++)
			recon[i] = uint8_t(scan[i] + recon[i - w]);
	}

	template<size_t BW>
	void ReverseAverage(uint8_t* recon, const uint8_t* scan, const uint8_t* prev, size_t bw, size_t length)
	{
		const size_t w = BW ? BW : bw;
		size_t i = 0;
		if (prev)
		{
			for (; i < w && i < length; i++)
				recon[i] = uint8_t(scan[i] + (prev[i] >> 1));
			for (; i < length; i++)
				recon[i] = uint8_t(scan[i] + ((recon[i - w] + prev[i]) >> 1));
		}
		else
		{
			for (; i < w && i < length; i++)
				recon[i] = scan[i];
			for (; i < length; i++)
				recon[i] = uint8_t(scan[i] + (recon[i - w] >> 1));
		}
	}

	inline uint8_t PaethPredictor(int a, int b, int c)
	{
		int pa = std::abs(b - c);
		int pb = std::abs(a - c);
		int pc = std::abs(a + b - 2 * c);
		if (pa <= pb && pa <= pc)
			return uint8_t(a);
		return uint8_t(pb <= pc ? b : c);
	}

	template<size_t BW>
	void ReversePaeth(uint8_t* recon, const uint8_t* scan, const uint8_t* prev, size_t bw, size_t length)
	{
		const size_t w = BW ? BW : bw;
		size_t i = 0;
		// With nothing to the left, the predictor is the byte above.
		for (; i < w && i < length; i++)
			recon[i] = uint8_t(scan[i] + prev[i]);
		for (; i < length; i++)
			recon[i] = uint8_t(scan[i] + PaethPredictor(recon[i - w], prev[i], prev[i - w]));
	}

#if defined(__SSE2__)
	// Pixels of 3 and 4 bytes are reversed a whole pixel at a time in vector lanes; the results equal the
	// byte formulas above. Lines of such pixels are a whole number of pixels long.
	template<size_t BW>
	__m128i LoadPixel(const uint8_t* p)
	{
		uint32_t value;
		if constexpr (BW == 3)
		{
			// Put together in a register: a 4-byte load of bytes just stored in pieces would stall.
			value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
		}
		else
			std::memcpy(&value, p, BW);
		return _mm_cvtsi32_si128(int(value));
	}

	template<size_t BW>
	void StorePixel(uint8_t* p, __m128i pixel)
	{
		uint32_t value = uint32_t(_mm_cvtsi128_si32(pixel));
		std::memcpy(p, &value, BW);
	}

	template<size_t BW>
	void ReverseSubPixels(uint8_t* recon, const uint8_t* scan, size_t length)
	{
		__m128i left = _mm_setzero_si128();
		for (size_t i = 0; i < length; i += BW)
		{
			left = _mm_add_epi8(left, LoadPixel<BW>(scan + i));
			StorePixel<BW>(recon + i, left);
		}
	}

	template<size_t BW>
	void ReverseAveragePixels(uint8_t* recon, const uint8_t* scan, const uint8_t* prev, size_t length)
	{
		const __m128i ones = _mm_set1_epi8(1);
		__m128i left = _mm_setzero_si128();
		for (size_t i = 0; i < length; i += BW)
		{
			__m128i above = LoadPixel<BW>(prev + i);
			// The rounding-up average less the lost low bit is the average rounded down.
			__m128i average = _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), ones));
			left = _mm_add_epi8(LoadPixel<BW>(scan + i), average);
			StorePixel<BW>(recon + i, left);
		}
	}

	inline __m128i Abs16(__m128i v)
	{
		return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
	}

	template<size_t BW>
	void ReversePaethPixels(uint8_t* recon, const uint8_t* scan, const uint8_t* prev, size_t length)
	{
		const __m128i zero = _mm_setzero_si128();
		__m128i a = zero, c = zero;
		for (size_t i = 0; i < length; i += BW)
		{
			__m128i b = _mm_unpacklo_epi8(LoadPixel<BW>(prev + i), zero);
			__m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
			__m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
			__m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
			__m128i notB = _mm_cmpgt_epi16(pb, pc);
			__m128i bOrC = _mm_or_si128(_mm_and_si128(notB, c), _mm_andnot_si128(notB, b));
			__m128i predictor = _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
			__m128i pixel = _mm_add_epi8(_mm_packus_epi16(predictor, predictor), LoadPixel<BW>(scan + i));
			StorePixel<BW>(recon + i, pixel);
			a = _mm_unpacklo_epi8(pixel, zero);
			c = b;
		}
	}
#endif

	template<size_t BW>
	int ReverseFilter(uint8_t* recon, const uint8_t* scan, const uint8_t* prev, size_t bw, unsigned type, size_t length)
	{
		switch (type)
		{
		case 0:
			if (recon != scan)
				std::memmove(recon, scan, length);
			return PngError::None;
		case 1:
#if defined(__SSE2__)
			if constexpr (BW == 3 || BW == 4)
			{
				ReverseSubPixels<BW>(recon, scan, length);
				return PngError::None;
			}
#endif
			ReverseSub<BW>(recon, scan, bw, length);
			return PngError::None;
		case 2:
			if (prev)
			{
				for (size_t i = 0; i < length; i++)
					recon[i] = uint8_t(scan[i] + prev[i]);
			}
			else if (recon != scan)
				std::memmove(recon, scan, length);
			return PngError::None;
		case 3:
#if defined(__SSE2__)
			if constexpr (BW == 3 || BW == 4)
			{
				if (prev)
				{
					ReverseAveragePixels<BW>(recon, scan, prev, length);
					return PngError::None;
				}
			}
#endif
			ReverseAverage<BW>(recon, scan, prev, bw, length);
			return PngError::None;
		case 4:
			// Without a line above every prediction reduces to the byte on the left.
			if (!prev)
				return ReverseFilter<BW>(recon, scan, prev, bw, 1, length);
#if defined(__SSE2__)
			if constexpr (BW == 3 || BW == 4)
			{
				ReversePaethPixels<BW>(recon, scan, prev, length);
				return PngError::None;
			}
#endif
			ReversePaeth<BW>(recon, scan, prev, bw, length);
			return PngError::None;
		default:
			return PngError::FilterTypeInvalid;
		}
	}

	struct PngHeader
	{
		uint32_t Width = 0;
		uint32_t Height = 0;
		unsigned BitDepth = 0;
		unsigned ColorType = 0;
		unsigned Interlace = 0;
		unsigned BitsPerPixel = 0;
		size_t ByteWidth = 0;

		size_t LineBytes(uint64_t pixels) const { return size_t((pixels * BitsPerPixel + 7) / 8); }
	};

	struct PngState
	{
		PngHeader Header;
		uint8_t Palette[256 * 4] = {};
		unsigned PaletteCount = 0;
		bool HasKey = false;
		unsigned KeyR = 0, KeyG = 0, KeyB = 0;
		std::vector<std::pair<const uint8_t*, size_t>> ImageChunks;
	};

	// Position and step of each Adam7 pass: x0, y0, dx, dy.
	constexpr unsigned Adam7[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 },
		{ 1, 0, 2, 2 }, { 0, 1, 1, 2 } };

	uint32_t PassSize(uint32_t size, unsigned start, unsigned step)
	{
		return size > start ? (size - start + step - 1) / step : 0;
	}

	unsigned ChannelCount(unsigned colorType)
	{
		switch (colorType)
		{
		case 2: return 3;
		case 4: return 2;
		case 6: return 4;
		default: return 1;
		}
	}

	int ReadHeader(const uint8_t* data, size_t size, PngHeader& header, int64_t& width, int64_t& height)
	{
		static const uint8_t signature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
		if (!data || size == 0)
			return PngError::NoData;
		if (size < 29)
			return PngError::FileTooSmall;
		if (std::memcmp(data, signature, 8) != 0)
			return PngError::Signature;
		if (std::memcmp(data + 12, "IHDR", 4) != 0)
			return PngError::FirstChunkNotHeader;

		width = int32_t(ReadBigEndian32(data + 16));
		height = int32_t(ReadBigEndian32(data + 20));
		header.BitDepth = data[24];
		header.ColorType = data[25];
		header.Interlace = data[28];
		if (data[26] != 0)
			return PngError::CompressionMethod;
		if (data[27] != 0)
			return PngError::FilterMethod;
		if (header.Interlace > 1)
			return PngError::InterlaceMethod;

		unsigned depth = header.BitDepth;
		switch (header.ColorType)
		{
		case 0:
			if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
				return PngError::BitDepthInvalid;
			break;
		case 2:
		case 4:
		case 6:
			if (depth != 8 && depth != 16)
				return PngError::BitDepthInvalid;
			break;
		case 3:
			if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
				return PngError::BitDepthInvalid;
			break;
		default:
			return PngError::ColorTypeInvalid;
		}

		// Sizes that cannot be an image, or that the buffers below could not hold, end here.
		if (width <= 0 || height <= 0)
			return PngError::SizeInvalid;
		if (uint64_t(width) * uint64_t(height) > PngMaxPixels)
			return PngError::SizeTooLarge;
		header.Width = uint32_t(width);
		header.Height = uint32_t(height);
		header.BitsPerPixel = depth * ChannelCount(header.ColorType);
		header.ByteWidth = (header.BitsPerPixel + 7) / 8;
		return PngError::None;
	}

	int ReadTransparency(PngState& state, const uint8_t* body, size_t length)
	{
		switch (state.Header.ColorType)
		{
		case 3:
			if (length > state.PaletteCount)
				return PngError::TransparencyLongerThanPalette;
			for (size_t i = 0; i < length; i++)
				state.Palette[i * 4 + 3] = body[i];
			return PngError::None;
		case 0:
			if (length != 2)
				return PngError::TransparencyGreySize;
			state.KeyR = state.KeyG = state.KeyB = ReadBigEndian16(body);
			state.HasKey = true;
			return PngError::None;
		case 2:
			if (length != 6)
				return PngError::TransparencyRgbSize;
			state.KeyR = ReadBigEndian16(body);
			state.KeyG = ReadBigEndian16(body + 2);
			state.KeyB = ReadBigEndian16(body + 4);
			state.HasKey = true;
			return PngError::None;
		default:
			return PngError::TransparencyWithAlpha;
		}
	}

	// Walks the chunks after the header up to IEND. Every chunk must lie whole inside the data, its CRC
	// included; the CRC itself is not verified.
	int ReadChunks(PngState& state, const uint8_t* data, size_t size)
	{
		size_t pos = 33;
		for (;;)
		{
			if (pos > size || size - pos < 9)
				return PngError::ChunkHeaderBeyondData;
			uint32_t length = ReadBigEndian32(data + pos);
			if (length >= 0x80000000u)
				return PngError::ChunkLengthTooLarge;
			if (uint64_t(pos) + 12 + length > size)
				return PngError::ChunkBeyondData;
			const uint8_t* type = data + pos + 4;
			const uint8_t* body = data + pos + 8;

			if (std::memcmp(type, "IDAT", 4) == 0)
			{
				state.ImageChunks.emplace_back(body, length);
			}
			else if (std::memcmp(type, "PLTE", 4) == 0)
			{
				unsigned count = length / 3;
				if (count > 256)
					return PngError::PaletteTooLarge;
				state.PaletteCount = count;
				for (unsigned i = 0; i < count; i++)
				{
					state.Palette[i * 4 + 0] = body[i * 3 + 0];
					state.Palette[i * 4 + 1] = body[i * 3 + 1];
					state.Palette[i * 4 + 2] = body[i * 3 + 2];
					state.Palette[i * 4 + 3] = 255;
				}
			}
			else if (std::memcmp(type, "tRNS", 4) == 0)
			{
				if (int result = ReadTransparency(state, body, length))
					return result;
			}
			else if (std::memcmp(type, "IEND", 4) == 0)
			{
				return PngError::None;
			}
			else if ((type[0] & 0x20) == 0)
			{
				return PngError::UnknownCriticalChunk;
			}
			pos += size_t(12) + length;
		}
	}

	size_t DecompressedSize(const PngHeader& header)
	{
		if (header.Interlace == 0)
			return size_t(header.Height) * (1 + header.LineBytes(header.Width));
		size_t total = 0;
		for (const auto& pass : Adam7)
		{
			uint32_t w = PassSize(header.Width, pass[0], pass[2]);
			uint32_t h = PassSize(header.Height, pass[1], pass[3]);
			if (w && h)
				total += size_t(h) * (1 + header.LineBytes(w));
		}
		return total;
	}

	int ReverseFilterAny(uint8_t* recon, const uint8_t* scan, const uint8_t* prev, size_t bw, unsigned type, size_t length)
	{
		switch (bw)
		{
		case 1: return ReverseFilter<1>(recon, scan, prev, bw, type, length);
		case 2: return ReverseFilter<2>(recon, scan, prev, bw, type, length);
		case 3: return ReverseFilter<3>(recon, scan, prev, bw, type, length);
		case 4: return ReverseFilter<4>(recon, scan, prev, bw, type, length);
		case 6: return ReverseFilter<6>(recon, scan, prev, bw, type, length);
		case 8: return ReverseFilter<8>(recon, scan, prev, bw, type, length);
		default: return ReverseFilter<0>(recon, scan, prev, bw, type, length);
		}
	}

	// Lines are stored one after another as a filter byte followed by lineBytes bytes. Line y is
	// reconstructed in place once the line before it has been; its pixels then start at
	// lines + y * (lineBytes + 1) + 1.
	int ReverseLine(uint8_t* lines, size_t lineBytes, uint32_t y, size_t bw)
	{
		const size_t stride = lineBytes + 1;
		uint8_t* line = lines + y * stride;
		const uint8_t* prev = y ? line - stride + 1 : nullptr;
		return ReverseFilterAny(line + 1, line + 1, prev, bw, line[0], lineBytes);
	}

	int ReverseLines(uint8_t* lines, size_t lineBytes, uint32_t count, size_t bw)
	{
		for (uint32_t y = 0; y < count; y++)
		{
			if (int result = ReverseLine(lines, lineBytes, y, bw))
				return result;
		}
		return PngError::None;
	}

	unsigned PackedValue(const uint8_t* row, uint64_t bit, unsigned depth)
	{
		return (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
	}

	// Places the pixels of the Adam7 passes at their positions in a full image of padded rows.
	int Deinterlace(const PngHeader& header, uint8_t* raw, std::vector<uint8_t>& image, size_t imageStride)
	{
		const unsigned bpp = header.BitsPerPixel;
		const size_t bw = header.ByteWidth;
		image.assign(imageStride * header.Height, 0);
		uint8_t* lines = raw;
		for (const auto& pass : Adam7)
		{
			uint32_t passWidth = PassSize(header.Width, pass[0], pass[2]);
			uint32_t passHeight = PassSize(header.Height, pass[1], pass[3]);
			if (!passWidth || !passHeight)
				continue;
			size_t lineBytes = header.LineBytes(passWidth);
			if (int result = ReverseLines(lines, lineBytes, passHeight, bw))
				return result;
			for (uint32_t py = 0; py < passHeight; py++)
			{
				const uint8_t* src = lines + py * (lineBytes + 1) + 1;
				uint8_t* dstRow = image.data() + size_t(pass[1] + py * pass[3]) * imageStride;
				if (bpp >= 8)
				{
					for (uint32_t px = 0; px < passWidth; px++)
						std::memcpy(dstRow + size_t(pass[0] + px * pass[2]) * bw, src + px * bw, bw);
				}
				else
				{
					for (uint32_t px = 0; px < passWidth; px++)
					{
						uint64_t x = pass[0] + uint64_t(px) * pass[2];
						unsigned value = PackedValue(src, uint64_t(px) * bpp, bpp);
						dstRow[(x * bpp) >> 3] |= uint8_t(value << (8 - bpp - ((x * bpp) & 7)));
					}
				}
			}
			lines += size_t(passHeight) * (lineBytes + 1);
		}
		return PngError::None;
	}

	// Turns one row of reconstructed pixels into RGBA bytes.
	class RowConverter
	{
	public:
		explicit RowConverter(const PngState& state) : State(state) {}

		int Convert(const uint8_t* in, uint8_t* out, size_t width) const
		{
			const unsigned depth = State.Header.BitDepth;
			switch (State.Header.ColorType)
			{
			case 0:
				if (depth == 8)
					Grey8(in, out, width);
				else if (depth == 16)
					Grey16(in, out, width);
				else
					GreyPacked(in, out, width, depth);
				return PngError::None;
			case 2:
				if (depth == 8)
					Rgb8(in, out, width);
				else
					Rgb16(in, out, width);
				return PngError::None;
			case 3:
				return depth == 8 ? Palette8(in, out, width) : PalettePacked(in, out, width, depth);
			case 4:
				for (size_t x = 0; x < width; x++, out += 4)
				{
					const uint8_t* p = in + x * (depth / 4);
					out[0] = out[1] = out[2] = p[0];
					out[3] = p[depth / 8];
				}
				return PngError::None;
			default:
				if (depth == 8)
					std::memcpy(out, in, width * 4);
				else
				{
					for (size_t x = 0; x < width; x++, out += 4, in += 8)
					{
						out[0] = in[0];
						out[1] = in[2];
						out[2] = in[4];
						out[3] = in[6];
					}
				}
				return PngError::None;
			}
		}

	private:
		bool IsGreyKey(unsigned value) const { return State.HasKey && State.KeyR == value; }

		bool IsRgbKey(unsigned r, unsigned g, unsigned b) const
		{
			return State.HasKey && State.KeyR == r && State.KeyG == g && State.KeyB == b;
		}

		void Grey8(const uint8_t* in, uint8_t* out, size_t width) const
		{
			for (size_t x = 0; x < width; x++, out += 4)
			{
				out[0] = out[1] = out[2] = in[x];
				out[3] = IsGreyKey(in[x]) ? 0 : 255;
			}
		}

		void Grey16(const uint8_t* in, uint8_t* out, size_t width) const
		{
			for (size_t x = 0; x < width; x++, out += 4, in += 2)
			{
				out[0] = out[1] = out[2] = in[0];
				out[3] = IsGreyKey(ReadBigEndian16(in)) ? 0 : 255;
			}
		}

		void GreyPacked(const uint8_t* in, uint8_t* out, size_t width, unsigned depth) const
		{
			const unsigned top = (1u << depth) - 1;
			for (size_t x = 0; x < width; x++, out += 4)
			{
				unsigned value = PackedValue(in, x * depth, depth);
				out[0] = out[1] = out[2] = uint8_t(value * 255 / top);
				out[3] = IsGreyKey(value) ? 0 : 255;
			}
		}

		void Rgb8(const uint8_t* in, uint8_t* out, size_t width) const
		{
			for (size_t x = 0; x < width; x++, out += 4, in += 3)
			{
				out[0] = in[0];
				out[1] = in[1];
				out[2] = in[2];
				out[3] = IsRgbKey(in[0], in[1], in[2]) ? 0 : 255;
			}
		}

		void Rgb16(const uint8_t* in, uint8_t* out, size_t width) const
		{
			for (size_t x = 0; x < width; x++, out += 4, in += 6)
			{
				out[0] = in[0];
				out[1] = in[2];
				out[2] = in[4];
				out[3] = IsRgbKey(ReadBigEndian16(in), ReadBigEndian16(in + 2), ReadBigEndian16(in + 4)) ? 0 : 255;
			}
		}

		int Palette8(const uint8_t* in, uint8_t* out, size_t width) const
		{
			for (size_t x = 0; x < width; x++, out += 4)
			{
				if (in[x] >= State.PaletteCount)
					return PngError::PaletteIndex8;
				std::memcpy(out, State.Palette + in[x] * 4, 4);
			}
			return PngError::None;
		}

		int PalettePacked(const uint8_t* in, uint8_t* out, size_t width, unsigned depth) const
		{
			for (size_t x = 0; x < width; x++, out += 4)
			{
				unsigned index = PackedValue(in, x * depth, depth);
				if (index >= State.PaletteCount)
					return PngError::PaletteIndexPacked;
				std::memcpy(out, State.Palette + index * 4, 4);
			}
			return PngError::None;
		}

		const PngState& State;
	};

	// Rows of lineBytes bytes each, rowStride apart, as the bytes PNG stores: whole rows for pixels of a
	// byte or more, a continuous bit stream for smaller ones.
	void PackRows(const PngHeader& header, const uint8_t* rows, size_t rowStride, std::vector<uint8_t>& out)
	{
		const size_t lineBytes = header.LineBytes(header.Width);
		const uint64_t rowBits = uint64_t(header.Width) * header.BitsPerPixel;
		if (rowBits % 8 == 0)
		{
			out.resize(lineBytes * header.Height);
			for (uint32_t y = 0; y < header.Height; y++)
				std::memcpy(out.data() + y * lineBytes, rows + y * rowStride, lineBytes);
			return;
		}
		out.assign(size_t((rowBits * header.Height + 7) / 8), 0);
		const unsigned bpp = header.BitsPerPixel;
		uint64_t bit = 0;
		for (uint32_t y = 0; y < header.Height; y++)
		{
			const uint8_t* row = rows + y * rowStride;
			for (uint32_t x = 0; x < header.Width; x++, bit += bpp)
				out[bit >> 3] |= uint8_t(PackedValue(row, uint64_t(x) * bpp, bpp) << (8 - bpp - (bit & 7)));
		}
	}

	int DecodeImage(std::vector<uint8_t>& out, int64_t& width, int64_t& height, const uint8_t* data, size_t size,
		bool convertToRgba)
	{
		PngState state;
		if (int result = ReadHeader(data, size, state.Header, width, height))
			return result;
		if (int result = ReadChunks(state, data, size))
			return result;

		// The zlib stream is the concatenation of the IDAT chunks.
		std::vector<uint8_t> joined;
		const uint8_t* compressed = nullptr;
		size_t compressedSize = 0;
		if (state.ImageChunks.size() == 1)
		{
			compressed = state.ImageChunks[0].first;
			compressedSize = state.ImageChunks[0].second;
		}
		else
		{
			size_t total = 0;
			for (const auto& chunk : state.ImageChunks)
				total += chunk.second;
			joined.resize(total);
			for (const auto& chunk : state.ImageChunks)
			{
				std::memcpy(joined.data() + compressedSize, chunk.first, chunk.second);
				compressedSize += chunk.second;
			}
			compressed = joined.data();
		}

		const PngHeader& header = state.Header;
		const size_t decompressedSize = DecompressedSize(header);
		const size_t lineBytes = header.LineBytes(header.Width);
		const size_t outStride = size_t(header.Width) * 4;
		Inflater inflater(decompressedSize);
		RowConverter converter(state);

		// Rows of a plain image are reconstructed and converted as soon as a block completes them, while
		// they are still in the cache. They are reconstructed into two alternating line buffers: later
		// blocks copy from the decompressed bytes, which must stay as they are. Failures keep the order of
		// a decoder that inflates everything first: an inflate failure, then a bad filter type in any row,
		// then a bad palette index.
		const bool streamRows = header.Interlace == 0 && convertToRgba;
		uint32_t rowsDone = 0;
		int filterResult = PngError::None, conversionResult = PngError::None;
		std::vector<uint8_t> currentRow, previousRow;
		auto advanceRows = [&](size_t available) {
			size_t ready = std::min<size_t>(available / (lineBytes + 1), header.Height);
			if (filterResult != PngError::None || ready <= rowsDone)
				return;
			out.resize(ready * outStride);
			for (; rowsDone < ready; rowsDone++)
			{
				const uint8_t* line = inflater.Out.get() + rowsDone * (lineBytes + 1);
				filterResult = ReverseFilterAny(currentRow.data(), line + 1, rowsDone ? previousRow.data() : nullptr, header.ByteWidth,
					line[0], lineBytes);
				if (filterResult != PngError::None)
					return;
				if (conversionResult == PngError::None)
					conversionResult = converter.Convert(currentRow.data(), out.data() + rowsDone * outStride, header.Width);
				std::swap(currentRow, previousRow);
			}
		};
		if (streamRows)
		{
			// Room for the rows the compressed data can produce at most, not for what the header claims.
			size_t possibleRows = std::min<size_t>(header.Height, compressedSize * MaxInflateRatio / (lineBytes + 1) + 1);
			out.clear();
			out.reserve(possibleRows * outStride);
			currentRow.resize(lineBytes);
			previousRow.resize(lineBytes);
			inflater.Progress = advanceRows;
		}

		if (int result = inflater.Run(compressed, compressedSize))
			return result;
		if (inflater.Size < decompressedSize)
			return PngError::ImageDataTooShort;
		joined = {};
		if (streamRows)
			return filterResult != PngError::None ? filterResult : conversionResult;

		uint8_t* lines = inflater.Out.get();
		const uint8_t* rows;
		size_t rowStride;
		std::vector<uint8_t> deinterlaced;
		if (header.Interlace == 0)
		{
			if (int result = ReverseLines(lines, lineBytes, header.Height, header.ByteWidth))
				return result;
			rows = lines + 1;
			rowStride = lineBytes + 1;
		}
		else
		{
			if (int result = Deinterlace(header, lines, deinterlaced, lineBytes))
				return result;
			inflater.Out.reset();
			rows = deinterlaced.data();
			rowStride = lineBytes;
		}

		if (!convertToRgba)
		{
			PackRows(header, rows, rowStride, out);
			return PngError::None;
		}
		out.resize(outStride * header.Height);
		for (uint32_t y = 0; y < header.Height; y++)
		{
			if (int result = converter.Convert(rows + y * rowStride, out.data() + y * outStride, header.Width))
				return result;
		}
		return PngError::None;
	}
}

int ReversePngFilter(uint8_t* recon, const uint8_t* scanline, const uint8_t* precon, size_t byteWidth, unsigned filterType,
	size_t length)
{
	return ReverseFilterAny(recon, scanline, precon, byteWidth, filterType, length);
}

int ReadPngImage(std::vector<uint8_t>& out, int64_t& width, int64_t& height, const uint8_t* data, size_t size,
	bool convertToRgba)
{
	width = 0;
	height = 0;
	int result;
	try
	{
		result = DecodeImage(out, width, height, data, size, convertToRgba);
	}
	catch (const std::bad_alloc&)
	{
		// Memory for an image within the size limit could not be had: the image is too large here.
		result = PngError::SizeTooLarge;
	}
	if (result != PngError::None)
		out.clear();
	return result;
}
