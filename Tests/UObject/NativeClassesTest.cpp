/*
 * Tests the registry that turns a script class into a C++ object. NewObject looks for the class by
 * name, goes up the BaseStruct links until a registered name is found, and runs that entry's
 * factory with the class it was first asked for. The tests build small class chains by hand and
 * check the choice of factory, the replacing and copying of entries, the errors, and the state of
 * the collected heap after a failed constructor. The last one checks the built-in class rows step
 * by step.
 */
#include "UObject/NativeClassList.h"
#include "UObject/NativeClasses.h"
#include "UObject/UClass.h"
#include "UObject/World/UInventory.h"
#include "UObject/World/UPawn.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
	// Gives the class only a name and a base link, which is what the lookup goes by. No properties
	// are laid out and no defaults are built.
	UClass* MakeClass(const char* name, UClass* base = nullptr)
	{
		return GC::New<UClass>(NameString(name), base, ObjectFlags::NoFlags);
	}

	// Throws from its constructor after its base part and a member that owns memory were built.
	class RefusingObject : public UObject
	{
	public:
		// The UObject part and Owned are complete before this body runs, so the throw destroys
		// both, but the destructor of RefusingObject itself does not run. The block that holds the
		// object is left for the code that allocated it to give back.
		RefusingObject(NameString name, UClass* cls, ObjectFlags flags) : UObject(name, cls, flags)
		{
			throw std::length_error("refused: " + Owned);
		}

		// 100 characters are too long for the usual small string buffer, so the string holds heap
		// memory of its own at the moment of the throw.
		std::string Owned = std::string(100, 'x');
	};

	// Catches only what derives from std::exception; anything else thrown passes through and fails
	// the test.
	std::string ErrorOf(const std::function<void()>& run)
	{
		try
		{
			run();
		}
		catch (const std::exception& e)
		{
			return e.what();
		}
		return "";
	}

	// Fixes only the start of a message, so the text after it is free to vary. A text shorter than
	// the prefix compares unequal.
	bool StartsWith(const std::string& text, const std::string& prefix)
	{
		return text.compare(0, prefix.size(), prefix) == 0;
	}
}

TEST(NativeClassesTest, NearestRegisteredClassBuildsTheObjectWhichKeepsItsOwnClass)
{
	NativeClasses registry;
	registry.RegisterNativeClass<UObject>("Core", "Object", NameString());
	registry.RegisterNativeClass<UInventory>("Engine", "Inventory", "Actor");
	registry.RegisterNativeClass<UWeapon>("Engine", "Weapon", "Inventory");
	registry.RegisterNativeClass<UPlayerPawn>("Engine", "PlayerPawn", "Pawn");

	// Actor and Pawn get a class here but no registration, so a lookup that starts at or passes
	// through them has to follow BaseStruct further up.
	UClass* object = MakeClass("Object");
	UClass* actor = MakeClass("Actor", object);
	UClass* inventory = MakeClass("Inventory", actor);
	UClass* weapon = MakeClass("Weapon", inventory);
	UClass* pawn = MakeClass("Pawn", actor);
	UClass* playerPawn = MakeClass("PlayerPawn", pawn);
	UClass* gamePlayer = MakeClass("GamePlayer", playerPawn);

	// Its own registration wins over a registered base.
	UObject* gun = registry.NewObject("Gun", weapon, ObjectFlags::Native);
	EXPECT_NE(dynamic_cast<UWeapon*>(gun), nullptr);
	EXPECT_EQ(gun->Class, weapon);
	EXPECT_EQ(gun->Name.ToString(), "Gun");
	EXPECT_EQ(gun->Flags, ObjectFlags::Native);

	// A game's class takes its nearest registered ancestor's engine class but keeps its own script class.
	UObject* player = registry.NewObject("Player0", gamePlayer, ObjectFlags::NoFlags);
	EXPECT_NE(dynamic_cast<UPlayerPawn*>(player), nullptr);
	EXPECT_EQ(player->Class, gamePlayer);

	// An unregistered chain ends at Object.
	UObject* plain = registry.NewObject("Thing", actor, ObjectFlags::NoFlags);
	// A dynamic_cast to UObject would succeed for any object here, so the exact type is compared.
	EXPECT_EQ(typeid(*plain), typeid(UObject));
	EXPECT_EQ(plain->Class, actor);

	// A new object has no package and no property data yet.
	EXPECT_EQ(player->Package, nullptr);
	EXPECT_EQ(player->PropertyData.Size, 0u);
	EXPECT_EQ(player->PropertyData.Data, nullptr);
}

TEST(NativeClassesTest, LookupIgnoresLetterCaseAndReRegistrationReplacesTheEntry)
{
	NativeClasses registry;
	registry.RegisterNativeClass<UInventory>("Engine", "Weapon", "Inventory");
	registry.RegisterNativeClass<UWeapon>("MyPackage", "WEAPON", "Actor");
	// "Weapon" and "WEAPON" are one key, so the second call overwrites the first entry instead of
	// adding one.
	ASSERT_EQ(registry.Count(), 1u);

	const NativeClassEntry* entry = registry.Find("weapon");
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->PackageName.ToString(), "MyPackage");
	EXPECT_EQ(entry->ClassName.ToString(), "WEAPON");
	EXPECT_EQ(entry->BaseClassName.ToString(), "Actor");
	// The key keeps the text it was first registered with.
	EXPECT_EQ(registry.GetEntries().begin()->first.ToString(), "Weapon");

	// The second factory is the one that runs, also for a class name in another case.
	UObject* gun = registry.NewObject("Gun", MakeClass("wEaPoN"), ObjectFlags::NoFlags);
	EXPECT_EQ(typeid(*gun), typeid(UWeapon));
}

TEST(NativeClassesTest, CopiesAndMovesFindTheirOwnEntries)
{
	// Entries are found through an index of the registry's own entries: a copy must not find the
	// original's (which may be gone), and a change to one leaves the other as it was.
	auto original = std::make_unique<NativeClasses>();
	original->RegisterNativeClass<UInventory>("Engine", "Weapon", "Inventory");
	NativeClasses copy(*original);
	NativeClasses assigned;
	// Gives the target an entry of its own, which the assignment must drop from both the entries
	// and the index.
	assigned.RegisterNativeClass<UObject>("Core", "Object", NameString());
	assigned = *original;
	// Comes after the copies and before the move: the copies must still say Engine, while the
	// moved registry must say MyPackage.
	original->RegisterNativeClass<UWeapon>("MyPackage", "Weapon", "Actor");
	NativeClasses moved(std::move(*original));
	// From here on, an index that still pointed into the original would point to freed memory.
	original.reset();

	for (NativeClasses* registry : { &copy, &assigned })
	{
		const NativeClassEntry* entry = registry->Find("Weapon");
		ASSERT_NE(entry, nullptr);
		// Comparing addresses shows that the entry found is the registry's own; equal contents
		// alone would not.
		EXPECT_EQ(entry, &registry->GetEntries().begin()->second);
		EXPECT_EQ(entry->PackageName.ToString(), "Engine");
		EXPECT_EQ(registry->Count(), 1u);
	}
	EXPECT_EQ(assigned.Find("Object"), nullptr);
	ASSERT_NE(moved.Find("weapon"), nullptr);
	EXPECT_EQ(moved.Find("weapon")->PackageName.ToString(), "MyPackage");
	EXPECT_EQ(typeid(*moved.NewObject("Gun", MakeClass("Weapon"), ObjectFlags::NoFlags)), typeid(UWeapon));
}

TEST(NativeClassesTest, CreationErrorsNameTheObjectAndItsClass)
{
	NativeClasses empty;
	EXPECT_TRUE(StartsWith(ErrorOf([&] { empty.NewObject("gameengine", MakeClass("GameEngine"), ObjectFlags::NoFlags); }),
		"Could not find the native class for gameengine (class GameEngine)"));

	NativeClasses registry;
	registry.RegisterNativeClass<UObject>("Core", "Object", NameString());
	// The chain Orphan, Parent ends without reaching Object. Object is registered, but it is not
	// used as a fallback for classes that do not derive from it.
	UClass* orphan = MakeClass("Orphan", MakeClass("Parent"));
	EXPECT_TRUE(StartsWith(ErrorOf([&] { registry.NewObject("Thing", orphan, ObjectFlags::NoFlags); }),
		"Could not find the native class for Thing (class Orphan)"));

	EXPECT_TRUE(StartsWith(ErrorOf([&] { registry.NewObject("Thing", nullptr, ObjectFlags::NoFlags); }),
		"Package.NewObject called with a null objclass!"));
}

TEST(NativeClassesTest, CyclicBaseLinksFailInsteadOfLooping)
{
	NativeClasses registry;
	registry.RegisterNativeClass<UObject>("Core", "Object", NameString());

	// A class that is its own base, and a chain that runs into a loop of three classes further up.
	UClass* self = MakeClass("SelfBased");
	// The constructor needs a base that already exists, so a loop can only be closed afterwards by
	// setting BaseStruct.
	self->BaseStruct = self;
	UClass* a = MakeClass("LoopA");
	UClass* b = MakeClass("LoopB", a);
	UClass* c = MakeClass("LoopC", b);
	a->BaseStruct = c;
	// The walk goes Entry, Between, LoopC, LoopB, LoopA and back to LoopC. It never returns to
	// Entry, so comparing each class with the starting one would not notice this loop.
	UClass* entry = MakeClass("Entry", MakeClass("Between", c));

	for (UClass* start : { self, entry, a })
	{
		SCOPED_TRACE(start->Name.ToString());
		// The message names the class the search started from, not the one where the loop was
		// noticed.
		EXPECT_TRUE(StartsWith(ErrorOf([&] { registry.NewObject("Thing", start, ObjectFlags::NoFlags); }),
			"Could not find the native class for Thing (class " + start->Name.ToString() + "): its base classes form a cycle"));
	}
}

TEST(NativeClassesTest, ThrowingConstructorLeavesTheHeapAsItWas)
{
	NativeClasses registry;
	registry.RegisterNativeClass<RefusingObject>("Test", "Refusing", NameString());
	UClass* cls = MakeClass("Refusing");

	// Taken after the class was made, so that only the failed NewObject can change the numbers.
	GC::Stats before = GC::GetStats();
	GCHeader* head = GC::GetObjects();
	EXPECT_THROW(
		{
			try
			{
				registry.NewObject("Refused", cls, ObjectFlags::NoFlags);
			}
			catch (const std::length_error& e)
			{
				EXPECT_EQ(std::string(e.what()), "refused: " + std::string(100, 'x'));
				// Thrown again so that EXPECT_THROW still sees the exception after its text was
				// checked.
				throw;
			}
		},
		std::length_error);
	GC::Stats after = GC::GetStats();
	EXPECT_EQ(after.ObjectCount, before.ObjectCount);
	EXPECT_EQ(after.ByteTotal, before.ByteTotal);
	// The same head means that the failed object was not left at the front of the list of
	// collected objects.
	EXPECT_EQ(GC::GetObjects(), head);
}

TEST(NativeClassesTest, ListStepsHoldEachClassOnce)
{
	struct StepCount
	{
		NativeClassStep Step;
		size_t Count;
	};
	const StepCount steps[] = {
		{ NativeClassStep::Core, 25 },
		{ NativeClassStep::Unreal227Core, 1 },
		{ NativeClassStep::OldEngine, 3 },
		{ NativeClassStep::Engine, 103 },
		{ NativeClassStep::UPak, 2 },
		{ NativeClassStep::Unreal227, 26 },
		{ NativeClassStep::DeusEx, 75 },
		{ NativeClassStep::RMusicPlayer, 2 },
	};

	NativeClasses registry;
	// Shared by all steps, so a class listed in two different steps fails just like one listed
	// twice in a single step.
	std::set<int32_t> seen;
	size_t total = 0;
	for (const StepCount& step : steps)
	{
		SCOPED_TRACE(int(step.Step));
		ArrayView<const NativeClassRow> rows = GetNativeClassRows(step.Step);
		EXPECT_EQ(rows.size(), step.Count);
		for (const NativeClassRow& row : rows)
		{
			EXPECT_TRUE(seen.insert(NameString(row.Class).UpperIndex).second) << row.Class;
			EXPECT_NE(row.Factory, nullptr) << row.Class;
			// Only Object and Package have no base.
			EXPECT_EQ(row.Base == nullptr, std::string(row.Class) == "Object" || std::string(row.Class) == "Package") << row.Class;
		}
		RegisterNativeClassRows(registry, rows);
		total += rows.size();
	}
	EXPECT_EQ(total, 237u);
	// Registering a name again replaces its entry, so a repeated class would leave this count
	// below the row total of 25 + 1 + 3 + 103 + 2 + 26 + 75 + 2 = 237.
	EXPECT_EQ(registry.Count(), 237u);
}
