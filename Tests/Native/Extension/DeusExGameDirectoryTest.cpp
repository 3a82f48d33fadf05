/*
 * Checks how the DeusEx game directory object names save slots, counts and sizes folders, finds
 * save information and leaves saves in place. The fixture tests mostly lay out folders and
 * packages first and then call Open, which builds a package manager over them and makes the
 * directory object. Calls go through the natives with out parameters and also straight to the
 * object. Type and current directory are separate state: SetType stores the type, and
 * GetGameDirectory then moves the directory to match it. The last test runs the probe program on a
 * similar kit and compares its whole printed list.
 */
#include "Native/Extension/NGameDirectory.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/ErrorText.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UArray.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UDXGameDirectory.h"
#include "UObject/Extension/UDXSaveInfo.h"
#include "VM/RunningPackages.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace
{
	// A save folder of the slot with its save information package, whose one object has that name.
	void WriteSave(const MiniGame& game, int32_t slot, const std::string& objectName, const std::string& description, const std::string& map)
	{
		// The slot is stored twice, in the folder name and in DirectoryIndex; lookups by folder
		// use the first, lookups among loaded objects the second.
		ScriptPackageBuilder pkg;
		pkg.AddObject(pkg.ClassImport("DeusEx", "DeusExSaveInfo"), objectName, [&](TaggedPropertyWriter& tags) {
			tags.Int("DirectoryIndex", slot);
			tags.Str("Description", description);
			tags.Str("MapName", map);
		});
		// The folder name comes from the function the name tests cover, so slot 3 lands in
		// Save/Save0003/SaveInfo.usa, and a slot without a name writes nothing.
		game.WritePackage("Save/" + UDXGameDirectory::SaveFolderName(slot) + "/SaveInfo.usa", pkg.B);
	}

	// The kit with saves the test writes before Open, and a game directory object.
	struct DeusExGameDirectory : testing::Test
	{
		void Open()
		{
			// The scope holds a raw pointer to the package manager, so it goes before the manager
			// is replaced. Directory belongs to the new manager's packages afterwards, and
			// pointers taken before another Open must not be used.
			Running.reset();
			Packages = std::make_unique<PackageManager>(Game.Info);
			Running = std::make_unique<RunningPackagesScope>(Packages.get());
			Directory = NewObject<UDXGameDirectory>("GameDirectory");
		}

		template<typename T>
		T* NewObject(const char* className)
		{
			// The class comes from the DeusEx package while the object is made in Transient, so
			// test objects are not added to the game package.
			UClass* cls = Packages->GetPackage(NameString("DeusEx"))->GetClass(NameString(className));
			return UObject::Cast<T>(Packages->GetPackage(NameString("Transient"))->NewObject(NameString(className), cls, ObjectFlags::NoFlags, true));
		}

		void SetType(uint8_t type) { NGameDirectory::SetDirType(Directory, type); }

		std::string SaveText(UObject* info)
		{
			// A missing object becomes the text None, so a failed lookup shows up as a readable
			// mismatch instead of a null access.
			if (!info)
				return "None";
			return info->Value<std::string>(PropOffsets_DeusExSaveInfo.Description) + "|" + info->Value<std::string>(PropOffsets_DeusExSaveInfo.MapName);
		}

		MiniGame Game{ MiniGameOptions{ "DeusEx", 500, 1112 } };
		// Declared before Running, so it is destroyed after it and the scope never outlives the
		// manager it points to.
		std::unique_ptr<PackageManager> Packages;
		std::unique_ptr<RunningPackagesScope> Running;
		UDXGameDirectory* Directory = nullptr;
	};
}

TEST(DeusExGameDirectoryNames, PadTheSlotToFourCharactersAndRefuseLongerNumbers)
{
	struct Case
	{
		// The minus sign takes one of the four places: -1 is padded to 00-1, and -999 fills the
		// width exactly.
		int32_t Slot;
		const char* Name;
	} cases[] = { { 0, "Save0000" }, { 3, "Save0003" }, { 42, "Save0042" }, { 123, "Save0123" }, { 9999, "Save9999" },
		{ -1, "Save00-1" }, { -999, "Save-999" } };
	for (const Case& c : cases)
		EXPECT_EQ(UDXGameDirectory::SaveFolderName(c.Slot), c.Name) << c.Slot;
	// 10000 and -1000 both need five characters, one more than the name has room for, so they are
	// the nearest refused numbers on either side.
	for (int32_t slot : { 10000, -1000, std::numeric_limits<int32_t>::min() })
		EXPECT_NE(FirstErrorLine([&] { UDXGameDirectory::SaveFolderName(slot); }).find("has no folder name"), std::string::npos) << slot;
}

TEST(DeusExGameDirectoryNames, FreeSpaceIsWholeKiBUpToAThousandGiB)
{
	EXPECT_EQ(UDXGameDirectory::FreeSpaceKiB(0), 0);
	// 2047 bytes is one byte short of 2 KiB, so the division rounds down to 1.
	EXPECT_EQ(UDXGameDirectory::FreeSpaceKiB(2047), 1);
	// 1000 * 1024 * 1024 = 1048576000 KiB is exactly the cap, and it still fits a signed 32-bit
	// result.
	EXPECT_EQ(UDXGameDirectory::FreeSpaceKiB(uint64_t(1048576000) * 1024), 1048576000);
	// 5 TiB: far above the cap, and above 32 bits of KiB too.
	EXPECT_EQ(UDXGameDirectory::FreeSpaceKiB(uint64_t(5) << 40), 1048576000);
	EXPECT_EQ(UDXGameDirectory::FreeSpaceKiB(std::numeric_limits<uint64_t>::max()), 1048576000);
}

TEST_F(DeusExGameDirectory, ANewSlotIsTheFirstWithoutAFolder)
{
	Game.MakeFolder("Save/Save0001");
	Game.MakeFolder("Save/Save0002");
	Open();
	// Starts at a value that is no right answer, so an out parameter left unwritten fails the
	// check.
	int slot = -1;
	NGameDirectory::GetNewSaveFileIndex(Directory, slot);
	EXPECT_EQ(slot, 3);
	std::string name;
	// With no index given, the name is built from the first free slot, here 3; the call with 17
	// below uses that number instead of searching.
	NGameDirectory::GenerateNewSaveFilename(Directory, {}, name);
	EXPECT_EQ(name, "Save0003");
	NGameDirectory::GenerateNewSaveFilename(Directory, 17, name);
	EXPECT_EQ(name, "Save0017");
	NGameDirectory::GenerateSaveFilename(Directory, 5, name);
	EXPECT_EQ(name, "Save0005");

	// When every slot is taken there is none (shown on the first two slots: folders for all 9999 take long to
	// make and remove).
	EXPECT_EQ(UDXGameDirectory::FirstFreeSlot(Packages->SaveFolder, 2), 0);
	// The second argument is the last slot tried, itself included: slots 1 and 2 are taken, so a
	// limit of 2 gives 0 for none and a limit of 3 gives 3. Slot 0 can mean none because the
	// search starts at 1.
	EXPECT_EQ(UDXGameDirectory::FirstFreeSlot(Packages->SaveFolder, 3), 3);

	// A plain file does not take its slot.
	Game.Remove("Save/Save0001");
	// The name is the same as that of the folder just removed, so only the kind of entry decides
	// that slot 1 is free again.
	Game.Write("Save/Save0001", "not a save");
	EXPECT_EQ(Directory->GetNewSaveFileIndex(), 1);
}

TEST_F(DeusExGameDirectory, CountsTheEntriesOfTheMapsOrTheSaveFolder)
{
	Game.Write("Maps/One.dx", "");
	Game.Write("Maps/Two.dx", "");
	// The sub-folder is counted like a file: One.dx, Two.dx and Sub make the 3 expected below.
	Game.MakeFolder("Maps/Sub");
	Game.MakeFolder("Save/Save0001");
	Open();
	int count = -1;
	NGameDirectory::GetDirCount(Directory, count);
	EXPECT_EQ(count, 0); // no directory chosen yet

	// No type was set yet, and the directory becomes Maps.
	NGameDirectory::GetGameDirectory(Directory);
	EXPECT_EQ(Directory->CurrentDirectory, Game.Root / "Maps");
	EXPECT_EQ(Directory->GetDirCount(), 3);
	SetType(1);
	EXPECT_EQ(Directory->CurrentDirectory, Game.Root / "Maps"); // only GetGameDirectory moves it
	NGameDirectory::GetGameDirectory(Directory);
	EXPECT_EQ(Directory->CurrentDirectory, Packages->SaveFolder);
	EXPECT_EQ(Directory->GetDirCount(), 1);
	// CurrentDirectory still names the removed folder, so this covers counting a path that no
	// longer exists: the answer is 0, not an error.
	std::filesystem::remove_all(Packages->SaveFolder);
	EXPECT_EQ(Directory->GetDirCount(), 0);

	// The filter is kept for scripts; no file name is listed.
	NGameDirectory::SetDirFilter(Directory, "*.dx");
	EXPECT_EQ(Directory->Value<std::string>(PropOffsets_GameDirectory.currentFilter), "*.dx");
	// Filled beforehand to show that the native overwrites it with an empty string.
	std::string name = "x";
	NGameDirectory::GetDirFilename(Directory, 0, name);
	EXPECT_EQ(name, "");
}

TEST_F(DeusExGameDirectory, FindsSaveInformationUnderEitherNameForTheSaveGamesTypeOnly)
{
	WriteSave(Game, 1, "MyDeusExSaveInfo", "Liberty Island", "01_NYC_UNATCOIsland");
	WriteSave(Game, 2, "DeusExSaveInfo", "Hell's Kitchen", "02_NYC_Street");
	Open();
	UObject* info = nullptr;
	// Slot 1 has a valid save at this point, so the null result comes from the type alone.
	for (uint8_t type : { 0, 2 })
	{
		SetType(type);
		NGameDirectory::GetSaveInfo(Directory, 1, info);
		EXPECT_EQ(info, nullptr) << int(type);
	}
	SetType(1);
	EXPECT_EQ(SaveText(Directory->GetSaveInfo(1)), "Liberty Island|01_NYC_UNATCOIsland");
	EXPECT_EQ(SaveText(Directory->GetSaveInfo(2)), "Hell's Kitchen|02_NYC_Street");
	EXPECT_EQ(Directory->GetSaveInfo(3), nullptr);
	// An absent slot such as 3 gives null, but a number that cannot form a folder name is an
	// error.
	EXPECT_NE(FirstErrorLine([&] { Directory->GetSaveInfo(10000); }).find("has no folder name"), std::string::npos);

	// A save made after start is seen once the package manager registers its folder again.
	WriteSave(Game, 3, "DeusExSaveInfo", "Battery Park", "03_NYC_BatteryPark");
	EXPECT_EQ(Directory->GetSaveInfo(3), nullptr);
	ASSERT_NE(Packages->Files().RegisterSaveInfo(NameString("Save0003")), nullptr);
	EXPECT_EQ(SaveText(Directory->GetSaveInfo(3)), "Battery Park|03_NYC_BatteryPark");
	// The package of slot 3 has been loaded by now; registering again must replace it, or the old
	// description would come back.
	WriteSave(Game, 3, "DeusExSaveInfo", "Battery Park again", "03_NYC_BatteryPark");
	Packages->Files().RegisterSaveInfo(NameString("Save0003"));
	EXPECT_EQ(SaveText(Directory->GetSaveInfo(3)), "Battery Park again|03_NYC_BatteryPark");
	// A folder whose save information is gone, or a name that is no folder of the save folder, registers nothing.
	std::filesystem::remove(Game.Root / "Save" / "Save0003" / "SaveInfo.usa");
	EXPECT_EQ(Packages->Files().RegisterSaveInfo(NameString("Save0003")), nullptr);
	// The failed registration also drops the earlier entry, so the save information loaded before
	// is no longer returned.
	EXPECT_EQ(Directory->GetSaveInfo(3), nullptr);
	EXPECT_EQ(Packages->Files().RegisterSaveInfo(NameString("../Save0001")), nullptr);
}

TEST_F(DeusExGameDirectory, PicksLoadedSaveInformationByIndexAndGivesTheTemporaryOne)
{
	Open();
	UDXSaveInfo* three = NewObject<UDXSaveInfo>("DeusExSaveInfo");
	UDXSaveInfo* five = NewObject<UDXSaveInfo>("DeusExSaveInfo");
	three->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex) = 3;
	five->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex) = 5;
	// A reference into the object's own property, so resizing and filling it changes what the
	// lookup reads.
	UArray& loaded = Directory->Value<UArray>(PropOffsets_GameDirectory.loadedSaveInfoPointers);
	// The null entry comes first and must be skipped, and the order 5, 3, 5 shows that the match
	// is on DirectoryIndex, not on the position in the array.
	UObject* entries[] = { nullptr, five, three, five };
	loaded.Resize(4);
	for (size_t i = 0; i < 4; i++)
		loaded.SetElement(i, &entries[i]);

	UObject* found = nullptr;
	NGameDirectory::GetSaveInfoFromDirectoryIndex(Directory, 5, found);
	EXPECT_EQ(found, five);
	EXPECT_EQ(Directory->GetSaveInfoFromDirectoryIndex(3), three);
	// Element 0 is null and no object carries index 0, so there is no match.
	EXPECT_EQ(Directory->GetSaveInfoFromDirectoryIndex(0), nullptr);

	NGameDirectory::GetTempSaveInfo(Directory, found);
	EXPECT_EQ(found, nullptr);
	Directory->Value<UObject*>(PropOffsets_GameDirectory.tempSaveInfo) = three;
	NGameDirectory::GetTempSaveInfo(Directory, found);
	EXPECT_EQ(found, three);
}

TEST_F(DeusExGameDirectory, SizesCountPlainFilesInSixtyFourBitsAndSaturate)
{
	Game.Write("Save/Save0001/SaveInfo.usa", std::string(100, 'x'));
	Game.Write("Save/Save0001/Level.dxs", std::string(23, 'x'));
	Game.Write("Save/Save0001/Sub/Inner.dxs", std::string(1000, 'x')); // a sub-folder is not part of the save
	Game.MakeFolder("Save/Save0002");
	// Sparse files of 4 GiB + 10 and 1 GiB: a 32-bit sum would wrap to 10 + 1 GiB.
	Game.Write("Save/Save0002/Big.dxs", "");
	Game.Write("Save/Save0002/Other.dxs", "");
	// The sum is 4294967306 + 1073741824 = 5368709130 bytes, above the largest int32_t of
	// 2147483647, so the size is reported as that maximum.
	std::filesystem::resize_file(Game.Root / "Save/Save0002/Big.dxs", (uint64_t(4) << 30) + 10);
	std::filesystem::resize_file(Game.Root / "Save/Save0002/Other.dxs", uint64_t(1) << 30);
	Open();
	SetType(1);
	int size = -1;
	NGameDirectory::GetSaveDirectorySize(Directory, 1, size);
	EXPECT_EQ(size, 0); // no directory chosen yet
	Directory->GetGameDirectory();
	NGameDirectory::GetSaveDirectorySize(Directory, 1, size);
	// 100 + 23 = 123; the 1000 bytes in Sub are left out.
	EXPECT_EQ(size, 123);
	EXPECT_EQ(Directory->GetSaveDirectorySize(2), std::numeric_limits<int32_t>::max());
	EXPECT_EQ(Directory->GetSaveDirectorySize(7), 0); // no such folder
	// The current directory is still the save folder here, so the type by itself turns the size to
	// 0.
	SetType(0);
	EXPECT_EQ(Directory->GetSaveDirectorySize(1), 0);

	// The free space of the volume of the current directory; none without one.
	int free = -1;
	NGameDirectory::GetSaveFreeSpace(Directory, free);
	// The real amount depends on the machine, so the test can ask only for more than zero.
	EXPECT_GT(free, 0);
	Directory->CurrentDirectory = Game.Root / "Missing";
	EXPECT_EQ(Directory->GetSaveFreeSpace(), 0);
	Directory->CurrentDirectory.clear();
	EXPECT_EQ(Directory->GetSaveFreeSpace(), 0);
}

TEST_F(DeusExGameDirectory, DeletingAndPurgingLeaveThePlayersSavesInPlace)
{
	WriteSave(Game, 1, "MyDeusExSaveInfo", "Keep me", "01_NYC_UNATCOIsland");
	Open();
	SetType(1);
	Directory->GetGameDirectory();
	// Taken after everything that sets up the kit, so a difference can come only from the delete
	// and purge calls.
	auto before = Game.Snapshot();
	UDXSaveInfo* info = Directory->GetSaveInfo(1);
	ASSERT_NE(info, nullptr);
	NGameDirectory::DeleteSaveInfo(Directory, info);
	NGameDirectory::DeleteSaveInfo(Directory, nullptr);
	NGameDirectory::PurgeAllSaveInfo(Directory);
	EXPECT_EQ(Game.Snapshot(), before);
	// The same pointer is returned, so the loaded object survives as well as the file.
	EXPECT_EQ(Directory->GetSaveInfo(1), info);

	// The argument is checked: a save information object whose slot has no name, and another object.
	info->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex) = 10000;
	EXPECT_NE(FirstErrorLine([&] { NGameDirectory::DeleteSaveInfo(Directory, info); }).find("has no folder name"), std::string::npos);
	EXPECT_NE(FirstErrorLine([&] { NGameDirectory::DeleteSaveInfo(Directory, Directory); }).find("Could not cast"), std::string::npos);
}

TEST(DeusExGameDirectoryProbe, ListsTheNewSlotThenEachSaveFolderInSlotOrder)
{
	TempFolder folder;
	MiniGame game(folder.Root / "game", MiniGameOptions{ "DeusEx", 500, 1112 });
	// Slot 2 is written before slot 1, so the order of the output cannot come from the order of
	// creation.
	WriteSave(game, 2, "MyDeusExSaveInfo", "Liberty Island", "01_NYC_UNATCOIsland");
	WriteSave(game, 1, "DeusExSaveInfo", "Street\tside", "02_NYC_Street");
	game.MakeFolder("Save/Save0004"); // no save information
	game.MakeFolder("Save/Other");
	game.Write("Save/Save0003", "a file");
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "dx-savedir", game.Root.string(), "--game", "DeusEx", "--engine", "500", "--build", "1112" });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	// The plain file Save0003 leaves slot 3 free and is not listed, and neither is Other. The tab
	// in the description is printed as \x09, which keeps each save on one line. Slot 4 has a
	// folder but no save information, so it prints an empty description and None.
	EXPECT_EQ(result.Out, "new-slot 3\n"
						  "slot 1 Save0001 \"Street\\x09side\" 02_NYC_Street\n"
						  "slot 2 Save0002 \"Liberty Island\" 01_NYC_UNATCOIsland\n"
						  "slot 4 Save0004 \"\" None\n");
}
