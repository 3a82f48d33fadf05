#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/ErrorContext.h"
#include "Utils/FlatMap.h"
#include "Utils/GC.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ObjectStream;
class PackageManager;
class PackageStream;
class PackageStreamRef;
class UClass;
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
	// With a manager, the package then gains a data-less class export for every registered native class
	// of this package that its file lacks.
	Package(PackageManager* packages, NameString name, std::string path);
	~Package() override;

	GCHeader* MarkReferences(GCHeader* markList) override;

	// Inline: every name and property tag a load reads goes through it.
	const NameTableEntry& GetNameEntry(int32_t index) const
	{
		if (index < 0 || static_cast<uint64_t>(index) >= NameTable.size()) [[unlikely]]
			ThrowNameIndexOutOfBounds();
		return NameTable[index];
	}
	// The entry of a positive reference; null for 0.
	const ExportTableEntry* GetExportEntry(int32_t objref) const;
	// The entry of a negative reference; null for 0.
	const ImportTableEntry* GetImportEntry(int32_t objref) const;

	// The object an object reference names: null for 0 and for an import of a package itself; an export's
	// object is created on first use and its load queued; an import is found in its own package (opened
	// on demand), with UnrealI and UnrealShare standing in for each other.
	UObject* GetObjectByRef(int32_t objref);
	// The same without raising where the reference leads to a package the game folder lacks (real folders
	// hold many such references), to an export whose class cannot be found, or to an object whose load fails
	// now (any of the loads the look-up runs) or failed before: null, with the message GetObjectByRef raises
	// in error (which starts empty). Other failures raise.
	UObject* TryGetObjectByRef(int32_t objref, std::string& error);

	// The reference (position + 1) of the first export with that name, outer group and class (or a class
	// derived from it); 0 when none. Only the exports whose name and group match have their class resolved.
	int32_t FindObjectRef(NameString className, NameString objectName, NameString group, bool ignoreGroup);
	UObject* GetUObject(NameString className, NameString objectName, NameString group = NameString(), bool ignoreGroup = true);
	// The class export of that name; null when absent.
	UClass* GetClass(NameString name);
	// Resolves every export in table order.
	void LoadAllObjects();
	// To be called when the tables are replaced (a save over the package's own file).
	void InvalidateIndex();
	// The position of a name in NameTable (a name that occurs twice: its later one); -1 when absent.
	int32_t FindNameIndex(NameString name);

	// Writes the package to path (empty: its own file) with the object and what it references, or
	// without one with every object flagged as a save root. Saving over its own file leaves the
	// package's tables describing the new file.
	void Save(UObject* object, const std::string& path);

	// Creates the object of an export, attaches its deferred-load record and queues it for loading. The
	// package resolves the export's class, outer and base; the object model makes the object
	// (NativeClasses::NewPackageObject, NativeClasses::NewExportClass).
	void CreateExportObject(int32_t exportIndex);
	// The same, giving false with the message in error where the export's class is not found or resolving
	// its class, outer or base gives one (TryGetObjectByRef).
	bool TryCreateExportObject(int32_t exportIndex, std::string& error);

	// A new object of a script class, built by the factory of the nearest native class on its base chain
	// (NativeClasses::NewPackageObject). With initProperties its property block starts as a copy of the
	// class's defaults.
	UObject* NewObject(NameString name, UClass* cls, ObjectFlags flags, bool initProperties);

	// The package name, the export's outers from the outermost and its name, joined by "."; "None" for 0 or less.
	std::string GetExportFullName(int32_t objref) const;
	// The name of an export's class as the tables give it: "Class" for a class export.
	std::string GetExportClassName(int32_t objref) const;
	// What an error of an object reference's creation or load names: "loading CLASS PATH of package PACKAGE"
	// for an export, PATH being its outers and name; "loading CLASS PATH imported by package PACKAGE" for an
	// import, PATH being its package, groups and name.
	std::string DescribeLoad(int32_t objref) const;

	// The export's bytes (an empty stream when it has none), read in place from the mapped file. A load keeps
	// the stream where it runs (OpenObjectStream); CreateObjectStream gives one to keep.
	ObjectStream OpenObjectStream(int32_t exportIndex);
	std::unique_ptr<ObjectStream> CreateObjectStream(int32_t exportIndex);

	// Calls visit with each outer reference of an object reference, innermost first, up to the outermost
	// (whose own Outer is 0). A chain longer than both tables together holds a cycle and raises an error.
	void ForEachOuter(int32_t objref, const std::function<void(int32_t outer)>& visit) const;

	PackageManager* Packages = nullptr;
	NameString Name;
	std::string Path;
	// Tells this package from one made later at the same address after this one was collected.
	uint64_t Serial = NextSerial++;
	int32_t FileVersion = 0;
	int32_t LicenseeVersion = 0;
	uint32_t PackageFlags = 0;
	Array<NameTableEntry> NameTable;
	Array<ExportTableEntry> ExportTable;
	Array<ImportTableEntry> ImportTable;
	uint8_t Guid[16] = {};
	// One slot per export, null until the export's object is created.
	Array<UObject*> ExportObjects;
	// The positions [Begin, End) of the exports the package gained for registered native classes its file
	// lacks: the engine's own, which a rewrite of the package does not write.
	struct ExportRange
	{
		size_t Begin = 0;
		size_t End = 0;
		bool Holds(size_t position) const { return position >= Begin && position < End; }
	} EngineExports;

private:
	static inline uint64_t NextSerial = 1; // packages are made on the game thread alone
	PackageStreamRef OpenStream();
	void AddNativeClassExports();
	// TryGetObjectByRef, and with raiseLoadFailures GetObjectByRef: the loads a look-up runs then raise
	// what they raise instead of giving its message in error.
	UObject* ResolveObjectRef(int32_t objref, std::string& error, bool raiseLoadFailures);
	// The object a look-up would answer at once, where it is known to need nothing else: an export's object
	// that exists while loads are under way (none of its loads is run here), or an import's object kept from
	// its last look-up; null where the full look-up has to decide.
	UObject* KnownObject(int32_t objref);
	UObject* GetImportedObject(int32_t objref, std::string& error, bool raiseLoadFailures);
	// An import's path as written: its package, its groups from the outermost, its name.
	std::string ImportPath(int32_t objref) const;
	UObject* FindImport(NameString packageName, NameString className, NameString objectName, NameString group, std::string& error,
		bool raiseLoadFailures);
	// Whether the export's outer chain names the group (None: the export has no outer).
	bool OuterMatches(const ExportTableEntry& entry, NameString group) const;
	// resolvedClass is set where the answer needed the export's class itself (a derived class).
	bool ClassMatches(const ExportTableEntry& entry, NameString className, bool& resolvedClass);
	// The class "Class" or "Object" of package Core; null when Core has none.
	UClass* GetCoreClass(const char* name) const;
	PackageManager& Manager() const
	{
		if (!Packages) [[unlikely]]
			ThrowNoManager();
		return *Packages;
	}
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowNoManager() const;
	void ReadHeader(PackageStream& stream);
	void ReadNameTable(PackageStream& stream, int32_t count, int32_t offset);
	void ReadExportTable(PackageStream& stream, int32_t count, int32_t offset);
	void ReadImportTable(PackageStream& stream, int32_t count, int32_t offset);
	template<typename Entry, typename ReadEntry>
	void ReadTable(PackageStream& stream, int32_t count, int32_t offset, int32_t minEntrySize, const char* table, Array<Entry>& entries,
		ReadEntry&& readEntry);
	int32_t GetOuterOf(int32_t objref) const;
	// The name of the export or import an object reference points at; "None" for 0.
	const NameString& GetObjectRefName(int32_t objref) const;
	[[noreturn]] void ThrowError(const std::string& message) const;
	[[noreturn, gnu::cold, gnu::noinline]] void ThrowNameIndexOutOfBounds() const;

	// Per export, whether its object is being created: met again, its class or base chain loops.
	std::vector<bool> ExportsInCreation;
	// The error of each export found in such a loop, made when the loop is found: every later look-up that
	// reaches the loop raises it again instead of walking the loop and naming the export anew. The tables
	// only change by InvalidateIndex, which forgets them.
	std::map<int32_t, std::string> CyclicChainErrors;
	// The imports whose object their (present) package lacks that were logged; each is logged once.
	std::set<int32_t> ReportedMissingImports;
	// Per import, the object its last look-up found (null: none yet), kept while no package's tables have been
	// replaced since (ImportsGeneration): the actors of a map name their classes through a few imports.
	Array<UObject*> ImportObjects;
	uint64_t ImportsGeneration = 0;
	// The packages the imports' look-ups found, by name (its upper-case index): the manager keeps every
	// package it has made for its own life, which this package's does not outlast.
	FlatMap<int32_t, Package*> ImportedPackages;

	// Position of each name in NameTable by its upper-case index, for the names of NameIndexed entries: built
	// on first use (most packages never look a name up), extended as names are added.
	FlatMap<int32_t, int32_t> NameIndex;
	size_t IndexedNames = 0;

	// Export positions by object name (its upper-case index), in table order, so a look-up by name costs no
	// walk over the table: the first position of each name, and per position the next one of the same name
	// (-1: none). Built on first use; rebuilt when the table's size changes or on InvalidateIndex.
	void IndexExports();
	FlatMap<int32_t, int32_t> FirstExportByName;
	std::vector<int32_t> NextExportByName;
	size_t IndexedExports = ~size_t(0);
	// The answers of FindObjectRef that the tables alone gave, by class, name and group (-1: any group),
	// dropped with the index: the imports of most packages ask for the objects others asked for before.
	struct FoundRefKey
	{
		int32_t ClassName = 0;
		int32_t ObjectName = 0;
		int32_t Group = 0;
		bool operator==(const FoundRefKey& other) const = default;
	};
	struct FoundRefHash
	{
		size_t operator()(const FoundRefKey& key) const
		{
			return static_cast<size_t>((uint64_t(uint32_t(key.ObjectName)) << 32 | uint32_t(key.ClassName)) ^ (uint64_t(uint32_t(key.Group)) * 0x9E3779B97F4A7C15ull));
		}
	};
	FlatMap<FoundRefKey, int32_t, FoundRefHash> FoundRefs;
	// The first export whose name index lies outside the name table (a damaged file), or -1: a look-up
	// that reaches it raises the name table's error, as a walk over the table would.
	int32_t FirstUnnamedExport = -1;
};

// While it lives, an error raised on this thread (or given through ErrorContext::Apply) names the object
// reference of the package being created or loaded, as Package::DescribeLoad gives it. Nothing is made
// unless an error is raised.
class LoadErrorScope
{
public:
	LoadErrorScope(const Package* package, int32_t objref) : Pkg(package), ObjRef(objref), Context(Describe, this) {}

private:
	static std::string Describe(const void* subject);

	const Package* Pkg;
	int32_t ObjRef;
	ErrorContext Context;
};
