#pragma once

#include "Utils/GameLaunchInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PackageManager;

// One probe sub-command: its word, a one-line usage text, and the code that runs it.
// Run gets the arguments after the word and returns the exit status; errors are thrown.
struct ProbeCommand
{
	std::string Name;
	std::string Usage;
	std::function<int(const std::vector<std::string>& args)> Run;
};

using ProbeCommands = std::vector<ProbeCommand>;

// Each area's source returns its commands; ProbeMain.cpp holds the one dispatch table.
ProbeCommands GetUtilsProbeCommands();
ProbeCommands GetPackageProbeCommands();
ProbeCommands GetObjectProbeCommands();
ProbeCommands GetVMProbeCommands();
ProbeCommands GetNativeProbeCommands();
ProbeCommands GetEngineNativeProbeCommands();
ProbeCommands GetCompilerProbeCommands();
ProbeCommands GetDebuggerProbeCommands();
ProbeCommands GetCommandletProbeCommands();
ProbeCommands GetWidgetsProbeCommands();
ProbeCommands GetThemeProbeCommands();
ProbeCommands GetVideoProbeCommands();
ProbeCommands GetWindowProbeCommands();
ProbeCommands GetWidgetBoxesProbeCommands();
ProbeCommands GetWidgetGalleryProbeCommands();
ProbeCommands GetFileDialogProbeCommands();
ProbeCommands GetRenderProbeCommands();
ProbeCommands GetVulkanProbeCommands();
ProbeCommands GetRenderDeviceProbeCommands();
ProbeCommands GetEngineProbeCommands();
ProbeCommands GetLevelProbeCommands();
ProbeCommands GetExtensionProbeCommands();
ProbeCommands GetDeusExProbeCommands();
ProbeCommands GetOpenGLProbeCommands();
ProbeCommands GetCollisionProbeCommands();
ProbeCommands GetSoundProbeCommands();
ProbeCommands GetMapProbeCommands();
ProbeCommands GetSceneProbeCommands();
ProbeCommands GetGameLoopProbeCommands();
ProbeCommands GetPlayerProbeCommands();
ProbeCommands GetEngineInputProbeCommands();
ProbeCommands GetInternetProbeCommands();
ProbeCommands GetLightingProbeCommands();
ProbeCommands GetEditorProbeCommands();

// Reads --game, --engine, --build (all required), --sub, --root, --title (the game's title, the game name
// without it) and --version-text from args[begin, end); other words go to rest.
GameLaunchInfo ParseGameOptions(const std::vector<std::string>& args, size_t begin, size_t end,
	std::vector<std::string>& rest, const std::string& usage);
// The game folder options "ROOT --game NAME --engine V --build V [--sub N]" in args[0] up to end, as
// launch information; a usage error otherwise.
GameLaunchInfo ParseGameFolderArgs(const std::vector<std::string>& args, size_t end, const std::string& usage);

// The package manager of a game folder built as the game starts it (the launch information becomes the
// running game's): ini files, search paths, the package scan and the property offsets.
std::unique_ptr<PackageManager> OpenGameFolder(const GameLaunchInfo& info);
class UClass;
class UStruct;
// "--game=NAME" and "--build=N" taken out of args into the running launch information; the other words in order.
std::vector<std::string> TakeProbeGameOptions(const std::vector<std::string>& args);
// The function, state or state function a path (FUNCTION, STATE or STATE.FUNCTION) names in a class or its
// base classes; null when there is none.
UStruct* FindProbeCode(UClass* cls, const std::vector<std::string>& path);

// The manager of a command that reads packages: with "--root ROOT --game NAME --engine V --build V
// [--sub N]" among args, that game folder's (OpenGameFolder); without --root, a bare manager of the running
// game for the package folders the command scans itself. The other words go to rest in order.
std::unique_ptr<PackageManager> OpenProbePackages(const std::vector<std::string>& args, std::vector<std::string>& rest,
	const std::string& usage);

struct Color;
// Bytes written as hexadecimal pairs ("00ff10"), and a palette of up to 256 colours RRGGBBAA separated by
// commas (the rest 00000000); usage errors otherwise.
std::vector<uint8_t> ProbeParseHex(const std::string& text);
std::vector<Color> ProbeParsePalette(const std::string& list);

class Canvas;
class FakeDisplayWindow;
// Draws a canvas-render scene file on a canvas for a window whose size the scene may set, from Attach
// to End.
void RunCanvasScene(Canvas& canvas, FakeDisplayWindow& window, const std::string& scenePath);

class Engine;
// The engine of a game folder "DIR --game NAME --engine V --build V [--sub N]"; the other words go to
// rest. Log lines go to stderr unless a log callback is set already.
std::unique_ptr<Engine> ConstructGameEngine(const std::vector<std::string>& args, const std::string& usage, std::vector<std::string>& rest);
// The game's start: the entry map (when asked), the start map (LocalMap, with the start URL over it) and the login.
void StartGame(Engine& engine, bool entryMap, const std::string& startUrl);

// Raised by a command for a usage error; the probe prints it and exits with status 1.
void ProbeUsageError(const std::string& message);
// The value after the option args[i], with i moved onto it; a usage error ("--x needs a value") when the
// option is the last word.
const std::string& ProbeOptionValue(const std::vector<std::string>& args, size_t& i);
