/*
 * Turns program arguments into options and positional texts, keeps a process-wide pointer to the
 * line in force, and checks a line against the options the programs take. Parse accepts any option
 * name without complaint; FindFault is what rejects unknown names and bad values, so it belongs
 * before code that relies on them.
 */
#include "Launcher/CommandLine.h"

#include <algorithm>

static const CommandLine* CurrentLine = nullptr;

CommandLine CommandLine::Parse(const Array<std::string>& args)
{
	CommandLine result;
	bool optionsEnded = false;
	for (const std::string& arg : args)
	{
		if (!optionsEnded && arg == "--")
		{
			optionsEnded = true;
			continue;
		}
		// Length of the prefix: 2 for "--game", 1 for "-g", 0 for "Games". A lone "-" counts as 0
		// and becomes positional.
		size_t dashes = arg.compare(0, 2, "--") == 0 ? 2 : (arg.size() > 1 && arg[0] == '-' ? 1 : 0);
		if (optionsEnded || dashes == 0 || arg.size() == dashes)
		{
			result.Positional.push_back(arg);
			continue;
		}
		Option option;
		// Only the first equals sign splits, so "--url=Map?Name=X" gives the name "url" and the
		// value "Map?Name=X". "--game=" has a value, though an empty one, which HasValue tells
		// apart from "--game".
		size_t equals = arg.find('=', dashes);
		option.Name = arg.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
		if (equals != std::string::npos)
		{
			option.Value = arg.substr(equals + 1);
			option.HasValue = true;
		}
		result.Options.push_back(std::move(option));
	}
	return result;
}

const CommandLine::Option* CommandLine::FindOption(const std::string& name, const std::string& alias) const
{
	// Walks backwards so that the last occurrence wins, whether it was given by name or by alias.
	for (auto it = Options.rbegin(); it != Options.rend(); ++it)
	{
		// An argument such as "--=x" parses to an empty name, which an omitted alias must not
		// match.
		if (it->Name == name || (!alias.empty() && it->Name == alias))
			return &*it;
	}
	return nullptr;
}

const CommandLine& CommandLine::Current()
{
	// Static, so the reference handed out stays valid after the call.
	static const CommandLine empty;
	return CurrentLine ? *CurrentLine : empty;
}

// Keeps the pointer without copying, so the line must outlive its time as the current one. Null
// brings back the empty line.
void CommandLine::SetCurrent(const CommandLine* commandLine)
{
	CurrentLine = commandLine;
}

CurrentCommandLineScope::CurrentCommandLineScope(const CommandLine& commandLine) : Previous(CurrentLine)
{
	CurrentLine = &commandLine;
}

// Scopes nest when they end in the reverse order of their creation, since each one restores the
// pointer it found.
CurrentCommandLineScope::~CurrentCommandLineScope()
{
	CurrentLine = Previous;
}

namespace
{
	// The options of both programs: name, alias, whether it takes a value.
	struct KnownOption
	{
		const char* Name;
		const char* Alias;
		bool Value;
	};
	const KnownOption SharedOptions[] = {
		{ "engineversion", "e", true },
		{ "game", "g", true },
		{ "url", "u", true },
		{ "noentrymap", "n", false },
		{ "help", "h", false },
	};

	// The dashes follow from the length of the name, not from what was typed: "--e=5" is reported
	// as "-e".
	std::string Written(const CommandLine::Option& option)
	{
		return (option.Name.size() == 1 ? "-" : "--") + option.Name;
	}

	// A whole decimal number above 0 that fits an int.
	bool IsVersionNumber(const std::string& text)
	{
		// Nine digits reach at most 999999999, which fits an int, so stoi cannot throw here. "000"
		// passes this test and is refused by the next one.
		if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
			return false;
		return std::stoi(text) > 0;
	}
}

// Goes through the options in the order given and returns at the first fault. Positional arguments
// are not looked at.
std::string CommandLineCheck::FindFault(const CommandLine& commandLine, const std::vector<std::string>& extraOptions)
{
	for (const CommandLine::Option& option : commandLine.Options)
	{
		const KnownOption* known = nullptr;
		for (const KnownOption& shared : SharedOptions)
		{
			if (option.Name == shared.Name || option.Name == shared.Alias)
				known = &shared;
		}
		if (!known)
		{
			// Extra options are accepted by name alone, with or without a value.
			if (std::find(extraOptions.begin(), extraOptions.end(), option.Name) != extraOptions.end())
				continue;
			return "Unknown option " + Written(option) + " (--help lists the options)";
		}
		if (known->Value && (!option.HasValue || option.Value.empty()))
			return Written(option) + " needs a value: " + Written(option) + "=" + (known->Name == std::string("engineversion") ? "VERSION" : "TEXT");
		if (!known->Value && option.HasValue)
			return Written(option) + " takes no value: " + Written(option) + "=" + option.Value;
		// Reached with a value that is not empty, as the check for a missing value came before.
		if (known->Name == std::string("engineversion") && !IsVersionNumber(option.Value))
			return "Malformed engine version " + Written(option) + "=" + option.Value + ": give a whole number, for example --engineversion=436";
	}
	return {};
}

bool CommandLineCheck::WantsHelp(const CommandLine& commandLine)
{
	return commandLine.FindOption("help", "h") != nullptr;
}

std::string CommandLineCheck::Usage(const std::string& program, const std::string& extraUsage)
{
	return "usage: " + program + " [GAME FOLDER...] [OPTIONS]\n"
		"\n"
		"Lists the games installed in the folders (the current folder when none is given): a folder whose System\n"
		"folder holds a game's executable, or a folder of such folders.\n"
		"\n"
		"options:\n"
		"  --engineversion=N, -e=N   the engine version (needed for a build the program does not know)\n"
		"  --game=TITLE, -g=TITLE    the game's title\n"
		"  --url=URL, -u=URL         the start URL (a map and its options)\n"
		"  --noentrymap, -n          skip the entry map\n"
		"  --help, -h                print this text\n" +
		extraUsage;
}
