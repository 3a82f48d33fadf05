// The PackageManager's game files: ini files, localisation files, search paths, maps, saves and movies.
#include "Package/PackageManager.h"

#include "Package/Package.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"
#include "VM/NativeFunc.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
	// The entries of a folder, in listing order; a missing folder has none. Entries whose type the listing
	// leaves open, and links, are judged by their status.
	Array<fs::directory_entry> ListFolder(const fs::path& folder)
	{
		Array<fs::directory_entry> entries;
		std::error_code ec;
		if (!fs::is_directory(folder, ec))
			return entries;
		for (const fs::directory_entry& entry : fs::directory_iterator(folder))
			entries.push_back(entry);
		return entries;
	}

	bool IsRegularFile(const fs::directory_entry& entry)
	{
		std::error_code ec;
		return entry.is_regular_file(ec);
	}

	bool IsFolder(const fs::directory_entry& entry)
	{
		std::error_code ec;
		return entry.is_directory(ec);
	}

	// Whether a lexically normal path lies inside the folder (or is it).
	bool IsInside(const fs::path& path, const fs::path& folder)
	{
		fs::path normalFolder = folder.lexically_normal();
		fs::path relative = path.lexically_normal().lexically_relative(normalFolder);
		return !relative.empty() && *relative.begin() != "..";
	}

	// The class group of a class name: the text after its last dot.
	NameString ClassGroup(NameString className)
	{
		const std::string& text = className.ToString();
		size_t dot = text.rfind('.');
		return NameString(dot == std::string::npos ? text : text.substr(dot + 1));
	}
}

bool IsPlainFileName(const std::string& name)
{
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
	NativeFunctions::ClearNatives();
	for (const NativeGroup& group : NativeGroupsOfGames(LaunchInfo, SystemFolder))
		group.RegisterFunctions();
}

/////////////////////////////////////////////////////////////////////////////
// Ini files

NameString PackageManager::GetSystemIniName() const
{
	return NameString(SystemIniBaseName(LaunchInfo));
}

std::string PackageManager::SystemIniBaseName(const GameLaunchInfo& info)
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
			bool last = ++i == candidates.size();
			try
			{
				return std::make_unique<IniFile>((folder / name).string());
			}
			catch (const std::exception&)
			{
				if (i == 1 && firstMissing)
					*firstMissing = true;
				if (last)
					throw;
			}
		}
		return nullptr;
	}
}

void PackageManager::LoadIniFiles()
{
	std::string base = GetSystemIniName().ToString();
	IniCopyMissing = false;
	std::unique_ptr<IniFile> system = ReadFirstIni(SystemFolder, { "VE-" + base + ".ini", base + ".ini", "Default.ini" }, &IniCopyMissing);
	DefaultIni = std::make_unique<IniFile>((SystemFolder / "Default.ini").string());
	IniFiles[GetSystemIniName()] = std::move(system);
	if (!IsOldEngine())
	{
		IniFiles[NameString("User")] = ReadFirstIni(SystemFolder, { "VE-User.ini", "User.ini", "DefUser.ini" });
		DefaultUserIni = std::make_unique<IniFile>((SystemFolder / "DefUser.ini").string());
	}
}

void PackageManager::LoadUrlSettings()
{
	std::unique_ptr<IniFile> system = CloneSystemIni();
	MapExtension = system->GetValue(NameString("URL"), NameString("MapExt"), "unr", 0);
	SaveExtension = system->GetValue(NameString("URL"), NameString("SaveExt"), "usa", 0);
	Language = system->GetValue(NameString("Engine.Engine"), NameString("Language"), "int", 0);
}

IniFile& PackageManager::OpenNamedIni(NameString key, const std::string& fileName)
{
	// Read before the entry exists, so a missing file leaves none behind.
	auto file = std::make_unique<IniFile>((SystemFolder / fileName).string());
	std::unique_ptr<IniFile>& entry = IniFiles[key];
	entry = std::move(file);
	return *entry;
}

IniFile& PackageManager::GetSystemIni()
{
	NameString base = GetSystemIniName();
	auto it = IniFiles.find(base);
	if (it != IniFiles.end() && it->second)
		return *it->second;
	return OpenNamedIni(base, base.ToString() + ".ini");
}

IniFile& PackageManager::GetUserIni()
{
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
		if (fs::is_regular_file(SystemFolder / name, ec))
			return OpenNamedIni(user, name);
	}
	return OpenNamedIni(user, "user.ini");
}

IniFile* PackageManager::FindIniFile(NameString iniName)
{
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
	return &OpenNamedIni(iniName, text + ".ini");
}

IniFile& PackageManager::GetIniFile(NameString iniName)
{
	IniFile* file = FindIniFile(iniName);
	if (!file)
		Exception::Throw("Invalid ini file name: " + iniName.ToString());
	return *file;
}

std::string PackageManager::GetIniValue(NameString iniName, NameString section, NameString key, const std::string& defaultValue, int index)
{
	IniFile* file = FindIniFile(iniName);
	return file ? file->GetValue(section, key, defaultValue, index) : defaultValue;
}

Array<std::string> PackageManager::GetIniValues(NameString iniName, NameString section, NameString key, const Array<std::string>& defaultValues)
{
	IniFile* file = FindIniFile(iniName);
	return file ? file->GetValues(section, key, defaultValues) : defaultValues;
}

Array<NameString> PackageManager::GetIniKeys(NameString iniName, NameString section)
{
	IniFile* file = FindIniFile(iniName);
	return file ? file->GetKeys(section) : Array<NameString>();
}

void PackageManager::SetIniValue(NameString iniName, NameString section, NameString key, const std::string& value, int index)
{
	if (IniFile* file = FindIniFile(iniName))
		file->SetValue(section, key, value, index);
}

void PackageManager::SetIniValues(NameString iniName, NameString section, NameString key, const Array<std::string>& values)
{
	if (IniFile* file = FindIniFile(iniName))
		file->SetValues(section, key, values);
}

std::string PackageManager::GetDefaultIniValue(NameString section, NameString key, const std::string& defaultValue, int index)
{
	return DefaultIni ? DefaultIni->GetValue(section, key, defaultValue, index) : defaultValue;
}

Array<std::string> PackageManager::GetDefaultIniValues(NameString section, NameString key, const Array<std::string>& defaultValues)
{
	return DefaultIni ? DefaultIni->GetValues(section, key, defaultValues) : defaultValues;
}

std::string PackageManager::GetDefaultUserIniValue(NameString section, NameString key, const std::string& defaultValue, int index)
{
	if (IsKlingonHonorGuard(LaunchInfo) || IsOldEngine() || !DefaultUserIni)
		return GetDefaultIniValue(section, key, defaultValue, index);
	return DefaultUserIni->GetValue(section, key, defaultValue, index);
}

Array<std::string> PackageManager::GetDefaultUserIniValues(NameString section, NameString key, const Array<std::string>& defaultValues)
{
	if (IsKlingonHonorGuard(LaunchInfo) || IsOldEngine() || !DefaultUserIni)
		return GetDefaultIniValues(section, key, defaultValues);
	return DefaultUserIni->GetValues(section, key, defaultValues);
}

std::unique_ptr<IniFile> PackageManager::CloneIniFile(NameString iniName)
{
	if (iniName == NameString("user"))
		return CloneUserIni();
	if (iniName == NameString("System"))
		return CloneSystemIni();
	return std::make_unique<IniFile>(GetIniFile(iniName));
}

std::unique_ptr<IniFile> PackageManager::CloneSystemIni()
{
	return std::make_unique<IniFile>(GetSystemIni());
}

std::unique_ptr<IniFile> PackageManager::CloneUserIni()
{
	if (IsKlingonHonorGuard(LaunchInfo) || IsOldEngine())
		return std::make_unique<IniFile>(GetSystemIni());
	return std::make_unique<IniFile>(GetUserIni());
}

void PackageManager::SaveAllIniFiles()
{
	NameString system = GetSystemIniName();
	NameString user("User");
	for (auto& [name, file] : IniFiles)
	{
		if (!file)
			continue;
		if (name == system)
			file->SaveAs((SystemFolder / ("VE-" + name.ToString() + ".ini")).string());
		else if (name == user)
			file->SaveAs((SystemFolder / "VE-User.ini").string());
		else
			file->Save();
	}
}

void PackageManager::LoadPackageRemap()
{
	const IniFileSection* section = GetSystemIni().FindSection("PackageRemap");
	if (!section)
		return;
	for (const IniFileKey& key : section->GetKeys())
		PackageRemap[key.GetName()] = key.GetValue(0);
}

/////////////////////////////////////////////////////////////////////////////
// Localisation files

namespace
{
	bool LocalisedFolders(const GameLaunchInfo& info)
	{
		return IsUnreal227k(info) || (IsUnrealTournament469(info) && info.SubVersion > 3);
	}

	bool LanguagePaths(const GameLaunchInfo& info)
	{
		return (IsUnreal227(info) && info.SubVersion > 9) || (IsUnrealTournament469(info) && info.SubVersion > 3);
	}
}

void PackageManager::LoadIntFiles()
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

void PackageManager::LoadIntFolder(const fs::path& folder, const std::string& extension)
{
	std::map<NameString, Array<IntDesc>>& descs = IntDescs[NameString(Language)];
	for (const fs::directory_entry& entry : ListFolder(folder))
	{
		if (!IsRegularFile(entry) || entry.path().extension().string() != "." + extension)
			continue;
		NameString fileName(entry.path().filename().string());
		if (IntFiles.count(fileName))
			continue;
		try
		{
			auto file = std::make_shared<IniFile>(entry.path().string());
			for (const std::string& value : file->GetValues(NameString("Public"), NameString("Object"), {}))
			{
				std::map<NameString, std::string> desc = ParseObjectDesc(value);
				const std::string& name = desc[NameString("Name")];
				const std::string& cls = desc[NameString("Class")];
				const std::string& metaClass = desc[NameString("MetaClass")];
				if (name.empty() || cls.empty())
					continue;
				IntDesc item{ NameString(name), NameString(cls), metaClass.empty() ? NameString() : NameString(metaClass), desc[NameString("Description")] };
				descs[ClassGroup(metaClass.empty() ? item.Class : item.MetaClass)].push_back(std::move(item));
			}
			IntFiles[fileName] = std::move(file);
		}
		catch (const std::exception& e)
		{
			LogMessage("Skipping localisation file " + entry.path().string() + ": " + e.what());
		}
	}
}

std::map<NameString, std::string> PackageManager::ParseObjectDesc(const std::string& text)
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
			size_t close = text.find('"', equals + 2);
			if (close == std::string::npos)
				break;
			pairs[NameString(key)] = text.substr(equals + 2, close - equals - 2);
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

Array<IntDesc>& PackageManager::GetIntDescs(NameString className)
{
	NameString group = ClassGroup(className);
	auto language = IntDescs.find(NameString(Language));
	if (language != IntDescs.end())
	{
		auto it = language->second.find(group);
		if (it != language->second.end())
			return it->second;
	}
	return IntDescs[NameString("int")][group];
}

std::shared_ptr<IniFile> PackageManager::ReadIntFile(NameString package)
{
	const std::string& name = package.ToString();
	// Package names can come from scripts; only plain names are looked for.
	if (!IsPlainFileName(name))
		return std::make_shared<IniFile>();
	std::error_code ec;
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

std::string PackageManager::Localize(NameString package, NameString section, NameString key, int32_t index)
{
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

	std::shared_ptr<IniFile>& entry = IntFiles[NameString(package.ToString() + "." + Language)];
	if (!entry)
		entry = IntFiles[NameString(package.ToString() + ".int")];
	if (!entry)
		entry = ReadIntFile(package);

	std::string text = entry->GetValue(section, key, "", index);
	if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
		text = text.substr(1, text.size() - 2);
	return text;
}

/////////////////////////////////////////////////////////////////////////////
// Search paths

void PackageManager::LoadPaths()
{
	IniFile& system = GetSystemIni();
	NameString coreSystem("Core.System");
	Array<std::string> entries;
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

	SaveFolder = (SystemFolder / MakeUnixPath(system.GetValue(coreSystem, NameString("SavePath"), "", 0))).lexically_normal();
	CacheFolder = (SystemFolder / MakeUnixPath(system.GetValue(coreSystem, NameString("CachePath"), "", 0))).lexically_normal();

	if (LanguagePaths(LaunchInfo))
	{
		for (const std::string& value : system.GetValues(coreSystem, NameString("LangPaths"), {}))
			entries.push_back(ReplaceString(value, "<lang>", Language));
	}

	for (const std::string& entry : entries)
	{
		fs::path path = MakeUnixPath(entry);
		std::string pattern = path.filename().string();
		std::string folder = (SystemFolder / path).lexically_normal().parent_path().string();
		if (pattern == "*." + MapExtension)
			MapFolders.push_back(folder);
		ScanFolder(folder, pattern);
	}

	if (IsKlingonHonorGuard(LaunchInfo))
		ScanVideoFiles();
}

/////////////////////////////////////////////////////////////////////////////
// Maps, saves and movies

void PackageManager::ScanMapFolders()
{
	for (const std::string& folder : MapFolders)
	{
		for (const fs::directory_entry& entry : ListFolder(folder))
		{
			if (IsRegularFile(entry))
				MapFileNames.push_back(entry.path().filename().string());
		}
	}
}

Package* PackageManager::GetMapPackage(const std::string& mapName)
{
	fs::path request = MakeUnixPath(mapName);
	std::string fileName = request.filename().string();
	if (fileName.empty() || fileName == "." || fileName == ".." || mapName.find('\0') != std::string::npos)
		Exception::Throw("Invalid map name: " + mapName);
	if (!fs::path(fileName).has_extension())
		fileName += "." + MapExtension;
	// The file's own letter case is used; of several matches the last one counts.
	for (const std::string& name : MapFileNames)
	{
		if (EqualsIgnoreCase(name, fileName))
			fileName = name;
	}

	std::error_code ec;
	for (const std::string& folder : MapFolders)
	{
		fs::path path = fs::path(folder) / fileName;
		if (fs::exists(path, ec))
			return GC::New<Package>(this, NameString(fs::path(fileName).stem().string()), path.string());
	}

	fs::path mapsFolder = RootFolder / "Maps";
	fs::path path = (mapsFolder / request).lexically_normal();
	if (request.is_absolute() || !IsInside(path, mapsFolder))
		Exception::Throw("Invalid map name: " + mapName);
	if (!path.has_extension())
		path += "." + MapExtension;
	return GC::New<Package>(this, NameString(path.stem().string()), path.string());
}

Package* PackageManager::GetSavePackage(uint32_t slot)
{
	return OpenSavePackage("Save" + std::to_string(slot) + "." + SaveExtension);
}

Package* PackageManager::OpenSavePackage(const std::string& fileName)
{
	// Save names come from scripts and the console: the file must lie in the save folder itself.
	if (!IsPlainFileName(fileName))
	{
		LogMessage("Refusing save file name \"" + fileName + "\": only plain file names in the save folder are accepted");
		return nullptr;
	}
	fs::path path = SaveFolder / fileName;
	path.replace_extension(SaveExtension);
	std::error_code ec;
	if (!fs::exists(path, ec))
		return nullptr;
	return GC::New<Package>(this, NameString(path.stem().string()), path.string());
}

void PackageManager::LoadSaveInfoPackages()
{
	for (const fs::directory_entry& entry : ListFolder(SaveFolder))
	{
		if (!IsFolder(entry))
			continue;
		try
		{
			Exception::CallstackUnread unread;
			RegisterSaveInfo(NameString(entry.path().filename().string()));
		}
		catch (const std::exception& e)
		{
			LogMessage("Skipping save information of " + entry.path().string() + ": " + Exception::FirstLine(e));
		}
	}
}

Package* PackageManager::RegisterSaveInfo(NameString saveFolderName)
{
	// What was registered before describes an older save of the folder, or one that is gone.
	SaveInfos.erase(saveFolderName);
	const std::string& folder = saveFolderName.ToString();
	if (!IsPlainFileName(folder))
		return nullptr;
	fs::path file = SaveFolder / folder / ("SaveInfo." + SaveExtension);
	std::error_code ec;
	if (!fs::is_regular_file(file, ec))
		return nullptr;
	Package* package = GC::New<Package>(this, saveFolderName, file.string());
	SaveInfos[saveFolderName] = std::make_unique<GCRoot>(package);
	return package;
}

Package* PackageManager::FindSaveInfo(NameString saveFolderName) const
{
	auto it = SaveInfos.find(saveFolderName);
	return it != SaveInfos.end() ? static_cast<Package*>(it->second->Object) : nullptr;
}

void PackageManager::RemoveSaveInfo(NameString saveFolderName)
{
	SaveInfos.erase(saveFolderName);
}

void PackageManager::ScanVideoFiles()
{
	NameString avi(".avi");
	for (const fs::directory_entry& entry : ListFolder(SystemFolder))
	{
		if (IsRegularFile(entry) && NameString(entry.path().extension().string()) == avi)
			VideoFiles[NameString(entry.path().filename().string())] = (SystemFolder / entry.path().filename()).string();
	}
}

std::string PackageManager::GetVideoPath(const std::string& movieName) const
{
	auto it = VideoFiles.find(NameString(movieName));
	return it != VideoFiles.end() ? it->second : std::string();
}
