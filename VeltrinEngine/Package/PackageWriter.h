#pragma once

#include "Package/ObjectStreamWriter.h"
#include "Package/Package.h"
#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class File;
class UObject;
class UStruct;

// Writes one package file from the objects in memory, for one save. It decides which objects become
// exports (those of the saved package) and which imports, builds the three tables while the objects
// write themselves, and lays the file out as header, export data, names, exports, imports.
class PackageWriter : public PackageWriterTables
{
public:
	explicit PackageWriter(::Package* package);

	// Writes the package to path (empty: the package's own path) with the object, or every object of the
	// package flagged as a save root, and everything they reference. The file is written under a
	// temporary name of its own in the path's folder first; only once it is complete is the old file kept as ".old" and replaced. A failed save leaves
	// the file at the path as it was and removes the temporary file.
	void Write(UObject* object, std::string path);
	// Writes every export of the package file, in table order, and what they reference: the package
	// rewritten as it was read, editor-only exports included.
	void WriteAll(std::string path);
	// Writes the package's file again to path (empty: the file itself) byte for byte as it is on disk, but
	// for the flags of the exports whose flags in the package's table now differ from the file's: an edit
	// that changes only those keeps every name, import and export at its index and every export's data.
	// Gives the positions of the exports whose flags changed. A file that no longer holds the export table
	// the package read is refused. The same ".old" copy and replacement as Write.
	std::vector<size_t> WriteFileWithFlags(std::string path);

	int32_t GetNameIndex(NameString name) override;
	int32_t GetObjectRef(UObject* object) override;
	int32_t GetImportRef(const std::vector<ImportPathStep>& path) override;
	int32_t GetPackageImport(NameString packageName);

	void WriteExports(UObject* object, ObjectStreamWriter& writer);
	void WriteHeader(ObjectStreamWriter& writer);
	void WriteNameTable(ObjectStreamWriter& writer);
	void WriteExportTable(ObjectStreamWriter& writer);
	void WriteImportTable(ObjectStreamWriter& writer);

	int GetVersion() const { return Package->FileVersion; }

	// Objects flagged this way are the roots of a whole-package save.
	static constexpr uint32_t SaveRootFlag = 0x00080000;

	::Package* Package = nullptr;
	Array<NameTableEntry> NameTable;
	Array<ExportTableEntry> ExportTable;
	Array<ImportTableEntry> ImportTable;
	Array<UObject*> ExportObjects;
	int32_t NameOffset = 0;
	int32_t ExportOffset = 0;
	int32_t ImportOffset = 0;
	std::map<NameString, int32_t> NameIndex;
	std::map<UObject*, int32_t> ObjectRefs;
	std::map<NameString, int32_t> PackageImports;
	// The reference of each import entry by its fields (class package, class, outer, name): one entry per
	// imported object, however the save came to name it.
	std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int32_t> ImportRefs;

private:
	// Whether the object is one of the classes the package gained for registered native classes its file
	// lacks (Package::EngineExports).
	bool IsEngineExport(UObject* object) const;
	// The flags an export is written with.
	uint32_t SavedFlags(UObject* object) const;
	// A save writes only what it read: an export whose load failed or left bytes unread (data its class
	// does not read, so cannot write) stops the save, which leaves the file at the path as it was. A class
	// that reads and writes all of its data passes.
	void RequireUnderstood(UObject* object) const;
	[[noreturn]] void ThrowNotUnderstood(int32_t objref) const;
	[[noreturn]] void ThrowNotUnderstood(const std::string& objectName, const std::string& className) const;
	void WriteFile(UObject* object, std::shared_ptr<File> file);
	// The reference of the import entry, appended when the table has none of the same fields.
	int32_t AddImport(const ImportTableEntry& entry);
	// Moves the complete temporary file to path, keeping the file that was there as path + ".old".
	void ReplaceFile(const std::string& temporaryPath, const std::string& path);
	// Sets the flags of the export table in a copy of the package's file to the package's own.
	std::vector<size_t> PatchExportFlags(Array<uint8_t>& bytes) const;

	// The code of a saved struct with its indices moved to the saved tables.
	struct RenumberedScript
	{
		UStruct* Struct = nullptr;
		Array<uint8_t> Script;
		Array<uint8_t> PackageScript;
	};
	// Gives the code of every saved struct for the new tables, before anything adopts them.
	std::vector<RenumberedScript> RenumberScripts();
	// The package adopts the tables of the file just written, and its structs their renumbered code.
	void TakeOverTables(std::vector<RenumberedScript>& scripts);

	bool AllExports = false;

	// Objects whose references are being entered: met again, their outers or classes form a loop.
	std::set<UObject*> Entering;
};
