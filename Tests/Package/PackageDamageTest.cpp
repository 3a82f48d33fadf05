#include "PackageTestSupport.h"

namespace
{
	// Names, imports with a package outer, a class, a group with two levels below it, data of several
	// sizes and an export without data: something of every kind in every table.
	PackageBuilder DamageSample(int version, PackageBuilder::Layout layout)
	{
		PackageBuilder builder(version, 3, 0x00000001);
		builder.TableLayout = layout;
		builder.Name("None");
		int32_t core = builder.AddImport("Core", "Package", 0, "Core");
		int32_t object = builder.AddImport("Core", "Class", core, "Object");
		int32_t myClass = builder.AddExport(0, object, 0, "MyClass", 0x00070004, { 0, 1, 2, 3 });
		int32_t group = builder.AddExport(-object, 0, 0, "Group", 0);
		int32_t sub = builder.AddExport(myClass, 0, group, "Sub", 0, std::vector<uint8_t>(70, 7));
		builder.AddExport(myClass, 0, sub, "Leaf", 0x00080000, { 9 });
		return builder;
	}

	// Everything the table listing touches: every name reference and every export's full name.
	void ListTables(Package& package)
	{
		for (const ImportTableEntry& entry : package.ImportTable)
		{
			package.GetNameEntry(entry.ClassPackage);
			package.GetNameEntry(entry.ClassName);
			package.GetNameEntry(entry.ObjectName);
		}
		for (size_t i = 0; i < package.ExportTable.size(); i++)
		{
			package.GetNameEntry(package.ExportTable[i].ObjectName);
			package.GetExportFullName(static_cast<int32_t>(i + 1));
		}
	}

	// Opens and lists damaged bytes: either it works, or it fails with an error that names the package.
	// Returns whether it failed.
	bool OpenDamaged(const TempFolder& folder, const std::vector<uint8_t>& bytes)
	{
		try
		{
			Package* package = OpenPackageBytes(folder, bytes, "Damaged");
			ListTables(*package);
			return false;
		}
		catch (const std::runtime_error& e)
		{
			std::string line = FirstLine(e.what());
			EXPECT_TRUE(line.size() > 7 && line.compare(line.size() - 7, 7, "Damaged") == 0) << line;
			return true;
		}
	}
}

// Every truncation and a flip of every table byte, run in this process under the sanitizers: a damaged
// file may open or fail with an error, but it never reads out of bounds, allocates without limit or hangs.
TEST(PackageDamage, EveryTruncationAndTableByteFlip)
{
	TempFolder folder;
	for (auto [version, layout] : { std::pair{ 69, PackageBuilder::Layout::TablesFirst }, std::pair{ 63, PackageBuilder::Layout::DataFirst } })
	{
		SCOPED_TRACE(version);
		BuiltPackage file = DamageSample(version, layout).Build();
		EXPECT_FALSE(OpenDamaged(folder, file.Bytes));

		for (size_t length = 0; length < file.Bytes.size(); length++)
		{
			std::vector<uint8_t> bytes(file.Bytes.begin(), file.Bytes.begin() + static_cast<std::ptrdiff_t>(length));
			EXPECT_TRUE(OpenDamaged(folder, bytes)) << "truncated to " << length;
		}

		size_t flips = 0, failures = 0;
		for (ByteRange range : { file.Header, file.Names, file.Imports, file.Exports })
		{
			ASSERT_LT(range.Begin, range.End);
			for (size_t offset = range.Begin; offset < range.End; offset++)
			{
				for (uint8_t mask : { 0xFF, 0x80, 0x41, 0x01 })
				{
					std::vector<uint8_t> bytes = file.Bytes;
					bytes[offset] ^= mask;
					flips++;
					failures += OpenDamaged(folder, bytes);
				}
			}
		}
		// Most flips in this compact file break a count, an offset or a reference.
		EXPECT_GT(failures, flips / 4);
	}
}
