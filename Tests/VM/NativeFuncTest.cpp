/*
 * Exercises the registry that joins script functions to their C++ implementations, through a
 * number or through function and class name. The first fixture fills the tables directly with
 * marker invokers that record which one ran. It covers refused and replaced registrations, the
 * record kept of each, table sizes, latent actions and the removal of freed functions. The second
 * fixture writes small packages to a temporary folder and loads a class from them, which enters
 * its functions into the same process-wide tables. Implementations and script functions are kept
 * in separate tables, and both are addressed by the same native index.
 */
#include "ScriptFixture.h"

#include "Package/PackageManager.h"
#include "Package/PackageTestSupport.h"
#include "Support/TestFiles.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UState.h"
#include "VM/NativeFunc.h"
#include "VM/NativeFuncBinders.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace
{
	// Every test starts and ends with empty tables.
	struct NativeFuncTest : testing::Test
	{
		void SetUp() override { Clear(); }
		void TearDown() override { Clear(); }

		// Implementations and script functions are cleared separately; emptying only one table
		// would leave taken indices or stale function pointers in the other.
		static void Clear()
		{
			NativeFunctions::ClearNatives();
			NativeFunctions::ClearFunctions();
		}

		// An invoker that records which one ran.
		NativeFuncInvoker Marker(int id)
		{
			// The invoker keeps a pointer to the fixture, so it must not stay registered longer
			// than the fixture lives; TearDown clears the table in time.
			return [this, id](UObject*, ExpressionValue*) { Ran = id; };
		}

		// A native function object as the struct loader leaves it.
		static UFunction* NativeFunction(const std::string& name, uint32_t nativeIndex, UStruct* owner = nullptr)
		{
			// The owner supplies the class half of the by-name key. Without one, the function can
			// only be found through a non-zero index.
			UFunction* func = NewField<UFunction>(name);
			func->NativeIndex = nativeIndex;
			func->FunctionFlags = UFunction::FunctionNative;
			func->DeclaringStruct = owner;
			return func;
		}

		// Markers ignore both arguments, so nulls will do. If no implementation is found, the
		// empty std::function throws std::bad_function_call here.
		void Call(UFunction* func) { NativeFunctions::GetImplementation(func)(nullptr, nullptr); }

		int Ran = 0;
	};
}

TEST_F(NativeFuncTest, NativesAreFoundByIndexOrByFunctionAndClassName)
{
	NativeFunctions::RegisterNativeFunc(NameString("Actor"), NameString("Spawn"), 278, Marker(1));
	// This function has no owner, which shows that a non-zero index is enough and the names are
	// not consulted.
	Call(NativeFunction("Spawn", 278));
	EXPECT_EQ(Ran, 1);

	// The by-name key ignores letter case; a second registration under it replaces the first.
	UClass* actor = NewField<UClass>("Actor");
	NativeFunctions::RegisterNativeFunc(NameString("actor"), NameString("touch"), 0, Marker(2));
	NativeFunctions::RegisterNativeFunc(NameString("ACTOR"), NameString("Touch"), 0, Marker(3));
	Call(NativeFunction("Touch", 0, actor));
	EXPECT_EQ(Ran, 3);
	// A by-name native has no index slot, and the owner's name is part of the key.
	EXPECT_EQ(NativeFunctions::NativesByIndex().size(), 279u);
	// Both lookups use the right function name; the first has the wrong class and the second has
	// none, and neither falls back to Actor's native.
	EXPECT_FALSE(NativeFunctions::GetImplementation(NativeFunction("Touch", 0, NewField<UClass>("Pawn"))));
	EXPECT_FALSE(NativeFunctions::GetImplementation(NativeFunction("Touch", 0)));

	// Free slots, indices past the table and missing names give an empty implementation, whose call fails.
	EXPECT_FALSE(NativeFunctions::GetImplementation(NativeFunction("Free", 277)));
	// An index far past the table's end is answered with an empty implementation and not with a
	// read outside the array.
	EXPECT_FALSE(NativeFunctions::GetImplementation(NativeFunction("Beyond", 60000)));
	EXPECT_THROW(Call(NativeFunction("Untouched", 0, actor)), std::bad_function_call);
}

TEST_F(NativeFuncTest, AnOccupiedNativeIndexRefusesASecondNative)
{
	NativeFunctions::RegisterNativeFunc(NameString("Actor"), NameString("Spawn"), 278, Marker(1));
	// The index is refused even though class and function name are the same as before. Only
	// by-name registrations may replace each other.
	EXPECT_EQ(ErrorOf([&] { NativeFunctions::RegisterNativeFunc(NameString("Actor"), NameString("Spawn"), 278, Marker(2)); }),
		"Attempted to assign native index 278 to Actor.Spawn, which was already assigned to a different native function.");
	// The failed attempt must not have touched the slot, so the first marker still runs.
	Call(NativeFunction("Spawn", 278));
	EXPECT_EQ(Ran, 1);
	EXPECT_EQ(ErrorOf([&] { NativeFunctions::RegisterNativeFunc(NameString("Actor"), NameString("Bad"), -1, Marker(2)); }),
		"Native index -1 of Actor.Bad is out of range");
}

namespace
{
	// One slot after the calling object: recorded as SlotCount 1 with TakesSelf true.
	void NoNative(UObject*, std::string&) {}
	// Bound with three slots, so the leading UObject* is an argument here and TakesSelf is false.
	void NoStaticNative(UObject*, int, BitfieldBool&) {}
}

TEST_F(NativeFuncTest, EachRegistrationIsRecordedInOrderWithItsSignature)
{
	RegisterVMNativeFunc_1("GameInfo", "GetNetworkNumber", &NoNative, 0);
	RegisterVMNativeFunc_3("GameInfo", "Numbered", &NoStaticNative, 920);
	// Differs from the first registration only in letter case and so hits the same key. It gets a
	// record of its own, marked as replacing, and the earlier record stays.
	RegisterVMNativeFunc_3("gameinfo", "GETNETWORKNUMBER", &NoStaticNative, 0);
	NativeFunctions::RegisterNativeFunc(NameString("Actor"), NameString("Plain"), 0, Marker(1));
	// Refused registrations leave no record: an occupied index, and the index Deus Ex shares.
	EXPECT_ANY_THROW(RegisterVMNativeFunc_1("GameInfo", "Other", &NoNative, 920));
	// This one is dropped without an error, unlike the occupied index above, so it needs no
	// exception check.
	NativeFunctions::RegisterNativeFunc(NameString("ConEvent"), NameString("GetSoundLength"), 2054, Marker(2));

	struct Expected
	{
		const char* Class;
		const char* Function;
		int32_t Index;
		int32_t Slots;
		bool TakesSelf;
		bool Replaces;
	};
	// The names are listed in the spelling used at registration, although lookups ignore case. An
	// invoker registered directly has no C++ signature to inspect, so its slot count is -1 and it
	// counts as taking the object.
	const Expected expected[] = {
		{ "GameInfo", "GetNetworkNumber", 0, 1, true, false },
		{ "GameInfo", "Numbered", 920, 3, false, false },
		{ "gameinfo", "GETNETWORKNUMBER", 0, 3, false, true },
		{ "Actor", "Plain", 0, -1, true, false },
	};
	const Array<NativeRegistration>& records = NativeFunctions::Registrations();
	// Has to stop the test on a mismatch, as the loop uses the same position in both lists.
	ASSERT_EQ(records.size(), std::size(expected));
	for (size_t i = 0; i < records.size(); i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(records[i].ClassName.ToString(), expected[i].Class);
		EXPECT_EQ(records[i].FunctionName.ToString(), expected[i].Function);
		EXPECT_EQ(records[i].NativeIndex, expected[i].Index);
		EXPECT_EQ(records[i].Signature.SlotCount, expected[i].Slots);
		EXPECT_EQ(records[i].Signature.TakesSelf, expected[i].TakesSelf);
		EXPECT_EQ(records[i].Replaces, expected[i].Replaces);
	}

	// A record leads back to the implementation it installed.
	EXPECT_TRUE(NativeFunctions::FindImplementation(NameString("GameInfo"), NameString("Numbered"), 920));
	EXPECT_TRUE(NativeFunctions::FindImplementation(NameString("GAMEINFO"), NameString("getnetworknumber"), 0));
	EXPECT_FALSE(NativeFunctions::FindImplementation(NameString("Pawn"), NameString("GetNetworkNumber"), 0));
	// With a non-zero index the number alone decides: 921 has no native, and the matching names do
	// not help.
	EXPECT_FALSE(NativeFunctions::FindImplementation(NameString("GameInfo"), NameString("Numbered"), 921));

	// Clearing the natives also drops their records, so the two cannot disagree.
	NativeFunctions::ClearNatives();
	EXPECT_EQ(NativeFunctions::Registrations().size(), 0u);
}

TEST_F(NativeFuncTest, IndexTablesGrowToExactlyTheIndexAskedFor)
{
	NativeFunctions::RegisterNativeFunc(NameString("Object"), NameString("Far"), 1000, Marker(1));
	const Array<NativeFuncInvoker>& natives = NativeFunctions::NativesByIndex();
	ASSERT_EQ(natives.size(), 1001u);
	// The capacity is compared as well as the size, so growth that reserves spare room would fail:
	// index 1000 needs 1001 slots and gets just those.
	EXPECT_EQ(natives.capacity(), 1001u);
	for (size_t i = 0; i < 1000; i++)
		ASSERT_FALSE(natives[i]) << i;
	EXPECT_TRUE(natives[1000]);
	// A lower index fits without growing; the native at 1000 stays in place.
	NativeFunctions::RegisterNativeFunc(NameString("Object"), NameString("Near"), 3, Marker(2));
	// The reference from above is still usable, because growing would change the array's contents
	// and not which array it is.
	EXPECT_EQ(natives.size(), 1001u);
	Call(NativeFunction("Far", 1000));
	EXPECT_EQ(Ran, 1);

	// The table of script functions and the latent action table follow the same rule: highest
	// index plus one, so 1001 and 258.
	NativeFunctions::AssignNativeIndex(NativeFunction("Far", 1000));
	EXPECT_EQ(NativeFunctions::FunctionsByIndex().size(), 1001u);
	NativeFunctions::RegisterLatentAction(257, 2);
	EXPECT_EQ(NativeFunctions::GetLatentActionTableSize(), 258u);
}

TEST_F(NativeFuncTest, GetSoundLengthNeverTakesIndex2054)
{
	NativeFunctions::RegisterNativeFunc(NameString("ConEvent"), NameString("GetSoundLength"), 2054, Marker(1));
	// A size of 0 shows that the registration was turned away before the table was grown for it.
	EXPECT_EQ(NativeFunctions::NativesByIndex().size(), 0u);
	NativeFunctions::RegisterNativeFunc(NameString("Conversation"), NameString("ClearBindEvents"), 2054, Marker(2));
	// Lookup goes by number only, so even a function named GetSoundLength reaches the native that
	// ClearBindEvents put at 2054.
	Call(NativeFunction("GetSoundLength", 2054));
	EXPECT_EQ(Ran, 2);

	// The exception applies to script functions too: the call is ignored, which leaves the slot
	// free for ClearBindEvents whichever of the two comes first.
	NativeFunctions::AssignNativeIndex(NativeFunction("GetSoundLength", 2054));
	EXPECT_EQ(NativeFunctions::FunctionsByIndex().size(), 0u);
	UFunction* clear = NativeFunction("ClearBindEvents", 2054);
	NativeFunctions::AssignNativeIndex(clear);
	EXPECT_EQ(NativeFunctions::GetFunctionByIndex(2054), clear);
	// The rule is for that index alone.
	UFunction* other = NativeFunction("GetSoundLength", 2055);
	NativeFunctions::AssignNativeIndex(other);
	EXPECT_EQ(NativeFunctions::GetFunctionByIndex(2055), other);
}

TEST_F(NativeFuncTest, LatentActionsMapBothWays)
{
	// The first argument is the index of the poll native and the second is the action's id; each
	// of the two getters translates one into the other.
	NativeFunctions::RegisterLatentAction(257, 2);
	NativeFunctions::RegisterLatentAction(262, 3);
	EXPECT_EQ(NativeFunctions::GetLatentAction(257), 2);
	EXPECT_EQ(NativeFunctions::GetLatentActionNative(2), 257);
	// 0 means "none" in both directions. It is returned for a gap inside the table (258) as well
	// as for an index beyond it (5000).
	EXPECT_EQ(NativeFunctions::GetLatentAction(258), 0);
	EXPECT_EQ(NativeFunctions::GetLatentAction(5000), 0);
	EXPECT_EQ(NativeFunctions::GetLatentActionNative(1), 0);
	EXPECT_EQ(NativeFunctions::GetLatentActionNative(9), 0);
	// Registering an id again points it at the new poll native; the old poll index keeps its entry.
	NativeFunctions::RegisterLatentAction(300, 2);
	EXPECT_EQ(NativeFunctions::GetLatentActionNative(2), 300);
	// Two poll indices, 257 and 300, now lead to action 2, while the way back from 2 gives only
	// the newest.
	EXPECT_EQ(NativeFunctions::GetLatentAction(257), 2);
}

TEST_F(NativeFuncTest, AFreedFunctionLeavesItsIndexSlot)
{
	UFunction* func = NativeFunction("Gone", 400);
	NativeFunctions::AssignNativeIndex(func);
	ASSERT_EQ(NativeFunctions::GetFunctionByIndex(400), func);
	// Destroys the object by hand, destructor first and then the memory block found through its
	// header. After this func may not be followed any more.
	func->~UFunction();
	GC::Free(GC::HeaderOf(func));
	// Checked before the next function is made, since a new object could land at the same address
	// and hide a stale entry.
	EXPECT_EQ(NativeFunctions::GetFunctionByIndex(400), nullptr);
	UFunction* next = NativeFunction("Next", 400);
	NativeFunctions::AssignNativeIndex(next);
	EXPECT_EQ(NativeFunctions::GetFunctionByIndex(400), next);
}

namespace
{
	// A loaded class Thing whose native functions Ping (index 1500) and Pong (by name) are declared in the
	// class and Pang (index 1501) in its state Idle; Plain has an index but is not native.
	struct NativeFunctionLoadingTest : testing::Test
	{
		// Thing's base class is imported from Core, so that package must be in the folder before
		// LoadThing scans it.
		void SetUp() override { BuildMiniCore().Save(Folder.Path("Core.u")); }

		UClass* LoadThing()
		{
			ScriptPackageBuilder pkg;
			int32_t object = pkg.ClassImport("Core", "Object");
			ScriptPackageBuilder::Function ping{ "Ping", {}, UFunction::FunctionNative, 1500 };
			ScriptPackageBuilder::Function pong{ "Pong", {}, UFunction::FunctionNative, 0 };
			ScriptPackageBuilder::Function plain{ "Plain", {}, 0, 1502 };
			ScriptPackageBuilder::Function pang{ "Pang", {}, UFunction::FunctionNative, 1501 };
			ScriptPackageBuilder::State idle{ "Idle", {}, { pang } };
			pkg.AddClass("Thing", object, {}, {}, 0, { ping, pong, plain }, { idle });
			pkg.Save(Folder.Path("TestPkg.u"));
			// The new manager is constructed before the assignment releases the old one, so on a
			// second call both exist for a moment.
			Packages = std::make_unique<PackageManager>(GameLaunchInfo::Running());
			Packages->ScanFolder(Folder.Root.string(), "*.u");
			UClass* thing = UObject::Cast<UClass>(Packages->GetPackage(NameString("TestPkg"))->GetUObject(NameString("Class"), NameString("Thing")));
			// Loads the class at once, so its native functions are already entered when LoadThing
			// returns.
			thing->LoadNow();
			return thing;
		}

		// Members are destroyed in reverse order: the package manager goes first, then the folder
		// with its files, and the running game's scope last.
		RunningGameScope Game{ "UnrealTournament", 436 };
		TempFolder Folder;
		std::unique_ptr<PackageManager> Packages;
	};
}

TEST_F(NativeFunctionLoadingTest, LoadingAClassEntersItsNativeFunctionsUnderTheirIndices)
{
	UClass* thing = LoadThing();
	UFunction* ping = NativeFunctions::GetFunctionByIndex(1500);
	ASSERT_TRUE(ping);
	EXPECT_EQ(ping->Name, NameString("Ping"));
	EXPECT_EQ(ping->DeclaringStruct, thing);
	UFunction* pang = NativeFunctions::GetFunctionByIndex(1501);
	ASSERT_TRUE(pang);
	// A function declared in a state belongs to that state and not to the class around it.
	EXPECT_EQ(pang->DeclaringStruct, thing->StatesByName.at(NameString("Idle")));
	// Having an index is not enough: Plain lacks the native flag and is left out. The size below
	// confirms it, as 1502 slots end at index 1501.
	EXPECT_EQ(NativeFunctions::GetFunctionByIndex(1502), nullptr);
	EXPECT_EQ(NativeFunctions::FunctionsByIndex().size(), 1502u);

	// A by-name native is found through the class that declares it.
	bool ran = false;
	// Registered in other letter case than the package uses. The lookup takes the class name from
	// the DeclaringStruct that loading has set.
	NativeFunctions::RegisterNativeFunc(NameString("thing"), NameString("PONG"), 0, [&](UObject*, ExpressionValue*) { ran = true; });
	NativeFunctions::GetImplementation(thing->FunctionsByName.at(NameString("Pong")))(nullptr, nullptr);
	EXPECT_TRUE(ran);

	// A second function under a taken index is refused, named by its object's class.
	UFunction* other = NewField<UFunction>("Other");
	// The refusal names the object's class, so it needs one; with Ping's class the text reads
	// Core.Function and does not contain "Other".
	other->Class = ping->Class;
	other->NativeIndex = 1500;
	EXPECT_EQ(ErrorOf([&] { NativeFunctions::AssignNativeIndex(other); }),
		"Attempted to assign native index 1500 to Core.Function, which was already assigned to a different native function.");
	EXPECT_EQ(NativeFunctions::GetFunctionByIndex(1500), ping);
}

TEST_F(NativeFunctionLoadingTest, ASecondPackageManagerEntersItsOwnFunctions)
{
	LoadThing();
	UFunction* first = NativeFunctions::GetFunctionByIndex(1500);
	// The same package loads again under a new manager while the first one's objects still exist.
	LoadThing();
	UFunction* second = NativeFunctions::GetFunctionByIndex(1500);
	ASSERT_TRUE(second);
	// Only the addresses are compared. A new one under the same index shows that the second load
	// entered its own Ping and neither kept the old entry nor failed on it.
	EXPECT_NE(second, first);
	EXPECT_EQ(second->Name, NameString("Ping"));
}
