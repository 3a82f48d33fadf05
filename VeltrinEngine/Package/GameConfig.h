#pragma once

#include "Utils/Array.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class IniFile;

// One object description of a localisation file's section Public.
struct IntDesc
{
	NameString Name;
	NameString Class;
	NameString MetaClass; // None when the entry gives none
	std::string Description;
};

// A game's ini and localisation files, read when its PackageManager is constructed: the system, user and
// default ini files and the named ones opened on first use, the localisation files of the game's language
// with the object descriptions of their sections Public.
class GameConfig
{
public:
	// The launch information and folders are the manager's, which sets the folders before the loads run.
	GameConfig(const GameLaunchInfo& launchInfo, const std::filesystem::path& rootFolder, const std::filesystem::path& systemFolder);
	~GameConfig();
	GameConfig(const GameConfig&) = delete;
	GameConfig& operator=(const GameConfig&) = delete;

	// Ini files. Names are matched without regard to case: "user" is the user ini, "System" the system
	// ini, any other name the file NAME.ini of the system folder, opened on first use. Names can come from
	// package data, so only plain file names are accepted; others are refused with a logged error (the
	// look-ups then give their defaults and the changes are dropped).
	IniFile& GetIniFile(NameString iniName);
	IniFile& GetSystemIni();
	IniFile& GetUserIni();
	std::string GetIniValue(NameString iniName, NameString section, NameString key, const std::string& defaultValue = {}, int index = 0);
	Array<std::string> GetIniValues(NameString iniName, NameString section, NameString key, const Array<std::string>& defaultValues = {});
	Array<NameString> GetIniKeys(NameString iniName, NameString section);
	void SetIniValue(NameString iniName, NameString section, NameString key, const std::string& value, int index = 0);
	void SetIniValues(NameString iniName, NameString section, NameString key, const Array<std::string>& values);
	std::string GetDefaultIniValue(NameString section, NameString key, const std::string& defaultValue = {}, int index = 0);
	Array<std::string> GetDefaultIniValues(NameString section, NameString key, const Array<std::string>& defaultValues = {});
	std::string GetDefaultUserIniValue(NameString section, NameString key, const std::string& defaultValue = {}, int index = 0);
	Array<std::string> GetDefaultUserIniValues(NameString section, NameString key, const Array<std::string>& defaultValues = {});
	// Independent copies for the settings objects; changing a copy changes nothing that is saved.
	std::unique_ptr<IniFile> CloneIniFile(NameString iniName);
	std::unique_ptr<IniFile> CloneSystemIni();
	std::unique_ptr<IniFile> CloneUserIni();
	// Writes the system and user ini to the system's own "VE-" copies and merges changed named ini files
	// into their own files. The game's own system and user ini files are never written.
	void SaveAllIniFiles();

	// Localisation: the text of a key of a package's localisation file, and the object descriptions of a
	// class group (the last component of a dotted class name).
	std::string Localize(NameString package, NameString section, NameString key, int32_t index = 0);
	Array<IntDesc>& GetIntDescs(NameString className);
	// A parenthesised list of key=value pairs, values optionally in double quotes; empty when malformed.
	static std::map<NameString, std::string> ParseObjectDesc(const std::string& text);

	// The system ini's file name without ".ini": "UnrealTournament" for every executable of the Unreal
	// Tournament family, "System" for Undying, otherwise the game name.
	static std::string SystemIniBaseName(const GameLaunchInfo& info);

	// The loads of the manager's construction: the system, user and default ini files, and the localisation
	// files of Language.
	void LoadIniFiles();
	void LoadIntFiles();

	std::map<NameString, std::unique_ptr<IniFile>> IniFiles;
	std::map<NameString, std::shared_ptr<IniFile>> IntFiles;
	std::map<NameString, std::map<NameString, Array<IntDesc>>> IntDescs;
	std::unique_ptr<IniFile> DefaultIni;
	std::unique_ptr<IniFile> DefaultUserIni; // absent for old-engine games
	std::string Language = "int";
	// The system's own copy of the system ini was absent at start.
	bool IniCopyMissing = false;

private:
	void LoadIntFolder(const std::filesystem::path& folder, const std::string& extension);
	// The key of the system ini, SystemIniBaseName of the running game.
	NameString GetSystemIniName() const;
	bool IsOldEngine() const { return LaunchInfo.EngineVersion < 220; }
	// The held file of an accepted name; null (with a logged error) for a refused one.
	IniFile* FindIniFile(NameString iniName);
	// Reads NAME.ini of the system folder into a new entry; a missing file leaves no entry behind.
	IniFile& OpenNamedIni(NameString key, const std::string& fileName);
	std::shared_ptr<IniFile> ReadIntFile(NameString package);

	const GameLaunchInfo& LaunchInfo;
	const std::filesystem::path& RootFolder;
	const std::filesystem::path& SystemFolder;
};
