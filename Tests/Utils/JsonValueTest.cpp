/*
 * These tests check JsonValue from both ends: Parse turns text into a tree of values, and ToJson
 * turns a tree into compact or formatted text. Trees for the writer are mostly built by hand with
 * small helpers, so that its checks do not depend on the parser, while a few tests send a value
 * through both to show that it survives. Errors are compared by their first line, which ParseError
 * cuts out of the exception text. The last test repeats the main path through the probe program.
 */
#include "Utils/JsonValue.h"

#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{
	// The messages are compared as whole lines, so rewording one in the parser means changing it
	// here too.
	const std::string UnexpectedEnd = "Unexpected end of JSON data";
	const std::string UnexpectedCharacter = "Unexpected character in JSON data";
	const std::string InvalidEscape = "Invalid unicode escape";

	// The error text starts with the message line; the call stacks follow it.
	std::string ParseError(const std::string& text)
	{
		try
		{
			JsonValue::Parse(text);
		}
		catch (const std::runtime_error& e)
		{
			std::string what = e.what();
			// Without a line break, find returns npos and substr keeps the whole text.
			return what.substr(0, what.find('\n'));
		}
		// This equals none of the three messages, so malformed text that parses after all fails
		// the comparison.
		return "(no error)";
	}

	JsonValue Number(double value)
	{
		JsonValue v;
		v.Type = JsonType::Number;
		v.NumberValue = value;
		return v;
	}

	// The other fields keep their defaults, so a caller that wants a true Boolean has to set
	// BoolValue as well.
	JsonValue OfType(JsonType type)
	{
		JsonValue v;
		v.Type = type;
		return v;
	}

	// Builds from the inside out: depth 2 gives [[1]], and depth 0 the bare number.
	JsonValue Nested(int depth)
	{
		JsonValue value = Number(1);
		for (int i = 0; i < depth; i++)
		{
			JsonValue outer = OfType(JsonType::Array);
			// Moving passes the finished inner tree on. A copy would duplicate everything built so
			// far at each level.
			outer.Items.push_back(std::move(value));
			value = std::move(outer);
		}
		return value;
	}
}

TEST(JsonValueTest, ParsesEveryKind)
{
	JsonValue v = JsonValue::Parse(" {\"n\": null, \"t\": true, \"f\": false, \"num\": -12.5e1, \"s\": \"hi\", \"a\": [1, [], {}]}\t\r\n\f");
	ASSERT_EQ(v.Type, JsonType::Object);
	// The size is checked before the lookups, because a subscript on Members adds a missing name
	// as an undefined member instead of failing.
	ASSERT_EQ(v.Members.size(), 6u);
	EXPECT_EQ(v.Members["n"].Type, JsonType::Null);
	EXPECT_EQ(v.Members["t"].Type, JsonType::Boolean);
	EXPECT_TRUE(v.Members["t"].BoolValue);
	EXPECT_FALSE(v.Members["f"].BoolValue);
	EXPECT_EQ(v.Members["num"].Type, JsonType::Number);
	EXPECT_EQ(v.Members["num"].NumberValue, -125.0);
	EXPECT_EQ(v.Members["s"].Type, JsonType::String);
	EXPECT_EQ(v.Members["s"].StringValue, "hi");
	const JsonValue& a = v.Members["a"];
	ASSERT_EQ(a.Type, JsonType::Array);
	ASSERT_EQ(a.Items.size(), 3u);
	EXPECT_EQ(a.Items[0].NumberValue, 1.0);
	EXPECT_EQ(a.Items[1].Type, JsonType::Array);
	EXPECT_EQ(a.Items[1].Items.size(), 0u);
	EXPECT_EQ(a.Items[2].Type, JsonType::Object);
}

TEST(JsonValueTest, LenientForms)
{
	// A comma may stand before the closing bracket, but "[,]" is still an error, as the malformed
	// cases show.
	EXPECT_EQ(JsonValue::Parse("[1,2,]").Items.size(), 2u);
	EXPECT_EQ(JsonValue::Parse("[1 , 2 , ]").Items.size(), 2u);
	EXPECT_EQ(JsonValue::Parse("{\"a\":1,}").Members.size(), 1u);
	// Parse reads one value and ignores what follows it, so a caller cannot rely on it to notice
	// trailing text.
	EXPECT_EQ(JsonValue::Parse("1 2").NumberValue, 1.0);
	EXPECT_EQ(JsonValue::Parse("{}garbage").Type, JsonType::Object);
	EXPECT_TRUE(JsonValue::Parse("trueX").BoolValue);

	// The last of several equal names wins.
	JsonValue duplicate = JsonValue::Parse("{\"a\":1,\"b\":2,\"a\":3}");
	EXPECT_EQ(duplicate.Members.size(), 2u);
	EXPECT_EQ(duplicate.Members["a"].NumberValue, 3.0);

	// What strtod leaves of a scanned number is consumed all the same.
	const std::pair<const char*, double> numbers[] = { { "-", 0.0 }, { "1e", 1.0 }, { "01", 1.0 }, { "1.", 1.0 }, { "2E+2", 200.0 }, { "1e999", HUGE_VAL } };
	for (auto [text, expected] : numbers)
	{
		SCOPED_TRACE(text);
		// The number is wrapped in an array so that something must follow it. For "1e", strtod
		// stops after the 1; if the "e" were left over, the parser would meet it where it expects
		// ',' or ']' and raise.
		JsonValue v = JsonValue::Parse(std::string("[") + text + "]");
		ASSERT_EQ(v.Items.size(), 1u);
		EXPECT_EQ(v.Items[0].NumberValue, expected);
	}
}

TEST(JsonValueTest, MalformedInputRaisesOneOfThreeErrors)
{
	const std::pair<std::string, std::string> cases[] = {
		{ "", UnexpectedEnd },
		{ " \t\r\n", UnexpectedEnd },
		{ "?", UnexpectedCharacter },
		{ "\v1", UnexpectedCharacter }, // vertical tab is no white space
		{ "[", UnexpectedEnd },
		{ "[1", UnexpectedEnd },
		{ "[1,", UnexpectedEnd },
		{ "[1 2]", UnexpectedCharacter },
		{ "[,]", UnexpectedCharacter },
		{ "{", UnexpectedEnd },
		{ "{\"a\":1,", UnexpectedEnd },
		{ "{\"a\":1", UnexpectedEnd },
		{ "{\"a\"", UnexpectedEnd },
		{ "{\"a\":", UnexpectedEnd },
		{ "{a:1}", UnexpectedCharacter },
		{ "{\"a\" 1}", UnexpectedCharacter },
		{ "{\"a\":}", UnexpectedCharacter },
		{ "{\"a\":1 \"b\":2}", UnexpectedCharacter },
		{ "tru", UnexpectedCharacter },
		{ "fals", UnexpectedCharacter },
		{ "nul", UnexpectedCharacter },
		{ "nulL", UnexpectedCharacter },
		{ "\"", UnexpectedEnd },
		{ "\"abc", UnexpectedEnd },
		{ "\"a\\", UnexpectedEnd },
		{ "\"\\u12", UnexpectedEnd },
		{ "\"\\uZZZZ\"", InvalidEscape },
		{ "\"\\u00g0\"", InvalidEscape },
	};
	for (const auto& [text, expected] : cases)
	{
		SCOPED_TRACE(text);
		EXPECT_EQ(ParseError(text), expected);
	}
}

TEST(JsonValueTest, StringEscapes)
{
	const std::pair<std::string, std::string> cases[] = {
		{ "\"\\u00e9\"", "\xC3\xA9" },
		{ "\"\\u0041\\u07FF\\uFFFF\"", "A\xDF\xBF\xEF\xBF\xBF" },
		{ "\"\\u0000\"", std::string("\xC0\x80", 2) },
		{ "\"\\uD83D\\uDE00\"", "\xED\xA0\xBD\xED\xB8\x80" }, // each half encoded by itself
		{ "\"a\\qb\"", "ab" },                                  // unknown escape dropped
		{ "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t" },
		{ "\"\x01\xFF\n\"", "\x01\xFF\n" },                     // raw bytes are copied unchecked
	};
	for (const auto& [text, expected] : cases)
	{
		SCOPED_TRACE(text);
		EXPECT_EQ(JsonValue::Parse(text).StringValue, expected);
	}
}

TEST(JsonValueTest, NestingIsBounded)
{
	// For braces each level opens with a member, so depth 2 gives {"a":{"a":1}}.
	auto nestedText = [](int depth, char open, char close) {
		std::string text;
		for (int i = 0; i < depth; i++)
			text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
		text += "1";
		text.append(depth, close);
		return text;
	};
	EXPECT_NO_THROW(JsonValue::Parse(nestedText(JsonValue::MaxDepth, '[', ']')));
	EXPECT_NO_THROW(JsonValue::Parse(nestedText(JsonValue::MaxDepth, '{', '}')));
	// One level beyond the limit is reported as an unexpected character, although the text is well
	// formed.
	EXPECT_EQ(ParseError(nestedText(JsonValue::MaxDepth + 1, '[', ']')), UnexpectedCharacter);
	EXPECT_EQ(ParseError(nestedText(JsonValue::MaxDepth + 1, '{', '}')), UnexpectedCharacter);
	// A text of open brackets alone would otherwise give an unexpected end. Getting the other
	// message shows that the limit stops the parser before it reaches the end of the data.
	EXPECT_EQ(ParseError(std::string(1000000, '[')), UnexpectedCharacter);

	// The writer keeps the same limit as the parser, so what it writes is never too deep to be
	// read again.
	EXPECT_EQ(Nested(JsonValue::MaxDepth).ToJson(false), nestedText(JsonValue::MaxDepth, '[', ']'));
	try
	{
		Nested(JsonValue::MaxDepth + 1).ToJson(true);
		ADD_FAILURE() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(std::string(e.what()).substr(0, UnexpectedCharacter.size()), UnexpectedCharacter);
	}
}

TEST(JsonValueTest, WritesNumbers)
{
	const double inf = std::numeric_limits<double>::infinity();
	// Whole numbers in the range of a 32-bit int are written without a fraction; one step outside,
	// six decimals appear. Six decimals would turn 0.1 + 0.2 into 0.300000, which reads back as a
	// different double, so 17 digits are written instead. JSON has no infinity or NaN, hence null,
	// and negative zero loses its sign.
	const std::pair<double, std::string> cases[] = {
		{ 0.0, "0" },
		{ -0.0, "0" },
		{ -7.0, "-7" },
		{ 2147483647.0, "2147483647" },
		{ -2147483648.0, "-2147483648" },
		{ 2147483648.0, "2147483648.000000" },
		{ -2147483649.0, "-2147483649.000000" },
		{ 2.5, "2.500000" },
		{ 0.1, "0.100000" },
		{ 1e-7, "1e-07" },          // "%f" would write 0.000000
		{ 0.1 + 0.2, "0.30000000000000004" },
		{ inf, "null" },
		{ -inf, "null" },
		{ std::nan(""), "null" },
	};
	for (const auto& [value, expected] : cases)
	{
		SCOPED_TRACE(expected);
		EXPECT_EQ(Number(value).ToJson(false), expected);
	}

	// Every finite number reads back exactly.
	for (double value : { 1e300, -1e-300, 1.0 / 3.0, 123456789.125, 5e-324, 1.7976931348623157e308 })
	{
		// The list includes the smallest positive double, 5e-324, and the largest finite one. The
		// comparison is exact, without a tolerance.
		SCOPED_TRACE(value);
		EXPECT_EQ(JsonValue::Parse(Number(value).ToJson(false)).NumberValue, value);
	}
}

TEST(JsonValueTest, WritesStringsAsAscii)
{
	// U+1F600 lies beyond 16 bits: less 0x10000 it is 0xF600, whose upper and lower ten bits give
	// d83d and de00. An invalid byte becomes '?' and the character after it is kept. "\xFF" and
	// "A" are separate literals because a hex escape would take the A as another digit.
	const std::pair<std::string, std::string> cases[] = {
		{ "\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\"" },
		{ "\xC3\xA9", "\"\\u00e9\"" },
		{ "\xFF" "A", "\"?A\"" },
		{ "\"\\/", "\"\\\"\\\\/\"" },
		{ "\b\f\n\r\t\x01\x7F", "\"\\b\\f\\n\\r\\t\\u0001\x7F\"" },
		{ std::string("\xC0\x80", 2), "\"\\u0000\"" },
		{ "\xF8\x88\x80\x80\x80", "\"?\"" },                // beyond Unicode: no UTF-16 form
	};
	for (const auto& [text, expected] : cases)
	{
		SCOPED_TRACE(expected);
		EXPECT_EQ(JsonValue(text).ToJson(false), expected);
		EXPECT_EQ(JsonValue(text).ToJson(true), expected);
	}
}

TEST(JsonValueTest, FormattedAndCompactForms)
{
	// "b" is added before "a", so the expected texts also show that members are written in name
	// order.
	JsonValue object = OfType(JsonType::Object);
	JsonValue b = OfType(JsonType::Array);
	b.Items.push_back(Number(1));
	b.Items.push_back(Number(2));
	JsonValue a = OfType(JsonType::Object);
	JsonValue yes = OfType(JsonType::Boolean);
	yes.BoolValue = true;
	a.Add("x", yes);
	object.Add("b", b);
	object.Add("a", a);

	EXPECT_EQ(object.ToJson(true), "{\n  \"a\": {\n    \"x\": true\n  },\n  \"b\": [1, 2]\n}");
	EXPECT_EQ(object.ToJson(false), "{\"a\":{\"x\":true},\"b\":[1,2]}");

	// An empty object still breaks the line in the formatted form, but not in the compact one.
	EXPECT_EQ(OfType(JsonType::Object).ToJson(true), "{\n}");
	EXPECT_EQ(OfType(JsonType::Object).ToJson(false), "{}");
	EXPECT_EQ(JsonValue::Parse("{\"a\":{}}").ToJson(true), "{\n  \"a\": {\n  }\n}");
	// Arrays never break lines; objects inside them are indented from the array's indent.
	EXPECT_EQ(JsonValue::Parse("{\"a\":[{\"b\":1}]}").ToJson(true), "{\n  \"a\": [{\n    \"b\": 1\n  }]\n}");
}

TEST(JsonValueTest, UndefinedValuesNeverBreakTheText)
{
	// What becomes of an undefined value depends on its place: alone it writes nothing, as a
	// member it is left out together with its name, and in an array it becomes null so that later
	// items keep their positions.
	EXPECT_EQ(JsonValue().ToJson(false), "");

	JsonValue object = OfType(JsonType::Object);
	object.Add("kept", Number(1));
	object.Members["looked-up"]; // a lookup by subscript adds an undefined member
	EXPECT_EQ(object.ToJson(false), "{\"kept\":1}");
	EXPECT_EQ(object.ToJson(true), "{\n  \"kept\": 1\n}");

	JsonValue array = OfType(JsonType::Array);
	array.Items.push_back(JsonValue());
	array.Items.push_back(Number(2));
	EXPECT_EQ(array.ToJson(false), "[null,2]");
	EXPECT_EQ(JsonValue::Parse(array.ToJson(false)).Items.size(), 2u);
}

TEST(JsonValueTest, AddReplacesAndOrdersByName)
{
	JsonValue object = OfType(JsonType::Object);
	object.Add("z", Number(1));
	object.Add("a", JsonValue("text"));
	object.Add("z", JsonValue("replaced"));
	EXPECT_EQ(object.Type, JsonType::Object);
	EXPECT_EQ(object.ToJson(false), "{\"a\":\"text\",\"z\":\"replaced\"}");
	EXPECT_EQ(object.Members["z"].Type, JsonType::String);

	// A value added into itself is copied as it was before the call.
	object.Add("self", object);
	EXPECT_EQ(object.ToJson(false), "{\"a\":\"text\",\"self\":{\"a\":\"text\",\"z\":\"replaced\"},\"z\":\"replaced\"}");

	JsonValue plain;
	// Add leaves the type alone, so the caller has to make the value an object first, as OfType
	// does above.
	plain.Add("m", Number(1));
	EXPECT_EQ(plain.Type, JsonType::Undefined);
}

TEST(JsonValueTest, CopiesAreDeepAndMovesEmptyTheSource)
{
	JsonValue original = JsonValue::Parse("[\"s\", {\"k\": [1]}]");
	JsonValue copy = original;
	// The change is made three levels down, where a copy that shared its inner values would alter
	// the original as well.
	copy.Items[1].Members["k"].Items[0].NumberValue = 5;
	EXPECT_EQ(original.ToJson(false), "[\"s\",{\"k\":[1]}]");
	EXPECT_EQ(copy.ToJson(false), "[\"s\",{\"k\":[5]}]");

	JsonValue text("abc");
	text.NumberValue = 4;
	text.BoolValue = true;
	JsonValue moved = std::move(text);
	EXPECT_EQ(moved.StringValue, "abc");
	// A moved-from value keeps its type, number and flag; the string is what it gives up. Code
	// that reuses such a value cannot take the type as a sign of content.
	EXPECT_EQ(text.Type, JsonType::String);
	EXPECT_EQ(text.NumberValue, 4.0);
	EXPECT_TRUE(text.BoolValue);
	EXPECT_TRUE(text.StringValue.empty());

	JsonValue moveAssigned;
	moveAssigned = std::move(original);
	EXPECT_EQ(original.Items.size(), 0u);
	EXPECT_EQ(moveAssigned.Items.size(), 2u);
}

TEST(JsonValueTest, ProbePrintsBothForms)
{
	// The input combines a trailing comma, unsorted names and an escape. The escape is decoded on
	// reading and written as the same escape again, and the line end after the output is the
	// probe's.
	const std::string text = "{\"b\": [1, 2.5, \"\\u00e9\"], \"a\": {\"x\": true, \"y\": null},}";
	ProbeResult compact = RunProbe(VE_PROBE_PATH, { "json-compact", text });
	EXPECT_EQ(compact.ExitCode, 0);
	EXPECT_EQ(compact.Out, "{\"a\":{\"x\":true,\"y\":null},\"b\":[1,2.500000,\"\\u00e9\"]}\n");
	ProbeResult formatted = RunProbe(VE_PROBE_PATH, { "json-format", text });
	EXPECT_EQ(formatted.ExitCode, 0);
	EXPECT_EQ(formatted.Out, "{\n  \"a\": {\n    \"x\": true,\n    \"y\": null\n  },\n  \"b\": [1, 2.500000, \"\\u00e9\"]\n}\n");
	// Malformed input has to show in the exit code, so that a script calling the probe can tell it
	// from a result.
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "json-compact", "[1," }).ExitCode, 1);
}
