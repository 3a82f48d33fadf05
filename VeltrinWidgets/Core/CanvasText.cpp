#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/CanvasFont.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/ResourceLoader.h"

#include <cmath>
#include <stdexcept>

// Canvas text: font groups from the resource loader's font files, glyphs rasterised at three
// times the horizontal resolution and filtered into sub-pixel textures, laid out on one line
// with whole-pixel advances.

namespace
{
	// Code points of UTF-8 text with their byte offsets. A malformed sequence reads as '?' and
	// is stepped over one byte at a time, as the toolkit reads text everywhere.
	class UTF8Cursor
	{
	public:
		explicit UTF8Cursor(const std::string& text) : Text(text) {}

		bool IsEnd() const { return Position >= Text.size(); }
		size_t Offset() const { return Position; }

		uint32_t Next()
		{
			uint8_t lead = Byte(Position);
			int trailing = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
			if (trailing == 0 || Text.size() - Position - 1 < size_t(trailing))
			{
				Position++;
				return lead < 0x80 ? lead : '?';
			}
			static constexpr uint8_t leadMask[6] = { 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01 };
			uint32_t value = lead & leadMask[trailing];
			for (int i = 1; i <= trailing; i++)
			{
				uint8_t byte = Byte(Position + i);
				if ((byte & 0xC0) != 0x80)
				{
					Position++;
					return '?';
				}
				value = (value << 6) | (byte & 0x3F);
			}
			Position += trailing + 1;
			return value;
		}

	private:
		uint8_t Byte(size_t i) const { return static_cast<uint8_t>(Text[i]); }

		const std::string& Text;
		size_t Position = 0;
	};

	constexpr uint32_t Space = 32;

	int32_t FloorDivide(int32_t value, int32_t divisor)
	{
		int32_t quotient = value / divisor;
		return quotient * divisor > value ? quotient - 1 : quotient;
	}
}

CanvasFont::CanvasFont(const std::string& name, std::vector<uint8_t> data, double height) : Name(name), Height(height)
{
	TrueType = std::make_unique<TrueTypeFont>(std::make_shared<TTFDataBufferImpl>(std::move(data)), 0);
	Metrics = TrueType->GetFontMetrics(Height);
}

std::vector<uint32_t> CanvasFont::FilterCoverage(const GlyphBitmap& bitmap, int& textureWidth)
{
	const int width = bitmap.coverage ? bitmap.width : 0;
	const int height = bitmap.coverage ? bitmap.height : 0;
	textureWidth = (width + 2) / 3;
	std::vector<uint32_t> pixels(size_t(textureWidth) * size_t(height));
	for (int y = 0; y < height; y++)
	{
		const uint8_t* row = bitmap.coverage.get() + size_t(y) * size_t(width);
		// Coverage outside the row counts as empty.
		auto p = [&](int i) -> uint32_t { return i >= 0 && i < width ? row[i] : 0; };
		for (int k = 0; k < textureWidth; k++)
		{
			int s = 3 * k;
			uint32_t d = p(s - 1), e = p(s), f = p(s + 1), h = p(s + 2), m = p(s + 3);
			uint32_t r = (d + 2 * e + f + 2) >> 2;
			uint32_t g = (e + 2 * f + h + 2) >> 2;
			uint32_t b = (f + 2 * h + m + 2) >> 2;
			uint32_t a = (r | g | b) ? 255 : 0;
			pixels[size_t(y) * size_t(textureWidth) + size_t(k)] = a << 24 | r << 16 | g << 8 | b;
		}
	}
	return pixels;
}

CanvasGlyph* CanvasFont::GetGlyph(Canvas* canvas, uint32_t codePoint)
{
	uint32_t index = TrueType->GetGlyphIndex(codePoint);
	if (index == 0)
		return nullptr;
	auto it = Glyphs.find(index);
	if (it != Glyphs.end())
		return it->second.get();

	// Stored before it is made: a glyph that fails to rasterise stays without a texture and is
	// not tried again.
	CanvasGlyph* glyph = Glyphs.emplace(index, std::make_unique<CanvasGlyph>()).first->second.get();
	GlyphBitmap bitmap = TrueType->GetGlyphBitmap(index, Height);
	int textureWidth = 0;
	std::vector<uint32_t> pixels = FilterCoverage(bitmap, textureWidth);
	int textureHeight = bitmap.coverage ? bitmap.height : 0;
	bitmap.coverage.reset();
	glyph->Texture = canvas->CreateTexture(textureWidth, textureHeight, pixels.data(), ImageFormat::B8G8R8A8);
	glyph->U = 0.0;
	glyph->V = 0.0;
	glyph->Width = textureWidth;
	glyph->Height = textureHeight;
	// The first whole pixel at or right of the bitmap's left edge, for glyphs reaching left of
	// the pen as well: a division truncating toward zero would put those one pixel too far right.
	glyph->XOffset = FloorDivide(bitmap.left + 2, 3);
	glyph->YOffset = bitmap.top;
	glyph->Advance = (bitmap.advance + 2) / 3;
	return glyph;
}

CanvasFontGroup::CanvasFontGroup(const std::string& name, double height) : Height(height)
{
	for (SingleFontData& file : ResourceLoader::Get()->LoadFont(name))
		Fonts.push_back({ std::make_unique<CanvasFont>(name, std::move(file.FontData), height), file.Language });
}

CanvasGlyph* CanvasFontGroup::GetGlyph(Canvas* canvas, uint32_t codePoint, const std::string* language)
{
	bool anyLanguage = !language || language->empty();
	for (Entry& entry : Fonts)
	{
		if (anyLanguage || entry.Language.empty() || entry.Language == *language)
		{
			if (CanvasGlyph* glyph = entry.Font->GetGlyph(canvas, codePoint))
				return glyph;
		}
	}
	for (Entry& entry : Fonts)
	{
		if (CanvasGlyph* glyph = entry.Font->GetGlyph(canvas, codePoint))
			return glyph;
	}
	return nullptr;
}

TrueTypeFontMetrics CanvasFontGroup::GetMetrics() const
{
	return Fonts.empty() ? TrueTypeFontMetrics() : Fonts.front().Font->Metrics;
}

std::shared_ptr<CanvasFontGroup> Canvas::GetFontGroup(const std::shared_ptr<Font>& font)
{
	if (!font)
		throw std::runtime_error("Canvas text needs a font");
	// Keyed on the dpi scale too: the pixel height is fixed when the group is built.
	std::shared_ptr<CanvasFontGroup>& group = FontCache[FontCacheKey(font->GetName(), font->GetHeight(), DpiScale)];
	if (!group)
		group = std::make_shared<CanvasFontGroup>(font->GetName(), std::round(font->GetHeight() * DpiScale));
	return group;
}

namespace
{
	// The glyph a character is drawn with: its own, else the space; null when even the space
	// is missing.
	CanvasGlyph* FindGlyph(Canvas* canvas, CanvasFontGroup& group, uint32_t codePoint, const std::string& language)
	{
		CanvasGlyph* glyph = group.GetGlyph(canvas, codePoint, &language);
		if (!glyph || !glyph->Texture)
			glyph = group.GetGlyph(canvas, Space, nullptr);
		return glyph;
	}
}

void Canvas::DrawText(const std::shared_ptr<Font>& font, const Point& pos, const std::string& text, const Colorf& color)
{
	std::shared_ptr<CanvasFontGroup> group = GetFontGroup(font);
	double s = DpiScale;
	double x = std::round((Origin.x + pos.x) * s);
	double y = std::round((Origin.y + pos.y) * s);
	for (UTF8Cursor cursor(text); !cursor.IsEnd();)
	{
		CanvasGlyph* glyph = FindGlyph(this, *group, cursor.Next(), Language);
		if (!glyph)
			continue;
		if (glyph->Texture)
		{
			DrawGlyph(glyph->Texture.get(), float(std::round(x + glyph->XOffset)), float(std::round(y + glyph->YOffset)), float(glyph->Width),
				float(glyph->Height), float(glyph->U), float(glyph->V), float(glyph->Width), float(glyph->Height), color);
		}
		x += std::round(glyph->Advance);
	}
}

void Canvas::DrawTextInBox(const std::shared_ptr<Font>& font, const Point& pos, const Rect&, const std::string& text, const Colorf& color)
{
	DrawText(font, pos, text, color);
}

Rect Canvas::MeasureText(const std::shared_ptr<Font>& font, const std::string& text)
{
	std::shared_ptr<CanvasFontGroup> group = GetFontGroup(font);
	double width = 0.0;
	for (UTF8Cursor cursor(text); !cursor.IsEnd();)
	{
		if (CanvasGlyph* glyph = FindGlyph(this, *group, cursor.Next(), Language))
			width += std::round(glyph->Advance);
	}
	TrueTypeFontMetrics metrics = group->GetMetrics();
	double height = metrics.ascent + metrics.descent + metrics.lineGap;
	return Rect(0.0, 0.0, width / DpiScale, height / DpiScale);
}

FontMetrics Canvas::GetFontMetrics(const std::shared_ptr<Font>& font)
{
	TrueTypeFontMetrics metrics = GetFontGroup(font)->GetMetrics();
	FontMetrics result;
	result.Ascent = metrics.ascent / DpiScale;
	result.Descent = metrics.descent / DpiScale;
	result.ExternalLeading = metrics.lineGap / DpiScale;
	result.Height = (metrics.ascent + metrics.descent) / DpiScale;
	return result;
}

TextLineBox Canvas::GetLineBaseline(const std::shared_ptr<Font>& font)
{
	TrueTypeFontMetrics metrics = GetFontGroup(font)->GetMetrics();
	TextLineBox box;
	box.Top = 0.0;
	box.Baseline = (metrics.ascent + 0.5 * metrics.lineGap) / DpiScale;
	box.Bottom = (metrics.ascent + metrics.descent + metrics.lineGap) / DpiScale;
	return box;
}

int Canvas::GetCharacterIndex(const std::shared_ptr<Font>& font, const std::string& text, double x)
{
	std::shared_ptr<CanvasFontGroup> group = GetFontGroup(font);
	double sum = 0.0;
	for (UTF8Cursor cursor(text); !cursor.IsEnd();)
	{
		size_t start = cursor.Offset();
		CanvasGlyph* glyph = FindGlyph(this, *group, cursor.Next(), Language);
		double advance = glyph ? glyph->Advance : 0.0;
		if ((sum + 0.5 * advance) / DpiScale >= x)
			return int(start);
		sum += std::round(advance);
	}
	return int(text.size());
}
