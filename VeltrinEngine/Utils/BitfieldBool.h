#pragma once

#include <cstdint>

// One bool of a 32-bit word of bools: reading tests its bit, assigning sets or clears only that bit.
// A mask of several bits covers a bool that a package stores as a whole byte of the word: reading is true
// when any of them is set, and assigning true sets only the lowest of them (the byte becomes 1).
class BitfieldBool
{
public:
	BitfieldBool(uint32_t* word, uint32_t mask) : Word(word), Mask(mask) {}
	BitfieldBool(const BitfieldBool&) = default;

	operator bool() const { return (*Word & Mask) != 0; }

	BitfieldBool& operator=(bool value)
	{
		*Word &= ~Mask;
		if (value)
			*Word |= Mask & (0u - Mask);
		return *this;
	}

	// Assigns the other bool's value; the reference itself never changes.
	BitfieldBool& operator=(const BitfieldBool& other) { return *this = bool(other); }

	uint32_t* Word;
	uint32_t Mask;
};
