#include "Commandlet/ExportBuffer.h"
#include "Commandlet/ExportCommandlet.h"
#include "Debugger/ConsoleFixture.h"
#include "Package/PackageManager.h"
#include "Support/ErrorText.h"
#include "Support/FakeGameFolder.h"
#include "Support/ProbeRun.h"
#include "Support/ScriptPackageBuilder.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
	std::string ReadText(const fs::path& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	// The files below a folder, by path relative to it.
	std::vector<std::string> FilesBelow(const fs::path& folder)
	{
		std::vector<std::string> files;
		if (!fs::exists(folder))
			return files;
		for (const auto& entry : fs::recursive_directory_iterator(folder))
		{
			if (entry.is_regular_file())
				files.push_back(fs::relative(entry.path(), folder).generic_string());
		}
		std::sort(files.begin(), files.end());
		return files;
	}

	const std::string ChildText = "class Child extends Base;\r\n// stored as typed\n";
	const std::string BaseText = "class Base extends Object;\r\n";

	// A game with package Sc: Base and Child (which differs from Base in each value kind and in one array
	// element, and whose Tag is its own name), a class without script text, and package NoText whose only
	// class has none.
	struct ExportScriptsTest : testing::Test
	{
		FakeGameFolder Game;
		std::unique_ptr<PackageManager> Packages;
		std::unique_ptr<RunningPackagesScope> Running;
		ConsoleFixture Console{ "" };
		ExportCommandlet Command;
		fs::path Out;

		ExportScriptsTest()
		{
			Game.WritePackage("System/Core.u", BuildMiniCore().B);
			ScriptPackageBuilder pkg;
			int32_t object = pkg.ClassImport("Core", "Object");
			pkg.ClassScriptText = BaseText;
			int32_t base = pkg.AddClass("Base", object, {
				{ "IntProperty", "Health" },
				{ "FloatProperty", "Speed" },
				{ "BoolProperty", "bOn" },
				{ "ByteProperty", "Mode", 1, 0, { 0 } },
				{ "NameProperty", "Label" },
				{ "NameProperty", "Tag" },
				{ "IntProperty", "Slots", 2 },
			}, [](TaggedPropertyWriter& tags) {
				tags.Int("Health", 10);
				tags.Int("Slots", 5, 0);
				tags.NameValue("Tag", "Other");
			});
			pkg.ClassScriptText = ChildText;
			pkg.AddClass("Child", base, {}, [](TaggedPropertyWriter& tags) {
				tags.Int("Health", 20);
				tags.Float("Speed", 2.5f);
				tags.Bool("bOn", true);
				tags.Byte("Mode", 3);
				tags.NameValue("Label", "Foo");
				tags.NameValue("Tag", "Child");
				tags.Int("Slots", 5, 0);
				tags.Int("Slots", 7, 1);
			});
			pkg.ClassScriptText.clear();
			pkg.AddClass("Textless", object, {});
			Game.WritePackage("System/Sc.u", pkg.B);

			ScriptPackageBuilder noText;
			noText.AddClass("Bare", noText.ClassImport("Core", "Object"), {});
			Game.WritePackage("System/NoText.u", noText.B);

			Packages = std::make_unique<PackageManager>(Game.Info);
			Running = std::make_unique<RunningPackagesScope>(Packages.get());
			Console.App.LaunchInfo = Game.Info;
			Console.App.LaunchInfo.RootFolderText = Game.Root.string();
			Out = Game.Root / "Out";
		}

		std::string Run(const std::string& args)
		{
			Command.OnCommand(&Console.App, args);
			return StripEscapes(Console.TakeOutput());
		}
	};
}

TEST_F(ExportScriptsTest, ClassFileHoldsStoredTextThenTheDefaultsThatDifferFromTheParent)
{
	EXPECT_EQ(Run("scripts  NoText Sc --out=" + Out.string()),
		"Exporting scripts from NoText\nExporting scripts from Sc\nDone.\n\n");
	EXPECT_EQ(FilesBelow(Out), (std::vector<std::string>{ "Sc/Classes/Base.uc", "Sc/Classes/Child.uc" }));
	EXPECT_EQ(ReadText(Out / "Sc/Classes/Child.uc"), ChildText +
		"\r\ndefaultproperties\r\n{\r\n"
		"\tHealth=20\r\n\tSpeed=2.500000\r\n\tbOn=True\r\n\tMode=3\r\n\tLabel=Foo\r\n\tSlots(1)=7\r\n"
		"}\r\n");
	// Base is compared with Object, which lacks its properties: the values that are not zero get lines,
	// and a Tag other than the class's name is kept.
	EXPECT_EQ(ReadText(Out / "Sc/Classes/Base.uc"), BaseText +
		"\r\ndefaultproperties\r\n{\r\n\tHealth=10\r\n\tTag=Other\r\n\tSlots(0)=5\r\n}\r\n");

	// The probe gives the stored text the file starts with.
	ProbeResult text = RunProbe(VE_PROBE_PATH, { "class-text", Game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436", "Sc.Child" });
	EXPECT_EQ(text.ExitCode, 0) << text.Err;
	EXPECT_EQ(text.Out, ChildText);

	// A second run overwrites the same files.
	fs::remove(Out / "Sc/Classes/Base.uc");
	std::ofstream(Out / "Sc/Classes/Child.uc") << "old";
	Run("scripts Sc --out=" + Out.string());
	EXPECT_EQ(ReadText(Out / "Sc/Classes/Child.uc").substr(0, ChildText.size()), ChildText);
	EXPECT_TRUE(fs::exists(Out / "Sc/Classes/Base.uc"));
}

TEST_F(ExportScriptsTest, CommandWordsAndPackageChoice)
{
	struct Case
	{
		std::string Args;
		std::string Output;
	};
	const Case cases[] = {
		{ "", "Unknown command \n" },
		{ "scriptsx Sc", "Unknown command scriptsx Sc\n" },
		{ "sounds", "Unimplemented\nDone.\n\n" },
		{ "ALL Core", "Unimplemented\nDone.\n\n" },
		{ "level", "Unimplemented\nDone.\n\n" },
		// "Editor" is skipped by its exact spelling only.
		{ "scripts Editor", "No scripts found\nDone.\n\n" },
		{ "Scripts NoText   ", "Exporting scripts from NoText\nDone.\n\n" },
		{ "scripts Sc/.. ", "Skipping Sc/..: not a plain file name\nNo scripts found\nDone.\n\n" },
		{ "scripts --out=", "No folder given after --out=\n" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(Run(c.Args), c.Output) << c.Args;

	// Names are processed in byte order, whatever order they were typed in.
	EXPECT_EQ(Run("scripts Sc NoText --out=" + Out.string()), "Exporting scripts from NoText\nExporting scripts from Sc\nDone.\n\n");
	// All packages: only Sc's classes have script text, so only Sc gets files; the folder is spelled as typed.
	EXPECT_EQ(Run("scripts --out=" + Out.string()), "Checking all packages...\nExporting scripts from Core\nExporting scripts from Engine\n"
		"Exporting scripts from IpDrv\nExporting scripts from NoText\nExporting scripts from Sc\nDone.\n\n");
	Run("scripts sc --out=" + Out.string());
	EXPECT_EQ(FilesBelow(Out), (std::vector<std::string>{ "Sc/Classes/Base.uc", "Sc/Classes/Child.uc", "sc/Classes/Base.uc", "sc/Classes/Child.uc" }));

	// Without --out the files go below the game's root folder; an unknown package is the manager's error.
	Run("scripts Sc");
	EXPECT_TRUE(fs::exists(Game.Root / "Sc/Classes/Child.uc"));
	EXPECT_EQ(FirstErrorLine([&] { Command.OnCommand(&Console.App, "scripts Nowhere"); }), "Could not find package Nowhere");

	Console.App.LaunchInfo.RootFolderText.clear();
	EXPECT_EQ(Run("scripts"), "Root Folder section of LaunchInfo is empty!\n");
}

TEST(ExportBufferTest, GrowsOverwritesAndRefusesBadCapacities)
{
	ExportBuffer buffer(64);
	std::vector<uint8_t> bytes(100, 0xab);
	buffer.Write(bytes.data(), 65);
	EXPECT_EQ(buffer.Capacity(), 130u);
	EXPECT_EQ(buffer.Size(), 65u);
	buffer.Write(bytes.data(), 35);
	buffer.Seek(0);
	uint8_t ten[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	buffer.Write(ten, 10);
	EXPECT_EQ(buffer.Size(), 100u);
	EXPECT_EQ(buffer.Tell(), 10u);
	EXPECT_EQ(buffer.Data()[9], 10);
	EXPECT_EQ(buffer.Data()[10], 0xab);
	// A write that runs past the end overwrites, then appends.
	buffer.Seek(95);
	buffer.Write(ten, 10);
	EXPECT_EQ(buffer.Size(), 105u);
	EXPECT_EQ(buffer.Data()[104], 10);

	buffer.Reserve(50);
	EXPECT_EQ(buffer.Capacity(), 130u);
	buffer.Reserve(1000);
	EXPECT_EQ(buffer.Capacity(), 1000u);
	EXPECT_EQ(buffer.Data()[0], 1);

	ExportBuffer moved(std::move(buffer));
	EXPECT_EQ(moved.Size(), 105u);
	EXPECT_EQ(buffer.Size(), 0u);

	EXPECT_EQ(FirstErrorLine([] { ExportBuffer(0); }), "Size is 0");
	EXPECT_EQ(FirstErrorLine([] { ExportBuffer(size_t(4294967296ull)); }), "size 4294967296 too big");
	EXPECT_EQ(FirstErrorLine([] { ExportBuffer(size_t(4294967295ull) - 4294967000ull); }), "(no error)");
}

namespace
{
	// A class named "../../x" beside a plain one, and a package whose folder below the output folder is a
	// link to a folder outside it.
	struct ExportConfinement : ExportScriptsTest
	{
		ExportConfinement()
		{
			ScriptPackageBuilder evil;
			int32_t object = evil.ClassImport("Core", "Object");
			evil.ClassScriptText = "class x;\r\n";
			evil.AddClass("../../x", object, {});
			evil.AddClass("Fine", object, {});
			Game.WritePackage("System/Evil.u", evil.B);

			ScriptPackageBuilder linked;
			linked.ClassScriptText = "class Lost;\r\n";
			linked.AddClass("Lost", linked.ClassImport("Core", "Object"), {});
			Game.WritePackage("System/Linked.u", linked.B);

			Running.reset();
			Packages = std::make_unique<PackageManager>(Game.Info);
			Running = std::make_unique<RunningPackagesScope>(Packages.get());
			fs::create_directories(Out);
			fs::create_directories(Game.Root / "Outside");
			fs::create_directory_symlink(Game.Root / "Outside", Out / "Linked");
		}

		// Every file of the game folder outside the output folder.
		std::map<std::string, std::string> OutsideOut() const
		{
			std::map<std::string, std::string> files = Game.Snapshot();
			std::erase_if(files, [](const auto& file) { return file.first.rfind("Out/", 0) == 0; });
			return files;
		}
	};
}

TEST_F(ExportConfinement, ScriptNamesAndLinkedFoldersWriteNothingOutsideTheOutputFolder)
{
	std::map<std::string, std::string> before = OutsideOut();
	std::string output = Run("scripts Evil Linked --out=" + Out.string());
	EXPECT_NE(output.find("Skipping ../../x: not a plain file name\n"), std::string::npos) << output;
	EXPECT_NE(output.find("Skipping Linked: The folder "), std::string::npos) << output;
	EXPECT_TRUE(output.ends_with("Done.\n\n")) << output;
	EXPECT_EQ(OutsideOut(), before);
	EXPECT_TRUE(fs::is_empty(Game.Root / "Outside"));
	EXPECT_EQ(FilesBelow(Out), (std::vector<std::string>{ "Evil/Classes/Fine.uc" }));
}
