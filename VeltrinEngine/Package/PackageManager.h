#pragma once

#include "Utils/GameLaunchInfo.h"
#include "Package/GameConfig.h"
#include "Package/GameFiles.h"
#include "UObject/NativeClasses.h"
#include "Package/PackageStream.h"
#include "Utils/Array.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>

class IniFile;
class Package;
class UClass;
class UObject;

// One native function group: the script class it serves and its registration function.
struct NativeGroup
{
	const char* ClassName;
	void (*RegisterFunctions)();
};

// The native function groups of a game, in registration order, for its launch information and system folder.
using NativeGroupTable = Array<NativeGroup> (*)(const GameLaunchInfo& info, const std::filesystem::path& systemFolder);

// Registers the engine classes that stand for a game's script classes, for its launch information.
using NativeClassTable = void (*)(NativeClasses& registry, const GameLaunchInfo& info);

// The owner of a game's packages: the native class registry, the package files found in the game's
// folders, the packages opened so far, the queue of objects waiting for their load, a small cache of open
// package files, the game's ini and localisation files (GameConfig), and its map, save and movie files
// (GameFiles).
class PackageManager
{
public:
	// Sets the manager up for the game of the launch information: native classes, the transient package,
	// native groups, ini files, URL settings, localisation files, search paths with the package scan, map
	// names, Deus Ex save information and property offsets. A launch information without a root folder
	// makes a manager with the native classes and the transient package only, for tools and tests that
	// feed it package folders themselves (ScanFolder).
	explicit PackageManager(const GameLaunchInfo& launchInfo);
	// The tables this manager set up, while they are still its own (TablesOwner), go with it: the native
	// functions by index and, when it set up a game, the natives and the property offsets. The next
	// manager or tool in the process starts from empty tables.
	~PackageManager();
	PackageManager(const PackageManager&) = delete;
	PackageManager& operator=(const PackageManager&) = delete;

	template<typename T>
	void RegisterNativeClass(const NameString& package, const NameString& name, const NameString& base)
	{
		NativeClasses.RegisterNativeClass<T>(package, name, base);
	}

	// The manager whose game the process-wide tables hold (the native functions by index, the natives and
	// the property offsets): every manager takes them over when it is constructed, so this is the one
	// constructed last, until it is destroyed; null then. Code that keeps a manager across other managers'
	// lives sees here whether its tables are still in place.
	static const PackageManager* TablesOwner();

	// Loads the queued objects, newest first, including those queued while the loads run. Only the loads
	// queued from position ownFrom on (those of the look-up that calls) raise; the ones below it were left
	// queued by an earlier look-up that failed and belong to no one now: each of their failures stays with
	// its own object, which raises it when it is used.
	void LoadDelayedObjects(size_t ownFrom = 0);
	// The same, stopping with false and the message in error at the first of the caller's loads that fails
	// with one (UObject::TryLoadNow); the objects queued after it stay queued, as when LoadDelayedObjects
	// raises.
	bool TryLoadDelayedObjects(std::string& error, size_t ownFrom = 0);

	// Adds the package files of one folder whose extension matches the pattern ("*.u"); the first file
	// found for a package name keeps it. A missing folder adds nothing.
	void ScanFolder(const std::string& folder, const std::string& pattern);

	// The package of that name, opened on first use; "Could not find package NAME" when no file holds it.
	Package* GetPackage(NameString name);
	// The same without raising for a name no file holds: null, with that message in error. A file that
	// is no package still raises.
	Package* TryGetPackage(NameString name, std::string& error);
	// The class of a "Package.Class" name, or null on any failure.
	UClass* FindClass(NameString fullName);
	// Every package name the folder scan found, in map order.
	Array<NameString> GetPackageNames() const;

	// The package's open file, from the cache of the most recently used files or newly opened.
	PackageStreamRef GetStream(Package* package);
	// Drops the cached file of a package.
	void UnloadMap(Package* package);
	void CloseAllStreams();

	static constexpr size_t MaxOpenStreams = 10;

	// Every backslash replaced by a slash.
	static std::filesystem::path MakeUnixPath(const std::string& text);

	// The table of native function groups that every manager made for a game registers. The table lives
	// with the natives (GameNativeGroups of Native/NativeGroups.h), which this floor cannot name: a program
	// hands it over at its start, before it makes a manager for a game.
	static void UseNativeGroups(NativeGroupTable table);
	// The same for the table of engine classes that every manager registers, game or not: it lives with
	// the classes (RegisterGameNativeClasses of UObject/NativeClassList.h).
	static void UseNativeClasses(NativeClassTable table);

	// The game's ini and localisation files.
	GameConfig& Config() { return ConfigFiles; }

	// The game's map, save and movie files.
	GameFiles& Files() { return MapSaveMovieFiles; }

	::NativeClasses NativeClasses;
	// Objects created from package exports whose load has not run yet.
	Array<UObject*> DelayedLoads;
	// Above 0 while a delayed load runs or a package creates an export object: references resolved then
	// queue their loads instead of nesting them.
	int32_t DelayedLoadDepth = 0;
	std::map<NameString, std::string> PackageFiles;
	std::map<NameString, std::unique_ptr<GCRoot>> LoadedPackages;
	std::filesystem::path RootFolder;
	std::filesystem::path SystemFolder;
	std::filesystem::path SaveFolder;
	std::filesystem::path CacheFolder;
	// Nesting of export object creation, and the classes created in it that wait for their class "Class".
	int32_t ExportCreationDepth = 0;
	Array<UClass*> ClassesAwaitingMetaclass;

	struct OpenStream
	{
		Package* Pkg = nullptr;
		uint64_t Serial = 0; // the package's, so that one collected and one made at its address are told apart
		PackageStreamRef Stream;
	};
	std::list<OpenStream> OpenStreams; // most recently used first
	GameLaunchInfo LaunchInfo;

private:
	GameConfig ConfigFiles{ LaunchInfo, RootFolder, SystemFolder };
	GameFiles MapSaveMovieFiles{ *this };

	// The queued loads: raising (error null), or stopping with the message in *error.
	bool LoadDelayed(std::string* error, size_t ownFrom);
	void RegisterNativeClasses();
	void CreateTransientPackage();
	// Empties the process-wide tables when they are still this manager's.
	void ReleaseTables();
	void RegisterAllNatives();
	void LoadUrlSettings();
	void LoadPaths();

};

// Whether a name given by package data or scripts is a plain file name: not empty, no folder separators,
// no "..", no NUL and not absolute.
bool IsPlainFileName(const std::string& name);
