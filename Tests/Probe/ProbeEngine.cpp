/*
 * Runs commands that write a test game folder, construct the engine over a game folder, and print
 * settings, resources and audio figures. The engine commands share ConstructEngine, which takes
 * the root from the first word and hands back the words the game options did not use; the command
 * then parses or rejects those. Each command owns its engine, so plain pointers to engine objects
 * hold no longer than the command. The log callback, resource loader and script break hooks are
 * process-wide: the loader and the hooks are reset after use, while the log callback stays
 * installed.
 */
#include "Probe.h"

#include "Engine.h"
#include "Launcher/LauncherSettings.h"
#include "Launcher/ResourceArchive.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/DebugFixtures.h"
#include "Support/MiniGame.h"
#include "Support/RecordingAudioDevice.h"
#include "Support/TestFiles.h"
#include "Support/ToneSource.h"
#include "Support/WavAnalysis.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UCanvas.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UConsole.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "UObject/Extension/UGC.h"
#include "UObject/World/UPlayer.h"
#include "UObject/World/UVeltrinAudioDevice.h"
#include "UObject/Network/UVeltrinNetworkDevice.h"
#include "UObject/World/UVeltrinRenderDevice.h"
#include "Utils/Logger.h"
#include "Utils/SettingValue.h"
#include "Utils/StrUtil.h"
#include "VM/Frame.h"
#include "VeltrinWidgets/Core/Image.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <thread>

// Parses "[--game NAME --engine V --build V --sub N] [--rmusic]" (all optional) into mini game options.
static MiniGameOptions ParseMiniGameOptions(const std::vector<std::string>& args, size_t begin, const std::string& usage)
{
	MiniGameOptions options;
	// The loop header has no increment, since the body consumes one word for a flag and two for an
	// option with a value. "--maps --engine 436" takes index 0 in the first pass and indexes 1 and
	// 2 in the second.
	for (size_t i = begin; i < args.size();)
	{
		const std::string& option = args[i++];
		if (option == "--rmusic")
		{
			options.MusicPlayer = true;
			continue;
		}
		if (option == "--maps")
		{
			options.Maps = true;
			continue;
		}
		if (option == "--room")
		{
			// The room map is one of the maps, so this flag turns Maps on as well and works
			// without --maps. --nav does the same, and --arena turns on Demo in the same way.
			options.Maps = true;
			options.RoomMap = true;
			continue;
		}
		if (option == "--demo")
		{
			options.Demo = true;
			continue;
		}
		if (option == "--arena")
		{
			options.Demo = true;
			options.Arena = true;
			continue;
		}
		if (option == "--nav")
		{
			options.Maps = true;
			options.NavMap = true;
			continue;
		}
		// From here on the word must be an option with a value. One that stands last has no value
		// and ends in the usage error, whether or not its name is known.
		if (i >= args.size())
			ProbeUsageError(usage);
		const std::string& value = args[i++];
		if (option == "--game")
			options.Game = value;
		else if (option == "--engine")
			options.EngineVersion = ParseInt(value);
		else if (option == "--build")
			options.BuildVersion = ParseInt(value);
		else if (option == "--sub")
			options.SubVersion = ParseInt(value);
		else if (option == "--leave-out")
			options.LeaveOut = value;
		else
			ProbeUsageError(usage);
	}
	return options;
}

// Writes the tests' mini game into a folder and lists the files it holds.
static int FixtureGame(const std::vector<std::string>& args)
{
	const std::string usage = "usage: fixture-game DIR [--game NAME --engine V --build V --sub N] [--rmusic] [--maps] [--room] [--nav] [--demo] [--arena] [--scripts] [--leave-out CLASS.PROPERTY]";
	std::vector<std::string> options = args;
	// ParseMiniGameOptions does not know --scripts, so it is taken out of a copy of the arguments
	// first. Only the first occurrence is removed; a second one reaches the parser and is refused.
	auto scripts = std::find(options.begin(), options.end(), "--scripts");
	bool withScripts = scripts != options.end();
	if (withScripts)
		options.erase(scripts);
	// Checked after the removal, so the folder may follow the flag: "--scripts DIR" leaves DIR at
	// index 0, while "--scripts" alone leaves nothing and is a usage error.
	if (options.empty() || options[0].empty())
		ProbeUsageError(usage);
	MiniGame game(options[0], ParseMiniGameOptions(options, 1, usage));
	// Written before the snapshot below is taken, so that the package can appear in the listing.
	if (withScripts)
		WriteDebugFixturesPackage(game.Path("System"));
	for (const auto& [relative, bytes] : game.Snapshot())
		std::cout << "wrote " << game.Path(relative) << "\n";
	return 0;
}

// Reads the launcher settings file of $HOME as the programs do and prints every setting.
static int LauncherSettingsProbe(const std::vector<std::string>& args)
{
	if (!args.empty())
		ProbeUsageError("usage: launcher-settings");
	// Installed before the first use of the settings in this command, so that messages logged
	// while they are read are shown. They go to standard error and leave standard output to the
	// setting lines.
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

// Constructs the engine for a game folder (HOME decides where its log goes) and returns it.
static std::unique_ptr<Engine> ConstructEngine(const std::vector<std::string>& args, const std::string& usage, std::vector<std::string>& rest)
{
	// The root must come first: rfind with position 0 tests only for a leading "--", so "--game"
	// is refused as a root, while a folder name with "--" further in is accepted.
	if (args.empty() || args[0].empty() || args[0].rfind("--", 0) == 0)
		ProbeUsageError(usage);
	GameLaunchInfo info = ParseGameOptions(args, 1, args.size(), rest, usage);
	// The root is taken from the first word alone, so one that the option parser has also filled
	// in is a usage error and does not silently lose to the assignment below.
	if (!info.RootFolderText.empty())
		ProbeUsageError(usage);
	info.RootFolderText = args[0];
	Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	return std::make_unique<Engine>(info);
}

// Prints nothing for a null object, so objects that the chosen game does not have are simply
// absent from the list.
static void PrintObject(UObject* object)
{
	if (object)
		std::cout << "object " << object->Name.ToString() << " " << object->GetClassName().ToString() << "\n";
}

// Constructs the engine and prints the objects it made, in construction order, and their links.
static int EngineConstruct(const std::vector<std::string>& args)
{
	std::vector<std::string> rest;
	std::unique_ptr<Engine> engine = ConstructEngine(args, "usage: engine-construct ROOT --game NAME --engine V --build V [--sub N]", rest);
	if (!rest.empty())
		ProbeUsageError("usage: engine-construct ROOT --game NAME --engine V --build V [--sub N]");
	// The element type is spelled out because the pointers have different class types, from which
	// no common list type could be deduced. The order written here is the order of the output.
	for (UObject* object : std::initializer_list<UObject*>{ engine->Objects.GameEngine, engine->Objects.AudioDev, engine->Objects.RenderDev, engine->Objects.NetDev,
		     engine->Objects.Client, engine->Objects.Viewport, engine->Objects.Canvas, engine->Extension.GC, engine->Extension.SaveInfo, engine->Extension.ConversationMissionList, engine->Objects.Console })
		PrintObject(object);
	auto name = [](UObject* object) { return object ? object->Name.ToString() : std::string("None"); };
	std::cout << "link console.Viewport " << name(engine->Objects.Console->Viewport()) << "\n";
	std::cout << "link canvas.Viewport " << name(engine->Objects.Canvas->Viewport()) << "\n";
	std::cout << "link viewport.Console " << name(engine->Objects.Viewport->Console()) << "\n";
	// The extension objects are optional and tested before use, whereas the console, canvas and
	// viewport above are used without a test and must exist for every game given to this command.
	if (engine->Extension.GC)
		std::cout << "link gc.Canvas " << name(engine->Extension.GC->ObjectValue<UCanvas>(PropOffsets_GC.Canvas)) << "\n";
	if (engine->Extension.SaveInfo)
		std::cout << "package DeusExSaveInfo " << engine->Extension.SaveInfo->Package->Name.ToString() << "\n";
	// Flushed before the engine is destroyed, so the listing is already out when the destructor
	// runs and perhaps logs to standard error.
	std::cout.flush();
	engine.reset();
	return 0;
}

// One settings object of the engine: its ini section and its settings in table order.
struct ProbeSettingsObject
{
	// Borrowed from the engine, which must outlive this entry.
	UObject* Object;
	std::string Section;
	Array<std::string> Names;
};

// Pairs each object with its full class name, which serves both as the section that --set is
// matched against and as the prefix of the printed lines. The list is built anew on each call and
// copies no setting values, so a later call reads what an earlier --set changed.
static std::vector<ProbeSettingsObject> SettingsObjects(Engine& engine)
{
	return {
		{ engine.Objects.Client, engine.Objects.Client->FullClassName, UVeltrinClient::GetSettingNames() },
		{ engine.Objects.RenderDev, engine.Objects.RenderDev->FullClassName, UVeltrinRenderDevice::GetSettingNames() },
		{ engine.Objects.AudioDev, engine.Objects.AudioDev->FullClassName, UVeltrinAudioDevice::GetSettingNames() },
	};
}

// Constructs the engine, loads the settings objects as a game start does, applies the sets, prints every
// setting and saves the ini files (and before that the objects' settings) when asked.
static int EngineSettings(const std::vector<std::string>& args)
{
	const std::string usage = "usage: engine-settings ROOT --game NAME --engine V --build V [--sub N] [--set SECTION KEY VALUE]... [--save] [--save-config]";
	std::vector<std::string> rest;
	std::unique_ptr<Engine> engine = ConstructEngine(args, usage, rest);
	PackageManager& packages = *engine->Packages();
	// The first run reads the settings from the game's own sections.
	engine->Objects.Client->LoadConfig(packages.Config().IniCopyMissing ? NameString("WinDrv.WindowsClient") : NameString());
	// The three loads come before the command's sets are applied, so a value given with --set
	// replaces the loaded one and not the other way round.
	engine->Objects.RenderDev->LoadConfig(packages.Config().IniCopyMissing ? NameString("D3DDrv.Direct3DRenderDevice") : NameString());
	engine->Objects.AudioDev->LoadConfig(packages.Config().IniCopyMissing ? NameString("Galaxy.GalaxyAudioSubsystem") : NameString());

	bool save = false, saveConfig = false;
	for (size_t i = 0; i < rest.size(); i++)
	{
		// --set needs three words after it. With "--set S K V" i is 0 and 3 < 4 holds; without V
		// it is 3 < 3, so the word falls through to the usage error and nothing is read past the
		// end.
		if (rest[i] == "--save")
			save = true;
		else if (rest[i] == "--save-config")
			saveConfig = true;
		else if (rest[i] == "--set" && i + 3 < rest.size())
		{
			std::string section = rest[i + 1];
			UObject* target = nullptr;
			for (const ProbeSettingsObject& settings : SettingsObjects(*engine))
			{
				// Both sides are turned into NameString, so the match follows the equality of
				// names and not that of plain strings.
				if (NameString(settings.Section) == NameString(section))
					target = settings.Object;
			}
			if (!target)
				ProbeUsageError("engine-settings: no settings object has the section " + section);
			// Sets are applied in the order given, so the last one for a key wins. An error
			// further along the command line still stops the command before anything is printed or
			// saved.
			target->SetPropertyFromString(NameString(rest[i + 2]), rest[i + 3]);
			i += 3;
		}
		else
			ProbeUsageError(usage);
	}

	for (const ProbeSettingsObject& settings : SettingsObjects(*engine))
	{
		// Values are read back from the object after the sets, so the output shows what the
		// property holds and not the text that was passed in.
		for (const std::string& name : settings.Names)
			std::cout << settings.Section << " " << name << " " << settings.Object->GetPropertyAsString(NameString(name)) << "\n";
	}
	// The objects put their settings into the config first, and the files are written after that;
	// in the reverse order the files would miss these values. With --save alone this step is
	// skipped, so a --set value is printed but not handed to the config here.
	if (saveConfig)
	{
		engine->Objects.Client->SaveConfig();
		engine->Objects.RenderDev->SaveConfig();
		engine->Objects.AudioDev->SaveConfig();
	}
	if (save || saveConfig)
		packages.Config().SaveAllIniFiles();
	return 0;
}

// Resolves the class reference of a console get or set as the engine of the game folder does.
static int ResolveConfig(const std::vector<std::string>& args)
{
	const std::string usage = "usage: resolve-config ROOT --game NAME --engine V --build V [--sub N] TEXT";
	std::vector<std::string> rest;
	std::unique_ptr<Engine> engine = ConstructEngine(args, usage, rest);
	if (rest.size() != 1)
		ProbeUsageError(usage);
	std::cout << engine->ResolveConfigClassName(rest[0]) << std::endl;
	return 0;
}

// The resource archive the programs find, and its members with their sizes.
static int Resources(const std::vector<std::string>& args)
{
	if (!args.empty())
		ProbeUsageError("usage: resources");
	std::unique_ptr<ArchiveResourceLoader> loader = ArchiveResourceLoader::FromSearch();
	std::cout << "archive " << loader->Archive->Path << "\n";
	for (const ResourceArchive::Member& member : loader->Archive->GetMembers())
		std::cout << member.Name << " " << member.Size << "\n";
	return 0;
}

// Loads one image of the archive as the toolkit does and prints its size in pixels.
static int ResourceImage(const std::vector<std::string>& args)
{
	if (args.size() != 1)
		ProbeUsageError("usage: resource-image NAME");
	// The loader must be in place before the image is asked for, because LoadResource is given
	// only a name. It is global, so it is cleared again once the size is printed.
	ResourceLoader::Set(ArchiveResourceLoader::FromSearch());
	std::shared_ptr<Image> image = Image::LoadResource(args[0]);
	std::cout << "size " << image->GetWidth() << " " << image->GetHeight() << std::endl;
	ResourceLoader::Set(nullptr);
	return 0;
}

// Plays a test tone as the music stream of the engine's audio device and waits until it has played.
static int AudioTone(const std::vector<std::string>& args)
{
	const std::string usage = "usage: audio-tone ROOT --game NAME --engine V --build V [--sub N] --seconds S --hz F";
	std::vector<std::string> rest;
	std::unique_ptr<Engine> engine = ConstructEngine(args, usage, rest);
	double seconds = 0.0, hz = 0.0;
	// Reads name and value pairs and stops before an unpaired last word. "--seconds 2 --hz"
	// handles one pair, then 3 < 3 ends the loop, and the odd count of 3 is refused below.
	for (size_t i = 0; i + 1 < rest.size(); i += 2)
	{
		if (rest[i] == "--seconds")
			seconds = ParseFloatSetting(rest[i + 1]);
		else if (rest[i] == "--hz")
			hz = ParseFloatSetting(rest[i + 1]);
		else
			ProbeUsageError(usage);
	}
	// Both figures start at zero, so an option that was left out fails the same test as a zero or
	// negative value.
	if (rest.size() % 2 != 0 || seconds <= 0.0 || hz <= 0.0)
		ProbeUsageError(usage);

	UVeltrinAudioDevice* audio = engine->Objects.AudioDev;
	// Has to come first: the reference below is bound to the output device, and the tone is made
	// at the device's output rate.
	audio->InitDevice();
	AudioDevice& device = *audio->OutputDevice;
	std::cout << "device " << device.GetName() << std::endl;
	// Ownership of the tone passes to the audio object, so nothing here may refer to it
	// afterwards.
	audio->PlayMusic(std::make_unique<ToneSource>(hz, seconds, audio->OutputRate));
	auto start = std::chrono::steady_clock::now();
	// The wait is bounded at ten seconds beyond the tone's length, so a 2 second tone gives up
	// after about 12 seconds if the device never reports the end. Update is called about every 10
	// ms meanwhile.
	while (device.IsMusicPlaying() && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds + 10.0))
	{
		audio->Update();
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	// Read before the music is stopped and the device shut down, as device only refers to an
	// object owned by audio and is not used after that point.
	double played = device.GetMusicSecondsPlayed();
	audio->StopMusic();
	audio->ShutdownDevice();
	// The line is left out when the device reports no playing time. The exit code is 0 either way,
	// so a caller has to look for the line itself.
	if (played > 0.0)
		std::cout << "played " << FloatSettingToString(static_cast<float>(played)) << std::endl;
	return 0;
}

// The figures of a WAV file: rate, channels, length, the frequency of its tone and its level.
static int WavTone(const std::vector<std::string>& args)
{
	if (args.size() != 1)
		ProbeUsageError("usage: wav-tone FILE.wav");
	WavFigures wav = AnalyzeWav(ReadWav(args[0]));
	std::cout << "rate " << wav.Rate << "\nchannels " << wav.Channels << "\nseconds " << FloatSettingToString(static_cast<float>(wav.Seconds))
		  << "\npeak-hz " << FloatSettingToString(static_cast<float>(wav.PeakHz)) << "\nrms " << FloatSettingToString(static_cast<float>(wav.Rms)) << std::endl;
	return 0;
}

// Raises a script break with a break callback installed and says how often the engine's audio object
// was muted before the callback ran.
static int AudioBreak(const std::vector<std::string>& args)
{
	// Declared outside the branch so that the engine is still alive when the break is raised
	// below. It stays null with --no-engine.
	std::unique_ptr<Engine> engine;
	RecordingAudioDevice* device = nullptr;
	if (args.size() == 1 && args[0] == "--no-engine")
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	else
	{
		std::vector<std::string> rest;
		engine = ConstructEngine(args, "usage: audio-break ROOT --game NAME --engine V --build V [--sub N] | audio-break --no-engine", rest);
		if (!rest.empty())
			ProbeUsageError("usage: audio-break ROOT --game NAME --engine V --build V [--sub N] | audio-break --no-engine");
		auto recording = std::make_unique<RecordingAudioDevice>();
		// The plain pointer is taken before the move, which leaves recording empty. The audio
		// object then owns the device, and this pointer is only for reading the count.
		device = recording.get();
		engine->Objects.AudioDev->OutputDevice = std::move(recording);
	}
	int mutedBeforeCallback = 0;
	// The count is read inside the callback, so it covers just the mutes made before the callback
	// ran; a mute made after it would not show. Without an engine there is no device to ask and
	// the result is 0.
	Frame::BreakCallback = Engine::MutingAudioOnBreak([&] { mutedBeforeCallback = device ? device->Mutes() : 0; });
	Frame::Break();
	// The callback refers to local variables of this function, so it must be removed before they
	// go out of scope.
	Frame::BreakCallback = nullptr;
	// The step mode is static like the callback, so it is set back to running and no stepping
	// state is left behind for later script code.
	Frame::StepMode = DebugStep::Running;
	std::cout << "muted " << mutedBeforeCallback << std::endl;
	return 0;
}

// Each entry holds the command's name, its help text and its function. The help text starts with
// the arguments, so commands without any begin with a colon. The usage strings inside the
// functions repeat these arguments, so a changed option has to be edited in both places.
ProbeCommands GetEngineProbeCommands()
{
	return {
		{ "fixture-game", "DIR [--game NAME --engine V --build V --sub N] [--rmusic] [--maps] [--room] [--nav] [--demo] [--arena] [--scripts] [--leave-out CLASS.PROPERTY]: writes the tests' mini "
			"game folder (without that property; --room: with the room map of BSP geometry as its start map; --nav: with the map Nav, "
			"a pawn and paths on a floor; --arena: the demo game with DemoArena, a map of a real deathmatch map's size, as its start map; --scripts: "
			"with the DebugFixtures package in System)", FixtureGame },
		{ "engine-construct", "ROOT --game NAME --engine V --build V [--sub N]: constructs the engine and lists its objects and links", EngineConstruct },
		{ "engine-settings", "ROOT --game NAME --engine V --build V [--sub N] [--set SECTION KEY VALUE]... [--save] [--save-config]: the settings objects' settings", EngineSettings },
		{ "resolve-config", "ROOT --game NAME --engine V --build V [--sub N] TEXT: the class a console get or set names", ResolveConfig },
		{ "resources", ": the resource archive the programs find and its members with their sizes", Resources },
		{ "resource-image", "NAME: the size of an image of the resource archive, loaded as the toolkit loads it", ResourceImage },
		{ "audio-tone", "ROOT --game NAME --engine V --build V [--sub N] --seconds S --hz F: plays a tone as the engine's music", AudioTone },
		{ "wav-tone", "FILE.wav: rate, channels, length, tone frequency and level of a WAV file", WavTone },
		{ "audio-break", "ROOT --game NAME --engine V --build V [--sub N] | --no-engine: mutes of the audio object before a break's callback", AudioBreak },
		{ "launcher-settings", ": the launcher settings of $HOME/.config/VeltrinEngine/Settings.json, one per line", LauncherSettingsProbe },
	};
}
