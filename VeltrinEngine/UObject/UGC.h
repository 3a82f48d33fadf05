#pragma once

#include "UObject/UObject.h"

#include <vector>

// A clip rectangle in screen units.
struct GCClipRect
{
	float Left = 0.0f;
	float Top = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;
};

// The graphics context every window draws through.
class UGC : public UObject
{
public:
	using UObject::UObject;

	bool SpecialTextEnabled = false;
	// Added to the position of everything the context draws.
	float DrawOffsetX = 0.0f;
	float DrawOffsetY = 0.0f;
	GCClipRect ClipRect;
	// The saved clip rectangles, most recent last.
	std::vector<GCClipRect> ClipStack;
};
