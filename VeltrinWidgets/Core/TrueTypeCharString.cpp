#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <stdexcept>

// The glyph programs of CFF outlines (Type 2 charstrings) are not run yet: a CFF font loads,
// maps characters and answers metrics, but its glyph requests fail.
GlyphBitmap TrueTypeFont::GetCFFGlyphBitmap(uint32_t, double) const
{
	throw std::runtime_error("CFF glyph outlines are not supported");
}
