#pragma once

#include "UObject/UTexture.h"

// A glyph's rectangle in texels on its page's texture; a USize of 0 marks a missing glyph.
struct FontGlyph
{
	int32_t StartU = 0;
	int32_t StartV = 0;
	int32_t USize = 0;
	int32_t VSize = 0;
};

struct FontPage
{
	UTexture* Texture = nullptr;
	Array<FontGlyph> Characters;
};

class UFont : public UTexture
{
public:
	using UTexture::UTexture;

	Array<FontPage> Pages;
	// Read after the pages in the newer file form and written back unchanged.
	int32_t TrailerValue = 0;
};
