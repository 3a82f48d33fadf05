#include "Debugger/CompilerCommandlet.h"
#include "Compiler/ScriptFolder.h"
#include "Debugger/DebuggerApp.h"

#include <filesystem>
#include <system_error>

void CompilerCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (args.empty())
	{
		app->Write("Compile command expects a path to a folder with unrealscript files" + NewLine());
		return;
	}
	std::error_code error;
	if (!std::filesystem::is_directory(args, error))
	{
		WriteUsageError(app, "No such folder: " + args, "Syntax: cc <path to scripts directory>");
		return;
	}
	// The diagnostics quote file names and source text, so they pass the console filter.
	for (const uc::CompilerDiagnostic& diagnostic : uc::CompileScriptFolder(args))
		app->Write(ConsoleSafeText(uc::FormatDiagnostic(diagnostic)) + NewLine());
}

void CompilerCommandlet::OnPrintHelp(DebuggerApp* app)
{
	app->Write("cc <path to scripts directory>" + NewLine());
}
