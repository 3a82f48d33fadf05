#pragma once

#include "Utils/Vec.h"

#include <cstdint>

// Light colours are floats 0 to 1 per channel. The colour function turns a brightness index, a saturation
// and a hue (bytes) into a colour of at most 0.408 per channel; zone ambient light, light actors and
// volumetric fog all take their colours from it.
vec3 LightColorFromHSB(uint8_t brightness, uint8_t saturation, uint8_t hue);

// Entry i = 6.512735 x sqrt(i): the brightness index mapped to 0 .. 104.00004.
float BrightnessTableEntry(uint8_t index);
