#pragma once

#include <initializer_list>
#include <string>
#include <utility>

class DebuggerApp;
struct GameLaunchInfo;

// What a command reaches of the console that runs it: the console's output, its next typed line and the
// launch information of the game it debugs. The debugger installs its answers when its console starts.
class CommandConsole
{
public:
	virtual ~CommandConsole() = default;
	static void Install(CommandConsole* console);
	virtual void Write(DebuggerApp* app, const std::string& text) = 0;
	virtual std::string ReadLine(DebuggerApp* app) = 0;
	virtual const GameLaunchInfo& LaunchInfoOf(DebuggerApp* app) = 0;
};

// One command of the debugger console: its words, its line in the help list, what it does and its usage text.
class DebuggerCommand
{
public:
	virtual ~DebuggerCommand() = default;

	// Runs the command; args is the rest of the typed line after the word and the spaces following it.
	virtual void OnCommand(DebuggerApp* app, const std::string& args) = 0;
	// Writes the command's usage text (nothing for several commands).
	virtual void OnPrintHelp(DebuggerApp* app) = 0;

	// The answer to a mistake in the arguments: one line (in red) saying what is wrong, then the syntax line
	// of the command's help ("Syntax: ...").
	static void WriteUsageError(DebuggerApp* app, const std::string& problem, const std::string& syntax);
	// Whether args is a number (of a breakpoint, a trace: what); when it is not, the usage error says so.
	static bool CheckNumberArgument(DebuggerApp* app, const std::string& args, const std::string& what, const std::string& syntax);

	// What a command reaches of the console (through the installed CommandConsole): the console's output,
	// its next typed line, and the launch information of the game it debugs.
	static void Write(DebuggerApp* app, const std::string& text);
	static std::string ReadLine(DebuggerApp* app);
	static const GameLaunchInfo& LaunchInfoOf(DebuggerApp* app);

	std::string ShortName; // empty when the command has no short word
	std::string Name;
	std::string Description;

protected:
	DebuggerCommand(std::string shortName, std::string name, std::string description)
		: ShortName(std::move(shortName)), Name(std::move(name)), Description(std::move(description)) {}

	// Writes each line followed by a line end.
	static void WriteLines(DebuggerApp* app, std::initializer_list<const char*> lines);
	// The answer of a command whose behaviour is not built yet.
	static void WriteNotImplemented(DebuggerApp* app);
};
