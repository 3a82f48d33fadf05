/*
 * Declares static entry points through which scripts drive a slider window. Once RegisterFunctions
 * has bound them, a script call arrives with the window as self and the script's arguments as
 * typed parameters. The functions return void, so a getter answers through a reference that it
 * fills in. An argument that a script may leave out is a std::optional, which keeps "not given"
 * apart from zero, false or null. The class has no fields, so whatever a call sets or reads has to
 * live outside it, reached through self.
 */
#pragma once

#include "Utils/Color.h"

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class ScaleWindow (Deus Ex): the slider's value, ticks, tick texts, thumb,
// look and sounds.
class NScaleWindow
{
public:
	// Adds the natives of ScaleWindow to the native function registry.
	static void RegisterFunctions();

	static void SetNumTicks(UObject* self, int count);
	static void GetNumTicks(UObject* self, int& result);
	static void SetThumbSpan(UObject* self, std::optional<int> span);
	static void GetThumbSpan(UObject* self, int& result);
	static void SetTickPosition(UObject* self, int tick);
	static void GetTickPosition(UObject* self, int& result);
	static void SetValueRange(UObject* self, float from, float to);
	static void SetValue(UObject* self, float value);
	static void GetValue(UObject* self, float& result);
	// Two values can't come back through one result, so both are references, in the same from, to
	// order that SetValueRange takes them.
	static void GetValues(UObject* self, float& from, float& to);
	static void SetValueFormat(UObject* self, const std::string& format);
	static void GetValueString(UObject* self, std::string& result);
	static void SetEnumeration(UObject* self, int tick, const std::string& text);
	static void ClearAllEnumerations(UObject* self);
	static void MoveThumb(UObject* self, uint8_t move);
	static void SetThumbStep(UObject* self, int step);
	static void SetScaleOrientation(UObject* self, uint8_t orientation);
	// The texture is required, while the four floats can be left out one by one. They share one
	// type, so swapping two of them would still compile.
	static void SetScaleTexture(UObject* self, UObject* texture, std::optional<float> width, std::optional<float> height, std::optional<float> start, std::optional<float> end);
	static void SetThumbTexture(UObject* self, UObject* texture, std::optional<float> width, std::optional<float> height);
	static void SetTickTexture(UObject* self, UObject* texture, std::optional<bool> drawEndTicks, std::optional<float> width, std::optional<float> height);
	static void SetThumbCaps(UObject* self, UObject* preCap, UObject* postCap, std::optional<float> preWidth, std::optional<float> preHeight, std::optional<float> postWidth, std::optional<float> postHeight);
	static void EnableStretchedScale(UObject* self, std::optional<bool> stretch);
	static void SetBorderPattern(UObject* self, UObject* texture);
	static void SetScaleBorder(UObject* self, std::optional<float> size, std::optional<Color> color);
	static void SetThumbBorder(UObject* self, std::optional<float> size, std::optional<Color> color);
	static void SetScaleStyle(UObject* self, uint8_t style);
	static void SetThumbStyle(UObject* self, uint8_t style);
	static void SetTickStyle(UObject* self, uint8_t style);
	static void SetScaleColor(UObject* self, const Color& color);
	static void SetThumbColor(UObject* self, const Color& color);
	static void SetTickColor(UObject* self, const Color& color);
	static void SetScaleMargins(UObject* self, std::optional<float> width, std::optional<float> height);
	// An empty optional means the script gave no sound, while an optional holding null means that
	// it passed None.
	static void SetScaleSounds(UObject* self, std::optional<UObject*> setSound, std::optional<UObject*> clickSound, std::optional<UObject*> dragSound);
	static void PlayScaleSound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch);
};
