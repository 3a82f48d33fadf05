#pragma once

#include "Commandlet/ExportBuffer.h"
#include "Commandlet/DebuggerCommand.h"
#include "Utils/Array.h"

#include <filesystem>
#include <functional>
#include <string>

class Package;
class UObject;
class UTexture;

// The developer command that exports the script text of classes and the textures from the packages of
// the running game, below the output folder named with --out=DIR (else the game's root folder).
class ExportCommandlet : public DebuggerCommand
{
public:
	ExportCommandlet() : DebuggerCommand("", "export", "Extract data from the packages") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;

	void InitPackageNames(const Array<std::string>& names);
	static void PrintUnimplemented(DebuggerApp* app);
	void ExportScripts(DebuggerApp* app, const Array<std::string>& packages);
	void ExportTextures(DebuggerApp* app, const Array<std::string>& packages);

	// The objects of a package's exports (the package objects excepted) that keep returns true, in export
	// order; an export that fails to load is reported through failed and left out.
	static Array<UObject*> GetPackageObjects(Package* package, const std::function<bool(UObject*)>& keep,
		const std::function<void(const std::string& name, const std::string& error)>& failed);
	static Array<UTexture*> GetPackageTextures(Package* package);

	// Whether a name may be used as one path component: not empty, not "." or "..", no separator, NUL or
	// control byte.
	static bool IsPlainFileName(const std::string& name);

	Array<std::string> PackageNames;

private:
	struct WorkItem
	{
		std::string Name;
		Array<UObject*> Objects;
	};

	// One object's file: its name (a path component) and extension, and its bytes.
	struct ExportedFile
	{
		std::string Name;
		std::string Extension;
		std::function<ExportBuffer()> Bytes;
	};

	// The package walk shared by the exports: the work list of packages with objects of the kind.
	Array<WorkItem> CollectWork(DebuggerApp* app, const Array<std::string>& packages, const std::function<bool(UObject*)>& keep);
	// Writes each object's file below OutputFolder/P/kindFolder; a failing object costs one line.
	void ExportPackage(DebuggerApp* app, const WorkItem& item, const std::string& kind, const std::string& kindFolder,
		const std::function<ExportedFile(UObject*)>& fileOf);

	std::filesystem::path OutputFolder;
};
