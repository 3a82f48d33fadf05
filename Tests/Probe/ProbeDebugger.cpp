/*
 * Opens compiled script packages and prints, checks, calls or debugs the functions and states in
 * them. Commands on a plain package folder go through one helper that splits off the game options,
 * opens the folder and finds code by its dotted path; the game folder commands parse their own
 * options and open the packages from those. Whatever calls script or opens the console first puts
 * its package manager in a running scope, then makes objects and frames. Log lines and breaks
 * reach the output through global callbacks, which the console commands set for their run and
 * clear before their console object goes away.
 */
#include "Probe.h"

#include "Compiler/Compiler.h"
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"
#include "Engine.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/DebugFixtures.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UState.h"
#include "UObject/UTextBuffer.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/Bytecode.h"
#include "VM/Expression.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/PrintPrettyExpression.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <iostream>
#include <stdexcept>

namespace
{
	// The packages of a folder, for the game that --game and --build name.
	struct ProbeScripts
	{
		// The caller's rest vector is filled while Manager is being initialized, so its size can
		// be checked only in the body. Callers must construct this object before they read their
		// positional arguments: rest[0] is the folder, rest[1] the first package.
		ProbeScripts(const std::vector<std::string>& allArgs, std::vector<std::string>& rest, const std::string& usage)
			: Manager(OpenProbePackages(TakeProbeGameOptions(allArgs), rest, usage))
		{
			if (rest.size() < 2)
				ProbeUsageError(usage);
			Manager->ScanFolder(rest[0], "*.u");
		}

		// The first part of the path is the class and the remainder is searched within it: "A.B.C"
		// looks in class A for state B and its function C. The result is never null, because a
		// missing class or function throws.
		UStruct* FindCode(const std::string& package, const std::string& path)
		{
			Array<std::string> parts = SplitString(path, '.');
			if (parts.size() < 2 || parts.size() > 3)
				ProbeUsageError("expected CLASS.FUNCTION, CLASS.STATE or CLASS.STATE.FUNCTION: " + path);
			UClass* cls = Manager->GetPackage(NameString(package))->GetClass(NameString(parts[0]));
			if (!cls)
				throw std::runtime_error("No class " + parts[0] + " in package " + package);
			UStruct* code = FindProbeCode(cls, std::vector<std::string>(parts.begin() + 1, parts.end()));
			if (!code)
				throw std::runtime_error("No function or state " + path + " in package " + package);
			// Loaded here so that callers can read Code and its statements straight away.
			code->LoadNow();
			return code;
		}

		// Callers declare their RunningPackagesScope after this object, so the scope, which holds
		// the raw pointer, ends before the manager is destroyed.
		std::unique_ptr<PackageManager> Manager;
	};

	// The callback captures nothing and stays set after the command returns. Commands call this
	// before opening packages so that lines logged during the opening are printed too.
	void PrintLogLines()
	{
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cout << "log: " << line.Text << "\n"; };
	}

	int FixtureScripts(const std::vector<std::string>& args)
	{
		if (args.size() != 1)
			ProbeUsageError("usage: fixture-scripts DIR");
		WriteDebugFixtures(args[0]);
		// These names are listed by hand and do not come from WriteDebugFixtures, so a change to
		// the fixtures has to be made here as well.
		for (const char* file : { "Core.u", "DebugFixtures.u", "DebugBroken.u" })
			std::cout << "wrote " << (std::filesystem::path(args[0]) / file).string() << "\n";
		return 0;
	}

	// INDEX LINE TEXT for each statement of one function or state.
	int StatementLines(const std::vector<std::string>& allArgs)
	{
		const std::string usage = "usage: statement-lines [--game=NAME] [--build=N] PKGDIR PACKAGE CLASS.FUNCTION";
		PrintLogLines();
		std::vector<std::string> args;
		ProbeScripts scripts(allArgs, args, usage);
		if (args.size() != 3)
			ProbeUsageError(usage);
		UStruct* code = scripts.FindCode(args[1], args[2]);
		// A function or state without code prints nothing and still counts as success.
		if (!code->Code)
			return 0;
		const Array<Expression*>& statements = code->Code->Statements;
		for (size_t i = 0; i < statements.size(); i++)
			std::cout << i << " " << code->GetLineForStatement(statements[i]) << " " << PrintPrettyExpression::Text(statements[i]) << "\n";
		return 0;
	}

	// The functions and states with code that a class declares itself, with the functions of its states.
	std::vector<UStruct*> CodeOfClass(UClass* cls)
	{
		// A state comes directly before its own functions in the result, and children keep the
		// order in which ForEachChild visits them.
		std::vector<UStruct*> code;
		cls->ForEachChild([&](UField* child) {
			UStruct* s = dynamic_cast<UStruct*>(child);
			// Children of other kinds, for which s may be null, have to be dropped before s is
			// used below.
			if (!dynamic_cast<UFunction*>(child) && !dynamic_cast<UState*>(child))
				return;
			// Loading comes before the walk over a state's children and before callers look at the
			// code.
			s->LoadNow();
			code.push_back(s);
			if (dynamic_cast<UState*>(s))
			{
				s->ForEachChild([&](UField* inner) {
					if (UFunction* function = dynamic_cast<UFunction*>(inner))
					{
						function->LoadNow();
						code.push_back(function);
					}
				});
			}
		});
		return code;
	}

	// Classes includes the ones that failed to compile. Functions counts only code with at least
	// one statement in classes that compiled, so Mismatched can't exceed it.
	struct CheckTotals
	{
		int Classes = 0;
		int Failed = 0;
		int Functions = 0;
		int Mismatched = 0;
	};

	// Null stands for running past the end of the statement list and prints as "none".
	std::string KindText(const Expression* statement)
	{
		return statement ? GetExpressionKindName(statement->Kind) : "none";
	}

	// The class must be loaded and have script text, which the caller tests. The compile here
	// decides only whether the class counts as failed; the records that are compared come from
	// BuildDebugInfo of each function or state.
	void CheckClass(UClass* cls, const std::string& fullName, CheckTotals& totals)
	{
		totals.Classes++;
		uc::Compiler compiler;
		compiler.AddSource(cls->ScriptText->Text, cls->Name.ToString() + ".uc");
		if (!compiler.Compile())
		{
			totals.Failed++;
			std::string diagnostic = compiler.Diagnostics.empty() ? "no diagnostic" : uc::FormatDiagnostic(compiler.Diagnostics.front());
			std::cout << "failed " << fullName << ": " << diagnostic << "\n";
			// A failed class gets its "failed" line but no "class" line, and adds nothing to the
			// function counts.
			return;
		}
		int functions = 0;
		int mismatched = 0;
		for (UStruct* code : CodeOfClass(cls))
		{
			// Code without statements has nothing to compare and is left out of the count. It also
			// means statements[0] exists below.
			if (!code->Code || code->Code->Statements.empty())
				continue;
			functions++;
			const Array<Expression*>& statements = code->Code->Statements;
			const std::vector<uc::StatementDebugInfo>* records = code->BuildDebugInfo();
			std::string key = fullName + "." + code->GetDebugInfoKey().ToString();
			// No records at all counts as a mismatch at the first statement.
			if (!records)
			{
				mismatched++;
				std::cout << "mismatch " << key << " at 0: record none statement " << KindText(statements[0]) << "\n";
				continue;
			}
			UStruct::RecordAlignment alignment = UStruct::AlignRecords(*records, statements);
			if (alignment.Agrees(records->size(), statements.size()))
				continue;
			mismatched++;
			// The two positions are separate counts: used indexes the first record left over,
			// agreeing the first statement without a line. With 3 of 5 records used and 4 of 6
			// statements agreeing, the line says "at 4" and shows record 3 and statement 4, both
			// counted from 0. A side that has run out prints "none".
			size_t used = alignment.RecordsUsed, agreeing = alignment.Lines.size();
			std::string record = used < records->size()
				? std::string(uc::GetStatementKindName((*records)[used].Kind)) + " " + std::to_string((*records)[used].Line) : "none";
			std::cout << "mismatch " << key << " at " << agreeing << ": record " << record << " statement "
				<< KindText(agreeing < statements.size() ? statements[agreeing] : nullptr) << "\n";
		}
		totals.Functions += functions;
		totals.Mismatched += mismatched;
		std::cout << "class " << fullName << " functions " << functions << " mismatched " << mismatched << "\n";
	}

	// Compiles the script text of every class of the packages and holds each function's records against its
	// loaded statements.
	int DebugInfoCheck(const std::vector<std::string>& allArgs)
	{
		const std::string usage = "usage: debuginfo-check [--game=NAME] [--build=N] PKGDIR PACKAGE...";
		// The check reports what it finds itself; the lookups' own log lines are not wanted here.
		Logger::Get().LineCallback = nullptr;
		std::vector<std::string> args;
		ProbeScripts scripts(allArgs, args, usage);
		// Set up before any class is loaded or compiled, and kept until the totals are printed.
		RunningPackagesScope running(scripts.Manager.get());
		CheckTotals totals;
		// Starts at 1 because args[0] is the package folder.
		for (size_t i = 1; i < args.size(); i++)
		{
			Package* package = scripts.Manager->GetPackage(NameString(args[i]));
			for (size_t e = 0; e < package->ExportTable.size(); e++)
			{
				const ExportTableEntry& entry = package->ExportTable[e];
				// In the export table a class reference of 0 marks the entry as a class itself;
				// other exports are skipped.
				if (entry.Class != 0)
					continue;
				std::string name = package->GetNameEntry(entry.ObjectName).Name.ToString();
				UClass* cls = package->GetClass(NameString(name));
				if (!cls)
					continue;
				// ScriptText is read only after loading. A class without it is passed over and
				// appears in no total.
				cls->LoadNow();
				if (cls->ScriptText)
					CheckClass(cls, args[i] + "." + name, totals);
			}
		}
		std::cout << "total classes " << totals.Classes << " failed " << totals.Failed << " functions " << totals.Functions
			<< " mismatched " << totals.Mismatched << "\n";
		// Mismatches and failed classes do not change the status; they show only in the printed
		// lines.
		return 0;
	}

	// A value as the game-folder form of script-call prints it: strings and names bare.
	std::string ProbeValueText(const ExpressionValue& value)
	{
		// Large enough for any float printed with %f: the largest has 39 digits before the point,
		// which with sign, point, 6 decimals and the terminator makes 48 characters.
		char buffer[64];
		switch (value.GetType())
		{
		case ExpressionValueType::Nothing: return "";
		case ExpressionValueType::Byte: return std::to_string(value.ToByte());
		case ExpressionValueType::Int: return std::to_string(value.ToInt());
		case ExpressionValueType::Bool: return value.ToBool() ? "True" : "False";
		case ExpressionValueType::Float:
			std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value.ToFloat()));
			return buffer;
		case ExpressionValueType::String: return value.ToString();
		case ExpressionValueType::Name: return value.ToName().ToString();
		case ExpressionValueType::Object: return value.ToObject() ? value.ToObject()->Name.ToString() : "None";
		// Types without a case of their own are printed by the property the value refers to. When
		// there is no such property or pointer, the type's number is printed in parentheses.
		default:
			if (value.VariableProperty && value.ValuePtr)
				return value.VariableProperty->GetValueText(value.ValuePtr);
			return "(" + std::to_string(static_cast<int>(value.GetType())) + ")";
		}
	}

	// One typed argument: int:, float:, str:, name: or bool: and its text.
	ExpressionValue ProbeArgument(const std::string& text, const std::string& usage)
	{
		// Only the first colon separates, so "str:a:b" is the string "a:b".
		size_t colon = text.find(':');
		if (colon == std::string::npos)
			ProbeUsageError(usage);
		std::string kind = text.substr(0, colon), value = text.substr(colon + 1);
		if (kind == "int")
			return ExpressionValue::IntValue(ParseInt(value));
		// std::stof throws on text that is no number or is out of range.
		if (kind == "float")
			return ExpressionValue::FloatValue(std::stof(value));
		if (kind == "str")
			return ExpressionValue::StringValue(value);
		if (kind == "name")
			return ExpressionValue::NameValue(NameString(value));
		// Every other text, "TRUE" and "yes" included, gives false and no error.
		if (kind == "bool")
			return ExpressionValue::BoolValue(value == "true" || value == "True" || value == "1");
		ProbeUsageError(usage);
		return {};
	}

	// script-call ROOT --game NAME --engine V --build V PACKAGE.CLASS.FUNCTION ARG... [--repeat N]: calls the
	// function of a game folder's package on a new object of its class with typed arguments; prints the
	// result, each out parameter given an argument (by its parameter number) and with --repeat the time of
	// one call in microseconds.
	int GameFolderScriptCall(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: script-call ROOT --game NAME --engine V --build V PACKAGE.CLASS.FUNCTION "
			"[int:|float:|str:|name:|bool:VALUE...] [--repeat N]";
		// The words are sorted into three places. "ROOT --game G --build 3 P.C.F int:5 --repeat
		// 10" gives folderArgs ROOT --game G --build 3, rest P.C.F int:5, and repeat 10. Without
		// arguments the root is an empty string, but rest is then empty too and the usage error
		// follows.
		std::vector<std::string> folderArgs = { args.empty() ? std::string() : args[0] }, rest;
		int repeat = 0;
		for (size_t i = 1; i < args.size(); i++)
		{
			bool option = args[i] == "--game" || args[i] == "--engine" || args[i] == "--build" || args[i] == "--sub";
			// An option as the last word has no value. Refusing it here keeps the args[++i] reads
			// below within range.
			if ((option || args[i] == "--repeat") && i + 1 >= args.size())
				ProbeUsageError(usage);
			if (option)
			{
				folderArgs.push_back(args[i]);
				folderArgs.push_back(args[++i]);
			}
			else if (args[i] == "--repeat")
				repeat = ParseInt(args[++i]);
			else
				rest.push_back(args[i]);
		}
		if (rest.empty() || repeat < 0)
			ProbeUsageError(usage);
		Array<std::string> target = SplitString(rest[0], '.');
		// Exactly three parts are accepted, so a function inside a state can't be named in this
		// form.
		if (target.size() != 3)
			ProbeUsageError(usage);
		// Arguments are converted before the game folder is opened, so a mistyped one is reported
		// without loading packages.
		std::vector<ExpressionValue> arguments;
		for (size_t i = 1; i < rest.size(); i++)
			arguments.push_back(ProbeArgument(rest[i], usage));

		std::unique_ptr<PackageManager> manager = OpenGameFolder(ParseGameFolderArgs(folderArgs, folderArgs.size(), usage));
		RunningPackagesScope running(manager.get());
		// From here on an exception is printed and gives status 1. Errors in the options, the
		// arguments or the opening of the folder leave the function instead.
		try
		{
			Package* package = manager->GetPackage(NameString(target[0]));
			UClass* cls = package->GetClass(NameString(target[1]));
			if (!cls)
				throw std::runtime_error("No class " + target[1] + " in package " + target[0]);
			// dynamic_cast turns both a missing entry and a state into null, so both give the same
			// message.
			UFunction* function = dynamic_cast<UFunction*>(FindProbeCode(cls, { target[2] }));
			if (!function)
				throw std::runtime_error(rest[0] + " is not a function");
			function->LoadNow();
			UObject* object = cls->Package->NewObject(NameString(cls->Name.ToString() + "0"), cls, ObjectFlags::NoFlags, true);
			// The view covers the storage of arguments itself, not a copy. The out parameters
			// printed below are read back from that vector after the call.
			ExpressionValue result = Frame::Call(function, object, ArrayView<ExpressionValue>(arguments.data(), arguments.size()));
			std::cout << "result " << ProbeValueText(result) << "\n";
			// The parameter flags: a parameter, an out parameter, the return value.
			constexpr uint32_t parm = 0x80, outParm = 0x100, returnParm = 0x400;
			// Counts every parameter, out or not, so the number matches the argument's position.
			// For F(int A, out int B) the second argument prints as "out 1". Properties that
			// aren't parameters don't advance it, and out parameters beyond the given arguments
			// are not printed.
			size_t n = 0;
			for (UProperty* prop : function->Properties)
			{
				if (!(prop->PropertyFlags & parm))
					continue;
				if ((prop->PropertyFlags & outParm) && !(prop->PropertyFlags & returnParm) && n < arguments.size())
					std::cout << "out " << n << " " << ProbeValueText(arguments[n]) << "\n";
				n++;
			}
			if (repeat > 0)
			{
				// Each call gets the arguments afresh, as the first did.
				std::vector<ExpressionValue> fresh;
				for (size_t i = 1; i < rest.size(); i++)
					fresh.push_back(ProbeArgument(rest[i], usage));
				// Adding each result's type to a volatile keeps the results in use, so the loop
				// has an effect that must be carried out.
				volatile int kinds = 0;
				auto start = std::chrono::steady_clock::now();
				for (int i = 0; i < repeat; i++)
				{
					// The copy is made inside the timed loop, so its cost is part of the printed
					// time. The object is the one from the first call, so changes the function
					// makes to it carry over from call to call.
					std::vector<ExpressionValue> callArguments = fresh;
					kinds = kinds + static_cast<int>(Frame::Call(function, object, ArrayView<ExpressionValue>(callArguments.data(), callArguments.size())).GetType());
				}
				double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
				char buffer[64];
				// Seconds become microseconds for one call: 0.5 s over 1000 calls prints 500.000.
				std::snprintf(buffer, sizeof(buffer), "%.3f", seconds * 1e6 / repeat);
				std::cout << "per call " << buffer << "\n";
			}
		}
		catch (const std::exception& error)
		{
			std::cout << error.what() << "\n";
			return 1;
		}
		return 0;
	}

	// Calls a function without arguments on a new object of its class; prints each log line and the error
	// the call raises, whole. With a game folder (--engine given) it takes the form above.
	int ScriptCall(const std::vector<std::string>& allArgs)
	{
		// Only the separate word "--engine" selects the game folder form.
		if (std::find(allArgs.begin(), allArgs.end(), "--engine") != allArgs.end())
			return GameFolderScriptCall(allArgs);
		const std::string usage = "usage: script-call [--game=NAME] [--build=N] PKGDIR PACKAGE CLASS.FUNCTION";
		PrintLogLines();
		std::vector<std::string> args;
		ProbeScripts scripts(allArgs, args, usage);
		if (args.size() != 3)
			ProbeUsageError(usage);
		RunningPackagesScope running(scripts.Manager.get());
		UFunction* function = dynamic_cast<UFunction*>(scripts.FindCode(args[1], args[2]));
		if (!function)
			throw std::runtime_error(args[2] + " is not a function");
		// FindCode has already thrown if this class is missing, so cls is not null here.
		UClass* cls = scripts.Manager->GetPackage(NameString(args[1]))->GetClass(NameString(SplitString(args[2], '.')[0]));
		UObject* object = cls->Package->NewObject(NameString(cls->Name.ToString() + "0"), cls, ObjectFlags::NoFlags, true);
		// Only the call itself is guarded. A wrong package, class or function name throws out of
		// the handler.
		try
		{
			Frame::Call(function, object, {});
		}
		catch (const std::exception& error)
		{
			std::cout << error.what() << "\n";
			return 1;
		}
		return 0;
	}

	// Pushes one frame per CLASS.FUNCTION:INDEX argument, outermost first, at that statement index (one past
	// the executing statement), and runs the console's command loop on standard input over them.
	int DebuggerFrames(const std::vector<std::string>& allArgs)
	{
		const std::string usage = "usage: debugger-frames [--game=NAME] [--build=N] PKGDIR PACKAGE [CLASS.FUNCTION:INDEX...]";
		std::vector<std::string> args;
		ProbeScripts scripts(allArgs, args, usage);
		RunningPackagesScope running(scripts.Manager.get());
		std::vector<std::unique_ptr<Frame>> frames;
		// One object for each class, so frames of the same class share their state as nested calls
		// on one object would.
		std::map<UClass*, UObject*> objects;
		for (size_t i = 2; i < args.size(); i++)
		{
			// The index follows the last colon; in "A.F:3" the path is A.F and the index 3.
			size_t colon = args[i].rfind(':');
			if (colon == std::string::npos)
				ProbeUsageError(usage);
			UStruct* code = scripts.FindCode(args[1], args[i].substr(0, colon));
			UClass* cls = scripts.Manager->GetPackage(NameString(args[1]))->GetClass(NameString(SplitString(args[i], '.')[0]));
			// A reference to the map's slot, so the object made below is stored for later frames
			// of the class.
			UObject*& object = objects[cls];
			if (!object)
				object = cls->Package->NewObject(NameString(cls->Name.ToString() + "0"), cls, ObjectFlags::NoFlags, true);
			frames.push_back(std::make_unique<Frame>(object, code, std::stoull(args[i].substr(colon + 1)), true));
		}
		// The call stack gets raw pointers while the vector keeps ownership. Pushing starts only
		// after every argument has been turned into a frame.
		for (const std::unique_ptr<Frame>& frame : frames)
			Frame::Callstack.push_back(frame.get());
		// Stays null when there are no frames, the innermost has no code, or its index is 0 or too
		// large. Index 3 means statement 2 is executing; an index equal to the statement count is
		// still valid and gives the last statement.
		Frame::CurrentExpression = nullptr;
		if (!frames.empty())
		{
			Frame* innermost = frames.back().get();
			if (innermost->Func && innermost->Func->Code && innermost->StatementIndex > 0 &&
				innermost->StatementIndex - 1 < innermost->Func->Code->Statements.size())
				Frame::CurrentExpression = innermost->Func->Code->Statements[innermost->StatementIndex - 1];
		}

		DebuggerApp app;
		Logger::Get().LineCallback = [&app](const LogMessageLine& line) { app.PrintLogLine(line); };
		app.RegisterCommandlets();
		app.CommandLoop();
		Logger::Get().LineCallback = nullptr;
		// Cleared before frames is destroyed on return, as the stack would otherwise hold pointers
		// to deleted frames.
		Frame::Callstack.clear();
		return 0;
	}
}

namespace
{
	// The console over a game folder's packages with a game loop of its own: each frame calls one script
	// function on a new object, and the console is polled between frames, as the engine's frame hook does.
	int DebuggerRun(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: debugger-run ROOT --game NAME --engine V --build V PACKAGE.CLASS.FUNCTION [--frames N]";
		// The first word must be the root folder; rfind with position 0 tests whether it starts
		// with "--".
		if (args.empty() || args[0].empty() || args[0].rfind("--", 0) == 0)
			ProbeUsageError(usage);
		std::vector<std::string> words;
		// Parsing starts at index 1, past the root. Words that are not game options come back in
		// words, among them --frames and the function.
		GameLaunchInfo info = ParseGameOptions(args, 1, args.size(), words, usage);
		info.RootFolderText = args[0];
		int64_t frames = 1;
		std::vector<std::string> rest;
		for (size_t i = 0; i < words.size(); i++)
		{
			// A trailing --frames without a number falls into rest and ends in the usage error
			// below.
			if (words[i] == "--frames" && i + 1 < words.size())
				frames = ParseInt(words[++i]);
			else
				rest.push_back(words[i]);
		}
		if (rest.size() != 1 || frames < 0)
			ProbeUsageError(usage);
		Array<std::string> target = SplitString(rest[0], '.');
		if (target.size() != 3)
			ProbeUsageError(usage);

		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		RunningPackagesScope running(packages.get());
		DebuggerApp app;
		app.LaunchInfo = info;
		app.EngineTest = [] { return true; };
		// The loop captures the locals by reference, so it may run only while this function is
		// active. The function is looked up when the loop runs, which means a wrong name is
		// reported then and not when the console starts.
		app.GameLoop = [&]() {
			Package* package = packages->GetPackage(NameString(target[0]));
			UClass* cls = package->GetClass(NameString(target[1]));
			UFunction* function = cls ? dynamic_cast<UFunction*>(FindProbeCode(cls, { target[2] })) : nullptr;
			if (!function)
				throw std::runtime_error(rest[0] + " is not a function");
			function->LoadNow();
			for (int64_t frame = 0; frame < frames; frame++)
			{
				// The first frame runs without polling, so the function is called as soon as the
				// loop starts.
				if (frame > 0)
					app.ProcessInput();
				// Tested after polling and before the next object is made, so a quit requested at
				// the console or during the previous call prevents another call.
				if (app.GameQuitRequested)
					break;
				// The frame number keeps the names apart: class A gives A0, A1 and so on. As each
				// frame has a new object, values set on it do not carry over.
				UObject* object = cls->Package->NewObject(NameString(cls->Name.ToString() + std::to_string(frame)), cls, ObjectFlags::NoFlags, true);
				Frame::Call(function, object, {});
			}
		};
		Logger::Get().LineCallback = [&app](const LogMessageLine& line) { app.PrintLogLine(line); };
		// Both callbacks refer to app, so they are set after it is constructed and cleared before
		// it is destroyed at the end of the function.
		Frame::BreakCallback = Engine::MutingAudioOnBreak([&app]() { app.OnBreak(); });
		app.RegisterCommandlets();
		app.CommandLoop();
		Frame::BreakCallback = nullptr;
		Logger::Get().LineCallback = nullptr;
		return 0;
	}
}

// Both forms of script-call share one entry, and ScriptCall chooses between them. A new command
// needs its handler above and an entry here with its help text.
ProbeCommands GetDebuggerProbeCommands()
{
	return {
		{ "fixture-scripts", "DIR: writes the script fixtures of the statement lines (Core, DebugFixtures, DebugBroken)", FixtureScripts },
		{ "statement-lines", "[--game=NAME] [--build=N] PKGDIR PACKAGE CLASS.FUNCTION: INDEX LINE TEXT per statement", StatementLines },
		{ "debuginfo-check", "[--game=NAME] [--build=N] PKGDIR PACKAGE...: holds each class's compiled records against its code",
			DebugInfoCheck },
		{ "debugger-frames", "[--game=NAME] [--build=N] PKGDIR PACKAGE [CLASS.FUNCTION:INDEX...]: the console over those frames, outermost first",
			DebuggerFrames },
		{ "debugger-run", "ROOT --game NAME --engine V --build V PACKAGE.CLASS.FUNCTION [--frames N]: the console whose run calls "
			"the function on a new object once per frame, polling the console between frames", DebuggerRun },
		{ "script-call", "[--game=NAME] [--build=N] PKGDIR PACKAGE CLASS.FUNCTION: calls it on a new object; log lines and the error; "
			"or ROOT --game NAME --engine V --build V PACKAGE.CLASS.FUNCTION [TYPE:VALUE...] [--repeat N]: result, out parameters, time per call",
			ScriptCall },
	};
}
