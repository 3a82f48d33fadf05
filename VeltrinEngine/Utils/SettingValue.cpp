/*
 * Converts setting values to and from their ini texts. Each typed getter writes its default as
 * text, hands that to the ini file and parses whatever text comes back, so a default goes through
 * the same parser as a stored value. The integer, byte, Hz and colour parsers all rest on
 * ParseInt, and both public colour parsers are one routine with the range check on or off.
 */
#include "Utils/SettingValue.h"
#include "Utils/Exception.h"
#include "Utils/IniFile.h"
#include "Utils/StrUtil.h"

#include <cstdio>

int ParseIntSetting(const std::string& text)
{
	return ParseInt(text);
}

uint8_t ParseByteSetting(const std::string& text)
{
	// Text such as 300 gives 44 and -1 gives 255; nothing is raised unless ParseInt itself rejects
	// the text.
	return uint8_t(ParseInt(text) & 0xff);
}

float ParseFloatSetting(const std::string& text)
{
	return ParseFloat(text);
}

bool ParseBoolSetting(const std::string& text)
{
	// The match is exact, so TRUE or a text with a space around it raises.
	if (text == "True" || text == "true" || text == "1")
		return true;
	if (text == "False" || text == "false" || text == "0")
		return false;
	Exception::Throw("Encountered a non-boolean value: " + text);
}

int ParseHzSetting(const std::string& text)
{
	size_t hz = text.find("Hz");
	// Text after the first Hz is ignored. A bare Hz passes this test but leaves an empty number,
	// which ParseInt rejects.
	if (hz == std::string::npos)
		Exception::Throw("Invalid value '" + text + "' for changing frequency. The value must be a number that ends with 'Hz'.");
	return ParseInt(text.substr(0, hz));
}

static Color ParseColor(const std::string& text, bool inRange)
{
	// The empty pair () has two characters and is refused here, so the loop below has at least one
	// piece to read.
	if (text.size() <= 2 || text.front() != '(' || text.back() != ')')
		Exception::Throw("Invalid Color String: " + text);

	Color color;
	std::string inner = text.substr(1, text.size() - 2);
	size_t start = 0;
	while (start < inner.size())
	{
		size_t comma = inner.find(',', start);
		std::string piece = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
		// A comma at the very end finishes the loop without error, while two commas in a row give
		// an empty piece, which has no '=' and raises.
		start = comma == std::string::npos ? inner.size() : comma + 1;

		size_t equals = piece.find('=');
		if (equals == std::string::npos)
			Exception::Throw("Malformed Color String: " + text);

		// The number is checked before the key, so a bad number reports the number whatever the key.
		int number = ParseInt(piece.substr(equals + 1));
		if (inRange && (number < 0 || number > 255))
			Exception::Throw("Color component out of range: " + piece + " in " + text);
		uint8_t value = uint8_t(number & 0xff);
		std::string key = piece.substr(0, equals);
		// Keys are matched exactly and are not trimmed: r=1, or a space after a comma, raises. A
		// repeated key keeps its last value.
		if (key == "R")
			color.R = value;
		else if (key == "G")
			color.G = value;
		else if (key == "B")
			color.B = value;
		else if (key == "A")
			color.A = value;
		else
			Exception::Throw("Unexpected Color Property: " + key);
	}
	return color;
}

Color ParseColorSetting(const std::string& text)
{
	return ParseColor(text, false);
}

Color ParseColorSettingInRange(const std::string& text)
{
	return ParseColor(text, true);
}

std::string IntSettingToString(int value)
{
	return std::to_string(value);
}

std::string ByteSettingToString(uint8_t value)
{
	return std::to_string(int(value));
}

std::string FloatSettingToString(float value)
{
	char buffer[64];
	// Six decimals are written, so a default of 0.0000001 comes back from ParseFloat as 0. The
	// largest float takes 47 characters with its sign, which fits the buffer.
	std::snprintf(buffer, sizeof(buffer), "%f", double(value));
	return buffer;
}

std::string BoolSettingToString(bool value)
{
	return value ? "True" : "False";
}

std::string HzSettingToString(int value)
{
	return std::to_string(value) + "Hz";
}

std::string ColorSettingToString(Color value)
{
	return "(R=" + std::to_string(int(value.R)) + ",G=" + std::to_string(int(value.G)) + ",B=" + std::to_string(int(value.B)) +
		",A=" + std::to_string(int(value.A)) + ")";
}

int GetIntSetting(IniFile& ini, NameString section, NameString key, int defaultValue, int index)
{
	return ParseIntSetting(ini.GetValue(section, key, IntSettingToString(defaultValue), index));
}

uint8_t GetByteSetting(IniFile& ini, NameString section, NameString key, uint8_t defaultValue, int index)
{
	return ParseByteSetting(ini.GetValue(section, key, ByteSettingToString(defaultValue), index));
}

float GetFloatSetting(IniFile& ini, NameString section, NameString key, float defaultValue, int index)
{
	return ParseFloatSetting(ini.GetValue(section, key, FloatSettingToString(defaultValue), index));
}

bool GetBoolSetting(IniFile& ini, NameString section, NameString key, bool defaultValue, int index)
{
	return ParseBoolSetting(ini.GetValue(section, key, BoolSettingToString(defaultValue), index));
}

int GetHzSetting(IniFile& ini, NameString section, NameString key, int defaultValue, int index)
{
	return ParseHzSetting(ini.GetValue(section, key, HzSettingToString(defaultValue), index));
}

Color GetColorSetting(IniFile& ini, NameString section, NameString key, Color defaultValue, int index)
{
	return ParseColorSetting(ini.GetValue(section, key, ColorSettingToString(defaultValue), index));
}

std::string GetStringSetting(IniFile& ini, NameString section, NameString key, const std::string& defaultValue, int index)
{
	return ini.GetValue(section, key, defaultValue, index);
}
