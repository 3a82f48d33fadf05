/*
 * Turns canvas calls for tiles, lines, text and actors into device draws. Tile and text positions
 * arrive in canvas units and are multiplied by UIScale just before the device call, while texture
 * coordinates stay in texels. Text is split into words, measured with GetTextSize and drawn glyph
 * by glyph; clipped text and clipped tiles share DrawTileRect. Actor drawing puts a scene frame on
 * the device first and brings back the canvas frame at the end, so that later canvas drawing finds
 * it in place.
 */
#include "Render/RenderHost.h"
#include "Render/RenderSubsystem.h"
#include "Utils/TileClip.h"

#include "UObject/World/UActor.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"
#include "Utils/Rotator.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Plain glyphs of clipped text: alpha-blended, unsmoothed and masked, whatever the caller passed.
	constexpr uint32_t ClippedGlyphFlags = PolyFlag::AlphaBlend | PolyFlag::NoSmooth | PolyFlag::Masked;

	float RoundHalfAway(float value)
	{
		return std::round(value);
	}
}

// With takeChanged the texture's change mark moves into the info and is cleared, so one change is
// reported by one call. Glyph drawing passes false and leaves the mark as it finds it.
TextureInfo RenderSubsystem::Describe(UTexture* texture, bool takeChanged)
{
	TextureInfo info = FillTextureInfo(texture);
	TakeCompressedMips(info, texture, Device);
	if (takeChanged)
	{
		info.bRealtimeChanged = texture->TextureChanged;
		texture->TextureChanged = false;
	}
	return info;
}

void RenderSubsystem::TakeCompressedMips(TextureInfo& info, UTexture* texture, RenderDevice* device)
{
	// A texture loaded with compressed mips beside its palette mips draws through the palette mips (its
	// Mips), unless the device uploads the compressed format; then through the compressed ones, when they
	// have the palette picture's size, so that texel coordinates mean the same on either set. Procedural and
	// scripted textures draw their own picture whatever their package stored.
	if (!texture || texture->CompressedMips.empty() || texture->StoredMips().empty() || !device)
		return;
	if (UObject::TryCast<UFractalTexture>(texture) || UObject::TryCast<UScriptedTexture>(texture))
		return;
	const TextureMip& compressed = texture->CompressedMips[0];
	const TextureMip& palette = texture->StoredMips()[0];
	// Only the first mips are compared. If the compressed one were 256 wide and the palette one
	// 128, u = 128 would mean the middle of one and the edge of the other, so the palette mips
	// stay in use.
	if (compressed.USize != palette.USize || compressed.VSize != palette.VSize || !device->SupportsTextureFormat(texture->CompressedFormat))
		return;
	info.Format = static_cast<uint32_t>(texture->CompressedFormat);
	info.NumMips = static_cast<int32_t>(texture->CompressedMips.size());
	// Points into the texture's own mip list, so the info must not be used after that list changes
	// or the texture is gone.
	info.Mips = texture->CompressedMips.data();
}

// Swaps in the current animation frame before reading the mask and filling the info, so both
// describe the picture that is drawn. The Masked flag is added to the caller's polyFlags through
// the reference. The texture must not be null; the callers check this first.
TextureInfo RenderSubsystem::PrepareTile(UTexture* texture, uint32_t& polyFlags)
{
	UpdateTexture(texture);
	if (UTexture* current = texture->AnimCurrent())
	{
		texture = current;
		UpdateTexture(texture);
	}
	if (texture->bMasked())
		polyFlags |= PolyFlag::Masked;
	return Describe(texture, true);
}

void RenderSubsystem::DrawTile(UTexture* texture, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul,
	float vl, float z, vec4 color, vec4 fog)
{
	if (!texture)
		return;
	TextureInfo info = PrepareTile(texture, polyFlags);
	float s = static_cast<float>(Canvas.UIScale);
	Device->DrawTile(&info, polyFlags, x * s, y * s, xl * s, yl * s, u, v, ul, vl, z, color, fog);
}

void RenderSubsystem::DrawTileClipped(UTexture* texture, uint32_t polyFlags, float orgX, float orgY, float curX, float curY, float xl,
	float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog, float clipX, float clipY)
{
	if (!texture)
		return;
	TextureInfo info = PrepareTile(texture, polyFlags);
	// The cursor is relative to the origin, and the clip box starts at the origin. With orgX 100,
	// curX 20, xl 50 and clipX 60 the tile spans 120 to 170 and is clipped to 160.
	CanvasRect target{ orgX + curX, orgY + curY, orgX + curX + xl, orgY + curY + yl };
	CanvasRect source{ u, v, u + ul, v + vl };
	CanvasRect clip{ orgX, orgY, orgX + clipX, orgY + clipY };
	DrawTileRect(info, target, source, clip, polyFlags, z, color, fog);
}

// Both rectangles are copies, so clipping here leaves the caller's values alone. A tile wholly
// inside the clip box skips clipping and keeps its exact texture coordinates; a reversed one is
// dropped, as is one with no area left after clipping.
void RenderSubsystem::DrawTileRect(TextureInfo& info, CanvasRect t, CanvasRect r, const CanvasRect& c, uint32_t polyFlags, float z,
	vec4 color, vec4 fog)
{
	if (t.X0 > t.X1 || t.Y0 > t.Y1)
		return;
	bool inside = t.X0 >= c.X0 && t.Y0 >= c.Y0 && t.X1 <= c.X1 && t.Y1 <= c.Y1;
	if (!inside)
	{
		ClipTileAxis(t.X0, t.X1, r.X0, r.X1, c.X0, c.X1);
		ClipTileAxis(t.Y0, t.Y1, r.Y0, r.Y1, c.Y0, c.Y1);
		if (t.X1 <= t.X0 || t.Y1 <= t.Y0)
			return;
	}
	float s = static_cast<float>(Canvas.UIScale);
	Device->DrawTile(&info, polyFlags, t.X0 * s, t.Y0 * s, (t.X1 - t.X0) * s, (t.Y1 - t.Y0) * s, r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0, z,
		color, fog);
}

// Takes device pixels: unlike DrawTile it applies no UIScale and prepares no texture, so the
// caller supplies a finished info.
void RenderSubsystem::DrawDeviceTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v,
	float ul, float vl, float z, vec4 color, vec4 fog)
{
	Device->DrawTile(info, polyFlags, x, y, xl, yl, u, v, ul, vl, z, color, fog);
}

void RenderSubsystem::Draw2DLine(uint32_t polyFlags, bool scaled, vec3 color, vec3 p1, vec3 p2)
{
	// Only x and y are scaled; z passes through unchanged.
	if (scaled)
	{
		float s = static_cast<float>(Canvas.UIScale);
		p1.x *= s;
		p1.y *= s;
		p2.x *= s;
		p2.y *= s;
	}
	Device->Draw2DLine(polyFlags, color, p1, p2);
}

void RenderSubsystem::Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	Device->Draw3DLine(polyFlags, color, p1, p2);
}

// Widths add up and the tallest glyph sets the height. Spacing follows every glyph, the last
// included: glyphs 8 and 6 wide with spaceX 1 measure 16. Empty text measures zero both ways.
vec2 RenderSubsystem::GetTextSize(UFont* font, const std::string& text, float spaceX, float spaceY)
{
	float width = 0.0f, height = 0.0f;
	for (char c : text)
	{
		// Without the cast, a character above 127 could become a negative index where char is
		// signed.
		FontGlyph glyph = font->GetGlyph(static_cast<uint8_t>(c)).second;
		width += glyph.USize + spaceX;
		height = std::max(height, glyph.VSize + spaceY);
	}
	return vec2(width, height);
}

// Runs of spaces are words of their own and each newline stands alone, so the pieces joined
// together give the text back. Two spaces between a and b give "a", "  ", "b"; two newlines give
// two words.
std::vector<std::string> RenderSubsystem::SplitTextIntoWords(const std::string& text)
{
	std::vector<std::string> words;
	size_t i = 0;
	while (i < text.size())
	{
		size_t end = i + 1;
		if (text[i] == ' ')
		{
			while (end < text.size() && text[end] == ' ')
				end++;
		}
		else if (text[i] != '\n')
		{
			while (end < text.size() && text[end] != ' ' && text[end] != '\n')
				end++;
		}
		words.push_back(text.substr(i, end - i));
		i = end;
	}
	return words;
}

void RenderSubsystem::DrawTextLine(const std::vector<std::string>& words, size_t first, size_t end, UFont* font, uint32_t polyFlags,
	float x, float y, vec4 color, float spaceX)
{
	float s = static_cast<float>(Canvas.UIScale);
	for (size_t k = first; k < end; k++)
	{
		for (char c : words[k])
		{
			auto [page, glyph] = font->GetGlyph(static_cast<uint8_t>(c));
			if (!page)
				continue;
			TextureInfo info = Describe(page, false);
			// x advances in canvas units and is scaled only here, so spacing grows with UIScale
			// along with the glyphs.
			Device->DrawTile(&info, polyFlags, x * s, y * s, glyph.USize * s, glyph.VSize * s, float(glyph.StartU), float(glyph.StartV),
				float(glyph.USize), float(glyph.VSize), 1.0f, color, vec4(0.0f, 0.0f, 0.0f, 0.0f));
			x += glyph.USize + spaceX;
		}
	}
}

// Breaks text into lines no wider than clipX where words allow, moving curX and curY as it goes.
// With measureOnly the cursor and sizes change just the same, but nothing is drawn.
void RenderSubsystem::DrawText(UFont* font, float& curX, float& curY, float& xl, float& yl, vec4 color, float orgX, float orgY, float spaceX,
	float spaceY, float clipX, float clipY, bool cr, const std::string& text, uint32_t polyFlags, bool center, bool measureOnly)
{
	(void)clipY;
	std::vector<std::string> words = SplitTextIntoWords(text);
	float widest = 0.0f, total = 0.0f;
	if (!words.empty())
	{
		size_t lineStart = 0;
		float w = 0.0f, h = 0.0f;
		// Reads lineStart, w and the cursor by reference, so it must run before they are reset for
		// the next line.
		auto drawLine = [&](size_t end) {
			if (measureOnly)
				return;
			float offset = center ? RoundHalfAway((clipX - w) * 0.5f) : 0.0f;
			DrawTextLine(words, lineStart, end, font, polyFlags, orgX + curX + offset, orgY + curY, color, spaceX);
		};
		for (size_t k = 0; k < words.size(); k++)
		{
			const std::string& word = words[k];
			if (word == "\n")
			{
				// A newline with no words before it on its line draws nothing and adds no height.
				if (k > lineStart)
				{
					drawLine(k);
					widest = std::max(widest, w);
					curY += h;
					total += h;
				}
				curX = 0.0f;
				w = h = 0.0f;
				lineStart = k + 1;
				continue;
			}
			vec2 size = GetTextSize(font, word, spaceX, spaceY);
			// With clipX 100 and words 60, 4 and 50 wide, the third would reach 114, so the first
			// two are drawn and the third opens the next line at w = 50. A single word wider than
			// clipX is not split; it gets a line to itself.
			if (w + size.x > clipX)
			{
				drawLine(k);
				widest = std::max(widest, w);
				curX = 0.0f;
				curY += h;
				total += h;
				// Spaces that overflow are dropped at the break, so the next line does not begin
				// with them.
				if (word[0] == ' ')
				{
					w = h = 0.0f;
					lineStart = k + 1;
				}
				else
				{
					w = size.x;
					h = size.y;
					lineStart = k;
				}
			}
			else
			{
				w += size.x;
				h = std::max(h, size.y);
			}
		}
		// The last line has no break after it, so it is drawn here and curX is left at its end,
		// centering offset included. Text ending in a newline has nothing left to draw.
		if (lineStart < words.size())
		{
			float offset = center ? RoundHalfAway((clipX - w) * 0.5f) : 0.0f;
			drawLine(words.size());
			widest = std::max(widest, w);
			curX += offset + w;
			curY += h;
			total += h;
		}
	}
	// The sizes only grow from what the caller passed in, which lets several calls share one line;
	// cr clears them for the next.
	xl = std::max(xl, widest);
	yl = std::max(yl, total);
	if (cr)
	{
		curX = 0.0f;
		curY += yl;
		xl = 0.0f;
		yl = 0.0f;
	}
}

void RenderSubsystem::DrawTextClipped(UFont* font, const std::string& text, uint32_t polyFlags, bool checkHotKey, bool center, vec4 color,
	float orgX, float orgY, float curX, float curY, float clipX, float clipY)
{
	auto [underscorePage, underscore] = font->GetGlyph('_');
	float offset = center ? RoundHalfAway((clipX - GetTextSize(font, text, 0.0f, 0.0f).x) * 0.5f) : 0.0f;
	CanvasRect clip{ orgX, orgY, orgX + clipX, orgY + clipY };
	// The limit loses its fraction: with clipX 100.7, a glyph 7 wide at x = 94 would reach 101,
	// past 100, and ends the text there.
	float limit = std::trunc(clipX);
	float x = curX;
	bool pendingHotKey = false;
	for (char c : text)
	{
		// An ampersand is skipped and marks the next character as the hot key. In "&File" the F is
		// underlined; in "&&" the second one is drawn as a plain ampersand.
		if (checkHotKey && c == '&' && !pendingHotKey)
		{
			pendingHotKey = true;
			continue;
		}
		bool hotKey = checkHotKey && pendingHotKey && c != '&';
		auto [page, glyph] = font->GetGlyph(static_cast<uint8_t>(c));
		if (x + glyph.USize > limit)
			break;
		if (page)
		{
			TextureInfo info = Describe(page, false);
			CanvasRect target{ orgX + x + offset, orgY + curY, orgX + x + offset + glyph.USize, orgY + curY + glyph.VSize };
			CanvasRect source{ float(glyph.StartU), float(glyph.StartV), float(glyph.StartU + glyph.USize), float(glyph.StartV + glyph.VSize) };
			// Only the hot key glyph uses the caller's flags; the others take the fixed ones.
			DrawTileRect(info, target, source, clip, hotKey ? polyFlags : ClippedGlyphFlags, 1.0f, color, vec4(0.0f, 0.0f, 0.0f, 0.0f));
			if (hotKey && underscorePage)
			{
				TextureInfo line = Describe(underscorePage, false);
				// Centers the underscore on the glyph: 10 wide against 6 puts it 2 to the right.
				// It shares the glyph's top, with no vertical offset added.
				float ux = orgX + x + offset + (glyph.USize - underscore.USize) / 2;
				CanvasRect under{ ux, orgY + curY, ux + underscore.USize, orgY + curY + underscore.VSize };
				CanvasRect underSource{ float(underscore.StartU), float(underscore.StartV), float(underscore.StartU + underscore.USize),
					float(underscore.StartV + underscore.VSize) };
				DrawTileRect(line, under, underSource, clip, polyFlags, 1.0f, color, vec4(0.0f, 0.0f, 0.0f, 0.0f));
			}
		}
		x += glyph.USize;
		pendingHotKey = false;
	}
}

// Expects the caller to have put the scene frame on the device. The second mesh pass runs only if
// the first returns true, and both share one list of attachment points.
void RenderSubsystem::DrawActorPasses(UActor* actor, bool wireframe, bool clearZ)
{
	if (clearZ)
		Device->ClearDepth();
	// The root view may not have drawn a scene yet (a canvas before the first level).
	RootView.Device = Device;
	actor->bHidden() = false;
	Array<vec3> attachmentPoints;
	if (RootView.DrawMeshActor(attachmentPoints, actor, wireframe, false))
		RootView.DrawMeshActor(attachmentPoints, actor, wireframe, true);
	// The actor is left hidden whatever it was before: the scripts that draw a weapon or a menu model
	// on the canvas spawn it hidden and rely on it staying so in the scene.
	actor->bHidden() = true;
	// Must come last: it ends the use of the caller's frame, which in DrawClippedActor is a local
	// about to go out of scope.
	Device->SetSceneFrame(&Canvas.CanvasFrame);
}

void RenderSubsystem::DrawActor(UActor* actor, bool wireframe, bool clearZ)
{
	Device->SetSceneFrame(&RootView.Frame);
	DrawActorPasses(actor, wireframe, clearZ);
}

// Here x and y are the size of the box and xb and yb its corner. With UIScale 2, x = 200 gives a
// frame 400 pixels wide and a half width of 200.
void RenderSubsystem::DrawClippedActor(UActor* actor, bool wireframe, int32_t x, int32_t y, int32_t xb, int32_t yb, bool clearZ)
{
	SceneFrame frame;
	frame.X = xb * Canvas.UIScale;
	frame.Y = yb * Canvas.UIScale;
	frame.XL = x * Canvas.UIScale;
	frame.YL = y * Canvas.UIScale;
	frame.FX = float(x * Canvas.UIScale);
	frame.FY = float(y * Canvas.UIScale);
	frame.FX2 = 0.5f * frame.FX;
	frame.FY2 = 0.5f * frame.FY;
	RenderHost* host = Host();
	// Called through the class because host may be null.
	frame.FovAngle = RenderHost::FovAngleOf(host);
	// The actor's location is relative to the view: world +X ahead (view +z), +Y right (view +x), +Z up.
	mat4 exchange;
	std::fill(std::begin(exchange.Matrix), std::end(exchange.Matrix), 0.0f);
	exchange.Matrix[2] = 1.0f;
	exchange.Matrix[4] = 1.0f;
	exchange.Matrix[9] = -1.0f;
	exchange.Matrix[15] = 1.0f;
	frame.ObjectToWorld = exchange;
	frame.WorldToView = mat4::identity();
	frame.Projection = PerspectiveFromFov(frame.FovAngle, frame.FX, frame.FY, ZeroPositiveW).Projection;
	// This plane is zero at one unit ahead of the eye, where view z is 1.
	frame.NearClip = vec4(0.0f, 0.0f, 1.0f, -1.0f);
	frame.Zoom = 1.0f;
	Device->SetSceneFrame(&frame);
	DrawActorPasses(actor, wireframe, clearZ);
}

void RenderSubsystem::SetTile3DOffset(bool enable, std::optional<vec3> offset, std::optional<Rotator> rotation, std::optional<bool> flagA,
	std::optional<float> scale, std::optional<bool> flagB)
{
	if (!enable)
	{
		// Turning it off also discards the options stored by earlier calls.
		Canvas.Tile3DOffset = ::Tile3DOffset();
		return;
	}
	Canvas.Tile3DOffset.Enabled = true;
	LogUnimplemented("Canvas.SetTile3DOffset() [U227] - Enabling 3D offset is not implemented. Options will have no effect.");
	// An option left out keeps the value it already had.
	if (offset)
		Canvas.Tile3DOffset.Offset = *offset;
	if (rotation)
		Canvas.Tile3DOffset.Rotation = vec3(float(rotation->Pitch), float(rotation->Yaw), float(rotation->Roll));
	if (flagA)
		Canvas.Tile3DOffset.FlagA = *flagA;
	if (scale)
		Canvas.Tile3DOffset.Scale = *scale;
	if (flagB)
		Canvas.Tile3DOffset.FlagB = *flagB;
}
