#include "BytecodeTestSupport.h"
#include "FrameTestSupport.h"
#include "ScriptFixture.h"

#include "Package/PackageManager.h"
#include "Support/TestFiles.h"
#include "Utils/Logger.h"
#include "VM/Expression.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
	// TestPkg as ScriptFixture.h builds it, plus the class SubThing deriving from Thing, loaded by a package
	// manager that is the running one.
	struct BreakpointTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		ScriptErrorScope Errors;
		TempFolder Folder;
		std::unique_ptr<PackageManager> Packages;

		void SetUp() override
		{
			BuildMiniCore().Save(Folder.Path("Core.u"));
			ScriptPackageBuilder pkg = BuildScriptPkg();
			pkg.AddClass("SubThing", pkg.ExportRef("Thing"), {});
			pkg.Save(Folder.Path("TestPkg.u"));
			Packages = std::make_unique<PackageManager>(GameLaunchInfo::Running());
			Packages->ScanFolder(Folder.Root.string(), "*.u");
		}

		UClass* Thing() { return Packages->FindClass(NameString("TestPkg.Thing")); }
	};
}

TEST_F(BreakpointTest, AddsOnlyStatementsOfFunctionsTheClassDeclares)
{
	RunningPackagesScope running(Packages.get());
	struct Case
	{
		const char* Class;
		const char* Function;
		const char* State;
		int32_t Statement;
		bool Added;
	};
	const Case cases[] = {
		{ "TestPkg.Thing", "Fire", "None", 0, true },
		{ "testpkg.thing", "fIRE", "None", 2, true }, // names match without letter case
		{ "TestPkg.Thing", "Fire", "None", 3, false }, // Fire has three statements
		{ "TestPkg.Thing", "Fire", "None", -1, false },
		{ "TestPkg.Thing", "Tick", "Idle", 0, true },
		{ "TestPkg.Thing", "Tick", "None", 0, false },  // declared in the state only
		{ "TestPkg.Thing", "Fire", "Idle", 0, false },
		{ "TestPkg.SubThing", "Fire", "None", 0, false }, // inherited
		{ "TestPkg.Missing", "Fire", "None", 0, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Class) + " " + c.State + "." + c.Function + " " + std::to_string(c.Statement));
		size_t before = Frame::Breakpoints.size();
		EXPECT_EQ(Frame::AddBreakpoint(NameString(c.Class), NameString(c.Function), NameString(c.State), c.Statement), c.Added);
		ASSERT_EQ(Frame::Breakpoints.size(), before + (c.Added ? 1 : 0));
		if (c.Added)
		{
			const Breakpoint& added = Frame::Breakpoints.back();
			EXPECT_EQ(added.Class, NameString(c.Class));
			EXPECT_EQ(added.Function, NameString(c.Function));
			EXPECT_EQ(added.State, NameString(c.State));
			EXPECT_TRUE(added.Enabled);
			ASSERT_TRUE(added.Statement);
			EXPECT_EQ(added.Statement->StatementIndex, c.Statement);
		}
	}
	UFunction* fire = Thing()->FunctionsByName.at(NameString("Fire"));
	EXPECT_EQ(Frame::Breakpoints[0].Statement, fire->Code->Statements[0]);
}

TEST_F(BreakpointTest, NeedsARunningGame)
{
	EXPECT_FALSE(Frame::AddBreakpoint(NameString("TestPkg.Thing"), NameString("Fire"), NameString("None"), 0));
	EXPECT_TRUE(Frame::Breakpoints.empty());
}

namespace
{
	// Classes A and B each declaring a function Fire; B also a function Tick.
	struct TracepointTest : testing::Test
	{
		RunningGameScope Game{ "UnrealTournament", 436 };
		ScriptErrorScope Errors;
		UFunction* FireA = MakeStruct<UFunction>("Fire", {});
		UFunction* FireB = MakeStruct<UFunction>("Fire", {});
		UFunction* TickB = MakeStruct<UFunction>("Tick", {});
		UClass* A = MakeClass("A", nullptr, { FireA });
		UClass* B = MakeClass("B", nullptr, { FireB, TickB });
		UObject* ObjectA = MakeObject(A);
		UObject* ObjectB = MakeObject(B);
		std::vector<std::string> Seen;

		void Trace(const std::string& function, const std::string& tag)
		{
			Frame::AddTracepoint(NameString(function), [this, tag](UFunction* func, UObject* object, const ArrayView<ExpressionValue>& args) {
				Seen.push_back(tag + " " + object->Class->Name.ToString() + "." + func->Name.ToString() + " " + std::to_string(args.size()));
			});
		}
	};
}

TEST_F(TracepointTest, EnabledTracepointsSeeEveryCallOfTheirName)
{
	Trace("Fire", "1");
	Trace("FIRE", "2");
	Trace("Tick", "3");
	ExpressionValue args[2];
	Frame::RunTracepoints(FireA, ObjectA, ArrayView<ExpressionValue>(args, 2));
	Frame::RunTracepoints(FireB, ObjectB, {});
	EXPECT_EQ(Seen, (std::vector<std::string>{ "1 A.Fire 2", "2 A.Fire 2", "1 B.Fire 0", "2 B.Fire 0" }));

	Seen.clear();
	Frame::Tracepoints[0].Enabled = false;
	Frame::RunTracepoints(FireA, ObjectA, {});
	Frame::Tracepoints[0].Enabled = true;
	Frame::RunTracepoints(TickB, ObjectB, {});
	Frame::RunTracepoints(FireB, ObjectB, {});
	EXPECT_EQ(Seen, (std::vector<std::string>{ "2 A.Fire 0", "3 B.Tick 0", "1 B.Fire 0", "2 B.Fire 0" }));
}

TEST_F(TracepointTest, ACallSkippedByTheStateIsStillTraced)
{
	Trace("Fire", "t");
	ObjectA->DisabledEvents[NameString()].insert(NameString("Fire"));
	ExpressionValue result = Frame::Call(FireA, ObjectA, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::Nothing);
	EXPECT_EQ(Seen, (std::vector<std::string>{ "t A.Fire 0" }));
}

TEST_F(TracepointTest, ACallOnNoneIsLoggedAndSkipped)
{
	Trace("Fire", "t");
	Frame caller(ObjectB, TickB, 0, false);
	FrameCallstackScope scope(&caller);
	size_t lines = Logger::Get().Lines.size();
	ExpressionValue result = Frame::Call(FireA, nullptr, {});
	EXPECT_EQ(result.GetType(), ExpressionValueType::Nothing);
	ASSERT_EQ(Logger::Get().Lines.size(), lines + 2);
	EXPECT_EQ(Logger::Get().Lines[lines].Text, "Accessed None when calling Fire");
	EXPECT_EQ(Logger::Get().Lines[lines + 1].Text, "at B.Tick line 0");
	EXPECT_TRUE(Seen.empty());
}

TEST(DebugHooks, StepsStartFromThePausedFrame)
{
	ScriptErrorScope errors;
	Frame outer, inner;
	struct Case
	{
		void (*Step)();
		DebugStep Mode;
	};
	const Case cases[] = { { Frame::StepInto, DebugStep::Into }, { Frame::StepOver, DebugStep::Over }, { Frame::StepOut, DebugStep::Out },
		{ Frame::Resume, DebugStep::Running } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Mode));
		Frame::StepFrame = nullptr;
		FrameCallstackScope a(&outer), b(&inner);
		c.Step();
		EXPECT_EQ(Frame::StepMode, c.Mode);
		if (c.Mode != DebugStep::Running)
		{
			EXPECT_EQ(Frame::StepFrame, &inner);
		}
	}
}
