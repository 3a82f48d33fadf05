/*
 * Builds small packages in memory, saves them in a temporary folder and runs the probe executable
 * on them with the package-tables command. One test compares the whole standard output with a
 * listing spelled out here; the other damages copies of the same sample and expects exit code 1,
 * no output and an error line ending in the file's stem. ListingSample feeds both tests, so a
 * change to it must be matched in the expected text.
 */
#include "Support/PackageBuilder.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace
{
	class ProbePackageTest : public ::testing::Test
	{
	protected:
		std::string Save(const std::vector<uint8_t>& bytes, const std::string& name)
		{
			BuiltPackage file;
			file.Bytes = bytes;
			std::string path = Folder.Path(name);
			file.Save(path);
			return path;
		}

		TempFolder Folder;
	};

	PackageBuilder ListingSample()
	{
		PackageBuilder builder(69, 2, 0x00000401);
		builder.Name("None", 0x00070010);
		int32_t core = builder.AddImport("Core", "Package", 0, "Core");
		int32_t object = builder.AddImport("Core", "Class", core, "Object");
		int32_t myClass = builder.AddExport(0, object, 0, "MyClass", 0x00070004, { 1, 2, 3 });
		// No data is given, so the listing must show size 0 and offset -1 for this export.
		builder.AddExport(myClass, 0, myClass, "Thing", 0xC0000001);
		builder.Names[0].Flags = 0x04070010;
		return builder;
	}
}

TEST_F(ProbePackageTest, TablesListing)
{
	PackageBuilder builder = ListingSample();
	BuiltPackage file = builder.Build();
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "package-tables", Save(file.Bytes, "Listing.u") });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	std::string dataOffset = std::to_string(file.ExportData[0].Begin);
	EXPECT_EQ(result.Out,
		"version 69 licensee 2 flags 0x00000401\n"
		"names 7\n"
		"name 0 None 0x04070010\n"
		"name 1 Core 0x00070010\n"
		"name 2 Package 0x00070010\n"
		"name 3 Class 0x00070010\n"
		"name 4 Object 0x00070010\n"
		"name 5 MyClass 0x00070010\n"
		"name 6 Thing 0x00070010\n"
		"imports 2\n"
		"import 0 Core Package 0 Core\n"
		"import 1 Core Class -1 Object\n"
		"exports 2\n"
		"export 0 0 -2 0 MyClass 0x00070004 3 " + dataOffset + "\n"
		"export 1 1 0 1 Thing 0xC0000001 0 -1\n");
}

TEST_F(ProbePackageTest, DamagedFilesFailWithOneErrorLine)
{
	BuiltPackage file = ListingSample().Build();
	std::vector<std::vector<uint8_t>> damaged;
	for (size_t length : { size_t(0), size_t(3), file.Header.End - 1, file.Names.End - 2, file.Bytes.size() - 1 })
		damaged.emplace_back(file.Bytes.begin(), file.Bytes.begin() + static_cast<std::ptrdiff_t>(length));
	// Where a compact index starts, 0x3F reads as 63, past the sample's seven names, two imports
	// and two exports.
	for (size_t offset : { size_t(12), size_t(28), file.Imports.Begin, file.Exports.Begin + 6 })
	{
		std::vector<uint8_t> bytes = file.Bytes;
		bytes[offset] = 0x3F;
		damaged.push_back(bytes);
	}
	for (size_t i = 0; i < damaged.size(); i++)
	{
		SCOPED_TRACE(i);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "package-tables", Save(damaged[i], "Broken.u") });
		EXPECT_EQ(result.ExitCode, 1);
		EXPECT_EQ(result.Out, "");
		std::string first = result.Err.substr(0, result.Err.find('\n'));
		// The size test must come first: on a shorter line size() - 6 would wrap around and
		// compare would throw.
		EXPECT_TRUE(first.size() > 6 && first.compare(first.size() - 6, 6, "Broken") == 0) << result.Err;
	}
}
