#pragma once

#include "Utils/Color.h"

#include <string>

class UObject;

// The native functions of script class ScriptedTexture: text, coloured text and scaled tiles painted
// into the texture's palette-index pixels.
class NScriptedTexture
{
public:
	// Adds the natives of ScriptedTexture to the native function registry.
	static void RegisterFunctions();

	static void DrawColoredText(UObject* self, float x, float y, const std::string& text, UObject* font, const Color& color);
	static void DrawText(UObject* self, float x, float y, const std::string& text, UObject* font);
	static void DrawTile(UObject* self, float x, float y, float xl, float yl, float u, float v, float ul, float vl, UObject* texture, bool masked);
	static void ReplaceTexture(UObject* self, UObject* texture);
	static void TextSize(UObject* self, const std::string& text, float& xl, float& yl, UObject* font);
};
