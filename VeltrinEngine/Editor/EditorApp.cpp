#include "Editor/EditorApp.h"

#include "Editor/EditorMainWindow.h"
#include "Engine.h"
#include "Launcher/CommandLine.h"
#include "Launcher/CrashReport.h"
#include "Launcher/ErrorWindow.h"
#include "Launcher/GameFolder.h"
#include "Launcher/LauncherSettings.h"
#include "Launcher/LauncherWindow.h"
#include "Launcher/WidgetResources.h"
#include "Utils/Exception.h"

#include <exception>
#include <iostream>
#include <memory>

bool EditorApp::FindCrashReportFiles(const CommandLine& commandLine, std::string& logFile, std::string& dumpFile)
{
	const CommandLine::Option* option = commandLine.FindOption("showcrashreport", "");
	if (!option)
		return false;
	std::vector<std::string> files;
	if (option->HasValue)
		files.push_back(option->Value);
	files.insert(files.end(), commandLine.Positional.begin(), commandLine.Positional.end());
	if (files.size() < 2)
		throw std::runtime_error("--showcrashreport needs a log file and a minidump file");
	logFile = files[0];
	dumpFile = files[1];
	return true;
}

int EditorApp::Main(const Array<std::string>& args)
{
	// The arguments are checked before any window opens: a mistyped option or folder is said in one line
	// on the terminal, and nothing starts.
	CommandLine commandLine = CommandLine::Parse(args);
	CurrentCommandLineScope current(commandLine);
	if (CommandLineCheck::WantsHelp(commandLine))
	{
		std::cout << CommandLineCheck::Usage("VeltrinEditor", "  --showcrashreport LOG DMP  show the crash report of an earlier run (its log and minidump files)\n");
		return 0;
	}
	std::string fault = CommandLineCheck::FindFault(commandLine, { "showcrashreport" });
	bool crashReport = commandLine.FindOption("showcrashreport", "") != nullptr;
	if (fault.empty() && !crashReport)
		fault = FindGameFolderFault();
	if (fault.empty() && !crashReport)
	{
		// Named folders were checked above; none named and none in the current folder is said the same way.
		FindGameFolders();
		if (GetGameFolders().empty())
			fault = "No game found in the current folder: name the game's folder on the command line (VeltrinEditor FOLDER)";
	}
	if (!fault.empty())
	{
		std::cerr << fault << std::endl;
		return 2;
	}

	WidgetResourcesScope widgets("light");
	try
	{
		return Run(commandLine);
	}
	catch (const std::exception& error)
	{
		// The engine is gone by now, and with it the log file of the run; the report keeps the lines.
		ErrorWindow::ExecModal(error);
		return 1;
	}
}

int EditorApp::Run(const CommandLine& commandLine)
{
	std::string logFile, dumpFile;
	if (FindCrashReportFiles(commandLine, logFile, dumpFile))
	{
		ErrorWindow::ExecModal("A crash report of an earlier run", CrashReport::FromFiles(logFile, dumpFile), ErrorWindowKind::EarlierRun);
		return 0;
	}

	// The games were found when the arguments were checked.
	int choice = LauncherWindow::ExecModal();
	if (choice < 0)
		return 0;
	GameLaunchInfo info = GetLaunchInfo(choice);
	if (info.EngineVersion <= 0)
		Exception::Throw(info.GameName + " is an unknown build: give its engine version with --engineversion=VERSION");

	auto engine = std::make_unique<Engine>(info);
	engine->Session.InEditor = true;
	{
		auto window = std::make_unique<EditorMainWindow>(engine.get(), LauncherSettings::Get().RenderDevice.GetRenderAPI());
		std::string startMap = window->GetStartMap();
		if (!startMap.empty())
			window->OpenMap(startMap);
		DisplayWindow::RunLoop();
	}
	// Destroying the engine writes the log file.
	engine.reset();
	return 0;
}
