#pragma once

#include "VeltrinWidgets/Core/TrueTypeFileReader.h"

#include <cstdint>
#include <memory>

// One table of a subset font: its bytes padded with zeros to a multiple of four, the length
// before padding and the checksum over the padded words.
struct SubsetTable
{
	explicit SubsetTable(std::shared_ptr<TTFDataBuffer> buffer);

	uint32_t checksum = 0;
	uint32_t length = 0;
	std::shared_ptr<TTFDataBuffer> data;
};

// The sum modulo 2^32 of the big-endian 32-bit words of the bytes; a last partial word counts
// as padded with zeros.
uint32_t SumTTFWords(const uint8_t* bytes, size_t size);
