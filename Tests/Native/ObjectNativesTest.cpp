/*
 * Calls the Object natives directly as C++ functions, without a script or a binder in between.
 * Natives that give a result write it through a reference argument, so several tests preset a
 * value that the native has to overwrite. One fixture builds classes, states and an object in
 * memory; the other writes a small game folder and makes its packages the running ones for the
 * loading, config and localisation natives. The log is shared by the whole process, so tests look
 * either at the lines added since a starting point or at the count of one exact text.
 */
#include "Native/NObject.h"

#include "NativeTestSupport.h"

#include "Package/PackageManager.h"
#include "Support/BytecodeAssembler.h"
#include "Support/FakeGameFolder.h"
#include "Support/ScriptPackageBuilder.h"
#include "UObject/ObjectTestSupport.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeTestSupport.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
	constexpr uint64_t AllEvents = ~uint64_t(0);

	// The lines the log gained since the fixture was made.
	struct LogWatch
	{
		// Initialised when the watch is made, so lines logged earlier are left out. Several
		// watches can run side by side, each with its own start.
		size_t From = Logger::Get().Lines.size();

		std::vector<std::string> Lines() const
		{
			std::vector<std::string> lines;
			for (size_t i = From; i < Logger::Get().Lines.size(); i++)
				lines.push_back(Logger::Get().Lines[i].Text);
			return lines;
		}
	};

	// Class Base (of Root) with the int Health and class Derived (of Base), which probes every event.
	// Base has the states A and B, each with code at the labels Begin (statement 0) and Other (statement
	// 1), and the state Child extending A. Thing0 is an object of Derived with Health 100.
	struct StateNativesTest : testing::Test
	{
		// The members below are initialised in the order of their declaration, and later ones use
		// earlier ones: Base needs Health, MakeState needs Pkg and Child needs A.
		Package* Pkg = MakeMemoryPackage(69, { "None", "Begin", "Other" });
		UClass* Root = MakeClass("Root", nullptr, {});
		UIntProperty* Health = NewProperty<UIntProperty>("Health");
		UClass* Base = MakeClass("Base", Root, { Health });
		UClass* Derived = MakeClass("Derived", Base, {});
		UState* A = MakeState("A");
		UState* B = MakeState("B");
		UState* Child = MakeState("Child", A);
		UObject* Thing = nullptr;

		StateNativesTest()
		{
			Derived->ProbeMask = AllEvents;
			// The states are entered in Base, though Thing is of class Derived, so GotoState must
			// find them through the base class.
			for (UState* state : { A, B, Child })
				Base->StatesByName[state->Name] = state;
			Thing = MakeObject(Derived);
			Thing->SetInt(NameString("Health"), 100);
		}

		UState* MakeState(const std::string& name, UStruct* base = nullptr)
		{
			UState* state = MakeLabelledState(Pkg, name);
			state->BaseStruct = base;
			return state;
		}

		NameString StateName()
		{
			// A preset that no state has, so a native that wrote nothing would not pass for the
			// None of an object without a state.
			NameString result("Unset");
			NObject::GetStateName(Thing, result);
			return result;
		}

		bool InState(const char* name)
		{
			BoolSlot slot;
			NObject::IsInState(Thing, NameString(name), slot.Ref);
			return slot.Check();
		}
	};
}

TEST_F(StateNativesTest, GotoStateDefaultsToTheCurrentStateAndTheLabelNone)
{
	EXPECT_EQ(StateName(), NameString());

	NObject::GotoState(Thing, NameString("A"), NameString("Other"));
	EXPECT_EQ(StateName(), NameString("A"));
	EXPECT_EQ(Thing->StateFrame->StatementIndex, 1u);

	// No arguments: the current state again, from Begin.
	NObject::GotoState(Thing, std::nullopt, std::nullopt);
	EXPECT_EQ(StateName(), NameString("A"));
	EXPECT_EQ(Thing->StateFrame->StatementIndex, 0u);

	NObject::GotoState(Thing, std::nullopt, NameString("Other"));
	EXPECT_EQ(Thing->StateFrame->StatementIndex, 1u);

	// The lower-case name finds B, and the omitted label starts it at Begin, although the frame
	// stood at statement 1.
	NObject::GotoState(Thing, NameString("b"), std::nullopt);
	EXPECT_EQ(StateName(), NameString("B"));
	EXPECT_EQ(Thing->StateFrame->StatementIndex, 0u);

	// A None state leaves the object in no state.
	NObject::GotoState(Thing, NameString(), std::nullopt);
	EXPECT_EQ(StateName(), NameString());
}

TEST_F(StateNativesTest, IsInStateTestsOnlyTheCurrentState)
{
	// Child extends A, yet IsInState denies A: the name is compared with the current state alone,
	// without case.
	NObject::GotoState(Thing, NameString("Child"), std::nullopt);
	EXPECT_TRUE(InState("child"));
	EXPECT_FALSE(InState("A"));
	EXPECT_FALSE(InState("B"));
}

TEST_F(StateNativesTest, DisabledNamesHoldUntilTheNextGotoState)
{
	auto disabled = [&](const char* name) { return !Thing->IsEventEnabled(NameString(name)); };

	NObject::GotoState(Thing, NameString("A"), std::nullopt);
	NObject::Disable(Thing, NameString("Tick"));
	NObject::Disable(Thing, NameString("Tick"));
	NObject::Disable(Thing, NameString("NoSuchFunction"));
	EXPECT_TRUE(disabled("TICK"));
	EXPECT_TRUE(disabled("NoSuchFunction"));
	// The set belongs to the state A. It holds Tick once, despite two calls, and NoSuchFunction,
	// which is accepted like any other name: 2 entries.
	EXPECT_EQ(Thing->DisabledEvents.at(NameString("A")).size(), 2u);

	// Names compare without case.
	NObject::Enable(Thing, NameString("tick"));
	EXPECT_FALSE(disabled("Tick"));
	// Bump was not disabled, so enabling it changes nothing; after Tick went, NoSuchFunction
	// remains as the 1 entry.
	NObject::Enable(Thing, NameString("Bump"));
	EXPECT_EQ(Thing->DisabledEvents.at(NameString("A")).size(), 1u);

	// Every GotoState empties the sets, also one that enters the current state again.
	NObject::Disable(Thing, NameString("Bump"));
	EXPECT_TRUE(disabled("Bump"));
	NObject::GotoState(Thing, NameString("A"), std::nullopt);
	EXPECT_FALSE(disabled("Bump"));
	EXPECT_TRUE(Thing->DisabledEvents.empty());

	// A name disabled in one state does not apply in another.
	NObject::Disable(Thing, NameString("Timer"));
	// Changes the state on the frame itself, because GotoState would empty the sets and the name
	// would be enabled again for that reason.
	Thing->StateFrame->ChangeState(B);
	EXPECT_FALSE(disabled("Timer"));
}

TEST_F(StateNativesTest, WithoutAStateNamesAreDisabledUnderNone)
{
	NObject::Disable(Thing, NameString("Touch"));
	EXPECT_EQ(Thing->DisabledEvents.count(NameString()), 1u);
	EXPECT_FALSE(Thing->IsEventEnabled(NameString("touch")));
	NObject::GotoState(Thing, NameString("A"), std::nullopt);
	EXPECT_TRUE(Thing->IsEventEnabled(NameString("Touch")));
}

TEST_F(StateNativesTest, ClassAndNameTests)
{
	BoolSlot slot;
	auto isA = [&](const char* name) { NObject::IsA(Thing, NameString(name), slot.Ref); return slot.Check(); };
	EXPECT_TRUE(isA("base"));
	EXPECT_TRUE(isA("BASE"));
	EXPECT_TRUE(isA("Derived"));
	EXPECT_TRUE(isA("Root"));
	EXPECT_FALSE(isA("Actor"));

	auto childOf = [&](UObject* t, UObject* p) { NObject::ClassIsChildOf(t, p, slot.Ref); return slot.Check(); };
	EXPECT_TRUE(childOf(Base, Base));
	EXPECT_TRUE(childOf(Derived, Root));
	EXPECT_FALSE(childOf(Base, Derived));
	EXPECT_FALSE(childOf(nullptr, Base));
	EXPECT_FALSE(childOf(Base, nullptr));
	// A null on either side answers false, but an object that is not a class raises the cast
	// error. Only the start of the message is compared, so its end is left open.
	EXPECT_EQ(ErrorOf([&] { childOf(Thing, Base); }).rfind("Could not cast object Thing0 (class Derived) to ", 0), 0u);

	NObject::EqualEqual_NameName(NameString("Foo"), NameString("FOO"), slot.Ref);
	EXPECT_TRUE(slot.Check());
	NObject::NotEqual_NameName(NameString("Foo"), NameString("FOO"), slot.Ref);
	EXPECT_FALSE(slot.Check());
	NObject::NotEqual_NameName(NameString("Foo"), NameString(), slot.Ref);
	EXPECT_TRUE(slot.Check());

	NObject::EqualEqual_ObjectObject(nullptr, nullptr, slot.Ref);
	EXPECT_TRUE(slot.Check());
	NObject::EqualEqual_ObjectObject(Thing, Base, slot.Ref);
	EXPECT_FALSE(slot.Check());
	NObject::NotEqual_ObjectObject(Thing, nullptr, slot.Ref);
	EXPECT_TRUE(slot.Check());
	NObject::NotEqual_ObjectObject(Thing, Thing, slot.Ref);
	EXPECT_FALSE(slot.Check());

	EXPECT_EQ(ErrorOf([&] { NObject::IsA(nullptr, NameString("Object"), slot.Ref); }), "Accessed None");
}

TEST_F(StateNativesTest, GetEnumNamesEveryPositionOfTheList)
{
	UEnum* e = NewField<UEnum>("EKind");
	for (const char* name : { "K_First", "K_Second", "K_Third" })
		e->ElementNames.push_back(NameString(name));

	struct Case
	{
		UObject* Enum;
		int Index;
		NameString Result;
	};
	// The list has 3 names, so 2 is the last valid index and 3 the first past the end. Indices
	// outside the list and a null enum give None and raise nothing.
	const Case cases[] = {
		{ e, 0, NameString("K_First") },
		{ e, 2, NameString("K_Third") },
		{ e, 3, NameString() },
		{ e, -1, NameString() },
		{ nullptr, 3, NameString() },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Index);
		NameString result("Unset");
		NObject::GetEnum(c.Enum, c.Index, result);
		EXPECT_EQ(result, c.Result);
	}
	NameString result;
	EXPECT_NE(ErrorOf([&] { NObject::GetEnum(Thing, 0, result); }).find("Could not cast object Thing0"), std::string::npos);
}

TEST_F(StateNativesTest, PropertiesByName)
{
	std::string text = "old";
	NObject::GetPropertyText(Thing, "health", text);
	EXPECT_EQ(text, "100");
	NObject::GetPropertyText(Thing, "NoSuchProperty", text);
	EXPECT_EQ(text, "");

	NObject::SetPropertyText(Thing, "Health", "42");
	NObject::GetPropertyText(Thing, "Health", text);
	EXPECT_EQ(text, "42");
	EXPECT_NE(ErrorOf([&] { NObject::SetPropertyText(Thing, "NoSuchProperty", "1"); }), "");

	// An offset outside the object's values is refused, never read.
	Health->DataOffset = Thing->PropertyData.Size;
	// Size is the first offset past the values. The same property was read twice above, so the
	// changed offset alone brings the error.
	EXPECT_EQ(ErrorOf([&] { NObject::GetPropertyText(Thing, "Health", text); }), "Property offset out of bounds!: Health of Thing0");
}

namespace
{
	// Stands in for an object with config: the override counts the calls and writes no file, which
	// shows that the natives go through the virtual SaveConfig.
	class CountingObject : public UObject
	{
	public:
		using UObject::UObject;
		void SaveConfig() override { Saves++; }
		int Saves = 0;
	};

	// Searches the whole log and not just recent lines, because a notice that is logged once may
	// already have come from an earlier test.
	size_t CountLines(const std::string& text)
	{
		size_t count = 0;
		for (const LogMessageLine& line : Logger::Get().Lines)
			count += line.Text == text;
		return count;
	}
}

TEST(ObjectConfigNatives, SaveConfigCallsTheObjectsOwnSave)
{
	CountingObject* object = GC::New<CountingObject>(NameString("Counter"), nullptr, ObjectFlags::NoFlags);
	NObject::SaveConfig(object);
	NObject::StaticSaveConfig(object);
	EXPECT_EQ(object->Saves, 2);

	const std::string unimplemented = "Unimplemented: Object.SaveConfig() [U227k - bNoWriteINI parameter not implemented]";
	NObject::SaveConfig(object, true);
	NObject::SaveConfig(object, std::nullopt);
	EXPECT_EQ(object->Saves, 4);
	EXPECT_EQ(CountLines(unimplemented), 1u);

	NObject::ResetConfig();
	NObject::ResetConfig();
	EXPECT_EQ(CountLines("Unimplemented: Object.ResetConfig"), 1u);
}

TEST(ObjectLogNatives, LogAndWarnAddOneLineEach)
{
	LogWatch log;
	// An omitted tag gives the bare text, while a tag that is present but None is printed as
	// [None].
	NObject::Log("x", std::nullopt);
	NObject::Log("x", NameString("Tag"));
	NObject::Log("x", NameString());
	NObject::Warn("x");
	EXPECT_EQ(log.Lines(), (std::vector<std::string>{ "x", "[Tag] x", "[None] x", "Warning: x" }));
}

namespace
{
	// A game folder with the package TestPkg: class Thing, the object Loose at the package's top and the
	// object Obj in the group Group; its Game.ini and TestPkg.int.
	struct RunningGameNativesTest : testing::Test
	{
		// The order of these three counts, as destruction runs backwards: first the running scope,
		// then the manager it was given, then the game folder.
		FakeGameFolder Game;
		std::unique_ptr<PackageManager> Packages;
		std::unique_ptr<RunningPackagesScope> Running;
		UObject* ThingClass = nullptr;

		RunningGameNativesTest()
		{
			Game.WritePackage("System/Core.u", BuildMiniCore().B);
			ScriptPackageBuilder pkg;
			int32_t object = pkg.ClassImport("Core", "Object");
			int32_t packageClass = pkg.ClassImport("Core", "Package");
			int32_t thing = pkg.AddClass("Thing", object, {});
			int32_t group = pkg.B.AddExport(packageClass, 0, 0, "Group");
			pkg.AddObject(thing, "Loose");
			pkg.AddObject(thing, "Obj", {}, group);
			Game.WritePackage("System/TestPkg.u", pkg.B);
			Game.WriteIni("Game.ini", "[Sec]\nKey=FromGame\n");
			Game.Write("System/TestPkg.int", "[Menu]\nTitle=Hello\n");
			// The manager is made after the files are in place, and the running scope after the
			// manager, since the natives take no manager as an argument and depend on the running
			// one.
			Packages = std::make_unique<PackageManager>(Game.Info);
			Running = std::make_unique<RunningPackagesScope>(Packages.get());
			ThingClass = Packages->GetPackage(NameString("TestPkg"))->GetUObject(NameString("Class"), NameString("Thing"));
		}

		UObject* Load(const std::string& name, UObject* cls, std::optional<bool> quiet = std::nullopt)
		{
			UObject* result = ThingClass; // a value the native must overwrite
			NObject::DynamicLoadObject(name, cls, quiet, result);
			return result;
		}
	};
}

TEST_F(RunningGameNativesTest, DynamicLoadObjectFindsPackageDotName)
{
	ASSERT_TRUE(ThingClass);
	LogWatch log;
	UObject* loose = Load("TestPkg.Loose", ThingClass);
	ASSERT_TRUE(loose);
	EXPECT_EQ(loose->Name, NameString("Loose"));
	// The object part is one name in any group, so a dotted group path names no object.
	UObject* obj = Load("testpkg.Obj", ThingClass);
	ASSERT_TRUE(obj);
	EXPECT_EQ(obj->Name, NameString("Obj"));
	EXPECT_TRUE(log.Lines().empty());

	// Whatever makes a name fail, be it a missing dot, an unknown package or an unknown object,
	// the result is null and a single log line that quotes the name. The watch is made inside the
	// loop, so lines of earlier names do not count.
	for (const char* name : { "TestPkg.Group.Obj", "NoDot", ".Loose", "", "NoPackage.Loose", "TestPkg.Missing" })
	{
		SCOPED_TRACE(name);
		LogWatch failure;
		EXPECT_EQ(Load(name, ThingClass), nullptr);
		EXPECT_EQ(failure.Lines(), (std::vector<std::string>{ std::string("Object.DynamicLoadObject: could not load '") + name + "'" }));
	}

	LogWatch quiet;
	// With the flag true a null class fails without a line; with false the missing object logs
	// one. The count of 1 covers both calls.
	EXPECT_EQ(Load("TestPkg.Loose", nullptr, true), nullptr);
	EXPECT_EQ(Load("TestPkg.Missing", ThingClass, false), nullptr);
	EXPECT_EQ(quiet.Lines().size(), 1u);

	// The variant of the old engines always logs.
	LogWatch old;
	UObject* result = ThingClass;
	NObject::DynamicLoadObject("TestPkg.Missing", ThingClass, result);
	EXPECT_EQ(result, nullptr);
	NObject::DynamicLoadObject("TestPkg.Loose", ThingClass, result);
	EXPECT_EQ(result, loose);
	EXPECT_EQ(old.Lines().size(), 1u);
}

TEST_F(RunningGameNativesTest, ConfigStringsAndLocalisedTexts)
{
	std::string value = "old";
	NObject::GetConfigString("Sec", "Key", "Game.ini", value);
	EXPECT_EQ(value, "FromGame");
	NObject::GetConfigString("Sec", "Missing", "Game", value);
	EXPECT_EQ(value, "");

	// The ini name is taken without case and without its extensions: Game.ini, Game, Game.ini.bak
	// and GAME reach the same settings.
	NObject::SetConfigString("Sec", "Other", "Written", "Game.ini.bak");
	NObject::GetConfigString("sec", "other", "GAME", value);
	EXPECT_EQ(value, "Written");

	NObject::SetConfigString("Mine", "Flag", "1", "System.ini");
	EXPECT_EQ(Packages->Config().GetIniValue(NameString("System"), NameString("Mine"), NameString("Flag")), "1");

	NObject::Localize("Menu", "Title", "TestPkg", value);
	EXPECT_EQ(value, "Hello");

	// Hides the manager of the fixture, which still exists, until the end of the test. The same
	// text was found just above, so the error comes from no game running and not from a missing
	// text.
	RunningPackagesScope noGame(nullptr);
	EXPECT_EQ(ErrorOf([&] { NObject::Localize("Menu", "Title", "TestPkg", value); }), "No game is running");
}
