#pragma once

#include "Utils/Array.h"

#include <string>
#include <vector>

// The arguments a program was started with: options ("--name" or "--name=value", and the one-letter
// aliases "-n" or "-n=value") and positional arguments (game folders). "--" alone ends the options.
class CommandLine
{
public:
	struct Option
	{
		std::string Name;
		std::string Value;
		bool HasValue = false;
	};

	static CommandLine Parse(const Array<std::string>& args);

	// The option given under its name or its alias, the last one when given several times; null when absent.
	const Option* FindOption(const std::string& name, const std::string& alias) const;

	std::vector<std::string> Positional;
	std::vector<Option> Options;

	// The command line of the running program, which game detection reads; an empty one when none is set.
	static const CommandLine& Current();
	static void SetCurrent(const CommandLine* commandLine);
};

// What the game programs take on their command line, checked before anything else runs.
namespace CommandLineCheck
{
	// The first fault of a command line as one line for the user: an option the program does not take
	// (the options of both programs, and extraOptions), a value that does not parse ("--engineversion=abc").
	// Empty when there is none.
	std::string FindFault(const CommandLine& commandLine, const std::vector<std::string>& extraOptions = {});
	// "--help" or "-h".
	bool WantsHelp(const CommandLine& commandLine);
	// The usage text: "usage: " + program + its arguments, the folders it reads, the options (extraUsage
	// lines after the shared ones), each line ended.
	std::string Usage(const std::string& program, const std::string& extraUsage = {});
}

// Makes a command line the current one for the life of the scope, then restores the one before.
class CurrentCommandLineScope
{
public:
	explicit CurrentCommandLineScope(const CommandLine& commandLine);
	~CurrentCommandLineScope();
	CurrentCommandLineScope(const CurrentCommandLineScope&) = delete;
	CurrentCommandLineScope& operator=(const CurrentCommandLineScope&) = delete;

private:
	const CommandLine* Previous;
};
