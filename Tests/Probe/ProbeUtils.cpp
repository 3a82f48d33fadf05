#include "Probe.h"

#include "Utils/Exception.h"
#include "Utils/JsonValue.h"
#include "Utils/Logger.h"
#include "Utils/NameString.h"
#include "Utils/SHA1.h"
#include "Utils/StrUtil.h"

#include <iostream>

namespace
{
	// Parses TEXT and prints it back in the formatted or the compact form.
	ProbeCommand JsonCommand(const std::string& name, bool formatted)
	{
		return { name, std::string("TEXT (parses the JSON text and prints it ") + (formatted ? "indented)" : "without white space)"),
			[name, formatted](const std::vector<std::string>& args)
			{
				if (args.size() != 1)
					ProbeUsageError("usage: ve_probe " + name + " TEXT");
				std::cout << JsonValue::Parse(args[0]).ToJson(formatted) << "\n";
				return 0;
			} };
	}
}

ProbeCommands GetUtilsProbeCommands()
{
	return {
		{ "names", "TEXT... (interns each text in a fresh table; prints its upper and exact index)",
			[](const std::vector<std::string>& args)
			{
				for (const std::string& text : args)
				{
					NameString name(text);
					std::cout << name.UpperIndex << " " << name.ExactIndex << "\n";
				}
				return 0;
			} },
		{ "parse-int", "TEXT (prints the number, or fails with the parse error)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() != 1)
					ProbeUsageError("usage: ve_probe parse-int TEXT");
				std::cout << ParseInt(args[0]) << "\n";
				return 0;
			} },
		{ "sha1", "FILE (prints the file's SHA-1 as 40 hex digits)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() != 1)
					ProbeUsageError("usage: ve_probe sha1 FILE");
				std::string digest = GetFileSHA1(args[0]);
				if (digest.empty())
					Exception::Throw("Could not open " + args[0]);
				std::cout << digest << "\n";
				return 0;
			} },
		JsonCommand("json-format", true),
		JsonCommand("json-compact", false),
		{ "log-save", "TXT JSON MESSAGE... (logs each message at time 0 and saves the log as text and as JSON)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() < 3)
					ProbeUsageError("usage: ve_probe log-save TXT JSON MESSAGE...");
				for (size_t i = 2; i < args.size(); i++)
					LogMessage(args[i]);
				Logger::Get().SaveText(args[0]);
				Logger::Get().SaveJson(args[1]);
				return 0;
			} },
		{ "log-load", "JSON (reads a JSON log and prints each line in its text form)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() != 1)
					ProbeUsageError("usage: ve_probe log-load JSON");
				for (const LogMessageLine& line : Logger::LoadJson(args[0]))
					std::cout << Logger::FormatLine(line) << "\n";
				return 0;
			} },
	};
}
