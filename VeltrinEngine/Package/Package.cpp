#include "Package/Package.h"

#include "Package/CompactIndex.h"
#include "Package/ObjectStream.h"
#include "Package/PackageManager.h"
#include "Package/PackageStream.h"
#include "Package/PackageWriter.h"
#include "UObject/UClass.h"
#include "Utils/ErrorContext.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/MappedFile.h"
#include "Utils/Logger.h"

#include <cstring>
#include <optional>
#include <string_view>

static constexpr uint32_t PackageTag = 0x9E2A83C1;

// The smallest encoded entry of each table, used to bound a table's count by the bytes that follow it.
static constexpr int32_t MinNameEntrySize = 5;    // an empty string and the flags
static constexpr int32_t MinExportEntrySize = 12; // four one-byte indices, the int32 outer and the flags
static constexpr int32_t MinImportEntrySize = 7;  // three one-byte indices and the int32 outer
static constexpr int32_t GenerationSize = 8;

Package::Package(PackageManager* packages, NameString name, std::string path)
	: Packages(packages), Name(name), Path(std::move(path))
{
	try
	{
		if (!Path.empty())
		{
			PackageStreamRef stream = OpenStream();
			ReadHeader(*stream);
		}
		if (Packages)
			AddNativeClassExports();
		ExportObjects.resize(ExportTable.size());
	}
	catch (...)
	{
		// The manager's open files are keyed by package: a package that is not made must not leave its file
		// there, for the next package made at its address would read that file as its own.
		if (Packages)
			Packages->UnloadMap(this);
		throw;
	}
}

Package::~Package() = default;

// Counts the replacements of package tables in the process (a save over a package's own file), which may
// give an import another object: the packages' import caches are dropped then.
static uint64_t TablesGeneration = 0;

GCHeader* Package::MarkReferences(GCHeader* markList)
{
	for (UObject* object : ExportObjects)
		markList = GC::Mark(object, markList);
	for (UObject* object : ImportObjects)
		markList = GC::Mark(object, markList);
	return markList;
}

void Package::InvalidateIndex()
{
	IndexedExports = ~size_t(0);
	NameIndex.Clear();
	IndexedNames = 0;
	CyclicChainErrors.clear();
	TablesGeneration++;
}

PackageStreamRef Package::OpenStream()
{
	// A package on its own (tools, tests) opens its file for each access; the package manager hands out
	// its bounded set of open streams.
	if (Packages)
		return Packages->GetStream(this);
	return PackageStream::Open(this, Path);
}

void Package::ThrowNoManager() const
{
	ThrowError("Objects cannot be created without a package manager: ");
}

void Package::AddNativeClassExports()
{
	// All missing exports are added before any base is looked up, so a base added in the same pass is
	// found whatever the order of the registry. The registry's names are distinct, so no export added
	// here can answer the search for another class: all are searched for before the table changes, and
	// the name index is built once instead of after every addition.
	NameString classClass("Class");
	Array<const NativeClassEntry*> missing;
	for (const auto& item : Packages->NativeClasses.GetEntries())
	{
		const NativeClassEntry& entry = item.second;
		if (entry.PackageName == Name && FindObjectRef(classClass, entry.ClassName, NameString(), false) == 0)
			missing.push_back(&entry);
	}
	Array<std::pair<size_t, NameString>> added;
	EngineExports = { ExportTable.size(), ExportTable.size() + missing.size() };
	for (const NativeClassEntry* missingEntry : missing)
	{
		const NativeClassEntry& entry = *missingEntry;
		int32_t nameIndex = FindNameIndex(entry.ClassName);
		if (nameIndex < 0)
		{
			nameIndex = static_cast<int32_t>(NameTable.size());
			NameTable.push_back({ entry.ClassName, 0 });
		}
		ExportTableEntry exportEntry;
		exportEntry.ObjectName = nameIndex;
		exportEntry.ObjectFlags = static_cast<uint32_t>(ObjectFlags::Native);
		exportEntry.SerialOffset = 0;
		added.push_back({ ExportTable.size(), entry.BaseClassName });
		ExportTable.push_back(exportEntry);
	}
	for (const auto& [position, base] : added)
	{
		if (!base.IsNone())
			ExportTable[position].Super = FindObjectRef(classClass, base, NameString(), false);
	}
}

int32_t Package::FindNameIndex(NameString name)
{
	for (; IndexedNames < NameTable.size(); IndexedNames++)
		NameIndex[NameTable[IndexedNames].Name.UpperIndex] = static_cast<int32_t>(IndexedNames);
	const int32_t* known = NameIndex.Find(name.UpperIndex);
	return known ? *known : -1;
}

void Package::ThrowError(const std::string& message) const
{
	Exception::Throw(message + Name.ToString());
}

void Package::ReadHeader(PackageStream& stream)
{
	stream.Seek(0);
	if (stream.ReadUInt32() != PackageTag)
		ThrowError("Not an unreal package file: ");
	FileVersion = stream.ReadUInt16();
	LicenseeVersion = stream.ReadUInt16();
	if (FileVersion < 60 || FileVersion > 99)
		ThrowError("Unsupported unreal package version: ");

	PackageFlags = stream.ReadUInt32();
	int32_t nameCount = stream.ReadInt32();
	int32_t nameOffset = stream.ReadInt32();
	int32_t exportCount = stream.ReadInt32();
	int32_t exportOffset = stream.ReadInt32();
	int32_t importCount = stream.ReadInt32();
	int32_t importOffset = stream.ReadInt32();

	if (FileVersion >= 68)
	{
		stream.ReadBytes(Guid, sizeof(Guid));
		int32_t generationCount = stream.ReadInt32();
		if (generationCount < 0 || generationCount > stream.BytesLeft() / GenerationSize)
			ThrowError("Invalid generation count in package header: ");
		stream.Skip(static_cast<uint32_t>(generationCount) * GenerationSize);
	}
	else
	{
		stream.ReadInt32();
		stream.ReadInt32();
	}

	ReadNameTable(stream, nameCount, nameOffset);
	ReadExportTable(stream, exportCount, exportOffset);
	ReadImportTable(stream, importCount, importOffset);
}

// Reads count entries from offset with readEntry, after checking that even the smallest entries would fit.
template<typename Entry, typename ReadEntry>
void Package::ReadTable(PackageStream& stream, int32_t count, int32_t offset, int32_t minEntrySize, const char* table,
	Array<Entry>& entries, ReadEntry&& readEntry)
{
	if (count == 0)
		return;
	if (count < 0 || offset < 0 || offset > stream.Size() || count > (stream.Size() - offset) / minEntrySize)
		ThrowError(std::string(table) + " table lies outside the file: ");
	stream.Seek(static_cast<uint32_t>(offset));
	entries.reserve(count);
	for (int32_t i = 0; i < count; i++)
		entries.push_back(readEntry(i));
}

namespace
{
	// Decodes table fields straight from the file's bytes, for an entry whose largest form fits in what is
	// left of the file: no field can then run past the end.
	struct EntryBytes
	{
		const uint8_t* Bytes;
		uint32_t Used = 0;

		int32_t Index()
		{
			return CompactIndex::Decode([this]() { return Bytes[Used++]; });
		}
		uint32_t UInt32()
		{
			const uint8_t* b = Bytes + Used;
			Used += 4;
			return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
		}
	};

	// The same fields through the stream's checked reads.
	struct CheckedFields
	{
		PackageStream& Stream;

		int32_t Index() { return Stream.ReadIndex(); }
		uint32_t UInt32() { return Stream.ReadUInt32(); }
	};

	// Reads one entry's fields with readFields: from the bytes where the entry's largest form fits in what is
	// left, else through the checked reads.
	template<typename ReadFields>
	void ReadEntryFields(PackageStream& stream, int64_t maxEntrySize, ReadFields&& readFields)
	{
		if (stream.BytesLeft() >= maxEntrySize) [[likely]]
		{
			EntryBytes bytes { stream.Here() };
			readFields(bytes);
			stream.Skip(bytes.Used);
		}
		else
		{
			CheckedFields fields { stream };
			readFields(fields);
		}
	}

	constexpr int64_t MaxIndexSize = 5;
	constexpr int64_t MaxExportEntrySize = 5 * MaxIndexSize + 2 * 4;
	constexpr int64_t MaxImportEntrySize = 3 * MaxIndexSize + 4;
}

void Package::ReadNameTable(PackageStream& stream, int32_t count, int32_t offset)
{
	// Nearly every entry is a short text with its length before it: decoded straight from the file's bytes
	// when the whole entry lies within the file. Any other (an older file's NUL-ended text, a long or bad
	// length, an entry cut short) is read again from its start through the stream's checked reads, which
	// raise its error.
	constexpr int32_t MaxDirectNameLength = 0x10000;
	bool lengthFirst = stream.GetVersion() >= 64;
	ReadTable(stream, count, offset, MinNameEntrySize, "Name", NameTable, [&](int32_t) {
		NameTableEntry entry;
		if (lengthFirst && stream.BytesLeft() >= MaxIndexSize) [[likely]]
		{
			EntryBytes bytes { stream.Here() };
			int32_t length = bytes.Index();
			if (length >= 0 && length <= MaxDirectNameLength && bytes.Used + length + 4 <= stream.BytesLeft()) [[likely]]
			{
				const char* text = reinterpret_cast<const char*>(bytes.Bytes + bytes.Used);
				const void* nul = std::memchr(text, 0, static_cast<size_t>(length));
				size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : static_cast<size_t>(length);
				entry.Name = NameStringTable::Intern(std::string_view(text, end));
				bytes.Used += static_cast<uint32_t>(length);
				entry.Flags = bytes.UInt32();
				stream.Skip(bytes.Used);
				return entry;
			}
		}
		entry.Name = stream.ReadName();
		entry.Flags = stream.ReadUInt32();
		return entry;
	});
}

void Package::ReadExportTable(PackageStream& stream, int32_t count, int32_t offset)
{
	ReadTable(stream, count, offset, MinExportEntrySize, "Export", ExportTable, [&](int32_t) {
		ExportTableEntry entry;
		ReadEntryFields(stream, MaxExportEntrySize, [&](auto& in) {
			entry.Class = in.Index();
			entry.Super = in.Index();
			entry.Outer = static_cast<int32_t>(in.UInt32());
			entry.ObjectName = in.Index();
			entry.ObjectFlags = in.UInt32();
			entry.SerialSize = in.Index();
			if (entry.SerialSize > 0)
				entry.SerialOffset = in.Index();
		});
		if (entry.SerialSize > 0)
		{
			if (entry.SerialOffset < 0 || int64_t(entry.SerialOffset) + entry.SerialSize > stream.Size())
				ThrowError("Export data lies outside the file: ");
		}
		else if (entry.SerialSize < 0)
		{
			ThrowError("Invalid export data size: ");
		}
		return entry;
	});
}

void Package::ReadImportTable(PackageStream& stream, int32_t count, int32_t offset)
{
	ReadTable(stream, count, offset, MinImportEntrySize, "Import", ImportTable, [&](int32_t) {
		ImportTableEntry entry;
		ReadEntryFields(stream, MaxImportEntrySize, [&](auto& in) {
			entry.ClassPackage = in.Index();
			entry.ClassName = in.Index();
			entry.Outer = static_cast<int32_t>(in.UInt32());
			entry.ObjectName = in.Index();
		});
		return entry;
	});
}

void Package::ThrowNameIndexOutOfBounds() const
{
	ThrowError("Name index out of bounds!: ");
}

const ExportTableEntry* Package::GetExportEntry(int32_t objref) const
{
	if (objref == 0)
		return nullptr;
	if (objref < 0)
		ThrowError("Expected an export table entry: ");
	if (static_cast<uint64_t>(objref) > ExportTable.size())
		ThrowError("Export table entry out of bounds!: ");
	return &ExportTable[objref - 1];
}

const ImportTableEntry* Package::GetImportEntry(int32_t objref) const
{
	if (objref == 0)
		return nullptr;
	if (objref > 0)
		ThrowError("Expected an import table entry: ");
	// Widened before negating: -INT32_MIN does not fit 32 bits.
	uint64_t position = static_cast<uint64_t>(-static_cast<int64_t>(objref)) - 1;
	if (position >= ImportTable.size())
		ThrowError("Import table entry out of bounds!: ");
	return &ImportTable[position];
}

int32_t Package::GetOuterOf(int32_t objref) const
{
	return objref > 0 ? GetExportEntry(objref)->Outer : GetImportEntry(objref)->Outer;
}

const NameString& Package::GetObjectRefName(int32_t objref) const
{
	static const NameString none("None");
	if (objref == 0)
		return none;
	return GetNameEntry(objref > 0 ? GetExportEntry(objref)->ObjectName : GetImportEntry(objref)->ObjectName).Name;
}

void Package::ForEachOuter(int32_t objref, const std::function<void(int32_t outer)>& visit) const
{
	if (objref == 0)
		return;
	// A loop is found once the walk meets a reference it marked: the mark moves to the walk's place after
	// 1, 2, 4, ... steps, so a loop is met within about twice the steps to it and round it, not after as
	// many steps as the tables hold entries. The tables' size bounds the walk all the same.
	uint64_t limit = ExportTable.size() + ImportTable.size();
	uint64_t steps = 0, sinceMark = 0, markEvery = 1;
	int32_t mark = objref;
	for (int32_t outer = GetOuterOf(objref); outer != 0; outer = GetOuterOf(outer))
	{
		if (outer == mark || ++steps > limit)
			ThrowError("Cyclic outer chain in package ");
		visit(outer);
		if (++sinceMark == markEvery)
		{
			mark = outer;
			sinceMark = 0;
			markEvery *= 2;
		}
	}
}

std::string Package::GetExportFullName(int32_t objref) const
{
	if (objref <= 0)
		return "None";
	auto nameOf = [this](int32_t ref) -> const std::string& { return GetObjectRefName(ref).ToString(); };
	// The chain from the object outwards, then its names joined once from the outermost: a long chain costs
	// its length, not its length squared. An outer that is an import continues through the import table,
	// so the name shows the whole chain.
	std::vector<int32_t> chain { objref };
	ForEachOuter(objref, [&](int32_t outer) { chain.push_back(outer); });
	std::string fullName = Name.ToString();
	for (auto ref = chain.rbegin(); ref != chain.rend(); ++ref)
	{
		fullName += '.';
		fullName += nameOf(*ref);
	}
	return fullName;
}

std::string Package::GetExportClassName(int32_t objref) const
{
	const ExportTableEntry* entry = GetExportEntry(objref);
	if (!entry || entry->Class == 0)
		return "Class";
	return GetObjectRefName(entry->Class).ToString();
}

std::string Package::DescribeLoad(int32_t objref) const
{
	const std::string& packageName = Name.ToString();
	if (objref < 0)
		return "loading " + GetNameEntry(GetImportEntry(objref)->ClassName).Name.ToString() + " " + ImportPath(objref) + " imported by package " + packageName;
	// The text is made where an error is raised, often by damage to this very entry: a class or outer
	// chain that cannot be read leaves the class out, or the outers.
	auto readable = [](auto&& read) -> std::string {
		try
		{
			return read();
		}
		catch (const std::exception&)
		{
			return {};
		}
	};
	std::string path = readable([&] {
		std::string fullName = GetExportFullName(objref);
		return fullName.compare(0, packageName.size() + 1, packageName + ".") == 0 ? fullName.substr(packageName.size() + 1) : fullName;
	});
	if (path.empty())
		path = GetNameEntry(GetExportEntry(objref)->ObjectName).Name.ToString();
	std::string className = readable([&] { return GetExportClassName(objref); });
	return "loading " + (className.empty() ? "" : className + " ") + path + " of package " + packageName;
}

std::string LoadErrorScope::Describe(const void* subject)
{
	const LoadErrorScope& scope = *static_cast<const LoadErrorScope*>(subject);
	return scope.Pkg->DescribeLoad(scope.ObjRef);
}

std::unique_ptr<ObjectStream> Package::CreateObjectStream(int32_t exportIndex)
{
	return std::make_unique<ObjectStream>(OpenObjectStream(exportIndex));
}

ObjectStream Package::OpenObjectStream(int32_t exportIndex)
{
	if (exportIndex < 0 || static_cast<uint64_t>(exportIndex) >= ExportTable.size())
		ThrowError("Export table entry out of bounds!: ");
	const ExportTableEntry& entry = ExportTable[exportIndex];
	if (entry.SerialSize < 1)
		return ObjectStream(this);

	// The bytes are read in place from the mapped file, which the object stream holds: the package stream may
	// leave the manager's cache during a nested load. The range is checked against the mapping's size (the
	// file may have changed since its tables were read).
	PackageStreamRef stream = OpenStream();
	stream->CheckRange(static_cast<uint32_t>(entry.SerialOffset), static_cast<uint32_t>(entry.SerialSize));
	return ObjectStream(this, std::move(stream), exportIndex, entry.SerialOffset, entry.SerialSize);
}

inline UObject* Package::KnownObject(int32_t objref)
{
	UObject* object = nullptr;
	if (objref > 0)
	{
		size_t position = static_cast<size_t>(objref - 1);
		if (!Packages || Packages->DelayedLoadDepth == 0 || position >= ExportTable.size() || position >= ExportObjects.size() ||
			!(object = ExportObjects[position]))
			return nullptr;
		object->Package = this;
		object->ExportIndex = static_cast<int32_t>(position);
	}
	else if (objref < 0)
	{
		size_t slot = static_cast<size_t>(-static_cast<int64_t>(objref) - 1);
		if (ImportsGeneration != TablesGeneration || ImportObjects.size() != ImportTable.size() || slot >= ImportObjects.size() ||
			ImportTable[slot].Outer == 0 || !(object = ImportObjects[slot]))
			return nullptr;
	}
	return object && !object->LoadFailed ? object : nullptr;
}

UObject* Package::GetObjectByRef(int32_t objref)
{
	if (UObject* known = KnownObject(objref))
		return known;
	// None, as ResolveObjectRef gives it, without the error's string.
	if (objref == 0)
		return nullptr;
	std::string error;
	UObject* object = ResolveObjectRef(objref, error, true);
	if (!error.empty())
		Exception::Throw(error);
	return object;
}

UObject* Package::TryGetObjectByRef(int32_t objref, std::string& error)
{
	if (UObject* known = KnownObject(objref))
		return known;
	return ResolveObjectRef(objref, error, false);
}

UObject* Package::ResolveObjectRef(int32_t objref, std::string& error, bool raiseLoadFailures)
{
	if (objref == 0)
		return nullptr;
	if (objref < 0)
		return GetImportedObject(objref, error, raiseLoadFailures);

	if (static_cast<uint64_t>(objref) > ExportTable.size())
		Exception::Throw("Invalid object reference");
	size_t position = static_cast<size_t>(objref - 1);
	// What is queued before this look-up was left by an earlier one that failed: not this object's loads.
	size_t queuedBefore = Manager().DelayedLoads.size();
	if (!ExportObjects[position] && !TryCreateExportObject(static_cast<int32_t>(position), error))
		return nullptr;
	if (Manager().DelayedLoadDepth == 0)
	{
		if (raiseLoadFailures)
			Packages->LoadDelayedObjects(queuedBefore);
		else if (!Packages->TryLoadDelayedObjects(error, queuedBefore))
			return nullptr;
	}
	UObject* object = ExportObjects[position];
	object->Package = this;
	object->ExportIndex = static_cast<int32_t>(position);
	if (object->LoadFailed)
	{
		error = object->FailedLoadMessage();
		return nullptr;
	}
	return object;
}

UObject* Package::GetImportedObject(int32_t objref, std::string& error, bool raiseLoadFailures)
{
	const ImportTableEntry* entry = GetImportEntry(objref);
	if (entry->Outer == 0)
		return nullptr;
	size_t slot = static_cast<size_t>(-static_cast<int64_t>(objref) - 1);
	if (ImportsGeneration != TablesGeneration || ImportObjects.size() != ImportTable.size())
	{
		ImportObjects.clear();
		ImportObjects.resize(ImportTable.size());
		ImportsGeneration = TablesGeneration;
	}
	// An object whose load failed since takes the full way, which gives its failure.
	if (UObject* known = ImportObjects[slot]; known && !known->LoadFailed)
		return known;

	// The outers below the package form the group, innermost first; the outermost names the package.
	std::string group;
	const ImportTableEntry* outer = entry;
	uint64_t steps = 0;
	while (outer->Outer != 0)
	{
		if (++steps > ImportTable.size())
			ThrowError("Cyclic outer chain in package ");
		outer = GetImportEntry(outer->Outer);
		if (outer->Outer != 0)
			group += (group.empty() ? "" : ".") + GetNameEntry(outer->ObjectName).Name.ToString();
	}
	NameString packageName = GetNameEntry(outer->ObjectName).Name;
	NameString className = GetNameEntry(entry->ClassName).Name;
	NameString objectName = GetNameEntry(entry->ObjectName).Name;
	NameString groupName(group);

	// A look-up that no creation or load holds names the import; within one, that one is named.
	std::optional<LoadErrorScope> scope;
	if (!ErrorContext::Active())
		scope.emplace(this, objref);
	UObject* object = FindImport(packageName, className, objectName, groupName, error, raiseLoadFailures);
	if (!error.empty())
		return nullptr;
	// The two halves of the original game's content stand in for each other.
	static const NameString unrealI("UnrealI"), unrealShare("UnrealShare");
	if (!object && packageName == unrealI)
		object = FindImport(unrealShare, className, objectName, groupName, error, raiseLoadFailures);
	else if (!object && packageName == unrealShare)
		object = FindImport(unrealI, className, objectName, groupName, error, raiseLoadFailures);
	// The package is there but lacks the object: the reference reads as None, which is said once.
	if (!object && error.empty() && ReportedMissingImports.insert(objref).second)
		LogMessage("Could not find " + className.ToString() + " " + ImportPath(objref) + " imported by " + Name.ToString() + "; it reads as None");
	// The look-ups above may have replaced tables (and dropped the cache) or grown this one.
	if (object && error.empty() && ImportsGeneration == TablesGeneration && slot < ImportObjects.size())
		ImportObjects[slot] = object;
	return object;
}

std::string Package::ImportPath(int32_t objref) const
{
	// The caller walked the outer chain, but a look-up since may have replaced the tables.
	const ImportTableEntry* entry = GetImportEntry(objref);
	std::string path = GetNameEntry(entry->ObjectName).Name.ToString();
	uint64_t steps = 0;
	while (entry->Outer != 0)
	{
		if (++steps > ImportTable.size())
			ThrowError("Cyclic outer chain in package ");
		entry = GetImportEntry(entry->Outer);
		path = GetNameEntry(entry->ObjectName).Name.ToString() + "." + path;
	}
	return path;
}

UObject* Package::FindImport(NameString packageName, NameString className, NameString objectName, NameString group, std::string& error,
	bool raiseLoadFailures)
{
	Package* package;
	if (Package** known = ImportedPackages.Find(packageName.UpperIndex))
	{
		package = *known;
	}
	else
	{
		package = Manager().TryGetPackage(packageName, error);
		if (!package)
			return nullptr;
		ImportedPackages[packageName.UpperIndex] = package;
	}
	return package->ResolveObjectRef(package->FindObjectRef(className, objectName, group, false), error, raiseLoadFailures);
}

bool Package::OuterMatches(const ExportTableEntry& entry, NameString group) const
{
	if (group.IsNone())
		return entry.Outer == 0;
	if (entry.Outer == 0)
		return false;
	std::string outerText;
	auto nameOf = [this](int32_t ref) -> const std::string& { return GetObjectRefName(ref).ToString(); };
	outerText = nameOf(entry.Outer);
	ForEachOuter(entry.Outer, [&](int32_t outer) { outerText += "." + nameOf(outer); });
	return NameString(outerText) == group;
}

bool Package::ClassMatches(const ExportTableEntry& entry, NameString className, bool& resolvedClass)
{
	static const NameString classClass("Class");
	if (entry.Class == 0)
		return className == classClass;
	if (GetObjectRefName(entry.Class) == className)
		return true;
	if (className == classClass)
		return false;

	// A class derived from the wanted one: only this export's class is resolved (and loaded).
	resolvedClass = true;
	UClass* cls = UObject::Cast<UClass>(GetObjectByRef(entry.Class));
	std::set<UStruct*> seen;
	for (UStruct* s = cls; s && seen.insert(s).second; s = s->BaseStruct)
	{
		if (s->Name == className)
			return true;
	}
	return false;
}

void Package::IndexExports()
{
	FirstExportByName.Clear();
	FoundRefs.Clear();
	FirstExportByName.Reserve(ExportTable.size());
	NextExportByName.assign(ExportTable.size(), -1);
	FirstUnnamedExport = -1;
	// From the end, so that each name's chain runs in table order.
	for (size_t i = ExportTable.size(); i-- > 0;)
	{
		int32_t nameIndex = ExportTable[i].ObjectName;
		if (nameIndex < 0 || static_cast<uint64_t>(nameIndex) >= NameTable.size())
		{
			FirstUnnamedExport = static_cast<int32_t>(i);
			continue;
		}
		int32_t& first = FirstExportByName[NameTable[nameIndex].Name.UpperIndex];
		// A new entry starts at 0, which stands for no position yet: the positions are stored plus one.
		NextExportByName[i] = first - 1;
		first = static_cast<int32_t>(i) + 1;
	}
	IndexedExports = ExportTable.size();
}

int32_t Package::FindObjectRef(NameString className, NameString objectName, NameString group, bool ignoreGroup)
{
	if (IndexedExports != ExportTable.size())
		IndexExports();
	FoundRefKey key { className.UpperIndex, objectName.UpperIndex, ignoreGroup ? -1 : group.UpperIndex };
	if (const int32_t* found = FoundRefs.Find(key))
		return *found;
	// An answer that only the tables gave is kept (reading them runs nothing else); one that resolved a
	// class may differ once that class has loaded or failed, and is sought again each time.
	bool resolvedClass = false;
	auto answer = [&](int32_t objref) {
		if (!resolvedClass)
			FoundRefs[key] = objref;
		return objref;
	};
	// The next position is read after each candidate: resolving a class may open other packages (never
	// changing this table), and nothing is held across it.
	const int32_t* first = FirstExportByName.Find(objectName.UpperIndex);
	auto next = [this](int32_t i) { return static_cast<size_t>(i) < NextExportByName.size() ? NextExportByName[i] : -1; };
	for (int32_t i = first ? *first - 1 : -1; i >= 0 && static_cast<size_t>(i) < ExportTable.size(); i = next(i))
	{
		if (FirstUnnamedExport >= 0 && FirstUnnamedExport < i)
			GetNameEntry(ExportTable[FirstUnnamedExport].ObjectName);
		ExportTableEntry entry = ExportTable[i];
		if (!ignoreGroup && !OuterMatches(entry, group))
			continue;
		if (ClassMatches(entry, className, resolvedClass))
			return answer(i + 1);
	}
	if (FirstUnnamedExport >= 0)
		GetNameEntry(ExportTable[FirstUnnamedExport].ObjectName);
	return answer(0);
}

UObject* Package::GetUObject(NameString className, NameString objectName, NameString group, bool ignoreGroup)
{
	return GetObjectByRef(FindObjectRef(className, objectName, group, ignoreGroup));
}

UClass* Package::GetClass(NameString name)
{
	static const NameString classClass("Class");
	return UObject::Cast<UClass>(GetUObject(classClass, name));
}

void Package::LoadAllObjects()
{
	for (size_t i = 0; i < ExportTable.size(); i++)
		GetObjectByRef(static_cast<int32_t>(i + 1));
}

void Package::Save(UObject* object, const std::string& path)
{
	if (object && object->Package != this)
		Exception::Throw("Object does not belong to this package");
	PackageWriter writer(this);
	writer.Write(object, path);
}

UClass* Package::GetCoreClass(const char* name) const
{
	static const NameString coreName("Core"), classClass("Class");
	Package* core = Manager().GetPackage(coreName);
	return UObject::Cast<UClass>(core->GetObjectByRef(core->FindObjectRef(classClass, NameString(name), NameString(), true)));
}

void Package::CreateExportObject(int32_t exportIndex)
{
	std::string error;
	if (!TryCreateExportObject(exportIndex, error))
		Exception::Throw(error);
}

bool Package::TryCreateExportObject(int32_t exportIndex, std::string& error)
{
	PackageManager& packages = Manager();
	if (exportIndex < 0 || static_cast<uint64_t>(exportIndex) >= ExportTable.size())
		ThrowError("Export table entry out of bounds!: ");

	// Nothing is loaded while objects are being created. An export met again before its object exists
	// has a class or base chain that loops. Both marks are undone on every exit.
	struct CreationScope
	{
		PackageManager& Packages;
		std::vector<bool>& InCreation;
		int32_t Index;
		~CreationScope()
		{
			Packages.DelayedLoadDepth--;
			Packages.ExportCreationDepth--;
			InCreation[static_cast<size_t>(Index)] = false;
		}
	};
	if (ExportsInCreation.size() < ExportTable.size())
		ExportsInCreation.resize(ExportTable.size());
	// The loop's message names its package and export, and no creation around it is named: that would
	// add each object's own long name behind a long chain.
	if (auto known = CyclicChainErrors.find(exportIndex); known != CyclicChainErrors.end())
	{
		ErrorContext bare(ErrorContext::NoText, nullptr);
		Exception::Throw(known->second);
	}
	if (ExportsInCreation[static_cast<size_t>(exportIndex)])
	{
		ErrorContext bare(ErrorContext::NoText, nullptr);
		const std::string& message = CyclicChainErrors[exportIndex] = "Cyclic class or base class chain at " + GetExportFullName(exportIndex + 1);
		Exception::Throw(message);
	}
	ExportsInCreation[static_cast<size_t>(exportIndex)] = true;
	packages.DelayedLoadDepth++;
	packages.ExportCreationDepth++;
	CreationScope scope { packages, ExportsInCreation, exportIndex };
	// An error of the creation names the export, as one of its load does: the class, outer or base it
	// looks up may lie in a package that is missing or damaged.
	LoadErrorScope errorScope(this, exportIndex + 1);

	const ExportTableEntry entry = ExportTable[exportIndex];
	NameString name = GetNameEntry(entry.ObjectName).Name;
	ObjectFlags flags = static_cast<ObjectFlags>(entry.ObjectFlags);

	if (entry.Class != 0)
	{
		UObject* classObject = TryGetObjectByRef(entry.Class, error);
		if (!error.empty())
			return false;
		UClass* cls = UObject::Cast<UClass>(classObject);
		if (!cls)
		{
			error = ErrorContext::Apply("Could not find the object class for " + name.ToString());
			return false;
		}
		UObject* outer = entry.Outer != 0 ? TryGetObjectByRef(entry.Outer, error) : nullptr;
		if (!error.empty())
			return false;
		UObject* object = NewObject(name, cls, flags, false);
		ExportObjects[exportIndex] = object;
		object->DelayLoad = DelayLoad { this, exportIndex, name, cls, outer };
		packages.DelayedLoads.push_back(object);
	}
	else
	{
		UObject* baseObject = TryGetObjectByRef(entry.Super, error);
		if (!error.empty())
			return false;
		UClass* base = UObject::Cast<UClass>(baseObject);
		static const NameString objectName("Object");
		if (!base && name != objectName)
			base = GetCoreClass("Object");
		UClass* cls = NativeClasses::NewExportClass(name, base, flags, this, exportIndex);
		ExportObjects[exportIndex] = cls;
		cls->DelayLoad = DelayLoad { this, exportIndex, name, base, nullptr };
		packages.DelayedLoads.push_back(cls);
		packages.ClassesAwaitingMetaclass.push_back(cls);
	}
	ExportsInCreation[static_cast<size_t>(exportIndex)] = false;

	// Every class object is of class "Class" of Core. That class is found once the outermost creation has
	// its object, since finding it may create the classes on its own base chain.
	if (packages.ExportCreationDepth == 1 && !packages.ClassesAwaitingMetaclass.empty())
	{
		UClass* metaclass = GetCoreClass("Class");
		for (UClass* waiting : packages.ClassesAwaitingMetaclass)
			waiting->Class = metaclass;
		packages.ClassesAwaitingMetaclass.clear();
	}
	return true;
}

UObject* Package::NewObject(NameString name, UClass* cls, ObjectFlags flags, bool initProperties)
{
	if (!cls)
		Exception::Throw("Package.NewObject called with a null objclass!");
	return Manager().NativeClasses.NewPackageObject(name, cls, flags, this, initProperties);
}
