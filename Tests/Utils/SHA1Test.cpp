/*
 * Checks the SHA-1 class, its two block compressors, the file digest and the probe's sha1 command
 * against known digests, each other and the system's sha1sum. Digest feeds a whole string in one
 * call for the standard vectors, while the split test brings the same class to one digest through
 * many small updates. Random data comes from fixed seeds, so a failure repeats with the same
 * bytes.
 */
#include "Utils/SHA1.h"

#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
	std::string Digest(const std::string& data)
	{
		sha1::SHA1 digest;
		digest.Update(data.data(), data.size());
		// Finish adds the padding and the length, so HexDigest is only read after it.
		digest.Finish();
		return digest.HexDigest();
	}

	struct Vector
	{
		std::string Data;
		const char* Expected;
	};

	// The lengths around 55/56 and 64 bytes decide whether the padding needs a second block;
	// 64 a's also digest to words with leading zero nibbles.
	const std::vector<Vector>& Vectors()
	{
		static const std::vector<Vector> vectors = {
			{ "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
			{ "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
			{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
			{ std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a" },
			{ std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699" },
			{ std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5" },
			{ std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d" },
			{ std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b" },
			{ std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
		};
		return vectors;
	}
}

TEST(SHA1Test, StandardDigests)
{
	for (const Vector& v : Vectors())
	{
		SCOPED_TRACE(v.Data.size());
		EXPECT_EQ(Digest(v.Data), v.Expected);
	}
}

TEST(SHA1Test, SplitFeedingGivesTheSameDigest)
{
	const std::string data(1000, 'a');
	// Sizes around the 64-byte block leave different remainders between calls: with 63, the second
	// update completes a block with its first byte.
	for (size_t chunk : { 1, 3, 55, 63, 64, 65, 200 })
	{
		SCOPED_TRACE(chunk);
		sha1::SHA1 digest;
		for (size_t pos = 0; pos < data.size(); pos += chunk)
			digest.Update(data.data() + pos, std::min(chunk, data.size() - pos));
		// An update of no bytes must accept a null pointer and leave the digest unchanged.
		digest.Update(nullptr, 0);
		digest.Finish();
		EXPECT_EQ(digest.HexDigest(), "291e9a6c66994949b57ba5e650361e98fc36b1ba");
	}
}

TEST(SHA1Test, HardwareAndPortableCompressionAgree)
{
	std::mt19937 random(12345);
	std::vector<uint8_t> blocks(64 * 37);
	for (uint8_t& b : blocks)
		b = uint8_t(random());

	// The compressors update the state in place, so each gets its own copy of the same starting
	// words.
	uint32_t portable[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
	uint32_t hardware[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
	sha1::CompressBlocksPortable(portable, blocks.data(), blocks.size() / 64);
	if (!sha1::CompressBlocksHardware(hardware, blocks.data(), blocks.size() / 64))
		GTEST_SKIP() << "no SHA instructions on this processor";
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(hardware[i], portable[i]) << "word " << i;
}

TEST(SHA1Test, FileDigest)
{
	TempFolder folder;
	// A missing file gives an empty string, which sets it apart from an empty file, whose digest
	// is that of zero bytes.
	EXPECT_EQ(GetFileSHA1(folder.Path("missing")), "");
	WriteTestFile(folder.Path("empty"), "");
	EXPECT_EQ(GetFileSHA1(folder.Path("empty")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
	WriteTestFile(folder.Path("a65"), std::string(65, 'a'));
	EXPECT_EQ(GetFileSHA1(folder.Path("a65")), "11655326c708d70319be2610e8a57d9a5b959d3b");
}

TEST(SHA1Test, ProbeAgreesWithSha1sum)
{
	TempFolder folder;
	std::mt19937 random(7);
	for (size_t size : { 0, 55, 56, 63, 64, 65, 1048576 })
	{
		SCOPED_TRACE(size);
		std::string data(size, '\0');
		for (char& c : data)
			c = char(random());
		std::string path = folder.Path("data" + std::to_string(size));
		WriteTestFile(path, data);
		ProbeResult probe = RunProbe(VE_PROBE_PATH, { "sha1", path });
		ProbeResult reference = RunProbe("/usr/bin/sha1sum", { path });
		ASSERT_EQ(reference.ExitCode, 0);
		EXPECT_EQ(probe.ExitCode, 0);
		// sha1sum prints the file name after the 40 hex digits; the probe prints the digits alone.
		EXPECT_EQ(probe.Out, reference.Out.substr(0, 40) + "\n");
	}
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "sha1", folder.Path("missing") }).ExitCode, 1);
}
