#include "Debugger/Commandlet.h"
#include "Debugger/DebuggerApp.h"

void Commandlet::WriteLines(DebuggerApp* app, std::initializer_list<const char*> lines)
{
	for (const char* line : lines)
		app->Write(std::string(line) + NewLine());
}

void Commandlet::WriteUsageError(DebuggerApp* app, const std::string& problem, const std::string& syntax)
{
	app->Write(SetColor(91) + ConsoleSafeText(problem) + ". " + syntax + ResetColor() + NewLine());
}

bool Commandlet::CheckNumberArgument(DebuggerApp* app, const std::string& args, const std::string& what, const std::string& syntax)
{
	if (IsConsoleNumber(args))
		return true;
	WriteUsageError(app, args.empty() ? "A " + what + " number is needed" : "Not a " + what + " number: " + args, syntax);
	return false;
}

void Commandlet::WriteNotImplemented(DebuggerApp* app)
{
	app->Write("Not implemented" + NewLine());
}
