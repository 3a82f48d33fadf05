/*
 * Steps the VM's loop iterators directly, with no script involved: a test points an iterator at
 * local out variables, calls Next and checks what those variables hold during and after the walk.
 * Object walks run over objects made through an ObjectLayoutScope, file walks over packages saved
 * in a temporary folder, and description walks over config entries filled in by hand. The last
 * test covers the hand-over through Frame::CreatedIterator, a static raw pointer that outlives the
 * test and so has to be cleared there.
 */
#include "Package/PackageManager.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "VM/Frame.h"
#include "VM/IteratorSupport.h"
#include "VM/Iterators.h"
#include "VM/ObjectLayoutScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

TEST(AllObjectsIteratorTest, WalksTheHeapNewestFirstThroughTheClassFilterAndEndsWithNone)
{
	ObjectLayoutScope layout;
	UClass* base = layout.MakeClassOf(layout.RunName("AllObjBase"));
	UClass* derived = layout.MakeClassOf(layout.RunName("AllObjDerived"), base);
	UClass* other = layout.MakeClassOf(layout.RunName("AllObjOther"));
	UObject* first = layout.MakeObjectOf(base, "First");
	layout.MakeObjectOf(other, "Other");
	UObject* second = layout.MakeObjectOf(derived, "Second");

	// Starts on a different object than the expected first step, so the check against second
	// passes only if Next wrote the variable.
	UObject* out = first;
	AllObjectsIterator iterator(base, &out, nullptr);
	// A new object joins the head of the heap's list, behind the walk, and is not visited.
	ASSERT_TRUE(iterator.Next());
	EXPECT_EQ(out, second);
	// Late passes the class filter, so a walk that did visit it would show it here instead of
	// First.
	layout.MakeObjectOf(base, "Late");
	ASSERT_TRUE(iterator.Next());
	EXPECT_EQ(out, first);
	EXPECT_FALSE(iterator.Next());
	EXPECT_EQ(out, nullptr);
	EXPECT_FALSE(iterator.Next());

	// A None class matches nothing.
	out = first;
	AllObjectsIterator none(nullptr, &out, nullptr);
	EXPECT_FALSE(none.Next());
	EXPECT_EQ(out, nullptr);
}

TEST(AllObjectsIteratorTest, TheOuterFilterKeepsObjectsOfThatOuterAndPassesOverObjectsWithoutScriptData)
{
	ObjectLayoutScope layout;
	UClass* cls = layout.MakeClassOf("AllObjOuter");
	UObject* package = layout.MakeObjectOf(cls, "Package");
	UObject* inside = layout.MakeObjectOf(cls, "Inside", package);
	// Its outer is Inside, whose outer is Package: the filter compares the direct outer only, not
	// the whole chain.
	layout.MakeObjectOf(cls, "Outside", inside);
	// An engine-made object of the class with no script property data.
	GC::New<UObject>(NameString("Bare"), cls, ObjectFlags::NoFlags);
	// Made after Bare, so the newest-first walk has to get past Bare to reach Inside.
	UObject* inside2 = layout.MakeObjectOf(cls, "Inside2", package);

	UObject* out = nullptr;
	AllObjectsIterator iterator(cls, &out, package);
	EXPECT_EQ(Drain<UObject*>(iterator, out), (std::vector<UObject*>{ inside2, inside }));

	// A game whose Object class has no Outer cannot filter by it.
	PropOffsets_Object.Outer = PropertyDataOffset();
	AllObjectsIterator unresolved(cls, &out, package);
	// The constructor runs outside ErrorOf, so building the iterator must succeed and the error
	// must come from Next.
	EXPECT_EQ(ErrorOf([&] { unresolved.Next(); }), "Property offset out of bounds!");
}

namespace
{
	// A package manager that knows the packages of a folder; each file is a valid, empty package.
	struct PackageFolder
	{
		// Declared before Packages, so it is destroyed after the manager that scanned it.
		TempFolder Folder;
		PackageManager Packages{ GameLaunchInfo() };

		explicit PackageFolder(std::initializer_list<const char*> files)
		{
			for (const char* file : files)
				ScriptPackageBuilder().Save(Folder.Path(file));
			for (const char* pattern : { "*.u", "*.U", "*.utx" })
				Packages.ScanFolder(Folder.Root.string(), pattern);
		}

		std::vector<std::string> Files(const std::string& extension, const std::string& prefix)
		{
			std::string out = "unchanged";
			AllFilesIterator iterator(Packages, extension, prefix, &out);
			std::vector<std::string> files = Drain<std::string>(iterator, out);
			// A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
			// returns a value.
			EXPECT_EQ(out, "");
			return files;
		}
	};
}

TEST(AllFilesIteratorTest, FiltersByExactExtensionAndCaseInsensitivePrefix)
{
	PackageFolder folder({ "UnrealShare.u", "UnrealI.u", "Engine.u", "UnrealTextures.utx", "UNREALUPPER.U" });
	struct Case
	{
		const char* Extension;
		const char* Prefix;
		std::vector<std::string> Expected;
	};
	// In the first case Engine.u fails the prefix, while UNREALUPPER.U passes it but fails on the
	// case of its extension.
	const Case cases[] = {
		{ "u", "unreal", { "UnrealI.u", "UnrealShare.u" } },
		{ "U", "", { "UNREALUPPER.U" } },
		{ "", "UNREALT", { "UnrealTextures.utx" } },
		{ "utx", "engine", {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Extension) + " " + c.Prefix);
		std::vector<std::string> files = folder.Files(c.Extension, c.Prefix);
		// Order is not under test in these cases; the expected lists are written in sorted order.
		std::sort(files.begin(), files.end());
		EXPECT_EQ(files, c.Expected);
	}

	// Without filters every package, in the manager's order.
	std::vector<std::string> expected;
	for (NameString name : folder.Packages.GetPackageNames())
		expected.push_back(std::filesystem::path(folder.Packages.GetPackage(name)->Path).filename().string());
	EXPECT_EQ(folder.Files("", ""), expected);
	// Guards the comparison above, which two equally incomplete lists would also pass.
	EXPECT_EQ(expected.size(), 5u);
}

TEST(AllFilesIteratorTest, ADamagedPackageFileRaisesWhenTheLoopStarts)
{
	PackageFolder folder({ "Good.u" });
	WriteTestFile(folder.Folder.Path("Bad.u"), "not a package");
	folder.Packages.ScanFolder(folder.Folder.Root.string(), "*.u");
	std::string out;
	// Next is never called, so the error has to come from the constructor; the scan before it must
	// accept the damaged file.
	EXPECT_NE(ErrorOf([&] { AllFilesIterator(folder.Packages, "u", "", &out); }), "");
}

TEST(IntDescIteratorTest, CopiesTheEntriesOfTheMetaClassAndLeavesTheOutVariablesAtTheEnd)
{
	PackageManager packages{ GameLaunchInfo() };
	Array<IntDesc>& weapons = packages.Config().IntDescs[NameString("int")][NameString("Weapon")];
	weapons.push_back({ NameString("Botpack.Enforcer"), NameString("Weapon"), NameString(), "Enforcer" });
	weapons.push_back({ NameString("Botpack.Minigun2"), NameString("Weapon"), NameString(), "Minigun" });

	std::string name = "x", description = "y";
	// The qualified name finds the entries stored under plain Weapon.
	IntDescIterator iterator(packages, NameString("Engine.Weapon"), &name, &description);
	// The loop works on its copy.
	weapons.clear();
	std::vector<std::string> steps;
	while (iterator.Next())
		steps.push_back(name + "=" + description);
	EXPECT_EQ(steps, (std::vector<std::string>{ "Botpack.Enforcer=Enforcer", "Botpack.Minigun2=Minigun" }));
	// The failing Next leaves the last entry in place, unlike the object walk, which resets its
	// variable to null.
	EXPECT_EQ(name, "Botpack.Minigun2");
	EXPECT_EQ(description, "Minigun");

	// Absent out variables are passed over.
	weapons.push_back({ NameString("Botpack.Ripper"), NameString("Weapon"), NameString(), "Ripper" });
	IntDescIterator descriptionsOnly(packages, NameString("Weapon"), nullptr, &description);
	EXPECT_TRUE(descriptionsOnly.Next());
	EXPECT_EQ(description, "Ripper");
	EXPECT_FALSE(descriptionsOnly.Next());
}

namespace
{
	// Counts live instances through a reference, so the counter must outlive every iterator.
	struct CountedIterator : Iterator
	{
		explicit CountedIterator(int& alive) : Alive(alive) { Alive++; }
		~CountedIterator() override { Alive--; }
		bool Next() override { return false; }
		int& Alive;
	};
}

TEST(HandOverIteratorTest, ReplacesAndDestroysAnIteratorStillWaiting)
{
	int alive = 0;
	HandOverIterator(std::make_unique<CountedIterator>(alive));
	HandOverIterator(std::make_unique<CountedIterator>(alive));
	// The second iterator is built before the call, so the count goes 1, 2 and back to 1 when the
	// first is destroyed.
	EXPECT_EQ(alive, 1);
	HandOverIterator(std::make_unique<AllParticlesIterator>());
	EXPECT_EQ(alive, 0);
	EXPECT_FALSE(Frame::CreatedIterator->Next());
	delete Frame::CreatedIterator;
	// The next hand-over destroys whatever is waiting, so a stale pointer here would be deleted
	// twice.
	Frame::CreatedIterator = nullptr;
}
