#include "Support/ScriptPackageBuilder.h"
#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PackageStream.h"
#include "UObject/UClass.h"

#include <filesystem>

namespace
{
	// A package file without names or objects.
	void SaveEmptyPackage(const std::string& path)
	{
		ScriptPackageBuilder pkg;
		pkg.Save(path);
	}
}

TEST(LoadingManagerTest, ScanFolderRecordsTheFirstFileOfEachName)
{
	TempFolder folder;
	std::filesystem::create_directories(folder.Root / "A");
	std::filesystem::create_directories(folder.Root / "B");
	SaveEmptyPackage(folder.Path("A/Engine.u"));
	SaveEmptyPackage(folder.Path("B/engine.u"));
	SaveEmptyPackage(folder.Path("B/UPPER.u"));
	SaveEmptyPackage(folder.Path("B/Shout.U"));
	SaveEmptyPackage(folder.Path("B/Text.u"));
	SaveEmptyPackage(folder.Path("B/Text.det_u"));

	PackageManager packages{ GameLaunchInfo() };
	packages.ScanFolder(folder.Path("A"), "*.u");
	packages.ScanFolder(folder.Path("B"), "*.u");
	packages.ScanFolder(folder.Path("Missing"), "*.u");
	EXPECT_EQ(packages.PackageFiles[NameString("ENGINE")], folder.Path("A/Engine.u"));
	EXPECT_EQ(packages.PackageFiles.count(NameString("upper")), 1u);
	EXPECT_EQ(packages.PackageFiles.count(NameString("Shout")), 0u);
	EXPECT_EQ(packages.PackageFiles[NameString("Text")], folder.Path("B/Text.u"));
	EXPECT_EQ(packages.GetPackageNames().size(), 3u);

	// A localised copy beside the file is recorded in its place.
	PackageManager german{ GameLaunchInfo() };
	german.Config().Language = "det";
	german.ScanFolder(folder.Path("B"), "*.u");
	EXPECT_EQ(german.PackageFiles[NameString("Text")], folder.Path("B/Text.det_u"));
}

TEST(LoadingManagerTest, PackagesOpenOnceAndMissingOnesFailEachTime)
{
	TempFolder folder;
	BuildMiniCore().Save(folder.Path("Core.u"));
	PackageManager packages{ GameLaunchInfo() };
	packages.ScanFolder(folder.Root.string(), "*.u");
	Package* core = packages.GetPackage(NameString("core"));
	EXPECT_EQ(packages.GetPackage(NameString("Core")), core);
	EXPECT_EQ(core->Name.ToString(), "core");
	for (int i = 0; i < 2; i++)
		EXPECT_EQ(ErrorOf([&] { packages.GetPackage(NameString("Engine")); }), "Could not find package Engine");
	EXPECT_NE(packages.GetPackage(NameString("Transient")), nullptr);
}

TEST(LoadingManagerTest, FindClassIsNullOnEveryFailure)
{
	TempFolder folder;
	BuildMiniCore().Save(folder.Path("Core.u"));
	PackageManager packages{ GameLaunchInfo() };
	packages.ScanFolder(folder.Root.string(), "*.u");
	UClass* object = packages.FindClass(NameString("Core.Object"));
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->Name.ToString(), "Object");
	EXPECT_NE(packages.FindClass(NameString("Core.IntProperty")), nullptr);
	for (const char* name : { "Object", ".Object", "Core.", "Core.Nothing", "Nowhere.Object", "Core.Vector" })
	{
		SCOPED_TRACE(name);
		EXPECT_EQ(packages.FindClass(NameString(name)), nullptr);
	}
}

TEST(LoadingManagerTest, TheStreamCacheKeepsTheTenMostRecentlyUsedFiles)
{
	TempFolder folder;
	PackageManager packages{ GameLaunchInfo() };
	std::vector<Package*> opened;
	for (int i = 0; i < 11; i++)
	{
		std::string path = folder.Path("P" + std::to_string(i) + ".u");
		SaveEmptyPackage(path);
		opened.push_back(GC::New<Package>(&packages, NameString("P" + std::to_string(i)), path));
	}
	// Reading the headers used every file; the eleventh evicted the first.
	EXPECT_EQ(packages.OpenStreams.size(), PackageManager::MaxOpenStreams);
	EXPECT_EQ(packages.OpenStreams.front().Pkg, opened[10]);
	EXPECT_EQ(packages.OpenStreams.back().Pkg, opened[1]);

	PackageStreamRef stream = packages.GetStream(opened[3]);
	EXPECT_EQ(packages.OpenStreams.front().Pkg, opened[3]);
	EXPECT_EQ(packages.GetStream(opened[3]), stream);
	EXPECT_EQ(packages.OpenStreams.size(), PackageManager::MaxOpenStreams);

	// A package collected and another made at its address (a serial of its own, a file of its own): the
	// cached file is the collected package's, never the new one's.
	ASSERT_EQ(packages.GetStream(opened[4])->File()->Path(), folder.Path("P4.u"));
	SaveEmptyPackage(folder.Path("Successor.u"));
	opened[4]->Path = folder.Path("Successor.u");
	opened[4]->Serial = opened[10]->Serial + 1;
	EXPECT_EQ(packages.GetStream(opened[4])->File()->Path(), folder.Path("Successor.u"));
	EXPECT_EQ(packages.OpenStreams.size(), PackageManager::MaxOpenStreams);
	packages.GetStream(opened[3]);

	packages.UnloadMap(opened[3]);
	EXPECT_EQ(packages.OpenStreams.size(), PackageManager::MaxOpenStreams - 1);
	EXPECT_NE(packages.OpenStreams.front().Pkg, opened[3]);
	// A stream that left the cache stays usable by its holder.
	stream->Seek(0);
	EXPECT_EQ(stream->ReadUInt32(), 0x9E2A83C1u);
	packages.CloseAllStreams();
	EXPECT_TRUE(packages.OpenStreams.empty());

	// A file that is no package leaves no stream behind: its package's memory goes back to the heap, and a
	// package made there later must not be handed this file.
	WriteTestFile(folder.Path("Broken.u"), "not a package");
	packages.ScanFolder(folder.Root.string(), "*.u");
	EXPECT_EQ(ErrorOf([&] { packages.GetPackage(NameString("Broken")); }), "Not an unreal package file: Broken");
	EXPECT_TRUE(packages.OpenStreams.empty());
}
