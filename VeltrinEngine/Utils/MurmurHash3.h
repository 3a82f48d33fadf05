#pragma once

#include <cstddef>
#include <cstdint>

// MurmurHash3, x86 32-bit variant: the hash that matches ini section and key names.
// Blocks are read little-endian, so the result is the same on every host.
uint32_t MurmurHash3_x86_32(const void* data, size_t length, uint32_t seed);
