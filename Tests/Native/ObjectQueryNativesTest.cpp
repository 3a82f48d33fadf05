/*
 * Covers the natives that search objects, classes and package files and that edit script arrays,
 * first by calling them directly and finally through the registry with script argument lists.
 * Iterating natives return nothing: they leave an iterator in Frame::CreatedIterator, which the
 * test takes over and steps, and each step writes the out variable. The tests lean on global
 * state, namely the running packages, the property offsets, the Logger callback and the native
 * registry. Most of it is held by scope objects, so their lifetimes and order matter when a test
 * is changed.
 */
#include "Engine.h"
#include "Native/NObject.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"
#include "UObject/UArray.h"
#include "Utils/Logger.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"
#include "VM/IteratorSupport.h"
#include "VM/NativeFunc.h"
#include "VM/RunningPackages.h"
#include "VM/ObjectLayoutScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(ObjectQueryNativesTest, AllObjectsHandsItsIteratorToTheForeachStatement)
{
	ObjectLayoutScope layout;
	UClass* cls = layout.MakeClassOf(layout.RunName("QueryAllObj"));
	UObject* outer = layout.MakeObjectOf(cls, "Outer");
	// Inner is created second and lies inside Outer. The tests below depend on both facts, since
	// the walk yields the newest object first and the filter looks at the outer.
	UObject* inner = layout.MakeObjectOf(cls, "Inner", outer);

	UObject* out = nullptr;
	NObject::AllObjects(inner, cls, out, outer);
	std::unique_ptr<Iterator> filtered = TakeCreatedIterator();
	ASSERT_TRUE(filtered);
	// The filter keeps what lies inside Outer, not Outer itself. The iterator writes through the
	// variable given to AllObjects, so out must live as long as the iterator does.
	EXPECT_EQ(Drain<UObject*>(*filtered, out), std::vector<UObject*>{ inner });

	// The Deus Ex form has no outer filter; a None filter of the later builds' form is none either.
	NObject::AllObjects(inner, cls, out);
	std::unique_ptr<Iterator> all = TakeCreatedIterator();
	EXPECT_EQ(Drain<UObject*>(*all, out), (std::vector<UObject*>{ inner, outer }));
	NObject::AllObjects(inner, cls, out, nullptr);
	// An explicit null filter must behave like an omitted one; it does not mean objects without an
	// outer.
	EXPECT_EQ(Drain<UObject*>(*TakeCreatedIterator(), out), (std::vector<UObject*>{ inner, outer }));
}

TEST(ObjectQueryNativesTest, AllFilesIteratesThePackagesOfTheRunningPackageManager)
{
	std::string out;
	RunningPackagesScope noGame(nullptr);
	EXPECT_EQ(ErrorOf([&] { NObject::AllFiles("u", "", out); }), "No game is running");
	// The failed call must not leave an iterator behind, or the next foreach would pick it up.
	EXPECT_EQ(Frame::CreatedIterator, nullptr);

	TempFolder folder;
	ScriptPackageBuilder().Save(folder.Path("UnrealShare.u"));
	PackageManager packages{ GameLaunchInfo() };
	packages.ScanFolder(folder.Root.string(), "*.u");
	// Declared outside the inner scope so that it is stepped after the running packages have been
	// reset. The iterator therefore must not look them up again, though the package manager itself
	// is still alive.
	std::unique_ptr<Iterator> iterator;
	{
		RunningPackagesScope game(&packages);
		// The lower-case "unreal" finds UnrealShare.u, so case does not count, and the name is
		// handed out with its extension.
		NObject::AllFiles("u", "unreal", out);
		iterator = TakeCreatedIterator();
	}
	ASSERT_TRUE(iterator);
	ASSERT_TRUE(iterator->Next());
	EXPECT_EQ(out, "UnrealShare.u");
	EXPECT_FALSE(iterator->Next());
	// The step that finds nothing more also clears the variable instead of leaving the last file
	// name in it.
	EXPECT_EQ(out, "");
}

TEST(ObjectQueryNativesTest, FindObjectIndexFindsTheFirstObjectOfTheHeapWithThatIndex)
{
	ObjectLayoutScope layout;
	UClass* cls = layout.MakeClassOf("QueryIndex");
	UObject* older = layout.MakeObjectOf(cls, "Older", nullptr, 735001);
	// Shares its index with the older object on purpose: the walk starts at the most recently
	// created object, so this one is found.
	UObject* newer = layout.MakeObjectOf(cls, "Newer", nullptr, 735001);
	layout.MakeObjectOf(cls, "Other", nullptr, 735002);
	(void)older;

	UObject* result = nullptr;
	NObject::FindObjectIndex(735001, result);
	EXPECT_EQ(result, newer);
	// The walk passes over engine-made objects without script data (the built-in properties of Object).
	result = cls;
	// The result starts as a valid object, so null proves that a failed search writes None.
	NObject::FindObjectIndex(735099, result);
	EXPECT_EQ(result, nullptr);

	// A game whose Object class has no ObjectIndex.
	PropOffsets_Object.ObjectIndex = PropertyDataOffset();
	// With a default offset in the global table there is no field to read, and the native must
	// raise an error instead of reporting that nothing was found.
	EXPECT_EQ(ErrorOf([&] { NObject::FindObjectIndex(735001, result); }), "Property offset out of bounds!");
}

TEST(ObjectQueryNativesTest, FindObjectMatchesTheClassTheNameAndThePackage)
{
	ObjectLayoutScope layout;
	UClass* cls = layout.MakeClassOf("QueryFind");
	UClass* derived = layout.MakeClassOf("QueryFindDerived", cls);
	UClass* other = layout.MakeClassOf("QueryFindOther");
	Package* pkg = MakeMemoryPackage(69, { "None" });
	pkg->Name = NameString("QueryPkg");
	// The object belongs to the derived class while the searches ask for its base, so subclasses
	// have to be accepted.
	UObject* found = layout.MakeObjectOf(derived, "QueryTarget");
	found->Package = pkg;
	layout.MakeObjectOf(other, "QueryOtherTarget");

	struct Case
	{
		UObject* Class;
		const char* Name;
		UObject* Expected;
	};
	// The text before the first dot is compared with the package name and the text after the last
	// dot with the object name, both ignoring case. The middle part is not checked: the object has
	// no outer called Group and is still found. A null class matches nothing.
	const Case cases[] = {
		{ cls, "QueryTarget", found },
		{ cls, "querypkg.QueryTarget", found },
		{ cls, "QueryPkg.Group.querytarget", found },
		{ cls, "Elsewhere.QueryTarget", nullptr },
		{ other, "QueryTarget", nullptr },
		{ cls, "QueryOtherTarget", nullptr },
		{ nullptr, "QueryTarget", nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		std::string name = c.Name;
		// Starts as a non-null object, so the cases expecting null also show that the native
		// overwrites the result.
		UObject* result = cls;
		NObject::FindObject(c.Class, name, result);
		EXPECT_EQ(result, c.Expected);
	}
}

TEST(ObjectQueryNativesTest, ClassQueriesReadTheClassOfTheObject)
{
	UClass* base = MakeClass("QueryBase", nullptr, {});
	UClass* cls = MakeClass("QueryLeaf", base, {});
	cls->ClassFlags = 0x2081;
	UObject* object = MakeObject(cls);

	int flags = -1;
	NObject::GetClassFlags(object, flags);
	EXPECT_EQ(flags, 0x2081);
	// Without an object there is no class to read, and the answer is 0 instead of an error.
	NObject::GetClassFlags(nullptr, flags);
	EXPECT_EQ(flags, 0);

	UObject* parent = nullptr;
	// With the argument omitted, the native takes the class of the object it runs on, so the
	// answer is that class's base.
	NObject::GetParentClass(object, std::nullopt, parent);
	EXPECT_EQ(parent, base);
	UObject* baseObject = MakeObject(base);
	// A given object replaces the one the native runs on. Its class QueryBase has no base, so the
	// result is null.
	NObject::GetParentClass(object, baseObject, parent);
	EXPECT_EQ(parent, nullptr);
	parent = base;
	// None passed explicitly is not the same as an omitted argument: it gives None and does not
	// fall back to the calling object. The line above resets parent, which was already null, so
	// that the write shows.
	NObject::GetParentClass(object, std::optional<UObject*>(nullptr), parent);
	EXPECT_EQ(parent, nullptr);
}

TEST(ObjectQueryNativesTest, EngineQueriesAndMakeColor)
{
	float seconds = -1.0f;
	NObject::AppSeconds(seconds);
	EXPECT_EQ(seconds, 0.0f); // no engine runs
	{
		HomeScope home;
		MiniGame game;
		Engine engine(game.Info);
		// 12.5 is exact in both double and float, so narrowing the engine's time loses nothing and
		// the comparison can be exact.
		engine.Time.RealTime = 12.5;
		NObject::AppSeconds(seconds);
		EXPECT_EQ(seconds, 12.5f);
	}

	uint32_t word = ~0u;
	// All 32 bits are set and the bool owns just the bit with value 4. Clearing it must leave its
	// neighbours alone, which gives ~4u.
	BitfieldBool inEditor(&word, 4);
	NObject::AppInEditor(inEditor);
	EXPECT_EQ(word, ~4u);

	Color color;
	NObject::MakeColor(1, 2, 3, std::nullopt, color);
	EXPECT_EQ(color, Color(1, 2, 3, 255));
	// An explicit alpha of 0 must stay 0; only an omitted one becomes 255.
	NObject::MakeColor(1, 2, 3, 0, color);
	EXPECT_EQ(color, Color(1, 2, 3, 0));
}

namespace
{
	// An array of ints with the given elements.
	struct IntArray
	{
		// Must stay declared before Array, because members are initialised in declaration order
		// and Array is built from this property.
		UIntProperty* Element = NewProperty<UIntProperty>("Element");
		UArray Array{ Element };

		explicit IntArray(std::initializer_list<int32_t> values)
		{
			// The elements have to exist before the loop writes through their addresses.
			Array.Resize(values.size());
			size_t i = 0;
			for (int32_t value : values)
				*static_cast<int32_t*>(Array.ElementAt(i++)) = value;
		}

		// Walks the array's own Count, so comparing the copy checks the length together with the
		// contents.
		std::vector<int32_t> Values() const
		{
			std::vector<int32_t> values;
			for (size_t i = 0; i < Array.Count; i++)
				values.push_back(*static_cast<int32_t*>(Array.ElementAt(i)));
			return values;
		}
	};
}

TEST(ObjectQueryNativesTest, ArraySizeResizesOnlyToACountGiven)
{
	struct Case
	{
		std::optional<int> NewSize;
		std::vector<int32_t> Expected;
	};
	// An omitted or negative size just reports the count. Zero empties the array, a smaller size
	// drops elements from the end, and a larger one appends zeros, so 4 turns 7, 8 into 7, 8, 0,
	// 0.
	const Case cases[] = {
		{ std::nullopt, { 7, 8 } },
		{ -1, { 7, 8 } },
		{ 0, {} },
		{ 1, { 7 } },
		{ 4, { 7, 8, 0, 0 } },
	};
	for (const Case& c : cases)
	{
		// -100 labels the omitted size, since -1 is a case of its own.
		SCOPED_TRACE(c.NewSize ? *c.NewSize : -100);
		IntArray a{ 7, 8 };
		int count = -1;
		NObject::Array_Size(a.Array, c.NewSize, count);
		EXPECT_EQ(a.Values(), c.Expected);
		EXPECT_EQ(count, int(c.Expected.size()));
	}

	// A size no script array needs is refused before memory is taken.
	IntArray a{ 7 };
	int count = -1;
	// Two billion four-byte elements would take about 8 GB. The test asks for some error without
	// fixing its text, and the array must keep its element.
	EXPECT_NE(ErrorOf([&] { NObject::Array_Size(a.Array, 2000000000, count); }), "");
	EXPECT_EQ(a.Values(), std::vector<int32_t>{ 7 });
}

TEST(ObjectQueryNativesTest, ArrayInsertAndRemoveWorkInsideTheArrayAndRefuseOtherRanges)
{
	using Native = void (*)(ScriptArray&, int, std::optional<int>, BitfieldBool&);
	struct Case
	{
		const char* Name;
		Native Call;
		int Index;
		std::optional<int> Count;
		bool Result;
		std::vector<int32_t> Expected;
	};
	// An omitted count means 1. Insert accepts any index from 0 up to and including the length, so
	// index 2 appends, while Remove needs the whole range inside the array and refuses index 2.
	// With the huge count, 1 + 0x7fffffff does not fit an int, so the range check must not wrap
	// round and accept it.
	const Case cases[] = {
		{ "insert first", NObject::Array_Insert, 0, std::nullopt, true, { 0, 7, 8 } },
		{ "insert at end", NObject::Array_Insert, 2, 2, true, { 7, 8, 0, 0 } },
		{ "insert none", NObject::Array_Insert, 1, 0, true, { 7, 8 } },
		{ "insert past end", NObject::Array_Insert, 3, 1, false, { 7, 8 } },
		{ "insert before start", NObject::Array_Insert, -1, 1, false, { 7, 8 } },
		{ "insert negative count", NObject::Array_Insert, 0, -1, false, { 7, 8 } },
		{ "remove first", NObject::Array_Remove, 0, std::nullopt, true, { 8 } },
		{ "remove all", NObject::Array_Remove, 0, 2, true, {} },
		{ "remove past end", NObject::Array_Remove, 1, 2, false, { 7, 8 } },
		{ "remove at end", NObject::Array_Remove, 2, std::nullopt, false, { 7, 8 } },
		{ "remove before start", NObject::Array_Remove, -1, 1, false, { 7, 8 } },
		{ "remove negative count", NObject::Array_Remove, 0, -1, false, { 7, 8 } },
		{ "remove huge count", NObject::Array_Remove, 1, 0x7fffffff, false, { 7, 8 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		IntArray a{ 7, 8 };
		// The bit starts as the opposite of the expected result, so a native that forgets to write
		// it fails.
		uint32_t word = c.Result ? 0u : ~0u;
		BitfieldBool result(&word, 2);
		c.Call(a.Array, c.Index, c.Count, result);
		EXPECT_EQ(bool(result), c.Result);
		EXPECT_EQ(a.Values(), c.Expected);
	}
}

TEST(ObjectQueryNativesTest, UnimplementedNativesReportOnceAndGiveTheirFixedResults)
{
	std::vector<std::string> log;
	// The callback refers to the local vector, so it has to be removed before the test ends;
	// otherwise the next logged line would write to a destroyed object.
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { log.push_back(line.Text); };

	// The operands and results are shared by all cases, which run in table order. A case whose
	// result may already hold the expected value from an earlier one sets it first, as
	// GetDefaultObject does with objectResult.
	Rotator r1(1, 2, 3), r2(4, 5, 6), rotatorResult(9, 9, 9);
	vec3 v1(1, 2, 3), v2(4, 5, 6), vectorResult(9, 9, 9);
	std::string s1 = "a", s2 = "b", s3 = "c", s4 = "d", stringResult = "x";
	NameString nameIn("Some"), nameResult("Kept");
	int i1 = 1, i2 = 2, i3 = 3, i4 = 4;
	UObject* defaults = MakeObject(MakeClass("QueryUnimplemented", nullptr, {}));
	UObject* objectResult = defaults;
	uint32_t word = ~0u;
	BitfieldBool boolResult(&word, 1);

	struct Case
	{
		const char* Text;
		std::function<void()> Call;
		std::function<bool()> ResultHolds;
	};
	// For natives that have no result to check; their cases test just the log line.
	auto none = [] { return true; };
	const Case cases[] = {
		{ "Object.AllLinkersIterator [U227]", [&] { NObject::AllLinkers(nameIn, s1, s2, i1, i2, i3, i4); },
			[&] { return nameIn == NameString("Some") && s1 == "a" && i4 == 4 && Frame::CreatedIterator == nullptr; } },
		{ "Object.And_RotatorRotator() [U227]", [&] { NObject::And_RotatorRotator(r1, r2, rotatorResult); },
			[&] { return rotatorResult == Rotator(); } },
		{ "Object.ClearConfig() [U227]", [&] { NObject::ClearConfig(objectResult, std::string("P")); }, none },
		{ "Object.ExecFunctionStr() [U227]", [&] { NObject::ExecFunctionStr(nameIn, s1, std::nullopt); }, none },
		{ "Object.ExportFullProperties() [U227]", [&] { NObject::ExportFullProperties(true, stringResult); },
			[&] { return stringResult.empty(); } },
		{ "Object.ExtractString() [U227]", [&] { NObject::ExtractString(s1, s2, s3, s4, std::nullopt, boolResult); },
			[&] { return !boolResult && s2 == "b"; } },
		{ "Object.FindFunction() [U227]", [&] { NObject::FindFunction(nameIn, std::nullopt, objectResult); },
			[&] { return objectResult == nullptr; } },
		{ "Object.GetDefaultObject() [U227]", [&] { objectResult = defaults; NObject::GetDefaultObject(defaults, objectResult); },
			[&] { return objectResult == nullptr; } },
		{ "Object.ImportFullProperties() [U227]", [&] { NObject::ImportFullProperties("(A=1)"); }, none },
		{ "Object.LerpRotation() [U227]", [&] { rotatorResult = r1; NObject::LerpRotation(r1, r2, 0.5f, rotatorResult); },
			[&] { return rotatorResult == Rotator(); } },
		{ "Object.LerpVector() [U227]", [&] { NObject::LerpVector(v1, v2, 0.5f, vectorResult); },
			[&] { return vectorResult == vec3(0, 0, 0); } },
		{ "Object.SlerpRotation() [U227]", [&] { NObject::SlerpRotation(r1, r2, 0.5f, rotatorResult); },
			[&] { return rotatorResult == r1; } },
		{ "Object.SortArray() [U227]", [&] { boolResult = true; NObject::SortArray(nullptr, nullptr, boolResult); },
			[&] { return !boolResult; } },
		{ "Object.SortStaticArray() [U227]", [&] { boolResult = true; NObject::SortStaticArray(nullptr, nullptr, 3, boolResult); },
			[&] { return !boolResult; } },
		{ "Object.StringToName() [U227]", [&] { NObject::StringToName("Anything", true, nameResult); },
			[&] { return nameResult.IsNone(); } },
		{ "Object.TransformRotatorByNormal() [U227]", [&] { NObject::TransformRotatorByNormal(r2, v1, rotatorResult); },
			[&] { return rotatorResult == r2; } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		log.clear();
		c.Call();
		EXPECT_TRUE(c.ResultHolds());
		c.Call();
		EXPECT_TRUE(c.ResultHolds());
		// Comparing the whole log shows that two calls produced exactly one line and nothing else.
		EXPECT_EQ(log, std::vector<std::string>{ std::string("Unimplemented: ") + c.Text });
	}
	Logger::Get().LineCallback = nullptr;
}

namespace
{
	bool HasNativeAt(int32_t index)
	{
		const Array<NativeFuncInvoker>& natives = NativeFunctions::NativesByIndex();
		// The bounds check comes first because the table may be shorter than the index. A slot
		// inside it can also be empty, which counts as not registered.
		return size_t(index) < natives.size() && natives[index];
	}

	// Natives registered by name have no slot to inspect, so this builds a native function
	// declared in a struct called object and asks the registry for its implementation.
	bool HasNativeNamed(const char* name)
	{
		UFunction* func = NewField<UFunction>(name);
		func->FunctionFlags = UFunction::FunctionNative;
		func->DeclaringStruct = NewField<UStruct>("object");
		return bool(NativeFunctions::GetImplementation(func));
	}

	// The registry holds only what the test registers, and is left empty.
	struct NativeRegistryScope
	{
		// The registry is static. Clearing it on entry drops what earlier tests left, and the
		// destructor clears it even when a failed ASSERT leaves the test early.
		NativeRegistryScope() { NativeFunctions::ClearNatives(); }
		~NativeRegistryScope() { NativeFunctions::ClearNatives(); }
	};
}

TEST(ObjectQueryNativesTest, TheLaterBuildsGetTheSetAndDeusExOnlyItsAllObjects)
{
	const int32_t laterIndices[] = { 198, 240, 241, 336, 390, 391, 537, 600, 601, 602, 603, 607, 636, 637, 639, 640, 641, 642, 643, 644, 645, 646, 649 };
	const char* const laterNames[] = { "ExportFullProperties", "ImportFullProperties", "LerpRotation", "LerpVector", "SlerpRotation" };
	struct Case
	{
		const char* Game;
		int32_t Build, SubVersion;
		bool Later, DeusEx;
	};
	// The set depends on both the game name and the build: lower-case "unreal" does not qualify,
	// and neither does UnrealTournament with its higher build number.
	const Case cases[] = {
		{ "Unreal", 227, 9, true, false },
		{ "Unreal", 227, 11, true, false },
		{ "Unreal", 226, 0, false, false },
		{ "unreal", 227, 9, false, false },
		{ "DeusEx", 1112, 0, false, true },
		{ "UnrealTournament", 469, 0, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Build));
		// Created inside the loop so that each game starts with an empty registry; natives left
		// from a 227 case would make the later absence checks fail.
		NativeRegistryScope registry;
		GameLaunchInfo info;
		info.GameName = c.Game;
		info.EngineVersion = info.BuildVersion = c.Build;
		info.SubVersion = c.SubVersion;
		NObject::RegisterQueryAndArrayFunctions(ObjectNativeConditions::For(info));
		for (int32_t index : laterIndices)
			EXPECT_EQ(HasNativeAt(index), c.Later) << index;
		for (const char* name : laterNames)
			EXPECT_EQ(HasNativeNamed(name), c.Later) << name;
		EXPECT_EQ(HasNativeAt(1001), c.DeusEx);
	}
}

TEST(ObjectQueryNativesTest, TheRegisteredNativesTakeTheirScriptArguments)
{
	NativeRegistryScope registry;
	GameLaunchInfo info;
	info.GameName = "Unreal";
	info.EngineVersion = info.BuildVersion = 227;
	NObject::RegisterQueryAndArrayFunctions(ObjectNativeConditions::For(info));

	// MakeColor(1, 2, 3) with the alpha omitted; an int converts to a byte.
	ExpressionValue color[] = { ExpressionValue::ByteValue(1), ExpressionValue::IntValue(2), ExpressionValue::ByteValue(3),
		ExpressionValue::NothingValue(), ExpressionValue::ColorValue(Color()) };
	// The argument array holds the parameters in order and the return value last, so the colour
	// comes back in element 4. The empty fourth element is the omitted alpha, which becomes 255.
	NativeFunctions::NativesByIndex()[198](nullptr, color);
	EXPECT_EQ(color[4].ToColor(), Color(1, 2, 3, 255));

	// AllObjects on an object: the class, the out variable and the outer filter.
	UClass* cls = MakeClass("QueryBound", nullptr, {});
	UObject* self = MakeObject(cls);
	ExpressionValue allObjects[] = { ExpressionValue::ObjectValue(cls), ExpressionValue::ObjectValue(nullptr), ExpressionValue::NothingValue() };
	NativeFunctions::NativesByIndex()[602](self, allObjects);
	std::unique_ptr<Iterator> iterator = TakeCreatedIterator();
	ASSERT_TRUE(iterator);
	// The step writes into the second script argument, so the argument array has to outlive the
	// iterator. The empty third argument means no outer filter.
	ASSERT_TRUE(iterator->Next());
	EXPECT_EQ(allObjects[1].ToObject(), self);

	// A missing array is refused before the native runs.
	ExpressionValue size[] = { ExpressionValue::NothingValue(), ExpressionValue::IntValue(3), ExpressionValue::IntValue(0) };
	// The slot that should hold the array is empty. Converting the arguments must fail with the
	// script error, since the native takes the array by reference and has nothing to bind to.
	EXPECT_EQ(ErrorOf([&] { NativeFunctions::NativesByIndex()[640](nullptr, size); }), "Accessed None");
}
