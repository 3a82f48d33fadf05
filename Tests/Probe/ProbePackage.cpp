#include "Probe.h"

#include "Package/Package.h"
#include "Utils/GC.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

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

ProbeCommands GetPackageProbeCommands()
{
	return {
		{ "package-tables", "FILE: the header, names, imports and exports of a package file", PackageTables },
	};
}
