#include "Utils/MurmurHash3.h"

#include <gtest/gtest.h>

#include <string>

// Published test vectors of MurmurHash3 x86 32-bit: every tail length, zero bytes, high bytes and seeds.
TEST(MurmurHash3Test, MatchesPublishedVectors)
{
	struct Case
	{
		std::string Data;
		uint32_t Seed;
		uint32_t Hash;
	};
	const Case cases[] =
	{
		{ "", 0, 0 },
		{ "", 1, 0x514E28B7 },
		{ "", 0xffffffff, 0x81F16F39 },
		{ std::string("\xff\xff\xff\xff", 4), 0, 0x76293B50 },
		{ std::string("\x21\x43\x65\x87", 4), 0, 0xF55B516B },
		{ std::string("\x21\x43\x65\x87", 4), 0x5082EDEE, 0x2362F9DE },
		{ std::string("\x21\x43\x65", 3), 0, 0x7E4A8634 },
		{ std::string("\x21\x43", 2), 0, 0xA0F7B07A },
		{ std::string("\x21", 1), 0, 0x72661CF4 },
		{ std::string("\0\0\0\0", 4), 0, 0x2362F9DE },
		{ std::string("\0\0\0", 3), 0, 0x85F0B427 },
		{ std::string("\0\0", 2), 0, 0x30F4C306 },
		{ std::string("\0", 1), 0, 0x514E28B7 },
		{ "aaaa", 0x9747b28c, 0x5A97808A },
		{ "aaa", 0x9747b28c, 0x283E0130 },
		{ "aa", 0x9747b28c, 0x5D211726 },
		{ "a", 0x9747b28c, 0x7FA09EA6 },
		{ "abcd", 0x9747b28c, 0xF0478627 },
		{ "abc", 0x9747b28c, 0xC84A62DD },
		{ "ab", 0x9747b28c, 0x74875592 },
		{ "Hello, world!", 0x9747b28c, 0x24884CBA },
		{ "The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::PrintToString(c.Data) + " seed " + std::to_string(c.Seed));
		EXPECT_EQ(MurmurHash3_x86_32(c.Data.data(), c.Data.size(), c.Seed), c.Hash);
	}
}

// Blocks are read byte by byte, so a start address that is not 4-aligned gives the same hash.
TEST(MurmurHash3Test, UnalignedInput)
{
	const char text[] = "xThe quick brown fox jumps over the lazy dog";
	EXPECT_EQ(MurmurHash3_x86_32(text + 1, sizeof(text) - 2, 0x9747b28c), 0x2FA826CDu);
}
