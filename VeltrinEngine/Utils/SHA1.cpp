/*
 * Computes SHA-1 digests of data fed in pieces, and of whole files as lower-case hex. Update
 * gathers input into 64-byte blocks for CompressBlocks, which runs either the portable rounds or
 * the x86 SHA instructions, chosen on its first call; both give the same state. Finish pads and
 * compresses the last block or two, so it has to come once, after the last Update and before
 * HexDigest. GetFileSHA1 runs that sequence over a file.
 */
#include "Utils/SHA1.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define VE_SHA1_X86 1
#endif

namespace sha1
{
	namespace
	{
		inline uint32_t Rol(uint32_t value, int bits)
		{
			return (value << bits) | (value >> (32 - bits));
		}

		inline uint32_t LoadBigEndian(const uint8_t* p)
		{
			return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
		}

#ifdef VE_SHA1_X86
		// Leaf 7 reports the SHA instructions, leaf 1 SSSE3 and SSE4.1, which CompressSha needs
		// for its byte shuffle and its last extract. It must not run unless all three are present.
		bool HasShaInstructions()
		{
			unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
			if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
				return false;
			bool sha = (ebx & (1u << 29)) != 0;
			if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
				return false;
			bool ssse3 = (ecx & (1u << 9)) != 0;
			bool sse41 = (ecx & (1u << 19)) != 0;
			return sha && ssse3 && sse41;
		}

		// One group of four rounds. MSG[G % 4] holds the message words of this group; the
		// schedule of later groups is advanced alongside. The E register alternates between
		// e0 and e1 from group to group.
		template<int G>
		__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void RoundGroup(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i* msg)
		{
			constexpr int func = G / 5;
			const __m128i m = msg[G % 4];
			if constexpr (G == 0)
			{
				e0 = _mm_add_epi32(e0, m);
				e1 = abcd;
				abcd = _mm_sha1rnds4_epu32(abcd, e0, func);
			}
			else if constexpr (G % 2 == 1)
			{
				// The e of this group is the a of four rounds earlier, rotated by 30; sha1nexte
				// takes it from the saved abcd and adds the message words. Group 0 has no earlier
				// group, so it adds e as it stands.
				e1 = _mm_sha1nexte_epu32(e1, m);
				e0 = abcd;
				abcd = _mm_sha1rnds4_epu32(abcd, e1, func);
			}
			else
			{
				e0 = _mm_sha1nexte_epu32(e0, m);
				e1 = abcd;
				abcd = _mm_sha1rnds4_epu32(abcd, e0, func);
			}
			// The words of group G + 4 are built in the slot group G has finished with: msg[0]
			// takes sha1msg1 at G = 1, the xor at G = 2 and sha1msg2 at G = 3. The bounds end the
			// work once group 19 has its words.
			if constexpr (G >= 3 && G <= 18)
				msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], m);
			if constexpr (G >= 1 && G <= 16)
				msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], m);
			if constexpr (G >= 2 && G <= 17)
				msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], m);
		}

		template<int... G>
		__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void AllRoundGroups(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i* msg, std::integer_sequence<int, G...>)
		{
			(RoundGroup<G>(abcd, e0, e1, msg), ...);
		}

		__attribute__((target("sha,sse4.1,ssse3"))) void CompressSha(uint32_t state[5], const uint8_t* blocks, size_t count)
		{
			const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
			// The instructions expect a in the highest lane, so 0x1B reverses the words here and
			// again on storing. The lanes below e must be zero, because group 0 adds all four to
			// the message words.
			__m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
			__m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
			for (size_t block = 0; block < count; block++, blocks += 64)
			{
				const __m128i abcdSaved = abcd;
				const __m128i eSaved = e0;
				__m128i e1;
				__m128i msg[4];
				for (int i = 0; i < 4; i++)
					msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);
				AllRoundGroups(abcd, e0, e1, msg, std::make_integer_sequence<int, 20>());
				e0 = _mm_sha1nexte_epu32(e0, eSaved);
				abcd = _mm_add_epi32(abcd, abcdSaved);
			}
			_mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
			state[4] = uint32_t(_mm_extract_epi32(e0, 3));
		}
#endif

		using CompressFunction = void (*)(uint32_t state[5], const uint8_t* blocks, size_t count);

		CompressFunction ChooseCompress()
		{
#ifdef VE_SHA1_X86
			if (HasShaInstructions())
				return CompressSha;
#endif
			return CompressBlocksPortable;
		}

		void CompressBlocks(uint32_t state[5], const uint8_t* blocks, size_t count)
		{
			static const CompressFunction compress = ChooseCompress();
			compress(state, blocks, count);
		}
	}

	void CompressBlocksPortable(uint32_t state[5], const uint8_t* blocks, size_t count)
	{
		for (size_t block = 0; block < count; block++, blocks += 64)
		{
			uint32_t w[80];
			for (int i = 0; i < 16; i++)
				w[i] = LoadBigEndian(blocks + 4 * i);
			for (int i = 16; i < 80; i++)
				w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

			uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
			for (int i = 0; i < 80; i++)
			{
				uint32_t f, k;
				if (i < 20)
				{
					f = (b & c) | (~b & d);
					k = 0x5A827999;
				}
				else if (i < 40)
				{
					f = b ^ c ^ d;
					k = 0x6ED9EBA1;
				}
				else if (i < 60)
				{
					f = (b & c) | (b & d) | (c & d);
					k = 0x8F1BBCDC;
				}
				else
				{
					f = b ^ c ^ d;
					k = 0xCA62C1D6;
				}
				uint32_t t = Rol(a, 5) + f + e + k + w[i];
				e = d;
				d = c;
				c = Rol(b, 30);
				b = a;
				a = t;
			}
			state[0] += a;
			state[1] += b;
			state[2] += c;
			state[3] += d;
			state[4] += e;
		}
	}

	// Runs the hardware path or returns false with the state untouched, so the caller can tell
	// that nothing was compressed.
	bool CompressBlocksHardware(uint32_t state[5], const uint8_t* blocks, size_t count)
	{
#ifdef VE_SHA1_X86
		if (HasShaInstructions())
		{
			CompressSha(state, blocks, count);
			return true;
		}
#endif
		(void)state;
		(void)blocks;
		(void)count;
		return false;
	}

	SHA1::SHA1() : State{ 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 }
	{
	}

	void SHA1::Update(const void* data, size_t size)
	{
		if (size == 0)
			return;
		const uint8_t* bytes = static_cast<const uint8_t*>(data);
		TotalBytes += size;

		// Top up a partly filled block first; whole blocks then go straight from the input.
		if (BlockUsed > 0)
		{
			// With 60 bytes held, an Update of 100 takes 4 to fill the block, compresses one whole
			// block from the input and keeps 32. BlockUsed is thus below 64 between calls, which
			// leaves Finish room for its 0x80 byte.
			size_t take = std::min(size, Block.size() - BlockUsed);
			std::memcpy(Block.data() + BlockUsed, bytes, take);
			BlockUsed += take;
			bytes += take;
			size -= take;
			if (BlockUsed < Block.size())
				return;
			CompressBlocks(State.data(), Block.data(), 1);
			BlockUsed = 0;
		}

		size_t wholeBlocks = size / 64;
		if (wholeBlocks > 0)
		{
			CompressBlocks(State.data(), bytes, wholeBlocks);
			bytes += wholeBlocks * 64;
			size -= wholeBlocks * 64;
		}

		if (size > 0)
		{
			std::memcpy(Block.data(), bytes, size);
			BlockUsed = size;
		}
	}

	void SHA1::Finish()
	{
		uint64_t bitLength = TotalBytes * 8;
		Block[BlockUsed++] = 0x80;
		// The bit length needs the last 8 bytes. A remainder of 55 bytes becomes 56 with the 0x80
		// and still fits; 56 becomes 57, so that block is zero-filled and compressed, and the
		// length goes into another.
		if (BlockUsed > 56)
		{
			std::memset(Block.data() + BlockUsed, 0, Block.size() - BlockUsed);
			CompressBlocks(State.data(), Block.data(), 1);
			BlockUsed = 0;
		}
		std::memset(Block.data() + BlockUsed, 0, 56 - BlockUsed);
		for (int i = 0; i < 8; i++)
			Block[56 + i] = uint8_t(bitLength >> (56 - 8 * i));
		CompressBlocks(State.data(), Block.data(), 1);
		BlockUsed = 0;
	}

	std::string SHA1::HexDigest() const
	{
		char text[41];
		std::snprintf(text, sizeof(text), "%08x%08x%08x%08x%08x", State[0], State[1], State[2], State[3], State[4]);
		return text;
	}
}

std::string GetFileSHA1(const std::string& path)
{
	std::shared_ptr<File> file;
	try
	{
		file = File::OpenExisting(path);
	}
	catch (const std::exception&)
	{
		// A file that cannot be opened gives an empty string, which no real digest equals, as
		// those have 40 digits.
		return {};
	}

	// Read in pieces so that digesting a large executable needs no copy of it in memory.
	int64_t remaining = file->Size();
	if (remaining < 0)
		Exception::Throw("ftell failed"); // an unseekable stream has no length to digest
	// At most 1 MiB is held at a time. An empty file gets an empty buffer and skips the loop,
	// giving the digest of no bytes.
	std::vector<uint8_t> buffer(size_t(std::min<int64_t>(remaining, 1 << 20)));
	sha1::SHA1 digest;
	while (remaining > 0)
	{
		size_t piece = size_t(std::min<int64_t>(remaining, int64_t(buffer.size())));
		file->Read(buffer.data(), piece);
		digest.Update(buffer.data(), piece);
		remaining -= int64_t(piece);
	}
	digest.Finish();
	return digest.HexDigest();
}
