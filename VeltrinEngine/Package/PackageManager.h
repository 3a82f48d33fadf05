#pragma once

#include "Launcher/GameLaunchInfo.h"
#include "Package/NativeClasses.h"
#include "Utils/Array.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class Package;
class PackageStream;
class UClass;
class UObject;

// The owner of a game's packages: the native class registry, the package files found in the game's
// folders, the packages opened so far, the queue of objects waiting for their load, and a small cache
// of open package files.
class PackageManager
{
public:
	// Registers the native classes and creates the transient package.
	explicit PackageManager(const GameLaunchInfo& launchInfo);
	~PackageManager();
	PackageManager(const PackageManager&) = delete;
	PackageManager& operator=(const PackageManager&) = delete;

	template<typename T>
	void RegisterNativeClass(const NameString& package, const NameString& name, const NameString& base)
	{
		NativeClasses.RegisterNativeClass<T>(package, name, base);
	}

	// Loads the queued objects, newest first, including those queued while the loads run.
	void LoadDelayedObjects();

	// Adds the package files of one folder whose extension matches the pattern ("*.u"); the first file
	// found for a package name keeps it. A missing folder adds nothing.
	void ScanFolder(const std::string& folder, const std::string& pattern);

	// The package of that name, opened on first use; "Could not find package NAME" when no file holds it.
	Package* GetPackage(NameString name);
	// The class of a "Package.Class" name, or null on any failure.
	UClass* FindClass(NameString fullName);
	// Every package name the folder scan found, in map order.
	Array<NameString> GetPackageNames() const;

	// The package's open file, from the cache of the most recently used files or newly opened.
	std::shared_ptr<PackageStream> GetStream(Package* package);
	// Drops the cached file of a package.
	void UnloadMap(Package* package);
	void CloseAllStreams();

	static constexpr size_t MaxOpenStreams = 10;

	::NativeClasses NativeClasses;
	// Objects created from package exports whose load has not run yet.
	Array<UObject*> DelayedLoads;
	// Above 0 while a delayed load runs or a package creates an export object: references resolved then
	// queue their loads instead of nesting them.
	int32_t DelayedLoadDepth = 0;
	std::map<NameString, std::string> PackageFiles;
	std::map<NameString, std::unique_ptr<GCRoot>> LoadedPackages;
	std::string Language = "int";
	// Nesting of export object creation, and the classes created in it that wait for their class "Class".
	int32_t ExportCreationDepth = 0;
	Array<UClass*> ClassesAwaitingMetaclass;

	struct OpenStream
	{
		Package* Pkg = nullptr;
		std::shared_ptr<PackageStream> Stream;
	};
	std::list<OpenStream> OpenStreams; // most recently used first
	GameLaunchInfo LaunchInfo;

private:
	void RegisterNativeClasses();
	void CreateTransientPackage();
};
