#include "Package/PackageManager.h"
#include "Package/PackageTestSupport.h"
#include "Support/FakeGameFolder.h"
#include "Support/ProbeRun.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/PropertyOffsets.h"
#include "Utils/Logger.h"

#include <filesystem>
#include <memory>
#include <string>

namespace
{
	constexpr uint32_t Config = 0x00004000;
	constexpr uint32_t Localized = 0x00008000;
	constexpr uint32_t SharedConfig = 0x00040000;

	// A game folder with package Cfg: the config class Settings (its values in the system ini and in
	// Cfg.int) and SubSettings derived from it with a section of its own.
	struct ConfigTest : testing::Test
	{
		FakeGameFolder Game;
		std::unique_ptr<PackageManager> Packages;

		ConfigTest()
		{
			Game.WritePackage("System/Core.u", BuildMiniCore().B);
			ScriptPackageBuilder cfg;
			cfg.ClassFlags = 0x00000004;
			int32_t object = cfg.ClassImport("Core", "Object");
			int32_t vector = cfg.GroupImport("Core", "Object", "Struct", "Vector");
			int32_t settings = cfg.AddClass("Settings", object, {
				{ "IntProperty", "Count", 1, Config },
				{ "BoolProperty", "bOn", 1, Config },
				{ "BoolProperty", "bOff", 1, Config },
				{ "ByteProperty", "Level", 1, Config, { 0 } },
				{ "FloatProperty", "Speed", 1, Config },
				{ "StrProperty", "Title", 1, Localized },
				{ "NameProperty", "Tag", 1, Config | Localized },
				{ "IntProperty", "X", 3, Config },
				{ "StructProperty", "Where", 1, Config, { vector } },
				{ "ClassProperty", "Kind", 1, Config, { 0, 0 } },
				{ "ClassProperty", "Missing", 1, Config, { 0, 0 } },
				{ "IntProperty", "Shared", 1, SharedConfig },
				{ "IntProperty", "Plain" },
			}, [](TaggedPropertyWriter& tags) { tags.Int("Plain", 7); tags.Int("Count", 1); });
			cfg.AddClass("SubSettings", settings, {});
			Game.WritePackage("System/Cfg.u", cfg.B);
			Game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni() +
				"\n[Cfg.Settings]\nCount=12abc\nbOn=YES\nbOff=True1\nLevel=300\nSpeed=0.5\nTag=FromIni\nX[0]=1\nX[2]=3\nX=9\n"
				"Where=(X=1,Z=\"2\")\nKind=Cfg.SubSettings\nMissing=Gone.Thing\nShared=5\nPlain=99\n"
				"\n[Cfg.SubSettings]\nCount=40\nShared=6\n");
			Game.Write("System/Cfg.int", "[Settings]\nTitle=Hello\nTag=FromInt\n");
			Packages = std::make_unique<PackageManager>(Game.Info);
		}

		UClass* Load(const std::string& name)
		{
			UClass* cls = UObject::Cast<UClass>(Packages->GetPackage(NameString("Cfg"))->GetUObject(NameString("Class"), NameString(name)));
			cls->LoadNow();
			return cls;
		}

		static std::string Value(UClass* cls, const std::string& name, size_t index = 0)
		{
			UProperty* prop = cls->FindProperty(NameString(name));
			return prop->GetValueText(cls->PropertyData.ValuePtr(prop, index));
		}
	};
}

TEST_F(ConfigTest, ClassDefaultsTakeTheirIniAndLocalisedValues)
{
	size_t logFrom = Logger::Get().Lines.size();
	UClass* cls = Load("Settings");
	struct Case
	{
		const char* Name;
		size_t Index;
		std::string Expected;
	};
	const Case cases[] = {
		{ "Count", 0, "12" },
		{ "bOn", 0, "True" },
		{ "bOff", 0, "False" },
		{ "Level", 0, "44" },
		{ "Speed", 0, "0.500000" },
		{ "Title", 0, "\"Hello\"" },
		{ "Tag", 0, "FromIni" }, // config wins over localised
		{ "X", 0, "1" },
		{ "X", 1, "0" }, // the key X without index is not read
		{ "X", 2, "3" },
		{ "Kind", 0, "Class'Cfg.SubSettings'" },
		{ "Missing", 0, "None" },
		{ "Shared", 0, "5" },
		{ "Plain", 0, "7" }, // not a config property
	};
	for (const Case& c : cases)
		EXPECT_EQ(Value(cls, c.Name, c.Index), c.Expected) << c.Name << "[" << c.Index << "]";
	// A struct member missing from the text becomes 0.
	EXPECT_EQ(Value(cls, "Where"), "(X=1.000000, Y=0.000000, Z=2.000000)");

	// A class value whose package cannot be found is logged; the rest of the class still loads.
	bool logged = false;
	for (size_t i = logFrom; i < Logger::Get().Lines.size(); i++)
		logged |= Logger::Get().Lines[i].Text.find("Gone.Thing") != std::string::npos;
	EXPECT_TRUE(logged);

	// The derived class has its own section for plain config values and shares the declaring class's.
	UClass* sub = Load("SubSettings");
	EXPECT_EQ(Value(sub, "Count"), "40");
	EXPECT_EQ(Value(sub, "Shared"), "5");
	EXPECT_EQ(Value(sub, "Title"), "\"Hello\""); // no localised section of its own: the base's value stays
}

// A shared value is found through the declaring class, which the property names as its Outer; that
// must not need the resolved offsets, since classes load while they are being resolved.
TEST_F(ConfigTest, SharedValuesLoadWithoutResolvedOffsets)
{
	ResetPropertyOffsets();
	UClass* sub = Load("SubSettings");
	EXPECT_EQ(Value(sub, "Shared"), "5");
	EXPECT_EQ(Value(sub, "Count"), "40");
}

// A manager without a game folder has no ini files: classes load with their package defaults.
TEST_F(ConfigTest, ManagerWithoutGameFolderLoadsPackageDefaults)
{
	Packages.reset();
	Packages = std::make_unique<PackageManager>(GameLaunchInfo());
	Packages->ScanFolder(Game.System.string(), "*.u");
	UClass* cls = Load("Settings");
	EXPECT_EQ(Value(cls, "Count"), "1");
	EXPECT_EQ(Value(cls, "Shared"), "0");
}

TEST_F(ConfigTest, SaveConfigWritesTheValuesAndReloadsDerivedClasses)
{
	UClass* cls = Load("Settings");
	UClass* sub = Load("SubSettings");
	UObject* object = Packages->GetPackage(NameString("Cfg"))->NewObject(NameString("Settings0"), cls, ObjectFlags::NoFlags, true);
	object->SetInt(NameString("Count"), 77);
	object->SetInt(NameString("Shared"), 8);
	object->SetFloat(NameString("Speed"), 2.0f);
	object->SaveConfig();

	EXPECT_EQ(Packages->Config().GetIniValue(NameString("System"), NameString("Cfg.Settings"), NameString("Count")), "77");
	EXPECT_EQ(Packages->Config().GetIniValue(NameString("System"), NameString("Cfg.Settings"), NameString("Speed")), "2.000000");
	EXPECT_EQ(Packages->Config().GetIniValue(NameString("System"), NameString("Cfg.Settings"), NameString("X[1]")), "0");
	EXPECT_EQ(Packages->Config().GetIniValue(NameString("System"), NameString("Cfg.Settings"), NameString("bOff")), "False");
	EXPECT_EQ(Value(cls, "Count"), "77");
	EXPECT_EQ(Value(sub, "Shared"), "8");
	EXPECT_EQ(Value(sub, "Count"), "40");

	// A class without the config flag writes nothing.
	cls->ClassFlags = 0;
	object->SetInt(NameString("Count"), 1);
	object->SaveConfig();
	EXPECT_EQ(Packages->Config().GetIniValue(NameString("System"), NameString("Cfg.Settings"), NameString("Count")), "77");
}

TEST(ParseConfigStruct, SplitsMembersAndQuotedValues)
{
	auto members = ParseConfigStruct("(A=\"x,y\",B=2)");
	ASSERT_EQ(members.size(), 2u);
	EXPECT_EQ(members[NameString("A")], "x,y");
	EXPECT_EQ(members[NameString("B")], "2");
	EXPECT_TRUE(ParseConfigStruct("X=1").empty());
}

TEST_F(ConfigTest, ProbeDumpsAndWritesConfigValuesIntoTheCopy)
{
	std::string original = ReadTestFile(Game.Path("System/UnrealTournament.ini"));
	std::vector<std::string> args = { "config-dump", Game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436", "Cfg.Settings" };
	ProbeResult dump = RunProbe(VE_PROBE_PATH, args);
	ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
	EXPECT_NE(dump.Out.find("config Count = 12\n"), std::string::npos) << dump.Out;
	EXPECT_NE(dump.Out.find("localized Title = \"Hello\"\n"), std::string::npos) << dump.Out;
	EXPECT_NE(dump.Out.find("config X[2] = 3\n"), std::string::npos) << dump.Out;

	std::vector<std::string> write = args;
	write[0] = "config-write";
	write.push_back("Count");
	write.push_back("31");
	ProbeResult written = RunProbe(VE_PROBE_PATH, write);
	ASSERT_EQ(written.ExitCode, 0) << written.Err;
	ProbeResult again = RunProbe(VE_PROBE_PATH, args);
	EXPECT_NE(again.Out.find("config Count = 31\n"), std::string::npos) << again.Out;
	EXPECT_EQ(ReadTestFile(Game.Path("System/UnrealTournament.ini")), original);
	EXPECT_NE(ReadTestFile(Game.Path("System/VE-UnrealTournament.ini")).find("Count=31"), std::string::npos);
}
