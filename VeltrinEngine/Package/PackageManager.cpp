#include "Package/PackageManager.h"

#include "Package/Package.h"
#include "Package/PackageStream.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "Utils/ErrorContext.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/HugePageHeap.h"
#include "Utils/IniFile.h"
#include "Utils/Logger.h"
#include "Utils/MappedFile.h"
#include "Utils/StrUtil.h"
#include "VM/NativeFunc.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
	const PackageManager* CurrentTablesOwner = nullptr;
	// Whether the owner set up a game (natives, property offsets) when it was constructed; a manager
	// made without one and filled by its user leaves those tables to that user.
	bool OwnerSetUpGame = false;
}

PackageManager::PackageManager(const GameLaunchInfo& launchInfo) : LaunchInfo(launchInfo)
{
	CurrentTablesOwner = this;
	OwnerSetUpGame = !LaunchInfo.RootFolderText.empty();
	// A manager that fails to set up leaves no tables behind, as a destroyed one does.
	try
	{
		NativeFunctions::ClearFunctions();
		RegisterNativeClasses();
		CreateTransientPackage();
		if (LaunchInfo.RootFolderText.empty())
			return;

		RootFolder = fs::path(LaunchInfo.RootFolderText);
		SystemFolder = RootFolder / "System";
		RegisterAllNatives();
		ConfigFiles.LoadIniFiles();
		LoadUrlSettings();
		ConfigFiles.LoadIntFiles();
		LoadPaths();
		MapSaveMovieFiles.ScanMapFolders();
		if (IsDeusEx(LaunchInfo))
			MapSaveMovieFiles.LoadSaveInfoPackages();
		// Last: every package of the game can be found by name now.
		InitPropertyOffsets(this);
	}
	catch (...)
	{
		ReleaseTables();
		throw;
	}
}

PackageManager::~PackageManager()
{
	ReleaseTables();
}

void PackageManager::ReleaseTables()
{
	if (CurrentTablesOwner != this)
		return;
	CurrentTablesOwner = nullptr;
	NativeFunctions::ClearFunctions();
	if (!OwnerSetUpGame)
		return;
	NativeFunctions::ClearNatives();
	ResetPropertyOffsets();
}

const PackageManager* PackageManager::TablesOwner()
{
	return CurrentTablesOwner;
}

namespace
{
	NativeClassTable NativeClassesOfGames = nullptr;
}

void PackageManager::UseNativeClasses(NativeClassTable table)
{
	NativeClassesOfGames = table;
}

void PackageManager::RegisterNativeClasses()
{
	// Without the engine classes no object of any package could be made.
	if (!NativeClassesOfGames)
		Exception::Throw("No native class table was handed to the package manager");
	NativeClassesOfGames(NativeClasses, LaunchInfo);
}

void PackageManager::CreateTransientPackage()
{
	std::unique_ptr<GCRoot>& root = LoadedPackages[NameString("Transient")];
	if (!root)
		root = std::make_unique<GCRoot>();
	root->Object = GC::New<Package>(this, NameString("Transient"), std::string());
}

void PackageManager::LoadDelayedObjects(size_t ownFrom)
{
	LoadDelayed(nullptr, ownFrom);
}

bool PackageManager::TryLoadDelayedObjects(std::string& error, size_t ownFrom)
{
	return LoadDelayed(&error, ownFrom);
}

bool PackageManager::LoadDelayed(std::string* error, size_t ownFrom)
{
	// Undone on every exit: a cleanup instead of a catch, so a failing load is not raised once more.
	struct DepthScope
	{
		int& Depth;
		~DepthScope() { Depth--; }
	};
	while (DelayedLoads.size() > ownFrom)
	{
		UObject* object = DelayedLoads.back();
		DelayedLoads.pop_back();
		DepthScope depth { ++DelayedLoadDepth };
		if (!error)
			object->LoadNow();
		else if (!object->TryLoadNow(*error))
			return false;
	}
	// The loads an earlier failed look-up left: their failures mark their own objects only.
	while (!DelayedLoads.empty())
	{
		UObject* object = DelayedLoads.back();
		DelayedLoads.pop_back();
		DepthScope depth { ++DelayedLoadDepth };
		std::string failure;
		object->TryLoadNow(failure);
	}
	return true;
}

void PackageManager::ScanFolder(const std::string& folder, const std::string& pattern)
{
	fs::path dir(folder);
	std::error_code ec;
	if (!fs::is_directory(dir, ec))
		return;

	std::string wanted = fs::path(pattern).extension().string();
	std::string localized = "." + ConfigFiles.Language + "_" + (!wanted.empty() && wanted[0] == '.' ? wanted.substr(1) : wanted);
	for (const fs::directory_entry& entry : fs::directory_iterator(dir))
	{
		if (!entry.is_regular_file())
			continue;
		const fs::path& file = entry.path();
		if (file.extension().string() != wanted)
			continue;
		NameString name(file.stem().string());
		if (PackageFiles.find(name) != PackageFiles.end())
			continue;
		fs::path localizedFile = dir / (file.stem().string() + localized);
		PackageFiles[name] = fs::is_regular_file(localizedFile, ec) ? localizedFile.string() : (dir / file.filename()).string();
	}
}

Package* PackageManager::GetPackage(NameString name)
{
	std::string error;
	Package* package = TryGetPackage(name, error);
	if (!package)
		Exception::Throw(error);
	return package;
}

Package* PackageManager::TryGetPackage(NameString name, std::string& error)
{
	auto loaded = LoadedPackages.find(name);
	if (loaded != LoadedPackages.end() && loaded->second && loaded->second->Object)
		return static_cast<Package*>(loaded->second->Object);

	// Names come from scripts too: one that names no package leaves no entry behind.
	auto file = PackageFiles.find(name);
	if (file == PackageFiles.end())
	{
		error = ErrorContext::Apply("Could not find package " + name.ToString());
		return nullptr;
	}
	std::unique_ptr<GCRoot>& root = LoadedPackages[name];
	if (!root)
		root = std::make_unique<GCRoot>();
	// The objects of a package come next, most of them into fresh heap.
	HugePageHeap::AdviseGrowth();
	Package* package = GC::New<Package>(this, name, file->second);
	root->Object = package;
	return package;
}

UClass* PackageManager::FindClass(NameString fullName)
{
	// A copy: opening the package interns names, which may move the name table's texts.
	std::string text = fullName.ToString();
	size_t dot = text.find('.');
	if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
		return nullptr;
	try
	{
		// The common failures, a package or class that is not there, raise nothing; the others are not read.
		Exception::CallstackUnread unread;
		std::string error;
		Package* package = TryGetPackage(NameString(text.substr(0, dot)), error);
		if (!package)
			return nullptr;
		UObject* object = package->TryGetObjectByRef(package->FindObjectRef(NameString("Class"), NameString(text.substr(dot + 1)), NameString(), true), error);
		return error.empty() ? UObject::Cast<UClass>(object) : nullptr;
	}
	catch (const std::exception&)
	{
		return nullptr;
	}
}

Array<NameString> PackageManager::GetPackageNames() const
{
	Array<NameString> names;
	for (const auto& file : PackageFiles)
		names.push_back(file.first);
	return names;
}

PackageStreamRef PackageManager::GetStream(Package* package)
{
	for (auto it = OpenStreams.begin(); it != OpenStreams.end(); ++it)
	{
		if (it->Pkg == package && it->Serial == package->Serial)
		{
			if (it != OpenStreams.begin())
				OpenStreams.splice(OpenStreams.begin(), OpenStreams, it);
			return OpenStreams.front().Stream;
		}
	}

	auto stream = PackageStream::Open(package, package->Path);
	if (OpenStreams.size() >= MaxOpenStreams)
		OpenStreams.pop_back();
	OpenStreams.push_front({ package, package->Serial, stream });
	return stream;
}

void PackageManager::UnloadMap(Package* package)
{
	OpenStreams.remove_if([package](const OpenStream& open) { return open.Pkg == package; });
}

void PackageManager::CloseAllStreams()
{
	OpenStreams.clear();
}
