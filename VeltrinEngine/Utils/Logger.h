#pragma once

#include "Utils/Array.h"

#include <functional>
#include <string>
#include <string_view>

// One line of the log, stamped with the log time and the script code that was running.
struct LogMessageLine
{
	float Time = 0.0f;
	std::string Source; // the running script function, or the class of the only frame's object; empty when none
	std::string Text;   // one line of the message, without line end
};

// The process-wide log of the run, kept in memory.
class Logger
{
public:
	static Logger& Get();

	// Adds the message as lines: it is split at each '\n', and one '\r' before it is dropped.
	void Log(const std::string& message);

	// Logs "Unimplemented: " + text, only the first time that exact text is reported during the run.
	void LogUnimplemented(std::string_view text);

	// Logs the message only the first time that key is given during the run: for a condition worth one
	// line however often it comes. The one-argument form keys on the message itself.
	void LogOnce(std::string_view key, const std::string& message);
	void LogOnce(const std::string& message) { LogOnce(message, message); }

	// Starts the log of a new run in the same process: no lines, time 0, no line callback, and every
	// text said once (unimplemented reports, LogOnce) may be said again.
	void Reset();

	// The text form of a line: "[", the time with six decimals, "] ", the source or "<Veltrin Engine>", ": ", the text.
	static std::string FormatLine(const LogMessageLine& line);

	// Every line in its text form, each followed by "\n".
	void SaveText(const std::string& path) const;

	// A JSON array of [time, source, text] arrays, one entry per text line.
	void SaveJson(const std::string& path) const;

	// Reads a file written by SaveJson; the log itself is not changed.
	static Array<LogMessageLine> LoadJson(const std::string& path);

	float Time = 0.0f; // the current log time; set by the frame loop
	Array<LogMessageLine> Lines; // every line of the run in the order added; never trimmed
	std::function<void(const LogMessageLine& line)> LineCallback; // called with each new line once stored

private:
	Logger() = default;
};

// Logger::Get().Log(message): the call used throughout the engine.
void LogMessage(const std::string& message);

// Logger::Get().LogUnimplemented(text).
void LogUnimplemented(std::string_view text);
