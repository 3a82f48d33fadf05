#include "Probe.h"

#include "Launcher/LauncherSettings.h"
#include "Support/MiniGame.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <iostream>

// Parses "[--game NAME --engine V --build V --sub N]" (all optional) into mini game options.
static MiniGameOptions ParseMiniGameOptions(const std::vector<std::string>& args, size_t begin, const std::string& usage)
{
	MiniGameOptions options;
	for (size_t i = begin; i < args.size(); i += 2)
	{
		if (i + 1 >= args.size())
			ProbeUsageError(usage);
		const std::string& option = args[i];
		const std::string& value = args[i + 1];
		if (option == "--game")
			options.Game = value;
		else if (option == "--engine")
			options.EngineVersion = ParseInt(value);
		else if (option == "--build")
			options.BuildVersion = ParseInt(value);
		else if (option == "--sub")
			options.SubVersion = ParseInt(value);
		else
			ProbeUsageError(usage);
	}
	return options;
}

// Writes the tests' mini game into a folder and lists the files it holds.
static int FixtureGame(const std::vector<std::string>& args)
{
	const std::string usage = "usage: fixture-game DIR [--game NAME --engine V --build V --sub N]";
	if (args.empty() || args[0].empty())
		ProbeUsageError(usage);
	MiniGame game(args[0], ParseMiniGameOptions(args, 1, usage));
	for (const auto& [relative, bytes] : game.Snapshot())
		std::cout << "wrote " << game.Path(relative) << "\n";
	return 0;
}

// Reads the launcher settings file of $HOME as the programs do and prints every setting.
static int LauncherSettingsProbe(const std::vector<std::string>& args)
{
	if (!args.empty())
		ProbeUsageError("usage: launcher-settings");
	Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	const LauncherSettings& settings = LauncherSettings::Get();
	const RenderDeviceSettings& render = settings.RenderDevice;
	std::cout << "RenderDevice.Type " << render.Type << "\n"
		<< "RenderDevice.UseVSync " << render.UseVSync << "\n"
		<< "RenderDevice.Antialias " << render.Antialias << "\n"
		<< "RenderDevice.Light " << render.Light << "\n"
		<< "RenderDevice.Gamma " << render.Gamma << "\n"
		<< "RenderDevice.GammaCorrectScreenshots " << render.GammaCorrectScreenshots << "\n"
		<< "RenderDevice.Hdr " << render.Hdr << "\n"
		<< "RenderDevice.HdrScale " << render.HdrScale << "\n"
		<< "RenderDevice.Bloom " << render.Bloom << "\n"
		<< "RenderDevice.BloomAmount " << render.BloomAmount << "\n"
		<< "RenderDevice.UseDebugLayer " << render.UseDebugLayer << "\n"
		<< "AudioDevice.Type " << settings.AudioDevice.Type << "\n";
	for (const std::string& folder : settings.Games.SearchList)
		std::cout << "Games.SearchList " << folder << "\n";
	return 0;
}

ProbeCommands GetEngineProbeCommands()
{
	return {
		{ "fixture-game", "DIR [--game NAME --engine V --build V --sub N]: writes the tests' mini game folder", FixtureGame },
		{ "launcher-settings", ": the launcher settings of $HOME/.config/VeltrinEngine/Settings.json, one per line", LauncherSettingsProbe },
	};
}
