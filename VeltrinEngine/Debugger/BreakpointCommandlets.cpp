#include "Debugger/BreakpointCommandlets.h"
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"
#include "Debugger/TraceCommandlets.h"
#include "VM/Frame.h"

#include <exception>

namespace
{
	// The breakpoint a number argument names; null (with the message) when there is none.
	Breakpoint* FindBreakpoint(DebuggerApp* app, int index)
	{
		if (index < 0 || static_cast<uint64_t>(index) >= Frame::Breakpoints.size())
		{
			app->Write("Breakpoint not found" + NewLine());
			return nullptr;
		}
		return &Frame::Breakpoints[static_cast<uint64_t>(index)];
	}

	const char* const BreakSyntax = "Syntax: break <package.class> <function> [state] [statement], or: break error";

	void SetEnabled(DebuggerApp* app, const std::string& args, bool enabled)
	{
		if (!DebuggerCommand::CheckNumberArgument(app, args, "breakpoint", enabled ? "Syntax: enable <breakpoint index>" : "Syntax: disable <breakpoint index>"))
			return;
		int index = ParseConsoleNumber(args);
		if (Breakpoint* breakpoint = FindBreakpoint(app, index))
		{
			breakpoint->Enabled = enabled;
			app->Write("Breakpoint #" + std::to_string(index) + (enabled ? " enabled" : " disabled") + NewLine());
		}
	}
}

void ListBreakpointsCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	for (uint64_t i = 0; i < Frame::Breakpoints.size(); i++)
	{
		const Breakpoint& breakpoint = Frame::Breakpoints[i];
		std::string state = breakpoint.State.IsNone() ? "None" : breakpoint.State.ToString();
		app->Write("#" + std::to_string(i) + ": " + ConsoleSafeText(breakpoint.Class.ToString()) + " " +
			ConsoleSafeText(breakpoint.Function.ToString()) + " " + ConsoleSafeText(state) + (breakpoint.Enabled ? "" : " [disabled]") + NewLine());
	}
}

void ListBreakpointsCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: breakpoints" });
}

void BreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (!app->HasEngine())
	{
		app->Write("Game must be running before breakpoints can be added" + NewLine());
		return;
	}
	Array<std::string> words = SplitString(args, ' ');
	if (words.size() == 1 && words[0] == "error")
	{
		Frame::BreakOnError = true;
		return;
	}
	// The class and the function are two words: "Package.Class.Function" is not a location.
	if (words.size() < 2)
	{
		WriteUsageError(app, words.empty() ? std::string("A class and a function are needed") : "A class and a function are needed, not " + words[0], BreakSyntax);
		return;
	}
	if (words.size() > 4)
	{
		WriteUsageError(app, "Too many arguments", BreakSyntax);
		return;
	}
	if (words.size() == 4 && !IsConsoleNumber(words[3]))
	{
		WriteUsageError(app, "Not a statement number: " + words[3], BreakSyntax);
		return;
	}

	NameString state = words.size() >= 3 ? NameString(words[2]) : NameString();
	int statement = words.size() == 4 ? ParseConsoleNumber(words[3]) : 0;
	uint64_t number = Frame::Breakpoints.size();
	bool added = false;
	try
	{
		added = Frame::AddBreakpoint(NameString(words[0]), NameString(words[1]), state, statement);
	}
	catch (const std::exception&)
	{
		// A package that fails to load is a location that does not exist.
		added = false;
	}
	if (added)
		app->Write("Added breakpoint #" + std::to_string(number) + NewLine());
	else if (words.size() == 2)
		app->Write("Could not add breakpoint: package/class/function not found" + NewLine());
	else
		app->Write("Could not add breakpoint: location not found" + NewLine());
}

void BreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: break <package.class> <function> [state] [statement]", "Syntax: break error", "Example: break Botpack.TeamGamePlus FindPlayerStart None 18" });
}

void WatchpointCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void WatchpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: watch <package> <class> <property>" });
}

void DeleteBreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (PassOnToDeleteTrace(app, args))
		return;
	if (!CheckNumberArgument(app, args, "breakpoint", "Syntax: delete <breakpoint index>"))
		return;
	int index = ParseConsoleNumber(args);
	if (FindBreakpoint(app, index))
		Frame::Breakpoints.erase(Frame::Breakpoints.begin() + index);
}

void DeleteBreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: delete <breakpoint index>" });
}

void ClearBreakpointsCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	Frame::Breakpoints.clear();
	while (!Frame::Tracepoints.empty())
		Frame::Tracepoints.pop_back();
	Frame::BreakOnError = false;
	app->Write("Removed all breakpoints and traces" + NewLine());
}

void ClearBreakpointsCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: clear" });
}

void EnableBreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (PassOnToEnableTrace(app, args))
		return;
	SetEnabled(app, args, true);
}

void EnableBreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: enable <breakpoint index>" });
}

void DisableBreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (PassOnToDisableTrace(app, args))
		return;
	SetEnabled(app, args, false);
}

void DisableBreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: disable <breakpoint index>" });
}
