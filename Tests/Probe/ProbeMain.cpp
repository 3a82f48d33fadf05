/*
 * Runs one probe command per process: it gathers the command lists of all groups, finds the one
 * named by the first argument and hands it the rest. Results go to standard output and errors to
 * standard error. The exit status is the command's own, or 1 for an unknown command or a standard
 * exception.
 */
#include "Probe.h"

#include "Native/NativeGroups.h"
#include "UObject/NativeClassList.h"

#include "Utils/Exception.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>

// Does not return, so callers can go on as if their check had passed. The exception ends up in the
// catch block of main.
void ProbeUsageError(const std::string& message)
{
	throw std::runtime_error(message);
}

// Moves i onto the value, so the caller's own i++ then steps past it. With { "--map", "A" } and i
// at 0 it returns "A" and leaves i at 1. The result refers into args and lives no longer than it.
const std::string& ProbeOptionValue(const std::vector<std::string>& args, size_t& i)
{
	if (i + 1 >= args.size())
		ProbeUsageError(args[i] + " needs a value");
	return args[++i];
}

static ProbeCommands AllCommands()
{
	ProbeCommands all;
	// The order here is the order of the help text, and for a name used twice the earlier group
	// wins, as main runs the first match.
	for (auto group : { GetLevelProbeCommands, GetUtilsProbeCommands, GetPackageProbeCommands, GetObjectProbeCommands, GetVMProbeCommands,
		     GetNativeProbeCommands, GetEngineNativeProbeCommands, GetCompilerProbeCommands, GetWidgetsProbeCommands, GetRenderProbeCommands,
		     GetEngineProbeCommands, GetThemeProbeCommands, GetVideoProbeCommands, GetVulkanProbeCommands, GetRenderDeviceProbeCommands, GetDebuggerProbeCommands,
		     GetCommandletProbeCommands, GetCollisionProbeCommands,
		     GetWindowProbeCommands, GetWidgetBoxesProbeCommands, GetWidgetGalleryProbeCommands, GetFileDialogProbeCommands,
		     GetExtensionProbeCommands, GetOpenGLProbeCommands, GetDeusExProbeCommands, GetSoundProbeCommands, GetMapProbeCommands,
		     GetSceneProbeCommands, GetGameLoopProbeCommands, GetPlayerProbeCommands,
		     GetEngineInputProbeCommands, GetInternetProbeCommands, GetLightingProbeCommands, GetEditorProbeCommands })
	{
		for (ProbeCommand& command : group())
			all.push_back(std::move(command));
	}
	return all;
}

static void PrintHelp(const ProbeCommands& commands)
{
	std::cout << "usage: ve_probe COMMAND [ARGS...]" << std::endl;
	for (const ProbeCommand& command : commands)
		std::cout << "  " << command.Name << " " << command.Usage << std::endl;
}

int main(int argc, char** argv)
{
	// Both hooks are set before a command can run, because commands open game folders.
	PackageManager::UseNativeGroups(GameNativeGroups);
	PackageManager::UseNativeClasses(RegisterGameNativeClasses);
	ProbeCommands commands = AllCommands();
	// The argc test comes first so that argv[1] is read only when it exists. Help that was asked
	// for gives status 0, a missing command gives 1.
	if (argc < 2 || std::string(argv[1]) == "help" || std::string(argv[1]) == "--help")
	{
		PrintHelp(commands);
		return argc < 2 ? 1 : 0;
	}

	std::string word = argv[1];
	std::vector<std::string> args(argv + 2, argv + argc);
	for (const ProbeCommand& command : commands)
	{
		if (command.Name != word)
			continue;
		try
		{
			int status = command.Run(args);
			// Flushed here and in the catch block, so that lines already printed come out ahead of
			// the error text.
			std::cout.flush();
			return status;
		}
		catch (const std::exception& e)
		{
			// The whole message (a script error says what failed on its later lines), without the call
			// stacks that engine errors append.
			std::cout.flush();
			const auto* engineError = dynamic_cast<const EngineError*>(&e);
			std::cerr << (engineError ? engineError->Message() : std::string(e.what())) << std::endl;
			return 1;
		}
	}
	std::cerr << "unknown command: " << word << std::endl;
	return 1;
}
