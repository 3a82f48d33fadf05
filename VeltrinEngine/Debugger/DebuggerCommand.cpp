/*
 * Links console commands to the running application: the helpers take the DebuggerApp they act on
 * and hold no state of their own. Output, requested lines and launch information pass straight
 * through.
 */
#include "Debugger/DebuggerCommand.h"
#include "Debugger/DebuggerApp.h"

void DebuggerCommand::Write(DebuggerApp* app, const std::string& text)
{
	app->Write(text);
}

std::string DebuggerCommand::ReadLine(DebuggerApp* app)
{
	return app->ReadLine();
}

const GameLaunchInfo& DebuggerCommand::LaunchInfoOf(DebuggerApp* app)
{
	return app->LaunchInfo;
}

void DebuggerCommand::WriteLines(DebuggerApp* app, std::initializer_list<const char*> lines)
{
	for (const char* line : lines)
		app->Write(std::string(line) + NewLine());
}

void DebuggerCommand::WriteUsageError(DebuggerApp* app, const std::string& problem, const std::string& syntax)
{
	app->Write(SetColor(91) + ConsoleSafeText(problem) + ". " + syntax + ResetColor() + NewLine());
}

// With "frame" as the subject, a refused empty argument gives "A frame number is needed" and a
// refused "x" gives "Not a frame number: x", each followed by the syntax.
bool DebuggerCommand::CheckNumberArgument(DebuggerApp* app, const std::string& args, const std::string& what, const std::string& syntax)
{
	if (IsConsoleNumber(args))
		return true;
	WriteUsageError(app, args.empty() ? "A " + what + " number is needed" : "Not a " + what + " number: " + args, syntax);
	return false;
}

void DebuggerCommand::WriteNotImplemented(DebuggerApp* app)
{
	app->Write("Not implemented" + NewLine());
}
