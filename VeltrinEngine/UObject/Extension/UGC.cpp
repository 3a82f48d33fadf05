/*
 * Draws textured tiles and wrapped text for script windows, using a state of style, colours,
 * fonts, alignments, draw offset and clip rectangle that setters change beforehand. Tile methods
 * turn window coordinates into device coordinates by adding the draw offset and then applying the
 * UI scale. Text is split into tokens, laid out into lines and drawn glyph by glyph. Both paths
 * end in DrawClippedTile, which trims against ClipRect and hands the tile to the window renderer.
 * Because the trimming happens after scaling, ClipRect has to be in device units.
 */
#include "UObject/Extension/UGC.h"

#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Extension/WindowSystem.h"
#include "Utils/Logger.h"
#include "Utils/TileClip.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Each is a separate bit, so the flag builders below can combine them with a bitwise or.
	constexpr uint32_t MaskedFlag = 2, TranslucentFlag = 4, ModulatedFlag = 64, NoSmoothFlag = 2048;

	// The colours of the text codes "|p0" to "|p7".
	constexpr Color TextCodeColors[8] = {
		Color(0, 0, 0, 255), Color(255, 255, 255, 255), Color(255, 255, 255, 255), Color(255, 255, 255, 255),
		Color(255, 255, 0, 255), Color(0, 0, 139, 255), Color(255, 255, 255, 255), Color(0, 255, 255, 255),
	};
	constexpr Color White = Color(255, 255, 255, 255);

	bool Finite(const GCClipRect& r)
	{
		return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) && std::isfinite(r.Bottom);
	}

	// A null texture measures 0, which DrawBorders relies on for pieces that were not given.
	float TextureWidth(UTexture* texture) { return texture ? static_cast<float>(texture->USize()) : 0.0f; }
	float TextureHeight(UTexture* texture) { return texture ? static_cast<float>(texture->VSize()) : 0.0f; }
}

/////////////////////////////////////////////////////////////////////////////
// Style and flags

void UGC::SetStyle(uint8_t style)
{
	Style() = style;
	// A style above 4 is stored but leaves the drawing switches and flags as they were.
	if (style > 4)
		return;
	// Style 0 turns drawing off and returns before the blend switches are touched.
	bDrawEnabled() = style != 0;
	PolyFlags() = 0;
	textPolyFlags() = 0;
	if (style == 0)
		return;
	// At most one of the three ends up set, and style 1 clears them all, leaving plain opaque
	// drawing.
	bMasked() = style == 2;
	bTranslucent() = style == 3;
	bModulated() = style == 4;
	bTextTranslucent() = false;
}

// Adds the switches to the stored flags: after SetStyle(3) the result is 4 with smoothing on and
// 2052 (4 + 2048) with it off.
uint32_t UGC::GetDrawPolyFlags()
{
	uint32_t flags = static_cast<uint32_t>(PolyFlags());
	if (bMasked())
		flags |= MaskedFlag;
	if (bModulated())
		flags |= ModulatedFlag;
	if (!bSmoothed())
		flags |= NoSmoothFlag;
	if (bTranslucent())
		flags |= TranslucentFlag;
	return flags;
}

uint32_t UGC::GetTextPolyFlags()
{
	// Text is never smoothed, and masked unless translucent text is on.
	uint32_t flags = static_cast<uint32_t>(textPolyFlags()) | NoSmoothFlag;
	// The modulated switch counts only while translucent text is on. SetStyle(4) turns that off,
	// so text then gets 2050, masked and unsmoothed, until it is turned on again.
	if (!bTextTranslucent())
		flags |= MaskedFlag;
	else if (bModulated())
		flags |= ModulatedFlag;
	else
		flags |= TranslucentFlag;
	return flags;
}

/////////////////////////////////////////////////////////////////////////////
// Colours, alignments, fonts

void UGC::SetAlignments(uint8_t h, uint8_t v)
{
	// Values are stored unchecked and interpreted when text is drawn: horizontally 1 and 3 centre,
	// 2 aligns right and others align left; vertically 0 is top, 1 and 3 centre, 2 is bottom and
	// others draw nothing.
	HAlign() = h;
	VAlign() = v;
}

void UGC::GetAlignments(uint8_t& h, uint8_t& v)
{
	h = HAlign();
	v = VAlign();
}

// DrawText, GetTextExtent and GetFontHeight read the normal font alone; the bold one is stored for
// GetFonts.
void UGC::SetNormalFont(UObject* font) { normalFont() = UObject::Cast<UFont>(font); }
void UGC::SetBoldFont(UObject* font) { boldFont() = UObject::Cast<UFont>(font); }

void UGC::SetFont(UObject* font)
{
	UFont* cast = UObject::Cast<UFont>(font);
	normalFont() = cast;
	boldFont() = cast;
}

void UGC::SetFonts(UObject* normal, UObject* bold)
{
	normalFont() = UObject::Cast<UFont>(normal);
	boldFont() = UObject::Cast<UFont>(bold);
}

void UGC::GetFonts(UObject*& normal, UObject*& bold)
{
	normal = normalFont();
	bold = boldFont();
}

void UGC::SetBaselineData(std::optional<float> baseline, std::optional<float> underline)
{
	// An absent argument keeps the current value, so either number can be changed alone.
	if (baseline)
		baselineOffset() = *baseline;
	if (underline)
		underlineHeight() = *underline;
}

/////////////////////////////////////////////////////////////////////////////
// Clipping

void UGC::SetClipRect(float x0, float y0, float x1, float y1)
{
	// Discards pending pushes too, so a pop that belonged to one of them no longer changes
	// anything.
	ClipStack.clear();
	ClipRect = { x0, y0, x1, y1 };
}

// Narrows the current rectangle and never widens it: inside 0, 0, 100, 100 a push of 50, 50, 200,
// 80 gives 50, 50, 100, 80.
void UGC::PushClipRect(float x0, float y0, float x1, float y1)
{
	GCClipRect old = ClipRect;
	ClipStack.push_back(old);
	// An empty intersection is a rectangle of no width or height, never an inverted one.
	ClipRect.Left = std::max(x0, old.Left);
	ClipRect.Top = std::max(y0, old.Top);
	// With the current right edge at 100, a push from 150 to 200 gets left 150 and right max(150,
	// 100) = 150, so its width is zero.
	ClipRect.Right = std::max(ClipRect.Left, std::min(x1, old.Right));
	ClipRect.Bottom = std::max(ClipRect.Top, std::min(y1, old.Bottom));
}

void UGC::PopClipRect()
{
	// A pop without its push leaves the rectangle as it is.
	if (ClipStack.empty())
		return;
	ClipRect = ClipStack.back();
	ClipStack.pop_back();
}

GCClipRect UGC::ScaleRectByUIScale(const GCClipRect& rect)
{
	float s = WindowSystem::GetUIScale();
	return { rect.Left * s, rect.Top * s, rect.Right * s, rect.Bottom * s };
}

/////////////////////////////////////////////////////////////////////////////
// Tiles

void UGC::DrawClippedTile(UTexture* texture, GCClipRect d, GCClipRect t, const Color& color, uint32_t polyFlags)
{
	// Positions a script made infinite or NaN, and textures without texels, would reach the device as
	// NaN texture coordinates.
	if (!texture || texture->USize() <= 0 || texture->VSize() <= 0 || !Finite(d) || !Finite(t))
		return;
	if (d.Left >= d.Right || d.Top >= d.Bottom)
		return;
	const GCClipRect& c = ClipRect;
	// A tile wholly inside skips the clipping, and its coordinates reach the renderer unchanged.
	bool inside = d.Left >= c.Left && d.Top >= c.Top && d.Right <= c.Right && d.Bottom <= c.Bottom;
	if (!inside)
	{
		// Each axis is handled on its own, with the texture span passed along so that it is cut
		// together with the destination span.
		ClipTileAxis(d.Left, d.Right, t.Left, t.Right, c.Left, c.Right);
		ClipTileAxis(d.Top, d.Bottom, t.Top, t.Bottom, c.Top, c.Bottom);
		// Written as a negated "greater than" so that a NaN fails it too, along with tiles clipped
		// away entirely.
		if (!(d.Right > d.Left && d.Bottom > d.Top))
			return;
	}
	WindowRenderer* renderer = WindowSystem::GetWindowRenderer();
	if (!renderer)
		return;
	// Channels go from 0-255 to 0-1. The colour's own alpha is not used; the tint is always
	// opaque, and blending is chosen by the poly flags.
	vec4 tint(color.R / 255.0f, color.G / 255.0f, color.B / 255.0f, 1.0f);
	// The renderer takes position and size, not edges: a tile from 10, 20 to 30, 50 is passed as
	// 10, 20, 20, 30.
	renderer->DrawDeviceTile(texture, polyFlags, d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, t.Left, t.Top, t.Right - t.Left,
		t.Bottom - t.Top, 1.0f, tint, vec4(0.0f, 0.0f, 0.0f, 0.0f));
}

GCClipRect UGC::DeviceRect(float x, float y, float width, float height)
{
	// The offset is added in unscaled units and then scaled with the rest: x 10, offset 5, width
	// 20 and scale 2 give a span from 30 to 70.
	float X = x + DrawOffsetX, Y = y + DrawOffsetY;
	return ScaleRectByUIScale({ X, Y, X + width, Y + height });
}

UTexture* UGC::DrawableTexture(UObject* texture)
{
	// The cast comes before the switch is tested, so an object of the wrong class is noticed even
	// while drawing is off.
	UTexture* cast = UObject::Cast<UTexture>(texture);
	return bDrawEnabled() ? cast : nullptr;
}

void UGC::DrawTexture(float x, float y, float width, float height, float sourceX, float sourceY, UObject* texture)
{
	// The source is as large as the unscaled destination, one texel per unit. A larger area
	// therefore addresses texels past the texture's edge, which is what DrawPattern builds on.
	if (UTexture* tex = DrawableTexture(texture))
		DrawClippedTile(tex, DeviceRect(x, y, width, height), { sourceX, sourceY, sourceX + width, sourceY + height }, tileColor(), GetDrawPolyFlags());
}

void UGC::DrawPattern(float x, float y, float width, float height, float originX, float originY, UObject* texture)
{
	DrawTexture(x, y, width, height, originX, originY, texture);
}

void UGC::DrawStretchedTexture(float x, float y, float width, float height, float sourceX, float sourceY, float sourceWidth,
	float sourceHeight, UObject* texture)
{
	// Source and destination sizes are independent here, so the chosen part of the texture is
	// stretched to fit.
	if (UTexture* tex = DrawableTexture(texture))
		DrawClippedTile(tex, DeviceRect(x, y, width, height), { sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight }, tileColor(),
			GetDrawPolyFlags());
}

void UGC::DrawIcon(float x, float y, UObject* texture)
{
	if (UTexture* tex = DrawableTexture(texture))
	{
		// Both the area on screen and the source are the texture's full size, so only the UI scale
		// enlarges an icon.
		float u = TextureWidth(tex), v = TextureHeight(tex);
		DrawClippedTile(tex, DeviceRect(x, y, u, v), { 0.0f, 0.0f, u, v }, tileColor(), GetDrawPolyFlags());
	}
}

void UGC::DrawBox(float x, float y, float width, float height, float originX, float originY, float thickness, UObject* texture)
{
	(void)originX, (void)originY;
	UTexture* tex = DrawableTexture(texture);
	if (!tex)
		return;
	GCClipRect source = { 0.0f, 0.0f, TextureWidth(tex), TextureHeight(tex) };
	float t = thickness;
	// The four fields hold x, y, width and height here, not edges; DeviceRect turns them into
	// edges below. The top and bottom bars run the full width and the side bars the full height,
	// so they share the corners.
	const GCClipRect bars[4] = {
		{ x, y, width, t },
		{ x, y + height - t, width, t },
		{ x, y, t, height },
		{ x + width - t, y, t, height },
	};
	for (const GCClipRect& bar : bars)
		DrawClippedTile(tex, DeviceRect(bar.Left, bar.Top, bar.Right, bar.Bottom), source, tileColor(), GetDrawPolyFlags());
}

void UGC::DrawBorders(float x, float y, float width, float height, float left, float right, float top, float bottom,
	UObject* const (&textures)[9], std::optional<bool> stretchHorizontally, std::optional<bool> stretchVertically)
{
	if (!bDrawEnabled())
		return;
	if (left != 0.0f || right != 0.0f || top != 0.0f || bottom != 0.0f || stretchHorizontally || stretchVertically)
		LogUnimplemented("GC.DrawBorders");

	// These names give the order of the textures array: four corners, then left, right, top and
	// bottom edges, then the centre.
	enum { TL, TR, BL, BR, L, R, T, B, C };
	UTexture* tex[9];
	float u[9], v[9];
	for (int i = 0; i < 9; i++)
	{
		tex[i] = UObject::Cast<UTexture>(textures[i]);
		u[i] = TextureWidth(tex[i]);
		v[i] = TextureHeight(tex[i]);
	}
	float X = x + DrawOffsetX, Y = y + DrawOffsetY, W = width, H = height;
	// A band is as wide as the widest piece on that side, so the centre begins clear of all of
	// them: with widths 8, 12 and 10 it starts at 12.
	float leftBand = std::max({ 0.0f, u[TL], u[BL], u[L] });
	float rightBand = std::max({ 0.0f, u[TR], u[BR], u[R] });
	float topBand = std::max({ 0.0f, v[TL], v[TR], v[T] });
	float bottomBand = std::max({ 0.0f, v[BL], v[BR], v[B] });

	GCClipRect piece[9];
	piece[TL] = { X, Y, X + u[TL], Y + v[TL] };
	piece[TR] = { X + W - u[TR], Y, X + W, Y + v[TR] };
	piece[BL] = { X, Y + H - v[BL], X + u[BL], Y + H };
	piece[BR] = { X + W - u[BR], Y + H - v[BR], X + W, Y + H };
	// The size is held at zero or more: a width of 20 between two bands of 16 leaves an empty
	// centre, which DrawClippedTile drops.
	piece[C] = { X + leftBand, Y + topBand, X + leftBand + std::max(0.0f, W - leftBand - rightBand),
		Y + topBand + std::max(0.0f, H - topBand - bottomBand) };
	// Edges stretch between their own two corners rather than between the bands. Where the corners
	// meet or overlap, the rectangle is empty or inverted and DrawClippedTile skips it.
	piece[L] = { X, piece[TL].Bottom, X + u[L], piece[BL].Top };
	piece[R] = { X + W - u[R], piece[TR].Bottom, X + W, piece[BR].Top };
	piece[T] = { piece[TL].Right, Y, piece[TR].Left, Y + v[T] };
	piece[B] = { piece[BL].Right, Y + H - v[B], piece[BR].Left, Y + H };

	// The centre first, then the corners, then the edges over them.
	for (int i : { C, TL, TR, BL, BR, L, R, T, B })
	{
		// The pieces already contain the draw offset, so they are only scaled; DeviceRect would
		// add it a second time.
		if (tex[i])
			DrawClippedTile(tex[i], ScaleRectByUIScale(piece[i]), { 0.0f, 0.0f, u[i], v[i] }, tileColor(), GetDrawPolyFlags());
	}
}

void UGC::ClearZ()
{
	if (WindowRenderer* renderer = WindowSystem::GetWindowRenderer())
		renderer->ClearDepth();
}

/////////////////////////////////////////////////////////////////////////////
// Text

Array<GCTextToken> UGC::SplitTextIntoWords(const std::string& source, const Color& color)
{
	Array<GCTextToken> tokens;
	if (source.empty())
		return tokens;
	// "|n" is a line feed; the replacement cannot make a new "|n", so one pass does.
	std::string text;
	// The converted text is never longer than the source, since two characters become one.
	text.reserve(source.size());
	for (size_t i = 0; i < source.size(); i++)
	{
		if (source[i] == '|' && i + 1 < source.size() && source[i + 1] == 'n')
		{
			text += '\n';
			i++;
		}
		else
		{
			text += source[i];
		}
	}

	size_t pos = 0;
	while (pos < text.size())
	{
		if (text[pos] == '\r')
		{
			// There is no restart of the loop after this: the character behind the carriage return
			// is handled in the same round, so "\r\n" gives two tokens.
			tokens.push_back({ "\r", White });
			pos++;
			if (pos >= text.size())
			{
				// A carriage return at the very end is followed by an empty word.
				tokens.push_back({ "", color });
				break;
			}
		}
		if (text[pos] == '\n')
		{
			tokens.push_back({ "\n", White });
			pos++;
		}
		else if (text[pos] == ' ')
		{
			// A run of blanks stays one token, so LayoutText can measure it and drop it whole at a
			// line break.
			size_t end = text.find_first_not_of(' ', pos);
			end = end == std::string::npos ? text.size() : end;
			tokens.push_back({ text.substr(pos, end - pos), color });
			pos = end;
		}
		else
		{
			// A word ends only at a blank or a line feed; a carriage return inside it stays part
			// of it.
			size_t end = text.find_first_of(" \n", pos);
			end = end == std::string::npos ? text.size() : end;
			GCTextToken word = { text.substr(pos, end - pos), color };
			// The colour code counts only at the start of a word and only for that word: "|p4Gold
			// now" gives a yellow "Gold" while "now" keeps the given colour.
			if (word.Text.size() > 1 && word.Text[0] == '|' && word.Text[1] == 'p')
			{
				bool digit = word.Text.size() > 2 && word.Text[2] >= '0' && word.Text[2] <= '9';
				// "|p8" and "|p9" name no colour: the code goes and the word keeps the given colour.
				if (digit && word.Text[2] <= '7')
					word.TokenColor = TextCodeColors[word.Text[2] - '0'];
				word.Text.erase(0, digit ? 3 : 2);
			}
			// Only the first accelerator mark is removed: "|&File" becomes "File".
			size_t accelerator = word.Text.find("|&");
			if (accelerator != std::string::npos)
				word.Text.erase(accelerator, 2);
			tokens.push_back(word);
			pos = end;
		}
	}
	return tokens;
}

std::pair<float, float> UGC::GetStringWidth(UFont* font, const std::string& text)
{
	float width = 0.0f, height = 0.0f;
	if (!font)
		return { 0.0f, 0.0f };
	for (char c : text)
	{
		// The cast to an unsigned byte keeps characters above 127 from becoming negative glyph
		// numbers.
		FontGlyph glyph = font->GetGlyph(static_cast<uint8_t>(c)).second;
		width += static_cast<float>(glyph.USize);
		height = std::max(height, static_cast<float>(glyph.VSize));
	}
	return { width, height };
}

// Breaks text into lines and returns the widest line plus one and the total height. With
// measureOnly nothing is drawn, so DrawText can run the same layout twice and be sure that both
// passes break lines alike.
std::pair<float, float> UGC::LayoutText(UFont* font, const std::string& text, const Color& color, uint32_t polyFlags, bool measureOnly,
	float x, float y, float width)
{
	// Without word wrap the limit is too large for ordinary text to reach, so lines end at line
	// feeds only; alignment still uses the real width.
	float wrap = bWordWrap() ? width : 100000.0f;
	Array<GCTextToken> tokens = SplitTextIntoWords(text, color);
	if (tokens.empty())
		return { 1.0f, 0.0f };
	// Every line gets the height of the blank glyph, whatever glyphs it holds.
	float lineHeight = GetStringWidth(font, " ").second;
	uint8_t hAlign = HAlign();
	// The shift of a line of width w: for width 100 and w 40, centring gives about 30 and right
	// alignment 60.
	auto offset = [&](float w) {
		if (hAlign == 1 || hAlign == 3)
			return WindowSystem::Nearest((width - w) * 0.5f);
		if (hAlign == 2)
			return width - w;
		return 0.0f;
	};

	float w = 0.0f, widest = 0.0f, top = 0.0f;
	size_t start = 0;
	// Finishes the tokens from start up to but not including end. It leaves w and start alone, so
	// the caller must set both for the next line.
	auto endLine = [&](size_t end) {
		if (!measureOnly && end > start)
			DrawTextLine(tokens, start, end, font, polyFlags, x + offset(w), y + top);
		top += lineHeight;
		widest = std::max(widest, w);
	};
	for (size_t i = 0; i < tokens.size(); i++)
	{
		const std::string& token = tokens[i].Text;
		if (token == "\n")
		{
			// A line feed with no tokens before it on the line is a blank line: it adds height but
			// has nothing to draw or measure.
			if (i == start)
				top += lineHeight;
			else
				endLine(i);
			w = 0.0f;
			start = i + 1;
			continue;
		}
		float tw = GetStringWidth(font, token).first;
		// With a limit of 50 and widths 30, 5 and 30, the line grows to 35, and the third token
		// would make 65 and starts a new line. The result is 36 wide and two lines high.
		if (w + tw <= wrap)
		{
			w += tw;
			continue;
		}
		endLine(i);
		if (!token.empty() && token[0] == ' ')
		{
			// A blank run that overflows is dropped, so a wrapped line never starts with blanks.
			w = 0.0f;
			start = i + 1;
		}
		else
		{
			// The overflowing word opens the next line whole; words are never split, so one wider
			// than the limit runs past it.
			w = tw;
			start = i;
		}
	}
	// Text that ends in a line feed has no tokens left here, so it gets no extra line.
	if (start < tokens.size())
		endLine(tokens.size());
	return { widest + 1.0f, top };
}

// Expects x and y with the draw offset included but not yet scaled; the UI scale is applied to
// each glyph.
void UGC::DrawTextLine(const Array<GCTextToken>& tokens, size_t first, size_t end, UFont* font, uint32_t polyFlags, float x, float y)
{
	if (!font)
		return;
	float pen = x;
	for (size_t i = first; i < end && i < tokens.size(); i++)
	{
		for (char c : tokens[i].Text)
		{
			auto [page, glyph] = font->GetGlyph(static_cast<uint8_t>(c));
			if (!page)
				continue;
			float gw = static_cast<float>(glyph.USize), gh = static_cast<float>(glyph.VSize);
			float u = static_cast<float>(glyph.StartU), v = static_cast<float>(glyph.StartV);
			// Each token brings its own colour, so coloured words can share a line with plain
			// ones.
			DrawClippedTile(page, ScaleRectByUIScale({ pen, y, pen + gw, y + gh }), { u, v, u + gw, v + gh }, tokens[i].TokenColor, polyFlags);
			pen += gw;
		}
	}
}

void UGC::DrawText(float x, float y, float width, float height, const std::string& text)
{
	UFont* font = normalFont();
	if (!bDrawEnabled() || !font)
		return;
	float X = x + DrawOffsetX, Y = y + DrawOffsetY;
	uint32_t flags = GetTextPolyFlags();
	Color color = TextColor();
	switch (VAlign())
	{
	case 0:
		LayoutText(font, text, color, flags, false, X, Y, width);
		break;
	case 1:
	case 3:
	{
		// The height is known only after a full layout, so the text is measured first and then
		// drawn lower. A box of height 100 with 40 of text shifts it by 30 here and by 60 when
		// aligned to the bottom.
		float measured = LayoutText(font, text, color, flags, true, X, Y, width).second;
		LayoutText(font, text, color, flags, false, X, Y + (height - measured) * 0.5f, width);
		break;
	}
	case 2:
	{
		float measured = LayoutText(font, text, color, flags, true, X, Y, width).second;
		LayoutText(font, text, color, flags, false, X, Y + height - measured, width);
		break;
	}
	default:
		break;
	}
}

void UGC::GetTextExtent(float width, float& extentWidth, float& extentHeight, const std::string& text)
{
	UFont* font = normalFont();
	if (!font)
	{
		extentWidth = extentHeight = 0.0f;
		return;
	}
	// Runs the measuring pass alone, so colour and flags have no effect. A width of zero or less
	// means no limit was wanted and is replaced by a very large one.
	auto extent = LayoutText(font, text, TextColor(), 0, true, 0.0f, 0.0f, width > 0.0f ? width : 1000000.0f);
	extentWidth = extent.first;
	extentHeight = extent.second;
}

float UGC::GetFontHeight(std::optional<bool>)
{
	UFont* font = normalFont();
	// The height of a capital X stands for the font, whereas LayoutText spaces its lines by the
	// blank glyph, so the two can differ.
	return font ? static_cast<float>(font->GetGlyph(uint8_t('X')).second.VSize) : 0.0f;
}

/////////////////////////////////////////////////////////////////////////////
// Natives that only report themselves

void UGC::CopyGC(UObject*) { LogUnimplemented("GC.CopyGC"); }
void UGC::DrawActor(UObject*) { LogUnimplemented("GC.DrawActor"); }
void UGC::Intersect(float, float, float, float) { LogUnimplemented("GC.Intersect"); }
void UGC::PopGC(std::optional<int32_t>) { LogUnimplemented("GC.PopGC"); }

int32_t UGC::PushGC()
{
	LogUnimplemented("GC.PushGC");
	return 0;
}
