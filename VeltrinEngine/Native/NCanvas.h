/*
 * Declares the natives that script code calls on a canvas. They are static, so the canvas arrives
 * as the first argument instead of through this. The natives return void and hand their answers
 * back through reference parameters at the end of the list; only the two flag helpers return a
 * value directly. Arguments that a script may leave out are std::optional, which keeps an omitted
 * argument distinct from an explicit false or zero.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/Coords.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

// Only pointers to UObject appear below, so this declaration is enough and the object headers stay
// out.
class UObject;

// The native functions of script class Canvas: the heads-up display's text, tiles, actors and lines,
// drawn through the engine's renderer with the canvas object's cursor, clip, colour, style and font.
class NCanvas
{
public:
	// Adds the natives of Canvas to the native function registry.
	static void RegisterFunctions();

	// The draw flags of text and tiles for a canvas Style (0: nothing is drawn), and bNoSmooth for tiles.
	static uint32_t TextFlags(uint8_t style);
	// Takes no canvas, so the caller has to read the style and the smoothing setting itself and
	// pass both.
	static uint32_t TileFlags(uint8_t style, bool noSmooth);

	static void DrawActor(UObject* self, UObject* actor, bool wireframe, std::optional<bool> clearZ);
	// The rectangle comes from the arguments as integers, x and y before xb and yb; DrawActor has
	// no such parameters.
	static void DrawClippedActor(UObject* self, UObject* actor, bool wireframe, int32_t x, int32_t y, int32_t xb, int32_t yb, std::optional<bool> clearZ);
	static void DrawPortal(UObject* self, int32_t x, int32_t y, int32_t width, int32_t height, UObject* camera, const vec3T<float>& location,
		const Rotator& rotation, std::optional<int32_t> fov, std::optional<bool> clearZ);
	static void DrawText(UObject* self, const std::string& text, std::optional<bool> cr);
	// Same signature as DrawText, but the optional flag is checkHotKey here and cr there, so
	// exchanging the two calls compiles and changes the meaning.
	static void DrawTextClipped(UObject* self, const std::string& text, std::optional<bool> checkHotKey);
	static void DrawTile(UObject* self, UObject* texture, float xl, float yl, float u, float v, float ul, float vl);
	static void DrawTileClipped(UObject* self, UObject* texture, float xl, float yl, float u, float v, float ul, float vl);
	static void StrLen(UObject* self, const std::string& text, float& xl, float& yl);
	// Unlike StrLen this writes integers, and count comes before start; both have the same type,
	// so swapped arguments go unnoticed by the compiler.
	static void StrLen_219(UObject* self, const std::string& text, int32_t count, int32_t start, int32_t& xl, int32_t& yl);
	static void TextSize(UObject* self, const std::string& text, float& xl, float& yl);

	// Unreal 227.
	static void Draw2DLine(UObject* self, Color& color, vec3T<float>& start, vec3T<float>& end);
	// The colour and both end points are non-const references, so a caller needs variables for
	// them and cannot pass temporaries.
	static void Draw3DLine(UObject* self, Color& color, vec3T<float>& start, vec3T<float>& end);
	static void WorldToScreen(UObject* canvas, vec3T<float>& location, float& depth, vec3T<float>& result);
	static void ScreenToWorld(UObject* canvas, vec3T<float>& location, vec3T<float>& result);
	static void DrawPathNetwork(UObject* canvas, BitfieldBool& onlyVisible, std::optional<float> maxDistance);
	static void DrawCircle(UObject* canvas, Color& color, int32_t flags, vec3T<float>& location, float radius);
	static void DrawBox(UObject* canvas, Color& color, int32_t flags, vec3T<float>& start, vec3T<float>& end);
	static void GetCameraCoords(UObject* self, Coords& result);
	static void SetTile3DOffset(UObject* self, bool enable, std::optional<vec3T<float>> offset, std::optional<Rotator> rotation,
		std::optional<bool> flagA, std::optional<float> scale);
	// Adds flagB to the parameters of SetTile3DOffset. With a name of its own instead of an
	// overload, its address can be taken without spelling out the parameter types.
	static void SetTile3DOffset_227k(UObject* self, bool enable, std::optional<vec3T<float>> offset, std::optional<Rotator> rotation,
		std::optional<bool> flagA, std::optional<float> scale, std::optional<bool> flagB);
	static void DrawRotatedTile(UObject* canvas, UObject*& texture, float a, float b, float c, float d, float e, float f, float g, float h,
		float i, std::optional<bool> flag, std::optional<int32_t> value);
	static void PushClipPlane(UObject* self, vec3T<float>& normal, float distance, std::optional<bool> flag, BitfieldBool& result);
	static void PopClipPlane(UObject* canvas);
	// mode and result have the same type, so their order matters: the result comes last.
	static void SetZTest(UObject* canvas, uint8_t& mode, uint8_t& result);
	static void PushCanvasScale(UObject* canvas, float scale, std::optional<bool> flag);
	static void PopCanvasScale(UObject* canvas);
	static void SetCustomLighting(UObject* canvas, std::optional<bool> enable, std::optional<vec3T<float>> color);
	static void AddCustomLightSource(UObject* canvas, vec3T<float>& location, std::optional<Rotator> rotation, std::optional<bool> flag);
	static void ClearCustomLightSources(UObject* canvas);
	static void Reset(UObject* canvas);

	// Unreal Tournament 469.
	static void CreateFont(UObject* canvas, uint8_t style, int32_t size, bool a, bool b, bool c, bool d, bool e, UObject*& result);
	static void GetDesktopDPI(UObject* self, int32_t& result);
};
