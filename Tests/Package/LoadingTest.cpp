#include "Support/ScriptPackageBuilder.h"
#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "UObject/UStructProperty.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

namespace
{
	using Property = ScriptPackageBuilder::Property;

	// A folder with the mini Core and a manager that scanned it; tests add their own packages first.
	class LoadingTest : public ::testing::Test
	{
	protected:
		void SetUp() override { BuildMiniCore().Save(Folder.Path("Core.u")); }

		PackageManager& Manager()
		{
			if (!Packages)
			{
				Packages = std::make_unique<PackageManager>(GameLaunchInfo());
				Packages->ScanFolder(Folder.Root.string(), "*.u");
			}
			return *Packages;
		}

		void Save(const ScriptPackageBuilder& builder, const std::string& name) { builder.Save(Folder.Path(name + ".u")); }

		TempFolder Folder;
		std::unique_ptr<PackageManager> Packages;
	};

	bool Logged(const std::string& text)
	{
		for (const LogMessageLine& line : Logger::Get().Lines)
		{
			if (line.Text == text)
				return true;
		}
		return false;
	}
}

TEST_F(LoadingTest, ClassLoadsWithLayoutAndDefaults)
{
	Save(BuildTestPkg(), "TestPkg");
	UClass* thing = Manager().GetPackage(NameString("TestPkg"))->GetClass(NameString("Thing"));
	ASSERT_NE(thing, nullptr);
	EXPECT_FALSE(thing->DelayLoad);

	// The built-in properties of Object come first, then the class's own.
	ASSERT_EQ(thing->Properties.size(), 13u);
	EXPECT_EQ(thing->Properties[5]->Name.ToString(), "Health");
	EXPECT_EQ(thing->Properties[5]->DataOffset, 56u);
	EXPECT_EQ(thing->Properties[6]->DataOffset, 60u); // Names[4]: 4 x 8 bytes
	EXPECT_EQ(thing->Properties[7]->DataOffset, 92u); // the three bools share one word
	EXPECT_EQ(thing->Properties[9]->DataOffset, 92u);
	EXPECT_EQ(thing->Properties[9]->BitfieldMask, 4u);
	// The vector takes the layout of Core's struct; the array starts on its own alignment.
	EXPECT_EQ(thing->Properties[10]->ValueType, ExpressionValueType::Vector);
	EXPECT_EQ(thing->Properties[10]->DataOffset, 96u);
	EXPECT_EQ(thing->Properties[11]->DataOffset, 112u);

	EXPECT_EQ(thing->GetInt(NameString("Health")), 100);
	EXPECT_TRUE(thing->GetBool(NameString("bA")));
	EXPECT_FALSE(thing->GetBool(NameString("bB")));
	EXPECT_EQ(thing->GetString(NameString("Title")), "Default");
	// The class's own identity, whatever the defaults said.
	EXPECT_EQ(thing->GetObject(NameString("Class")), thing);
	EXPECT_EQ(thing->GetName(NameString("Name")).ToString(), "Thing");

	ASSERT_NE(thing->BaseStruct, nullptr);
	EXPECT_EQ(thing->BaseStruct->Name.ToString(), "Object");
	EXPECT_EQ(thing->BaseStruct->Package->Name.ToString(), "Core");
	ASSERT_NE(thing->Class, nullptr);
	EXPECT_EQ(thing->Class->Name.ToString(), "Class");
}

TEST_F(LoadingTest, ObjectLoadsTaggedValuesOverDefaults)
{
	Save(BuildTestPkg(), "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));
	UObject* thing0 = package->GetUObject(NameString("Thing"), NameString("Thing0"));
	ASSERT_NE(thing0, nullptr);
	EXPECT_EQ(thing0->Package, package);
	EXPECT_EQ(thing0->GetInt(NameString("Health")), 100);
	EXPECT_EQ(thing0->PropertyData.Layout, thing0->Class);
	EXPECT_TRUE(thing0->GetBool(NameString("bA")));
	EXPECT_TRUE(thing0->GetBool(NameString("bC")));
	EXPECT_EQ(thing0->GetString(NameString("Title")), "Hello");
	EXPECT_EQ(thing0->GetVector(NameString("Location")).y, 2.5f);
	UProperty* names = thing0->FindProperty(NameString("Names"));
	EXPECT_EQ(names->GetValueText(thing0->PropertyData.ValuePtr(names, 1)), "Beta");
	EXPECT_EQ(names->GetValueText(thing0->PropertyData.ValuePtr(names, 0)), "None");
	EXPECT_EQ(thing0->GetName(NameString("Name")).ToString(), "Thing0");
	EXPECT_EQ(thing0->GetObject(NameString("Class")), thing0->Class);
	EXPECT_TRUE(Logged("Skipping unknown property Bogus"));

	// A second reference gives the same object without loading it again.
	EXPECT_EQ(package->GetUObject(NameString("Object"), NameString("Thing0")), thing0);
}

TEST_F(LoadingTest, PackagesGainExportsForTheirNativeClasses)
{
	Package* core = Manager().GetPackage(NameString("Core"));
	int32_t ref = core->FindObjectRef(NameString("Class"), NameString("IntProperty"), NameString(), false);
	ASSERT_GT(ref, 0);
	const ExportTableEntry* entry = core->GetExportEntry(ref);
	EXPECT_EQ(entry->ObjectFlags, 0x04000000u);
	EXPECT_EQ(entry->SerialSize, 0);
	EXPECT_EQ(core->GetNameEntry(core->GetExportEntry(entry->Super)->ObjectName).Name.ToString(), "Property");
	// The file's own Object export is kept, not doubled.
	EXPECT_EQ(core->FindObjectRef(NameString("Class"), NameString("Object"), NameString(), false), 1);

	// A native class export takes its base's layout and builds its defaults.
	UClass* intProperty = core->GetClass(NameString("IntProperty"));
	ASSERT_NE(intProperty, nullptr);
	EXPECT_EQ(intProperty->Properties.size(), 5u);
	EXPECT_EQ(intProperty->StructSize, 56u);
	EXPECT_EQ(intProperty->GetName(NameString("Name")).ToString(), "IntProperty");

	// A package without a file gains them too.
	Package* transient = Manager().GetPackage(NameString("Transient"));
	EXPECT_TRUE(transient->Path.empty());
	EXPECT_EQ(transient->ExportTable.size(), 0u);
}

TEST_F(LoadingTest, NativeClassExportsFindBasesAddedLaterInTheSamePass)
{
	// The derived class's name is interned before its base's, so the registry lists it first.
	NameString derived("LoadingTestDerivedNative");
	NameString base("LoadingTestBaseNative");
	Manager().RegisterNativeClass<UObject>(NameString("Transient2"), derived, base);
	Manager().RegisterNativeClass<UObject>(NameString("Transient2"), base, NameString("Object"));
	Package* package = GC::New<Package>(&Manager(), NameString("Transient2"), std::string());
	int32_t derivedRef = package->FindObjectRef(NameString("Class"), derived, NameString(), false);
	int32_t baseRef = package->FindObjectRef(NameString("Class"), base, NameString(), false);
	ASSERT_GT(derivedRef, 0);
	ASSERT_GT(baseRef, 0);
	EXPECT_LT(derivedRef, baseRef);
	EXPECT_EQ(package->GetExportEntry(derivedRef)->Super, baseRef);
}

TEST_F(LoadingTest, ImportsResolveAcrossPackagesWithTheUnrealFallback)
{
	ScriptPackageBuilder share;
	int32_t object = share.ClassImport("Core", "Object");
	share.AddClass("Shared", object, { { "IntProperty", "Value" } }, [](TaggedPropertyWriter& tags) { tags.Int("Value", 9); });
	Save(share, "UnrealShare");
	ScriptPackageBuilder unrealI;
	unrealI.AddClass("OwnClass", unrealI.ClassImport("Core", "Object"), {});
	Save(unrealI, "UnrealI");

	ScriptPackageBuilder user;
	int32_t fromI = user.ClassImport("UnrealI", "Shared");  // UnrealI lacks it: found in UnrealShare
	int32_t missing = user.ClassImport("UnrealI", "Nowhere"); // in neither
	int32_t package = user.PackageImport("UnrealI");
	int32_t grouped = user.GroupImport("UnrealShare", "Skins", "Texture", "Faded"); // a present package that lacks it
	Save(user, "User");
	size_t logFrom = Logger::Get().Lines.size();

	Package* pkg = Manager().GetPackage(NameString("User"));
	UClass* shared = UObject::Cast<UClass>(pkg->GetObjectByRef(fromI));
	ASSERT_NE(shared, nullptr);
	EXPECT_EQ(shared->Package->Name.ToString(), "UnrealShare");
	EXPECT_EQ(shared->GetInt(NameString("Value")), 9);
	EXPECT_EQ(pkg->GetObjectByRef(missing), nullptr);
	EXPECT_EQ(pkg->GetObjectByRef(package), nullptr);
	EXPECT_EQ(pkg->GetObjectByRef(0), nullptr);

	// An object missing from a present package reads as None, and each such import is said once.
	std::string error;
	EXPECT_EQ(pkg->TryGetObjectByRef(grouped, error), nullptr);
	EXPECT_EQ(error, "");
	EXPECT_EQ(pkg->GetObjectByRef(missing), nullptr);
	EXPECT_EQ(pkg->GetObjectByRef(grouped), nullptr);
	std::vector<std::string> said;
	for (size_t i = logFrom; i < Logger::Get().Lines.size(); i++)
		said.push_back(Logger::Get().Lines[i].Text);
	EXPECT_EQ(said, (std::vector<std::string>{ "Could not find Class UnrealI.Nowhere imported by User; it reads as None",
		"Could not find Texture UnrealShare.Skins.Faded imported by User; it reads as None" }));
}

TEST_F(LoadingTest, ReferenceErrors)
{
	Save(BuildTestPkg(), "TestPkg");
	Package* pkg = Manager().GetPackage(NameString("TestPkg"));
	int32_t count = static_cast<int32_t>(pkg->ExportTable.size());
	EXPECT_NE(pkg->GetObjectByRef(count), nullptr);
	EXPECT_EQ(ErrorOf([&] { pkg->GetObjectByRef(count + 1); }), "Invalid object reference");
	// The import of the missing package, found by its table position.
	int32_t gone = -static_cast<int32_t>(pkg->ImportTable.size());
	EXPECT_EQ(ErrorOf([&] { pkg->GetObjectByRef(gone); }), "Could not find package Missing (loading Class Missing.Gone imported by package TestPkg)");
	EXPECT_EQ(ErrorOf([&] { Manager().GetPackage(NameString("Missing")); }), "Could not find package Missing");
}

// The look-ups that load-all and the class finder use answer a missing package, or an object whose load
// failed, with the message the raising forms raise, without raising, and leave everything as a raise would.
TEST_F(LoadingTest, TheNonRaisingLookUpsGiveTheRaisingFormsMessages)
{
	ScriptPackageBuilder unrealI;
	unrealI.AddObject(unrealI.ClassImport("Core", "Object"), "Other");
	Save(unrealI, "UnrealI");
	ScriptPackageBuilder user;
	int32_t object = user.ClassImport("Core", "Object");
	int32_t orphan = user.AddObject(user.ClassImport("Absent", "Gone"), "Orphan");
	int32_t standIn = user.AddObject(user.ClassImport("UnrealI", "Thing"), "StandIn"); // UnrealShare is missing
	int32_t derived = user.AddClass("Derived", user.ClassImport("FarAway", "FarBase"), {});
	int32_t ofDerived = user.AddObject(derived, "OfDerived");
	int32_t good = user.AddClass("Good", object, {});
	int32_t inGroup = user.AddObject(good, "InGroup", {}, user.GroupImport("FarAway", "Grp", "Package", "Holder"));
	int32_t noClass = user.AddObject(user.ClassImport("Core", "NoSuchClass"), "NoClass");
	int32_t fine = user.AddObject(object, "Fine");
	// A class whose defaults name an object of a missing package: its load fails, and its objects' then.
	int32_t farThing = user.GroupImport("FarAway", "Grp", "Object", "Thing");
	int32_t spoiled = user.AddClass("Spoiled", object, { { "ObjectProperty", "Look", 1, 0, { object } } },
		[farThing](TaggedPropertyWriter& tags) { tags.Object("Look", farThing); });
	int32_t ofSpoiled = user.AddObject(spoiled, "OfSpoiled");
	// An object whose own value names an object of a missing package: its load fails when first looked up.
	int32_t pointer = user.AddClass("Pointer", object, { { "ObjectProperty", "Look", 1, 0, { object } } });
	int32_t spoils = user.AddObject(pointer, "Spoils", [farThing](TaggedPropertyWriter& tags) { tags.Object("Look", farThing); });
	Save(user, "User");
	Package* pkg = Manager().GetPackage(NameString("User"));
	EXPECT_EQ(ErrorOf([&] { pkg->GetObjectByRef(spoiled); }), "Could not find package FarAway (loading Class Spoiled of package User)");
	std::string first;
	EXPECT_EQ(pkg->TryGetObjectByRef(spoils, first), nullptr);
	EXPECT_EQ(first, "Could not find package FarAway (loading Pointer Spoils of package User)");

	const struct
	{
		int32_t Ref;
		const char* Message;
	} missing[] = {
		{ orphan, "Could not find package Absent (loading Gone Orphan of package User)" },
		{ user.ClassImport("Absent", "Gone"), "Could not find package Absent (loading Class Absent.Gone imported by package User)" },
		{ standIn, "Could not find package UnrealShare (loading Thing StandIn of package User)" },
		{ derived, "Could not find package FarAway (loading Class Derived of package User)" },
		{ ofDerived, "Could not find package FarAway (loading Class Derived of package User)" },
		{ inGroup, "Could not find package FarAway (loading Good FarAway.Grp.Holder.InGroup of package User)" },
		{ noClass, "Could not find the object class for NoClass (loading NoSuchClass NoClass of package User)" },
		{ spoiled, "Object Spoiled is unusable: its load failed: Could not find package FarAway (loading Class Spoiled of package User)" },
		{ ofSpoiled, "Object Spoiled is unusable: its load failed: Could not find package FarAway (loading Class Spoiled of package User)" },
		{ spoils, "Object Spoils is unusable: its load failed: Could not find package FarAway (loading Pointer Spoils of package User)" },
	};
	for (const auto& c : missing)
	{
		SCOPED_TRACE(c.Message);
		// Twice: a failed look-up leaves nothing behind that changes the next one.
		for (int i = 0; i < 2; i++)
		{
			std::string error;
			EXPECT_EQ(pkg->TryGetObjectByRef(c.Ref, error), nullptr);
			EXPECT_EQ(error, c.Message);
			EXPECT_EQ(ErrorOf([&] { pkg->GetObjectByRef(c.Ref); }), c.Message);
			EXPECT_EQ(Manager().DelayedLoadDepth, 0);
			EXPECT_EQ(Manager().ExportCreationDepth, 0);
		}
	}
	std::string error;
	EXPECT_EQ(Manager().TryGetPackage(NameString("Absent"), error), nullptr);
	EXPECT_EQ(error, "Could not find package Absent");
	EXPECT_EQ(Manager().LoadedPackages.count(NameString("Absent")), 0u);
	EXPECT_EQ(Manager().FindClass(NameString("Absent.Gone")), nullptr);

	// Other failures still raise; what is there resolves with no error.
	error.clear();
	EXPECT_EQ(ErrorOf([&] { pkg->TryGetObjectByRef(static_cast<int32_t>(pkg->ExportTable.size()) + 1, error); }), "Invalid object reference");
	EXPECT_EQ(error, "");
	UObject* loaded = pkg->TryGetObjectByRef(fine, error);
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(error, "");
	EXPECT_EQ(loaded, pkg->GetObjectByRef(fine));
	EXPECT_NE(Manager().FindClass(NameString("User.Good")), nullptr);
}

// An export made on demand, outside any load, looks up its class, outer or base: when that fails (a package
// that is missing, a reference past the table), the error names the export and its package, as a failed
// load does; a look-up in another package names that package's export. So do a load on first use and a
// class search that meets a missing package.
TEST_F(LoadingTest, ErrorsOfExportsMadeOnDemandNameTheExportAndPackage)
{
	ScriptPackageBuilder lib;
	lib.AddObject(lib.ClassImport("Nowhere", "Gone"), "Stranded");
	Save(lib, "Lib");
	ScriptPackageBuilder user;
	int32_t object = user.ClassImport("Core", "Object");
	int32_t pointer = user.AddClass("Pointer", object, { { "ObjectProperty", "Look", 1, 0, { object } } });
	int32_t orphan = user.AddObject(user.ClassImport("Nowhere", "Gone"), "Orphan");
	int32_t viaLib = user.AddObject(object, "ViaLib", {}, user.B.AddImport("Nowhere", "Gone", user.PackageImport("Lib"), "Stranded"));
	int32_t strayOuter = user.B.AddExport(object, 0, 999, "StrayOuter");
	int32_t strayBase = user.AddClass("StrayBase", 999, {});
	int32_t strayClass = user.B.AddExport(999, 0, 0, "StrayClass");
	int32_t strayValue = user.AddObject(pointer, "StrayValue", [](TaggedPropertyWriter& tags) { tags.Object("Look", 999); });
	int32_t cut = user.AddObject(pointer, "Cut", [object](TaggedPropertyWriter& tags) { tags.Object("Look", object); });
	user.B.Export(cut).Data.resize(2);
	Save(user, "User");
	Package* pkg = Manager().GetPackage(NameString("User"));

	const struct
	{
		int32_t Ref;
		const char* Message;
	} cases[] = {
		{ orphan, "Could not find package Nowhere (loading Gone Orphan of package User)" },
		{ viaLib, "Could not find package Nowhere (loading Gone Stranded of package Lib)" },
		{ strayOuter, "Invalid object reference (loading Object StrayOuter of package User)" },
		{ strayBase, "Invalid object reference (loading Class StrayBase of package User)" },
		{ strayClass, "Invalid object reference (loading StrayClass of package User)" },
		{ strayValue, "Invalid object reference (loading Pointer StrayValue of package User)" },
		{ cut, "Unexpected end of file (loading Pointer Cut of package User)" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Message);
		EXPECT_EQ(ErrorOf([&] { pkg->GetObjectByRef(c.Ref); }), c.Message);
		EXPECT_EQ(Manager().DelayedLoadDepth, 0);
		EXPECT_EQ(Manager().ExportCreationDepth, 0);
	}
	// The search for a class resolves each candidate's class: the import names no package of the folder.
	EXPECT_EQ(ErrorOf([&] { pkg->GetUObject(NameString("Pointer"), NameString("Orphan")); }),
		"Could not find package Nowhere (loading Class Nowhere.Gone imported by package User)");
}

// A value naming an object of a missing package ends its object's load where raising the error did, in
// the look-up that raises and the one that does not: nothing after the value is read, in the tag list or in
// the struct holding it.
TEST_F(LoadingTest, AValueOfAMissingPackageEndsTheLoadWhereARaiseWould)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t far = pkg.GroupImport("FarAway", "Grp", "Object", "Thing");
	int32_t first = static_cast<int32_t>(pkg.B.Exports.size());
	int32_t pair = first + 7; // after the class and its five members
	int32_t pointer = pkg.AddClass("Pointer", object, {
		{ "IntProperty", "Before" },
		{ "ObjectProperty", "Look", 1, 0, { object } },
		{ "IntProperty", "After" },
		{ "StructProperty", "Pair", 1, 0, { pair } },
		{ "IntProperty", "Tail" },
	});
	ASSERT_EQ(pkg.AddStruct(pointer, "Pair", { { "IntProperty", "A" }, { "ObjectProperty", "O", 1, 0, { object } }, { "IntProperty", "B" } }), pair);
	int32_t plain = pkg.AddObject(pointer, "Plain", [&](TaggedPropertyWriter& tags) {
		tags.Int("Before", 1);
		tags.Object("Look", far);
		tags.Int("After", 2);
	});
	ByteWriter value;
	value.I32(1);
	value.Index(far);
	value.I32(2);
	int32_t inStruct = pkg.AddObject(pointer, "InStruct", [&](TaggedPropertyWriter& tags) {
		tags.Struct("Pair", "Pair", value.Bytes);
		tags.Int("Tail", 3);
	});
	Save(pkg, "TestPkg");

	for (bool raising : { false, true })
	{
		SCOPED_TRACE(raising ? "raising" : "not raising");
		Packages.reset();
		Package* package = Manager().GetPackage(NameString("TestPkg"));
		for (auto [ref, name] : { std::pair{ plain, "Plain" }, std::pair{ inStruct, "InStruct" } })
		{
			std::string error;
			if (raising)
				error = ErrorOf([&] { package->GetObjectByRef(ref); });
			else
				EXPECT_EQ(package->TryGetObjectByRef(ref, error), nullptr);
			EXPECT_EQ(error, std::string("Could not find package FarAway (loading Pointer ") + name + " of package TestPkg)");
			EXPECT_EQ(Manager().DelayedLoadDepth, 0);
		}
		UObject* first = package->ExportObjects[static_cast<size_t>(plain - 1)];
		UObject* second = package->ExportObjects[static_cast<size_t>(inStruct - 1)];
		ASSERT_TRUE(first && second);
		EXPECT_TRUE(first->LoadFailed && second->LoadFailed);
		EXPECT_EQ(first->LoadError, "Could not find package FarAway (loading Pointer Plain of package TestPkg)");
		EXPECT_EQ(first->GetInt(NameString("Before")), 1);
		EXPECT_EQ(first->GetInt(NameString("After")), 0);
		UProperty* pairValue = second->FindProperty(NameString("Pair"));
		EXPECT_EQ(pairValue->GetValueText(second->PropertyData.ValuePtr(pairValue, 0)), "(A=1, O=None, B=0)");
		EXPECT_EQ(second->GetInt(NameString("Tail")), 0);
		EXPECT_EQ(first->UnreadBytes + second->UnreadBytes, 0);
		// Both give the failed load's message afterwards.
		EXPECT_EQ(ErrorOf([&] { package->GetObjectByRef(plain); }), "Object Plain is unusable: its load failed: Could not find package FarAway (loading Pointer Plain of package TestPkg)");
	}
}

TEST_F(LoadingTest, CyclicClassChainsRaiseAClearError)
{
	struct Case
	{
		const char* Name;
		std::function<void(ScriptPackageBuilder&)> Build;
	};
	const Case cases[] = {
		{ "self", [](ScriptPackageBuilder& pkg) { pkg.B.Export(pkg.AddClass("Loop", 0, {})).Super = 1; } },
		{ "pair", [](ScriptPackageBuilder& pkg) {
			int32_t a = pkg.AddClass("Loop", 0, {});
			int32_t b = pkg.AddClass("LoopB", a, {});
			pkg.B.Export(a).Super = b;
		} },
		{ "object of itself", [](ScriptPackageBuilder& pkg) { pkg.B.AddExport(1, 0, 0, "Loop"); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		ScriptPackageBuilder pkg;
		c.Build(pkg);
		Save(pkg, "Cyclic");
		Packages.reset();
		Package* package = Manager().GetPackage(NameString("Cyclic"));
		EXPECT_EQ(ErrorOf([&] { package->GetObjectByRef(1); }), "Cyclic class or base class chain at Cyclic.Loop");
		EXPECT_EQ(Manager().DelayedLoadDepth, 0);
	}
}

// A damaged package whose objects lie in a chain of 3,000 outers and whose class loops: every object is
// refused with the one message the loop was given, named once (naming the loop's class walks the whole
// chain; done again for every object, and with the name grown outer by outer, this took minutes).
TEST_F(LoadingTest, ALoopBehindALongOuterChainIsRefusedAtTheCostOfALoad)
{
	constexpr int32_t Links = 3000;
	ScriptPackageBuilder pkg;
	int32_t loop = pkg.AddClass("Loop", 0, {});
	int32_t loopB = pkg.AddClass("LoopB", loop, {});
	pkg.B.Export(loop).Super = loopB;
	int32_t first = 0;
	for (int32_t i = 0; i < Links; i++)
	{
		int32_t link = pkg.B.AddExport(loop, 0, 0, "Link" + std::to_string(i));
		if (i == 0)
			first = link;
		else
			pkg.B.Export(link - 1).Outer = link;
	}
	pkg.B.Export(loop).Outer = first;
	Save(pkg, "Cyclic");
	Package* package = Manager().GetPackage(NameString("Cyclic"));

	std::string chain = "Cyclic";
	for (int32_t i = Links - 1; i >= 0; i--)
		chain += ".Link" + std::to_string(i);
	const std::string expected = "Cyclic class or base class chain at " + chain + ".Loop";
	// The errors' native call stacks are not read here.
	Exception::CallstackUnread unread;
	for (int32_t i = 0; i < Links; i++)
		ASSERT_EQ(ErrorOf([&] { package->GetObjectByRef(first + i); }), expected) << i;
	EXPECT_EQ(ErrorOf([&] { package->GetObjectByRef(loopB); }), expected);
	EXPECT_EQ(Manager().DelayedLoadDepth, 0);
}

TEST_F(LoadingTest, AFailedLoadMarksTheObject)
{
	ScriptPackageBuilder pkg = BuildTestPkg();
	// Thing0's data ends inside its first tag.
	BuilderExportEntry& thing0 = pkg.B.Exports.back();
	ASSERT_EQ(pkg.B.Names[thing0.ObjectName].Text, "Thing0");
	thing0.Data.resize(2);
	Save(pkg, "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));
	EXPECT_EQ(ErrorOf([&] { package->GetUObject(NameString("Thing"), NameString("Thing0")); }), "Unexpected end of file (loading Thing Thing0 of package TestPkg)");
	EXPECT_EQ(Manager().DelayedLoadDepth, 0);
	std::string again = "Object Thing0 is unusable: its load failed: Unexpected end of file (loading Thing Thing0 of package TestPkg)";
	EXPECT_EQ(ErrorOf([&] { package->GetUObject(NameString("Thing"), NameString("Thing0")); }), again);
	// The class is not affected.
	EXPECT_EQ(package->GetClass(NameString("Thing"))->GetInt(NameString("Health")), 100);
}

TEST_F(LoadingTest, FindObjectRefResolvesOnlyTheClassesOfMatchingExports)
{
	ScriptPackageBuilder pkg = BuildTestPkg();
	// An object whose class is damaged: it is never touched by searches for other names.
	int32_t broken = pkg.AddClass("Broken", pkg.ClassImport("Core", "Object"), {});
	pkg.B.Export(broken).Data.resize(1);
	pkg.AddObject(broken, "Other");
	Save(pkg, "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));
	EXPECT_NE(package->GetUObject(NameString("Object"), NameString("Thing0")), nullptr);
	EXPECT_EQ(package->ExportObjects[broken - 1], nullptr);
	// Derived classes match a search for a base class; the table name alone decides for the class itself.
	EXPECT_NE(package->FindObjectRef(NameString("Thing"), NameString("Thing0"), NameString(), true), 0);
	EXPECT_EQ(package->FindObjectRef(NameString("Texture"), NameString("Thing0"), NameString(), true), 0);
	EXPECT_EQ(package->FindObjectRef(NameString("Class"), NameString("Thing0"), NameString(), true), 0);
}

// Look-ups by name give the first export of the name, in table order, that matches; an export whose name
// index is damaged stops a look-up that reaches it, as a walk over the table would.
TEST_F(LoadingTest, LookUpsByNameFindTheFirstMatchAndStopAtDamagedNames)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t first = pkg.AddClass("First", object, {});
	int32_t second = pkg.AddClass("Second", object, {});
	int32_t twinA = pkg.AddObject(first, "Twin");
	int32_t twinB = pkg.AddObject(second, "Twin");
	int32_t damaged = pkg.AddObject(first, "Damaged");
	pkg.AddObject(second, "Late");
	pkg.B.Export(damaged).ObjectName = 999;
	Save(pkg, "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));

	EXPECT_EQ(package->FindObjectRef(NameString("Object"), NameString("Twin"), NameString(), true), twinA);
	EXPECT_EQ(package->FindObjectRef(NameString("Second"), NameString("Twin"), NameString(), true), twinB);
	EXPECT_EQ(package->FindObjectRef(NameString("first"), NameString("TWIN"), NameString(), true), twinA);
	EXPECT_EQ(ErrorOf([&] { package->FindObjectRef(NameString("Object"), NameString("Late"), NameString(), true); }),
		"Name index out of bounds!: TestPkg");
	EXPECT_EQ(ErrorOf([&] { package->FindObjectRef(NameString("Object"), NameString("Nowhere"), NameString(), true); }),
		"Name index out of bounds!: TestPkg");
}

// Look-ups by class, name and group are answered again from what the tables gave before: a changed table
// (one grown, or one changed in place and said so) gives its own answers from then on.
TEST_F(LoadingTest, RepeatedLookUpsFollowTheTables)
{
	ScriptPackageBuilder pkg;
	int32_t object = pkg.ClassImport("Core", "Object");
	int32_t first = pkg.AddClass("First", object, {});
	int32_t second = pkg.AddClass("Second", object, {});
	int32_t twin = pkg.AddObject(first, "Twin");
	int32_t other = pkg.AddObject(second, "Other");
	pkg.B.AddName("Later");
	Save(pkg, "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));
	auto find = [&](const char* cls, const char* name) { return package->FindObjectRef(NameString(cls), NameString(name), NameString(), false); };

	for (int round = 0; round < 2; round++)
	{
		EXPECT_EQ(find("First", "Twin"), twin);
		EXPECT_EQ(find("Second", "Twin"), 0);
		EXPECT_EQ(find("First", "Later"), 0);
		EXPECT_EQ(package->FindObjectRef(NameString("First"), NameString("Twin"), NameString("Other"), false), 0);
		EXPECT_EQ(package->FindObjectRef(NameString("First"), NameString("Twin"), NameString("Other"), true), twin);
	}

	// An export added to the table, and one renamed in place: both found, neither old answer kept.
	ExportTableEntry added = package->ExportTable[static_cast<size_t>(twin - 1)];
	added.ObjectName = package->FindNameIndex(NameString("Later"));
	package->ExportTable.push_back(added);
	EXPECT_EQ(find("First", "Later"), static_cast<int32_t>(package->ExportTable.size()));
	package->ExportTable[static_cast<size_t>(other - 1)].ObjectName = package->FindNameIndex(NameString("Twin"));
	package->ExportTable[static_cast<size_t>(twin - 1)].ObjectName = package->FindNameIndex(NameString("Other"));
	package->InvalidateIndex();
	EXPECT_EQ(find("First", "Twin"), 0);
	EXPECT_EQ(find("Second", "Twin"), other);
	EXPECT_EQ(find("First", "Other"), twin);
}

TEST_F(LoadingTest, GroupsSelectExportsByTheirOuters)
{
	Package* core = Manager().GetPackage(NameString("Core"));
	NameString vector("Vector");
	EXPECT_EQ(core->FindObjectRef(NameString("Struct"), vector, NameString(), false), 0);
	EXPECT_NE(core->FindObjectRef(NameString("Struct"), vector, NameString("object"), false), 0);
	EXPECT_NE(core->FindObjectRef(NameString("Struct"), vector, NameString(), true), 0);
	UStruct* loaded = UObject::Cast<UStruct>(core->GetUObject(NameString("Struct"), vector));
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(loaded->StructSize, 12u);
	EXPECT_EQ(loaded->Properties.size(), 3u);
}

TEST_F(LoadingTest, DelayedLoadsRunNewestFirstAndRestoreTheDepth)
{
	ScriptPackageBuilder pkg = BuildTestPkg();
	int32_t thing = 1; // the class Thing
	int32_t a = pkg.AddObject(thing, "A", [](TaggedPropertyWriter& tags) { tags.Int("UnknownA", 1); });
	int32_t b = pkg.AddObject(thing, "B", [](TaggedPropertyWriter& tags) { tags.Int("UnknownB", 1); });
	int32_t broken = pkg.AddObject(thing, "Broken");
	pkg.B.Export(broken).Data = { 0x7F };
	Save(pkg, "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));

	// References resolved while loads are under way only queue the objects.
	Manager().DelayedLoadDepth = 1;
	UObject* objectA = package->GetObjectByRef(a);
	UObject* objectB = package->GetObjectByRef(b);
	EXPECT_TRUE(objectA->DelayLoad);
	Manager().DelayedLoadDepth = 0;

	std::vector<std::string> order;
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { order.push_back(line.Text); };
	Manager().LoadDelayedObjects();
	Logger::Get().LineCallback = nullptr;
	EXPECT_EQ(order, (std::vector<std::string> { "Skipping unknown property UnknownB", "Skipping unknown property UnknownA" }));
	EXPECT_FALSE(objectB->DelayLoad);
	EXPECT_TRUE(Manager().DelayedLoads.empty());

	// A failing load leaves what is still queued in the queue and the depth as it was.
	package->ExportObjects[a - 1] = nullptr;
	Manager().DelayedLoadDepth = 1;
	UObject* again = package->GetObjectByRef(a);
	package->GetObjectByRef(broken);
	Manager().DelayedLoadDepth = 0;
	EXPECT_EQ(ErrorOf([&] { Manager().LoadDelayedObjects(); }), "Unexpected end of file (loading Thing Broken of package TestPkg)");
	EXPECT_EQ(Manager().DelayedLoadDepth, 0);
	ASSERT_EQ(Manager().DelayedLoads.size(), 1u);
	EXPECT_EQ(Manager().DelayedLoads.back(), again);
	Manager().LoadDelayedObjects();
	EXPECT_FALSE(again->DelayLoad);
}

TEST_F(LoadingTest, ClassesIndexTheirStatesAndFunctions)
{
	ScriptPackageBuilder pkg;
	pkg.AddClass("Actorish", pkg.ClassImport("Core", "Object"), {
		{ "Function", "Touch" },
		{ "State", "Idle", 1, 0x2 },
		{ "IntProperty", "Count" },
		{ "Function", "Touch", 1, 0x400 },
	});
	Save(pkg, "TestPkg");
	UClass* cls = Manager().GetPackage(NameString("TestPkg"))->GetClass(NameString("Actorish"));
	ASSERT_NE(cls, nullptr);
	ASSERT_EQ(cls->FunctionsByName.size(), 1u);
	UFunction* touch = cls->FunctionsByName.begin()->second;
	// The later of two functions of one name wins; a native function is bound to its class.
	EXPECT_EQ(touch->FunctionFlags, 0x400u);
	EXPECT_EQ(touch->DeclaringStruct, cls);
	EXPECT_TRUE(touch->NativeLocals);
	EXPECT_EQ(cls->Functions.size(), 1u);
	ASSERT_EQ(cls->StatesByName.count(NameString("Idle")), 1u);
	EXPECT_EQ(cls->StatesByName[NameString("Idle")]->StateFlags, 0x2u);
	// Members other than properties do not enter the layout.
	EXPECT_EQ(cls->Properties.size(), 6u);
	EXPECT_EQ(cls->StatesByName[NameString("Idle")]->OuterStruct, cls);
}

TEST_F(LoadingTest, OldPackagesCarryTheirExtraClassFields)
{
	ScriptPackageBuilder pkg(61);
	pkg.AddClass("Old", pkg.ClassImport("Core", "Object"), { { "IntProperty", "Value", 1, 0x20 | 0x40 | 0x80000 }, { "Function", "F" } },
		[](TaggedPropertyWriter& tags) { tags.Int("Value", 3); });
	Save(pkg, "OldPkg");
	UClass* cls = Manager().GetPackage(NameString("OldPkg"))->GetClass(NameString("Old"));
	ASSERT_NE(cls, nullptr);
	EXPECT_TRUE(HasAnyFlags(cls->Flags, ObjectFlags(0x00080000)));
	EXPECT_TRUE(HasAnyFlags(cls->Flags, ObjectFlags(0x00000004)));
	EXPECT_TRUE(cls->ClassConfigName.IsNone());
	EXPECT_EQ(cls->GetInt(NameString("Value")), 3);
	EXPECT_EQ(cls->FindProperty(NameString("Value"))->PropertyFlags, 0x20u);
	EXPECT_EQ(cls->FunctionsByName.size(), 1u);
}

TEST_F(LoadingTest, TagsThatDoNotFitTheirProperty)
{
	struct Case
	{
		const char* Name;
		std::function<void(TaggedPropertyWriter&)> Tags;
		const char* Error;
	};
	const std::vector<uint8_t> twelveBytes(12, 0);
	const Case cases[] = {
		{ "index at the array dimension", [](TaggedPropertyWriter& tags) { tags.NameValue("Names", "Beta", 4); },
			"Array property is out of bounds!" },
		{ "struct tag naming an int", [&](TaggedPropertyWriter& tags) { tags.Struct("Health", "Vector", twelveBytes); }, "" },
		{ "struct of another kind", [&](TaggedPropertyWriter& tags) { tags.Struct("Location", "Rotator", twelveBytes); },
			"Encountered struct 'Rotator' does not match expected struct property 'Vector'" },
		{ "value of another type", [](TaggedPropertyWriter& tags) { tags.Float("Health", 1.0f); },
			"Property value does not match property type!" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		ScriptPackageBuilder pkg = BuildTestPkg();
		pkg.AddObject(1, "Odd", c.Tags);
		Save(pkg, "TestPkg");
		Packages.reset();
		UObject* odd = nullptr;
		EXPECT_EQ(ErrorOf([&] { odd = Manager().GetPackage(NameString("TestPkg"))->GetUObject(NameString("Thing"), NameString("Odd")); }),
			*c.Error ? c.Error + std::string(" (loading Thing Odd of package TestPkg)") : "");
		if (odd)
		{
			EXPECT_EQ(odd->GetInt(NameString("Health")), 100);
		}
	}
	EXPECT_TRUE(Logged("Skipping unknown property Health"));
}

TEST_F(LoadingTest, StructsWhoseBaseLeadsBackToThemFail)
{
	ScriptPackageBuilder pkg;
	int32_t outer = pkg.AddClass("Holder", pkg.ClassImport("Core", "Object"), {});
	int32_t a = pkg.AddStruct(outer, "A", { { "IntProperty", "X" } });
	int32_t b = pkg.AddStruct(outer, "B", {});
	// SuperField is the second index of a struct's data (after the empty tag list).
	pkg.B.Export(a).Data[1] = static_cast<uint8_t>(b);
	pkg.B.Export(b).Data[1] = static_cast<uint8_t>(a);
	Save(pkg, "TestPkg");
	Package* package = Manager().GetPackage(NameString("TestPkg"));
	EXPECT_EQ(ErrorOf([&] { package->GetUObject(NameString("Struct"), NameString("A")); }), "The base chain of B runs into itself (loading Struct Holder.B of package TestPkg)");
}

TEST_F(LoadingTest, CutExportDataFailsCleanly)
{
	// Every export of TestPkg cut at every length: loading all objects either works or raises an error.
	const ScriptPackageBuilder original = BuildTestPkg();
	int failures = 0;
	for (size_t i = 0; i < original.B.Exports.size(); i++)
	{
		for (size_t cut = 0; cut < original.B.Exports[i].Data.size(); cut++)
		{
			ScriptPackageBuilder pkg = original;
			pkg.B.Exports[i].Data.resize(cut);
			Save(pkg, "TestPkg");
			Packages.reset();
			try
			{
				Manager().GetPackage(NameString("TestPkg"))->LoadAllObjects();
			}
			catch (const std::exception&)
			{
				failures++;
			}
			EXPECT_EQ(Manager().DelayedLoadDepth, 0);
		}
	}
	EXPECT_GT(failures, 0);
}

// struct PlayerMessage { var string Text; var PlayerMessage Next; var int Count; }, as a real script
// package declares it: the member of its own struct takes no storage, and the struct, its class and the
// objects of the class load with their values; one line says so.
TEST_F(LoadingTest, StructHoldingItselfLoadsWithoutThatMember)
{
	ScriptPackageBuilder pkg;
	int32_t first = static_cast<int32_t>(pkg.B.Exports.size());
	int32_t message = first + 4; // after the class and its two members
	int32_t hud = pkg.AddClass("HudLike", pkg.ClassImport("Core", "Object"), {
		{ "StructProperty", "Messages", 2, 0, { message } },
		{ "IntProperty", "After" },
	});
	ASSERT_EQ(pkg.AddStruct(hud, "PlayerMessage", {
		{ "StrProperty", "Text" },
		{ "StructProperty", "Next", 1, 0, { message } },
		{ "IntProperty", "Count" },
	}), message);
	ByteWriter value;
	value.String("hi", 69);
	value.I32(5);
	pkg.AddObject(hud, "Hud0", [&](TaggedPropertyWriter& tags) {
		tags.Struct("Messages", "PlayerMessage", value.Bytes, 1);
		tags.Int("After", 7);
	});
	Save(pkg, "TestPkg");

	size_t logFrom = Logger::Get().Lines.size();
	Package* package = Manager().GetPackage(NameString("TestPkg"));
	EXPECT_NO_THROW(package->LoadAllObjects());
	UObject* object = package->GetUObject(NameString("HudLike"), NameString("Hud0"));
	ASSERT_NE(object, nullptr);
	UProperty* messages = object->FindProperty(NameString("Messages"));
	EXPECT_EQ(messages->GetValueText(object->PropertyData.ValuePtr(messages, 1)), "(Text=\"hi\", Next=null struct, Count=5)");
	EXPECT_EQ(object->GetInt(NameString("After")), 7);

	UStruct* layout = UObject::Cast<UStruct>(package->GetUObject(NameString("Struct"), NameString("PlayerMessage")));
	ASSERT_EQ(layout->Properties.size(), 3u);
	EXPECT_EQ(layout->Properties[1]->Size(), 0u);
	size_t lines = 0;
	for (size_t i = logFrom; i < Logger::Get().Lines.size(); i++)
		lines += Logger::Get().Lines[i].Text == "Struct PlayerMessage contains itself through property Next: the member takes no storage";
	EXPECT_EQ(lines, 1u);

	// Saved, the member still names its struct, and the package reads back the same.
	TempFolder saved;
	BuildMiniCore().Save(saved.Path("Core.u"));
	PackageWriter(package).WriteAll(saved.Path("TestPkg.u"));
	PackageManager again{ GameLaunchInfo() };
	again.ScanFolder(saved.Root.string(), "*.u");
	UObject* reloaded = again.GetPackage(NameString("TestPkg"))->GetUObject(NameString("HudLike"), NameString("Hud0"));
	ASSERT_NE(reloaded, nullptr);
	UStructProperty* savedMessages = UObject::Cast<UStructProperty>(reloaded->Class->FindLayoutProperty(NameString("Messages")));
	EXPECT_EQ(savedMessages->Struct->Properties[1]->Name.ToString(), "Next");
	EXPECT_EQ(UObject::Cast<UStructProperty>(savedMessages->Struct->Properties[1])->OwnStruct, savedMessages->Struct);
	EXPECT_EQ(savedMessages->GetValueText(reloaded->PropertyData.ValuePtr(savedMessages, 1)), "(Text=\"hi\", Next=null struct, Count=5)");
}
