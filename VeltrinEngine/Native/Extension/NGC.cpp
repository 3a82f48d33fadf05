/*
 * Exposes a drawing context to script: a set of drawing settings and the operations that draw with
 * them. The settings for style, colours, fonts, alignment and text are held by the UGC object that
 * self is cast to, and calls on the same object therefore affect one another. PushGC and PopGC
 * bracket temporary changes to the context. Nearly all handlers pass their arguments straight on;
 * DrawBorders is the exception, as it first checks and copies a run of textures.
 */
#include "Native/Extension/NGC.h"

#include "UObject/Extension/UGC.h"
#include "Utils/Exception.h"
#include "VM/NativeFuncBinders.h"

void NGC::RegisterFunctions()
{
	// Setter and getter of a switch both use suffix 1, because the getter's result counts as a
	// parameter just as the setter's argument does.
	RegisterVMNativeFunc_1("GC", "EnableSmoothing", &NGC::EnableSmoothing, 1210);
	RegisterVMNativeFunc_1("GC", "IsSmoothingEnabled", &NGC::IsSmoothingEnabled, 1211);
	RegisterVMNativeFunc_1("GC", "SetStyle", &NGC::SetStyle, 1212);
	RegisterVMNativeFunc_1("GC", "GetStyle", &NGC::GetStyle, 1213);
	RegisterVMNativeFunc_1("GC", "EnableDrawing", &NGC::EnableDrawing, 1214);
	RegisterVMNativeFunc_1("GC", "IsDrawingEnabled", &NGC::IsDrawingEnabled, 1215);
	RegisterVMNativeFunc_1("GC", "EnableMasking", &NGC::EnableMasking, 1216);
	RegisterVMNativeFunc_1("GC", "IsMaskingEnabled", &NGC::IsMaskingEnabled, 1217);
	RegisterVMNativeFunc_1("GC", "EnableTranslucency", &NGC::EnableTranslucency, 1218);
	RegisterVMNativeFunc_1("GC", "IsTranslucencyEnabled", &NGC::IsTranslucencyEnabled, 1219);
	RegisterVMNativeFunc_1("GC", "EnableModulation", &NGC::EnableModulation, 1220);
	RegisterVMNativeFunc_1("GC", "IsModulationEnabled", &NGC::IsModulationEnabled, 1221);
	RegisterVMNativeFunc_1("GC", "SetTileColor", &NGC::SetTileColor, 1230);
	RegisterVMNativeFunc_1("GC", "GetTileColor", &NGC::GetTileColor, 1231);
	RegisterVMNativeFunc_1("GC", "SetTextColor", &NGC::SetTextColor, 1240);
	RegisterVMNativeFunc_1("GC", "GetTextColor", &NGC::GetTextColor, 1241);
	RegisterVMNativeFunc_1("GC", "SetFont", &NGC::SetFont, 1242);
	RegisterVMNativeFunc_1("GC", "SetNormalFont", &NGC::SetNormalFont, 1243);
	RegisterVMNativeFunc_1("GC", "SetBoldFont", &NGC::SetBoldFont, 1244);
	RegisterVMNativeFunc_2("GC", "SetFonts", &NGC::SetFonts, 1245);
	RegisterVMNativeFunc_2("GC", "GetFonts", &NGC::GetFonts, 1246);
	RegisterVMNativeFunc_1("GC", "EnableTranslucentText", &NGC::EnableTranslucentText, 1247);
	RegisterVMNativeFunc_1("GC", "IsTranslucentTextEnabled", &NGC::IsTranslucentTextEnabled, 1248);
	RegisterVMNativeFunc_1("GC", "SetTextVSpacing", &NGC::SetTextVSpacing, 1250);
	RegisterVMNativeFunc_1("GC", "GetTextVSpacing", &NGC::GetTextVSpacing, 1251);
	RegisterVMNativeFunc_1("GC", "SetHorizontalAlignment", &NGC::SetHorizontalAlignment, 1252);
	RegisterVMNativeFunc_1("GC", "GetHorizontalAlignment", &NGC::GetHorizontalAlignment, 1253);
	RegisterVMNativeFunc_1("GC", "SetVerticalAlignment", &NGC::SetVerticalAlignment, 1254);
	RegisterVMNativeFunc_1("GC", "GetVerticalAlignment", &NGC::GetVerticalAlignment, 1255);
	RegisterVMNativeFunc_2("GC", "SetAlignments", &NGC::SetAlignments, 1256);
	RegisterVMNativeFunc_2("GC", "GetAlignments", &NGC::GetAlignments, 1257);
	RegisterVMNativeFunc_1("GC", "EnableWordWrap", &NGC::EnableWordWrap, 1258);
	RegisterVMNativeFunc_1("GC", "IsWordWrapEnabled", &NGC::IsWordWrapEnabled, 1259);
	RegisterVMNativeFunc_1("GC", "EnableSpecialText", &NGC::EnableSpecialText, 1260);
	RegisterVMNativeFunc_1("GC", "IsSpecialTextEnabled", &NGC::IsSpecialTextEnabled, 1261);
	RegisterVMNativeFunc_2("GC", "SetBaselineData", &NGC::SetBaselineData, 1262);
	RegisterVMNativeFunc_2("GC", "GetFontHeight", &NGC::GetFontHeight, 1281);
	// The numbers need not rise from line to line: 1281 stands before 1280 without consequence,
	// since each function is entered by its own number.
	RegisterVMNativeFunc_4("GC", "GetTextExtent", &NGC::GetTextExtent, 1280);
	RegisterVMNativeFunc_5("GC", "DrawText", &NGC::DrawText, 1282);
	RegisterVMNativeFunc_3("GC", "DrawIcon", &NGC::DrawIcon, 1283);
	RegisterVMNativeFunc_7("GC", "DrawTexture", &NGC::DrawTexture, 1284);
	RegisterVMNativeFunc_7("GC", "DrawPattern", &NGC::DrawPattern, 1285);
	RegisterVMNativeFunc_9("GC", "DrawStretchedTexture", &NGC::DrawStretchedTexture, 1287);
	RegisterVMNativeFunc_8("GC", "DrawBox", &NGC::DrawBox, 1286);
	// Eight floats, the run of textures and two optional flags make eleven parameters after self.
	RegisterVMNativeFunc_11("GC", "DrawBorders", &NGC::DrawBorders, 1289);
	RegisterVMNativeFunc_0("GC", "ClearZ", &NGC::ClearZ, 1295);
	RegisterVMNativeFunc_1("GC", "CopyGC", &NGC::CopyGC, 1270);
	RegisterVMNativeFunc_1("GC", "PushGC", &NGC::PushGC, 1271);
	RegisterVMNativeFunc_1("GC", "PopGC", &NGC::PopGC, 1272);
	RegisterVMNativeFunc_4("GC", "Intersect", &NGC::Intersect, 1200);
	RegisterVMNativeFunc_7("GC", "DrawActor", &NGC::DrawActor, 1288);
}

void NGC::EnableSmoothing(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableSmoothing(enable);
}

void NGC::IsSmoothingEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsSmoothingEnabled();
}

// The style is a raw byte and is passed on without a range check at this level. GetStyle hands
// back the same type.
void NGC::SetStyle(UObject* self, uint8_t style)
{
	UObject::Cast<UGC>(self)->SetStyle(style);
}

void NGC::GetStyle(UObject* self, uint8_t& result)
{
	result = UObject::Cast<UGC>(self)->GetStyle();
}

void NGC::EnableDrawing(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableDrawing(enable);
}

void NGC::IsDrawingEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsDrawingEnabled();
}

void NGC::EnableMasking(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableMasking(enable);
}

void NGC::IsMaskingEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsMaskingEnabled();
}

void NGC::EnableTranslucency(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableTranslucency(enable);
}

void NGC::IsTranslucencyEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsTranslucencyEnabled();
}

void NGC::EnableModulation(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableModulation(enable);
}

void NGC::IsModulationEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsModulationEnabled();
}

void NGC::SetTileColor(UObject* self, const Color& color)
{
	UObject::Cast<UGC>(self)->SetTileColor(color);
}

// The colour is filled in by the object through the reference, unlike the switches and numbers,
// which come back as return values and are assigned here.
void NGC::GetTileColor(UObject* self, Color& result)
{
	UObject::Cast<UGC>(self)->GetTileColor(result);
}

void NGC::SetTextColor(UObject* self, const Color& color)
{
	UObject::Cast<UGC>(self)->SetTextColor(color);
}

void NGC::GetTextColor(UObject* self, Color& result)
{
	UObject::Cast<UGC>(self)->GetTextColor(result);
}

void NGC::SetFont(UObject* self, UObject* font)
{
	UObject::Cast<UGC>(self)->SetFont(font);
}

void NGC::SetNormalFont(UObject* self, UObject* font)
{
	UObject::Cast<UGC>(self)->SetNormalFont(font);
}

void NGC::SetBoldFont(UObject* self, UObject* font)
{
	UObject::Cast<UGC>(self)->SetBoldFont(font);
}

// Sets both fonts in one call, normal first. The two pointers have the same type, so only the
// order keeps them apart.
void NGC::SetFonts(UObject* self, UObject* normalFont, UObject* boldFont)
{
	UObject::Cast<UGC>(self)->SetFonts(normalFont, boldFont);
}

// References to pointers: the call changes which fonts the caller's variables point to, not the
// fonts themselves.
void NGC::GetFonts(UObject* self, UObject*& normalFont, UObject*& boldFont)
{
	UObject::Cast<UGC>(self)->GetFonts(normalFont, boldFont);
}

void NGC::EnableTranslucentText(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableTranslucentText(enable);
}

void NGC::IsTranslucentTextEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsTranslucentTextEnabled();
}

void NGC::SetTextVSpacing(UObject* self, float spacing)
{
	UObject::Cast<UGC>(self)->SetTextVSpacing(spacing);
}

void NGC::GetTextVSpacing(UObject* self, float& result)
{
	result = UObject::Cast<UGC>(self)->GetTextVSpacing();
}

void NGC::SetHorizontalAlignment(UObject* self, uint8_t alignment)
{
	UObject::Cast<UGC>(self)->SetHorizontalAlignment(alignment);
}

void NGC::GetHorizontalAlignment(UObject* self, uint8_t& result)
{
	result = UObject::Cast<UGC>(self)->GetHorizontalAlignment();
}

void NGC::SetVerticalAlignment(UObject* self, uint8_t alignment)
{
	UObject::Cast<UGC>(self)->SetVerticalAlignment(alignment);
}

void NGC::GetVerticalAlignment(UObject* self, uint8_t& result)
{
	result = UObject::Cast<UGC>(self)->GetVerticalAlignment();
}

// Horizontal comes before vertical, the same order in which GetAlignments returns them. Both are
// bytes, so a swap would go unnoticed by the compiler.
void NGC::SetAlignments(UObject* self, uint8_t horizontal, uint8_t vertical)
{
	UObject::Cast<UGC>(self)->SetAlignments(horizontal, vertical);
}

void NGC::GetAlignments(UObject* self, uint8_t& horizontal, uint8_t& vertical)
{
	UObject::Cast<UGC>(self)->GetAlignments(horizontal, vertical);
}

void NGC::EnableWordWrap(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableWordWrap(enable);
}

void NGC::IsWordWrapEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsWordWrapEnabled();
}

void NGC::EnableSpecialText(UObject* self, bool enable)
{
	UObject::Cast<UGC>(self)->EnableSpecialText(enable);
}

void NGC::IsSpecialTextEnabled(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UGC>(self)->IsSpecialTextEnabled();
}

// Both values can be omitted separately. To give only the underline height, the first optional is
// left empty, and the object sees that it was not set.
void NGC::SetBaselineData(UObject* self, std::optional<float> baselineOffset, std::optional<float> underlineHeight)
{
	UObject::Cast<UGC>(self)->SetBaselineData(baselineOffset, underlineHeight);
}

// An omitted bold flag stays an empty optional, so the choice of font in that case is made by the
// object.
void NGC::GetFontHeight(UObject* self, std::optional<bool> bold, float& result)
{
	result = UObject::Cast<UGC>(self)->GetFontHeight(bold);
}

// The outputs stand in the middle: width goes in, the two extents come out, and the text follows
// last. The list has to keep this order because arguments are bound by position.
void NGC::GetTextExtent(UObject* self, float width, float& extentWidth, float& extentHeight, const std::string& text)
{
	UObject::Cast<UGC>(self)->GetTextExtent(width, extentWidth, extentHeight, text);
}

void NGC::DrawText(UObject* self, float x, float y, float width, float height, const std::string& text)
{
	UObject::Cast<UGC>(self)->DrawText(x, y, width, height, text);
}

void NGC::DrawIcon(UObject* self, float x, float y, UObject* texture)
{
	UObject::Cast<UGC>(self)->DrawIcon(x, y, texture);
}

// Takes a position in the texture but no source size, in contrast to DrawStretchedTexture, which
// has a source width and height of its own.
void NGC::DrawTexture(UObject* self, float x, float y, float width, float height, float sourceX, float sourceY, UObject* texture)
{
	UObject::Cast<UGC>(self)->DrawTexture(x, y, width, height, sourceX, sourceY, texture);
}

// Has the same parameter types as DrawTexture, so the two could be confused at registration
// without an error; here the fifth and sixth floats are an origin, not a source position.
void NGC::DrawPattern(UObject* self, float x, float y, float width, float height, float originX, float originY, UObject* texture)
{
	UObject::Cast<UGC>(self)->DrawPattern(x, y, width, height, originX, originY, texture);
}

// Target and source rectangles are given separately as eight floats, target first, so the two
// sizes may differ.
void NGC::DrawStretchedTexture(UObject* self, float x, float y, float width, float height, float sourceX, float sourceY, float sourceWidth, float sourceHeight, UObject* texture)
{
	UObject::Cast<UGC>(self)->DrawStretchedTexture(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, texture);
}

// The thickness sits between the origin and the texture. As the seventh float in a row it depends
// on position alone.
void NGC::DrawBox(UObject* self, float x, float y, float width, float height, float originX, float originY, float thickness, UObject* texture)
{
	UObject::Cast<UGC>(self)->DrawBox(x, y, width, height, originX, originY, thickness, texture);
}

// The border sizes run left, right, top, bottom, and not clockwise. Borders describes a run of
// object references by its first element and its count, which is why it can be checked before it
// is read.
void NGC::DrawBorders(UObject* self, float x, float y, float width, float height, float left, float right, float top, float bottom, ObjectElements& borders, std::optional<bool> stretchHorizontally, std::optional<bool> stretchVertically)
{
	UGC* gc = UObject::Cast<UGC>(self);
	// The argument stands for nine texture references in a row; a shorter run would have the drawing read
	// whatever lies after the caller's variable.
	if (borders.Count < 9)
		Exception::Throw("GC.DrawBorders needs nine border textures");
	// A local array that exists only until this function returns, so the pointer handed to the
	// object is good for the length of the call and no longer.
	UObject* textures[9];
	// Copies exactly indices 0 to 8. A run of 8 has been rejected above, and of a run of 12 the
	// last three are ignored. Single entries are not checked, so a null entry is passed on as
	// null.
	for (size_t i = 0; i < 9; i++)
		textures[i] = borders.First[i];
	// The two stretch flags keep their optional form, so an omitted flag can be told from false on
	// the other side.
	gc->DrawBorders(x, y, width, height, left, right, top, bottom, textures, stretchHorizontally, stretchVertically);
}

void NGC::ClearZ(UObject* self)
{
	UObject::Cast<UGC>(self)->ClearZ();
}

// Only self is cast here; the other context goes on as a plain UObject, with its type and a
// possible null left to the receiving function.
void NGC::CopyGC(UObject* self, UObject* other)
{
	UObject::Cast<UGC>(self)->CopyGC(other);
}

// Returns an int to script, while PopGC takes an optional int named level.
void NGC::PushGC(UObject* self, int& result)
{
	result = UObject::Cast<UGC>(self)->PushGC();
}

// Without a level the object receives an empty optional, which is not the same as level 0.
void NGC::PopGC(UObject* self, std::optional<int> level)
{
	UObject::Cast<UGC>(self)->PopGC(level);
}

// Gives no result to script: what the rectangle changes is found in the state of the object, and
// so bears on later calls with it.
void NGC::Intersect(UObject* self, float x, float y, float width, float height)
{
	UObject::Cast<UGC>(self)->Intersect(x, y, width, height);
}

// The six unnamed parameters keep the list at the seven that the registration binds and that
// script may pass. Only the actor is handed on, so the values of the others have no influence on
// the call below.
void NGC::DrawActor(UObject* self, UObject* actor, std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<float>, std::optional<float>,
	std::optional<UObject*>)
{
	UObject::Cast<UGC>(self)->DrawActor(actor);
}
