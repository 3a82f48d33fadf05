#pragma once

#include "Utils/Color.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <string>

class IniFile;

// Conversions between the ini texts of engine settings and their typed values. The parsers raise
// through Exception::Throw when the text does not fit; the getters read a key of an ini file, giving the
// default (through its text form) when the key, the value number or the value text is missing.

int ParseIntSetting(const std::string& text);
uint8_t ParseByteSetting(const std::string& text); // the low 8 bits of the integer
float ParseFloatSetting(const std::string& text);
bool ParseBoolSetting(const std::string& text);     // True, true, 1, False, false, 0
int ParseHzSetting(const std::string& text);        // a number followed by "Hz"
Color ParseColorSetting(const std::string& text);   // (R=r,G=g,B=b,A=a); missing components are 0
// The same, except that a component outside 0 to 255 raises "Color component out of range: " + the piece +
// " in " + the text, where the plain parser keeps its low 8 bits (for settings shown to a user as colours).
Color ParseColorSettingInRange(const std::string& text);

std::string IntSettingToString(int value);
std::string ByteSettingToString(uint8_t value);
std::string FloatSettingToString(float value);      // "%f"
std::string BoolSettingToString(bool value);        // True, False
std::string HzSettingToString(int value);           // 22050Hz
std::string ColorSettingToString(Color value);      // (R=1,G=2,B=3,A=4)

int GetIntSetting(IniFile& ini, NameString section, NameString key, int defaultValue, int index = 0);
uint8_t GetByteSetting(IniFile& ini, NameString section, NameString key, uint8_t defaultValue, int index = 0);
float GetFloatSetting(IniFile& ini, NameString section, NameString key, float defaultValue, int index = 0);
bool GetBoolSetting(IniFile& ini, NameString section, NameString key, bool defaultValue, int index = 0);
int GetHzSetting(IniFile& ini, NameString section, NameString key, int defaultValue, int index = 0);
Color GetColorSetting(IniFile& ini, NameString section, NameString key, Color defaultValue, int index = 0);
std::string GetStringSetting(IniFile& ini, NameString section, NameString key, const std::string& defaultValue, int index = 0);
