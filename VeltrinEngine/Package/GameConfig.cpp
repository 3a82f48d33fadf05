// The ini and localisation files of a game (see GameConfig.h).
#include "Package/GameConfig.h"

#include "Package/GameFolderListing.h"
#include "Package/PackageManager.h"
#include "Utils/Exception.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using GameFolderListing::IsRegularFile;
using GameFolderListing::ListFolder;

namespace
{
	// The class group of a class name: the text after its last dot.
	NameString ClassGroup(NameString className)
	{
		const std::string& text = className.ToString();
		// "Botpack.DeathMatchPlus" gives "DeathMatchPlus"; a name without a dot is its own group.
		size_t dot = text.rfind('.');
		return NameString(dot == std::string::npos ? text : text.substr(dot + 1));
	}
}

// The members behind these parameters are references, so the launch information and both folders
// must outlive this object, and later changes to them are seen here.
GameConfig::GameConfig(const GameLaunchInfo& launchInfo, const fs::path& rootFolder, const fs::path& systemFolder)
	: LaunchInfo(launchInfo), RootFolder(rootFolder), SystemFolder(systemFolder)
{
}

GameConfig::~GameConfig() = default;

/////////////////////////////////////////////////////////////////////////////
// Ini files

NameString GameConfig::GetSystemIniName() const
{
	return NameString(SystemIniBaseName(LaunchInfo));
}

std::string GameConfig::SystemIniBaseName(const GameLaunchInfo& info)
{
	// Every executable of Unreal Tournament (the Linux "ut-bin" ones among them) shares one installation's
	// UnrealTournament.ini.
	if (IsUnrealTournamentFamily(info))
		return "UnrealTournament";
	return IsUndying(info) ? std::string("System") : info.GameName;
}

namespace
{
	// The first candidate of the system folder that can be read; the last one's error passes on.
	std::unique_ptr<IniFile> ReadFirstIni(const fs::path& folder, std::initializer_list<std::string> candidates, bool* firstMissing = nullptr)
	{
		size_t i = 0;
		for (const std::string& name : candidates)
		{
			// i is raised before the read, so inside the handler it is 1 for the first candidate.
			bool last = ++i == candidates.size();
			try
			{
				return std::make_unique<IniFile>((folder / name).string());
			}
			catch (const std::exception&)
			{
				// Set for any failure to read the first candidate, not just for an absent file.
				if (i == 1 && firstMissing)
					*firstMissing = true;
				if (last)
					throw;
			}
		}
		return nullptr;
	}
}

void GameConfig::LoadIniFiles()
{
	std::string base = GetSystemIniName().ToString();
	// Cleared first, because ReadFirstIni only ever sets the flag.
	IniCopyMissing = false;
	// Held in a local until Default.ini is read as well: if that read throws, IniFiles has no new
	// system entry. Default.ini is therefore needed even when an earlier candidate was found.
	std::unique_ptr<IniFile> system = ReadFirstIni(SystemFolder, { "VE-" + base + ".ini", base + ".ini", "Default.ini" }, &IniCopyMissing);
	DefaultIni = std::make_unique<IniFile>((SystemFolder / "Default.ini").string());
	IniFiles[GetSystemIniName()] = std::move(system);
	// Old-engine games get no user entry and DefaultUserIni stays null; CloneUserIni and the
	// default user look-ups turn to the system files for them.
	if (!IsOldEngine())
	{
		IniFiles[NameString("User")] = ReadFirstIni(SystemFolder, { "VE-User.ini", "User.ini", "DefUser.ini" });
		DefaultUserIni = std::make_unique<IniFile>((SystemFolder / "DefUser.ini").string());
	}
}

IniFile& GameConfig::OpenNamedIni(NameString key, const std::string& fileName)
{
	// Read before the entry exists, so a missing file leaves none behind.
	auto file = std::make_unique<IniFile>((SystemFolder / fileName).string());
	// The file sits behind a unique_ptr in a std::map, so the returned reference stays valid while
	// other names are opened. It ends when this entry is replaced.
	std::unique_ptr<IniFile>& entry = IniFiles[key];
	entry = std::move(file);
	return *entry;
}

IniFile& GameConfig::GetSystemIni()
{
	NameString base = GetSystemIniName();
	// After LoadIniFiles the entry exists; the read below serves a call made without that load.
	auto it = IniFiles.find(base);
	if (it != IniFiles.end() && it->second)
		return *it->second;
	return OpenNamedIni(base, base.ToString() + ".ini");
}

IniFile& GameConfig::GetUserIni()
{
	// This game keeps its user settings in the system ini, so both names lead to the same object
	// and a change through one shows in the other.
	if (IsKlingonHonorGuard(LaunchInfo))
		return GetSystemIni();
	NameString user("User");
	auto it = IniFiles.find(user);
	if (it != IniFiles.end() && it->second)
		return *it->second;
	// The user settings are written to the system's own copy, so that copy is read first: what a run saves,
	// the next run reads.
	std::error_code ec;
	for (const char* name : { "VE-User.ini", "User.ini" })
	{
		// With the error code passed in, a folder that cannot be examined counts as having no such
		// file instead of throwing.
		if (fs::is_regular_file(SystemFolder / name, ec))
			return OpenNamedIni(user, name);
	}
	return OpenNamedIni(user, "user.ini");
}

IniFile* GameConfig::FindIniFile(NameString iniName)
{
	// The two reserved names are settled before the map is searched, so they do not open a file
	// named after themselves. The system ini is held under its base name: for Unreal Tournament,
	// "System" and "UnrealTournament" reach the same object.
	if (iniName == NameString("user"))
		return &GetUserIni();
	if (iniName == NameString("System"))
		return &GetSystemIni();
	auto it = IniFiles.find(iniName);
	if (it != IniFiles.end() && it->second)
		return it->second.get();
	// The empty name is None, which names no file either.
	const std::string& text = iniName.IsNone() ? std::string() : iniName.ToString();
	if (!IsPlainFileName(text))
	{
		LogMessage("Refusing ini file name \"" + text + "\": only plain file names in the system folder are accepted");
		return nullptr;
	}
	// A failed read leaves as an exception, so null means a refused name and nothing else. The
	// look-ups built on this method give their defaults for a refused name, but let the exception
	// of an unreadable file pass.
	return &OpenNamedIni(iniName, text + ".ini");
}

IniFile& GameConfig::GetIniFile(NameString iniName)
{
	IniFile* file = FindIniFile(iniName);
	// A reference cannot stand for "no file", so a refused name throws here, where the value
	// look-ups fall back to their defaults.
	if (!file)
		Exception::Throw("Invalid ini file name: " + iniName.ToString());
	return *file;
}

std::string GameConfig::GetIniValue(NameString iniName, NameString section, NameString key, const std::string& defaultValue, int index)
{
	IniFile* file = FindIniFile(iniName);
	return file ? file->GetValue(section, key, defaultValue, index) : defaultValue;
}

Array<std::string> GameConfig::GetIniValues(NameString iniName, NameString section, NameString key, const Array<std::string>& defaultValues)
{
	IniFile* file = FindIniFile(iniName);
	return file ? file->GetValues(section, key, defaultValues) : defaultValues;
}

Array<NameString> GameConfig::GetIniKeys(NameString iniName, NameString section)
{
	IniFile* file = FindIniFile(iniName);
	return file ? file->GetKeys(section) : Array<NameString>();
}

void GameConfig::SetIniValue(NameString iniName, NameString section, NameString key, const std::string& value, int index)
{
	// Changes the held file in memory only; SaveAllIniFiles is what writes it to disk.
	if (IniFile* file = FindIniFile(iniName))
		file->SetValue(section, key, value, index);
}

void GameConfig::SetIniValues(NameString iniName, NameString section, NameString key, const Array<std::string>& values)
{
	if (IniFile* file = FindIniFile(iniName))
		file->SetValues(section, key, values);
}

std::string GameConfig::GetDefaultIniValue(NameString section, NameString key, const std::string& defaultValue, int index)
{
	// DefaultIni is null until LoadIniFiles has run; until then the caller's default is the
	// answer.
	return DefaultIni ? DefaultIni->GetValue(section, key, defaultValue, index) : defaultValue;
}

Array<std::string> GameConfig::GetDefaultIniValues(NameString section, NameString key, const Array<std::string>& defaultValues)
{
	return DefaultIni ? DefaultIni->GetValues(section, key, defaultValues) : defaultValues;
}

std::string GameConfig::GetDefaultUserIniValue(NameString section, NameString key, const std::string& defaultValue, int index)
{
	// Games without a separate user ini have their user defaults in Default.ini, which is also
	// used when DefUser.ini was not loaded.
	if (IsKlingonHonorGuard(LaunchInfo) || IsOldEngine() || !DefaultUserIni)
		return GetDefaultIniValue(section, key, defaultValue, index);
	return DefaultUserIni->GetValue(section, key, defaultValue, index);
}

Array<std::string> GameConfig::GetDefaultUserIniValues(NameString section, NameString key, const Array<std::string>& defaultValues)
{
	if (IsKlingonHonorGuard(LaunchInfo) || IsOldEngine() || !DefaultUserIni)
		return GetDefaultIniValues(section, key, defaultValues);
	return DefaultUserIni->GetValues(section, key, defaultValues);
}

std::unique_ptr<IniFile> GameConfig::CloneIniFile(NameString iniName)
{
	if (iniName == NameString("user"))
		return CloneUserIni();
	if (iniName == NameString("System"))
		return CloneSystemIni();
	// Copy-constructs from the held file, opening it first if needed. Through GetIniFile a refused
	// name throws, so the result is not null.
	return std::make_unique<IniFile>(GetIniFile(iniName));
}

std::unique_ptr<IniFile> GameConfig::CloneSystemIni()
{
	return std::make_unique<IniFile>(GetSystemIni());
}

std::unique_ptr<IniFile> GameConfig::CloneUserIni()
{
	// GetUserIni makes an exception for Klingon Honor Guard alone, so old-engine games must be
	// turned to the system ini here.
	if (IsKlingonHonorGuard(LaunchInfo) || IsOldEngine())
		return std::make_unique<IniFile>(GetSystemIni());
	return std::make_unique<IniFile>(GetUserIni());
}

void GameConfig::SaveAllIniFiles()
{
	NameString system = GetSystemIniName();
	NameString user("User");
	for (auto& [name, file] : IniFiles)
	{
		if (!file)
			continue;
		// The "VE-" copies are the first candidates LoadIniFiles tries, so the next start reads
		// what is written here. For Unreal Tournament the file is VE-UnrealTournament.ini.
		if (name == system)
			file->SaveAs((SystemFolder / ("VE-" + name.ToString() + ".ini")).string());
		else if (name == user)
			file->SaveAs((SystemFolder / "VE-User.ini").string());
		else
			file->Save();
	}
}

/////////////////////////////////////////////////////////////////////////////
// Localisation files

namespace
{
	bool LocalisedFolders(const GameLaunchInfo& info)
	{
		// The sub-version test is strict: 469 with sub-version 3 uses the system folder alone,
		// with 4 the localised folders too.
		return IsUnreal227k(info) || (IsUnrealTournament469(info) && info.SubVersion > 3);
	}
}

void GameConfig::LoadIntFiles()
{
	// The first file loaded for a name keeps it: the language's own files win over the "int" ones, and the
	// localised folder wins over the system folder.
	if (LocalisedFolders(LaunchInfo))
	{
		LoadIntFolder(RootFolder / "SystemLocalized" / Language, Language);
		if (Language != "int")
			LoadIntFolder(RootFolder / "SystemLocalized" / "int", "int");
	}
	LoadIntFolder(SystemFolder, Language);
	if (Language != "int")
		LoadIntFolder(SystemFolder, "int");
}

void GameConfig::LoadIntFolder(const fs::path& folder, const std::string& extension)
{
	// Descriptions are filed under the game's language whatever extension is being read, so those
	// of the "int" pass join the same groups and GetIntDescs finds them there.
	std::map<NameString, Array<IntDesc>>& descs = IntDescs[NameString(Language)];
	for (const fs::directory_entry& entry : ListFolder(folder))
	{
		// extension() includes the dot, hence the added one. The comparison heeds case.
		if (!IsRegularFile(entry) || entry.path().extension().string() != "." + extension)
			continue;
		NameString fileName(entry.path().filename().string());
		// The key includes the extension: Engine.det and Engine.int are both kept, and Localize
		// chooses between them. Only the same file name from a later folder is skipped.
		if (IntFiles.count(fileName))
			continue;
		try
		{
			auto file = std::make_shared<IniFile>(entry.path().string());
			for (const std::string& value : file->GetValues(NameString("Public"), NameString("Object"), {}))
			{
				std::map<NameString, std::string> desc = ParseObjectDesc(value);
				// A key the entry lacks is added with an empty text, which the tests below rely
				// on. References into a std::map survive such insertions, so name and cls stay
				// valid while further keys are looked up.
				const std::string& name = desc[NameString("Name")];
				const std::string& cls = desc[NameString("Class")];
				const std::string& metaClass = desc[NameString("MetaClass")];
				if (name.empty() || cls.empty())
					continue;
				IntDesc item{ NameString(name), NameString(cls), metaClass.empty() ? NameString() : NameString(metaClass), desc[NameString("Description")] };
				// The meta class decides the group when there is one: Class=Class with
				// MetaClass=Botpack.Mutator is filed under "Mutator". Without it, the class itself
				// does.
				descs[ClassGroup(metaClass.empty() ? item.Class : item.MetaClass)].push_back(std::move(item));
			}
			// Entered last, so a file that throws on the way is not taken as loaded, and one of
			// the same name in a later folder still gets its turn.
			IntFiles[fileName] = std::move(file);
		}
		catch (const std::exception& e)
		{
			LogMessage("Skipping localisation file " + entry.path().string() + ": " + e.what());
		}
	}
}

// Walks the text pair by pair. In (Name=A.B,Class=C) the first "=" is at 5 and the comma at 9,
// giving Name and "A.B"; the next pair starts at 10, its value ends at the bracket at 17, and pos
// becomes 18, which ends the loop. Text without the outer brackets gives an empty map, while a
// fault further in keeps the pairs read before it.
std::map<NameString, std::string> GameConfig::ParseObjectDesc(const std::string& text)
{
	std::map<NameString, std::string> pairs;
	if (text.size() < 2 || text.front() != '(' || text.back() != ')')
		return pairs;
	size_t last = text.size() - 1;
	size_t pos = 1;
	while (pos < last)
	{
		size_t equals = text.find('=', pos);
		if (equals == std::string::npos)
			break;
		std::string key = text.substr(pos, equals - pos);
		size_t next;
		if (equals + 1 < text.size() && text[equals + 1] == '"')
		{
			// A quoted value runs to the next quote, so it may hold commas and brackets, but no
			// quote of its own: there is no escape for one.
			size_t close = text.find('"', equals + 2);
			if (close == std::string::npos)
				break;
			pairs[NameString(key)] = text.substr(equals + 2, close - equals - 2);
			// Skips whatever stands between the closing quote and the comma. Without a comma this
			// was the last pair.
			size_t comma = text.find(',', close + 1);
			if (comma == std::string::npos)
				break;
			next = comma + 1;
		}
		else
		{
			size_t end = text.find_first_of(",)", equals + 1);
			if (end == std::string::npos)
				break;
			pairs[NameString(key)] = text.substr(equals + 1, end - equals - 1);
			next = end + 1;
		}
		pos = next;
	}
	return pairs;
}

Array<IntDesc>& GameConfig::GetIntDescs(NameString className)
{
	NameString group = ClassGroup(className);
	auto language = IntDescs.find(NameString(Language));
	if (language != IntDescs.end())
	{
		auto it = language->second.find(group);
		if (it != language->second.end())
			return it->second;
	}
	// Indexing creates an empty array for an unknown group, so the caller gets a usable reference,
	// and the map grows by that entry.
	return IntDescs[NameString("int")][group];
}

std::shared_ptr<IniFile> GameConfig::ReadIntFile(NameString package)
{
	const std::string& name = package.ToString();
	// Package names can come from scripts; only plain names are looked for.
	if (!IsPlainFileName(name))
		return std::make_shared<IniFile>();
	std::error_code ec;
	// A file that is absent and one that cannot be read both give null, so the search goes on to
	// the next place.
	auto tryRead = [&](const fs::path& path) -> std::shared_ptr<IniFile> {
		if (!fs::is_regular_file(path, ec))
			return nullptr;
		try
		{
			return std::make_shared<IniFile>(path.string());
		}
		catch (const std::exception&)
		{
			return nullptr;
		}
	};
	std::shared_ptr<IniFile> file;
	if (LocalisedFolders(LaunchInfo))
	{
		// For the language "det" the order is SystemLocalized/det, SystemLocalized/int, then the
		// .det and the .int file of the system folder. The localised folder's "int" file thus
		// comes before the system folder's .det file.
		file = tryRead(RootFolder / "SystemLocalized" / Language / (name + "." + Language));
		if (!file)
			file = tryRead(RootFolder / "SystemLocalized" / "int" / (name + ".int"));
	}
	if (!file)
		file = tryRead(SystemFolder / (name + "." + Language));
	if (!file)
		file = tryRead(SystemFolder / (name + ".int"));
	// No file at all: an empty one, so the look-up gives the default and nothing is tried again.
	return file ? file : std::make_shared<IniFile>();
}

std::string GameConfig::Localize(NameString package, NameString section, NameString key, int32_t index)
{
	// The engine's own devices are answered from this table before any file is consulted; other
	// keys of the section go on to the files.
	if (package == NameString("Engine") && section == NameString("ClassCaption"))
	{
		static const std::pair<const char*, const char*> captions[] = {
			{ "VeltrinRenderDevice", "Veltrin Graphics" },
			{ "VeltrinAudioDevice", "Veltrin Audio" },
			{ "VeltrinNetworkDevice", "Veltrin Network" },
		};
		for (const auto& [device, caption] : captions)
		{
			if (key == NameString(device))
				return caption;
		}
	}

	// A reference, so whatever is found below is remembered under the language's name. It stays
	// valid when the next look-up adds an entry, because std::map does not move its elements.
	std::shared_ptr<IniFile>& entry = IntFiles[NameString(package.ToString() + "." + Language)];
	// Copies the shared pointer, so both names then hold one file. If the "int" name is unknown,
	// this adds a null entry, which the test below treats as not found.
	if (!entry)
		entry = IntFiles[NameString(package.ToString() + ".int")];
	if (!entry)
		entry = ReadIntFile(package);

	std::string text = entry->GetValue(section, key, "", index);
	// Removes one pair of enclosing quotes. The length test matters for a text that is a single
	// quote: it is both front and back, and size() - 2 would wrap around.
	if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
		text = text.substr(1, text.size() - 2);
	return text;
}
