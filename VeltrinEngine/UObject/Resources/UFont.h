#pragma once

#include "UObject/Resources/UTexture.h"

#include <utility>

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

	GCHeader* MarkReferences(GCHeader* markList) override;
	// Newer files: the pages with their textures; files of version 63 and older: a texture body and the
	// glyphs of its one page, whose texture is the font itself.
	void Load(ObjectStream& stream) override;
	void Save(ObjectStreamWriter& writer) override;

	// The page texture and glyph of a character code; codes 128 to 255 are Latin-1 letters. A missing
	// lower-case letter falls back to its upper-case glyph, any other missing glyph to the space's.
	std::pair<UTexture*, FontGlyph> GetGlyph(uint8_t code) const;

	Array<FontPage> Pages;
	// Read after the pages in the newer file form and written back unchanged.
	int32_t TrailerValue = 0;
	// The bytes that follow TrailerValue in the newer form, as stored (the games' own fonts carry five zero
	// bytes there), written back unchanged so that a font saves as it was read.
	Array<uint8_t> TrailingBytes;

private:
	// Glyph number code across the pages; a null texture and an empty glyph beyond them.
	std::pair<UTexture*, FontGlyph> Lookup(uint32_t code) const;
};
