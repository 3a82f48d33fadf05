#include "Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

void ConvertToPcm16(const float* input, int16_t* output, size_t count)
{
	for (size_t i = 0; i < count; i++)
	{
		float value = std::clamp(input[i], -1.0f, 1.0f) * 32767.0f;
		// NaN from a damaged decoder becomes silence rather than an undefined conversion.
		output[i] = std::isnan(value) ? 0 : static_cast<int16_t>(std::lrintf(value));
	}
}
