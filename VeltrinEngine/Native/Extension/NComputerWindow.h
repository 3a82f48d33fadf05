/*
 * Declares the static handlers that the script VM calls for a text-terminal window. No state lives
 * here: the script object arrives as self, followed by the script's arguments in order. An
 * argument the script may leave out arrives as std::optional, and an answer goes back through a
 * trailing reference instead of a return value. RegisterFunctions has to run before scripts can
 * reach any of the handlers through the registry.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"

#include <optional>
#include <string>

class UObject;

// The native functions of script class ComputerWindow (Deus Ex): a text screen that scripts print into.
// Most of the terminal's natives only report themselves.
class NComputerWindow
{
public:
	// Adds the natives of ComputerWindow to the native function registry.
	static void RegisterFunctions();

	// An empty newLine means that the script left the argument out, which is not the same as
	// passing false, so the definition has to choose the default.
	static void Print(UObject* self, const std::string& text, std::optional<bool> newLine);
	static void PrintLn(UObject* self);
	static void ClearScreen(UObject* self);
	static void ClearLine(UObject* self, int line);
	static void PrintGraphic(UObject* self, UObject* graphic, int width, int height, std::optional<int> posX, std::optional<int> posY, std::optional<bool> flag1, std::optional<bool> flag2);
	static void GetChar(UObject* self, const std::string& inputKey, std::optional<bool> echo);
	static void GetInput(UObject* self, int maxLength, const std::string& inputKey, std::optional<std::string> defaultInput, std::optional<std::string> mask);
	static void IsBufferFlushed(UObject* self, BitfieldBool& result);
	static void EnableWordWrap(UObject* self, std::optional<bool> enable);
	static void FadeOutText(UObject* self, std::optional<float> fadeDuration);
	static void SetTextSize(UObject* self, int columns, int rows);
	static void SetTextWindowPosition(UObject* self, int x, int y);
	static void SetTextFont(UObject* self, UObject* font, int fontWidth, int fontHeight, const Color& fontColor);
	static void SetFontColor(UObject* self, const Color& color);
	static void SetTextPosition(UObject* self, int x, int y);
	static void SetBackgroundTextures(UObject* self, UObject* texture1, UObject* texture2, UObject* texture3, UObject* texture4, UObject* texture5, UObject* texture6);
	// Width and height are optional one by one, so a definition has to cope with one being given
	// without the other.
	static void SetCursorTexture(UObject* self, UObject* texture, std::optional<int> width, std::optional<int> height);
	static void SetCursorColor(UObject* self, const Color& color);
	static void SetCursorBlinkSpeed(UObject* self, float speed);
	static void ShowTextCursor(UObject* self, std::optional<bool> show);
	static void SetTextTiming(UObject* self, float interval);
	static void SetFadeSpeed(UObject* self, float speed);
	static void Pause(UObject* self, std::optional<float> duration);
	static void Resume(UObject* self);
	static void IsPaused(UObject* self, BitfieldBool& result);
	static void SetThrottle(UObject* self, float throttle);
	// A result counts as a parameter when a native is bound: self and one result make a _1
	// registration, self, one input and one result a _2.
	static void GetThrottle(UObject* self, float& result);
	static void ResetThrottle(UObject* self);
	static void SetTextSound(UObject* self, UObject* sound);
	static void SetTypingSound(UObject* self, UObject* sound);
	static void SetComputerSoundVolume(UObject* self, float volume);
	static void SetTypingSoundVolume(UObject* self, float volume);
	static void PlaySoundLater(UObject* self, UObject* sound);
};
