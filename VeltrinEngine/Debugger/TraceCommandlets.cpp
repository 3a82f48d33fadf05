/*
 * Adds, lists, switches and deletes traces, which are hooks on script functions kept in
 * Frame::Tracepoints. Adding one parses the typed function path into a filter and a function name,
 * then picks a hook that logs the callstack, breaks, or prints a property of the called object.
 * The other commands address a trace by its position in that list, and all their number lookups go
 * through FindTrace. The breakpoint commands reach them through the PassOnTo functions, which
 * strip the leading word "trace".
 */
#include "Debugger/TraceCommandlets.h"
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"
#include "Debugger/PrintCommandlets.h"
#include "Debugger/ScriptValues.h"
#include "UObject/UClass.h"
#include "UObject/UObject.h"
#include "UObject/UProperty.h"
#include "Utils/Logger.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"

#include <utility>

namespace
{
	// What every hook keeps of the function path: the object filter and the function's name as typed.
	struct TraceTarget
	{
		// The path must not be empty, as its last part is read; OnCommand checks this first.
		// "Door.Touch" gives the filter Door and the function text Touch, while "Touch" alone sets
		// no filter.
		explicit TraceTarget(const Array<std::string>& path)
			: HasFilter(path.size() >= 2), Filter(path.size() >= 2 ? NameString(path[0]) : NameString()), FunctionText(path.back())
		{
		}

		// A path of two or more parts names the object, or its own class, that the function is called on.
		bool Matches(const UObject* object) const
		{
			if (!HasFilter)
				return true;
			// The class name is compared for equality only, so naming a base class does not match
			// objects of a derived one.
			return object->Name == Filter || object->GetClassName() == Filter;
		}

		bool HasFilter;
		NameString Filter;
		std::string FunctionText;
	};

	// The value at the end of a property path from the called object; the row names the called object.
	void PrintTracedProperty(DebuggerApp* app, UObject* called, const Array<NameString>& path)
	{
		// Walks one object per part: for "Owner.Health" the first round follows the reference
		// Owner and the second prints Health from the object found there.
		UObject* current = called;
		for (uint64_t part = 0; part < path.size(); part++)
		{
			bool last = part + 1 == path.size();
			const UProperty* prop = FindPathProperty(current, path[part], last);
			// A part that cannot be resolved ends the walk without output, so such a trace stays
			// quiet instead of reporting on each call.
			if (!prop)
				return;
			ScriptValueBlock block = ObjectValues(current);
			if (last)
			{
				// The text is made before the first cell is written, so an exception while reading
				// the value leaves no half row behind.
				std::string value = PropertyElementText(block, prop);
				TraceCommandlet::PrintValue(app, called->Name.ToString(), called->GetClassName().ToString(), false);
				TraceCommandlet::PrintValue(app, prop->Name.ToString(), value, true);
				return;
			}
			current = ReferencedObject(block, prop);
			// A None on the way has nothing further to read.
			if (!current)
				return;
		}
	}

	// The trace command of a breakpoint command's word takes "trace N" typed after it.
	template<typename TraceCommand>
	bool PassOnToTrace(DebuggerApp* app, const std::string& args)
	{
		// Matches the bare word or the word followed by a space, so "tracer 3" is refused. False
		// tells the caller that the arguments are its own to handle.
		if (args != "trace" && args.rfind("trace ", 0) != 0)
			return false;
		// The search begins just after the five letters of "trace": "trace  3" passes on "3", and
		// "trace" alone passes on empty arguments, which the trace command then judges itself.
		size_t start = args.find_first_not_of(' ', 5);
		TraceCommand().OnCommand(app, start == std::string::npos ? std::string() : args.substr(start));
		return true;
	}

	Tracepoint* FindTrace(DebuggerApp* app, const std::string& args, int& index)
	{
		// Negative and too large numbers are both turned away before the index is used.
		index = ParseConsoleNumber(args);
		if (index < 0 || static_cast<uint64_t>(index) >= Frame::Tracepoints.size())
		{
			app->Write("Trace not found" + NewLine());
			return nullptr;
		}
		// Points into the list itself, so it must not be kept across an add or a delete.
		return &Frame::Tracepoints[static_cast<uint64_t>(index)];
	}

	void SetEnabled(DebuggerApp* app, const std::string& args, bool enabled)
	{
		// Arguments that fail the check end the command before any trace is looked up.
		if (!DebuggerCommand::CheckNumberArgument(app, args, "trace", enabled ? "Syntax: enable trace <trace index>" : "Syntax: disable trace <trace index>"))
			return;
		int index = 0;
		if (Tracepoint* trace = FindTrace(app, args, index))
		{
			trace->Enabled = enabled;
			app->Write("Trace #" + std::to_string(index) + (enabled ? " enabled" : " disabled") + NewLine());
		}
	}
}

bool PassOnToDeleteTrace(DebuggerApp* app, const std::string& args)
{
	return PassOnToTrace<DeleteTraceCommandlet>(app, args);
}

bool PassOnToEnableTrace(DebuggerApp* app, const std::string& args)
{
	return PassOnToTrace<EnableTraceCommandlet>(app, args);
}

bool PassOnToDisableTrace(DebuggerApp* app, const std::string& args)
{
	return PassOnToTrace<DisableTraceCommandlet>(app, args);
}

void ListTracesCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	for (uint64_t i = 0; i < Frame::Tracepoints.size(); i++)
	{
		// The number shown is the current position in the list, which is what the delete, enable
		// and disable commands expect.
		const Tracepoint& trace = Frame::Tracepoints[i];
		app->Write("#" + std::to_string(i) + ": " + ConsoleSafeText(trace.Function.ToString()) + (trace.Enabled ? "" : " [disabled]") + NewLine());
	}
}

void ListTracesCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: traces" });
}

void TraceCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (!app->HasEngine())
	{
		app->Write("Game must be running before traces can be added" + NewLine());
		return;
	}
	// One word asks for the callstack, two words for a break or a property; any other count prints
	// the help.
	Array<std::string> words = SplitString(args, ' ');
	Array<std::string> functionPath = words.empty() ? Array<std::string>() : SplitString(words[0], '.');
	// A path of dots alone names no function.
	if ((words.size() != 1 && words.size() != 2) || functionPath.empty())
	{
		OnPrintHelp(app);
		return;
	}

	TraceTarget target(functionPath);
	NameString function(functionPath.back());
	// Each hook captures its data by value because it is called long after this command and its
	// locals are gone.
	std::function<void(UFunction*, UObject*, const ArrayView<ExpressionValue>&)> hook;
	if (words.size() == 1)
	{
		hook = [target](UFunction*, UObject* object, const ArrayView<ExpressionValue>&) {
			if (!target.Matches(object))
				return;
			LogMessage("Trace hit for " + target.FunctionText);
			LogMessage(Frame::GetCallstack());
		};
	}
	else if (Array<std::string> parts = SplitString(words[1], '.'); parts.size() == 1 && parts[0] == "break")
	{
		// Only the exact second word "break" selects this hook; any other second word is read as a
		// property path.
		hook = [target](UFunction*, UObject* object, const ArrayView<ExpressionValue>&) {
			if (target.Matches(object))
				Frame::Break();
		};
	}
	else
	{
		Array<NameString> propertyPath;
		for (const std::string& part : parts)
			propertyPath.push_back(NameString(part));
		// The app is held as a plain pointer, so it has to outlive the tracepoint.
		hook = [target, propertyPath = std::move(propertyPath), app](UFunction*, UObject* object, const ArrayView<ExpressionValue>&) {
			if (target.Matches(object) && !propertyPath.empty())
				PrintTracedProperty(app, object, propertyPath);
		};
	}

	// Taken before the add, when the count equals the index of an entry appended at the end: with
	// two traces present the new one is #2.
	uint64_t number = Frame::Tracepoints.size();
	Frame::AddTracepoint(function, std::move(hook));
	app->Write("Added trace #" + std::to_string(number) + NewLine());
}

void TraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: trace <function>              - Print callstack when called", "        trace <function> <property>   - Print variable when called ", "        trace <function> break        - Break debugger when called " });
}

void TraceCommandlet::PrintValue(DebuggerApp* app, const std::string& name, const std::string& value, bool endOfRow)
{
	// Goes through the print command's row writer, so traced values are laid out like printed
	// ones.
	PrintCommandlet::PrintNameValue(app, name, value, endOfRow);
}

void DeleteTraceCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (!CheckNumberArgument(app, args, "trace", "Syntax: delete trace <trace index>"))
		return;
	int index = 0;
	// Later traces move down by one: after deleting #1 of three, the former #2 answers to #1. The
	// pointer from FindTrace serves only as a found test here, since the erase needs the index.
	if (FindTrace(app, args, index))
		Frame::Tracepoints.erase(Frame::Tracepoints.begin() + index);
}

void DeleteTraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: delete <trace index>" });
}

void EnableTraceCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	SetEnabled(app, args, true);
}

void EnableTraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: enable <trace index>" });
}

void DisableTraceCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	SetEnabled(app, args, false);
}

void DisableTraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: disable <trace index>" });
}
