#include "Probe.h"

#include "Commandlet/NativeInfo.h"
#include "Debugger/DebuggerApp.h"
#include "Package/PackageManager.h"
#include "Utils/File.h"
#include "Utils/Logger.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"

#include <iostream>

namespace
{
	const char* GameUsage = "ROOT --game NAME --engine V --build V [--sub N] --version TEXT";

	// The game folder's launch information with the version text; rest keeps the words after the options.
	GameLaunchInfo ParseVersionedGame(const std::vector<std::string>& args, const std::string& usage, std::vector<std::string>& rest)
	{
		std::vector<std::string> words;
		GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), words, usage);
		std::string version;
		bool hasVersion = false;
		for (size_t i = 0; i < words.size(); i++)
		{
			if (words[i] == "--version" && i + 1 < words.size())
			{
				version = words[++i];
				hasVersion = true;
			}
			else
			{
				rest.push_back(words[i]);
			}
		}
		if (!hasVersion || rest.empty())
			ProbeUsageError(usage);
		info.RootFolderText = rest[0];
		info.VersionText = version;
		rest.erase(rest.begin());
		return info;
	}

	// Standard input's lines through the debugger's command table, over the game folder's packages.
	int DebuggerCommands(const std::vector<std::string>& args)
	{
		std::string usage = std::string("usage: debugger-commands ") + GameUsage;
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseVersionedGame(args, usage, rest);
		if (!rest.empty())
			ProbeUsageError(usage);
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		RunningPackagesScope running(packages.get());
		DebuggerApp app;
		app.LaunchInfo = info;
		Logger::Get().LineCallback = [&app](const LogMessageLine& line) { app.PrintLogLine(line); };
		app.RegisterCommandlets();
		app.CommandLoop();
		Logger::Get().LineCallback = nullptr;
		return 0;
	}

	// The natives of a natives document that the native registry of the game folder lacks.
	int NativesCheck(const std::vector<std::string>& args)
	{
		std::string usage = std::string("usage: natives-check ") + GameUsage + " DOC";
		std::vector<std::string> rest;
		GameLaunchInfo info = ParseVersionedGame(args, usage, rest);
		if (rest.size() != 1)
			ProbeUsageError(usage);
		std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
		JsonValue document = JsonValue::Parse(File::ReadAllText(rest[0]));
		NativeClassList classes;
		classes.ReadNativesFile(document, "check");
		size_t total = 0, unregistered = 0;
		for (const NativeClassInfo& cls : classes)
		{
			for (const NativeFunctionInfo& function : cls.Functions)
			{
				int32_t index = function.NativeIndices.empty() ? 0 : function.NativeIndices[0].Index;
				total++;
				if (NativeFunctions::FindImplementation(NameString(cls.Name), NameString(function.Name), index))
					continue;
				unregistered++;
				std::cout << "unregistered " << cls.Name << "." << function.Name << " " << index << "\n";
			}
		}
		std::cout << "total " << total << " unregistered " << unregistered << "\n";
		return 0;
	}
}

ProbeCommands GetCommandletProbeCommands()
{
	return {
		{ "debugger-commands", std::string(GameUsage) + ": runs standard input's lines through the debugger's command table", DebuggerCommands },
		{ "natives-check", std::string(GameUsage) + " DOC: the natives of a natives document the registry lacks, then the totals", NativesCheck },
	};
}
