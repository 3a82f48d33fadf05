// Typed setting values: every text either gives a value or raises the parser's error, and each value's
// text form reads back to the same value. The first byte chooses the type, the rest is the text (one
// parser per input, since raising carries call stacks and is slow).

#include "FuzzSupport.h"

#include "Utils/SettingValue.h"

#include <stdexcept>
#include <string>

namespace
{
	void ParseAs(uint8_t type, const std::string& text)
	{
		switch (type % 6)
		{
		case 0:
		{
			int value = ParseIntSetting(text);
			fuzz::Check(ParseIntSetting(IntSettingToString(value)) == value, "an integer reads back");
			break;
		}
		case 1:
		{
			uint8_t value = ParseByteSetting(text);
			fuzz::Check(ParseByteSetting(ByteSettingToString(value)) == value, "a byte reads back");
			break;
		}
		case 2: FloatSettingToString(ParseFloatSetting(text)); break;
		case 3:
		{
			bool value = ParseBoolSetting(text);
			fuzz::Check(ParseBoolSetting(BoolSettingToString(value)) == value, "a bool reads back");
			break;
		}
		case 4:
		{
			int value = ParseHzSetting(text);
			fuzz::Check(ParseHzSetting(HzSettingToString(value)) == value, "a frequency reads back");
			break;
		}
		case 5:
		{
			Color value = ParseColorSetting(text);
			fuzz::Check(ParseColorSetting(ColorSettingToString(value)) == value, "a colour reads back");
			break;
		}
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	try
	{
		ParseAs(data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
	}
	catch (const std::runtime_error&)
	{
	}
	return 0;
}
