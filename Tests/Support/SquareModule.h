#pragma once

#include <cstdint>
#include <vector>

// A four-channel tracker module of one order: one looping square-wave sample struck on the first row.
std::vector<uint8_t> SquareModule();
