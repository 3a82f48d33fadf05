/*
 * Binds the script class Canvas to the renderer: text, tiles, actors, lines and text measuring.
 * RegisterFunctions picks the natives and their indices by engine version. Most text and tile
 * calls take references to the canvas properties through a state struct, turn the style into
 * render flags, hand the work to the renderer and leave the cursor advanced on the canvas itself.
 * Drawing needs a renderer with a device, while layout and measuring fall back to a renderer
 * without one, so scripts get usable sizes and cursor positions either way.
 */
#include "Native/NCanvas.h"

#include "NativeHost.h"
#include "UObject/GameHost.h"
#include "Utils/GameLaunchInfo.h"
#include "Render/RenderSubsystem.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UCanvas.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

#include <cmath>

// Must run when the running game is already known, since the version decides which functions are
// bound and under which index.
void NCanvas::RegisterFunctions()
{
	const GameLaunchInfo& info = GameLaunchInfo::Running();
	RegisterVMNativeFunc_7("Canvas", "DrawClippedActor", &NCanvas::DrawClippedActor, 471);
	RegisterVMNativeFunc_9("Canvas", "DrawPortal", &NCanvas::DrawPortal, 480);
	RegisterVMNativeFunc_2("Canvas", "DrawText", &NCanvas::DrawText, 465);
	RegisterVMNativeFunc_2("Canvas", "DrawTextClipped", &NCanvas::DrawTextClipped, 469);
	RegisterVMNativeFunc_7("Canvas", "DrawTile", &NCanvas::DrawTile, 466);
	RegisterVMNativeFunc_7("Canvas", "DrawTileClipped", &NCanvas::DrawTileClipped, 468);
	// Index 467 means DrawActor in versions above 219 but StrLen in 219 and below, so only one of
	// the two may be registered. The older StrLen also has a different signature, with a count, a
	// start and integer results.
	if (info.EngineVersion > 219)
	{
		RegisterVMNativeFunc_3("Canvas", "DrawActor", &NCanvas::DrawActor, 467);
		RegisterVMNativeFunc_3("Canvas", "StrLen", &NCanvas::StrLen, 464);
	}
	else
	{
		RegisterVMNativeFunc_5("Canvas", "StrLen", &NCanvas::StrLen_219, 467);
	}
	RegisterVMNativeFunc_3("Canvas", "TextSize", &NCanvas::TextSize, 470);

	if (IsUnreal227(info))
	{
		RegisterVMNativeFunc_3("Canvas", "Draw2DLine", &NCanvas::Draw2DLine, 1750);
		RegisterVMNativeFunc_3("Canvas", "Draw3DLine", &NCanvas::Draw3DLine, 1751);
		RegisterVMNativeFunc_4("Canvas", "WorldToScreen", &NCanvas::WorldToScreen, 1752);
		RegisterVMNativeFunc_3("Canvas", "ScreenToWorld", &NCanvas::ScreenToWorld, 1753);
		RegisterVMNativeFunc_3("Canvas", "DrawPathNetwork", &NCanvas::DrawPathNetwork, 1754);
		RegisterVMNativeFunc_5("Canvas", "DrawCircle", &NCanvas::DrawCircle, 1755);
		RegisterVMNativeFunc_5("Canvas", "DrawBox", &NCanvas::DrawBox, 1756);
		RegisterVMNativeFunc_1("Canvas", "GetCameraCoords", &NCanvas::GetCameraCoords, 1757);
		// Subversion 11 passes one more optional flag to SetTile3DOffset. The index is the same,
		// so the argument count has to match the running version.
		if (info.SubVersion == 11)
			RegisterVMNativeFunc_6("Canvas", "SetTile3DOffset", &NCanvas::SetTile3DOffset_227k, 1758);
		else
			RegisterVMNativeFunc_5("Canvas", "SetTile3DOffset", &NCanvas::SetTile3DOffset, 1758);
		RegisterVMNativeFunc_13("Canvas", "DrawRotatedTile", &NCanvas::DrawRotatedTile, 1747);
		RegisterVMNativeFunc_4("Canvas", "PushClipPlane", &NCanvas::PushClipPlane, 1748);
		RegisterVMNativeFunc_1("Canvas", "PopClipPlane", &NCanvas::PopClipPlane, 1749);
		RegisterVMNativeFunc_3("Canvas", "SetZTest", &NCanvas::SetZTest, 1759);
		RegisterVMNativeFunc_3("Canvas", "PushCanvasScale", &NCanvas::PushCanvasScale, 1762);
		RegisterVMNativeFunc_1("Canvas", "PopCanvasScale", &NCanvas::PopCanvasScale, 1763);
		RegisterVMNativeFunc_3("Canvas", "SetCustomLighting", &NCanvas::SetCustomLighting, 1774);
		RegisterVMNativeFunc_4("Canvas", "AddCustomLightSource", &NCanvas::AddCustomLightSource, 1775);
		RegisterVMNativeFunc_1("Canvas", "ClearCustomLightSources", &NCanvas::ClearCustomLightSources, 1776);
		RegisterVMNativeFunc_1("Canvas", "Reset", &NCanvas::Reset, 0);
	}
	if (IsUnrealTournament469(info))
	{
		RegisterVMNativeFunc_9("Canvas", "CreateFont", &NCanvas::CreateFont, 0);
		RegisterVMNativeFunc_1("Canvas", "GetDesktopDPI", &NCanvas::GetDesktopDPI, 0);
	}
}

namespace
{
	constexpr uint32_t TileMark = 0x100; // every canvas tile carries it; the devices ignore it

	// Gives the canvas or throws, so callers can use the result without a null test.
	UCanvas* CanvasOf(UObject* self)
	{
		UCanvas* canvas = UObject::Cast<UCanvas>(self);
		if (!canvas)
			Exception::Throw("Accessed None");
		return canvas;
	}

	// The renderer of the running engine; null without one (nothing is drawn, the cursor still moves).
	RenderSubsystem* Renderer()
	{
		return NativeHost::Current() ? NativeHost::Current()->GetRenderer() : nullptr;
	}

	// Layout runs without a device when there is no renderer: it only measures then.
	RenderSubsystem& Layout()
	{
		// The fallback is built once and kept for the whole run, so settings made on it, as by
		// SetTile3DOffset, last between calls. It is returned only while there is no renderer.
		static RenderSubsystem measuring(nullptr);
		RenderSubsystem* render = Renderer();
		return render ? *render : measuring;
	}

	vec4 ColorOf(const Color& c)
	{
		return vec4(c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f);
	}

	// Scripts that draw text before they set a font: nothing is drawn and text measures 0 by 0.
	UFont* CheckFont(UFont* font)
	{
		if (!font)
			Logger::Get().LogOnce("Canvas text drawn or measured without a font: nothing is drawn");
		return font;
	}

	UActor* ActorOf(UObject* object)
	{
		UActor* actor = UObject::Cast<UActor>(object);
		if (!actor)
			Logger::Get().LogOnce("Canvas actor drawing called without an actor: nothing is drawn");
		return actor;
	}

	// The canvas properties that text and tiles share; taking them all first checks every one before
	// anything changes.
	struct CursorState
	{
		// Binds references to the properties and copies nothing: a write to s.CurX changes the
		// canvas at once. The struct must therefore not outlive the canvas.
		explicit CursorState(UCanvas* c)
			: CurX(c->CurX()), CurY(c->CurY()), CurYL(c->CurYL()), OrgX(c->OrgX()), OrgY(c->OrgY()), ClipX(c->ClipX()), ClipY(c->ClipY()),
			  SpaceX(c->SpaceX()), SpaceY(c->SpaceY()), DrawColor(c->DrawColor()), Style(c->Style())
		{
		}
		float& CurX;
		float& CurY;
		float& CurYL;
		float& OrgX;
		float& OrgY;
		float& ClipX;
		float& ClipY;
		float& SpaceX;
		float& SpaceY;
		Color& DrawColor;
		uint8_t& Style;
	};

	struct TextState : CursorState
	{
		explicit TextState(UCanvas* c) : CursorState(c), Font(c->Font()), Center(c->bCenter()) {}
		ObjectPropertyRef<UFont> Font;
		BitfieldBool Center;
	};

	struct TileState : CursorState
	{
		explicit TileState(UCanvas* c) : CursorState(c), Z(c->Z()), NoSmooth(c->bNoSmooth()) {}
		float& Z;
		BitfieldBool NoSmooth;
	};

	// Width and height of text laid out as DrawText would, without drawing.
	vec2 MeasureWrapped(TextState& s, const std::string& text)
	{
		// Style 0 draws nothing, so its text takes no room. This comes before the font test, so no
		// missing font is logged for it.
		if (s.Style == 0)
			return vec2(0.0f, 0.0f);
		UFont* font = CheckFont(s.Font);
		if (!font)
			return vec2(0.0f, 0.0f);
		// Local cursor variables stand in for CurX and CurY, so measuring leaves the cursor of the
		// canvas where it was. The final true in the call below asks for layout only.
		float x = 0.0f, y = 0.0f, xl = 0.0f, yl = 0.0f;
		Layout().DrawText(font, x, y, xl, yl, ColorOf(s.DrawColor), s.OrgX, s.OrgY, s.SpaceX, s.SpaceY, s.ClipX, s.ClipY, false, text, 0,
			s.Center, true);
		return vec2(xl, yl);
	}
}

// Styles 3 and 4 add one value each to the default: 2054 is 2050 + 4 and 2114 is 2050 + 64. Style
// 2 has no case of its own and gets the default, unlike in TileFlags.
uint32_t NCanvas::TextFlags(uint8_t style)
{
	switch (style)
	{
	case 0: return 0;
	case 3: return 2054;
	case 4: return 2114;
	default: return 2050;
	}
}

// Style 0 returns before the smoothing flag is looked at, so it gives 0 even with noSmooth set.
// Style 2 with noSmooth gives TileMark, Masked and NoSmooth together; style 1 and unknown styles
// give TileMark alone.
uint32_t NCanvas::TileFlags(uint8_t style, bool noSmooth)
{
	uint32_t flags = 0;
	switch (style)
	{
	case 0: return 0;
	case 2: flags = TileMark | PolyFlag::Masked; break;
	case 3: flags = TileMark | PolyFlag::Translucent; break;
	case 4: flags = TileMark | PolyFlag::Modulated; break;
	default: flags = TileMark; break;
	}
	return noSmooth ? flags | PolyFlag::NoSmooth : flags;
}

void NCanvas::DrawText(UObject* self, const std::string& text, std::optional<bool> cr)
{
	TextState s(CanvasOf(self));
	// A script that leaves the argument out gets a line break after the text.
	bool newLine = cr.value_or(true);
	if (s.Style == 0)
	{
		if (newLine)
		{
			s.CurX = 0.0f;
			// CurYL has to be added before it is cleared: with CurY 40 and CurYL 12 the next line
			// starts at 52 with a line height of 0.
			s.CurY += s.CurYL;
			s.CurYL = 0.0f;
		}
		return;
	}
	UFont* font = CheckFont(s.Font);
	// Without a font the text is laid out as empty: only the line break happens.
	static const std::string empty;
	const std::string& shown = font ? text : empty;
	RenderSubsystem* render = Renderer();
	// Receives the text width, which this native does not report. The cursor and line height go in
	// as canvas properties.
	float scratch = 0.0f;
	Layout().DrawText(font, s.CurX, s.CurY, scratch, s.CurYL, ColorOf(s.DrawColor), s.OrgX, s.OrgY, s.SpaceX, s.SpaceY, s.ClipX, s.ClipY,
		newLine, shown, TextFlags(s.Style), s.Center, !render || !render->Device);
}

void NCanvas::DrawTextClipped(UObject* self, const std::string& text, std::optional<bool> checkHotKey)
{
	TextState s(CanvasOf(self));
	RenderSubsystem* render = Renderer();
	// Unlike DrawText there is no layout pass without a device: the call just returns. The
	// renderer is tested before its Device is read.
	if (s.Style == 0 || !CheckFont(s.Font) || !render || !render->Device)
		return;
	render->DrawTextClipped(s.Font, text, TextFlags(s.Style), checkHotKey.value_or(false), s.Center, ColorOf(s.DrawColor), s.OrgX, s.OrgY,
		s.CurX, s.CurY, s.ClipX, s.ClipY);
}

void NCanvas::StrLen(UObject* self, const std::string& text, float& xl, float& yl)
{
	TextState s(CanvasOf(self));
	vec2 size = MeasureWrapped(s, text);
	xl = size.x;
	yl = size.y;
}

// Measures part of the text for engine versions up to 219 and returns whole numbers. A start equal
// to the length is allowed and measures an empty string; a negative start or one past the end
// throws.
void NCanvas::StrLen_219(UObject* self, const std::string& text, int32_t count, int32_t start, int32_t& xl, int32_t& yl)
{
	TextState s(CanvasOf(self));
	// A start before the text is as far out of range as one beyond its end.
	if (start < 0 || size_t(start) > text.size())
		Exception::Throw("String index out of range in Canvas.StrLen");
	size_t available = text.size() - size_t(start);
	// A negative count or one that is too large means the rest of the text. With 10 characters and
	// start 4, counts of -1 and 20 both give 6. Testing the sign first keeps a negative count from
	// being converted to a huge unsigned value.
	size_t length = count < 0 || size_t(count) > available ? available : size_t(count);
	vec2 size = MeasureWrapped(s, text.substr(size_t(start), length));
	// Rounds to the nearest integer, halves away from zero, so 12.5 becomes 13.
	xl = static_cast<int32_t>(std::round(size.x));
	yl = static_cast<int32_t>(std::round(size.y));
}

// Takes only the font from the canvas, not the style, spacing or clip size that StrLen uses. The
// two can therefore differ for the same text: with style 0 StrLen gives 0 by 0, while this still
// measures.
void NCanvas::TextSize(UObject* self, const std::string& text, float& xl, float& yl)
{
	UFont* font = CheckFont(CanvasOf(self)->Font());
	vec2 size = font ? Layout().GetTextSize(font, text, 0.0f, 0.0f) : vec2(0.0f, 0.0f);
	xl = size.x;
	yl = size.y;
}

void NCanvas::DrawTile(UObject* self, UObject* texture, float xl, float yl, float u, float v, float ul, float vl)
{
	TileState s(CanvasOf(self));
	UTexture* tile = UObject::Cast<UTexture>(texture);
	// A tile without area returns before the cursor code, so it does not add SpaceX either.
	if (xl <= 0.0f || yl <= 0.0f)
		return;
	RenderSubsystem* render = Renderer();
	if (s.Style != 0 && render && render->Device)
		render->DrawTile(tile, TileFlags(s.Style, s.NoSmooth), s.OrgX + s.CurX, s.OrgY + s.CurY, xl, yl, u, v, ul, vl, 1.0f, ColorOf(s.DrawColor),
			vec4(0.0f, 0.0f, 0.0f, 0.0f));
	// The cursor moves even if nothing was drawn, which keeps a script's layout the same with
	// style 0 or without a device. With CurX 10, xl 32 and SpaceX 2 it ends at 44. CurY stays, and
	// CurYL keeps the tallest tile of the row.
	s.CurX += xl + s.SpaceX;
	s.CurYL = std::max(s.CurYL, yl + s.SpaceY);
}

void NCanvas::DrawTileClipped(UObject* self, UObject* texture, float xl, float yl, float u, float v, float ul, float vl)
{
	TileState s(CanvasOf(self));
	UTexture* tile = UObject::Cast<UTexture>(texture);
	if (xl <= 0.0f || yl <= 0.0f)
		return;
	RenderSubsystem* render = Renderer();
	// Origin and cursor are passed separately here, while DrawTile adds them up first. The clip
	// size is measured from the origin, as the cursor is.
	if (s.Style != 0 && render && render->Device)
		render->DrawTileClipped(tile, TileFlags(s.Style, s.NoSmooth), s.OrgX, s.OrgY, s.CurX, s.CurY, xl, yl, u, v, ul, vl, 1.0f,
			ColorOf(s.DrawColor), vec4(0.0f, 0.0f, 0.0f, 0.0f), s.ClipX, s.ClipY);
	// The cursor stops at the clip edge, also when it started beyond it.
	float right = std::max(0.0f, std::min(s.ClipX, s.CurX + xl));
	// With ClipX 100, CurX 90, xl 32 and SpaceX 2, right is 100 and the cursor ends at 102. A
	// cursor that starts at 120 is pulled back to 102 as well.
	s.CurX += (right - s.CurX) + s.SpaceX;
	float bottom = std::max(0.0f, std::min(s.ClipY, s.CurY + yl));
	// Only the visible height counts: with ClipY 50, CurY 40 and yl 32 it is 10 plus SpaceY. Below
	// the clip edge the difference is negative, and max keeps the row height from shrinking.
	s.CurYL = std::max(s.CurYL, (bottom - s.CurY) + s.SpaceY);
}

// Needs no canvas state, so self is not checked. A missing actor is logged and skipped rather than
// thrown as a script error.
void NCanvas::DrawActor(UObject* self, UObject* actor, bool wireframe, std::optional<bool> clearZ)
{
	(void)self;
	UActor* drawn = ActorOf(actor);
	RenderSubsystem* render = Renderer();
	if (drawn && render && render->Device)
		render->DrawActor(drawn, wireframe, clearZ.value_or(false));
}

void NCanvas::DrawClippedActor(UObject* self, UObject* actor, bool wireframe, int32_t x, int32_t y, int32_t xb, int32_t yb,
	std::optional<bool> clearZ)
{
	(void)self;
	UActor* drawn = ActorOf(actor);
	RenderSubsystem* render = Renderer();
	if (drawn && render && render->Device)
		render->DrawClippedActor(drawn, wireframe, x, y, xb, yb, clearZ.value_or(false));
}

void NCanvas::DrawPortal(UObject*, int32_t, int32_t, int32_t, int32_t, UObject*, const vec3T<float>&, const Rotator&, std::optional<int32_t>,
	std::optional<bool>)
{
}

// The color bytes are scaled to the range 0 to 1 and alpha is dropped, here and in Draw3DLine.
void NCanvas::Draw2DLine(UObject*, Color& color, vec3T<float>& start, vec3T<float>& end)
{
	RenderSubsystem* render = Renderer();
	if (render && render->Device)
		render->Draw2DLine(0, true, vec3(color.R / 255.0f, color.G / 255.0f, color.B / 255.0f), start, end);
}

void NCanvas::Draw3DLine(UObject*, Color& color, vec3T<float>& start, vec3T<float>& end)
{
	RenderSubsystem* render = Renderer();
	if (render && render->Device)
		render->Draw3DLine(0, vec3(color.R / 255.0f, color.G / 255.0f, color.B / 255.0f), start, end);
}

void NCanvas::WorldToScreen(UObject*, vec3T<float>&, float&, vec3T<float>& result)
{
	LogUnimplemented("Canvas.WorldToScreen() [U227]");
	result = vec3(0.0f);
}

void NCanvas::ScreenToWorld(UObject*, vec3T<float>&, vec3T<float>& result)
{
	LogUnimplemented("Canvas.ScreenToWorld() [U227]");
	result = vec3(0.0f);
}

void NCanvas::DrawPathNetwork(UObject*, BitfieldBool&, std::optional<float>)
{
	LogUnimplemented("Canvas.DrawPathNetwork() [U227]");
}

void NCanvas::DrawCircle(UObject*, Color&, int32_t, vec3T<float>&, float)
{
	LogUnimplemented("Canvas.DrawCircle() [U227]");
}

void NCanvas::DrawBox(UObject*, Color&, int32_t, vec3T<float>&, vec3T<float>&)
{
	LogUnimplemented("Canvas.DrawBox() [U227]");
}

// Builds the camera's axes from its rotation and puts its location in as origin. Without a host
// the location is zero and the rotation a default Rotator.
void NCanvas::GetCameraCoords(UObject*, Coords& result)
{
	GameHost* host = GameHost::Current();
	vec3 location = host ? host->GetCameraLocation() : vec3(0.0f);
	Rotator rotation = host ? host->GetCameraRotation() : Rotator();
	// Radians per rotation unit, a full turn being 65536 units: 16384 units give about 1.5708, a
	// quarter turn.
	const float unit = 9.58738e-5f;
	// The cast to 16 bits drops whole turns and makes negative angles positive: -16384 becomes
	// 49152, the same direction.
	float y = static_cast<uint16_t>(rotation.Yaw) * unit;
	float p = static_cast<uint16_t>(rotation.Pitch) * unit;
	float r = static_cast<uint16_t>(rotation.Roll) * unit;
	Coords yaw{ vec3(0.0f), vec3(std::cos(y), std::sin(y), 0.0f), vec3(-std::sin(y), std::cos(y), 0.0f), vec3(0.0f, 0.0f, 1.0f) };
	Coords pitch{ vec3(0.0f), vec3(std::cos(p), 0.0f, std::sin(p)), vec3(0.0f, 1.0f, 0.0f), vec3(-std::sin(p), 0.0f, std::cos(p)) };
	Coords roll{ vec3(0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, std::cos(r), std::sin(r)), vec3(0.0f, -std::sin(r), std::cos(r)) };
	// The order matters, since rotations do not commute: yaw first, then pitch, then roll. The
	// parts have zero origins, and the real location is set only afterwards, so it is not rotated.
	result = ToLocalCoords(ToLocalCoords(yaw, pitch), roll);
	result.Origin = location;
}

void NCanvas::SetTile3DOffset(UObject* self, bool enable, std::optional<vec3T<float>> offset, std::optional<Rotator> rotation,
	std::optional<bool> flagA, std::optional<float> scale)
{
	SetTile3DOffset_227k(self, enable, offset, rotation, flagA, scale, std::nullopt);
}

void NCanvas::SetTile3DOffset_227k(UObject*, bool enable, std::optional<vec3T<float>> offset, std::optional<Rotator> rotation,
	std::optional<bool> flagA, std::optional<float> scale, std::optional<bool> flagB)
{
	// Goes to the measuring renderer when there is no real one, so no null test is needed.
	Layout().SetTile3DOffset(enable, offset, rotation, flagA, scale, flagB);
}

void NCanvas::DrawRotatedTile(UObject*, UObject*&, float, float, float, float, float, float, float, float, float, std::optional<bool>,
	std::optional<int32_t>)
{
	LogUnimplemented("Canvas.DrawRotatedTile() [U227]");
}

void NCanvas::PushClipPlane(UObject*, vec3T<float>&, float, std::optional<bool>, BitfieldBool&)
{
	LogUnimplemented("Canvas.PushClipPlane() [U227]");
}

void NCanvas::PopClipPlane(UObject*)
{
	LogUnimplemented("Canvas.PopClipPlane() [U227]");
}

void NCanvas::SetZTest(UObject*, uint8_t&, uint8_t& result)
{
	LogUnimplemented("Canvas.SetZTest() [U227]");
	result = 5;
}

void NCanvas::PushCanvasScale(UObject*, float, std::optional<bool>)
{
	LogUnimplemented("Canvas.PushCanvasScale() [U227]");
}

void NCanvas::PopCanvasScale(UObject*)
{
	LogUnimplemented("Canvas.PopCanvasScale() [U227]");
}

void NCanvas::SetCustomLighting(UObject*, std::optional<bool>, std::optional<vec3T<float>>)
{
	LogUnimplemented("Canvas.SetCustomLighting() [U227]");
}

void NCanvas::AddCustomLightSource(UObject*, vec3T<float>&, std::optional<Rotator>, std::optional<bool>)
{
	LogUnimplemented("Canvas.AddCustomLightSource() [U227]");
}

void NCanvas::ClearCustomLightSources(UObject*)
{
	LogUnimplemented("Canvas.ClearCustomLightSources() [U227]");
}

void NCanvas::Reset(UObject*)
{
	LogUnimplemented("Canvas.Reset() [U227]");
}

void NCanvas::CreateFont(UObject*, uint8_t, int32_t, bool, bool, bool, bool, bool, UObject*& result)
{
	LogUnimplemented("Canvas.CreateFont() [UT469]");
	result = nullptr;
}

void NCanvas::GetDesktopDPI(UObject*, int32_t& result)
{
	double scale = NativeHost::Current() ? NativeHost::Current()->GetDpiScale() : 1.0;
	// 96 is the DPI at scale 1, also used without a host. A scale of 1.25 gives 120; fractions are
	// cut off, not rounded.
	result = static_cast<int32_t>(96.0 * scale);
}
