#pragma once

#include <cstdint>

// One bool of a 32-bit word of bools: reading tests its bit, assigning sets or clears only that bit.
class BitfieldBool
{
public:
	BitfieldBool(uint32_t* word, uint32_t mask) : Word(word), Mask(mask) {}
	BitfieldBool(const BitfieldBool&) = default;

	operator bool() const { return (*Word & Mask) != 0; }

	BitfieldBool& operator=(bool value)
	{
		if (value)
			*Word |= Mask;
		else
			*Word &= ~Mask;
		return *this;
	}

	// Assigns the other bool's value; the reference itself never changes.
	BitfieldBool& operator=(const BitfieldBool& other) { return *this = bool(other); }

	uint32_t* Word;
	uint32_t Mask;
};
