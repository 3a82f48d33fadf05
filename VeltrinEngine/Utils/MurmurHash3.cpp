/*
 * Hashes a byte run four bytes at a time into a running state, adds the one to three bytes left
 * over, then the length, and ends with a mix that spreads the bits.
 */
#include "Utils/MurmurHash3.h"

static inline uint32_t RotateLeft(uint32_t x, int r)
{
	return (x << r) | (x >> (32 - r));
}

static inline uint32_t ReadBlock(const uint8_t* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

static inline uint32_t FinalMix(uint32_t h)
{
	h ^= h >> 16;
	h *= 0x85ebca6b;
	h ^= h >> 13;
	h *= 0xc2b2ae35;
	h ^= h >> 16;
	return h;
}

uint32_t MurmurHash3_x86_32(const void* data, size_t length, uint32_t seed)
{
	const uint32_t c1 = 0xcc9e2d51;
	const uint32_t c2 = 0x1b873593;
	const uint8_t* bytes = static_cast<const uint8_t*>(data);
	size_t blockCount = length / 4;

	uint32_t h = seed;
	for (size_t i = 0; i < blockCount; i++)
	{
		uint32_t k = ReadBlock(bytes + i * 4);
		k *= c1;
		k = RotateLeft(k, 15);
		k *= c2;
		h ^= k;
		h = RotateLeft(h, 13);
		h = h * 5 + 0xe6546b64;
	}

	const uint8_t* tail = bytes + blockCount * 4;
	uint32_t k = 0;
	// The cases fall through from the highest leftover byte down: length 7 gives one block and
	// tail bytes 4 to 6, entering at case 3. A multiple of four skips the switch.
	switch (length & 3)
	{
	case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
	case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
	case 1:
		k ^= tail[0];
		k *= c1;
		k = RotateLeft(k, 15);
		k *= c2;
		h ^= k;
	}

	// The length is mixed in as 32 bits, as the reference function takes an int length.
	h ^= uint32_t(length);
	return FinalMix(h);
}
