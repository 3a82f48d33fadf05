/*
 * Builds the list of probe commands that exercise the utility code from the command line. An entry
 * holds a name, a help text and a lambda that takes the arguments, hands them to a parser, file
 * reader or library lookup, and prints what comes back as plain lines on standard output. Where a
 * command needs a certain number of arguments, its lambda tests the count first and indexes args
 * right afterwards, so the code depends on ProbeUsageError not returning.
 */
#include "Probe.h"

#include "ProgramRuntimeLibraries.h"

#include "Utils/Exception.h"
#include "Utils/IniFile.h"
#include "Utils/JsonValue.h"
#include "Utils/Logger.h"
#include "Utils/NameString.h"
#include "Utils/SHA1.h"
#include "Utils/SettingValue.h"
#include "Utils/StrUtil.h"
#include "Utils/URL.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <link.h>

namespace
{
	// Parses TEXT and prints it back in the formatted or the compact form.
	ProbeCommand JsonCommand(const std::string& name, bool formatted)
	{
		// Both captures are by value because the returned command outlives this call and its
		// parameters.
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

// Sections, keys and values in file order, one "Key=Value" line per value under each "[Section]".
static void DumpIni(const IniFile& ini)
{
	// A section without keys still prints its header, while a key without values prints nothing. A
	// key holding "a" and "b" gives two lines with the same key name.
	for (const IniFileSection& section : ini.GetSections())
	{
		std::cout << "[" << section.GetName() << "]\n";
		for (const IniFileKey& key : section.GetKeys())
		{
			for (const std::string& value : key.GetValues())
				std::cout << key.GetName() << "=" << value << "\n";
		}
	}
}

static void PrintURL(const URL& url)
{
	std::cout << "protocol=" << url.Protocol << "\n";
	std::cout << "host=" << url.Host << "\n";
	std::cout << "port=" << url.Port << "\n";
	std::cout << "map=" << url.Map << "\n";
	std::cout << "portal=" << url.Portal << "\n";
	// A URL without options prints no option line at all, so the number of these lines is the
	// number of options.
	for (const std::string& option : url.Options)
		std::cout << "option=" << option << "\n";
	std::cout << "text=" << url.ToString() << "\n";
}

// Parses TEXT as a setting of TYPE and prints the value's text form.
static std::string RoundTripSetting(const std::string& type, const std::string& text)
{
	// Type names are compared exactly, so "Int" is not "int". The output is the normalised form
	// that the formatter gives, which may differ from the text that went in.
	if (type == "int")
		return IntSettingToString(ParseIntSetting(text));
	if (type == "byte")
		return ByteSettingToString(ParseByteSetting(text));
	if (type == "float")
		return FloatSettingToString(ParseFloatSetting(text));
	if (type == "bool")
		return BoolSettingToString(ParseBoolSetting(text));
	if (type == "hz")
		return HzSettingToString(ParseHzSetting(text));
	if (type == "color")
		return ColorSettingToString(ParseColorSetting(text));
	// A string setting has no parser or formatter here, so its text comes back unchanged.
	if (type == "string")
		return text;
	ProbeUsageError("unknown setting type: " + type + " (int, byte, float, bool, hz, color, string)");
	return {};
}

ProbeCommands GetUtilsProbeCommands()
{
	return {
		{ "loaded-libraries", "(prints \"library NAME\" for each shared library the probe has loaded, by file name)",
			[](const std::vector<std::string>& args)
			{
				if (!args.empty())
					ProbeUsageError("usage: ve_probe loaded-libraries");
				std::vector<std::string> names;
				// The callback is a plain C function pointer, so the lambda can't capture and the
				// vector travels through the data argument instead.
				dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
					// The main program is normally reported with an empty name and is skipped. For
					// the others the folder is cut off, so "/usr/lib/libm.so.6" is listed as
					// "libm.so.6".
					if (info->dlpi_name && *info->dlpi_name)
						static_cast<std::vector<std::string>*>(data)->push_back(std::filesystem::path(info->dlpi_name).filename().string());
					// Zero tells dl_iterate_phdr to go on; any other value would stop it after
					// this library.
					return 0;
				}, &names);
				for (const std::string& name : names)
					std::cout << "library " << name << "\n";
				return 0;
			} },
		{ "libraries", "(opens every table of run-time libraries: \"file SONAME PATH|missing\" per library as the start-up "
			"check finds it, then \"table SONAME[+SONAME...] loaded|missing WHAT...\" per table)",
			[](const std::vector<std::string>& args)
			{
				if (!args.empty())
					ProbeUsageError("usage: ve_probe libraries");
				std::vector<std::string> listed;
				for (const RuntimeLibraryUse& use : ProgramRuntimeLibraries())
				{
					for (const char* soname : use.Sonames)
					{
						// Tables may share a library. It gets one "file" line, at the place where
						// it is first met, and the vector keeps that order.
						if (std::find(listed.begin(), listed.end(), soname) != listed.end())
							continue;
						listed.push_back(soname);
						std::string path = FindRuntimeLibraryFile(soname);
						std::cout << "file " << soname << " " << (path.empty() ? "missing" : path) << "\n";
					}
				}
				// A second pass opens the tables, so all "file" lines stand before the first
				// "table" line.
				for (const RuntimeLibraryUse& use : ProgramRuntimeLibraries())
				{
					std::string names;
					// Two names "a" and "b" become "a+b"; the separator is left out while the text
					// is still empty.
					for (const char* soname : use.Sonames)
						names += (names.empty() ? "" : "+") + std::string(soname);
					// Open returns the things it could not find, and an empty list is what counts
					// as loaded.
					std::vector<std::string> missing = use.Open();
					std::cout << "table " << names << (missing.empty() ? " loaded" : " missing");
					for (const std::string& what : missing)
						std::cout << " " << what;
					std::cout << "\n";
				}
				return 0;
			} },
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
				// An empty file still has a 40-digit digest, so an empty string can stand for a
				// file that could not be read.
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
				// The first two arguments are the output paths, so messages begin at index 2; the
				// count check guarantees at least one.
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
		{ "ini-set-merge", "FILE SECTION KEY INDEX VALUE (sets one value and merges it into the file)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() != 5)
					ProbeUsageError("usage: ve_probe ini-set-merge FILE SECTION KEY INDEX VALUE");
				IniFile ini(args[0]);
				// The command line gives INDEX before VALUE, but SetValue takes the value first,
				// hence args[4] ahead of args[3].
				ini.SetValue(NameString(args[1]), NameString(args[2]), args[4], ParseInt(args[3]));
				ini.Save();
				return 0;
			} },
		{ "ini-dump", "FILE [SAVEAS] (prints sections, keys and values in file order; SAVEAS: saves a copy first)",
			[](const std::vector<std::string>& args)
			{
				if (args.empty() || args.size() > 2)
					ProbeUsageError("usage: ve_probe ini-dump FILE [SAVEAS]");
				IniFile ini(args[0]);
				// The dump below prints the object in memory and does not read the saved copy
				// back.
				if (args.size() == 2)
					ini.SaveAs(args[1]);
				DumpIni(ini);
				return 0;
			} },
		{ "url", "TEXT [TARGET] (prints the parsed fields and the text form; TARGET: of TARGET merged over TEXT)",
			[](const std::vector<std::string>& args)
			{
				if (args.empty() || args.size() > 2)
					ProbeUsageError("usage: ve_probe url TEXT [TARGET]");
				URL url(args[0]);
				// With a TARGET, the first URL is the base and the second is laid over it; without
				// one, the parsed text is printed by itself.
				PrintURL(args.size() == 2 ? URL(url, URL(args[1])) : url);
				return 0;
			} },
		{ "setting", "TYPE TEXT (parses a setting of type int, byte, float, bool, hz, color or string; prints its text form)",
			[](const std::vector<std::string>& args)
			{
				if (args.size() != 2)
					ProbeUsageError("usage: ve_probe setting TYPE TEXT");
				std::cout << RoundTripSetting(args[0], args[1]) << "\n";
				return 0;
			} },
	};
}
