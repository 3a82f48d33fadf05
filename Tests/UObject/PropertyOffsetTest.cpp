/*
 * Checks how the global PropOffsets_ records are filled in from a game's packages and how object
 * accessors then use them. Most tests write a folder of small packages, let Installation::Start
 * scan it and resolve the records for a named game and build, then look at the records or at the
 * accessors of a new object. The records and the logger are shared by the whole test program, so
 * the fixture resets the records around each test, and tests of messages logged once count the
 * earlier ones first.
 */
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/FakeGameFolder.h"
#include "Support/ProbeRun.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UPawn.h"
#include "UObject/UProperty.h"
#include "UObject/Extension/UWindow.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

namespace
{
	using Property = ScriptPackageBuilder::Property;

	// Every bit set is the DataOffset of a field that was not resolved. No value block reaches
	// that far, so the bounds check of an accessor refuses it.
	constexpr size_t Unresolved = ~size_t(0);

	// A game folder with the packages every game needs and, on request, those of Unreal, Unreal 227 and
	// Deus Ex, each holding a few of the classes whose records the engine resolves.
	class Installation
	{
	public:
		// Saves Core, Engine, Fire and IpDrv. Packages for particular games come from the Add
		// methods or from the test itself, and must be saved before Start, which is what scans the
		// folder.
		Installation()
		{
			std::filesystem::create_directories(Folder.Root / "System");
			// The ini files a game folder's manager reads when the probe opens the folder.
			WriteTestFile((Folder.Root / "System" / "Default.ini").string(), FakeGameFolder::StandardSystemIni());
			WriteTestFile((Folder.Root / "System" / "DefUser.ini").string(), "");
			BuildMiniCore().Save(System("Core"));

			ScriptPackageBuilder engine;
			int32_t object = engine.ClassImport("Core", "Object");
			int32_t vector = engine.GroupImport("Core", "Object", "Struct", "Vector");
			// The order matters: bHidden and bDeleteMe stand side by side so that they share a
			// word with masks 1 and 2, which later tests rely on. BindName and bNetNotify are
			// declared in every installation, so whether they resolve depends on the chosen game
			// alone, not on the package.
			int32_t actor = engine.AddClass("Actor", object, {
				{ "BoolProperty", "bHidden" },
				{ "BoolProperty", "bDeleteMe" },
				{ "StructProperty", "Location", 1, 0, { vector } },
				{ "ByteProperty", "Physics", 1, 0, { 0 } },
				{ "IntProperty", "Mass" }, // the engine reads a float
				{ "ObjectProperty", "Owner", 1, 0, { 0 } },
				{ "NameProperty", "BindName" },
				{ "BoolProperty", "bNetNotify" },
			});
			engine.AddClass("Pawn", actor, {
				{ "IntProperty", "Health" },
				{ "IntProperty", "HealthHead" },
				{ "ObjectProperty", "BleedingActor", 1, 0, { 0 } },
				// Input buttons that some games declare as bytes, not bools.
				{ "ByteProperty", "bFire", 1, 0, { 0 } },
				{ "ByteProperty", "bAltFire", 1, 0, { 0 } },
				{ "ByteProperty", "bZoom", 1, 0, { 0 } },
				{ "BoolProperty", "bIsPlayer" },
			});
			Save(engine, "Engine");
			// Fire and IpDrv hold no classes, so the package is found while the records of its
			// classes stay unresolved.
			Save(ScriptPackageBuilder(), "Fire");
			Save(ScriptPackageBuilder(), "IpDrv");
		}

		void AddUPak()
		{
			ScriptPackageBuilder upak;
			upak.AddClass("PathNodeIterator", upak.ClassImport("Engine", "Actor"), { { "IntProperty", "NodeIndex" } });
			Save(upak, "UPak");
		}

		void AddEmitter()
		{
			ScriptPackageBuilder emitter;
			emitter.AddClass("XEmitter", emitter.ClassImport("Engine", "Actor"), { { "IntProperty", "MaxParticles" } });
			Save(emitter, "Emitter");
		}

		void AddDeusEx()
		{
			ScriptPackageBuilder extension;
			extension.AddClass("Window", extension.ClassImport("Core", "Object"), {
				{ "FloatProperty", "Width" },
				{ "ObjectProperty", "firstChild", 1, 0, { 0 } },
			});
			Save(extension, "Extension");
			// DeusExRecordsResolveEachAgainstItsOwnClass saves a filled ConSys over this empty one
			// before it calls Start.
			Save(ScriptPackageBuilder(), "ConSys");
			Save(ScriptPackageBuilder(), "DeusEx");
			Save(ScriptPackageBuilder(), "DeusExText");
		}

		void AddAll()
		{
			AddUPak();
			AddEmitter();
			AddDeusEx();
		}

		// A manager for the game that scanned the folder, with the records resolved for it.
		std::unique_ptr<PackageManager> Start(const char* game, int32_t build, int32_t subVersion = 0)
		{
			// The launch info starts empty and is filled in by hand after the scan.
			// InitPropertyOffsets has to come last, since it chooses records by the game name and
			// versions and looks their classes up in the scanned packages.
			auto packages = std::make_unique<PackageManager>(GameLaunchInfo());
			packages->ScanFolder((Folder.Root / "System").string(), "*.u");
			packages->LaunchInfo.GameName = game;
			packages->LaunchInfo.EngineVersion = build;
			packages->LaunchInfo.BuildVersion = build;
			packages->LaunchInfo.SubVersion = subVersion;
			packages->LaunchInfo.RootFolderText = Folder.Root.string();
			InitPropertyOffsets(packages.get());
			return packages;
		}

		std::string System(const std::string& package) const { return (Folder.Root / "System" / (package + ".u")).string(); }
		void Save(const ScriptPackageBuilder& builder, const std::string& package) const { builder.Save(System(package)); }

		TempFolder Folder;
	};

	bool IsResolved(const PropertyDataOffset& offset)
	{
		return offset.DataOffset != Unresolved;
	}

	// Both members must be back at their defaults, so a mask other than 1 left behind by an
	// earlier game is caught as well as a stale offset.
	void ExpectUnresolved(const PropertyDataOffset& offset)
	{
		EXPECT_EQ(offset.DataOffset, Unresolved);
		EXPECT_EQ(offset.BitfieldMask, 1u);
	}

	// Counts lines whose whole text is equal, over everything the logger still holds, including
	// what earlier tests in the same process logged.
	size_t CountLogged(const std::string& text)
	{
		size_t count = 0;
		for (const LogMessageLine& line : Logger::Get().Lines)
			count += line.Text == text;
		return count;
	}

	// The object is made in the Transient package and named after its class with a 0 added, so
	// MyPawn gives MyPawn0, the name the error texts are compared with.
	UObject* NewObjectOf(PackageManager& packages, const char* package, const char* className)
	{
		UClass* cls = packages.FindClass(NameString(std::string(package) + "." + className));
		EXPECT_NE(cls, nullptr);
		return packages.GetPackage(NameString("Transient"))->NewObject(NameString(std::string(className) + "0"), cls, ObjectFlags::NoFlags, true);
	}

	// The first reset drops what other tests resolved and the second drops what this one did, so
	// the result does not depend on the order in which tests run.
	class PropertyOffsetTest : public ::testing::Test
	{
	protected:
		void SetUp() override { ResetPropertyOffsets(); }
		void TearDown() override { ResetPropertyOffsets(); }
	};
}

TEST_F(PropertyOffsetTest, TablesHoldEveryRecordAndFieldInResolutionOrder)
{
	ArrayView<const PropertyOffsetRecord> records = GetPropertyOffsetRecords();
	ASSERT_EQ(records.size(), 182u);
	size_t fields = 0;
	// Indexed by the numeric value of the group, so a fifth group would need a longer array.
	size_t byGroup[4] = {};
	for (const PropertyOffsetRecord& record : records)
	{
		fields += record.FieldCount;
		byGroup[size_t(record.Group)]++;
	}
	EXPECT_EQ(fields, 3228u);
	EXPECT_EQ(byGroup[size_t(PropertyRecordGroup::EveryGame)], 79u);
	EXPECT_EQ(byGroup[size_t(PropertyRecordGroup::Unreal)], 2u);
	EXPECT_EQ(byGroup[size_t(PropertyRecordGroup::Unreal227)], 20u);
	EXPECT_EQ(byGroup[size_t(PropertyRecordGroup::DeusEx)], 81u);
	// The 79 records for every game take indexes 0 to 78, which makes RMusic_Player the last of
	// them. With 79 + 2 + 20 + 81 = 182 records, the last index is 181.
	EXPECT_STREQ(records[0].Class, "Object");
	EXPECT_STREQ(records[78].Class, "RMusic_Player");
	EXPECT_TRUE(records[78].NeedsMusicPlayerFile);
	EXPECT_STREQ(records[181].Class, "TabGroupWindow");
	// A record may have no fields at all; it still counts among the 182.
	EXPECT_EQ(FindPropertyOffsetRecord("ExtensionObject")->FieldCount, 0u);
	// The Actor record is 243 offsets and nothing else. Adding a field changes this number, the
	// field total above and the count the probe prints for Engine.Actor.
	EXPECT_EQ(sizeof(PropOffsets_Actor), 243 * sizeof(PropertyDataOffset));
}

TEST_F(PropertyOffsetTest, AccessorsCheckTheWholeValueAgainstThePropertyData)
{
	Installation game;
	auto packages = game.Start("UnrealTournament", 436);
	UActor* actor = UObject::Cast<UActor>(NewObjectOf(*packages, "Engine", "Actor"));
	ASSERT_NE(actor, nullptr);
	const size_t size = actor->PropertyData.Size;
	// The cases below count back from the end of the block, and a size divisible by 4 keeps size -
	// 12, size - 8 and size - 4 aligned for an int or a float.
	ASSERT_EQ(size % 4, 0u);

	struct Case
	{
		size_t Offset;
		bool IntFits;
		bool VectorFits;
	};
	// A vec3 is three floats, 12 bytes, so size - 12 is its last valid place, and size - 4 is the
	// last one for an int. Unresolved - 2 guards against a check that adds first: that offset plus
	// 4 wraps round to 1 and would look as if it were inside.
	const Case cases[] = {
		{ 0, true, true },
		{ size - 12, true, true },
		{ size - 8, true, false },
		{ size - 4, true, false },
		{ size - 3, false, false }, // the offset is inside, the value is not
		{ size - 1, false, false },
		{ size, false, false },
		{ Unresolved, false, false },
		{ Unresolved - 2, false, false }, // offset + size would wrap
		{ std::numeric_limits<size_t>::max() / 2, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Offset);
		PropertyDataOffset offset{ c.Offset, 1 };
		if (c.IntFits)
			EXPECT_NO_THROW(actor->Value<int>(offset));
		else
			EXPECT_THROW(actor->Value<int>(offset), std::exception);
		if (c.VectorFits)
			EXPECT_NO_THROW(actor->Value<vec3>(offset));
		else
			EXPECT_THROW(actor->Value<vec3>(offset), std::exception);
		// A bool is held to the same limit as an int, because its whole 4-byte word must fit: at
		// size - 3 a single byte would still be inside, but the word is not. The lambda turns the
		// exception into false so that it can be compared with IntFits.
		EXPECT_EQ(c.IntFits, [&] { try { actor->BoolValue(offset); return true; } catch (const std::exception&) { return false; } }());
	}
	try
	{
		actor->Value<int>(PropertyDataOffset());
		FAIL();
	}
	catch (const std::exception& e)
	{
		// Searching backwards from position 0 can match only at the very start, so this tests the
		// prefix and leaves the rest of the message open.
		EXPECT_EQ(std::string(e.what()).rfind("Property offset out of bounds!", 0), 0u);
	}
}

TEST_F(PropertyOffsetTest, AccessorsReadAndWriteResolvedPropertiesOfSubclassObjects)
{
	Installation game;
	ScriptPackageBuilder mod;
	// MyPawn has no record of its own. The offsets resolved for Actor and Pawn must hold in its
	// objects too, since a derived class keeps its base's properties where they were.
	mod.AddClass("MyPawn", mod.ClassImport("Engine", "Pawn"), { { "IntProperty", "Extra" } });
	game.Save(mod, "MyMod");
	auto packages = game.Start("UnrealTournament", 436);

	UPawn* pawn = UObject::Cast<UPawn>(NewObjectOf(*packages, "MyMod", "MyPawn"));
	ASSERT_NE(pawn, nullptr);
	// Values are written through the resolved offsets and read back by property name, so the two
	// routes have to agree on the place and the type.
	pawn->Health() = 75;
	pawn->Location() = vec3(1.0f, 2.0f, 3.0f);
	EXPECT_EQ(pawn->GetInt(NameString("Health")), 75);
	EXPECT_EQ(pawn->GetVector(NameString("Location")).z, 3.0f);
	pawn->Physics() = 4;
	EXPECT_EQ(pawn->GetByte(NameString("Physics")), 4);

	// Two bools of one word: each assignment touches only its own bit.
	EXPECT_EQ(PropOffsets_Actor.bHidden.DataOffset, PropOffsets_Actor.bDeleteMe.DataOffset);
	EXPECT_EQ(PropOffsets_Actor.bHidden.BitfieldMask, 1u);
	EXPECT_EQ(PropOffsets_Actor.bDeleteMe.BitfieldMask, 2u);
	pawn->bDeleteMe() = true;
	EXPECT_FALSE(pawn->bHidden());
	EXPECT_TRUE(pawn->bDeleteMe());
	pawn->bHidden() = pawn->bDeleteMe(); // copies the value, not the reference
	// Clearing the source afterwards shows the difference: had bHidden stayed tied to bDeleteMe,
	// it would now read false.
	pawn->bDeleteMe() = false;
	EXPECT_TRUE(pawn->GetBool(NameString("bHidden")));
	EXPECT_FALSE(pawn->GetBool(NameString("bDeleteMe")));

	// A property this game lacks fails on use, naming the field and the object, and the object's other
	// properties still work.
	auto error = [](const std::function<void()>& use) {
		try
		{
			use();
		}
		catch (const std::exception& e)
		{
			return Exception::FirstLine(e);
		}
		return std::string("no error");
	};
	// The text names the record that holds the field, hence Actor.DrawScale although the object is
	// a MyPawn. An offset that belongs to no record, as in the third call, is reported as "a
	// property".
	EXPECT_EQ(error([&] { pawn->DrawScale(); }), "Property offset out of bounds!: Actor.DrawScale of MyPawn0 in package Transient");
	EXPECT_EQ(error([&] { pawn->bCanFly(); }), "Property offset out of bounds!: Pawn.bCanFly of MyPawn0 in package Transient");
	EXPECT_EQ(error([&] { pawn->Value<int>(PropertyDataOffset()); }), "Property offset out of bounds!: a property of MyPawn0 in package Transient");
	EXPECT_EQ(pawn->Health(), 75);
}

TEST_F(PropertyOffsetTest, ObjectAccessorsReadAnObjectOfAnotherClassAsNull)
{
	Installation game;
	auto packages = game.Start("UnrealTournament", 436);
	UActor* actor = UObject::Cast<UActor>(NewObjectOf(*packages, "Engine", "Actor"));
	UActor* pawn = UObject::Cast<UActor>(NewObjectOf(*packages, "Engine", "Pawn"));
	ASSERT_TRUE(actor && pawn);

	// What a script or a damaged save stores: an object that is no actor.
	UObject* notAnActor = packages->FindClass(NameString("Engine.Actor"));
	// Raw() is the stored pointer without the class check, which lets the test put a UClass object
	// into a slot meant for actors. The comparison, Get() and the bool test must all see null,
	// while Raw() still shows what is stored.
	actor->Owner().Raw() = notAnActor;
	EXPECT_EQ(actor->Owner(), nullptr);
	EXPECT_EQ(actor->Owner().Get(), nullptr);
	EXPECT_FALSE(actor->Owner());
	EXPECT_EQ(actor->Owner().Raw(), notAnActor);

	// An object of a derived class reads as itself; assigning one property from another copies the value.
	actor->Owner() = pawn;
	EXPECT_EQ(actor->Owner(), pawn);
	EXPECT_EQ(actor->Owner()->Owner(), nullptr);
	// The value copied is the pointer to pawn itself. Clearing the actor's slot on the next line
	// must not reach the copy, so pawn ends up as its own owner.
	pawn->Owner() = actor->Owner();
	actor->Owner() = nullptr;
	EXPECT_EQ(pawn->Owner(), pawn);
	EXPECT_EQ(actor->Owner().Raw(), nullptr);
}

TEST_F(PropertyOffsetTest, GameTestsChooseTheRecordsAndFieldsThatAreLookedUp)
{
	struct Case
	{
		const char* Game;
		int32_t Build;
		int32_t Sub;
		bool DeusEx;
		bool Unreal227;
		bool Sub11;
		bool UPak;
	};
	// The game names are compared with their case: "unreal" and "Deusex" match no game test and
	// get just what every game gets. Sub-versions 9 and 11 of build 227 differ only in the fields
	// of Object, and UPak goes with Unreal of either build.
	const Case cases[] = {
		{ "UnrealTournament", 436, 0, false, false, false, false },
		{ "Unreal", 226, 0, false, false, false, true },
		{ "Unreal", 227, 9, false, true, false, true },
		{ "Unreal", 227, 11, false, true, true, true },
		{ "unreal", 227, 11, false, false, false, false },
		{ "DeusEx", 1112, 0, true, false, false, false },
		{ "Deusex", 1112, 0, false, false, false, false },
	};
	Installation game;
	// With all optional packages in place, a field that is declared but unresolved was never
	// looked up, rather than missing from the folder.
	game.AddAll();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Build) + "." + std::to_string(c.Sub));
		// The records are not reset between cases, so each Start also has to clear what the case
		// before it resolved.
		auto packages = game.Start(c.Game, c.Build, c.Sub);
		EXPECT_TRUE(IsResolved(PropOffsets_Actor.Location));
		EXPECT_TRUE(IsResolved(PropOffsets_Pawn.Health));
		EXPECT_EQ(IsResolved(PropOffsets_Actor.BindName), c.DeusEx);
		EXPECT_EQ(IsResolved(PropOffsets_Pawn.HealthHead), c.DeusEx);
		EXPECT_EQ(IsResolved(PropOffsets_Actor.bNetNotify), c.Unreal227);
		EXPECT_EQ(IsResolved(PropOffsets_Pawn.BleedingActor), c.Unreal227);
		EXPECT_EQ(IsResolved(PropOffsets_XEmitter.MaxParticles), c.Unreal227);
		EXPECT_EQ(IsResolved(PropOffsets_PathNodeIterator.NodeIndex), c.UPak);
		EXPECT_EQ(IsResolved(PropOffsets_Window.firstChild), c.DeusEx);
		EXPECT_EQ(IsResolved(PropOffsets_Window.Width), c.DeusEx);
		// Object: ObjectInternal for every game but 227 sub-version 11 (none is declared by ObjectIndex here).
		EXPECT_EQ(IsResolved(PropOffsets_Object.ObjectInternal), !c.Sub11);
		EXPECT_TRUE(IsResolved(PropOffsets_Object.Outer));
		// Classes the packages lack, and the music player without its file, stay unresolved (not 0xFF).
		ExpectUnresolved(PropOffsets_Inventory.Charge);
		ExpectUnresolved(PropOffsets_ExtString.Text);
		ExpectUnresolved(PropOffsets_RMusic_Player.RMusic_Volume);
		ExpectUnresolved(PropOffsets_PawnPathNodeIterator.Pawn);
	}
}

TEST_F(PropertyOffsetTest, LaterGameLeavesNoStaleRecordOfAnEarlierOne)
{
	Installation game;
	game.AddAll();
	// The returned manager is dropped at once, yet the records stay filled because they are
	// globals holding plain offsets.
	game.Start("Unreal", 227, 11);
	ASSERT_TRUE(IsResolved(PropOffsets_XEmitter.MaxParticles));
	ASSERT_TRUE(IsResolved(PropOffsets_Actor.bNetNotify));

	// No reset stands between the two games on purpose: Start itself must clear the records that
	// DeusEx does not use.
	game.Start("DeusEx", 1112);
	ExpectUnresolved(PropOffsets_XEmitter.MaxParticles);
	ExpectUnresolved(PropOffsets_Actor.bNetNotify);
	ExpectUnresolved(PropOffsets_PathNodeIterator.NodeIndex);
	EXPECT_TRUE(IsResolved(PropOffsets_Object.ObjectInternal));
	ASSERT_TRUE(IsResolved(PropOffsets_Window.firstChild));

	game.Start("UnrealTournament", 436);
	ExpectUnresolved(PropOffsets_Window.firstChild);
	// The Actor record is used by this game as well, so clearing whole unused records would not be
	// enough; BindName has to be cleared inside a record that is filled again.
	ExpectUnresolved(PropOffsets_Actor.BindName);
}

TEST_F(PropertyOffsetTest, UnrealWithoutUPakStartsAndSaysSoOnce)
{
	const std::string message = "Package UPak not found: the property offsets of its classes stay unresolved";
	// The message is logged once per process, not once per manager, and another test may have
	// caused it already.
	size_t before = CountLogged(message);
	Installation game;
	EXPECT_NO_THROW(game.Start("Unreal", 226));
	EXPECT_NO_THROW(game.Start("Unreal", 226));
	// If the message was new, the two starts together must add exactly one line; if it was there
	// before, they must add none.
	EXPECT_EQ(CountLogged(message), before == 0 ? 1u : before);
	ExpectUnresolved(PropOffsets_PathNodeIterator.NodeIndex);
	EXPECT_TRUE(IsResolved(PropOffsets_Pawn.Health));
}

// A package that records need and the installation lacks is optional: the game starts with the
// records of that package unresolved and says so once; the others resolve.
TEST_F(PropertyOffsetTest, MissingPackagesOfRecordsLeaveThemUnresolved)
{
	struct Case
	{
		const char* Missing;
		const char* Game;
		int32_t Build;
		// A reference and not a copy: the table is built before Start runs, and a copied offset
		// would still be the unresolved default whatever Start did.
		const PropertyDataOffset& Lost;
	};
	const Case cases[] = {
		{ "IpDrv", "UnrealTournament", 436, PropOffsets_InternetLink.Port },
		{ "Fire", "UnrealTournament", 436, PropOffsets_FireTexture.DrawMode },
		{ "Emitter", "Unreal", 227, PropOffsets_XEmitter.MaxParticles },
		{ "Extension", "DeusEx", 1112, PropOffsets_Window.firstChild },
		{ "Engine", "UnrealTournament", 436, PropOffsets_Pawn.Health },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Missing);
		const std::string message = std::string("Package ") + c.Missing + " not found: the property offsets of its classes stay unresolved";
		size_t before = CountLogged(message);
		Installation game;
		// Every package is saved and then one is taken away, so a loss can come only from the
		// package named in the case. Even Engine may be missing.
		game.AddAll();
		std::filesystem::remove(game.System(c.Missing));
		EXPECT_NO_THROW(game.Start(c.Game, c.Build));
		EXPECT_NO_THROW(game.Start(c.Game, c.Build));
		// IpDrv and Fire are empty in this folder, so their fields would be unresolved even with
		// the package present. For them this count is what shows that the missing package was
		// noticed.
		EXPECT_EQ(CountLogged(message), before == 0 ? 1u : before);
		ExpectUnresolved(c.Lost);
		// Object belongs to Core, which no case removes.
		EXPECT_TRUE(IsResolved(PropOffsets_Object.Outer));
	}
}

TEST_F(PropertyOffsetTest, MusicPlayerRecordNeedsTheFileInSystem)
{
	Installation game;
	ScriptPackageBuilder music;
	music.AddClass("RMusic_Player", music.ClassImport("Engine", "Actor"), { { "FloatProperty", "RMusic_Volume" } });
	music.Save(game.Folder.Path("RMusicPlayer.u")); // not in System: does not count
	game.Start("UnrealTournament", 436);
	ExpectUnresolved(PropOffsets_RMusic_Player.RMusic_Volume);

	game.Save(music, "RMusicPlayer");
	// The same folder is started again after the file was added, so its presence has to be checked
	// at every start and not remembered from the first.
	game.Start("UnrealTournament", 436);
	EXPECT_TRUE(IsResolved(PropOffsets_RMusic_Player.RMusic_Volume));
	// The class built above declares only RMusic_Volume, so a record can be resolved in part, with
	// the fields its class lacks left at the default.
	ExpectUnresolved(PropOffsets_RMusic_Player.bIsOn);
}

TEST_F(PropertyOffsetTest, KindTheEngineDoesNotExpectIsLoggedOnce)
{
	const std::string message = "Property Engine.Actor.Mass is not of the kind float that the engine reads";
	size_t before = CountLogged(message);
	Installation game;
	game.Start("UnrealTournament", 436);
	game.Start("UnrealTournament", 436);
	EXPECT_EQ(CountLogged(message), before == 0 ? 1u : before);
	// A kind that does not match is only reported; the field still gets its offset.
	EXPECT_TRUE(IsResolved(PropOffsets_Actor.Mass));
	// Location and Physics are declared with the kinds the engine reads, so they show that the
	// check does not report properties that match.
	EXPECT_EQ(CountLogged("Property Engine.Actor.Location is not of the kind Vector that the engine reads"), 0u);
	EXPECT_EQ(CountLogged("Property Engine.Actor.Physics is not of the kind byte that the engine reads"), 0u);
}

// A bool field the game declares as a byte is read and written as that byte: true when it is not zero,
// and a bool stores 1 or 0 in it, leaving the bytes beside it alone.
TEST_F(PropertyOffsetTest, BoolFieldsDeclaredAsBytesUseTheByte)
{
	const std::string message = "Property Engine.Pawn.bZoom is not of the kind bool that the engine reads";
	Installation game;
	auto packages = game.Start("UnrealTournament", 436);
	// A byte in place of a bool is accepted without a message, unlike the int in place of a float
	// in Actor.Mass.
	EXPECT_EQ(CountLogged(message), 0u);
	UPawn* pawn = UObject::Cast<UPawn>(NewObjectOf(*packages, "Engine", "Pawn"));
	ASSERT_NE(pawn, nullptr);
	uint8_t* data = static_cast<uint8_t*>(pawn->PropertyData.Data);
	UProperty* fire = pawn->FindProperty(NameString("bFire"));
	UProperty* altFire = pawn->FindProperty(NameString("bAltFire"));
	// References straight into the object's block let the test set and watch the stored bytes
	// without going through the accessors under test.
	uint8_t& fireByte = data[fire->DataOffset];
	uint8_t& altFireByte = data[altFire->DataOffset];

	EXPECT_FALSE(pawn->bFire());
	// The values 2 and 0x80 have their lowest bit clear, so reading the byte as a bool with mask 1
	// would wrongly give false for them.
	for (uint8_t stored : { 1, 2, 0x80, 0xFF })
	{
		fireByte = stored;
		EXPECT_TRUE(pawn->bFire()) << int(stored);
	}
	// The 7 is there to catch a write that is too wide: storing a whole 4-byte word for bFire
	// would wipe the byte beside it.
	altFireByte = 7;
	pawn->bFire() = false;
	EXPECT_EQ(fireByte, 0);
	EXPECT_EQ(altFireByte, 7);
	pawn->bFire() = true;
	EXPECT_EQ(fireByte, 1);
	// The byte is replaced, not combined: setting a bit in 7 would leave 7, while a bool must
	// store exactly 1.
	pawn->bAltFire() = true;
	EXPECT_EQ(altFireByte, 1);
	EXPECT_EQ(fireByte, 1);
	pawn->bZoom() = true;
	EXPECT_EQ(data[pawn->FindProperty(NameString("bZoom"))->DataOffset], 1);
	EXPECT_EQ(pawn->Health(), 0);

	// A real bool beside them keeps its own bit.
	pawn->bIsPlayer() = true;
	EXPECT_TRUE(pawn->bIsPlayer());
	// bIsPlayer is the first bool after the three bytes, so it opens a word of its own and gets
	// the lowest bit.
	EXPECT_EQ(PropOffsets_Pawn.bIsPlayer.BitfieldMask, 1u);
	// The count is 1 whether this test's Start logged the message or an earlier test did, because
	// it is logged once per process.
	EXPECT_EQ(CountLogged("Property Engine.Actor.Mass is not of the kind float that the engine reads"), 1u);
}

TEST_F(PropertyOffsetTest, ProbePrintsClassListsRecordsAndTheirCounts)
{
	struct Case
	{
		std::vector<std::string> Game;
		std::string Classes;
		std::string Summary;
	};
	// The record counts add up by group: 79 for every game, 79 + 2 = 81 for Unreal, 81 + 20 = 101
	// for build 227 and 79 + 81 = 160 for DeusEx. The field totals cannot be worked out from the
	// groups alone, since the fields looked up within a record depend on the game too.
	const Case cases[] = {
		{ { "--game", "UnrealTournament", "--engine", "436", "--build", "436" }, "count 128\n", "records 79\nfields 1518\n" },
		{ { "--game", "Unreal", "--engine", "226", "--build", "226" }, "count 133\n", "records 81\nfields 1524\n" },
		{ { "--game", "Unreal", "--engine", "227", "--build", "227", "--sub", "11" }, "count 160\n", "records 101\nfields 1894\n" },
		{ { "--game", "DeusEx", "--engine", "500", "--build", "1112" }, "count 203\n", "records 160\nfields 2851\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Game[1]);
		std::vector<std::string> args = { "native-classes" };
		args.insert(args.end(), c.Game.begin(), c.Game.end());
		ProbeResult classes = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(classes.ExitCode, 0) << classes.Err;
		EXPECT_NE(classes.Out.find("Core.Object base none\n"), std::string::npos);
		// Taking everything from the last "count " to the end also proves that nothing is printed
		// after that line.
		EXPECT_EQ(classes.Out.substr(classes.Out.rfind("count ")), c.Classes);
		// Only the command word changes; the game arguments behind it are used again as they are.
		args[0] = "offsets-summary";
		EXPECT_EQ(RunProbe(VE_PROBE_PATH, args).Out, c.Summary);
	}

	Installation game;
	ProbeResult offsets = RunProbe(VE_PROBE_PATH, { "offsets", game.Folder.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436", "Actor" });
	ASSERT_EQ(offsets.ExitCode, 0) << offsets.Err;
	EXPECT_EQ(offsets.Out.rfind("Engine.Actor 243 fields\n", 0), 0u);
	// The second bool of its word carries its mask; the first has the word's offset alone.
	size_t hidden = offsets.Out.find("\nbHidden ");
	ASSERT_NE(hidden, std::string::npos);
	// The text searched for is 9 characters long: a newline, the 7 letters of bHidden and a space.
	// Skipping them leaves the offset up to the end of the line. The search for that end starts at
	// hidden + 1 because hidden itself is a newline. With hidden at 100 and the next newline at
	// 111, two characters are taken.
	std::string word = offsets.Out.substr(hidden + 9, offsets.Out.find('\n', hidden + 1) - hidden - 9);
	EXPECT_NE(offsets.Out.find("\nbDeleteMe " + word + " mask 0x2\n"), std::string::npos) << offsets.Out;
	// The folder's Actor does declare BindName; it is unresolved because this game does not look
	// it up.
	EXPECT_NE(offsets.Out.find("\nBindName unresolved\n"), std::string::npos);
	ProbeResult unknown = RunProbe(VE_PROBE_PATH, { "offsets", game.Folder.Root.string(), "--game", "Unreal", "--engine", "1", "--build", "1", "Nothing" });
	EXPECT_EQ(unknown.ExitCode, 1);
}

TEST_F(PropertyOffsetTest, ObjectRecordFollowsTheSubVersionOfUnreal227)
{
	Installation game;
	game.AddUPak();
	game.AddEmitter();
	struct Case
	{
		const char* Game;
		int32_t Build;
		int32_t Sub;
		bool Sub11;
	};
	// Name, build and sub-version must all match: each of the last three rows differs from the
	// first in just one of them and falls back to ObjectInternal.
	const Case cases[] = {
		{ "Unreal", 227, 11, true },
		{ "Unreal", 227, 10, false },
		{ "UnrealTournament", 227, 11, false },
		{ "Unreal", 226, 11, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Build) + "." + std::to_string(c.Sub));
		ResetPropertyOffsets();
		auto packages = game.Start(c.Game, c.Build, c.Sub);
		EXPECT_EQ(IsResolved(PropOffsets_Object.ObjectInternal), !c.Sub11);
		// Looked up only for 227 sub-version 11; this Core's Object does not declare them.
		ExpectUnresolved(PropOffsets_Object.ObjectIndex);
		ExpectUnresolved(PropOffsets_Object.ObjectArchetype);
		EXPECT_TRUE(IsResolved(PropOffsets_Object.Outer));
		EXPECT_TRUE(IsResolved(PropOffsets_Object.Class));
	}
	UObject* actor = NewObjectOf(*game.Start("Unreal", 227, 11), "Engine", "Actor");
	// The two calls that throw do so for different reasons: ObjectInternal is not looked up for
	// sub-version 11, while ObjectIndex is looked up but not declared by this Core. Outer is
	// resolved, so it can be read, and gives the null that the object's property block holds.
	EXPECT_THROW(actor->ObjectInternal(), std::exception);
	EXPECT_EQ(actor->Outer(), nullptr);
	EXPECT_THROW(actor->ObjectIndex(), std::exception);
}

TEST_F(PropertyOffsetTest, DeusExRecordsResolveEachAgainstItsOwnClass)
{
	Installation game;
	game.AddDeusEx();
	ScriptPackageBuilder consys;
	int32_t conObject = consys.AddClass("ConObject", consys.ClassImport("Core", "Object"), {});
	int32_t conEvent = consys.AddClass("ConEvent", conObject, {
		{ "ByteProperty", "eventType", 1, 0, { 0 } },
		{ "ObjectProperty", "nextEvent", 1, 0, { 0 } },
	});
	consys.AddClass("ConEventSpeech", conEvent, { { "ObjectProperty", "speaker", 1, 0, { 0 } } });
	consys.AddClass("ConEventMoveCamera", conEvent, { { "ObjectProperty", "cameraActor", 1, 0, { 0 } } });
	consys.AddClass("ConCamera", conObject, { { "IntProperty", "Rotation" }, { "ObjectProperty", "cameraActor", 1, 0, { 0 } } });
	// The property ConObject has the same name as the class ConItem derives from, so a lookup that
	// mixed up classes and properties would fail here.
	consys.AddClass("ConItem", conObject, { { "ObjectProperty", "ConObject", 1, 0, { 0 } }, { "ObjectProperty", "Next", 1, 0, { 0 } } });
	game.Save(consys, "ConSys");
	game.Start("DeusEx", 1112);

	// Inherited fields belong to the base's record; same-named fields of two classes are separate.
	EXPECT_TRUE(IsResolved(PropOffsets_ConEvent.nextEvent));
	EXPECT_TRUE(IsResolved(PropOffsets_ConEventSpeech.speaker));
	// A derived class places its properties behind those of its base, so speaker must lie after
	// nextEvent.
	EXPECT_GT(PropOffsets_ConEventSpeech.speaker.DataOffset, PropOffsets_ConEvent.nextEvent.DataOffset);
	EXPECT_TRUE(IsResolved(PropOffsets_ConCamera.cameraActor));
	EXPECT_TRUE(IsResolved(PropOffsets_ConEventMoveCamera.cameraActor));
	// In ConCamera the field follows an int, in ConEventMoveCamera a byte and an object pointer,
	// so the offsets differ. Equal ones would mean that one class's field had been resolved for
	// both.
	EXPECT_NE(PropOffsets_ConCamera.cameraActor.DataOffset, PropOffsets_ConEventMoveCamera.cameraActor.DataOffset);
	// A field named like a class is a property of the class that holds it.
	EXPECT_TRUE(IsResolved(PropOffsets_ConItem.ConObject));
	EXPECT_TRUE(IsResolved(PropOffsets_ConItem.Next));
	// The classes this ConSys lacks leave only their own records unresolved.
	ExpectUnresolved(PropOffsets_ConEventAddGoal.goalName);
	ExpectUnresolved(PropOffsets_Conversation.eventList);
	EXPECT_TRUE(IsResolved(PropOffsets_Window.firstChild));
}
