/*
 * Registers the text, name, object, state and config natives of script class Object, choosing by
 * game which exist, under which index and with which argument list. RegisterTextAndObjectFunctions
 * builds small tables of rows; Natives takes plain functions, SelfNatives those whose first
 * parameter is the object, and both hand their rows to Bind, which picks the registration call by
 * argument count. The string operators go through RegisterStringNatives, which runs a second time
 * with other indices for old games. Nothing is stored here: the effect is the entries made by the
 * registration calls.
 */
#include "Native/NObject.h"

#include "VM/NativeFuncBinders.h"

#include <initializer_list>

namespace
{
	using Str = const std::string&;
	using Name = const NameString&;

	// One registration of a native of Object: its script name, its implementation, its index (0: by name).
	template<typename Func>
	struct Row
	{
		const char* Name;
		Func Native;
		int Index;
	};

	// P is the argument list the script sees, out references included; the object is not part of
	// it. SelfNatives<Name> therefore counts one argument and ends at RegisterVMNativeFunc_1,
	// although its functions take two parameters.
	template<typename... P, typename Func>
	void Bind(const Row<Func>& row)
	{
		constexpr size_t count = sizeof...(P);
		// The final else below takes every count above four, so this check stops a longer list
		// with a clear message. ReplaceStr and Divide reach the limit of five.
		static_assert(count <= 5, "no native of this group takes more arguments");
		// The branches not taken are discarded at compile time. With a plain if, P... would have
		// to fit every one of the registration templates at once.
		if constexpr (count == 0)
			RegisterVMNativeFunc_0("Object", row.Name, row.Native, row.Index);
		else if constexpr (count == 1)
			RegisterVMNativeFunc_1<P...>("Object", row.Name, row.Native, row.Index);
		else if constexpr (count == 2)
			RegisterVMNativeFunc_2<P...>("Object", row.Name, row.Native, row.Index);
		else if constexpr (count == 3)
			RegisterVMNativeFunc_3<P...>("Object", row.Name, row.Native, row.Index);
		else if constexpr (count == 4)
			RegisterVMNativeFunc_4<P...>("Object", row.Name, row.Native, row.Index);
		else
			RegisterVMNativeFunc_5<P...>("Object", row.Name, row.Native, row.Index);
	}

	// Natives of one argument list (P), without and with the object they are called on.
	template<typename... P>
	void Natives(std::initializer_list<Row<void (*)(P...)>> rows)
	{
		for (const auto& row : rows)
			Bind<P...>(row);
	}

	template<typename... P>
	void SelfNatives(std::initializer_list<Row<void (*)(UObject*, P...)>> rows)
	{
		for (const auto& row : rows)
			Bind<P...>(row);
	}

	// The string natives every game gets, under the indices of the engine they were compiled for.
	struct StringIndices
	{
		// The two tables below fill these members by position. Moving or inserting one shifts the
		// indices after it, and the compiler does not object because all are int.
		int Concat, Less, Greater, LessEqual, GreaterEqual, EqualEqual, NotEqual, ComplementEqual;
		int Len, InStr, Mid, Left, Right, Caps;
	};
	constexpr StringIndices NewStringIndices = { 112, 115, 116, 120, 121, 122, 123, 124, 125, 126, 127, 128, 234, 235 };
	// By position: Concat is 228, Less 197, ComplementEqual 168, Len 204 and Caps 209.
	constexpr StringIndices OldStringIndices = { 228, 197, 198, 199, 200, 201, 202, 168, 204, 205, 206, 207, 208, 209 };

	void RegisterStringNatives(const StringIndices& at, bool withPosition)
	{
		Natives<Str, Str, std::string&>({ { "Concat_StrStr", NObject::Concat_StrStr, at.Concat } });
		Natives<Str, Str, BitfieldBool&>({
			{ "Less_StrStr", NObject::Less_StrStr, at.Less },
			{ "Greater_StrStr", NObject::Greater_StrStr, at.Greater },
			{ "LessEqual_StrStr", NObject::LessEqual_StrStr, at.LessEqual },
			{ "GreaterEqual_StrStr", NObject::GreaterEqual_StrStr, at.GreaterEqual },
			{ "EqualEqual_StrStr", NObject::EqualEqual_StrStr, at.EqualEqual },
			{ "NotEqual_StrStr", NObject::NotEqual_StrStr, at.NotEqual },
			{ "ComplementEqual_StrStr", NObject::ComplementEqual_StrStr, at.ComplementEqual },
		});
		Natives<Str, int&>({ { "Len", NObject::Len, at.Len } });
		// InStr is overloaded, and the argument list given to Natives selects which function is
		// meant. The optional start position is offered only when withPosition is set.
		if (withPosition)
			Natives<Str, Str, std::optional<int>, int&>({ { "InStr", NObject::InStr, at.InStr } });
		else
			Natives<Str, Str, int&>({ { "InStr", NObject::InStr, at.InStr } });
		Natives<Str, int, std::optional<int>, std::string&>({ { "Mid", NObject::Mid, at.Mid } });
		Natives<Str, int, std::string&>({ { "Left", NObject::Left, at.Left }, { "Right", NObject::Right, at.Right } });
		Natives<Str, std::string&>({ { "Caps", NObject::Caps, at.Caps } });
	}
}

void NObject::RegisterTextAndObjectFunctions(const ObjectNativeConditions& game)
{
	// Every game.
	RegisterStringNatives(NewStringIndices, game.Unreal227);
	// Outside game.New the index is 0, so Asc and Chr are then registered by name alone.
	Natives<Str, int&>({ { "Asc", NObject::Asc, game.New ? 237 : 0 } });
	Natives<int, std::string&>({ { "Chr", NObject::Chr, game.New ? 236 : 0 } });
	Natives<Str, Str, Str, std::string&>({ { "Localize", NObject::Localize, 0 } });
	Natives<Str, std::optional<NameString>>({ { "Log", NObject::Log, 231 } });
	Natives<Str>({ { "Warn", NObject::Warn, 232 } });

	Natives<Name, Name, BitfieldBool&>({ { "EqualEqual_NameName", NObject::EqualEqual_NameName, 254 }, { "NotEqual_NameName", NObject::NotEqual_NameName, 255 } });
	Natives<UObject*, UObject*, BitfieldBool&>({
		{ "ClassIsChildOf", NObject::ClassIsChildOf, 258 },
		{ "EqualEqual_ObjectObject", NObject::EqualEqual_ObjectObject, 114 },
		{ "NotEqual_ObjectObject", NObject::NotEqual_ObjectObject, 119 },
	});
	Natives<UObject*, int, NameString&>({ { "GetEnum", NObject::GetEnum, 0 } });
	if (game.New)
		Natives<Str, UObject*, std::optional<bool>, UObject*&>({ { "DynamicLoadObject", NObject::DynamicLoadObject, 0 } });
	else
		Natives<Str, UObject*, UObject*&>({ { "DynamicLoadObject", NObject::DynamicLoadObject, 0 } });

	SelfNatives<Name>({ { "Disable", NObject::Disable, 118 }, { "Enable", NObject::Enable, 117 } });
	SelfNatives<Name, BitfieldBool&>({ { "IsA", NObject::IsA, 303 }, { "IsInState", NObject::IsInState, 281 } });
	SelfNatives<NameString&>({ { "GetStateName", NObject::GetStateName, 284 } });
	SelfNatives<std::optional<NameString>, std::optional<NameString>>({ { "GotoState", NObject::GotoState, 113 } });
	SelfNatives<Str, std::string&>({ { "GetPropertyText", NObject::GetPropertyText, 0 } });
	SelfNatives<Str, Str>({ { "SetPropertyText", NObject::SetPropertyText, 0 } });
	SelfNatives<>({ { "StaticSaveConfig", NObject::StaticSaveConfig, 0 } });
	// Goes through Natives, so unlike StaticSaveConfig it receives no object.
	Natives<>({ { "ResetConfig", NObject::ResetConfig, 0 } });
	// Both forms use index 536 and exactly one is registered, so a game sees SaveConfig either
	// with the optional flag or without arguments.
	if (game.Unreal227k)
		SelfNatives<std::optional<bool>>({ { "SaveConfig", NObject::SaveConfig, 536 } });
	else
		SelfNatives<>({ { "SaveConfig", NObject::SaveConfig, 536 } });

	if (game.Unreal227)
	{
		Natives<int, int, std::string&>({ { "IntToStr", NObject::IntToStr, 325 } });
		Natives<Str, std::string&>({ { "Locs", NObject::Locs, 238 } });
		Natives<Str, Str, std::optional<bool>, BitfieldBool&>({ { "StartsWith", NObject::StartsWith, 392 } });
		// The non-const references must be spelled out: the list has to match the function's type
		// exactly, so Str would not compile here.
		Natives<std::string&, std::string&, std::string&, std::optional<bool>, std::string&>({ { "ReplaceStr", NObject::ReplaceStr, 239 } });
		Natives<std::string&, std::string&, std::string&, std::string&, BitfieldBool&>({ { "Divide", NObject::Divide, 638 } });
	}
	if (game.DeusEx)
		SelfNatives<UObject*>({ { "CriticalDelete", NObject::CriticalDelete, 751 } });

	// The engines before 220 reach the string natives under their own indices too.
	if (game.New)
		Natives<Str, Str, std::string&>({ { "At_StrStr", NObject::At_StrStr, 168 } });
	// These entries come on top of the ones made first, so Concat_StrStr is registered under 112
	// and under 228. In this set 168 stands for ComplementEqual_StrStr, while game.New uses that
	// index for At_StrStr.
	if (game.Old)
		RegisterStringNatives(OldStringIndices, false);

	if (game.HP)
		Natives<std::string&>({ { "GetLanguage", NObject::GetLanguage, 0 } });
	if (game.UT469)
		Natives<std::string&, std::string&, std::string&>({ { "ConcatEqual_StrStr", NObject::ConcatEqual_StrStr, 322 } });
	if (game.Nerf)
	{
		Natives<Str, Str, Str, Str>({ { "SetConfigString", NObject::SetConfigString, 739 } });
		Natives<Str, Str, Str, std::string&>({ { "GetConfigString", NObject::GetConfigString, 740 } });
	}
}
