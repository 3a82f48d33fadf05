#include "Utils/Logger.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/JsonValue.h"
#include "Utils/ScriptStack.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace
{
	// Lookups take the text as it is given, so a repeated report neither allocates nor copies.
	struct TextHash
	{
		using is_transparent = void;
		size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
	};
	using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

	// The texts said once during the run: unimplemented reports, and the keys of LogOnce.
	TextSet& UnimplementedTexts()
	{
		static TextSet texts;
		return texts;
	}

	TextSet& OnceKeys()
	{
		static TextSet keys;
		return keys;
	}

	// The render devices' validation messages arrive on the driver's threads: lines are appended one
	// message at a time. Recursive, so that a line callback may log again.
	std::recursive_mutex& LogMutex()
	{
		static std::recursive_mutex mutex;
		return mutex;
	}

	// The log time as a JSON number: the shortest decimal that reads back as the same float, so
	// that the JSON form shows 12.3 as 12.300000 rather than the float's full binary expansion.
	JsonValue TimeValue(float time)
	{
		JsonValue value;
		value.Type = JsonType::Number;
		value.NumberValue = time;
		if (std::isfinite(time))
		{
			char text[64];
			char* end = std::to_chars(text, text + sizeof(text), time).ptr;
			std::from_chars(text, end, value.NumberValue);
		}
		return value;
	}

	// A saved time read back into a float; null stands for a time that had no JSON form.
	bool ReadTime(const JsonValue& value, float& time)
	{
		if (value.Type == JsonType::Null)
		{
			time = std::numeric_limits<float>::quiet_NaN();
			return true;
		}
		if (value.Type != JsonType::Number)
			return false;
		double number = value.NumberValue;
		if (std::fabs(number) > std::numeric_limits<float>::max())
			time = number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
		else
			time = float(number);
		return true;
	}
}

Logger& Logger::Get()
{
	static Logger logger;
	return logger;
}

void Logger::Log(const std::string& message)
{
	std::lock_guard<std::recursive_mutex> lock(LogMutex());
	std::string source = ScriptStack::CurrentSource();
	size_t start = 0;
	while (true)
	{
		size_t end = message.find('\n', start);
		size_t lineEnd = end == std::string::npos ? message.size() : end;
		size_t length = lineEnd - start;
		if (length > 0 && message[lineEnd - 1] == '\r')
			length--;

		LogMessageLine& line = Lines.emplace_back();
		line.Time = Time;
		line.Source = source;
		line.Text = message.substr(start, length);
		if (LineCallback)
			LineCallback(line);

		if (end == std::string::npos)
			break;
		start = end + 1;
	}
}

void Logger::LogUnimplemented(std::string_view text)
{
	std::lock_guard<std::recursive_mutex> lock(LogMutex());
	TextSet& texts = UnimplementedTexts();
	if (texts.find(text) != texts.end())
		return;
	texts.emplace(text);
	Log("Unimplemented: " + std::string(text));
}

void Logger::LogOnce(std::string_view key, const std::string& message)
{
	std::lock_guard<std::recursive_mutex> lock(LogMutex());
	TextSet& keys = OnceKeys();
	if (keys.find(key) != keys.end())
		return;
	keys.emplace(key);
	Log(message);
}

void Logger::Reset()
{
	std::lock_guard<std::recursive_mutex> lock(LogMutex());
	Lines.clear();
	Time = 0.0f;
	LineCallback = nullptr;
	UnimplementedTexts().clear();
	OnceKeys().clear();
}

std::string Logger::FormatLine(const LogMessageLine& line)
{
	char time[64];
	std::snprintf(time, sizeof(time), "%f", double(line.Time));
	std::string text = "[";
	text += time;
	text += "] ";
	text += line.Source.empty() ? "<Veltrin Engine>" : line.Source;
	text += ": ";
	text += line.Text;
	return text;
}

void Logger::SaveText(const std::string& path) const
{
	std::string text;
	for (const LogMessageLine& line : Lines)
	{
		text += FormatLine(line);
		text += "\n";
	}
	File::WriteAllText(path, text);
}

void Logger::SaveJson(const std::string& path) const
{
	std::string text = "[";
	for (uint64_t i = 0; i < Lines.size(); i++)
	{
		const LogMessageLine& line = Lines[i];
		JsonValue entry;
		entry.Type = JsonType::Array;
		entry.Items.reserve(3);
		entry.Items.push_back(TimeValue(line.Time));
		entry.Items.push_back(JsonValue(line.Source));
		entry.Items.push_back(JsonValue(line.Text));
		text += "\n";
		text += entry.ToJson(false);
		if (i + 1 < Lines.size())
			text += ",";
	}
	text += "\n]\n";
	File::WriteAllText(path, text);
}

Array<LogMessageLine> Logger::LoadJson(const std::string& path)
{
	JsonValue log = JsonValue::Parse(File::ReadAllText(path));
	if (log.Type != JsonType::Array)
		Exception::Throw("Not a JSON log: " + path);

	Array<LogMessageLine> lines;
	lines.reserve(log.Items.size());
	for (const JsonValue& entry : log.Items)
	{
		LogMessageLine line;
		bool valid = entry.Type == JsonType::Array && entry.Items.size() >= 3 && ReadTime(entry.Items[0], line.Time) &&
			entry.Items[1].Type == JsonType::String && entry.Items[2].Type == JsonType::String;
		if (!valid)
			Exception::Throw("Malformed entry " + std::to_string(lines.size()) + " in JSON log " + path);
		line.Source = entry.Items[1].StringValue;
		line.Text = entry.Items[2].StringValue;
		lines.push_back(std::move(line));
	}
	return lines;
}

void LogMessage(const std::string& message)
{
	Logger::Get().Log(message);
}

void LogUnimplemented(std::string_view text)
{
	Logger::Get().LogUnimplemented(text);
}
