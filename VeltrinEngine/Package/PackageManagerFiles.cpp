// The PackageManager's natives, URL settings and search paths.
#include "Package/PackageManager.h"

#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/IniFile.h"
#include "Utils/StrUtil.h"
#include "VM/NativeFunc.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
	// Decides whether LoadPaths also reads the LangPaths entries: Unreal 227 from sub-version 10,
	// Unreal Tournament 469 from sub-version 4.
	bool LanguagePaths(const GameLaunchInfo& info)
	{
		return (IsUnreal227(info) && info.SubVersion > 9) || (IsUnrealTournament469(info) && info.SubVersion > 3);
	}
}

bool IsPlainFileName(const std::string& name)
{
	// The explicit length 3 keeps the NUL in the searched set; without it the literal would end
	// there. Two dots are refused anywhere in the name, so "a..b" fails too.
	if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos || name.find("..") != std::string::npos)
		return false;
	// A drive letter names a folder on the games' home platform.
	return !(name.size() >= 2 && name[1] == ':');
}

fs::path PackageManager::MakeUnixPath(const std::string& text)
{
	std::string path = text;
	for (char& c : path)
	{
		// Outside Windows a backslash is an ordinary character to fs::path, so an unconverted
		// entry would not split into folder and file name.
		if (c == '\\')
			c = '/';
	}
	return fs::path(path);
}

namespace
{
	NativeGroupTable NativeGroupsOfGames = nullptr;
}

void PackageManager::UseNativeGroups(NativeGroupTable table)
{
	NativeGroupsOfGames = table;
}

void PackageManager::RegisterAllNatives()
{
	// A game without its natives would fail at the first native call of its scripts, far from the cause.
	if (!NativeGroupsOfGames)
		Exception::Throw("No native function groups were handed to the package manager");
	// The natives are process-wide, so an earlier manager's are dropped before this game's groups
	// register theirs.
	NativeFunctions::ClearNatives();
	for (const NativeGroup& group : NativeGroupsOfGames(LaunchInfo, SystemFolder))
		group.RegisterFunctions();
}

/////////////////////////////////////////////////////////////////////////////
// URL settings

void PackageManager::LoadUrlSettings()
{
	// Has to run before LoadPaths, which compares patterns with MapExtension and puts Language
	// into folder and file names.
	std::unique_ptr<IniFile> system = ConfigFiles.CloneSystemIni();
	MapSaveMovieFiles.MapExtension = system->GetValue(NameString("URL"), NameString("MapExt"), "unr", 0);
	MapSaveMovieFiles.SaveExtension = system->GetValue(NameString("URL"), NameString("SaveExt"), "usa", 0);
	ConfigFiles.Language = system->GetValue(NameString("Engine.Engine"), NameString("Language"), "int", 0);
}

/////////////////////////////////////////////////////////////////////////////
// Search paths

void PackageManager::LoadPaths()
{
	IniFile& system = ConfigFiles.GetSystemIni();
	NameString coreSystem("Core.System");
	Array<std::string> entries;
	// These games number their keys, Paths[0] to Paths[15], and a gap in the numbering is skipped;
	// the others repeat one Paths key.
	if (!IsRune(LaunchInfo) && LaunchInfo.EngineVersion <= 219)
	{
		for (int i = 0; i < 16; i++)
		{
			std::string value = system.GetValue(coreSystem, NameString("Paths[" + std::to_string(i) + "]"), "", 0);
			if (!value.empty())
				entries.push_back(value);
		}
	}
	else
	{
		entries = system.GetValues(coreSystem, NameString("Paths"), {});
	}

	// An empty or absent SavePath leaves the system folder itself; an absolute one replaces it.
	SaveFolder = (SystemFolder / MakeUnixPath(system.GetValue(coreSystem, NameString("SavePath"), "", 0))).lexically_normal();
	CacheFolder = (SystemFolder / MakeUnixPath(system.GetValue(coreSystem, NameString("CachePath"), "", 0))).lexically_normal();

	if (LanguagePaths(LaunchInfo))
	{
		for (const std::string& value : system.GetValues(coreSystem, NameString("LangPaths"), {}))
			entries.push_back(ReplaceString(value, "<lang>", ConfigFiles.Language));
	}

	// Order matters: ScanFolder keeps the first file found for a package name, so Paths entries
	// win over LangPaths ones.
	for (const std::string& entry : entries)
	{
		fs::path path = MakeUnixPath(entry);
		std::string pattern = path.filename().string();
		// With the system folder /game/System, "..\Maps\*.unr" gives the pattern "*.unr" and the
		// folder "/game/Maps". The ".." is resolved in the text alone, so the folder need not
		// exist.
		std::string folder = (SystemFolder / path).lexically_normal().parent_path().string();
		if (pattern == "*." + MapSaveMovieFiles.MapExtension)
			MapSaveMovieFiles.MapFolders.push_back(folder);
		ScanFolder(folder, pattern);
	}

	if (IsKlingonHonorGuard(LaunchInfo))
		MapSaveMovieFiles.ScanVideoFiles();
}
