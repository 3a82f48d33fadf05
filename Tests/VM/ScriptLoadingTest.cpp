/*
 * Saves a small script package to a temporary folder, loads it back through a package manager and
 * checks the decoded code of its functions and states. A function or state has its code examined
 * after its LoadNow. The running game decides what a wrong recorded script size does: an error for
 * Unreal Tournament 436, a log line for Unreal 227. Each test therefore opens its RunningGameScope
 * before loading.
 */
#include "BytecodeTestSupport.h"
#include "ScriptFixture.h"

#include "Package/PackageManager.h"
#include "Support/TestFiles.h"
#include "Utils/Logger.h"
#include "VM/Expression.h"

namespace
{
	struct ScriptLoadingTest : testing::Test
	{
		void SetUp() override { BuildMiniCore().Save(Folder.Path("Core.u")); }

		// The package has to be on disk before the folder is scanned. The manager is kept in the
		// fixture so that it outlives this call while the test uses the returned class.
		UClass* LoadThing(const ScriptPackageBuilder& pkg)
		{
			pkg.Save(Folder.Path("TestPkg.u"));
			Packages = std::make_unique<PackageManager>(GameLaunchInfo::Running());
			Packages->ScanFolder(Folder.Root.string(), "*.u");
			UObject* cls = Packages->GetPackage(NameString("TestPkg"))->GetUObject(NameString("Class"), NameString("Thing"));
			return UObject::Cast<UClass>(cls);
		}

		TempFolder Folder;
		std::unique_ptr<PackageManager> Packages;
	};
}

TEST_F(ScriptLoadingTest, FunctionsAndStatesLoadTheirCode)
{
	RunningGameScope game("UnrealTournament", 436);
	UClass* thing = LoadThing(BuildScriptPkg());
	ASSERT_TRUE(thing);

	UFunction* fire = thing->FunctionsByName.at(NameString("Fire"));
	fire->LoadNow();
	ASSERT_TRUE(fire->Code);
	ASSERT_EQ(fire->Code->Statements.size(), 3u);
	auto let = static_cast<LetExpression*>(fire->Code->Statements[0]);
	ASSERT_EQ(let->Kind, ExpressionKind::Let);
	ASSERT_EQ(let->LeftSide->Kind, ExpressionKind::InstanceVariable);
	UProperty* count = static_cast<InstanceVariableExpression*>(let->LeftSide)->Variable;
	ASSERT_TRUE(count);
	EXPECT_EQ(count->Name, NameString("Count"));
	EXPECT_EQ(static_cast<IntConstExpression*>(let->RightSide)->Value, 70000);
	EXPECT_EQ(static_cast<VirtualFunctionExpression*>(fire->Code->Statements[1])->Name, NameString("Fire"));
	// The stored form keeps its compact indices for saving; the in-memory form has them widened.
	EXPECT_EQ(fire->Script.size(), 19u);
	// The 19 bytes are 11 for the assignment, 6 for the call and 2 for the return, with the object
	// and name references taking four bytes each.
	EXPECT_LT(fire->PackageScript.size(), fire->Script.size());

	UState* idle = thing->StatesByName.at(NameString("Idle"));
	idle->LoadNow();
	ASSERT_TRUE(idle->Code);
	ASSERT_EQ(idle->Code->Statements.size(), 2u);
	auto labels = static_cast<LabelTableExpression*>(idle->Code->Statements.back());
	ASSERT_EQ(labels->Kind, ExpressionKind::LabelTable);
	// Two entries were written, but the closing one with offset 0xFFFF does not become a label.
	ASSERT_EQ(labels->Labels.size(), 1u);
	EXPECT_EQ(labels->Labels[0].Name, NameString("Begin"));
	UFunction* tick = idle->Functions.at(NameString("Tick"));
	tick->LoadNow();
	EXPECT_EQ(tick->Code->Statements.size(), 1u);
}

TEST_F(ScriptLoadingTest, ScriptSizeMismatchFailsTheLoadOutsideUnreal227)
{
	RunningGameScope game("UnrealTournament", 436);
	// Fire needs 19 bytes in memory, so the package records 18 in the first pass and 20 in the
	// second.
	for (int32_t change : { -1, 1 })
	{
		std::string error = ErrorOf([&] {
			UClass* thing = LoadThing(BuildScriptPkg(change));
			thing->FunctionsByName.at(NameString("Fire"))->LoadNow();
		});
		EXPECT_NE(error.find("Bytecode load failed"), std::string::npos) << change << ": " << error;
	}
}

TEST_F(ScriptLoadingTest, Unreal227LogsAScriptSizeMismatchAndKeepsTheCode)
{
	RunningGameScope game("Unreal", 227);
	// The log may already hold lines from earlier work, so the search starts at the current end.
	size_t lines = Logger::Get().Lines.size();
	UClass* thing = LoadThing(BuildScriptPkg(-1));
	UFunction* fire = thing->FunctionsByName.at(NameString("Fire"));
	fire->LoadNow();
	bool logged = false;
	for (size_t i = lines; i < Logger::Get().Lines.size(); i++)
		logged |= Logger::Get().Lines[i].Text == "Unexpected bytecode for function Fire - expected = 18, got = 19";
	EXPECT_TRUE(logged);
	ASSERT_TRUE(fire->Code);
	EXPECT_EQ(fire->Code->Statements.size(), 3u);
}
