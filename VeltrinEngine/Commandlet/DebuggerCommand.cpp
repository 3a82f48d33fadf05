/*
 * Passes the output, input and launch information requests of debugger commands to one installed
 * console, and builds the shared messages on top of Write. CommandConsole::Install has to run
 * before any of these calls.
 */
#include "Commandlet/DebuggerCommand.h"
#include "Commandlet/ConsoleText.h"
#include "Utils/Exception.h"

namespace
{
	CommandConsole* InstalledConsole = nullptr;

	CommandConsole& Console()
	{
		// Also reached after Install was given null, which takes the console away again.
		if (!InstalledConsole)
			Exception::Throw("No debugger console is running");
		return *InstalledConsole;
	}
}

void CommandConsole::Install(CommandConsole* console)
{
	// Only the pointer is kept, so the console must outlive its use here.
	InstalledConsole = console;
}

void DebuggerCommand::Write(DebuggerApp* app, const std::string& text)
{
	Console().Write(app, text);
}

std::string DebuggerCommand::ReadLine(DebuggerApp* app)
{
	return Console().ReadLine(app);
}

const GameLaunchInfo& DebuggerCommand::LaunchInfoOf(DebuggerApp* app)
{
	return Console().LaunchInfoOf(app);
}

void DebuggerCommand::WriteLines(DebuggerApp* app, std::initializer_list<const char*> lines)
{
	for (const char* line : lines)
		Write(app, std::string(line) + NewLine());
}

void DebuggerCommand::WriteUsageError(DebuggerApp* app, const std::string& problem, const std::string& syntax)
{
	// Only problem is escaped, since it can hold typed arguments; syntax is written unchanged.
	Write(app, SetColor(ConsoleColor::Red) + ConsoleSafeText(problem) + ". " + syntax + ResetColor() + NewLine());
}

bool DebuggerCommand::CheckNumberArgument(DebuggerApp* app, const std::string& args, const std::string& what, const std::string& syntax)
{
	if (IsConsoleNumber(args))
		return true;
	WriteUsageError(app, args.empty() ? "A " + what + " number is needed" : "Not a " + what + " number: " + args, syntax);
	return false;
}

void DebuggerCommand::WriteNotImplemented(DebuggerApp* app)
{
	Write(app, "Not implemented" + NewLine());
}
