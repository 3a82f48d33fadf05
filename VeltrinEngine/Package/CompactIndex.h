#pragma once

#include <cstdint>

// The compact index of package files: the sign in bit 7 of the first byte, six value bits and a
// continuation bit 6 there, then up to four bytes of seven value bits and a continuation bit 7.
// Five bytes at most; bits above bit 31 are dropped.
namespace CompactIndex
{
	// Decodes from a byte source; readByte raises its own error when the data ends.
	template<typename ReadByte>
	int32_t Decode(ReadByte&& readByte)
	{
		uint8_t first = readByte();
		// Accumulated unsigned: the shifts of the later bytes would overflow a signed value.
		uint32_t magnitude = first & 0x3F;
		bool more = (first & 0x40) != 0;
		for (int shift = 6; more && shift <= 27; shift += 7)
		{
			uint8_t next = readByte();
			magnitude |= static_cast<uint32_t>(next & 0x7F) << shift;
			more = (next & 0x80) != 0;
		}
		// Modular negation: a magnitude of 2^31 or more stands for the value with those bits, never overflows.
		uint32_t value = (first & 0x80) ? 0u - magnitude : magnitude;
		return static_cast<int32_t>(value);
	}

	// Writes 1 to 5 bytes to out and returns the count. value must not be INT32_MIN, which has no encoding.
	inline int Encode(int32_t value, uint8_t out[5])
	{
		uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
		int count = 0;
		uint8_t first = magnitude & 0x3F;
		if (value < 0)
			first |= 0x80;
		magnitude >>= 6;
		if (magnitude)
			first |= 0x40;
		out[count++] = first;
		while (magnitude)
		{
			uint8_t next = magnitude & 0x7F;
			magnitude >>= 7;
			if (magnitude)
				next |= 0x80;
			out[count++] = next;
		}
		return count;
	}
}
