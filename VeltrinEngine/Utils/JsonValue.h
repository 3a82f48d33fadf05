#pragma once

#include "Utils/Array.h"

#include <cstdint>
#include <map>
#include <string>

enum class JsonType : int32_t
{
	Undefined = 0,
	Null = 1,
	Object = 2,
	Array = 3,
	Number = 4,
	Boolean = 5,
	String = 6
};

// One JSON value of any kind. Every value carries all parts; only the part selected by
// Type is meaningful. Values are made by setting Type and the matching part directly.
class JsonValue
{
public:
	JsonValue() = default;
	JsonValue(const std::string& text) : Type(JsonType::String), StringValue(text) {}
	JsonValue(const JsonValue& other) = default;
	JsonValue(JsonValue&& other) noexcept;
	JsonValue& operator=(const JsonValue& other) = default;
	JsonValue& operator=(JsonValue&& other) noexcept;

	// Parses the value at the start of the text; anything after it is ignored.
	static JsonValue Parse(const std::string& text);

	// The text of the value: indented objects when formatted, no white space otherwise.
	std::string ToJson(bool formatted) const;

	// Inserts or replaces the member `name` with a copy of `value`; Type is left alone.
	void Add(const std::string& name, const JsonValue& value);

	// Containers nested deeper than this are refused by the parser and the writer, so that
	// neither can run out of stack on hostile input.
	static constexpr int MaxDepth = 512;

	JsonType Type = JsonType::Undefined;
	Array<JsonValue> Items;
	std::map<std::string, JsonValue> Members;
	std::string StringValue;
	double NumberValue = 0.0;
	bool BoolValue = false;
};
