#include "Support/ScriptPackageBuilder.h"
#include "Package/PackageTestSupport.h"

#include "Package/PackageManager.h"
#include "Package/PackageWriter.h"
#include "Package/PropertyHeader.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"
#include "Support/TagMeanings.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "Utils/File.h"
#include "Utils/Logger.h"
#include "VM/ScriptFixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
	using Property = ScriptPackageBuilder::Property;

	std::vector<uint8_t> Floats(std::initializer_list<float> values)
	{
		ByteWriter out;
		for (float value : values)
			out.Float(value);
		return out.Bytes;
	}

	// RoundPkg: a class with a member of every kind that carries tagged values, a function and a state,
	// a derived class with its own defaults, and objects of both referring to each other, to a class,
	// and to an object of another package.
	ScriptPackageBuilder BuildRoundPkg()
	{
		ScriptPackageBuilder pkg;
		int32_t object = pkg.ClassImport("Core", "Object");
		int32_t vector = pkg.GroupImport("Core", "Object", "Struct", "Vector");
		int32_t thing = pkg.ClassImport("TestPkg", "Thing");
		// The class and its twelve members are exports 1 to 13; the array's element property follows them.
		int32_t inner = 14;
		int32_t base = pkg.AddClass("RoundBase", object, {
			{ "ByteProperty", "RB", 1, 0, { 0 } },
			{ "IntProperty", "RI", 3 },
			{ "BoolProperty", "RFlag" },
			{ "FloatProperty", "RF" },
			{ "ObjectProperty", "RRef", 1, 0, { object } },
			{ "NameProperty", "RN" },
			{ "StrProperty", "RS" },
			{ "StructProperty", "RWhere", 1, 0, { vector } },
			{ "ArrayProperty", "RItems", 1, 0, { inner } },
			{ "ClassProperty", "RKind", 1, 0, { 0, 0 } },
			{ "Function", "RAct", 1, 0x1 },
			{ "State", "RIdle" },
		}, [](TaggedPropertyWriter& tags) {
			tags.Int("RI", 5, 1);
			tags.Str("RS", "base");
		});
		if (pkg.AddLooseProperty(base, { "IntProperty", "ItemsInner" }) != inner)
			throw std::logic_error("RoundPkg: the array's element property is not where its declaration says");
		int32_t derived = pkg.AddClass("RoundDerived", base, { { "IntProperty", "RExtra" } }, [&](TaggedPropertyWriter& tags) {
			tags.Int("RExtra", 9);
			tags.Float("RF", 0.5f);
			tags.Object("RKind", base);
		});
		int32_t second = static_cast<int32_t>(pkg.B.Exports.size()) + 2;
		int32_t first = pkg.AddObject(derived, "RoundObj", [&](TaggedPropertyWriter& tags) {
			tags.Byte("RB", 7);
			tags.Int("RI", -4, 2);
			tags.Bool("RFlag", true);
			tags.Float("RF", 1.25f);
			tags.Object("RRef", second);
			tags.NameValue("RN", "Gamma");
			tags.Str("RS", "hello world");
			tags.Struct("RWhere", "Vector", Floats({ 1.0f, -2.0f, 3.5f }));
			ByteWriter items;
			items.Index(3);
			items.I32(10);
			items.I32(20);
			items.I32(30);
			tags.Tag("RItems", 9, items.Bytes);
			tags.Object("RKind", derived);
			tags.Int("RExtra", 11);
		});
		int32_t secondRef = pkg.AddObject(base, "RoundInner", [&](TaggedPropertyWriter& tags) {
			tags.Object("RRef", first);
			tags.NameValue("RN", "Delta");
		}, first);
		if (secondRef != second)
			throw std::logic_error("RoundPkg: the inner object is not where the first one refers");
		// An object of another package's class, referring to an object there.
		pkg.AddObject(thing, "RoundThing", [&](TaggedPropertyWriter& tags) {
			tags.Int("Health", 3);
			tags.Str("Title", "imported class");
		});
		return pkg;
	}

	std::vector<std::string> ExportNames(const ScriptPackageBuilder& pkg)
	{
		std::vector<std::string> names;
		for (const BuilderExportEntry& entry : pkg.B.Exports)
		{
			const std::string& name = pkg.B.Names[entry.ObjectName].Text;
			if (std::find(names.begin(), names.end(), name) == names.end())
				names.push_back(name);
		}
		return names;
	}

	class SavingTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			BuildMiniCore().Save(In.Path("Core.u"));
			BuildTestPkg().Save(In.Path("TestPkg.u"));
		}

		PackageManager& Manager()
		{
			if (!Packages)
			{
				Packages = std::make_unique<PackageManager>(GameLaunchInfo());
				Packages->ScanFolder(In.Root.string(), "*.u");
			}
			return *Packages;
		}

		Package* Open(const std::string& name) { return Manager().GetPackage(NameString(name)); }

		TempFolder In;
		TempFolder Out;
		std::unique_ptr<PackageManager> Packages;
	};

	// Where the first export data begins: right after the header.
	int32_t FirstDataOffset(Package* file)
	{
		int32_t first = INT32_MAX;
		for (const ExportTableEntry& entry : file->ExportTable)
		{
			if (entry.SerialSize > 0)
				first = std::min(first, entry.SerialOffset);
		}
		return first;
	}

	// The built-in properties are native in the games' own Object class, so they are never saved.
	void MarkBuiltInPropertiesNative(UClass* cls)
	{
		for (const char* name : { "ObjectInternal", "Outer", "ObjectFlags", "Name", "Class" })
			cls->FindProperty(NameString(name))->PropertyFlags |= 0x00001000;
	}

	std::string NameOf(Package* package, int32_t index)
	{
		return package->GetNameEntry(index).Name.ToString();
	}
}

// The acceptance round trip: every object of the packages dumps the same after package-roundtrip, and
// the saved packages load completely.
TEST_F(SavingTest, RoundTripKeepsEveryObjectsValues)
{
	ScriptPackageBuilder round = BuildRoundPkg();
	round.Save(In.Path("RoundPkg.u"));
	ScriptPackageBuilder test = BuildTestPkg();

	for (const char* name : { "Core", "TestPkg", "RoundPkg" })
	{
		ProbeResult saved = RunProbe(VE_PROBE_PATH, { "package-roundtrip", In.Path(std::string(name) + ".u"), Out.Path(std::string(name) + ".u") });
		ASSERT_EQ(saved.ExitCode, 0) << name << ": " << saved.Err;
	}

	std::vector<std::pair<std::string, std::vector<std::string>>> packages = {
		{ "Core", ExportNames(BuildMiniCore()) }, { "TestPkg", ExportNames(test) }, { "RoundPkg", ExportNames(round) } };
	for (const auto& [package, names] : packages)
	{
		for (const std::string& object : names)
		{
			SCOPED_TRACE(package + "." + object);
			ProbeResult before = RunProbe(VE_PROBE_PATH, { "object-dump", In.Root.string(), package, object });
			ProbeResult after = RunProbe(VE_PROBE_PATH, { "object-dump", Out.Root.string(), package, object });
			ASSERT_EQ(before.ExitCode, 0) << before.Err;
			ASSERT_EQ(after.ExitCode, 0) << after.Err;
			EXPECT_EQ(after.Out, before.Out);
		}
	}

	// Everything of the saved packages loads, declarations included.
	PackageManager saved{ GameLaunchInfo() };
	saved.ScanFolder(Out.Root.string(), "*.u");
	Package* reloaded = saved.GetPackage(NameString("RoundPkg"));
	reloaded->LoadAllObjects();
	UClass* base = reloaded->GetClass(NameString("RoundBase"));
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(base->BaseStruct->Name.ToString(), "Object");
	EXPECT_EQ(base->FunctionsByName.count(NameString("RAct")), 1u);
	EXPECT_EQ(base->StatesByName.count(NameString("RIdle")), 1u);
	UClass* derived = reloaded->GetClass(NameString("RoundDerived"));
	ASSERT_NE(derived, nullptr);
	EXPECT_EQ(derived->BaseStruct, base);
	UObject* inner = reloaded->GetUObject(NameString("Object"), NameString("RoundInner"));
	ASSERT_NE(inner, nullptr);
	EXPECT_EQ(inner->GetObject(NameString("Outer")), reloaded->GetUObject(NameString("Object"), NameString("RoundObj")));
}

// The tables of a saved file: None first, only used names, each with the saved flags; a class export
// carries its base class; imports of another package's object come after those of its class and outer.
TEST_F(SavingTest, SavedTablesNameBaseClassesAndImportsInOrder)
{
	BuildRoundPkg().Save(In.Path("RoundPkg.u"));
	Package* package = Open("RoundPkg");
	package->LoadAllObjects();
	PackageWriter writer(package);
	writer.WriteAll(Out.Path("RoundPkg.u"));

	Package* file = OpenPackageFile(Out.Path("RoundPkg.u"), "RoundPkg");
	ASSERT_FALSE(file->NameTable.empty());
	EXPECT_EQ(file->NameTable[0].Name.ToString(), "None");
	std::set<std::string> names;
	for (const NameTableEntry& entry : file->NameTable)
	{
		EXPECT_EQ(entry.Flags, 0x00070010u) << entry.Name.ToString();
		EXPECT_TRUE(names.insert(entry.Name.ToString()).second) << entry.Name.ToString();
	}
	EXPECT_EQ(names.count("Bogus"), 0u);

	// The data starts right after the 64-byte header of a version-69 file.
	EXPECT_EQ(FirstDataOffset(file), 64);

	auto exportNamed = [&](const std::string& name) -> const ExportTableEntry& {
		for (const ExportTableEntry& entry : file->ExportTable)
		{
			if (NameOf(file, entry.ObjectName) == name)
				return entry;
		}
		throw std::runtime_error("no export " + name);
	};
	const ExportTableEntry& base = exportNamed("RoundBase");
	const ExportTableEntry& derived = exportNamed("RoundDerived");
	EXPECT_EQ(base.Class, 0);
	EXPECT_EQ(derived.Class, 0);
	ASSERT_GT(derived.Super, 0);
	EXPECT_EQ(NameOf(file, file->ExportTable[derived.Super - 1].ObjectName), "RoundBase");
	ASSERT_LT(base.Super, 0);
	const ImportTableEntry& object = *file->GetImportEntry(base.Super);
	EXPECT_EQ(NameOf(file, object.ObjectName), "Object");
	EXPECT_EQ(NameOf(file, object.ClassName), "Class");
	const ImportTableEntry& core = *file->GetImportEntry(object.Outer);
	EXPECT_EQ(NameOf(file, core.ClassPackage), "Core");
	EXPECT_EQ(NameOf(file, core.ClassName), "Package");
	EXPECT_EQ(core.Outer, 0);
	EXPECT_EQ(NameOf(file, core.ObjectName), "Core");

	// RoundThing's class is an import of TestPkg; it and its package precede the object's use of them.
	const ExportTableEntry& thing = exportNamed("RoundThing");
	ASSERT_LT(thing.Class, 0);
	const ImportTableEntry& thingClass = *file->GetImportEntry(thing.Class);
	EXPECT_EQ(NameOf(file, thingClass.ObjectName), "Thing");
	ASSERT_LT(thingClass.Outer, 0);
	EXPECT_LT(-thingClass.Outer, -thing.Class);
	EXPECT_EQ(NameOf(file, file->GetImportEntry(thingClass.Outer)->ObjectName), "TestPkg");

	// A group member keeps its outer.
	const ExportTableEntry& inner = exportNamed("RoundInner");
	ASSERT_GT(inner.Outer, 0);
	EXPECT_EQ(NameOf(file, file->ExportTable[inner.Outer - 1].ObjectName), "RoundObj");
}

TEST_F(SavingTest, VersionsBefore68HaveTheShortHeader)
{
	for (int version : { 63, 69 })
	{
		SCOPED_TRACE(version);
		TempFolder folder;
		ScriptPackageBuilder core(version);
		core.AddClass("Object", 0, {
			{ "IntProperty", "ObjectInternal", 6 },
			{ "ObjectProperty", "Outer", 1, 0, { 0 } },
			{ "IntProperty", "ObjectFlags" },
			{ "NameProperty", "Name" },
			{ "ClassProperty", "Class", 1, 0, { 0, 0 } },
		});
		core.AddObject(1, "Plain", [](TaggedPropertyWriter& tags) { tags.Int("ObjectFlags", 4); });
		core.Save(folder.Path("Core.u"));
		PackageManager packages{ GameLaunchInfo() };
		packages.ScanFolder(folder.Root.string(), "*.u");
		Package* package = packages.GetPackage(NameString("Core"));
		package->LoadAllObjects();
		PackageWriter(package).WriteAll(folder.Path("Saved.u"));

		Package* file = OpenPackageFile(folder.Path("Saved.u"), "Core");
		EXPECT_EQ(file->FileVersion, version);
		EXPECT_EQ(FirstDataOffset(file), version >= 68 ? 64 : 44);
	}
}

// An object equal to its class defaults writes no tag; a changed element of a static array writes one
// tag with its index; a property flagged as not saved never appears; run-time objects are written as none.
TEST_F(SavingTest, ObjectDataHoldsOnlyChangedSavedValues)
{
	Package* package = Open("TestPkg");
	UClass* thing = package->GetClass(NameString("Thing"));
	ASSERT_NE(thing, nullptr);
	MarkBuiltInPropertiesNative(thing);
	UObject* plain = package->NewObject(NameString("Plain"), thing, ObjectFlags::NoFlags, true);
	UObject* changed = package->NewObject(NameString("Changed"), thing, ObjectFlags::NoFlags, true);
	NameString* names = static_cast<NameString*>(changed->PropertyData.ValuePtr(changed->FindProperty(NameString("Names")), 2));
	*names = NameString("Omega");
	changed->SetString(NameString("Title"), "kept out");
	changed->FindProperty(NameString("Title"))->PropertyFlags |= 0x00002000;
	UObject* transient = Manager().GetPackage(NameString("Transient"))->NewObject(NameString("RunTime"), thing, ObjectFlags::NoFlags, true);
	plain->SetObject(NameString("Outer"), transient);

	PackageWriter writer(package);
	writer.Write(plain, Out.Path("Plain.u"));
	PackageWriter changedWriter(package);
	changedWriter.Write(changed, Out.Path("Changed.u"));
	changed->FindProperty(NameString("Title"))->PropertyFlags &= ~0x00002000u;

	// The class is entered first, the object second, then what the class's data references.
	Package* plainFile = OpenPackageFile(Out.Path("Plain.u"));
	ASSERT_GE(plainFile->ExportTable.size(), 2u);
	EXPECT_EQ(NameOf(plainFile, plainFile->ExportTable[0].ObjectName), "Thing");
	const ExportTableEntry& plainEntry = plainFile->ExportTable[1];
	EXPECT_EQ(NameOf(plainFile, plainEntry.ObjectName), "Plain");
	EXPECT_EQ(plainEntry.Class, 1);
	EXPECT_EQ(plainEntry.Outer, 0);
	std::unique_ptr<ObjectStream> plainData = plainFile->CreateObjectStream(1);
	EXPECT_EQ(plainEntry.SerialSize, 1);
	EXPECT_TRUE(plainFile->GetNameEntry(plainData->ReadIndex()).Name.IsNone());

	Package* changedFile = OpenPackageFile(Out.Path("Changed.u"));
	std::unique_ptr<ObjectStream> data = changedFile->CreateObjectStream(1);
	NameString tagName;
	PropertyHeader header;
	ASSERT_TRUE(data->ReadPropertyTag(tagName, header));
	EXPECT_EQ(tagName.ToString(), "Names");
	EXPECT_EQ(header.ArrayIndex, 2);
	EXPECT_EQ(changedFile->GetNameEntry(data->ReadIndex()).Name.ToString(), "Omega");
	EXPECT_FALSE(data->ReadPropertyTag(tagName, header));
	EXPECT_EQ(data->BytesLeft(), 0);
}

// Saving over a file keeps the previous one as ".old" and leaves no ".tmp"; the package's tables then
// describe the new file, while a save elsewhere leaves them alone.
TEST_F(SavingTest, SavingOverAFileKeepsTheOldOne)
{
	Package* package = Open("TestPkg");
	std::string path = In.Path("TestPkg.u");
	std::string original = ReadTestFile(path);
	size_t readExports = package->ExportTable.size();

	package->LoadAllObjects();
	PackageWriter elsewhere(package);
	elsewhere.WriteAll(Out.Path("Copy.u"));
	EXPECT_EQ(package->ExportTable.size(), readExports);

	PackageWriter first(package);
	first.WriteAll(path);
	std::string firstSave = ReadTestFile(path);
	EXPECT_EQ(ReadTestFile(path + ".old"), original);
	EXPECT_EQ(FilesIn(In), (std::set<std::string>{ "Core.u", "TestPkg.u", "TestPkg.u.old" }));
	EXPECT_EQ(package->ExportTable.size(), first.ExportTable.size());
	EXPECT_EQ(package->NameTable.size(), first.NameTable.size());
	for (size_t i = 0; i < package->ExportObjects.size(); i++)
		EXPECT_EQ(package->ExportObjects[i]->ExportIndex, static_cast<int32_t>(i));

	// The package reads its own new file: every object still resolves to itself.
	UObject* thing0 = package->GetUObject(NameString("Object"), NameString("Thing0"));
	ASSERT_NE(thing0, nullptr);
	EXPECT_EQ(thing0->GetString(NameString("Title")), "Hello");

	thing0->SetString(NameString("Title"), "Second");
	package->Save(nullptr, ""); // no roots flagged: only the header and tables
	EXPECT_EQ(ReadTestFile(path + ".old"), firstSave);
	EXPECT_EQ(FilesIn(In), (std::set<std::string>{ "Core.u", "TestPkg.u", "TestPkg.u.old" }));
	EXPECT_EQ(OpenPackageFile(path)->ExportTable.size(), 0u);
}

// A save that fails part way leaves the file at the path byte for byte, makes no ".old" and removes the
// temporary file; the error reaches the caller.
TEST_F(SavingTest, FailedSaveLeavesTheOriginalFile)
{
	Package* package = Open("TestPkg");
	std::string path = In.Path("TestPkg.u");
	std::string original = ReadTestFile(path);
	UObject* thing0 = package->GetUObject(NameString("Object"), NameString("Thing0"));
	ASSERT_NE(thing0, nullptr);
	// The export data of the class and its members are written before this value stops the save.
	thing0->SetString(NameString("Title"), std::string(0x100000, 'x'));

	PackageWriter writer(package);
	EXPECT_EQ(ErrorOf([&] { writer.WriteAll(path); }), "ObjectStreamWriter::WriteString: string too long");
	EXPECT_GT(writer.ExportTable[0].SerialSize, 0);
	EXPECT_EQ(ReadTestFile(path), original);
	EXPECT_FALSE(std::filesystem::exists(path + ".old"));
	EXPECT_EQ(FilesIn(In), (std::set<std::string>{ "Core.u", "TestPkg.u" }));
	EXPECT_EQ(package->ExportTable.size(), OpenPackageFile(path)->ExportTable.size());

	// A temporary file that cannot be created fails before anything is touched.
	EXPECT_EQ(ErrorOf([&] { PackageWriter(package).WriteAll(In.Path("Missing/Blocked.u")); }), "Could not create " + In.Path("Missing/Blocked.u"));
	EXPECT_FALSE(std::filesystem::exists(In.Path("Missing")));

	// An object of another package is refused.
	EXPECT_EQ(ErrorOf([&] { package->Save(Open("Core")->GetClass(NameString("Object")), path); }), "Object does not belong to this package");
}

namespace
{
	// CodePkg: a class Coder whose function and state name objects and names. Names and an export the class
	// does not use come first, so a save of the class alone numbers everything lower, and the names' indices
	// take two bytes (64 and up) in the file where the saved ones take one.
	ScriptPackageBuilder BuildCodePkg()
	{
		ScriptPackageBuilder pkg;
		for (int i = 0; i < 70; i++)
			pkg.B.Name("Unused" + std::to_string(i));
		int32_t object = pkg.ClassImport("Core", "Object");
		pkg.AddObject(object, "Spare");
		int32_t coder = static_cast<int32_t>(pkg.B.Exports.size()) + 1;
		int32_t zeta = pkg.B.Name("Zeta");
		int32_t act = pkg.B.Name("Act");
		int32_t begin = pkg.B.Name("Begin");
		ScriptPackageBuilder::Function function{ "Act", StoredScript([&](BytecodeAssembler& a) {
			a.Token(Op::ObjectConst).Object(coder);
			a.Token(Op::ObjectConst).Object(object);
			a.Token(Op::NameConst).Name(zeta);
			a.Token(Op::VirtualFunction).Name(act).EndParms();
			a.Token(Op::Return).Token(Op::Nothing);
		}) };
		ScriptPackageBuilder::State state{ "Waiting", StoredScript([&](BytecodeAssembler& a) {
			a.Token(Op::Stop);
			a.Token(Op::LabelTable).Label(begin, 0).Label(pkg.B.Name("None"), 0xFFFF);
		}) };
		if (pkg.AddClass("Coder", object, {}, {}, 0, { function }, { state }) != coder)
			throw std::logic_error("CodePkg: the class is not where its code refers");
		return pkg;
	}

	const char* const CoderCode[] = { "Coder.Act", "Coder.Waiting" };

	// The bytecode dumps of Coder's code in the packages of folder.
	std::vector<std::string> DumpCoderCode(const TempFolder& folder)
	{
		std::vector<std::string> dumps;
		for (const char* code : CoderCode)
		{
			ProbeResult dump = RunProbe(VE_PROBE_PATH, { "bytecode-dump", folder.Root.string(), "CodePkg", code });
			EXPECT_EQ(dump.ExitCode, 0) << code << ": " << dump.Err;
			dumps.push_back(dump.Out);
		}
		return dumps;
	}
}

// Code refers to objects and names by the indices of the file it was read from. A save numbers the
// tables anew, so the saved code must reach the same objects and names through the new indices.
TEST_F(SavingTest, SavedCodeRefersToTheSameObjectsAndNames)
{
	BuildCodePkg().Save(In.Path("CodePkg.u"));

	Package* package = Open("CodePkg");
	UClass* cls = package->GetClass(NameString("Coder"));
	ASSERT_NE(cls, nullptr);
	PackageWriter writer(package);
	writer.Write(cls, Out.Path("CodePkg.u"));
	std::filesystem::copy_file(In.Path("Core.u"), Out.Path("Core.u"));

	// The tables did move: the class is the first export, Zeta has a one-byte index.
	Package* file = OpenPackageFile(Out.Path("CodePkg.u"), "CodePkg");
	ASSERT_FALSE(file->ExportTable.empty());
	EXPECT_EQ(NameOf(file, file->ExportTable[0].ObjectName), "Coder");
	EXPECT_LT(writer.GetNameIndex(NameString("Zeta")), 64);

	EXPECT_EQ(DumpCoderCode(Out), DumpCoderCode(In));
	ProbeResult actDump = RunProbe(VE_PROBE_PATH, { "bytecode-dump", Out.Root.string(), "CodePkg", "Coder.Act" });
	EXPECT_NE(actDump.Out.find("Zeta"), std::string::npos) << actDump.Out;
	EXPECT_NE(actDump.Out.find("VirtualFunction @15 Act"), std::string::npos) << actDump.Out;
	EXPECT_NE(actDump.Out.find("Coder"), std::string::npos) << actDump.Out;
	ProbeResult waiting = RunProbe(VE_PROBE_PATH, { "bytecode-dump", Out.Root.string(), "CodePkg", "Coder.Waiting" });
	EXPECT_NE(waiting.Out.find("LabelTable @1 Begin=0"), std::string::npos) << waiting.Out;
}

// A package saved over its own file takes over the new tables, and its code moves with them: a second
// save in the same session still writes code that reaches the same objects and names, and so does a
// save of the whole package.
TEST_F(SavingTest, CodeFollowsTheTablesOfItsOwnSavedFile)
{
	BuildCodePkg().Save(In.Path("CodePkg.u"));
	std::vector<std::string> original = DumpCoderCode(In);

	Package* package = Open("CodePkg");
	UClass* cls = package->GetClass(NameString("Coder"));
	ASSERT_NE(cls, nullptr);
	ASSERT_TRUE(cls->FunctionsByName.count(NameString("Act")));
	UStruct* act = cls->FunctionsByName[NameString("Act")];
	Array<uint8_t> readScript = act->Script;
	PackageWriter(package).Write(cls, In.Path("CodePkg.u"));
	EXPECT_EQ(DumpCoderCode(In), original);

	// The in-memory code now holds the new indices, and its package form is what the file holds.
	EXPECT_NE(act->Script, readScript);
	EXPECT_LT(act->PackageScript.size(), act->Script.size());
	EXPECT_NE(ReadTestFile(In.Path("CodePkg.u")).find(std::string(act->PackageScript.begin(), act->PackageScript.end())), std::string::npos);

	PackageWriter(package).Write(cls, Out.Path("CodePkg.u"));
	std::filesystem::copy_file(In.Path("Core.u"), Out.Path("Core.u"));
	EXPECT_EQ(DumpCoderCode(Out), original);

	PackageWriter(package).WriteAll(In.Path("CodePkg.u"));
	EXPECT_EQ(DumpCoderCode(In), original);
	PackageWriter(package).WriteAll(Out.Path("CodePkg.u"));
	EXPECT_EQ(DumpCoderCode(Out), original);
}

namespace
{
	// Saves package to path again and again in a child process; exits 0 when every save went through.
	pid_t SaveRepeatedlyInAChild(Package* package, const std::string& path, int count)
	{
		pid_t child = fork();
		if (child == 0)
		{
			int status = 0;
			for (int i = 0; i < count && status == 0; i++)
			{
				if (!ErrorOf([&] { PackageWriter(package).WriteAll(path); }).empty())
					status = 1;
			}
			_exit(status);
		}
		return child;
	}
}

// Two packages of one stem saved into one folder at the same time each get their own temporary file, and
// a file that happens to carry a temporary-looking name is left alone.
TEST_F(SavingTest, SavesBesideEachOtherAndBesideStrayFilesKeepToTheirOwnFiles)
{
	Package* code = Open("TestPkg");
	Package* core = Open("Core");
	code->LoadAllObjects();
	core->LoadAllObjects();
	PackageWriter(code).WriteAll(Out.Path("Code.u"));
	PackageWriter(core).WriteAll(Out.Path("Core.u"));
	const std::string expectedU = ReadTestFile(Out.Path("Code.u"));
	const std::string expectedUtx = ReadTestFile(Out.Path("Core.u"));
	ASSERT_NE(expectedU, expectedUtx);

	TempFolder same;
	for (const char* stray : { "Same.tmp", "Same.u.tmp", "Same.utx.tmp" })
		WriteTestFile(same.Path(stray), std::string("bystander ") + stray);
	pid_t child = SaveRepeatedlyInAChild(core, same.Path("Same.utx"), 30);
	ASSERT_GT(child, 0);
	std::string parentError;
	for (int i = 0; i < 30 && parentError.empty(); i++)
		parentError = ErrorOf([&] { PackageWriter(code).WriteAll(same.Path("Same.u")); });
	int status = -1;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_EQ(parentError, "");
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

	EXPECT_EQ(ReadTestFile(same.Path("Same.u")), expectedU);
	EXPECT_EQ(ReadTestFile(same.Path("Same.utx")), expectedUtx);
	for (const char* stray : { "Same.tmp", "Same.u.tmp", "Same.utx.tmp" })
		EXPECT_EQ(ReadTestFile(same.Path(stray)), std::string("bystander ") + stray);
	EXPECT_EQ(FilesIn(same), (std::set<std::string>{ "Same.tmp", "Same.u", "Same.u.old", "Same.u.tmp", "Same.utx",
		"Same.utx.old", "Same.utx.tmp" }));
}

namespace
{
	// Runs in a death-test child limited to small files: the save's error goes to the standard error.
	void SaveBeyondFileSizeLimit(Package* package, const std::string& path)
	{
		signal(SIGXFSZ, SIG_IGN);
		rlimit limit;
		getrlimit(RLIMIT_FSIZE, &limit);
		rlim_t unlimited = limit.rlim_cur;
		limit.rlim_cur = 512;
		setrlimit(RLIMIT_FSIZE, &limit);
		std::string error = ErrorOf([&] { PackageWriter(package).WriteAll(path); });
		// The error is told where files may grow again.
		limit.rlim_cur = unlimited;
		setrlimit(RLIMIT_FSIZE, &limit);
		std::fprintf(stderr, "[%s]\n", error.c_str());
		_exit(3);
	}
}

TEST_F(SavingTest, AWriteErrorNamesTheFileAndTheReason)
{
	Package* package = Open("TestPkg");
	package->LoadAllObjects();
	std::string path = In.Path("TestPkg.u");
	std::string original = ReadTestFile(path);
	ASSERT_GT(original.size(), 512u);
	EXPECT_EXIT(SaveBeyondFileSizeLimit(package, path), ::testing::ExitedWithCode(3), "\\[Could not write [^ ]*/TestPkg\\.u: File too large\\]");
	EXPECT_EQ(ReadTestFile(path), original);
	EXPECT_EQ(FilesIn(In), (std::set<std::string>{ "Core.u", "TestPkg.u" }));
}

namespace
{
	// TeamPkg: a class and an object whose tagged values name properties the class no longer has, in the
	// forms a tag can take (a long size field for a short value, a struct, an array index, a bool).
	ScriptPackageBuilder BuildTeamPkg()
	{
		ScriptPackageBuilder pkg;
		int32_t object = pkg.ClassImport("Core", "Object");
		int32_t vector = pkg.GroupImport("Core", "Object", "Struct", "Vector");
		int32_t team = pkg.AddClass("Teamed", object, { { "IntProperty", "Health" }, { "StrProperty", "Title" }, { "StructProperty", "Where", 1, 0, { vector } } },
			[](TaggedPropertyWriter& tags) {
				tags.Int("Health", 50);
				tags.Int("OldDefault", 9);
			});
		pkg.AddObject(team, "Teamed0", [](TaggedPropertyWriter& tags) {
			tags.Int("Team", 1, 0);
			tags.Int("Health", 3);
			tags.Tag("Rank", 2, { 4, 0, 0, 0 }, 0, "", 5);
			tags.Struct("Spot", "Vector", Floats({ 1.0f, 2.0f, 3.0f }), 2);
			tags.Str("Title", "kept");
			tags.Bool("bVeteran", true, false);
			tags.NameValue("Squad", "Alpha");
		});
		return pkg;
	}

	// The tags of an export's tagged values in file order, each as its name's text followed by its bytes
	// after the name index (a struct's name again as text): the bytes as read, whatever the name table.
	std::vector<std::string> RawTagsOf(Package* file, const std::string& objectName)
	{
		std::unique_ptr<ObjectStream> data = ExportDataNamed(file, objectName);
		if (!data)
			return { "no export " + objectName };
		std::vector<std::string> tags;
		NameString name;
		PropertyHeader header;
		while (true)
		{
			int64_t start = data->Tell();
			if (!data->ReadPropertyTag(name, header))
				break;
			if (header.Type != PropertyTagBool)
				data->Skip(header.Size);
			int64_t end = data->Tell();
			data->Seek(start);
			std::string tag = data->ReadName().ToString() + ":";
			uint8_t info = data->ReadUInt8();
			tag += std::to_string(info);
			if ((info & 0x0F) == PropertyTagStruct)
				tag += ":" + data->ReadName().ToString();
			while (data->Tell() < end)
				tag += " " + std::to_string(data->ReadUInt8());
			tags.push_back(tag);
		}
		return tags;
	}
}

// Values the class has no property for are written back as they were read, in their place: their bytes,
// and a name by the name it is.
TEST_F(SavingTest, UnknownTaggedValuesAreSavedAsRead)
{
	BuildTeamPkg().Save(In.Path("TeamPkg.u"));
	Package* original = OpenPackageFile(In.Path("TeamPkg.u"), "TeamPkg");
	std::vector<std::string> tags = RawTagsOf(original, "Teamed0");
	ASSERT_EQ(tags.size(), 7u);
	const std::map<std::string, std::string> forms { { "Vector", "iii" } };
	std::vector<std::string> meanings = TagMeaningsOf(original, "Teamed0", forms);

	Package* package = Open("TeamPkg");
	UObject* teamed = package->GetUObject(NameString("Teamed"), NameString("Teamed0"));
	ASSERT_NE(teamed, nullptr);
	EXPECT_EQ(teamed->GetInt(NameString("Health")), 3);
	MarkBuiltInPropertiesNative(teamed->Class);
	package->LoadAllObjects();
	PackageWriter(package).WriteAll(Out.Path("TeamPkg.u"));
	Package* saved = OpenPackageFile(Out.Path("TeamPkg.u"), "TeamPkg");
	EXPECT_EQ(TagMeaningsOf(saved, "Teamed0", forms), meanings);
	// Every tag but the name's (whose index is the new table's) as it was, long size field and all.
	std::vector<std::string> raw = RawTagsOf(saved, "Teamed0");
	ASSERT_EQ(raw.size(), tags.size());
	for (size_t i = 0; i + 1 < tags.size(); i++)
		EXPECT_EQ(raw[i], tags[i]);
	EXPECT_EQ(raw.back().rfind("Squad:6 ", 0), 0u);
	// The class's defaults keep theirs too.
	bool oldDefault = false;
	for (const NameTableEntry& entry : saved->NameTable)
		oldDefault = oldDefault || entry.Name.ToString() == "OldDefault";
	EXPECT_TRUE(oldDefault);

	// Saved again from the saved file: the same file.
	PackageManager second{ GameLaunchInfo() };
	std::filesystem::copy_file(In.Path("Core.u"), Out.Path("Core.u"));
	second.ScanFolder(Out.Root.string(), "*.u");
	Package* again = second.GetPackage(NameString("TeamPkg"));
	again->LoadAllObjects();
	MarkBuiltInPropertiesNative(again->GetClass(NameString("Teamed")));
	PackageWriter(again).WriteAll(Out.Path("Again.u"));
	EXPECT_EQ(ReadTestFile(Out.Path("Again.u")), ReadTestFile(Out.Path("TeamPkg.u")));
}

namespace
{
	// LostPkg: objects whose tagged values name properties their class no longer has, one of each kind a
	// value can be, with the imports they name used by nothing else. The class knows the struct Badge
	// (a name and an int) through a property of its own.
	ScriptPackageBuilder BuildLostPkg()
	{
		ScriptPackageBuilder pkg;
		int32_t object = pkg.ClassImport("Core", "Object");
		int32_t boom = pkg.GroupImport("FarSounds", "Blasts", "Sound", "Boom");
		int32_t hiss = pkg.GroupImport("FarSounds", "Blasts", "Sound", "Hiss");
		int32_t roar = pkg.GroupImport("FarSounds", "Blasts", "Sound", "Roar");
		int32_t first = static_cast<int32_t>(pkg.B.Exports.size());
		int32_t badge = first + 4; // after the class and its two members
		int32_t lost = pkg.AddClass("Lost", object, { { "IntProperty", "Health" }, { "StructProperty", "Known", 1, 0, { badge } } });
		if (pkg.AddStruct(lost, "Badge", { { "NameProperty", "Rank" }, { "IntProperty", "Level" } }) != badge)
			throw std::logic_error("LostPkg: the struct is not where the class's property says");
		int32_t target = pkg.AddObject(lost, "Target", [](TaggedPropertyWriter& tags) { tags.Int("Health", 1); });
		pkg.AddObject(lost, "Lost0", [&](TaggedPropertyWriter& tags) {
			tags.Int("Health", 7);
			tags.NameValue("LostName", "BaseTag");
			tags.Object("LostImport", boom);
			tags.Object("LostExport", target);
			tags.Object("LostSounds", hiss, 0);
			tags.Object("LostSounds", roar, 3);
			ByteWriter list;
			list.Index(2);
			list.Index(hiss);
			list.Index(target);
			tags.Tag("LostList", PropertyTagArray, list.Bytes);
			ByteWriter rank;
			rank.Index(pkg.B.Name("Sergeant"));
			rank.I32(3);
			tags.Struct("LostBadge", "Badge", rank.Bytes);
			tags.Struct("LostMystery", "Mystery", { 1, 2, 3, 4 });
			tags.Bool("LostFlag", true);
			tags.Byte("LostByte", 9);
			tags.Str("LostText", "still here");
		});
		return pkg;
	}
}

// A value of a property the class lacks goes into the saved file meaning what it meant: its names and
// objects through the new tables (the imports it names kept), its plain bytes as they were. One whose
// names and objects cannot be told from its tag (an array, a struct of no known layout) is left out with
// one log line, never written with the old file's indices.
TEST_F(SavingTest, UnknownValuesKeepWhatTheyNameOrAreLeftOutWithALogLine)
{
	BuildLostPkg().Save(In.Path("LostPkg.u"));
	const std::map<std::string, std::string> forms { { "Badge", "ni" } };
	std::vector<std::string> before = TagMeaningsOf(OpenPackageFile(In.Path("LostPkg.u"), "LostPkg"), "Lost0", forms);
	ASSERT_EQ(before.size(), 12u);

	std::vector<std::string> log;
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { log.push_back(line.Text); };
	struct Unhook
	{
		~Unhook() { Logger::Get().LineCallback = nullptr; }
	} unhook;
	Package* package = Open("LostPkg");
	package->LoadAllObjects();
	MarkBuiltInPropertiesNative(package->GetClass(NameString("Lost")));
	PackageWriter(package).WriteAll(Out.Path("LostPkg.u"));

	std::vector<std::string> expected;
	for (const std::string& tag : before)
	{
		if (tag.rfind("LostList ", 0) != 0 && tag.rfind("LostMystery ", 0) != 0)
			expected.push_back(tag);
	}
	Package* saved = OpenPackageFile(Out.Path("LostPkg.u"), "LostPkg");
	EXPECT_EQ(TagMeaningsOf(saved, "Lost0", forms), expected);

	std::vector<std::string> leftOut;
	for (const std::string& line : log)
	{
		if (line.rfind("Not keeping unknown property ", 0) == 0)
			leftOut.push_back(line);
	}
	const std::string why = " of Lost0 in package LostPkg: what its value names cannot be told from its tag";
	EXPECT_EQ(leftOut, (std::vector<std::string>{ "Not keeping unknown property LostList" + why, "Not keeping unknown property LostMystery" + why }));

	// Saved again from the saved file: the same meanings, and nothing more left out.
	Package* savedPackage = GC::New<Package>(&Manager(), NameString("LostPkg"), Out.Path("LostPkg.u"));
	GCRoot root(savedPackage);
	savedPackage->LoadAllObjects();
	MarkBuiltInPropertiesNative(savedPackage->GetClass(NameString("Lost")));
	log.clear();
	PackageWriter(savedPackage).WriteAll(Out.Path("Again.u"));
	EXPECT_EQ(TagMeaningsOf(OpenPackageFile(Out.Path("Again.u"), "LostPkg"), "Lost0", forms), expected);
	EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("Not keeping", 0) == 0; }), 0);
}

// A save through a symbolic link (of a link) writes the file the links lead to, its ".old" beside it, and
// leaves the links as they were.
TEST_F(SavingTest, ASaveThroughALinkWritesItsTarget)
{
	Package* package = Open("TestPkg");
	package->LoadAllObjects();
	std::filesystem::create_directories(Out.Root / "Real");
	const std::string real = Out.Path("Real/Saved.u");
	WriteTestFile(real, "old");
	std::filesystem::create_symlink("Real/Saved.u", Out.Path("Near.u"));
	std::filesystem::create_symlink(Out.Path("Near.u"), Out.Path("Far.u"));
	PackageWriter(package).WriteAll(Out.Path("Far.u"));
	EXPECT_TRUE(std::filesystem::is_symlink(Out.Path("Far.u")));
	EXPECT_TRUE(std::filesystem::is_symlink(Out.Path("Near.u")));
	EXPECT_EQ(ReadTestFile(real + ".old"), "old");
	EXPECT_EQ(OpenPackageFile(real)->ExportTable.size(), package->ExportTable.size());
	EXPECT_EQ(FilesIn(Out), (std::set<std::string>{ "Far.u", "Near.u", "Real" }));
}

// A save keeps the mode of the file it replaces, and takes away the temporary files of its own target
// that a killed save left, but not those of a save still running nor those of other files.
TEST_F(SavingTest, ASaveKeepsTheFilesModeAndClearsTemporariesOfDeadSaves)
{
	Package* package = Open("TestPkg");
	package->LoadAllObjects();
	const std::string path = Out.Path("Kept.u");
	PackageWriter(package).WriteAll(path);
	ASSERT_EQ(chmod(path.c_str(), 0600), 0);

	// A process that has ended: its id names no process until the system hands it out again.
	pid_t gone = fork();
	if (gone == 0)
		_exit(0);
	ASSERT_GT(gone, 0);
	ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
	const std::string dead = "Kept.u.tmp" + std::to_string(gone) + "-3";
	const std::string live = "Kept.u.tmp" + std::to_string(getpid()) + "-900";
	const std::string otherTarget = "Kept.utx.tmp" + std::to_string(gone) + "-3";
	const std::string notOurs = "Kept.u.tmp" + std::to_string(gone) + "-3x";
	for (const std::string& name : { dead, live, otherTarget, notOurs })
		WriteTestFile(Out.Path(name), "left " + name);

	PackageWriter(package).WriteAll(path);
	struct stat info;
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0600u);
	EXPECT_EQ(FilesIn(Out), (std::set<std::string>{ "Kept.u", "Kept.u.old", live, otherTarget, notOurs }));

	// The general file writer keeps it too.
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	File::WriteAllText(path, "text");
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0640u);
}

namespace
{
	// The exports of a package file as its tables name them: full name and class, in table order.
	std::vector<std::string> ExportsOfFile(const std::string& path, const std::string& name)
	{
		Package* file = OpenPackageFile(path, name);
		std::vector<std::string> exports;
		for (size_t i = 0; i < file->ExportTable.size(); i++)
			exports.push_back(file->GetExportFullName(int32_t(i + 1)) + " (" + file->GetExportClassName(int32_t(i + 1)) + ")");
		return exports;
	}
}

// A rewrite of an unchanged package holds the exports its file holds, and none of the classes the engine
// registers for itself in that package (the native classes the file lacks, the program's own devices and
// client): the mini game's packages, Core and Engine among them.
TEST(PackageRoundTripTest, ARewriteKeepsTheFilesExportsAndAddsNone)
{
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	TempFolder out;
	std::vector<std::filesystem::path> files;
	for (const char* folder : { "System", "Maps" })
	{
		for (const auto& entry : std::filesystem::directory_iterator(game.Root / folder))
		{
			std::string extension = entry.path().extension().string();
			if (extension == ".u" || extension == ".unr" || extension == ".utx" || extension == ".uax")
				files.push_back(entry.path());
		}
	}
	std::sort(files.begin(), files.end());
	std::set<std::string> tried;
	for (const std::filesystem::path& file : files)
	{
		const std::string name = file.stem().string();
		SCOPED_TRACE(file.filename().string());
		auto packages = std::make_unique<PackageManager>(game.Info);
		Package* package = packages->GetPackage(NameString(name));
		const std::string saved = out.Path(file.filename().string());
		PackageWriter(package).WriteAll(saved);
		tried.insert(file.filename().string());
		std::vector<std::string> before = ExportsOfFile(file.string(), name), after = ExportsOfFile(saved, name);
		EXPECT_EQ(after.size(), before.size());
		std::sort(before.begin(), before.end());
		std::sort(after.begin(), after.end());
		EXPECT_EQ(after, before);
		// Saved over its own file, the package still finds the classes the engine added for itself.
		if (!package->EngineExports.Holds(package->EngineExports.Begin) || name == "Core")
			continue;
		NameString added = package->GetNameEntry(package->ExportTable[package->EngineExports.Begin].ObjectName).Name;
		TempFolder own;
		std::filesystem::copy_file(file, own.Path(file.filename().string()));
		packages->PackageFiles[NameString(name)] = own.Path(file.filename().string());
		packages.reset();
		packages = std::make_unique<PackageManager>(game.Info);
		packages->PackageFiles[NameString(name)] = own.Path(file.filename().string());
		package = packages->GetPackage(NameString(name));
		PackageWriter(package).WriteAll("");
		EXPECT_EQ(ExportsOfFile(own.Path(file.filename().string()), name).size(), before.size());
		UClass* cls = package->GetClass(added);
		ASSERT_NE(cls, nullptr) << added.ToString();
		EXPECT_EQ(cls->Package, package);
	}
	EXPECT_TRUE(tried.count("Core.u") && tried.count("Engine.u")) << tried.size();
}
