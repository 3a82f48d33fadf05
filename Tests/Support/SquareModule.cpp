#include "Support/SquareModule.h"

std::vector<uint8_t> SquareModule()
{
	std::vector<uint8_t> mod(20, 0);
	for (int s = 0; s < 31; s++)
	{
		std::vector<uint8_t> header(30, 0);
		if (s == 0)
		{
			header[22] = 0, header[23] = 32; // length in words
			header[25] = 64;                 // volume
			header[28] = 0, header[29] = 32; // loop length in words
		}
		mod.insert(mod.end(), header.begin(), header.end());
	}
	mod.push_back(1);
	mod.push_back(127);
	mod.insert(mod.end(), 128, 0);
	mod.insert(mod.end(), { 'M', '.', 'K', '.' });
	std::vector<uint8_t> pattern(64 * 4 * 4, 0);
	pattern[0] = 0x01; // period 428 (0x1AC), then sample 1 in the third byte
	pattern[1] = 0xAC;
	pattern[2] = 0x10;
	mod.insert(mod.end(), pattern.begin(), pattern.end());
	for (int i = 0; i < 64; i++)
		mod.push_back(i < 32 ? 0x60 : 0xA0);
	return mod;
}
