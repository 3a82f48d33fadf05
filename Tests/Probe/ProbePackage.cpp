#include "Probe.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Support/LoadAllPackages.h"
#include "Support/LoadFixtures.h"
#include "Support/MiniGame.h"
#include "UObject/UArray.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UClass.h"
#include "UObject/UProperty.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

static std::string Hex(uint32_t value)
{
	char text[16];
	std::snprintf(text, sizeof(text), "0x%08X", value);
	return text;
}

// Lists the header and the three tables of a package file; object references are printed raw.
static int PackageTables(const std::vector<std::string>& args)
{
	if (args.size() != 1)
		ProbeUsageError("usage: package-tables FILE");
	const std::string& path = args[0];
	Package* package = GC::New<Package>(nullptr, NameString(std::filesystem::path(path).stem().string()), path);

	// Build the whole listing first, so a bad reference fails before anything is printed.
	std::string out;
	auto line = [&out](const std::string& text) { out += text + "\n"; };
	auto nameOf = [package](int32_t index) { return package->GetNameEntry(index).Name.ToString(); };

	line("version " + std::to_string(package->FileVersion) + " licensee " + std::to_string(package->LicenseeVersion) + " flags " +
		Hex(package->PackageFlags));
	line("names " + std::to_string(package->NameTable.size()));
	for (size_t i = 0; i < package->NameTable.size(); i++)
		line("name " + std::to_string(i) + " " + package->NameTable[i].Name.ToString() + " " + Hex(package->NameTable[i].Flags));
	line("imports " + std::to_string(package->ImportTable.size()));
	for (size_t i = 0; i < package->ImportTable.size(); i++)
	{
		const ImportTableEntry& entry = package->ImportTable[i];
		line("import " + std::to_string(i) + " " + nameOf(entry.ClassPackage) + " " + nameOf(entry.ClassName) + " " +
			std::to_string(entry.Outer) + " " + nameOf(entry.ObjectName));
	}
	line("exports " + std::to_string(package->ExportTable.size()));
	for (size_t i = 0; i < package->ExportTable.size(); i++)
	{
		const ExportTableEntry& entry = package->ExportTable[i];
		line("export " + std::to_string(i) + " " + std::to_string(entry.Class) + " " + std::to_string(entry.Super) + " " +
			std::to_string(entry.Outer) + " " + nameOf(entry.ObjectName) + " " + Hex(entry.ObjectFlags) + " " +
			std::to_string(entry.SerialSize) + " " + std::to_string(entry.SerialOffset));
	}
	std::cout << out;
	return 0;
}

// Each element of each of an object's properties as "Name = value" ("Name[i] = value" for static
// arrays, a dynamic array's elements in brackets), one line each after the prefix.
static std::string PropertyValueLines(UObject* object, const std::string& prefix)
{
	std::string out;
	for (UProperty* prop : object->GetProperties())
	{
		// A dynamic array prints its elements.
		if (UArrayProperty* array = dynamic_cast<UArrayProperty*>(prop))
		{
			const UArray& value = UArrayProperty::Get(object->PropertyData.ValuePtr(prop));
			std::string elements;
			for (uint64_t i = 0; i < value.Count; i++)
				elements += (i ? ", " : "") + array->Inner->GetValueText(value.ElementAt(i));
			out += prefix + prop->Name.ToString() + " = [" + elements + "]\n";
			continue;
		}
		for (int32_t i = 0; i < prop->ArrayDim; i++)
		{
			std::string name = prop->Name.ToString();
			if (prop->ArrayDim > 1)
				name += "[" + std::to_string(i) + "]";
			out += prefix + name + " = " + prop->GetValueText(object->PropertyData.ValuePtr(prop, static_cast<size_t>(i))) + "\n";
		}
	}
	return out;
}

// The values an object keeps for properties its class does not have: each as its name, type and element,
// then its bytes in hex with each name and object it holds written out (an object by its path).
static std::string KeptValueLines(UObject* object, const std::string& prefix)
{
	std::string out;
	if (!object->UnknownTags)
		return out;
	auto hex = [](const uint8_t* bytes, size_t count) {
		std::string text;
		char byte[4];
		for (size_t i = 0; i < count; i++)
		{
			std::snprintf(byte, sizeof(byte), "%02x", bytes[i]);
			text += byte;
		}
		return text;
	};
	for (const KeptPropertyTag& tag : *object->UnknownTags)
	{
		std::string line = prefix + "kept " + tag.Name.ToString() + " type " + std::to_string(tag.Info & 0x0F);
		if (!tag.StructName.IsNone())
			line += " struct " + tag.StructName.ToString();
		if (!tag.HasReferences)
		{
			// The size and index fields stand before the value; a differently sized field is the same value.
			out += line + " info " + std::to_string(tag.Info >> 4) + " bytes " + hex(tag.Rest.data(), tag.Rest.size()) + "\n";
			continue;
		}
		line += " element " + std::to_string(tag.ArrayIndex) + " value ";
		size_t written = 0;
		for (const KeptReference& ref : tag.References)
		{
			line += hex(tag.Value.data() + written, ref.At - written);
			written = ref.At;
			if (ref.IsName)
				line += "[name " + ref.Name.ToString() + "]";
			else if (!ref.Import.empty())
			{
				std::string path;
				for (const ImportPathStep& step : ref.Import)
					path += (path.empty() ? "" : ".") + step.ObjectName.ToString();
				line += "[object " + ref.Import.back().ClassName.ToString() + " " + path + "]";
			}
			else if (ref.Export)
			{
				Package* owner = ref.Export->Package;
				size_t position = static_cast<size_t>(ref.Export->ExportIndex);
				bool listed = owner && ref.Export->ExportIndex >= 0 && position < owner->ExportObjects.size() && owner->ExportObjects[position] == ref.Export;
				std::string path = listed ? owner->GetExportFullName(ref.Export->ExportIndex + 1) : ref.Export->Name.ToString();
				line += "[object " + ref.Export->GetClassName().ToString() + " " + path + "]";
			}
			else
				line += "[object None]";
		}
		out += line + hex(tag.Value.data() + written, tag.Value.size() - written) + "\n";
	}
	return out;
}

// Loads one object from a folder of package files and prints each element of each of its properties as
// "Name = value" ("Name[i] = value" for static arrays). Log lines go to standard error as they come.
static int ObjectDump(const std::vector<std::string>& allArgs)
{
	const char* usage = "usage: object-dump [--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE OBJECT";
	Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	std::vector<std::string> args;
	std::unique_ptr<PackageManager> manager = OpenProbePackages(allArgs, args, usage);
	if (args.size() != 3)
		ProbeUsageError(usage);

	PackageManager* packages = manager.get();
	packages->ScanFolder(args[0], "*.u");
	Package* package = packages->GetPackage(NameString(args[1]));
	// Any object derives from Object; class objects are of class Class.
	UObject* object = package->GetUObject(NameString("Object"), NameString(args[2]));
	if (!object)
		object = package->GetUObject(NameString("Class"), NameString(args[2]));
	if (!object)
		throw std::runtime_error("No object " + args[2] + " in package " + args[1]);
	object->LoadNow();

	std::string out = package->Name.ToString() + "." + object->Name.ToString() + " (class " + object->GetClassName().ToString() + ")\n";
	out += PropertyValueLines(object, "");
	std::cout << out;
	return 0;
}

// The package of the file named first in args (args then holding count words), with the packages of its
// folder and of the game folder given by the options for its imports; the file named is the package read,
// also where the game folder holds one of the same name.
static Package* OpenNamedPackageFile(const std::vector<std::string>& allArgs, const char* usage, size_t count,
	std::unique_ptr<PackageManager>& packages, std::vector<std::string>& args)
{
	Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	packages = OpenProbePackages(allArgs, args, usage);
	if (args.size() != count)
		ProbeUsageError(usage);
	std::filesystem::path in(args[0]);
	std::string folder = in.parent_path().empty() ? std::string(".") : in.parent_path().string();
	packages->ScanFolder(folder, "*" + in.extension().string());
	packages->ScanFolder(folder, "*.u");
	NameString name(in.stem().string());
	packages->PackageFiles[name] = in.string();
	return packages->GetPackage(name);
}

// Loads every export of a package file, with its imports found beside it, and writes the package
// again as OUT.
static int PackageRoundtrip(const std::vector<std::string>& allArgs)
{
	std::unique_ptr<PackageManager> packages;
	std::vector<std::string> args;
	Package* package = OpenNamedPackageFile(allArgs, "usage: package-roundtrip [--root ROOT --game NAME --engine V --build V [--sub N]] IN OUT", 2,
		packages, args);
	// The writer loads every export itself, and refuses a package with data it does not understand.
	PackageWriter writer(package);
	writer.WriteAll(args[1]);
	std::cout << "saved " << writer.ExportTable.size() << " exports " << writer.ImportTable.size() << " imports "
		<< writer.NameTable.size() << " names" << std::endl;
	return 0;
}

// Loads every export of a package file, with its imports found beside it, and prints each export's path
// and class, then every value of its properties and the values it keeps for properties its class lacks:
// what a package means, whatever the order and indices of its tables. Exports in order of their paths.
static int PackageValues(const std::vector<std::string>& allArgs)
{
	std::unique_ptr<PackageManager> packages;
	std::vector<std::string> args;
	Package* package = OpenNamedPackageFile(allArgs, "usage: package-values [--root ROOT --game NAME --engine V --build V [--sub N]] FILE", 1,
		packages, args);
	package->LoadAllObjects();

	std::map<std::string, std::string> exports;
	for (size_t i = 0; i < package->ExportObjects.size(); i++)
	{
		UObject* object = package->ExportObjects[i];
		if (!object || package->EngineExports.Holds(i))
			continue;
		std::string path = package->GetExportFullName(static_cast<int32_t>(i + 1));
		exports[path] = "export " + path + " class " + package->GetExportClassName(static_cast<int32_t>(i + 1)) + "\n" +
			PropertyValueLines(object, "  ") + KeptValueLines(object, "  ");
	}
	for (const auto& [path, lines] : exports)
		std::cout << lines;
	std::cout.flush();
	return 0;
}

GameLaunchInfo ParseGameOptions(const std::vector<std::string>& args, size_t begin, size_t end,
	std::vector<std::string>& rest, const std::string& usage)
{
	GameLaunchInfo info;
	bool haveGame = false, haveEngine = false, haveBuild = false, haveTitle = false;
	std::string title;
	for (size_t i = begin; i < end; i++)
	{
		const std::string& option = args[i];
		bool known = option == "--game" || option == "--engine" || option == "--build" || option == "--sub" || option == "--root" ||
			option == "--title" || option == "--version-text";
		if (!known)
		{
			rest.push_back(option);
			continue;
		}
		if (i + 1 >= end)
			ProbeUsageError(usage);
		const std::string& value = args[++i];
		if (option == "--game")
			info.GameName = value, info.Title = value, haveGame = true;
		else if (option == "--engine")
			info.EngineVersion = ParseInt(value), haveEngine = true;
		else if (option == "--build")
			info.BuildVersion = ParseInt(value), haveBuild = true;
		else if (option == "--sub")
			info.SubVersion = ParseInt(value);
		else if (option == "--title")
			title = value, haveTitle = true;
		else if (option == "--version-text")
			info.VersionText = value;
		else
			info.RootFolderText = value;
	}
	if (!haveGame || !haveEngine || !haveBuild)
		ProbeUsageError(usage);
	if (haveTitle)
		info.Title = title;
	return info;
}

std::unique_ptr<PackageManager> OpenGameFolder(const GameLaunchInfo& info)
{
	GameLaunchInfo::SetRunning(info);
	return std::make_unique<PackageManager>(info);
}

std::unique_ptr<PackageManager> OpenProbePackages(const std::vector<std::string>& args, std::vector<std::string>& rest,
	const std::string& usage)
{
	if (std::find(args.begin(), args.end(), "--root") == args.end())
	{
		rest = args;
		return std::make_unique<PackageManager>(GameLaunchInfo::Running());
	}
	GameLaunchInfo info = ParseGameOptions(args, 0, args.size(), rest, usage);
	if (info.RootFolderText.empty())
		ProbeUsageError(usage);
	return OpenGameFolder(info);
}

GameLaunchInfo ParseGameFolderArgs(const std::vector<std::string>& args, size_t end, const std::string& usage)
{
	if (args.empty() || end > args.size())
		ProbeUsageError(usage);
	std::vector<std::string> rest;
	GameLaunchInfo info = ParseGameOptions(args, 1, end, rest, usage);
	if (!rest.empty() || !info.RootFolderText.empty() || args[0].empty())
		ProbeUsageError(usage);
	info.RootFolderText = args[0];
	return info;
}

// Builds the manager for a game folder, opens every package its scan found and creates and loads every
// export, printing the figures per package, one line per failure and the totals.
static int LoadAll(const std::vector<std::string>& allArgs)
{
	// --consumed also lists the exports whose bytes were not all read.
	std::vector<std::string> args = allArgs;
	bool consumed = std::erase(args, std::string("--consumed")) > 0;
	GameLaunchInfo info = ParseGameFolderArgs(args, args.size(), "usage: load-all ROOT --game NAME --engine V --build V [--sub N] [--consumed]");
	Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cerr << "log: " << line.Text << std::endl; };
	std::unique_ptr<PackageManager> packages = OpenGameFolder(info);
	PackageManager& manager = *packages;

	size_t exports = 0, loaded = 0, failed = 0;
	std::vector<PackageLoadFigures> figures = LoadAllPackages(manager);
	for (const PackageLoadFigures& package : figures)
	{
		std::cout << "package " << package.Name << " exports " << package.Exports << " loaded " << package.Loaded << " failed " << package.Failed << "\n";
		for (const std::string& failure : package.Failures)
			std::cout << failure << "\n";
		for (const std::string& unread : consumed ? package.Unread : std::vector<std::string>())
			std::cout << unread << "\n";
		exports += package.Exports;
		loaded += package.Loaded;
		failed += package.Failed;
	}
	std::cout << "total packages " << figures.size() << " exports " << exports << " loaded " << loaded << " failed " << failed << std::endl;
	return 0;
}

// Writes a game folder of the load fixtures: the synthetic packages and failures of the load benchmark, classes
// of 250 properties, large textures, sounds and meshes in a mini game, or a mini game of a real install's size.
static int FixtureLoad(const std::vector<std::string>& args)
{
	if (args.size() != 2 || args[0].empty())
		ProbeUsageError("usage: fixture-load DIR bench|failures|wide|bulk|install");
	const std::string& kind = args[1];
	std::unique_ptr<FakeGameFolder> game;
	if (kind == "bulk")
		game = std::make_unique<MiniGame>(args[0], MiniGameOptions());
	else if (kind == "install")
	{
		MiniGameOptions options;
		options.Maps = true;
		game = std::make_unique<MiniGame>(args[0], options);
	}
	else
		game = std::make_unique<FakeGameFolder>(args[0], "UnrealTournament", 436);
	if (kind == "bench")
	{
		WriteSyntheticPackages(*game, 20);
		WriteFailurePackage(*game, 100);
	}
	else if (kind == "failures")
		WriteFailurePackage(*game, 400);
	else if (kind == "wide")
		WriteWidePackage(*game, 20, 400);
	else if (kind == "bulk")
		WriteBulkPackage(*game, 8);
	else if (kind == "install")
	{
		InstallShape shape = WriteInstallShapedPackages(static_cast<const MiniGame&>(*game));
		std::cout << "packages " << shape.Packages << " maps " << shape.Maps << " bytes " << shape.Bytes << "\n";
		// What the maps hold, class by class, to set beside a real install's; the classes of fewer than 50
		// exports are summed in one line.
		std::unique_ptr<PackageManager> packages = OpenGameFolder(game->Info);
		ExportClassFigures others;
		size_t otherClasses = 0;
		auto print = [](const std::string& cls, const ExportClassFigures& figures) {
			std::cout << "maps class " << cls << " exports " << figures.Exports << " bytes " << figures.Bytes << " state frames " << figures.StateFrames << "\n";
		};
		for (const auto& [cls, figures] : CountExportClasses(*packages, ".unr"))
		{
			if (figures.Exports >= 50)
				print(cls, figures);
			else
			{
				others.Exports += figures.Exports;
				others.Bytes += figures.Bytes;
				others.StateFrames += figures.StateFrames;
				otherClasses++;
			}
		}
		print("(" + std::to_string(otherClasses) + " others)", others);
	}
	else
		ProbeUsageError("usage: fixture-load DIR bench|failures|wide|bulk|install");
	std::cout << "wrote " << game->Root.string() << "\n";
	return 0;
}

ProbeCommands GetPackageProbeCommands()
{
	return {
		{ "package-tables", "FILE: the header, names, imports and exports of a package file", PackageTables },
		{ "object-dump", "[--root ROOT --game NAME --engine V --build V [--sub N]] PKGDIR PACKAGE OBJECT: loads one object from a folder of packages and prints its properties", ObjectDump },
		{ "package-roundtrip", "[--root ROOT --game NAME --engine V --build V [--sub N]] IN OUT: loads every export of a package file and saves the package as OUT", PackageRoundtrip },
		{ "package-values", "[--root ROOT --game NAME --engine V --build V [--sub N]] FILE: loads every export of a package file and prints every property value of each, names and objects by what they name", PackageValues },
		{ "load-all", "ROOT --game NAME --engine V --build V [--sub N] [--consumed]: loads every export of every package of a game folder", LoadAll },
		{ "fixture-load", "DIR bench|failures|wide|bulk|install: writes a game folder of packages for timing load-all (install: the size and shape of a real one)", FixtureLoad },
	};
}
