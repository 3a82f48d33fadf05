/*
 * Fills a static table of sines once and hands out its address.
 */
#include "Utils/SineTable.h"

#include <cmath>

const float* SineTable::Get()
{
	static float table[Size] = {};
	static bool filled = false;
	if (!filled)
	{
		for (int i = 0; i < Size; i++)
			table[i] = static_cast<float>(std::sin(2.0 * M_PI * i / Size));
		filled = true;
	}
	return table;
}
