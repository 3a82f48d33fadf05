/*
 * Checks which natives a game's name and versions put into the registry, under which index or
 * name, and that the registered wrappers read their arguments in the right form. Game turns launch
 * values into conditions, Register empties the process-wide registry and fills it for them, and
 * Call looks a native up through a UFunction and runs it on an argument array. Results come back
 * in that same array, behind the inputs. Registration therefore has to come before a lookup, and a
 * second one replaces the first. The last test goes through the running game's launch info
 * instead.
 */
#include "Native/NObject.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/ObjectTestSupport.h"
#include "VM/ExpressionValue.h"
#include "VM/NativeFunc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Engine and build version are separate on purpose: a build can be started as another engine
	// version, and the conditions below depend on one or the other.
	ObjectNativeConditions Game(const std::string& name, int32_t engineVersion, int32_t buildVersion, int32_t subVersion = 0)
	{
		GameLaunchInfo info;
		info.GameName = name;
		info.EngineVersion = engineVersion;
		info.BuildVersion = buildVersion;
		info.SubVersion = subVersion;
		return ObjectNativeConditions::For(info);
	}

	// Registers the string and object natives of one game into an emptied registry, and empties it again
	// afterwards, so the tests hold in one process and in one each.
	struct ObjectTextRegistrationTest : testing::Test
	{
		// Serves as the declaring struct of the functions made below, so they are looked up as
		// members of Object.
		UStruct* ObjectClass = NewField<UStruct>("Object");

		~ObjectTextRegistrationTest() override { NativeFunctions::ClearNatives(); }

		static void Register(const ObjectNativeConditions& game)
		{
			NativeFunctions::ClearNatives();
			NObject::RegisterTextAndObjectFunctions(game);
		}

		static bool HasIndex(int32_t index)
		{
			const Array<NativeFuncInvoker>& natives = NativeFunctions::NativesByIndex();
			// The array may be shorter than the index, so the bound is tested first. A negative
			// index turns into a huge size_t and counts as absent.
			return static_cast<size_t>(index) < natives.size() && natives[static_cast<size_t>(index)];
		}

		bool HasName(const std::string& name)
		{
			// Index 0 leaves just the name to find the native by. One registered under a number is
			// not found this way: InStr sits at 126 and is expected to be missing by name.
			return static_cast<bool>(NativeFunctions::GetImplementation(Function(name, 0)));
		}

		UFunction* Function(const std::string& name, int32_t index)
		{
			UFunction* func = NewField<UFunction>(name);
			func->NativeIndex = static_cast<uint32_t>(index);
			func->DeclaringStruct = ObjectClass;
			return func;
		}

		// Runs the native on args in place, so the caller reads results from the vector
		// afterwards. The native gets a bare pointer without a length; args must hold as many
		// values as the wrapper touches, result included.
		void Call(const std::string& name, int32_t index, std::vector<ExpressionValue>& args, UObject* self = nullptr)
		{
			const NativeFuncInvoker& native = NativeFunctions::GetImplementation(Function(name, index));
			// A failed assertion returns from Call but not from the test, which then goes on with
			// unchanged arguments.
			ASSERT_TRUE(native) << name;
			native(self, args.data());
		}
	};

	std::vector<ExpressionValue> Strings(std::initializer_list<const char*> texts)
	{
		std::vector<ExpressionValue> values;
		for (const char* text : texts)
			values.push_back(ExpressionValue::StringValue(text));
		return values;
	}
}

TEST_F(ObjectTextRegistrationTest, ConditionsPickTheIndicesAndTheNamedNatives)
{
	const std::vector<std::string> everyGameByName = { "Localize", "GetEnum", "GetPropertyText", "SetPropertyText", "StaticSaveConfig", "ResetConfig", "DynamicLoadObject" };
	const std::vector<int32_t> everyGame = { 112, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 113, 231, 232, 234, 235, 254, 255, 258, 281, 284, 303, 536 };
	const std::vector<int32_t> oldStrings = { 197, 198, 199, 200, 201, 202, 204, 205, 206, 207, 208, 209, 228 };
	const std::vector<int32_t> laterBuild = { 238, 239, 325, 392, 638 };
	const std::vector<int32_t> singleGames = { 322, 739, 740, 751 };
	// The lists are samples, not full inventories: an index or name in none of them is not checked
	// for that game.
	struct Case
	{
		const char* Label;
		ObjectNativeConditions Game;
		std::vector<int32_t> Filled;
		std::vector<int32_t> Empty;
		std::vector<std::string> ByName;
		std::vector<std::string> NotByName;
	};
	// Engine 219 has Asc and Chr by name and leaves 236 and 237 empty; engine 436 has it the other
	// way round. The later Unreal indices follow build 227 even when started as 226, and need the
	// exact spelling "Unreal". Index 322 needs build 469 as well, so engine 469 with build 436
	// leaves it empty. "nerf" and "Nerf" are accepted but "NERF" is not.
	const Case cases[] = {
		{ "old engine", Game("Unreal", 219, 219), { 168, 197, 198, 205, 228 }, { 236, 237, 238, 322 }, { "Asc", "Chr" }, { "GetLanguage", "InStr", "IsA" } },
		{ "new engine", Game("UnrealTournament", 436, 436), { 168, 236, 237 }, { 197, 198, 228, 238, 322, 751 }, {}, { "Asc", "Chr", "GetLanguage" } },
		{ "227 started as 226", Game("Unreal", 226, 227, 10), laterBuild, oldStrings, {}, {} },
		{ "lower-case unreal", Game("unreal", 227, 227), { 168 }, laterBuild, {}, {} },
		{ "Unreal 226", Game("Unreal", 226, 226), {}, laterBuild, {}, {} },
		{ "Deus Ex", Game("DeusEx", 1112, 1112), { 751 }, { 322, 739, 740 }, {}, { "GetLanguage" } },
		{ "HP", Game("HP", 433, 433), {}, singleGames, { "GetLanguage" }, {} },
		{ "UT 469", Game("ut-bin", 469, 469), { 322 }, { 751, 739 }, {}, {} },
		{ "UT 436 started as 469", Game("UnrealTournament", 469, 436), {}, { 322 }, {}, {} },
		{ "Unreal Tournament with a blank", Game("Unreal Tournament", 469, 469), {}, singleGames, {}, { "GetLanguage" } },
		{ "nerf", Game("nerf", 300, 300), { 739, 740 }, { 322, 751 }, {}, {} },
		{ "Nerf", Game("Nerf", 300, 300), { 739, 740 }, { 322, 751 }, {}, {} },
		{ "NERF", Game("NERF", 300, 300), {}, singleGames, {}, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		// Registering anew in each round keeps one game's natives from filling a slot the next
		// expects empty.
		Register(c.Game);
		for (int32_t index : everyGame)
			EXPECT_TRUE(HasIndex(index)) << index;
		for (int32_t index : c.Filled)
			EXPECT_TRUE(HasIndex(index)) << index;
		for (int32_t index : c.Empty)
			EXPECT_FALSE(HasIndex(index)) << index;
		for (const std::string& name : everyGameByName)
			EXPECT_TRUE(HasName(name)) << name;
		for (const std::string& name : c.ByName)
			EXPECT_TRUE(HasName(name)) << name;
		for (const std::string& name : c.NotByName)
			EXPECT_FALSE(HasName(name)) << name;
	}
}

TEST_F(ObjectTextRegistrationTest, Index168IsTheCaseFoldingCompareBefore220AndTheAtOperatorFrom220)
{
	Register(Game("Unreal", 219, 219));
	// Two operands and then the slot for the result, which starts as false so that true can only
	// come from the native.
	std::vector<ExpressionValue> compare = Strings({ "abc", "ABC" });
	compare.push_back(ExpressionValue::BoolValue(false));
	Call("ComplementEqual_StrStr", 168, compare);
	EXPECT_TRUE(compare[2].ToBool());

	// The old index and the new one reach the same comparison.
	std::vector<ExpressionValue> less = Strings({ "a", "b" });
	less.push_back(ExpressionValue::BoolValue(false));
	Call("Less_StrStr", 197, less);
	EXPECT_TRUE(less[2].ToBool());

	// Engine 220 is the first on the new side of the boundary. The same index now writes a string,
	// so the third argument is a string too.
	Register(Game("Unreal", 220, 220));
	std::vector<ExpressionValue> at = Strings({ "a", "b", "" });
	Call("At_StrStr", 168, at);
	EXPECT_EQ(at[2].ToString(), "a b");
}

TEST_F(ObjectTextRegistrationTest, SecondFormsTakeTheirExtraArgument)
{
	// Four values, so either form reads only what exists: the first InStr writes its result into the
	// third, the second tests the position 5 beyond the text.
	auto inStr = [&](const ObjectNativeConditions& game)
	{
		Register(game);
		std::vector<ExpressionValue> args = Strings({ "abc", "c" });
		args.push_back(ExpressionValue::IntValue(5));
		args.push_back(ExpressionValue::IntValue(7));
		Call("InStr", 126, args);
		// Both candidate slots are returned, which shows which one was written and that the other
		// kept its value.
		return std::make_pair(args[2].ToInt(), args[3].ToInt());
	};
	// The later form reads 5 as the position and writes -1 behind it. The earlier form overwrites
	// the 5 with the index 2 and leaves the 7 alone.
	EXPECT_EQ(inStr(Game("Unreal", 226, 227)), std::make_pair(5, -1));
	EXPECT_EQ(inStr(Game("Unreal", 226, 226)), std::make_pair(2, 7));

	// Only the Unreal 227k SaveConfig reads a flag, so only it refuses an int there.
	UObject* object = MakeObject(MakeClass("Saved", nullptr, {}));
	// The int 1 works as a probe: a wrapper that reads the argument as a bool fails on it, and one
	// that ignores it gives an empty error text.
	auto saveConfig = [&](const ObjectNativeConditions& game)
	{
		Register(game);
		std::vector<ExpressionValue> args;
		args.push_back(ExpressionValue::IntValue(1));
		return ErrorOf([&] { Call("SaveConfig", 536, args, object); });
	};
	EXPECT_EQ(saveConfig(Game("Unreal", 227, 227, 11)), "Not a bool value");
	EXPECT_EQ(saveConfig(Game("Unreal", 227, 227, 10)), "");

	// From 220 on DynamicLoadObject takes the quiet flag before its result.
	auto dynamicLoad = [&](const ObjectNativeConditions& game)
	{
		Register(game);
		std::vector<ExpressionValue> args = Strings({ "NoDot" });
		// Three null objects fill up the longer form. Its flag is then an object where a bool is
		// expected, which is the error from 220 on; the shorter form takes that slot for its
		// result.
		for (int i = 0; i < 3; i++)
			args.push_back(ExpressionValue::ObjectValue(nullptr));
		return ErrorOf([&] { Call("DynamicLoadObject", 0, args); });
	};
	EXPECT_EQ(dynamicLoad(Game("Unreal", 219, 219)), "");
	EXPECT_EQ(dynamicLoad(Game("Unreal", 220, 220)), "Not a bool value");
}

TEST_F(ObjectTextRegistrationTest, AllObjectNativesOfAGameShareNoIndex)
{
	struct Launch
	{
		const char* Name;
		int32_t Engine, Build, Sub;
	};
	// RegisterFunctions has no conditions parameter, so the launch info must be set as running
	// before the call. The registry is emptied too, or leftovers of the previous game would
	// collide with the new entries.
	auto registerAll = [](const Launch& launch)
	{
		GameLaunchInfo info;
		info.GameName = launch.Name;
		info.EngineVersion = launch.Engine;
		info.BuildVersion = launch.Build;
		info.SubVersion = launch.Sub;
		GameLaunchInfo::SetRunning(info);
		NativeFunctions::ClearNatives();
		std::string error = ErrorOf([] { NObject::RegisterFunctions(); });
		// ErrorOf hands a failure back as text, so this reset is reached after a collision as well
		// and later tests don't see this game.
		GameLaunchInfo::SetRunning(GameLaunchInfo());
		return error;
	};
	for (Launch launch : { Launch{ "Unreal", 219, 219, 0 }, Launch{ "Unreal", 227, 227, 9 }, Launch{ "Unreal", 227, 227, 11 }, Launch{ "UnrealTournament", 436, 436, 0 },
		Launch{ "ut-bin", 469, 469, 0 }, Launch{ "DeusEx", 1112, 1112, 0 }, Launch{ "HP", 433, 433, 0 }, Launch{ "Nerf", 300, 300, 0 } })
	{
		SCOPED_TRACE(std::string(launch.Name) + " " + std::to_string(launch.Engine) + " " + std::to_string(launch.Sub));
		EXPECT_EQ(registerAll(launch), "");
	}

	// An Unreal 227 build started as an engine below 220 gives 198 to the colour constructor and to an
	// old string index.
	EXPECT_EQ(registerAll({ "Unreal", 219, 227, 10 }).rfind("Attempted to assign native index 198 to Object.", 0), 0u);
}
