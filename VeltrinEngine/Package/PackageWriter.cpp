#include "Package/PackageWriter.h"

#include "Package/CompactIndex.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/GC.h"
#include "VM/BytecodeLoader.h"

#include <filesystem>
#include <system_error>

static constexpr uint32_t PackageTag = 0x9E2A83C1;
static constexpr uint32_t SavedNameFlags = 0x00070010;
// An object with both flags is written as no object.
static constexpr uint32_t NotSavedFlags = 0x00100000 | 0x00200000;

PackageWriter::PackageWriter(::Package* package) : Package(package)
{
}

void PackageWriter::Write(UObject* object, std::string path)
{
	// Everything the file holds must exist in memory before the old file can be replaced. An export whose
	// load fails is refused when the save enters it (RefuseUnderstood); one the save does not enter is
	// not written, so its failure does not concern this save.
	for (size_t i = 0; i < Package->ExportTable.size(); i++)
	{
		try
		{
			Package->GetObjectByRef(static_cast<int32_t>(i + 1));
		}
		catch (const std::exception&)
		{
		}
	}
	if (path.empty())
		path = Package->Path;
	if (path.empty())
		Exception::Throw("Package " + Package->Name.ToString() + " has no file to save to");

	GetNameIndex(NameString());
	// A path that is a symbolic link is saved through: its target is written and keeps its ".old".
	path = File::FollowLinks(path);
	// The file is written under a name of its own beside the path, which no other save (another package of
	// the same stem, another process) shares and no file already there has; nothing has changed on disk
	// when it cannot be created.
	std::string temporaryPath;
	std::shared_ptr<File> file = File::CreateTemporaryBeside(path, temporaryPath);
	std::error_code sameFileError;
	bool overOwnFile = !Package->Path.empty() && std::filesystem::equivalent(path, Package->Path, sameFileError);
	std::vector<RenumberedScript> scripts;
	try
	{
		WriteFile(object, std::move(file));
		// The package takes over the new file's tables, and its code must move with them; that is
		// prepared while the old file is still in place.
		if (overOwnFile)
			scripts = RenumberScripts();
		ReplaceFile(temporaryPath, path);
	}
	catch (const std::exception&)
	{
		File::TryRemove(temporaryPath);
		throw;
	}

	if (overOwnFile)
		TakeOverTables(scripts);
}

void PackageWriter::ReplaceFile(const std::string& temporaryPath, const std::string& path)
{
	// No package file stays open while files are moved.
	if (Package->Packages)
		Package->Packages->CloseAllStreams();

	// The old file is kept as ".old" by a second link (a copy where links are not possible), so the
	// path names a complete file at every moment: the rename below replaces it in one step. Without
	// an old file there is nothing to keep.
	std::error_code ec;
	std::string oldPath = path + ".old";
	if (std::filesystem::is_regular_file(path, ec))
	{
		std::filesystem::remove(oldPath, ec);
		std::filesystem::create_hard_link(path, oldPath, ec);
		if (ec)
			std::filesystem::copy_file(path, oldPath, std::filesystem::copy_options::overwrite_existing, ec);
	}
	File::Rename(temporaryPath, path);
}

std::vector<size_t> PackageWriter::WriteFileWithFlags(std::string path)
{
	if (Package->Path.empty())
		Exception::Throw("Package " + Package->Name.ToString() + " has no file to save from");
	if (path.empty())
		path = Package->Path;
	path = File::FollowLinks(path);
	Array<uint8_t> bytes = File::ReadAllBytes(Package->Path);
	std::vector<size_t> changed = PatchExportFlags(bytes);

	std::string temporaryPath;
	std::shared_ptr<File> file = File::CreateTemporaryBeside(path, temporaryPath);
	try
	{
		file->Write(bytes.data(), bytes.size());
		file->Flush();
		file.reset();
		ReplaceFile(temporaryPath, path);
	}
	catch (const std::exception&)
	{
		file.reset();
		File::TryRemove(temporaryPath);
		throw;
	}
	return changed;
}

std::vector<size_t> PackageWriter::PatchExportFlags(Array<uint8_t>& bytes) const
{
	// The export table is walked in the file's own bytes, each entry checked against the one the package
	// read: a file that no longer is the one read is refused rather than given another file's flags.
	const std::string changedText = "The file of package " + Package->Name.ToString() + " changed since it was read: " + Package->Path;
	size_t position = 0;
	auto byte = [&]() -> uint8_t {
		if (position >= bytes.size())
			Exception::Throw(changedText);
		return bytes[position++];
	};
	auto uint32 = [&]() {
		uint32_t value = 0;
		for (int shift = 0; shift < 32; shift += 8)
			value |= uint32_t(byte()) << shift;
		return value;
	};
	auto index = [&]() { return CompactIndex::Decode(byte); };

	position = 0;
	if (uint32() != PackageTag)
		Exception::Throw(changedText);
	position = 20;
	uint32_t count = uint32();
	position = uint32();
	size_t fileExports = Package->EngineExports.Begin < Package->EngineExports.End ? Package->EngineExports.Begin : Package->ExportTable.size();
	if (count != fileExports)
		Exception::Throw(changedText);

	std::vector<size_t> changed;
	for (size_t i = 0; i < count; i++)
	{
		const ExportTableEntry& entry = Package->ExportTable[i];
		bool same = index() == entry.Class;
		same = index() == entry.Super && same;
		same = static_cast<int32_t>(uint32()) == entry.Outer && same;
		same = index() == entry.ObjectName && same;
		size_t flagsAt = position;
		uint32_t flags = uint32();
		int32_t size = index();
		same = size == entry.SerialSize && same;
		if (size > 0)
			same = index() == entry.SerialOffset && same;
		if (!same)
			Exception::Throw(changedText);
		if (flags == entry.ObjectFlags)
			continue;
		for (int k = 0; k < 4; k++)
			bytes[flagsAt + k] = static_cast<uint8_t>(entry.ObjectFlags >> (8 * k));
		changed.push_back(i);
	}
	return changed;
}

void PackageWriter::WriteAll(std::string path)
{
	AllExports = true;
	Write(nullptr, std::move(path));
}

void PackageWriter::WriteFile(UObject* object, std::shared_ptr<File> file)
{
	ObjectStreamWriter writer(this, std::move(file), GetVersion());
	WriteHeader(writer);
	WriteExports(object, writer);
	WriteNameTable(writer);
	WriteExportTable(writer);
	WriteImportTable(writer);
	writer.Seek(0);
	WriteHeader(writer);
	writer.Flush();
}

namespace
{
	// Maps the indices of the package's tables as read to those of the tables just written.
	class SavedTablesMap : public ScriptIndexMap
	{
	public:
		explicit SavedTablesMap(PackageWriter& writer) : Writer(writer) {}

		int32_t MapObject(int32_t ref) override
		{
			auto known = Objects.find(ref);
			if (known != Objects.end())
				return known->second;
			UObject* object = Writer.Package->GetObjectByRef(ref);
			// Saving the code entered every object it names; what it did not enter (none, or a run-time
			// object) was written as 0.
			auto saved = Writer.ObjectRefs.find(object);
			int32_t mapped = saved != Writer.ObjectRefs.end() ? saved->second : 0;
			Objects[ref] = mapped;
			return mapped;
		}

		int32_t MapName(int32_t index) override
		{
			NameString name = Writer.Package->GetNameEntry(index).Name;
			auto saved = Writer.NameIndex.find(name);
			if (saved == Writer.NameIndex.end())
				Exception::Throw("The saved tables lack the name " + name.ToString() + " of saved code");
			return saved->second;
		}

	private:
		PackageWriter& Writer;
		std::map<int32_t, int32_t> Objects;
	};
}

std::vector<PackageWriter::RenumberedScript> PackageWriter::RenumberScripts()
{
	std::vector<RenumberedScript> scripts;
	SavedTablesMap map(*this);
	for (UObject* exported : ExportObjects)
	{
		UStruct* declaration = dynamic_cast<UStruct*>(exported);
		if (!declaration || declaration->Script.empty())
			continue;
		RenumberedScript& code = scripts.emplace_back();
		code.Struct = declaration;
		BytecodeLoader::RenumberScript(declaration->Script, Package, map, code.Script, code.PackageScript);
	}
	return scripts;
}

void PackageWriter::TakeOverTables(std::vector<RenumberedScript>& scripts)
{
	// The package now describes the file on disk; its objects take their new export positions and its
	// code the new indices.
	for (RenumberedScript& code : scripts)
	{
		code.Struct->Script = std::move(code.Script);
		code.Struct->PackageScript = std::move(code.PackageScript);
	}
	// The classes the engine added stay the package's, after the file's exports, so that they are found as
	// before (the file names them as imports of the package).
	struct KeptExport
	{
		ExportTableEntry Entry;
		NameString Name;
		UObject* Object;
		UObject* Base;
	};
	std::vector<KeptExport> kept;
	const ::Package::ExportRange engineExports = Package->EngineExports;
	for (size_t i = engineExports.Begin; i < engineExports.End && i < Package->ExportObjects.size(); i++)
	{
		UObject* object = Package->ExportObjects[i];
		const ExportTableEntry& entry = Package->ExportTable[i];
		UObject* base = entry.Super > 0 && size_t(entry.Super) <= Package->ExportObjects.size() ? Package->ExportObjects[size_t(entry.Super) - 1] : nullptr;
		kept.push_back({ entry, Package->GetNameEntry(entry.ObjectName).Name, object, base });
	}

	Package->NameTable = NameTable;
	Package->ExportTable = ExportTable;
	Package->ImportTable = ImportTable;
	Package->ExportObjects = ExportObjects;
	Package->EngineExports = { ExportTable.size(), ExportTable.size() + kept.size() };
	for (const KeptExport& engineExport : kept)
	{
		Package->ExportTable.push_back(engineExport.Entry);
		Package->ExportObjects.push_back(engineExport.Object);
	}
	Package->InvalidateIndex();
	// Their names and bases by the new tables.
	std::map<UObject*, int32_t> positions;
	for (size_t i = 0; i < Package->ExportObjects.size(); i++)
	{
		if (Package->ExportObjects[i])
			positions[Package->ExportObjects[i]] = static_cast<int32_t>(i + 1);
	}
	for (size_t k = 0; k < kept.size(); k++)
	{
		ExportTableEntry& entry = Package->ExportTable[Package->EngineExports.Begin + k];
		int32_t nameIndex = Package->FindNameIndex(kept[k].Name);
		if (nameIndex < 0)
		{
			nameIndex = static_cast<int32_t>(Package->NameTable.size());
			Package->NameTable.push_back({ kept[k].Name, 0 });
		}
		entry.ObjectName = nameIndex;
		auto base = kept[k].Base ? positions.find(kept[k].Base) : positions.end();
		entry.Super = base != positions.end() ? base->second : 0;
	}
	for (size_t i = 0; i < Package->ExportObjects.size(); i++)
	{
		if (Package->ExportObjects[i])
			Package->ExportObjects[i]->ExportIndex = static_cast<int32_t>(i);
	}
}

void PackageWriter::WriteHeader(ObjectStreamWriter& writer)
{
	writer.WriteUInt32(PackageTag);
	writer.WriteUInt16(static_cast<uint16_t>(Package->FileVersion));
	writer.WriteUInt16(static_cast<uint16_t>(Package->LicenseeVersion));
	writer.WriteUInt32(Package->PackageFlags);
	writer.WriteInt32(static_cast<int32_t>(NameTable.size()));
	writer.WriteInt32(NameOffset);
	writer.WriteInt32(static_cast<int32_t>(ExportTable.size()));
	writer.WriteInt32(ExportOffset);
	writer.WriteInt32(static_cast<int32_t>(ImportTable.size()));
	writer.WriteInt32(ImportOffset);
	if (GetVersion() >= 68)
	{
		writer.WriteBytes(Package->Guid, sizeof(Package->Guid));
		// One generation: the file's own counts.
		writer.WriteInt32(1);
		writer.WriteInt32(static_cast<int32_t>(ExportTable.size()));
		writer.WriteInt32(static_cast<int32_t>(NameTable.size()));
	}
	else
	{
		writer.WriteInt32(0);
		writer.WriteInt32(0);
	}
}

void PackageWriter::WriteExports(UObject* object, ObjectStreamWriter& writer)
{
	if (object)
	{
		GetObjectRef(object);
	}
	else if (AllExports)
	{
		// Every export, in table order; one whose object could not even be created is not understood. The
		// classes the engine added for itself are not the file's: written only where a saved object names one.
		for (size_t i = 0; i < Package->ExportObjects.size(); i++)
		{
			if (Package->EngineExports.Holds(i))
				continue;
			if (!Package->ExportObjects[i])
				ThrowNotUnderstood(static_cast<int32_t>(i + 1));
			GetObjectRef(Package->ExportObjects[i]);
		}
	}
	else
	{
		for (GCHeader* block = GC::GetObjects(); block; block = block->Next)
		{
			UObject* candidate = dynamic_cast<UObject*>(block->Object());
			if (candidate && candidate->Package == Package && (static_cast<uint32_t>(candidate->Flags) & SaveRootFlag))
				GetObjectRef(candidate);
		}
	}

	// Saving an object may reference further objects: the count is read again after every export.
	for (size_t i = 0; i < ExportTable.size(); i++)
	{
		UObject* exported = ExportObjects[i];
		// A struct never read from data (the class export a package adds for a native class) stays
		// without data, so it reloads the same way instead of as an empty declaration.
		UStruct* declaration = dynamic_cast<UStruct*>(exported);
		if (declaration && declaration->FriendlyName.IsNone())
			continue;
		int64_t start = writer.Tell();
		exported->Save(writer);
		int64_t size = writer.Tell() - start;
		if (start > INT32_MAX || size > INT32_MAX)
			Exception::Throw("Package " + Package->Name.ToString() + " is too large to save");
		ExportTable[i].SerialOffset = static_cast<int32_t>(start);
		ExportTable[i].SerialSize = static_cast<int32_t>(size);
	}
}

void PackageWriter::WriteNameTable(ObjectStreamWriter& writer)
{
	NameOffset = static_cast<int32_t>(writer.Tell());
	for (const NameTableEntry& entry : NameTable)
	{
		writer.WriteString(entry.Name.ToString());
		writer.WriteUInt32(entry.Flags);
	}
}

void PackageWriter::WriteExportTable(ObjectStreamWriter& writer)
{
	ExportOffset = static_cast<int32_t>(writer.Tell());
	for (const ExportTableEntry& entry : ExportTable)
	{
		writer.WriteIndex(entry.Class);
		writer.WriteIndex(entry.Super);
		writer.WriteInt32(entry.Outer);
		writer.WriteIndex(entry.ObjectName);
		writer.WriteUInt32(entry.ObjectFlags);
		writer.WriteIndex(entry.SerialSize);
		if (entry.SerialSize > 0)
			writer.WriteIndex(entry.SerialOffset);
	}
}

void PackageWriter::WriteImportTable(ObjectStreamWriter& writer)
{
	ImportOffset = static_cast<int32_t>(writer.Tell());
	for (const ImportTableEntry& entry : ImportTable)
	{
		writer.WriteIndex(entry.ClassPackage);
		writer.WriteIndex(entry.ClassName);
		writer.WriteInt32(entry.Outer);
		writer.WriteIndex(entry.ObjectName);
	}
}

int32_t PackageWriter::GetNameIndex(NameString name)
{
	auto known = NameIndex.find(name);
	if (known != NameIndex.end())
		return known->second;
	int32_t index = static_cast<int32_t>(NameTable.size());
	NameTable.push_back({ name, SavedNameFlags });
	NameIndex[name] = index;
	return index;
}

int32_t PackageWriter::GetPackageImport(NameString packageName)
{
	auto known = PackageImports.find(packageName);
	if (known != PackageImports.end())
		return known->second;
	ImportTableEntry entry;
	entry.ClassPackage = GetNameIndex(NameString("Core"));
	entry.ClassName = GetNameIndex(NameString("Package"));
	entry.Outer = 0;
	entry.ObjectName = GetNameIndex(packageName);
	int32_t ref = AddImport(entry);
	PackageImports[packageName] = ref;
	return ref;
}

int32_t PackageWriter::GetImportRef(const std::vector<ImportPathStep>& path)
{
	int32_t outer = 0;
	for (const ImportPathStep& step : path)
	{
		ImportTableEntry entry;
		entry.ClassName = GetNameIndex(step.ClassName);
		entry.ClassPackage = GetNameIndex(step.ClassPackage);
		entry.Outer = outer;
		entry.ObjectName = GetNameIndex(step.ObjectName);
		outer = AddImport(entry);
	}
	return outer;
}

int32_t PackageWriter::AddImport(const ImportTableEntry& entry)
{
	auto key = std::make_tuple(entry.ClassPackage, entry.ClassName, entry.Outer, entry.ObjectName);
	auto known = ImportRefs.find(key);
	if (known != ImportRefs.end())
		return known->second;
	ImportTable.push_back(entry);
	int32_t ref = -static_cast<int32_t>(ImportTable.size());
	ImportRefs[key] = ref;
	return ref;
}

uint32_t PackageWriter::SavedFlags(UObject* object) const
{
	// ValueLoaded is the engine's own mark on a property that received a tagged value; the file keeps
	// the bit its export had.
	uint32_t valueLoaded = static_cast<uint32_t>(ObjectFlags::ValueLoaded);
	uint32_t flags = static_cast<uint32_t>(object->Flags) & ~valueLoaded;
	size_t position = static_cast<size_t>(object->ExportIndex);
	if (object->ExportIndex >= 0 && position < Package->ExportObjects.size() && Package->ExportObjects[position] == object)
		flags |= Package->ExportTable[position].ObjectFlags & valueLoaded;
	return flags;
}

int32_t PackageWriter::GetObjectRef(UObject* object)
{
	if (!object || !object->Package)
		return 0;
	// Run-time objects are not saved, and neither are objects flagged as such, except in a rewrite of the
	// whole package, which keeps every export (the class sources in text buffers carry these flags).
	if (object->Package->Name == NameString("Transient") ||
		(!AllExports && (static_cast<uint32_t>(object->Flags) & NotSavedFlags) == NotSavedFlags))
		return 0;

	// The class is entered before its objects. A class being entered already is skipped here: the
	// classes of Core are objects of the class Class, which derives from them.
	if (object->Class != object && !Entering.count(object->Class))
		GetObjectRef(object->Class);
	auto known = ObjectRefs.find(object);
	if (known != ObjectRefs.end())
		return known->second;

	if (!Entering.insert(object).second)
		Exception::Throw("Cyclic outer or base chain while saving " + object->Name.ToString());
	struct EnteringScope
	{
		std::set<UObject*>& Set;
		UObject* Object;
		~EnteringScope() { Set.erase(Object); }
	} scope { Entering, object };

	UObject* outer = object->GetOuterObject();
	UClass* cls = UObject::TryCast<UClass>(object);
	int32_t ref;
	// A class the engine added to the package for itself is not the file's: it is named the way the file
	// itself names a class it lacks, as an import of the package, which the engine's registry answers.
	if (object->Package == Package && !IsEngineExport(object))
	{
		RequireUnderstood(object);
		ExportTableEntry entry;
		if (cls)
		{
			// A class export carries its base class, which is what a reader takes Super as.
			entry.Class = 0;
			entry.Super = cls->BaseStruct != cls ? GetObjectRef(cls->BaseStruct) : 0;
		}
		else
		{
			entry.Class = GetObjectRef(object->Class);
			entry.Super = 0;
		}
		entry.ObjectName = GetNameIndex(object->Name);
		entry.ObjectFlags = SavedFlags(object);
		entry.Outer = GetObjectRef(outer);
		// Sizes and offsets are filled in when the data is written.
		entry.SerialSize = 0;
		ExportTable.push_back(entry);
		ExportObjects.push_back(object);
		ref = static_cast<int32_t>(ExportTable.size());
	}
	else
	{
		// A class of no class is still a class to whoever imports it.
		NameString className = object->Class ? object->Class->Name : (cls ? NameString("Class") : NameString());
		NameString classPackage = object->Class && object->Class->Package ? object->Class->Package->Name : NameString("Core");
		ImportTableEntry entry;
		entry.ClassName = GetNameIndex(className);
		entry.ClassPackage = GetNameIndex(classPackage);
		// An import always lies in a package import, also when its outer is not saved.
		entry.Outer = GetObjectRef(outer);
		if (entry.Outer == 0)
			entry.Outer = GetPackageImport(object->Package->Name);
		entry.ObjectName = GetNameIndex(object->Name);
		ref = AddImport(entry);
	}
	ObjectRefs[object] = ref;
	return ref;
}

bool PackageWriter::IsEngineExport(UObject* object) const
{
	size_t position = static_cast<size_t>(object->ExportIndex);
	return object->ExportIndex >= 0 && Package->EngineExports.Holds(position) && position < Package->ExportObjects.size() &&
		Package->ExportObjects[position] == object;
}

void PackageWriter::RequireUnderstood(UObject* object) const
{
	if (!object->LoadFailed && object->UnreadBytes == 0)
		return;
	size_t position = static_cast<size_t>(object->ExportIndex);
	if (object->ExportIndex >= 0 && position < Package->ExportObjects.size() && Package->ExportObjects[position] == object)
		ThrowNotUnderstood(object->ExportIndex + 1);
	NameString className = object->Class ? object->Class->Name : NameString("Class");
	ThrowNotUnderstood(object->Name.ToString(), className.ToString());
}

void PackageWriter::ThrowNotUnderstood(int32_t objref) const
{
	// The export's path inside the package: its outers and its name.
	std::string fullName = Package->GetExportFullName(objref);
	ThrowNotUnderstood(fullName.substr(Package->Name.ToString().size() + 1), Package->GetExportClassName(objref));
}

void PackageWriter::ThrowNotUnderstood(const std::string& objectName, const std::string& className) const
{
	Exception::Throw("Cannot save " + Package->Name.ToString() + ": the data of " + objectName + " (" + className + ") is not fully understood");
}
