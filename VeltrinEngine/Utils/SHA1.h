#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sha1
{
	// Running state of one SHA-1 digest (FIPS 180-1). Feed any number of byte runs,
	// then Finish once and read the five chaining words.
	class SHA1
	{
	public:
		SHA1();
		virtual ~SHA1() = default;

		void Update(const void* data, size_t size);
		void Finish();

		// The five chaining words, most significant word first; the digest once Finish has run.
		const std::array<uint32_t, 5>& Digest() const { return State; }

		// The digest as 40 lower-case hexadecimal digits.
		std::string HexDigest() const;

	private:
		std::array<uint32_t, 5> State;
		std::array<uint8_t, 64> Block = {};
		size_t BlockUsed = 0;
		uint64_t TotalBytes = 0;
	};

	// Block compression over `count` whole 64-byte blocks. The hardware form uses the
	// processor's SHA instructions and returns false (doing nothing) when they are absent;
	// both are exposed so that tests can hold them against each other.
	void CompressBlocksPortable(uint32_t state[5], const uint8_t* blocks, size_t count);
	bool CompressBlocksHardware(uint32_t state[5], const uint8_t* blocks, size_t count);
}

// SHA-1 of a file's whole content as 40 lower-case hexadecimal digits, or "" when it cannot be opened.
std::string GetFileSHA1(const std::string& path);
