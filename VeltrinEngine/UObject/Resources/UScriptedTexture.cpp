/*
 * Draws into a texture on the CPU, pixel by pixel, as palette indices. Step renders the picture:
 * it stretches the source texture over it, then lets the notify actor's script event run with this
 * texture as its argument. Tiles, text and the source copy all end in CopyRect, which does the
 * clipping, the scaling and the choice of which texels to write. TextureChanged ties the steps
 * together: Step sets it last and does nothing while it is set, so another render waits until the
 * flag is cleared.
 */
#include "UObject/Resources/UTexture.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/GameHost.h"
#include "Package/ObjectStream.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UPalette.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Engines up to this version render a scripted texture at most once per MinRenderInterval of real time.
	constexpr int LastVersionWithRenderInterval = 468;
	constexpr double MinRenderInterval = 0.0125;
}

void UScriptedTexture::Load(ObjectStream& stream)
{
	UTexture::Load(stream);
	if (stream.Failed())
		return;
	MakeBlankPicture();
}

void UScriptedTexture::Step()
{
	if (TextureChanged)
		return;
	if (GameLaunchInfo::Running().EngineVersion <= LastVersionWithRenderInterval)
	{
		// The interval is measured from the start of the last render: with 0.0125, a step 0.010
		// after it returns and one 0.020 after it draws. Newer engines never touch LastRenderTime
		// here.
		double now = GameHost::Current() ? GameHost::Current()->GetRealTime() : 0.0;
		if (now - LastRenderTime < MinRenderInterval)
			return;
		LastRenderTime = now;
	}

	if (UTexture* source = TryCast<UTexture>(Value<UObject*>(PropOffsets_ScriptedTexture.SourceTexture)))
	{
		// The copy moves palette indices, not colours, so this texture must use the source's
		// palette for them to look the same.
		Palette() = source->Palette();
		TextureMip* from = source->Mips.empty() ? nullptr : &source->Mips[0];
		TextureMip* to = Mips.empty() ? nullptr : &Mips[0];
		if (from && to)
			DrawTileOpaque(source, 0.0f, 0.0f, float(to->USize), float(to->VSize), 0.0f, 0.0f, float(from->USize), float(from->VSize));
	}
	if (UObject* actor = Value<UObject*>(PropOffsets_ScriptedTexture.NotifyActor))
	{
		// The event comes after the source copy, so anything it draws lands on top of that
		// picture.
		ExpressionValue self = ExpressionValue::ObjectValue(this);
		CallEventByName(actor, NameString("RenderTexture"), ArrayView<ExpressionValue>(&self, 1));
	}
	TextureChanged = true;
}

void UScriptedTexture::CopyRect(CopyMode mode, UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul,
	float vl, uint8_t colorIndex)
{
	// Sizes of zero or less must go before du and dv divide by them. Both textures need format 0
	// because the loops below address one byte per pixel.
	if (!source || xl <= 0.0f || yl <= 0.0f || Format != 0 || source->Format != 0)
		return;
	TextureMip* to = Picture();
	const TextureMip* from = source->Picture();
	if (!to || !from)
		return;
	int32_t w = to->USize, h = to->VSize;
	// Clips to the target: x = -10 and xl = 40 on a width of 256 give pixels 0 to 29. The sampling
	// below still counts from the unclipped x, so the cut part is skipped and the rest does not
	// shift.
	int32_t x0 = std::max(static_cast<int32_t>(x), 0), x1 = std::min(static_cast<int32_t>(x + xl), w);
	int32_t y0 = std::max(static_cast<int32_t>(y), 0), y1 = std::min(static_cast<int32_t>(y + yl), h);
	if (x0 >= x1 || y0 >= y1)
		return;
	int32_t sw = from->USize, sh = from->VSize;
	float du = ul / xl, dv = vl / yl;
	for (int32_t py = y0; py < y1; py++)
	{
		// Samples at the pixel's centre: 2 source rows over 4 target rows give dv = 0.5 and
		// positions 0.25, 0.75, 1.25 and 1.75, so rows 0, 0, 1, 1.
		int32_t sy = static_cast<int32_t>((py + 0.5f - y) * dv + v);
		// Texels outside the source leave their pixels as they are.
		if (sy < 0 || sy >= sh)
			continue;
		// The row written is had first: a source that is this texture has its bytes of its own by then.
		uint8_t* row = to->Data.data() + uint64_t(py) * w;
		const uint8_t* sourceRow = from->Data.data() + uint64_t(sy) * sw;
		for (int32_t px = x0; px < x1; px++)
		{
			int32_t sx = static_cast<int32_t>((px + 0.5f - x) * du + u);
			if (sx < 0 || sx >= sw)
				continue;
			uint8_t texel = sourceRow[sx];
			// Opaque writes index 0 like any other; the other modes treat it as a hole. Tinted
			// uses the texel only as a mask and writes colorIndex in its place.
			if (mode == CopyMode::Opaque)
				row[px] = texel;
			else if (texel != 0)
				row[px] = mode == CopyMode::Tinted ? colorIndex : texel;
		}
	}
}

void UScriptedTexture::DrawTileOpaque(UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl)
{
	CopyRect(CopyMode::Opaque, source, x, y, xl, yl, u, v, ul, vl, 0);
}

void UScriptedTexture::DrawTileMasked(UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl)
{
	CopyRect(CopyMode::Masked, source, x, y, xl, yl, u, v, ul, vl, 0);
}

void UScriptedTexture::DrawTileTinted(UTexture* source, float x, float y, float xl, float yl, float u, float v, float ul, float vl,
	uint8_t colorIndex)
{
	CopyRect(CopyMode::Tinted, source, x, y, xl, yl, u, v, ul, vl, colorIndex);
}

void UScriptedTexture::DrawTile(UTexture* texture, bool masked, float x, float y, float xl, float yl, float u, float v, float ul, float vl)
{
	CopyRect(masked ? CopyMode::Masked : CopyMode::Opaque, texture, x, y, xl, yl, u, v, ul, vl, 0);
}

void UScriptedTexture::DrawGlyphs(const std::string& text, UFont* font, float x, float y, CopyMode mode, uint8_t colorIndex)
{
	for (char c : text)
	{
		// A char may be signed: without the cast, byte 0xE9 would ask for glyph -23 instead of
		// 233.
		auto [texture, glyph] = font->GetGlyph(static_cast<uint8_t>(c));
		if (!texture)
			continue;
		// Target and source sizes are equal, so glyphs are drawn unscaled.
		CopyRect(mode, texture, x, y, float(glyph.USize), float(glyph.VSize), float(glyph.StartU), float(glyph.StartV), float(glyph.USize),
			float(glyph.VSize), colorIndex);
		x += glyph.USize;
	}
}

void UScriptedTexture::DrawText(const std::string& text, UFont* font, float x, float y)
{
	if (font)
		DrawGlyphs(text, font, x, y, CopyMode::Masked, 0);
}

void UScriptedTexture::DrawColoredText(const std::string& text, UFont* font, Color color, float x, float y)
{
	// Without a palette there is no index to draw the colour with.
	UPalette* palette = Palette();
	if (!font || !palette)
		return;
	// Pixels can hold only palette indices, so the text gets the nearest palette colour, not the
	// exact one.
	uint8_t index = static_cast<uint8_t>(palette->BestMatch(color.R, color.G, color.B));
	DrawGlyphs(text, font, x, y, CopyMode::Tinted, index);
}

void UScriptedTexture::TextSize(const std::string& text, float& xl, float& yl, UFont* font)
{
	// Without a font, xl and yl keep the caller's values; an empty text with a font sets both to
	// 0.
	if (!font)
		return;
	int32_t width = 0, height = 0;
	for (char c : text)
	{
		FontGlyph glyph = font->GetGlyph(static_cast<uint8_t>(c)).second;
		// Widths add up and the tallest glyph sets the height: 8x10 and 6x12 give 14x12.
		width += glyph.USize;
		height = std::max(height, glyph.VSize);
	}
	xl = static_cast<float>(width);
	yl = static_cast<float>(height);
}

void UScriptedTexture::ReplaceTexture(UTexture*)
{
}
