/*
 * Passes script drawing calls on to UScriptedTexture. Each native casts the script objects to the
 * engine types, reorders the arguments and makes one call on the texture. No state is kept here;
 * whatever is drawn belongs to the texture object.
 */
#include "Native/NScriptedTexture.h"

#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UTexture.h"
#include "VM/NativeFuncBinders.h"

void NScriptedTexture::RegisterFunctions()
{
	RegisterVMNativeFunc_5("ScriptedTexture", "DrawColoredText", &NScriptedTexture::DrawColoredText, 474);
	RegisterVMNativeFunc_4("ScriptedTexture", "DrawText", &NScriptedTexture::DrawText, 472);
	RegisterVMNativeFunc_10("ScriptedTexture", "DrawTile", &NScriptedTexture::DrawTile, 473);
	RegisterVMNativeFunc_1("ScriptedTexture", "ReplaceTexture", &NScriptedTexture::ReplaceTexture, 475);
	RegisterVMNativeFunc_4("ScriptedTexture", "TextSize", &NScriptedTexture::TextSize, 476);
}

// A None texture calling (a script's stale reference) draws and measures nothing.

void NScriptedTexture::DrawColoredText(UObject* self, float x, float y, const std::string& text, UObject* font, const Color& color)
{
	UScriptedTexture* texture = UObject::Cast<UScriptedTexture>(self);
	UFont* glyphs = UObject::Cast<UFont>(font);
	// Only the texture is tested; a font whose cast gives null is passed on as null. Script order
	// is position, text, font, colour, while the method takes the position last.
	if (texture)
		texture->DrawColoredText(text, glyphs, color, x, y);
}

void NScriptedTexture::DrawText(UObject* self, float x, float y, const std::string& text, UObject* font)
{
	UScriptedTexture* texture = UObject::Cast<UScriptedTexture>(self);
	UFont* glyphs = UObject::Cast<UFont>(font);
	if (texture)
		texture->DrawText(text, glyphs, x, y);
}

void NScriptedTexture::DrawTile(UObject* self, float x, float y, float xl, float yl, float u, float v, float ul, float vl, UObject* source,
	bool masked)
{
	UScriptedTexture* texture = UObject::Cast<UScriptedTexture>(self);
	UTexture* tile = UObject::Cast<UTexture>(source);
	// masked comes last from the script but second in the method, ahead of eight floats that keep
	// their order.
	if (texture)
		texture->DrawTile(tile, masked, x, y, xl, yl, u, v, ul, vl);
}

void NScriptedTexture::ReplaceTexture(UObject* self, UObject* texture)
{
	UScriptedTexture* scripted = UObject::Cast<UScriptedTexture>(self);
	UTexture* replacement = UObject::Cast<UTexture>(texture);
	if (scripted)
		scripted->ReplaceTexture(replacement);
}

// xl and yl are written only through the texture's method, so with a null texture they keep the
// caller's values.
void NScriptedTexture::TextSize(UObject* self, const std::string& text, float& xl, float& yl, UObject* font)
{
	UScriptedTexture* texture = UObject::Cast<UScriptedTexture>(self);
	UFont* glyphs = UObject::Cast<UFont>(font);
	if (texture)
		texture->TextSize(text, xl, yl, glyphs);
}
