#include "Package/Package.h"

#include "Package/ObjectStream.h"
#include "Package/PackageStream.h"
#include "Utils/Exception.h"
#include "Utils/File.h"

static constexpr uint32_t PackageTag = 0x9E2A83C1;

// The smallest encoded entry of each table, used to bound a table's count by the bytes that follow it.
static constexpr int32_t MinNameEntrySize = 5;    // an empty string and the flags
static constexpr int32_t MinExportEntrySize = 12; // four one-byte indices, the int32 outer and the flags
static constexpr int32_t MinImportEntrySize = 7;  // three one-byte indices and the int32 outer
static constexpr int32_t GenerationSize = 8;

Package::Package(PackageManager* packages, NameString name, std::string path)
	: Packages(packages), Name(name), Path(std::move(path))
{
	if (!Path.empty())
	{
		std::shared_ptr<PackageStream> stream = OpenStream();
		ReadHeader(*stream);
	}
	ExportObjects.resize(ExportTable.size());
}

Package::~Package() = default;

GCHeader* Package::MarkReferences(GCHeader* markList)
{
	// The export objects join the mark list once the object model exists; until then every slot is null.
	return markList;
}

std::shared_ptr<PackageStream> Package::OpenStream()
{
	// A package on its own (the probe, tools, tests) opens its file for each access; the package manager
	// will hand out its bounded set of open streams instead.
	return std::make_shared<PackageStream>(this, File::OpenExisting(Path));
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

void Package::ReadNameTable(PackageStream& stream, int32_t count, int32_t offset)
{
	ReadTable(stream, count, offset, MinNameEntrySize, "Name", NameTable, [&](int32_t i) {
		NameTableEntry entry;
		entry.Name = NameString(stream.ReadString());
		entry.Flags = stream.ReadUInt32();
		NameIndex[entry.Name] = i;
		return entry;
	});
}

void Package::ReadExportTable(PackageStream& stream, int32_t count, int32_t offset)
{
	ReadTable(stream, count, offset, MinExportEntrySize, "Export", ExportTable, [&](int32_t) {
		ExportTableEntry entry;
		entry.Class = stream.ReadIndex();
		entry.Super = stream.ReadIndex();
		entry.Outer = stream.ReadInt32();
		entry.ObjectName = stream.ReadIndex();
		entry.ObjectFlags = stream.ReadUInt32();
		entry.SerialSize = stream.ReadIndex();
		if (entry.SerialSize > 0)
		{
			entry.SerialOffset = stream.ReadIndex();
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
		entry.ClassPackage = stream.ReadIndex();
		entry.ClassName = stream.ReadIndex();
		entry.Outer = stream.ReadInt32();
		entry.ObjectName = stream.ReadIndex();
		return entry;
	});
}

const NameTableEntry& Package::GetNameEntry(int32_t index) const
{
	if (index < 0 || static_cast<uint64_t>(index) >= NameTable.size())
		ThrowError("Name index out of bounds!: ");
	return NameTable[index];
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

void Package::ForEachOuter(int32_t objref, const std::function<void(int32_t outer)>& visit) const
{
	if (objref == 0)
		return;
	uint64_t limit = ExportTable.size() + ImportTable.size();
	uint64_t steps = 0;
	for (int32_t outer = GetOuterOf(objref); outer != 0; outer = GetOuterOf(outer))
	{
		if (++steps > limit)
			ThrowError("Cyclic outer chain in package ");
		visit(outer);
	}
}

std::string Package::GetExportFullName(int32_t objref) const
{
	if (objref <= 0)
		return "None";
	auto nameOf = [this](int32_t ref) -> const std::string& {
		int32_t nameIndex = ref > 0 ? GetExportEntry(ref)->ObjectName : GetImportEntry(ref)->ObjectName;
		return GetNameEntry(nameIndex).Name.ToString();
	};
	std::string fullName = nameOf(objref);
	// An outer that is an import continues through the import table, so the name shows the whole chain.
	ForEachOuter(objref, [&](int32_t outer) { fullName = nameOf(outer) + "." + fullName; });
	return Name.ToString() + "." + fullName;
}

std::unique_ptr<ObjectStream> Package::CreateObjectStream(int32_t exportIndex)
{
	if (exportIndex < 0 || static_cast<uint64_t>(exportIndex) >= ExportTable.size())
		ThrowError("Export table entry out of bounds!: ");
	const ExportTableEntry& entry = ExportTable[exportIndex];
	if (entry.SerialSize < 1)
		return std::make_unique<ObjectStream>(this);

	std::unique_ptr<uint8_t[]> buffer(new uint8_t[entry.SerialSize]);
	std::shared_ptr<PackageStream> stream = OpenStream();
	stream->Seek(static_cast<uint32_t>(entry.SerialOffset));
	stream->ReadBytes(buffer.get(), static_cast<uint32_t>(entry.SerialSize));
	return std::make_unique<ObjectStream>(this, std::move(buffer), entry.SerialOffset, entry.SerialSize);
}
