#include "PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PackageStream.h"
#include "Utils/File.h"
#include "Utils/MappedBytes.h"
#include "Utils/MappedFile.h"

#include <algorithm>
#include <cctype>

namespace
{
	// A small package with imports from two packages, a class, a group with an object in it, an object
	// with data and one without.
	PackageBuilder SamplePackage(int version, PackageBuilder::Layout layout = PackageBuilder::Layout::TablesFirst)
	{
		PackageBuilder builder(version, 7, 0x00000401);
		builder.TableLayout = layout;
		for (int i = 0; i < 16; i++)
			builder.Guid[i] = static_cast<uint8_t>(0xA0 + i);
		builder.Name("None");
		int32_t core = builder.AddImport("Core", "Package", 0, "Core");
		int32_t object = builder.AddImport("Core", "Class", core, "Object");
		int32_t engine = builder.AddImport("Core", "Package", 0, "Engine");
		builder.AddImport("Core", "Class", engine, "Actor");
		int32_t myClass = builder.AddExport(0, object, 0, "MyClass", 0x00070004, { 1, 2, 3, 4, 5 });
		int32_t group = builder.AddExport(-object, 0, 0, "MyGroup", 0x00000004);
		builder.AddExport(myClass, 0, group, "Thing", 0x00080000, std::vector<uint8_t>(200, 0x55));
		return builder;
	}

	class PackageReaderTest : public ::testing::Test
	{
	protected:
		TempFolder Folder;
	};

	void ExpectTablesMatch(const PackageBuilder& builder, const Package& package)
	{
		EXPECT_EQ(package.FileVersion, builder.FileVersion);
		EXPECT_EQ(package.LicenseeVersion, builder.LicenseeVersion);
		EXPECT_EQ(package.PackageFlags, builder.PackageFlags);
		ASSERT_EQ(package.NameTable.size(), builder.Names.size());
		for (size_t i = 0; i < builder.Names.size(); i++)
		{
			EXPECT_EQ(package.NameTable[i].Name.ToString(), builder.Names[i].Text);
			EXPECT_EQ(package.NameTable[i].Flags, builder.Names[i].Flags);
		}
		ASSERT_EQ(package.ImportTable.size(), builder.Imports.size());
		for (size_t i = 0; i < builder.Imports.size(); i++)
		{
			const ImportTableEntry& entry = package.ImportTable[i];
			const BuilderImportEntry& expected = builder.Imports[i];
			EXPECT_EQ(entry.ClassPackage, expected.ClassPackage);
			EXPECT_EQ(entry.ClassName, expected.ClassName);
			EXPECT_EQ(entry.Outer, expected.Outer);
			EXPECT_EQ(entry.ObjectName, expected.ObjectName);
		}
		ASSERT_EQ(package.ExportTable.size(), builder.Exports.size());
		ASSERT_EQ(package.ExportObjects.size(), builder.Exports.size());
		for (size_t i = 0; i < builder.Exports.size(); i++)
		{
			const ExportTableEntry& entry = package.ExportTable[i];
			const BuilderExportEntry& expected = builder.Exports[i];
			EXPECT_EQ(entry.Class, expected.Class);
			EXPECT_EQ(entry.Super, expected.Super);
			EXPECT_EQ(entry.Outer, expected.Outer);
			EXPECT_EQ(entry.ObjectName, expected.ObjectName);
			EXPECT_EQ(entry.ObjectFlags, expected.Flags);
			EXPECT_EQ(entry.SerialSize, static_cast<int32_t>(expected.Data.size()));
			EXPECT_EQ(package.ExportObjects[i], nullptr);
		}
	}
}

TEST_F(PackageReaderTest, ReadsEveryVersionAndLayout)
{
	for (int version : { 60, 61, 63, 64, 67, 68, 69, 99 })
	{
		for (auto layout : { PackageBuilder::Layout::TablesFirst, PackageBuilder::Layout::DataFirst })
		{
			SCOPED_TRACE("version " + std::to_string(version) + (layout == PackageBuilder::Layout::DataFirst ? " data first" : ""));
			PackageBuilder builder = SamplePackage(version, layout);
			BuiltPackage file = builder.Build();
			Package* package = OpenPackageBytes(Folder, file.Bytes);
			ExpectTablesMatch(builder, *package);

			for (size_t i = 0; i < builder.Exports.size(); i++)
			{
				const ExportTableEntry& entry = package->ExportTable[i];
				if (builder.Exports[i].Data.empty())
					EXPECT_EQ(entry.SerialOffset, -1);
				else
					EXPECT_EQ(entry.SerialOffset, static_cast<int32_t>(file.ExportData[i].Begin));
			}
			uint8_t expectedGuid[16] = {};
			if (version >= 68)
				std::memcpy(expectedGuid, builder.Guid, 16);
			EXPECT_EQ(std::memcmp(package->Guid, expectedGuid, 16), 0);
		}
	}
}

TEST_F(PackageReaderTest, HeaderFramesAndNameForms)
{
	// Tables right after the header show its length: 44 bytes before version 68, 36 + 16 + 4 + 8 per generation after.
	PackageBuilder old = SamplePackage(67);
	EXPECT_EQ(old.Build().Names.Begin, 44u);
	PackageBuilder withGenerations = SamplePackage(68);
	withGenerations.Generations = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
	BuiltPackage file = withGenerations.Build();
	EXPECT_EQ(file.Names.Begin, 80u);
	ExpectTablesMatch(withGenerations, *OpenPackageBytes(Folder, file.Bytes));

	// Version 64 stores a length byte, the text and its NUL; version 63 only the text and its NUL.
	PackageBuilder v64(64);
	v64.Name("Abc");
	std::vector<uint8_t> bytes = v64.Build().Bytes;
	Package* package = nullptr;
	const uint8_t expected64[] = { 0x04, 'A', 'b', 'c', 0x00 };
	EXPECT_EQ(std::memcmp(bytes.data() + 44, expected64, 5), 0);
	EXPECT_EQ(OpenPackageBytes(Folder, bytes)->NameTable[0].Name.ToString(), "Abc");
	PackageBuilder v63(63);
	v63.Name("Abc");
	bytes = v63.Build().Bytes;
	EXPECT_EQ(std::memcmp(bytes.data() + 44, expected64 + 1, 4), 0);
	EXPECT_EQ(OpenPackageBytes(Folder, bytes)->NameTable[0].Name.ToString(), "Abc");

	// A stored length that reaches past a NUL keeps only the text before it and consumes all its bytes.
	PackageBuilder embedded(69);
	embedded.Name("axb", 0x11223344);
	embedded.Name("Next");
	BuiltPackage built = embedded.Build();
	built.Bytes[built.Names.Begin + 2] = 0;
	package = OpenPackageBytes(Folder, built.Bytes);
	EXPECT_EQ(package->NameTable[0].Name.ToString(), "a");
	EXPECT_EQ(package->NameTable[0].Flags, 0x11223344u);
	EXPECT_EQ(package->NameTable[1].Name.ToString(), "Next");

	// Lengths of one and of several index bytes, around the largest a name table's entry is read in place
	// by: each text reads whole, and the flags after it stay its own.
	for (size_t length : { size_t(63), size_t(64), size_t(200), size_t(0xFFFF), size_t(0x10000), size_t(0x12345) })
	{
		SCOPED_TRACE(length);
		std::string text(length - 1, 'n');
		text[0] = 'L';
		PackageBuilder lengths(69);
		lengths.Name(text, 0x01020304);
		lengths.Name("After", 0x05060708);
		package = OpenPackageBytes(Folder, lengths.Build().Bytes);
		ASSERT_EQ(package->NameTable.size(), 2u);
		EXPECT_EQ(package->NameTable[0].Name.ToString(), text);
		EXPECT_EQ(package->NameTable[0].Flags, 0x01020304u);
		EXPECT_EQ(package->NameTable[1].Name.ToString(), "After");
		EXPECT_EQ(package->NameTable[1].Flags, 0x05060708u);
	}

	// Names are looked up through their case-folded index; the later of two equal names wins.
	PackageBuilder duplicates(69);
	duplicates.Name("None");
	duplicates.AddName("Engine");
	duplicates.AddName("Other");
	duplicates.AddName("ENGINE");
	package = OpenPackageBytes(Folder, duplicates.Build().Bytes);
	EXPECT_EQ(package->FindNameIndex(NameString("engine")), 3);
	EXPECT_EQ(package->FindNameIndex(NameString("Other")), 2);
	EXPECT_EQ(package->FindNameIndex(NameString("Absent")), -1);

	// A table longer than the read-ahead window: the names that cross its edges read whole, in both forms.
	for (int version : { 63, 69 })
	{
		SCOPED_TRACE(version);
		PackageBuilder large(version);
		for (int i = 0; i < 9000; i++)
			large.Name("LongerNameNumber" + std::to_string(i * 7));
		package = OpenPackageBytes(Folder, large.Build().Bytes);
		ASSERT_EQ(package->NameTable.size(), 9000u);
		for (int i = 0; i < 9000; i++)
			ASSERT_EQ(package->NameTable[static_cast<size_t>(i)].Name.ToString(), "LongerNameNumber" + std::to_string(i * 7)) << i;
	}
}

TEST_F(PackageReaderTest, RejectsWrongTagAndVersions)
{
	struct Case
	{
		int Version;
		bool Opens;
	};
	for (Case c : { Case{ 59, false }, Case{ 60, true }, Case{ 99, true }, Case{ 100, false }, Case{ 0xFFFF, false } })
	{
		SCOPED_TRACE(c.Version);
		std::vector<uint8_t> bytes = SamplePackage(c.Version).Build().Bytes;
		std::string error = ErrorOf([&] { OpenPackageBytes(Folder, bytes, "Versioned"); });
		EXPECT_EQ(error, c.Opens ? "" : "Unsupported unreal package version: Versioned");
	}
	std::vector<uint8_t> bytes = SamplePackage(69).Build().Bytes;
	bytes[3] = 0x9F;
	EXPECT_EQ(ErrorOf([&] { OpenPackageBytes(Folder, bytes, "Tagged"); }), "Not an unreal package file: Tagged");
	EXPECT_EQ(ErrorOf([&] { OpenPackageFile(Folder.Path("Missing.u")); }), "Could not open " + Folder.Path("Missing.u"));
}

TEST_F(PackageReaderTest, FailedConstructionGivesTheBlockBack)
{
	std::vector<uint8_t> bytes = SamplePackage(69).Build().Bytes;
	bytes.resize(bytes.size() - 1);
	GC::Stats before = GC::GetStats();
	GCHeader* head = GC::GetObjects();
	EXPECT_NE(ErrorOf([&] { OpenPackageBytes(Folder, bytes); }), "");
	EXPECT_EQ(GC::GetStats().ObjectCount, before.ObjectCount);
	EXPECT_EQ(GC::GetStats().ByteTotal, before.ByteTotal);
	EXPECT_EQ(GC::GetObjects(), head);
}

// Header fields and table entries that lie about the file: each gives a clear error naming the package.
TEST_F(PackageReaderTest, DamagedTablesGiveClearErrors)
{
	PackageBuilder builder = SamplePackage(69);
	BuiltPackage good = builder.Build();
	auto patchInt32 = [](std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
		std::memcpy(bytes.data() + offset, &value, 4);
	};
	struct Case
	{
		const char* What;
		std::function<void(std::vector<uint8_t>&)> Damage;
		std::string Error;
	};
	const int64_t size = static_cast<int64_t>(good.Bytes.size());
	std::vector<Case> cases = {
		{ "negative name count", [&](auto& b) { patchInt32(b, 12, -1); }, "Name table lies outside the file: Damaged" },
		{ "name count beyond the file", [&](auto& b) { patchInt32(b, 12, 0x7FFFFFFF); }, "Name table lies outside the file: Damaged" },
		{ "name offset beyond the file", [&](auto& b) { patchInt32(b, 16, static_cast<int32_t>(size + 1)); },
			"Name table lies outside the file: Damaged" },
		{ "negative name offset", [&](auto& b) { patchInt32(b, 16, -4); }, "Name table lies outside the file: Damaged" },
		{ "export count beyond the file", [&](auto& b) { patchInt32(b, 20, 1000000); }, "Export table lies outside the file: Damaged" },
		{ "export offset beyond the file", [&](auto& b) { patchInt32(b, 24, 0x7FFFFFF0); }, "Export table lies outside the file: Damaged" },
		{ "import count beyond the file", [&](auto& b) { patchInt32(b, 28, 0x10000000); }, "Import table lies outside the file: Damaged" },
		{ "negative import count", [&](auto& b) { patchInt32(b, 28, -7); }, "Import table lies outside the file: Damaged" },
		{ "generation count beyond the file", [&](auto& b) { patchInt32(b, 52, 0x7FFFFFFF); },
			"Invalid generation count in package header: Damaged" },
		{ "negative generation count", [&](auto& b) { patchInt32(b, 52, -1); }, "Invalid generation count in package header: Damaged" },
		{ "negative name length", [&](auto& b) { b[good.Names.Begin] = 0x81; }, "PackageStream::ReadString: Invalid size in Damaged" },
		{ "name length beyond the file",
			[&](auto& b) {
				patchInt32(b, 12, 1);
				b[good.Names.Begin] = 0x3F;
				b.resize(good.Names.Begin + 5);
			},
			"PackageStream::ReadString: Invalid size in Damaged" },
		{ "file ends inside the header", [&](auto& b) { b.resize(30); }, "PackageStream: Unexpected end of file in Damaged" },
		{ "file ends inside the name table", [&](auto& b) { b.resize(good.Names.End - 1); },
			"PackageStream: Unexpected end of file in Damaged" },
	};
	for (Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		std::vector<uint8_t> bytes = good.Bytes;
		c.Damage(bytes);
		EXPECT_EQ(ErrorOf([&] { OpenPackageBytes(Folder, bytes, "Damaged"); }), c.Error);
	}

	struct RangeCase
	{
		int32_t Size;
		int32_t Offset;
		const char* Error;
	};
	for (RangeCase c : { RangeCase{ 5, static_cast<int32_t>(size) - 4, "Export data lies outside the file: Damaged" },
		     RangeCase{ 0x7FFFFFFF, 100, "Export data lies outside the file: Damaged" },
		     RangeCase{ 5, -1, "Export data lies outside the file: Damaged" },
		     RangeCase{ -5, 0, "Invalid export data size: Damaged" },
		     RangeCase{ 5, static_cast<int32_t>(size) - 5, "" } })
	{
		SCOPED_TRACE(std::to_string(c.Size) + " at " + std::to_string(c.Offset));
		PackageBuilder damaged = builder;
		damaged.Exports[0].SerialSizeOverride = c.Size;
		damaged.Exports[0].SerialOffsetOverride = c.Offset;
		EXPECT_EQ(ErrorOf([&] { OpenPackageBytes(Folder, damaged.Build().Bytes, "Damaged"); }), c.Error);
	}
}

TEST_F(PackageReaderTest, EntryLookupsCheckTheirTables)
{
	Package* package = OpenPackageBytes(Folder, SamplePackage(69).Build().Bytes, "Lookups");
	int32_t nameCount = static_cast<int32_t>(package->NameTable.size());
	EXPECT_EQ(package->GetNameEntry(nameCount - 1).Name.ToString(), "Thing");
	EXPECT_EQ(package->GetExportEntry(0), nullptr);
	EXPECT_EQ(package->GetImportEntry(0), nullptr);
	EXPECT_EQ(package->GetExportEntry(3), &package->ExportTable[2]);
	EXPECT_EQ(package->GetImportEntry(-4), &package->ImportTable[3]);

	struct Case
	{
		std::function<void()> Lookup;
		const char* Error;
	};
	for (const Case& c : std::vector<Case>{
		     { [&] { package->GetNameEntry(nameCount); }, "Name index out of bounds!: Lookups" },
		     { [&] { package->GetNameEntry(-1); }, "Name index out of bounds!: Lookups" },
		     { [&] { package->GetExportEntry(-1); }, "Expected an export table entry: Lookups" },
		     { [&] { package->GetExportEntry(4); }, "Export table entry out of bounds!: Lookups" },
		     { [&] { package->GetExportEntry(INT32_MAX); }, "Export table entry out of bounds!: Lookups" },
		     { [&] { package->GetImportEntry(1); }, "Expected an import table entry: Lookups" },
		     { [&] { package->GetImportEntry(-5); }, "Import table entry out of bounds!: Lookups" },
		     { [&] { package->GetImportEntry(INT32_MIN); }, "Import table entry out of bounds!: Lookups" },
		     { [&] { package->CreateObjectStream(3); }, "Export table entry out of bounds!: Lookups" },
		     { [&] { package->CreateObjectStream(-1); }, "Export table entry out of bounds!: Lookups" },
	     })
	{
		SCOPED_TRACE(c.Error);
		EXPECT_EQ(ErrorOf(c.Lookup), c.Error);
	}
}

TEST_F(PackageReaderTest, ExportFullNames)
{
	PackageBuilder builder = SamplePackage(69);
	int32_t sub = builder.AddExport(-2, 0, 2, "Sub", 0);
	int32_t deep = builder.AddExport(1, 0, sub, "Deep", 0);
	int32_t viaImport = builder.AddExport(1, 0, -4, "Borrowed", 0);
	Package* package = OpenPackageBytes(Folder, builder.Build().Bytes, "Full");
	EXPECT_EQ(package->GetExportFullName(0), "None");
	EXPECT_EQ(package->GetExportFullName(-1), "None");
	EXPECT_EQ(package->GetExportFullName(1), "Full.MyClass");
	EXPECT_EQ(package->GetExportFullName(3), "Full.MyGroup.Thing");
	EXPECT_EQ(package->GetExportFullName(deep), "Full.MyGroup.Sub.Deep");
	EXPECT_EQ(package->GetExportFullName(viaImport), "Full.Engine.Actor.Borrowed");

	// Outer chains from the file are bounded: a cycle or a reference outside the tables is an error.
	PackageBuilder cyclic = SamplePackage(69);
	cyclic.Exports[1].Outer = 3; // MyGroup inside Thing inside MyGroup
	cyclic.AddExport(1, 0, 99, "Lost", 0);
	cyclic.AddExport(1, 0, -99, "LostImport", 0);
	cyclic.Imports[1].Outer = -2; // Object inside itself
	cyclic.AddExport(1, 0, -2, "InLoop", 0);
	package = OpenPackageBytes(Folder, cyclic.Build().Bytes, "Cyclic");
	EXPECT_EQ(ErrorOf([&] { package->GetExportFullName(3); }), "Cyclic outer chain in package Cyclic");
	EXPECT_EQ(ErrorOf([&] { package->GetExportFullName(4); }), "Export table entry out of bounds!: Cyclic");
	EXPECT_EQ(ErrorOf([&] { package->GetExportFullName(5); }), "Import table entry out of bounds!: Cyclic");
	EXPECT_EQ(ErrorOf([&] { package->GetExportFullName(6); }), "Cyclic outer chain in package Cyclic");
	EXPECT_EQ(ErrorOf([&] { package->GetExportFullName(7); }), "Export table entry out of bounds!: Cyclic");
}

TEST_F(PackageReaderTest, ReferenceNamesComeFromEitherTable)
{
	// The full name, the class name and the look-up by class and group all name a reference alike,
	// whether it points into the export or the import table.
	PackageBuilder builder = SamplePackage(69);
	int32_t plain = builder.AddExport(-2, 0, 0, "Plain", 0);
	int32_t borrowed = builder.AddExport(3, 0, -4, "Borrowed", 0);
	Package* package = OpenPackageBytes(Folder, builder.Build().Bytes, "Names");
	EXPECT_EQ(package->GetExportClassName(1), "Class");
	EXPECT_EQ(package->GetExportClassName(3), "MyClass");
	EXPECT_EQ(package->GetExportClassName(plain), "Object");
	EXPECT_EQ(package->GetExportFullName(borrowed), "Names.Engine.Actor.Borrowed");
	EXPECT_EQ(package->FindObjectRef(NameString("Object"), NameString("Plain"), NameString(), false), plain);
	// The group names the outers innermost first.
	EXPECT_EQ(package->FindObjectRef(NameString("Thing"), NameString("Borrowed"), NameString("Actor.Engine"), false), borrowed);
	EXPECT_EQ(package->FindObjectRef(NameString("Thing"), NameString("Borrowed"), NameString("Engine.Actor"), false), 0);
	EXPECT_EQ(package->FindObjectRef(NameString("MyClass"), NameString("Thing"), NameString("MyGroup"), false), 3);

	// A name index outside the name table is the same error on every path.
	builder.Exports[plain - 1].ObjectName = 999;
	package = OpenPackageBytes(Folder, builder.Build().Bytes, "BadName");
	EXPECT_EQ(ErrorOf([&] { package->GetExportFullName(plain); }), "Name index out of bounds!: BadName");
}

TEST_F(PackageReaderTest, ObjectStreamsHoldTheExportBytes)
{
	PackageBuilder builder = SamplePackage(69, PackageBuilder::Layout::DataFirst);
	BuiltPackage file = builder.Build();
	Package* package = OpenPackageBytes(Folder, file.Bytes);

	std::unique_ptr<ObjectStream> stream = package->CreateObjectStream(0);
	EXPECT_EQ(stream->Tell(), static_cast<int64_t>(file.ExportData[0].Begin));
	EXPECT_EQ(stream->BytesLeft(), 5);
	uint8_t bytes[5];
	stream->ReadBytes(bytes, 5);
	EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), builder.Exports[0].Data);
	EXPECT_EQ(ErrorOf([&] { stream->ReadUInt8(); }), "Unexpected end of file");

	// A read longer than the stream's window goes straight to the file.
	builder.Exports[2].Data.resize(200000);
	for (size_t i = 0; i < builder.Exports[2].Data.size(); i++)
		builder.Exports[2].Data[i] = static_cast<uint8_t>(i * 7);
	package = OpenPackageBytes(Folder, builder.Build().Bytes);
	stream = package->CreateObjectStream(2);
	std::vector<uint8_t> big(200000);
	stream->ReadBytes(big.data(), 200000);
	EXPECT_EQ(big, builder.Exports[2].Data);

	std::unique_ptr<ObjectStream> empty = package->CreateObjectStream(1);
	EXPECT_EQ(empty->Tell(), 0);
	EXPECT_EQ(empty->BytesLeft(), 0);
	EXPECT_EQ(ErrorOf([&] { empty->ReadInt32(); }), "Unexpected end of file");
}

// Resident bytes of the process's mappings of a file (its pages mapped into this process, not the cache).
static uint64_t ResidentBytesOf(const std::string& path)
{
	std::string smaps = ReadTestFile("/proc/self/smaps");
	uint64_t kilobytes = 0;
	bool inFile = false;
	size_t at = 0;
	while (at < smaps.size())
	{
		size_t end = smaps.find('\n', at);
		std::string line = smaps.substr(at, end == std::string::npos ? std::string::npos : end - at);
		at = end == std::string::npos ? smaps.size() : end + 1;
		if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' '))
			inFile = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
		else if (inFile && line.rfind("Rss:", 0) == 0)
			kilobytes += std::stoull(line.substr(4));
	}
	return kilobytes * 1024;
}

TEST_F(PackageReaderTest, ExportsReadThroughChunksAndRunsInPlace)
{
	// A large export read by values across the chunks' edges, back again, and in runs of every form; the
	// small exports after it; an 8 MB run taken in place without its pages coming into the process (the
	// tables are read in the mapping: their pages, up to 2 MB of the cache's large pages, come in).
	PackageBuilder builder = SamplePackage(69, PackageBuilder::Layout::TablesFirst);
	std::vector<uint8_t>& large = builder.Exports[0].Data;
	large.resize(300000);
	for (size_t i = 0; i < large.size(); i++)
		large[i] = static_cast<uint8_t>(i ^ (i >> 9));
	std::vector<uint8_t> run(8 << 20);
	for (size_t i = 0; i < run.size(); i++)
		run[i] = static_cast<uint8_t>(i * 13 + 1);
	builder.Exports[1].Data = run;
	BuiltPackage file = builder.Build();
	std::string path = Folder.Path("Chunks.u");
	file.Save(path);
	Package* package = OpenPackageFile(path, "Chunks");

	std::unique_ptr<ObjectStream> stream = package->CreateObjectStream(0);
	int64_t begin = stream->Tell();
	auto at = [&](size_t i) { return uint32_t(large[i]) | uint32_t(large[i + 1]) << 8 | uint32_t(large[i + 2]) << 16 | uint32_t(large[i + 3]) << 24; };
	for (size_t position : { size_t(0), size_t(4094), size_t(8190), size_t(65534), size_t(70000), size_t(16), size_t(299996) })
	{
		SCOPED_TRACE(position);
		stream->Seek(begin + static_cast<int64_t>(position));
		EXPECT_EQ(stream->ReadUInt32(), at(position));
	}
	stream->Seek(begin + 100);
	std::vector<uint8_t> copied(150000);
	stream->ReadBytes(copied.data(), 150000);
	EXPECT_TRUE(std::equal(copied.begin(), copied.end(), large.begin() + 100));
	Array<uint8_t> array;
	stream->ReadBytes(array, 70000);
	EXPECT_TRUE(std::equal(array.begin(), array.end(), large.begin() + 150100));
	stream->ReadBytes(array, 10);
	EXPECT_TRUE(std::equal(array.begin(), array.end(), large.begin() + 220100));
	MappedBytes inPlace;
	stream->ReadBytes(inPlace, 5000);
	EXPECT_TRUE(inPlace.IsMapped());
	EXPECT_TRUE(std::equal(inPlace.begin(), inPlace.end(), large.begin() + 220110));
	EXPECT_EQ(stream->ReadUInt8(), large[225110]);
	EXPECT_EQ(ErrorOf([&] { stream->ReadBytes(inPlace, 80000); }), "Unexpected end of file");
	EXPECT_EQ(stream->BytesLeft(), 300000 - 225111);

	std::unique_ptr<ObjectStream> thing = package->CreateObjectStream(2);
	std::vector<uint8_t> small(200);
	thing->ReadBytes(small.data(), 200);
	EXPECT_EQ(small, builder.Exports[2].Data);

	std::unique_ptr<ObjectStream> bulk = package->CreateObjectStream(1);
	MappedBytes data;
	bulk->ReadBytes(data, static_cast<int64_t>(run.size()));
	ASSERT_TRUE(data.IsMapped());
	EXPECT_LT(ResidentBytesOf(path), uint64_t(3) << 20);
	EXPECT_TRUE(std::equal(data.begin(), data.end(), run.begin()));
	EXPECT_GE(ResidentBytesOf(path), run.size());
}

TEST_F(PackageReaderTest, StreamsOfOnePackageReadTheirOwnBytesWhileOthersMoveOn)
{
	// Streams over exports far apart take turns, as nested loads do: each keeps reading its own bytes while
	// the others fill chunks elsewhere in the file, also once it is moved, and whatever order they end in.
	PackageBuilder builder = SamplePackage(69);
	std::vector<uint8_t>& first = builder.Exports[0].Data;
	first.resize(200000);
	for (size_t i = 0; i < first.size(); i++)
		first[i] = static_cast<uint8_t>(i ^ (i >> 7));
	std::vector<uint8_t>& second = builder.Exports[1].Data;
	second.resize(100000);
	for (size_t i = 0; i < second.size(); i++)
		second[i] = static_cast<uint8_t>(i * 7 + 3);
	builder.Build().Save(Folder.Path("Turns.u"));
	// Through a manager, whose one stream of the file all the streams share.
	PackageManager packages { GameLaunchInfo() };
	packages.ScanFolder(Folder.Root.string(), "*.u");
	Package* package = packages.GetPackage(NameString("Turns"));

	std::unique_ptr<ObjectStream> a = package->CreateObjectStream(0);
	std::unique_ptr<ObjectStream> b = package->CreateObjectStream(1);
	int64_t beginA = a->Tell(), beginB = b->Tell();
	auto expect = [](ObjectStream& stream, int64_t begin, const std::vector<uint8_t>& bytes, size_t position) {
		SCOPED_TRACE(position);
		stream.Seek(begin + static_cast<int64_t>(position));
		EXPECT_EQ(stream.ReadUInt8(), bytes[position]);
		EXPECT_EQ(stream.ReadUInt8(), bytes[position + 1]);
	};
	expect(*a, beginA, first, 10);
	expect(*b, beginB, second, 10);
	expect(*a, beginA, first, 20);
	expect(*a, beginA, first, 100000);
	expect(*b, beginB, second, 20);
	std::unique_ptr<ObjectStream> c = package->CreateObjectStream(2);
	EXPECT_EQ(c->ReadUInt8(), 0x55);
	ObjectStream moved(std::move(*b));
	b.reset();
	expect(moved, beginB, second, 30);
	expect(*a, beginA, first, 100010);
	a.reset();
	expect(moved, beginB, second, 99000);
	std::unique_ptr<ObjectStream> again = package->CreateObjectStream(0);
	expect(*again, beginA, first, 150000);
	EXPECT_EQ(c->ReadUInt8(), 0x55);
}

TEST_F(PackageReaderTest, ExportsReadInAnyOrderAmongBulkExports)
{
	// Small exports among larger ones whose bytes after a short head are runs read in place (as textures and
	// sounds are), read back to front (as a class's members load), front to back and in a stride, one stream
	// staying open across each pass: every stream reads its own bytes, whatever the chunks before it read.
	PackageBuilder builder;
	builder.Name("None");
	struct Expected
	{
		std::vector<uint8_t> Bytes;
		int64_t Head = 0; // bytes read by value; the rest is taken in place
	};
	std::vector<Expected> exports;
	for (int i = 0; i < 90; i++)
	{
		bool bulk = i % 9 == 4;
		size_t size = bulk ? 5000 + 3000 * static_cast<size_t>(i % 4) : 1 + static_cast<size_t>(i * 37 % 2900);
		std::vector<uint8_t> bytes(size);
		for (size_t b = 0; b < size; b++)
			bytes[b] = static_cast<uint8_t>(b * 31 + static_cast<size_t>(i) * 7 + (b >> 8));
		builder.AddExport(0, 0, 0, "Export" + std::to_string(i), 0, bytes);
		exports.push_back({ bytes, bulk ? 40 : static_cast<int64_t>(size) });
	}
	std::string path = Folder.Path("Order.u");
	builder.Build().Save(path);
	PackageManager packages { GameLaunchInfo() };
	packages.ScanFolder(Folder.Root.string(), "*.u");
	Package* package = packages.GetPackage(NameString("Order"));

	auto readAll = [&](ObjectStream& stream, size_t i) {
		SCOPED_TRACE(i);
		const Expected& expected = exports[i];
		std::vector<uint8_t> head(static_cast<size_t>(expected.Head));
		for (size_t b = 0; b < head.size(); b++)
			head[b] = stream.ReadUInt8();
		EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.Bytes.begin()));
		MappedBytes rest = stream.ReadRemainingBytes();
		EXPECT_TRUE(std::equal(rest.begin(), rest.end(), expected.Bytes.begin() + expected.Head));
		EXPECT_EQ(static_cast<int64_t>(rest.size()) + expected.Head, static_cast<int64_t>(expected.Bytes.size()));
	};
	std::vector<size_t> backwards, forwards, stride;
	for (size_t i = 0; i < exports.size(); i++)
	{
		backwards.push_back(exports.size() - 1 - i);
		forwards.push_back(i);
		stride.push_back(i * 17 % exports.size());
	}
	for (const std::vector<size_t>& order : { backwards, forwards, stride })
	{
		// The open stream reads half its bytes before the others and the rest after them.
		std::unique_ptr<ObjectStream> open = package->CreateObjectStream(45);
		std::vector<uint8_t> first(exports[45].Bytes.size() / 2);
		open->ReadBytes(first.data(), static_cast<int64_t>(first.size()));
		for (size_t i : order)
			readAll(*package->CreateObjectStream(static_cast<int32_t>(i)), i);
		std::vector<uint8_t> second(exports[45].Bytes.size() - first.size());
		open->ReadBytes(second.data(), static_cast<int64_t>(second.size()));
		first.insert(first.end(), second.begin(), second.end());
		EXPECT_EQ(first, exports[45].Bytes);
	}

	// Cut short in place while open: an export past the new end fails as it is read, also one read with the
	// bytes behind it (before the last chunk read), while the bytes kept from before the cut stay readable.
	packages.CloseAllStreams();
	readAll(*package->CreateObjectStream(89), 89);
	readAll(*package->CreateObjectStream(0), 0);
	std::filesystem::resize_file(path, static_cast<uint64_t>(package->ExportTable[80].SerialOffset));
	for (int32_t i : { 88, 81, 80 })
		EXPECT_EQ(ErrorOf([&] { package->CreateObjectStream(i)->ReadUInt8(); }), "PackageStream: Unexpected end of file in Order") << i;
	readAll(*package->CreateObjectStream(79), 79);
	readAll(*package->CreateObjectStream(1), 1);
}

TEST_F(PackageReaderTest, PackageStreamReadsTheMappedFile)
{
	// Values at and across 64 KiB boundaries, seeks back and the file's last bytes read the file's bytes.
	std::vector<uint8_t> bytes(200000);
	for (size_t i = 0; i < bytes.size(); i++)
		bytes[i] = static_cast<uint8_t>(i ^ (i >> 8));
	std::string path = Folder.Path("Window.bin");
	BuiltPackage file;
	file.Bytes = bytes;
	file.Save(path);
	Package* package = MakeMemoryPackage(69);
	PackageStream stream(package, MappedFile::Open(path));
	auto at = [&](size_t i) { return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24; };
	stream.Seek(100);
	EXPECT_EQ(stream.ReadUInt8(), bytes[100]);
	for (uint32_t position : { 101u, 60000u, 65634u, 65635u, 65636u, 131070u, 50u, 199996u })
	{
		SCOPED_TRACE(position);
		stream.Seek(position);
		EXPECT_EQ(stream.ReadUInt32(), at(position));
		EXPECT_EQ(stream.Tell(), position + 4);
	}
	stream.Seek(65634);
	EXPECT_EQ(stream.ReadUInt8(), bytes[65634]);
	stream.Seek(65633);
	EXPECT_EQ(stream.ReadUInt8(), bytes[65633]);
	stream.Seek(199999);
	EXPECT_EQ(ErrorOf([&] { stream.ReadUInt16(); }), "PackageStream: Unexpected end of file in MemPkg");
	EXPECT_EQ(stream.Tell(), 199999);
	stream.Skip(1);
	EXPECT_EQ(ErrorOf([&] { stream.Skip(1); }), "PackageStream: Unexpected end of file in MemPkg");
	EXPECT_EQ(ErrorOf([&] { stream.Seek(200001); }), "PackageStream: Seek past the end of file in MemPkg");
}

TEST_F(PackageReaderTest, ExportBytesComeFromTheFileAsItIsWhenTheyAreRead)
{
	PackageBuilder builder;
	builder.AddName("None");
	builder.AddName("Blob");
	BuilderExportEntry blob;
	blob.ObjectName = 1;
	blob.Data.assign(5000, 0x5A);
	builder.Exports.push_back(blob);
	BuiltPackage built = builder.Build();
	std::string path = Folder.Path("Cut.u");
	built.Save(path);
	Package* package = OpenPackageFile(path, "Cut");

	// A stream made before the file is replaced (as a save replaces it) keeps the bytes it was made over.
	std::unique_ptr<ObjectStream> before = package->CreateObjectStream(0);
	BuiltPackage cut = built;
	cut.Bytes.resize(built.ExportData[0].Begin + 100);
	std::string replacement = Folder.Path("Cut.new");
	cut.Save(replacement);
	std::filesystem::rename(replacement, path);
	std::vector<uint8_t> bytes(5000);
	before->ReadBytes(bytes.data(), 5000);
	EXPECT_EQ(bytes, blob.Data);

	// The export now runs past the end of the shorter file: an error, not a read beyond the mapping.
	EXPECT_EQ(ErrorOf([&] { package->CreateObjectStream(0); }), "PackageStream: Unexpected end of file in Cut");

	std::filesystem::create_directories(Folder.Path("Folder.u"));
	for (const std::string& unreadable : { Folder.Path("Missing.u"), Folder.Path("Folder.u") })
		EXPECT_EQ(ErrorOf([&] { MappedFile::Open(unreadable); }), "Could not open " + unreadable);
	WriteTestFile(Folder.Path("Empty.u"), "");
	EXPECT_EQ(MappedFile::Open(Folder.Path("Empty.u"))->Size(), 0);
}
