/*
 * Pins down how settings turn into text and back, including the exact message of each refused
 * value. The formatters and parsers are tested alone first, then the getters, which read an
 * IniFile and pass both stored texts and defaults through the same conversions. ErrorOf turns a
 * thrown error into a string, so that failures can be compared like ordinary results. The last
 * test sees the colour parser from outside, through the probe's exit code and output.
 */
#include "Utils/IniFile.h"
#include "Utils/SettingValue.h"

#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
	// The first line of an error: the message without the call stacks.
	std::string ErrorOf(const std::function<void()>& action)
	{
		// Only runtime_error and its subclasses are caught; an exception of another kind leaves
		// the helper and fails the test.
		try
		{
			action();
		}
		catch (const std::runtime_error& e)
		{
			std::string text = e.what();
			return text.substr(0, text.find('\n'));
		}
		// A call that should have thrown yields this text, which matches none of the expected
		// messages.
		return "(no error)";
	}
}

TEST(SettingValueTest, TextForms)
{
	EXPECT_EQ(IntSettingToString(-12), "-12");
	EXPECT_EQ(ByteSettingToString(255), "255");
	EXPECT_EQ(FloatSettingToString(0.5f), "0.500000");
	EXPECT_EQ(BoolSettingToString(true), "True");
	EXPECT_EQ(BoolSettingToString(false), "False");
	EXPECT_EQ(HzSettingToString(22050), "22050Hz");
	EXPECT_EQ(ColorSettingToString(Color(1, 2, 3, 4)), "(R=1,G=2,B=3,A=4)");
}

TEST(SettingValueTest, NumberParsers)
{
	EXPECT_EQ(ParseIntSetting(" 42abc"), 42);
	// A byte is parsed as an int and keeps its low eight bits: 300 - 256 = 44, and -1 becomes 255.
	EXPECT_EQ(ParseByteSetting("300"), 44);
	EXPECT_EQ(ParseByteSetting("-1"), 255);
	EXPECT_FLOAT_EQ(ParseFloatSetting("0.25"), 0.25f);
	EXPECT_EQ(ErrorOf([] { ParseIntSetting("x"); }), "stoi (value = x)");
	EXPECT_EQ(ErrorOf([] { ParseFloatSetting("x"); }), "stof (value = x)");
}

TEST(SettingValueTest, BoolParser)
{
	for (const char* text : { "True", "true", "1" })
		EXPECT_TRUE(ParseBoolSetting(text)) << text;
	for (const char* text : { "False", "false", "0" })
		EXPECT_FALSE(ParseBoolSetting(text)) << text;
	// The accepted spellings are exact: other capitals, a leading space or an empty text raise an
	// error that quotes the input.
	for (std::string text : { "TRUE", "yes", "", " 1" })
		EXPECT_EQ(ErrorOf([&] { ParseBoolSetting(text); }), "Encountered a non-boolean value: " + text);
}

TEST(SettingValueTest, HzParser)
{
	// The number is what stands before "Hz"; text after the unit is ignored, and so is a space
	// between the two.
	EXPECT_EQ(ParseHzSetting("44100Hz"), 44100);
	EXPECT_EQ(ParseHzSetting("22050Hzjunk"), 22050);
	EXPECT_EQ(ParseHzSetting("22050 Hz"), 22050);
	for (std::string text : { "44100hz", "44100" })
	{
		EXPECT_EQ(ErrorOf([&] { ParseHzSetting(text); }),
			"Invalid value '" + text + "' for changing frequency. The value must be a number that ends with 'Hz'.");
	}
	// With the unit present, the part before it goes to the int parser, so the error quotes that
	// part and not the whole setting.
	EXPECT_EQ(ErrorOf([] { ParseHzSetting("Hz"); }), "stoi (value = )");
	EXPECT_EQ(ErrorOf([] { ParseHzSetting("abcHz"); }), "stoi (value = abc)");
}

TEST(SettingValueTest, ColorParser)
{
	EXPECT_EQ(ParseColorSetting("(R=255,G=128,B=0,A=255)"), Color(255, 128, 0, 255));
	// Components that are not named are 0, alpha included, and one comma before the closing
	// bracket is allowed.
	EXPECT_EQ(ParseColorSetting("(R=1)"), Color(1, 0, 0, 0));
	EXPECT_EQ(ParseColorSetting("(R=1,)"), Color(1, 0, 0, 0));
	EXPECT_EQ(ParseColorSetting("(R=300)"), Color(44, 0, 0, 0));
	// Keys may come in any order, and the last of a repeated key wins: R ends as 2.
	EXPECT_EQ(ParseColorSetting("(A=9,R=1,R=2)"), Color(2, 0, 0, 9));

	struct Case
	{
		std::string Text;
		std::string Error;
	};
	// A space after a comma becomes part of the key, which is why the message for "(R=1, G=2)" has
	// two spaces before G. Keys are case-sensitive, so r is unknown.
	const Case cases[] =
	{
		{ "()", "Invalid Color String: ()" },
		{ "R=1", "Invalid Color String: R=1" },
		{ "(R=1", "Invalid Color String: (R=1" },
		{ "(R=1,,G=2)", "Malformed Color String: (R=1,,G=2)" },
		{ "(R)", "Malformed Color String: (R)" },
		{ "(R=1, G=2)", "Unexpected Color Property:  G" },
		{ "(r=1)", "Unexpected Color Property: r" },
		{ "(X=bad)", "stoi (value = bad)" }, // the number is checked before the key
	};
	for (const Case& c : cases)
		EXPECT_EQ(ErrorOf([&] { ParseColorSetting(c.Text); }), c.Error) << c.Text;
}

TEST(SettingValueTest, ColorParserInRangeRefusesComponentsOutsideAByte)
{
	// The bounds themselves are colours; one past them is refused where the plain parser wraps.
	EXPECT_EQ(ParseColorSettingInRange("(R=0,G=255,B=128,A=255)"), Color(0, 255, 128, 255));
	EXPECT_EQ(ParseColorSettingInRange("(R=1)"), Color(1, 0, 0, 0));
	struct Case
	{
		std::string Text;
		std::string Error;
	};
	// The message names the component with its value and then quotes the whole text, so a bad
	// entry is found even among good ones.
	const Case cases[] =
	{
		{ "(R=300)", "Color component out of range: R=300 in (R=300)" },
		{ "(R=1,G=256,B=0)", "Color component out of range: G=256 in (R=1,G=256,B=0)" },
		{ "(A=-1)", "Color component out of range: A=-1 in (A=-1)" },
		{ "(R=1,,G=2)", "Malformed Color String: (R=1,,G=2)" }, // the plain parser's errors stay
		{ "(X=bad)", "stoi (value = bad)" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(ErrorOf([&] { ParseColorSettingInRange(c.Text); }), c.Error) << c.Text;
}

TEST(SettingValueTest, GettersGoThroughTheTextForm)
{
	TempFolder folder;
	WriteTestFile(folder.Path("test.ini"),
		"[S]\nInt=12\nByte=300\nFloat=1.5\nBool=true\nHz=22050Hz\nColor=(G=7)\nText=hello world\nEmpty=\nBad=x\n");
	IniFile ini(folder.Path("test.ini"));
	EXPECT_EQ(GetIntSetting(ini, "S", "Int", 0), 12);
	EXPECT_EQ(GetByteSetting(ini, "S", "Byte", 0), 44);
	EXPECT_FLOAT_EQ(GetFloatSetting(ini, "S", "Float", 0), 1.5f);
	EXPECT_TRUE(GetBoolSetting(ini, "S", "Bool", false));
	EXPECT_EQ(GetHzSetting(ini, "S", "Hz", 0), 22050);
	EXPECT_EQ(GetColorSetting(ini, "S", "Color", Color()), Color(0, 7, 0, 0));
	EXPECT_EQ(GetStringSetting(ini, "S", "Text", ""), "hello world");

	// Missing keys, value numbers and empty values give the default after a trip through its text.
	EXPECT_FALSE(GetBoolSetting(ini, "S", "Missing", false));
	// The last argument picks a value number under the key. Int has a single value, number 0, so
	// number 1 is missing and the default 5 comes back.
	EXPECT_EQ(GetIntSetting(ini, "S", "Int", 5, 1), 5);
	EXPECT_EQ(GetHzSetting(ini, "S", "Empty", 44100), 44100);
	// The default is printed with six decimals, as "0.000000", and parsed again, so a value this
	// small is lost.
	EXPECT_EQ(GetFloatSetting(ini, "S", "Missing", 0.0000001f), 0.0f);
	EXPECT_EQ(GetColorSetting(ini, "Missing", "Color", Color(1, 2, 3, 4)), Color(1, 2, 3, 4));
	EXPECT_EQ(GetStringSetting(ini, "S", "Empty", "d"), "d");

	// A stored text that does not parse is an error, not the default.
	EXPECT_EQ(ErrorOf([&] { GetIntSetting(ini, "S", "Bad", 3); }), "stoi (value = x)");
}

TEST(SettingValueTest, ProbeReportsTheColorError)
{
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "setting", "color", "(R=1, G=2)" });
	EXPECT_EQ(result.ExitCode, 1);
	// Only the first line is compared, since call stacks follow the message.
	EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "Unexpected Color Property:  G");

	result = RunProbe(VE_PROBE_PATH, { "setting", "color", "(B=3)" });
	EXPECT_EQ(result.Out, "(R=0,G=0,B=3,A=0)\n");
}
