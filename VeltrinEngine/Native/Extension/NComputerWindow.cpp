/*
 * Connects the script class ComputerWindow to UComputerWindow, covering its text output, input,
 * cursor, timing and sounds. RegisterFunctions binds the script names to the static functions, and
 * a call then passes through one of them to the window after a cast of self. All state, such as
 * the pause and the throttle, is kept by the window. Answers return through reference parameters,
 * and arguments a script may omit are forwarded as std::optional without a default being filled
 * in.
 */
#include "Native/Extension/NComputerWindow.h"

#include "UObject/Extension/UWindow.h"
#include "VM/NativeFuncBinders.h"

void NComputerWindow::RegisterFunctions()
{
	// The numbers do not follow the order of the lines. Together they cover 1970 to 2002 without a
	// gap, each used once, so a new entry cannot take a number from inside that range.
	RegisterVMNativeFunc_2("ComputerWindow", "Print", &NComputerWindow::Print, 1987);
	RegisterVMNativeFunc_0("ComputerWindow", "PrintLn", &NComputerWindow::PrintLn, 1988);
	RegisterVMNativeFunc_0("ComputerWindow", "ClearScreen", &NComputerWindow::ClearScreen, 1985);
	RegisterVMNativeFunc_1("ComputerWindow", "ClearLine", &NComputerWindow::ClearLine, 1986);
	// Seven parameters follow self: three required and four optional. The suffix counts both
	// kinds.
	RegisterVMNativeFunc_7("ComputerWindow", "PrintGraphic", &NComputerWindow::PrintGraphic, 1991);
	RegisterVMNativeFunc_2("ComputerWindow", "GetChar", &NComputerWindow::GetChar, 1990);
	RegisterVMNativeFunc_4("ComputerWindow", "GetInput", &NComputerWindow::GetInput, 1989);
	// The suffix is 1 because the result reference counts as a parameter, as it does for IsPaused
	// and GetThrottle.
	RegisterVMNativeFunc_1("ComputerWindow", "IsBufferFlushed", &NComputerWindow::IsBufferFlushed, 1994);
	RegisterVMNativeFunc_1("ComputerWindow", "EnableWordWrap", &NComputerWindow::EnableWordWrap, 2001);
	RegisterVMNativeFunc_1("ComputerWindow", "FadeOutText", &NComputerWindow::FadeOutText, 2002);
	RegisterVMNativeFunc_2("ComputerWindow", "SetTextSize", &NComputerWindow::SetTextSize, 1971);
	RegisterVMNativeFunc_2("ComputerWindow", "SetTextWindowPosition", &NComputerWindow::SetTextWindowPosition, 1972);
	RegisterVMNativeFunc_4("ComputerWindow", "SetTextFont", &NComputerWindow::SetTextFont, 1973);
	RegisterVMNativeFunc_1("ComputerWindow", "SetFontColor", &NComputerWindow::SetFontColor, 1974);
	RegisterVMNativeFunc_2("ComputerWindow", "SetTextPosition", &NComputerWindow::SetTextPosition, 1993);
	RegisterVMNativeFunc_6("ComputerWindow", "SetBackgroundTextures", &NComputerWindow::SetBackgroundTextures, 1970);
	RegisterVMNativeFunc_3("ComputerWindow", "SetCursorTexture", &NComputerWindow::SetCursorTexture, 1977);
	RegisterVMNativeFunc_1("ComputerWindow", "SetCursorColor", &NComputerWindow::SetCursorColor, 1978);
	RegisterVMNativeFunc_1("ComputerWindow", "SetCursorBlinkSpeed", &NComputerWindow::SetCursorBlinkSpeed, 1979);
	RegisterVMNativeFunc_1("ComputerWindow", "ShowTextCursor", &NComputerWindow::ShowTextCursor, 1980);
	RegisterVMNativeFunc_1("ComputerWindow", "SetTextTiming", &NComputerWindow::SetTextTiming, 1975);
	RegisterVMNativeFunc_1("ComputerWindow", "SetFadeSpeed", &NComputerWindow::SetFadeSpeed, 1976);
	RegisterVMNativeFunc_1("ComputerWindow", "Pause", &NComputerWindow::Pause, 1995);
	RegisterVMNativeFunc_0("ComputerWindow", "Resume", &NComputerWindow::Resume, 1996);
	RegisterVMNativeFunc_1("ComputerWindow", "IsPaused", &NComputerWindow::IsPaused, 1997);
	RegisterVMNativeFunc_1("ComputerWindow", "SetThrottle", &NComputerWindow::SetThrottle, 1998);
	RegisterVMNativeFunc_1("ComputerWindow", "GetThrottle", &NComputerWindow::GetThrottle, 1999);
	RegisterVMNativeFunc_0("ComputerWindow", "ResetThrottle", &NComputerWindow::ResetThrottle, 2000);
	RegisterVMNativeFunc_1("ComputerWindow", "SetTextSound", &NComputerWindow::SetTextSound, 1981);
	RegisterVMNativeFunc_1("ComputerWindow", "SetTypingSound", &NComputerWindow::SetTypingSound, 1982);
	RegisterVMNativeFunc_1("ComputerWindow", "SetComputerSoundVolume", &NComputerWindow::SetComputerSoundVolume, 1983);
	RegisterVMNativeFunc_1("ComputerWindow", "SetTypingSoundVolume", &NComputerWindow::SetTypingSoundVolume, 1984);
	RegisterVMNativeFunc_1("ComputerWindow", "PlaySoundLater", &NComputerWindow::PlaySoundLater, 1992);
}

void NComputerWindow::Print(UObject* self, const std::string& text, std::optional<bool> newLine)
{
	// The text is required, while newLine is forwarded as given or omitted, so the window decides
	// how a plain Print ends its line.
	UObject::Cast<UComputerWindow>(self)->Print(text, newLine);
}

void NComputerWindow::PrintLn(UObject* self)
{
	// Takes no text, and makes its own call on the window instead of going through Print.
	UObject::Cast<UComputerWindow>(self)->PrintLn();
}

void NComputerWindow::ClearScreen(UObject* self)
{
	UObject::Cast<UComputerWindow>(self)->ClearScreen();
}

void NComputerWindow::ClearLine(UObject* self, int line)
{
	// The line number is passed on as it is; negative or too large values are not filtered here.
	UObject::Cast<UComputerWindow>(self)->ClearLine(line);
}

void NComputerWindow::PrintGraphic(UObject* self, UObject* graphic, int width, int height, std::optional<int> posX, std::optional<int> posY, std::optional<bool> flag1, std::optional<bool> flag2)
{
	// The position comes before the two flags, and all four are optional. Both positions are int
	// and both flags bool, so a swap within either pair would compile unnoticed.
	UObject::Cast<UComputerWindow>(self)->PrintGraphic(graphic, width, height, posX, posY, flag1, flag2);
}

void NComputerWindow::GetChar(UObject* self, const std::string& inputKey, std::optional<bool> echo)
{
	// Nothing is returned to the script, so the character typed cannot be read from this call;
	// inputKey is only handed to the window along with the request.
	UObject::Cast<UComputerWindow>(self)->GetChar(inputKey, echo);
}

void NComputerWindow::GetInput(UObject* self, int maxLength, const std::string& inputKey, std::optional<std::string> defaultInput, std::optional<std::string> mask)
{
	// As with GetChar, the typed text does not come back from this call. The optionals keep an
	// omitted default or mask distinct from one given as empty text.
	UObject::Cast<UComputerWindow>(self)->GetInput(maxLength, inputKey, defaultInput, mask);
}

void NComputerWindow::IsBufferFlushed(UObject* self, BitfieldBool& result)
{
	// The answer is assigned through the BitfieldBool reference the binder supplies, not through a
	// plain bool.
	result = UObject::Cast<UComputerWindow>(self)->IsBufferFlushed();
}

void NComputerWindow::EnableWordWrap(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UComputerWindow>(self)->EnableWordWrap(enable);
}

void NComputerWindow::FadeOutText(UObject* self, std::optional<float> fadeDuration)
{
	// An omitted duration reaches the window as an empty optional, which is not the same as a
	// duration of 0.
	UObject::Cast<UComputerWindow>(self)->FadeOutText(fadeDuration);
}

void NComputerWindow::SetTextSize(UObject* self, int columns, int rows)
{
	// Columns come before rows. Both are int, so exchanging them would not be caught by the
	// compiler.
	UObject::Cast<UComputerWindow>(self)->SetTextSize(columns, rows);
}

void NComputerWindow::SetTextWindowPosition(UObject* self, int x, int y)
{
	// Kept apart from SetTextPosition, which takes the same two integers: the two go to different
	// functions of the window and must not be merged.
	UObject::Cast<UComputerWindow>(self)->SetTextWindowPosition(x, y);
}

void NComputerWindow::SetTextFont(UObject* self, UObject* font, int fontWidth, int fontHeight, const Color& fontColor)
{
	// Font, cell size and colour are all required and are handed over in one call; SetFontColor
	// changes the colour alone.
	UObject::Cast<UComputerWindow>(self)->SetTextFont(font, fontWidth, fontHeight, fontColor);
}

void NComputerWindow::SetFontColor(UObject* self, const Color& color)
{
	UObject::Cast<UComputerWindow>(self)->SetFontColor(color);
}

void NComputerWindow::SetTextPosition(UObject* self, int x, int y)
{
	UObject::Cast<UComputerWindow>(self)->SetTextPosition(x, y);
}

void NComputerWindow::SetBackgroundTextures(UObject* self, UObject* texture1, UObject* texture2, UObject* texture3, UObject* texture4, UObject* texture5, UObject* texture6)
{
	// The six textures are plain pointers, not optionals, and go on as separate arguments rather
	// than as a list. A script therefore has to supply all six, and the window cannot tell a
	// missing one from a null one.
	UObject::Cast<UComputerWindow>(self)->SetBackgroundTextures(texture1, texture2, texture3, texture4, texture5, texture6);
}

void NComputerWindow::SetCursorTexture(UObject* self, UObject* texture, std::optional<int> width, std::optional<int> height)
{
	// Only the size may be omitted; the texture itself is required.
	UObject::Cast<UComputerWindow>(self)->SetCursorTexture(texture, width, height);
}

void NComputerWindow::SetCursorColor(UObject* self, const Color& color)
{
	UObject::Cast<UComputerWindow>(self)->SetCursorColor(color);
}

void NComputerWindow::SetCursorBlinkSpeed(UObject* self, float speed)
{
	// The speed is forwarded unchanged, so zero and negative values reach the window.
	UObject::Cast<UComputerWindow>(self)->SetCursorBlinkSpeed(speed);
}

void NComputerWindow::ShowTextCursor(UObject* self, std::optional<bool> show)
{
	UObject::Cast<UComputerWindow>(self)->ShowTextCursor(show);
}

void NComputerWindow::SetTextTiming(UObject* self, float interval)
{
	// The interval is required and is passed on without a range check.
	UObject::Cast<UComputerWindow>(self)->SetTextTiming(interval);
}

void NComputerWindow::SetFadeSpeed(UObject* self, float speed)
{
	UObject::Cast<UComputerWindow>(self)->SetFadeSpeed(speed);
}

void NComputerWindow::Pause(UObject* self, std::optional<float> duration)
{
	// An omitted duration stays an empty optional, so the window can treat a pause without a
	// length differently from one of 0. Resume and IsPaused act on the same window object.
	UObject::Cast<UComputerWindow>(self)->Pause(duration);
}

void NComputerWindow::Resume(UObject* self)
{
	UObject::Cast<UComputerWindow>(self)->Resume();
}

void NComputerWindow::IsPaused(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UComputerWindow>(self)->IsPaused();
}

void NComputerWindow::SetThrottle(UObject* self, float throttle)
{
	// Passed on without limits being applied here; GetThrottle asks the window for the value
	// instead of remembering this one.
	UObject::Cast<UComputerWindow>(self)->SetThrottle(throttle);
}

void NComputerWindow::GetThrottle(UObject* self, float& result)
{
	result = UObject::Cast<UComputerWindow>(self)->GetThrottle();
}

void NComputerWindow::ResetThrottle(UObject* self)
{
	// Needs no value from the script, since what the throttle goes back to is known only to the
	// window.
	UObject::Cast<UComputerWindow>(self)->ResetThrottle();
}

void NComputerWindow::SetTextSound(UObject* self, UObject* sound)
{
	// The text sound and the typing sound are set by separate calls, and so are the two volumes
	// below. The sound is a required pointer, which may still be null.
	UObject::Cast<UComputerWindow>(self)->SetTextSound(sound);
}

void NComputerWindow::SetTypingSound(UObject* self, UObject* sound)
{
	UObject::Cast<UComputerWindow>(self)->SetTypingSound(sound);
}

void NComputerWindow::SetComputerSoundVolume(UObject* self, float volume)
{
	// The volume is forwarded as given, with no clamping to a range.
	UObject::Cast<UComputerWindow>(self)->SetComputerSoundVolume(volume);
}

void NComputerWindow::SetTypingSoundVolume(UObject* self, float volume)
{
	UObject::Cast<UComputerWindow>(self)->SetTypingSoundVolume(volume);
}

void NComputerWindow::PlaySoundLater(UObject* self, UObject* sound)
{
	// Only the sound is passed; the script gives no delay, so the moment of playing is left to the
	// window.
	UObject::Cast<UComputerWindow>(self)->PlaySoundLater(sound);
}
