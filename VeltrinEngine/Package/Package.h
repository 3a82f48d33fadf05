#pragma once

#include "Utils/Array.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class ObjectStream;
class PackageManager;
class PackageStream;
class UObject;

struct NameTableEntry
{
	NameString Name;
	uint32_t Flags = 0;
};

// Object references in these entries: 0 none, n > 0 export n - 1, n < 0 import -n - 1.
struct ExportTableEntry
{
	int32_t Class = 0;
	int32_t Super = 0;
	int32_t Outer = 0;
	int32_t ObjectName = 0;
	uint32_t ObjectFlags = 0;
	int32_t SerialSize = 0;
	// -1 when the export has no data.
	int32_t SerialOffset = -1;
};

struct ImportTableEntry
{
	int32_t ClassPackage = 0;
	int32_t ClassName = 0;
	int32_t Outer = 0;
	int32_t ObjectName = 0;
};

// One opened package: its header and tables, read once when it is constructed, and the export
// objects created from them. Lives on the collected heap (GC::New).
//
// The file is untrusted: every count and offset of the header and every entry's data range is checked
// against the file while the tables are read; name and object references are checked when they are used.
class Package : public GCObject
{
public:
	// Reads the header and the tables when the path is not empty; a package without a path starts empty.
	Package(PackageManager* packages, NameString name, std::string path);
	~Package() override;

	GCHeader* MarkReferences(GCHeader* markList) override;

	const NameTableEntry& GetNameEntry(int32_t index) const;
	// The entry of a positive reference; null for 0.
	const ExportTableEntry* GetExportEntry(int32_t objref) const;
	// The entry of a negative reference; null for 0.
	const ImportTableEntry* GetImportEntry(int32_t objref) const;

	// The package name, the export's outers from the outermost and its name, joined by "."; "None" for 0 or less.
	std::string GetExportFullName(int32_t objref) const;

	// The export's bytes (an empty stream when it has none), read with one seek and one read.
	std::unique_ptr<ObjectStream> CreateObjectStream(int32_t exportIndex);

	// Calls visit with each outer reference of an object reference, innermost first, up to the outermost
	// (whose own Outer is 0). A chain longer than both tables together holds a cycle and raises an error.
	void ForEachOuter(int32_t objref, const std::function<void(int32_t outer)>& visit) const;

	PackageManager* Packages = nullptr;
	NameString Name;
	std::string Path;
	int32_t FileVersion = 0;
	int32_t LicenseeVersion = 0;
	uint32_t PackageFlags = 0;
	Array<NameTableEntry> NameTable;
	Array<ExportTableEntry> ExportTable;
	Array<ImportTableEntry> ImportTable;
	uint8_t Guid[16] = {};
	// Position of each name in NameTable; a name that occurs twice maps to its later position.
	std::map<NameString, int32_t> NameIndex;
	// One slot per export, null until the export's object is created.
	Array<UObject*> ExportObjects;

private:
	std::shared_ptr<PackageStream> OpenStream();
	void ReadHeader(PackageStream& stream);
	void ReadNameTable(PackageStream& stream, int32_t count, int32_t offset);
	void ReadExportTable(PackageStream& stream, int32_t count, int32_t offset);
	void ReadImportTable(PackageStream& stream, int32_t count, int32_t offset);
	template<typename Entry, typename ReadEntry>
	void ReadTable(PackageStream& stream, int32_t count, int32_t offset, int32_t minEntrySize, const char* table, Array<Entry>& entries,
		ReadEntry&& readEntry);
	int32_t GetOuterOf(int32_t objref) const;
	[[noreturn]] void ThrowError(const std::string& message) const;
};
