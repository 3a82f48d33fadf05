/*
 * Recognises installed games by an executable in their system folder and keeps the found ones in
 * one list for the whole process. FindGameFolders fills that list from the command line;
 * GetGameFolders and GetLaunchInfo only read it, so it is empty until FindGameFolders has run.
 * AddGamesIn walks a folder and leaves the recognition to DetectGameFolder, which looks the
 * executable's digest up in the table of known builds. Command line options are applied
 * afterwards, to the list for display and to each launch record on request. FindGameFolderFault
 * repeats the search into a list of its own and leaves the shared one alone.
 */
#include "Launcher/GameFolder.h"

#include "Launcher/CommandLine.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/SHA1.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const std::vector<KnownGameBuild>& KnownGameBuilds()
{
	// Entries are added as the digests of released executables are confirmed. The demo game that the
	// project builds (scripts/run --demo) carries an executable of its own, listed here so that every
	// program detects it as its build without options.
	static const std::vector<KnownGameBuild> builds = {
		{ "1f777275f83f848b2567d621ab0c5ae56c8bcbfd", "Veltrin Engine Demo", "436", 436, 436, 0 },
	};
	return builds;
}

// The result points into the given table, so it stays valid only as long as that table does. The
// digests are compared as text, which makes upper-case digits a mismatch.
const KnownGameBuild* FindKnownBuild(const std::string& sha1, const std::vector<KnownGameBuild>& builds)
{
	for (const KnownGameBuild& build : builds)
	{
		if (sha1 == build.SHA1)
			return &build;
	}
	return nullptr;
}

const std::vector<std::string>& GameExecutableNames()
{
	// Built once, on the first call. DetectGameFolder takes the first name that it finds, so an
	// earlier name wins when a folder holds several executables.
	static const std::vector<std::string> names = [] {
		std::vector<std::string> all = UnrealTournamentExecutables();
		for (const char* name : { "Unreal", "DeusEx", "Rune", "Undying", "HP", "Klingons", "Khg", "nerf", "Nerf" })
			all.push_back(name);
		return all;
	}();
	return names;
}

static std::vector<GameFolder>& DetectedGames()
{
	static std::vector<GameFolder> games;
	return games;
}

static bool IsFile(const fs::path& path)
{
	std::error_code error;
	return fs::is_regular_file(path, error);
}

// Writes to game only when it returns true; on false the caller's record is as it was.
bool DetectGameFolder(const std::string& folder, const std::vector<KnownGameBuild>& builds, GameFolder& game)
{
	std::error_code error;
	fs::path root = fs::absolute(fs::path(folder), error).lexically_normal();
	if (error)
		return false;
	// A normalised path that ends in a separator has an empty last part: "/games/ut/" becomes
	// "/games/ut", and "." in /home/u, first made "/home/u/", becomes "/home/u".
	if (root.has_filename() == false && root.has_parent_path())
		root = root.parent_path();
	for (const char* systemName : { "System", "System64" })
	{
		fs::path system = root / systemName;
		// A System folder without a known executable does not end the search; System64 is tried
		// next.
		if (!fs::is_directory(system, error))
			continue;
		for (const std::string& name : GameExecutableNames())
		{
			fs::path executable = system / name;
			if (!IsFile(executable))
				executable = system / (name + ".exe");
			if (!IsFile(executable))
				continue;

			// AddGamesIn passes the same record for one subfolder after another. Without this
			// reset an unknown build would keep the versions and the known mark of the game found
			// before it.
			game = GameFolder();
			game.GameName = name;
			game.Title = name;
			game.RootFolder = root.string();
			game.Executable = executable.string();
			game.VersionText = "unknown build";
			// The file is hashed only after a name has matched. A digest outside the table leaves
			// KnownBuild false and all three versions 0.
			if (const KnownGameBuild* build = FindKnownBuild(GetFileSHA1(executable.string()), builds))
			{
				game.KnownBuild = true;
				game.Title = build->Title;
				game.VersionText = build->VersionText;
				game.EngineVersion = build->EngineVersion;
				game.BuildVersion = build->BuildVersion;
				game.SubVersion = build->SubVersion;
			}
			return true;
		}
	}
	return false;
}

// A build the table does not know is shown with the engine version the command line gives it, so that the
// game list, the log and the window title say which version runs.
static void ApplyEngineVersionOption(GameFolder& game)
{
	const CommandLine::Option* option = CommandLine::Current().FindOption("engineversion", "e");
	// atoi gives 0 for a text that is no number, so "abc", "0" and "-5" all leave the record as
	// detected. With 469, an unknown build gets 469 as engine and build version and "469" as its
	// text.
	if (game.KnownBuild || !option || std::atoi(option->Value.c_str()) <= 0)
		return;
	game.EngineVersion = std::atoi(option->Value.c_str());
	game.BuildVersion = game.EngineVersion;
	game.VersionText = std::to_string(game.EngineVersion);
}

// The games of one folder: the folder's own, else each of its immediate subfolders' that holds one, in
// name order.
static void AddGamesIn(const std::string& folder, std::vector<GameFolder>& games)
{
	GameFolder game;
	if (DetectGameFolder(folder, KnownGameBuilds(), game))
	{
		games.push_back(game);
		return;
	}
	std::error_code error;
	std::vector<fs::path> subfolders;
	// The calls that take an error code do not raise: a folder that cannot be opened yields no
	// subfolders. Symbolic links to folders are passed over.
	for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
	{
		if (it->is_directory(error) && !it->is_symlink(error))
			subfolders.push_back(it->path());
	}
	// The file system lists entries in no fixed order. Sorting keeps the index of a game the same
	// from run to run, as long as the folders are unchanged.
	std::sort(subfolders.begin(), subfolders.end());
	for (const fs::path& subfolder : subfolders)
	{
		if (DetectGameFolder(subfolder.string(), KnownGameBuilds(), game))
			games.push_back(game);
	}
}

void FindGameFolders()
{
	std::vector<GameFolder>& games = DetectedGames();
	// A second call replaces the list instead of adding to it, and ends the validity of references
	// to its earlier elements.
	games.clear();
	std::vector<std::string> folders = CommandLine::Current().Positional;
	if (folders.empty())
		folders.push_back(".");
	for (const std::string& folder : folders)
		AddGamesIn(folder, games);
	for (GameFolder& game : games)
		ApplyEngineVersionOption(game);
}

// Checks just the folders named by the user: with none named the result is empty, even when the
// current folder holds no game.
std::string FindGameFolderFault()
{
	for (const std::string& folder : CommandLine::Current().Positional)
	{
		std::error_code error;
		if (!fs::is_directory(folder, error))
			return (fs::exists(folder, error) ? "Not a folder: " : "No such folder: ") + folder;
		std::vector<GameFolder> games;
		AddGamesIn(folder, games);
		if (games.empty())
			return "No game found in " + folder + " (a game folder holds System/ with the game's executable)";
	}
	return {};
}

const std::vector<GameFolder>& GetGameFolders()
{
	return DetectedGames();
}

GameLaunchInfo GetLaunchInfo(int index)
{
	const std::vector<GameFolder>& games = DetectedGames();
	if (index < 0 || static_cast<size_t>(index) >= games.size())
		return {};

	const GameFolder& game = games[index];
	const CommandLine& commandLine = CommandLine::Current();
	GameLaunchInfo info;
	info.EngineVersion = game.EngineVersion;
	info.BuildVersion = game.BuildVersion;
	info.SubVersion = game.SubVersion;
	info.Title = game.Title;
	info.RootFolderText = game.RootFolder;
	info.GameName = game.GameName;
	info.VersionText = game.VersionText;

	// A known build keeps its own BuildVersion: build 436 started with "-e 469" gets EngineVersion
	// 469 and BuildVersion 436. An unknown build gets 469 for both.
	if (const CommandLine::Option* option = commandLine.FindOption("engineversion", "e"))
	{
		info.EngineVersion = std::atoi(option->Value.c_str());
		if (!game.KnownBuild)
			info.BuildVersion = info.EngineVersion;
	}
	if (const CommandLine::Option* option = commandLine.FindOption("game", "g"))
		info.Title = option->Value;
	if (const CommandLine::Option* option = commandLine.FindOption("url", "u"))
		info.StartUrl = option->Value;
	// The presence of the option is enough; its value is not looked at.
	info.NoEntryMap = commandLine.FindOption("noentrymap", "n") != nullptr;
	return info;
}
