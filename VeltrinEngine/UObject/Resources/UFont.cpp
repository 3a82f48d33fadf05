/*
 * Loads, saves and looks up bitmap fonts whose glyphs are spread over texture pages. Both file
 * forms end up in Pages, so Lookup and GetGlyph need not know which one was read. Load and Save
 * choose the form by the version of their own stream and must make the same choice for the same
 * version.
 */
#include "UObject/Resources/UFont.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/Level/UModelRecords.h"

#include <algorithm>

namespace
{
	// Files after version 63 store pages, each with its own texture.
	constexpr int FirstVersionWithPages = 64;
	// Four int32 fields.
	constexpr int64_t GlyphBytes = 16;
	// A page is at least a texture reference and a glyph count.
	constexpr int64_t MinPageBytes = 2;

	void ReadGlyphs(ObjectStream& stream, Array<FontGlyph>& glyphs)
	{
		glyphs.clear();
		ReadRecords(stream, glyphs, stream.ReadIndex(), GlyphBytes, [](ObjectStream& s, FontGlyph& glyph) {
			glyph.StartU = s.ReadInt32();
			glyph.StartV = s.ReadInt32();
			glyph.USize = s.ReadInt32();
			glyph.VSize = s.ReadInt32();
		});
	}

	void WriteGlyphs(ObjectStreamWriter& writer, const Array<FontGlyph>& glyphs)
	{
		writer.WriteIndex(CountOf(glyphs));
		for (const FontGlyph& glyph : glyphs)
		{
			writer.WriteInt32(glyph.StartU);
			writer.WriteInt32(glyph.StartV);
			writer.WriteInt32(glyph.USize);
			writer.WriteInt32(glyph.VSize);
		}
	}
}

GCHeader* UFont::MarkReferences(GCHeader* markList)
{
	markList = UTexture::MarkReferences(markList);
	for (const FontPage& page : Pages)
		markList = GC::Mark(page.Texture, markList);
	return markList;
}

void UFont::Load(ObjectStream& stream)
{
	Pages.clear();
	TrailingBytes.clear();
	if (stream.GetVersion() >= FirstVersionWithPages)
	{
		UObject::Load(stream);
		if (stream.Failed())
			return;
		ReadRecords(stream, Pages, stream.ReadIndex(), MinPageBytes, [](ObjectStream& s, FontPage& page) {
			page.Texture = s.ReadObject<UTexture>();
			ReadGlyphs(s, page.Characters);
		});
		// Whatever follows this value up to the end of the export is kept as bytes, so it has to
		// be read last.
		TrailerValue = stream.ReadInt32();
		TrailingBytes.resize(static_cast<uint64_t>(std::max<int64_t>(stream.BytesLeft(), 0)));
		if (!TrailingBytes.empty())
			stream.ReadBytes(TrailingBytes.data(), static_cast<int64_t>(TrailingBytes.size()));
	}
	else
	{
		UTexture::Load(stream);
		if (stream.Failed())
			return;
		FontPage page;
		// The font is its own page texture here, so lookups work as with separate pages.
		page.Texture = this;
		ReadGlyphs(stream, page.Characters);
		Pages.push_back(std::move(page));
	}
}

void UFont::Save(ObjectStreamWriter& writer)
{
	if (writer.GetVersion() >= FirstVersionWithPages)
	{
		UObject::Save(writer);
		writer.WriteIndex(CountOf(Pages));
		for (const FontPage& page : Pages)
		{
			writer.WriteObject(page.Texture);
			WriteGlyphs(writer, page.Characters);
		}
		writer.WriteInt32(TrailerValue);
		writer.WriteBytes(TrailingBytes.data(), TrailingBytes.size());
	}
	else
	{
		UTexture::Save(writer);
		// The older form has room for one glyph list: that of the first page, or an empty one for
		// a font without pages.
		WriteGlyphs(writer, Pages.empty() ? Array<FontGlyph>() : Pages[0].Characters);
	}
}

std::pair<UTexture*, FontGlyph> UFont::Lookup(uint32_t code) const
{
	// Codes run on from page to page: with 128 glyphs on the first page, code 200 is glyph 72 of
	// the second.
	for (const FontPage& page : Pages)
	{
		if (code < page.Characters.size())
			return { page.Texture, page.Characters[code] };
		code -= static_cast<uint32_t>(page.Characters.size());
	}
	return { nullptr, FontGlyph() };
}

std::pair<UTexture*, FontGlyph> UFont::GetGlyph(uint8_t code) const
{
	// A width of 0 stands both for an empty glyph and for a code beyond the pages, so one test
	// covers both.
	auto found = Lookup(code);
	if (found.second.USize != 0)
		return found;
	if (code >= 'a' && code <= 'z')
	{
		auto upper = Lookup(code - ('a' - 'A'));
		if (upper.second.USize != 0)
			return upper;
	}
	// The result can still have a null texture, when the pages do not reach the code of the space.
	return Lookup(' ');
}
