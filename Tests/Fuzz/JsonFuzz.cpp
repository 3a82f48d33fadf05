// JSON parsing and writing: any text either parses or raises the parser's error, and the writer's text
// reads back to a value that writes the same text.

#include "FuzzSupport.h"

#include "Utils/JsonValue.h"

#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text(reinterpret_cast<const char*>(data), size);
	JsonValue value;
	try
	{
		value = JsonValue::Parse(text);
	}
	catch (const std::runtime_error&)
	{
		return 0;
	}

	// The writer replaces broken UTF-8 by '?', which may merge or reorder member names; from its own text
	// on, writing and reading change nothing.
	for (bool formatted : { false, true })
	{
		std::string written = JsonValue::Parse(value.ToJson(formatted)).ToJson(formatted);
		fuzz::Check(JsonValue::Parse(written).ToJson(formatted) == written, "written JSON reads back to the same text");
	}
	return 0;
}
