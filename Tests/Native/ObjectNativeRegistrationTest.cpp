/*
 * Checks which Object natives a game gets by letting the registration run in a child process and
 * comparing the result with a table kept by hand. A row of Games supplies the name and versions;
 * CheckRegistration makes that the running game, registers, picks the table groups whose condition
 * holds and compares by index and by name. Argument lists are compared through the type of the
 * stored invoker: the table holds functions that bind a do-nothing probe of the same list and
 * return the type of its invoker. The differences travel back as text, then as the exit code the
 * parent test awaits.
 */
#include "Native/NObject.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/UFunction.h"
#include "VM/NativeFunc.h"
#include "VM/NativeFuncBinders.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

// Registers the Object natives for one game in a process of its own and compares the registry with the
// complete table of Object natives: every index and every by-name native the game gets must be there, with
// its argument list and form (with or without the calling object), and nothing else.

namespace
{
	using Quat = quaternionT<float>;
	using Vec = vec3T<float>;
	using Str = std::string;

	// Says for which games a group of the table applies; Holds turns it into a yes or no. A native
	// whose index or argument list differs between games needs several groups with conditions that
	// exclude one another. InStr at 126, for example, has a row under Unreal227 with an optional
	// int and one under NotUnreal227 without it.
	enum Condition
	{
		All,
		Old,
		New,
		Unreal227,
		NotUnreal227,
		Unreal227k,
		NotUnreal227k,
		// Needed beside Unreal227k because NotUnreal227k also holds for games that are not
		// Unreal227 at all. Index 606 is Quad under this condition and MakeQuat under Unreal227k,
		// so one game never expects both.
		Unreal227NotK,
		DeusEx,
		HP,
		UT469,
		Nerf
	};

	// Reads the flags of game as they are and combines two only for Unreal227NotK. A new
	// enumerator needs a case here, or its groups count as absent from every game.
	bool Holds(Condition condition, const ObjectNativeConditions& game)
	{
		switch (condition)
		{
		case All: return true;
		case Old: return game.Old;
		case New: return game.New;
		case Unreal227: return game.Unreal227;
		case NotUnreal227: return !game.Unreal227;
		case Unreal227k: return game.Unreal227k;
		case NotUnreal227k: return !game.Unreal227k;
		case Unreal227NotK: return game.Unreal227 && !game.Unreal227k;
		case DeusEx: return game.DeusEx;
		case HP: return game.HP;
		case UT469: return game.UT469;
		case Nerf: return game.Nerf;
		}
		return false;
	}

	// The by-name implementation a package's native function of the given class and name would get.
	const NativeFuncInvoker& FindByName(const std::string& className, const std::string& functionName)
	{
		// owner and func exist only for this lookup, while callers go on using the returned
		// reference, so GetImplementation must return something that lives outside them.
		UStruct owner(NameString(className), nullptr, ObjectFlags::NoFlags);
		UFunction func(NameString(functionName), nullptr, ObjectFlags::NoFlags);
		func.DeclaringStruct = &owner;
		return NativeFunctions::GetImplementation(&func);
	}

	// The type of invoker the binders make for one argument list and form, found by binding a function of
	// that list that does nothing under a class that no game has.
	template<typename... Args> void PlainNative(Args...) { }
	// The leading UObject* is the calling object and is not part of Args. The same list thus gives
	// two function types, void(float&) and void(UObject*, float&), and the binders can be given
	// either.
	template<typename... Args> void SelfNative(UObject*, Args...) { }

	const char* const ProbeClass = "RegistrationProbe";

	// Callers name Args and leave F to be deduced from the function pointer, so one template binds
	// both PlainNative and SelfNative. The 0 at the end of each call is the index that stands for
	// by name, which makes the probe reachable through FindByName without claiming an index of its
	// own.
	template<typename... Args, typename F>
	void BindProbe(const std::string& name, F func)
	{
		constexpr size_t count = sizeof...(Args);
		// The longest list in the table is that of AllLinkers, with seven arguments. The last
		// branch below has no test of its own, so without this assert an eighth argument would end
		// in the binder for seven.
		static_assert(count <= 7, "extend BindProbe for longer argument lists");
		// if constexpr drops the branches that do not match count. With a plain if, each binder
		// would be instantiated with the same Args, and those for another number of arguments
		// would not compile.
		if constexpr (count == 0)
			RegisterVMNativeFunc_0(ProbeClass, name, func, 0);
		else if constexpr (count == 1)
			RegisterVMNativeFunc_1<Args...>(ProbeClass, name, func, 0);
		else if constexpr (count == 2)
			RegisterVMNativeFunc_2<Args...>(ProbeClass, name, func, 0);
		else if constexpr (count == 3)
			RegisterVMNativeFunc_3<Args...>(ProbeClass, name, func, 0);
		else if constexpr (count == 4)
			RegisterVMNativeFunc_4<Args...>(ProbeClass, name, func, 0);
		else if constexpr (count == 5)
			RegisterVMNativeFunc_5<Args...>(ProbeClass, name, func, 0);
		else if constexpr (count == 6)
			RegisterVMNativeFunc_6<Args...>(ProbeClass, name, func, 0);
		else
			RegisterVMNativeFunc_7<Args...>(ProbeClass, name, func, 0);
	}

	// Numbers the probes across all instantiations of InvokerType. Asking twice for the same list
	// binds two names, such as Probe0 and Probe1, and so does not register one name twice.
	int ProbeCount = 0;

	// Binds a new probe, looks it up again and returns the type of the callable held by its
	// invoker. A function pointer's type tells its arguments but not which function it points to,
	// so a probe can stand for a native with the same list. Each call adds an entry to the
	// registry.
	template<bool WithObject, typename... Args>
	const std::type_info& InvokerType()
	{
		std::string name = "Probe" + std::to_string(ProbeCount++);
		if constexpr (WithObject)
			BindProbe<Args...>(name, &SelfNative<Args...>);
		else
			BindProbe<Args...>(name, &PlainNative<Args...>);
		return FindByName(ProbeClass, name).target_type();
	}

	using Signature = const std::type_info& (*)();
	// The table stores a pointer to the instantiation, not its result. Filling Groups during
	// static initialisation therefore binds nothing; a probe is bound when the pointer is called,
	// after the registration under test has run.
	template<typename... Args> constexpr Signature Plain = &InvokerType<false, Args...>;
	// Leaves the calling object out of the list: RandIntRange, listed with int, int and int&, is a
	// function that takes a UObject* and then those three. A UObject* written in a list is an
	// ordinary script argument instead, as in FindObject.
	template<typename... Args> constexpr Signature Self = &InvokerType<true, Args...>;

	struct Native
	{
		// For a native with an index this name is not compared with what is registered there. It
		// serves the messages and the test that the native cannot be reached by name.
		const char* Name;
		int Index; // 0: by name
	};

	// Joins the natives that share a condition and an argument list. A native may occur in several
	// groups: SaveConfig at 536 takes nothing under NotUnreal227k and an optional bool under
	// Unreal227k.
	struct Group
	{
		Condition When;
		Signature Args;
		std::vector<Native> Natives;
	};

	// Every registration the Object natives may make, by argument list, with the condition under which it
	// is made. Index 0 is by name.
	const Group Groups[] = {
		// The base set.
		{ All, Plain<float, float&>, { { "Abs", 186 }, { "Atan", 190 }, { "Cos", 188 }, { "Exp", 191 }, { "Loge", 192 }, { "Sin", 187 }, { "Sqrt", 193 }, { "Square", 194 }, { "Subtract_PreFloat", 169 }, { "Tan", 189 } } },
		{ All, Plain<uint8_t&, uint8_t&>, { { "AddAdd_Byte", 139 }, { "AddAdd_PreByte", 137 }, { "SubtractSubtract_Byte", 140 }, { "SubtractSubtract_PreByte", 138 } } },
		{ All, Plain<int&, int&>, { { "AddAdd_Int", 165 }, { "AddAdd_PreInt", 163 }, { "SubtractSubtract_Int", 166 }, { "SubtractSubtract_PreInt", 164 } } },
		{ All, Plain<uint8_t&, uint8_t, uint8_t&>, { { "AddEqual_ByteByte", 135 }, { "DivideEqual_ByteByte", 134 }, { "MultiplyEqual_ByteByte", 133 }, { "SubtractEqual_ByteByte", 136 } } },
		{ All, Plain<float&, float, float&>, { { "AddEqual_FloatFloat", 184 }, { "DivideEqual_FloatFloat", 183 }, { "MultiplyEqual_FloatFloat", 182 }, { "SubtractEqual_FloatFloat", 185 } } },
		{ All, Plain<int&, int, int&>, { { "AddEqual_IntInt", 161 }, { "SubtractEqual_IntInt", 162 } } },
		{ All, Plain<int&, float, int&>, { { "DivideEqual_IntFloat", 160 }, { "MultiplyEqual_IntFloat", 159 } } },
		{ All, Plain<Rotator&, const Rotator&, Rotator&>, { { "AddEqual_RotatorRotator", 318 }, { "SubtractEqual_RotatorRotator", 319 } } },
		{ All, Plain<Rotator&, float, Rotator&>, { { "DivideEqual_RotatorFloat", 291 }, { "MultiplyEqual_RotatorFloat", 290 } } },
		{ All, Plain<Vec&, const Vec&, Vec&>, { { "AddEqual_VectorVector", 223 }, { "MultiplyEqual_VectorVector", 297 }, { "SubtractEqual_VectorVector", 224 } } },
		{ All, Plain<Vec&, float, Vec&>, { { "DivideEqual_VectorFloat", 222 }, { "MultiplyEqual_VectorFloat", 221 } } },
		{ All, Plain<float, float, float&>, { { "Add_FloatFloat", 174 }, { "Divide_FloatFloat", 172 }, { "FMax", 245 }, { "FMin", 244 }, { "MultiplyMultiply_FloatFloat", 170 }, { "Multiply_FloatFloat", 171 }, { "Percent_FloatFloat", 173 }, { "Subtract_FloatFloat", 175 } } },
		{ All, Plain<float, float, float, float&>, { { "FClamp", 246 }, { "Lerp", 247 }, { "Smerp", 248 } } },
		{ All, Plain<int, int, int&>, { { "Add_IntInt", 146 }, { "And_IntInt", 156 }, { "Divide_IntInt", 145 }, { "GreaterGreaterGreater_IntInt", 196 }, { "GreaterGreater_IntInt", 149 }, { "LessLess_IntInt", 148 }, { "Max", 250 }, { "Min", 249 }, { "Multiply_IntInt", 144 }, { "Or_IntInt", 158 }, { "Subtract_IntInt", 147 }, { "Xor_IntInt", 157 } } },
		{ All, Plain<int, int, int, int&>, { { "Clamp", 251 } } },
		{ All, Plain<int, int&>, { { "Complement_PreInt", 141 }, { "Rand", 167 }, { "Subtract_PreInt", 143 } } },
		{ All, Plain<float&>, { { "FRand", 195 } } },
		{ All, Self<float, float, float&>, { { "RandRange", 1033 } } },
		{ All, Plain<const Rotator&, const Rotator&, Rotator&>, { { "Add_RotatorRotator", 316 }, { "Subtract_RotatorRotator", 317 } } },
		{ All, Plain<const Rotator&, float, Rotator&>, { { "Divide_RotatorFloat", 289 }, { "Multiply_RotatorFloat", 287 } } },
		{ All, Plain<float, const Rotator&, Rotator&>, { { "Multiply_FloatRotator", 288 } } },
		{ All, Plain<const Vec&, const Vec&, Vec&>, { { "Add_VectorVector", 215 }, { "Cross_VectorVector", 220 }, { "MirrorVectorByNormal", 300 }, { "Multiply_VectorVector", 296 }, { "Subtract_VectorVector", 216 } } },
		{ All, Plain<const Vec&, float, Vec&>, { { "Divide_VectorFloat", 214 }, { "Multiply_VectorFloat", 212 } } },
		{ All, Plain<float, const Vec&, Vec&>, { { "Multiply_FloatVector", 213 } } },
		{ All, Plain<const Vec&, const Vec&, float&>, { { "Dot_VectorVector", 219 } } },
		{ All, Plain<const Vec&, const Rotator&, Vec&>, { { "GreaterGreater_VectorRotator", 276 }, { "LessLess_VectorRotator", 275 } } },
		{ All, Plain<const Vec&, Vec&>, { { "Normal", 226 }, { "Subtract_PreVector", 211 } } },
		{ All, Plain<const Vec&, float&>, { { "VSize", 225 } } },
		{ All, Plain<Vec&>, { { "VRand", 252 } } },
		{ All, Plain<Vec&, Vec&, Vec&>, { { "Invert", 227 } } },
		{ All, Plain<const Rotator&, Vec&, Vec&, Vec&>, { { "GetAxes", 229 }, { "GetUnAxes", 230 } } },
		{ All, Plain<const Vec&, const Vec&, const Vec&, Rotator&>, { { "OrthoRotation", 0 } } },
		{ All, Plain<const Rotator&, Rotator&>, { { "Normalize", 0 } } },
		{ All, Plain<std::optional<bool>, Rotator&>, { { "RotRand", 320 } } },
		{ All, Plain<bool, std::optional<bool>, BitfieldBool&>, { { "AndAnd_BoolBool", 130 }, { "OrOr_BoolBool", 132 } } },
		{ All, Plain<bool, bool, BitfieldBool&>, { { "EqualEqual_BoolBool", 242 }, { "NotEqual_BoolBool", 243 }, { "XorXor_BoolBool", 131 } } },
		{ All, Plain<bool, BitfieldBool&>, { { "Not_PreBool", 129 } } },
		{ All, Plain<int, int, BitfieldBool&>, { { "EqualEqual_IntInt", 154 }, { "GreaterEqual_IntInt", 153 }, { "Greater_IntInt", 151 }, { "LessEqual_IntInt", 152 }, { "Less_IntInt", 150 }, { "NotEqual_IntInt", 155 } } },
		{ All, Plain<float, float, BitfieldBool&>, { { "ComplementEqual_FloatFloat", 210 }, { "EqualEqual_FloatFloat", 180 }, { "GreaterEqual_FloatFloat", 179 }, { "Greater_FloatFloat", 177 }, { "LessEqual_FloatFloat", 178 }, { "Less_FloatFloat", 176 }, { "NotEqual_FloatFloat", 181 } } },
		{ All, Plain<const Rotator&, const Rotator&, BitfieldBool&>, { { "EqualEqual_RotatorRotator", 142 }, { "NotEqual_RotatorRotator", 203 } } },
		{ All, Plain<const Vec&, const Vec&, BitfieldBool&>, { { "EqualEqual_VectorVector", 217 }, { "NotEqual_VectorVector", 218 } } },
		{ All, Plain<const NameString&, const NameString&, BitfieldBool&>, { { "EqualEqual_NameName", 254 }, { "NotEqual_NameName", 255 } } },
		{ All, Plain<UObject*, UObject*, BitfieldBool&>, { { "ClassIsChildOf", 258 }, { "EqualEqual_ObjectObject", 114 }, { "NotEqual_ObjectObject", 119 } } },
		{ All, Plain<const Str&, const Str&, BitfieldBool&>, { { "Less_StrStr", 115 }, { "Greater_StrStr", 116 }, { "LessEqual_StrStr", 120 }, { "GreaterEqual_StrStr", 121 }, { "EqualEqual_StrStr", 122 }, { "NotEqual_StrStr", 123 }, { "ComplementEqual_StrStr", 124 } } },
		{ All, Plain<const Str&, const Str&, Str&>, { { "Concat_StrStr", 112 } } },
		{ All, Plain<const Str&, int&>, { { "Len", 125 } } },
		{ All, Plain<const Str&, int, Str&>, { { "Left", 128 }, { "Right", 234 } } },
		{ All, Plain<const Str&, int, std::optional<int>, Str&>, { { "Mid", 127 } } },
		{ All, Plain<const Str&, Str&>, { { "Caps", 235 } } },
		{ All, Plain<const Str&, const Str&, const Str&, Str&>, { { "Localize", 0 } } },
		{ All, Plain<const Str&, std::optional<NameString>>, { { "Log", 231 } } },
		{ All, Plain<const Str&>, { { "Warn", 232 } } },
		{ All, Self<const NameString&>, { { "Disable", 118 }, { "Enable", 117 } } },
		{ All, Self<const NameString&, BitfieldBool&>, { { "IsA", 303 }, { "IsInState", 281 } } },
		{ All, Self<NameString&>, { { "GetStateName", 284 } } },
		{ All, Self<std::optional<NameString>, std::optional<NameString>>, { { "GotoState", 113 } } },
		{ All, Plain<UObject*, int, NameString&>, { { "GetEnum", 0 } } },
		{ All, Self<const Str&, Str&>, { { "GetPropertyText", 0 } } },
		{ All, Self<const Str&, const Str&>, { { "SetPropertyText", 0 } } },
		{ All, Self<>, { { "StaticSaveConfig", 0 } } },
		{ All, Plain<>, { { "ResetConfig", 0 } } },

		// The base set's natives that depend on the game.
		{ New, Plain<const Str&, int&>, { { "Asc", 237 } } },
		{ Old, Plain<const Str&, int&>, { { "Asc", 0 } } },
		{ New, Plain<int, Str&>, { { "Chr", 236 } } },
		{ Old, Plain<int, Str&>, { { "Chr", 0 } } },
		{ New, Plain<const Str&, UObject*, std::optional<bool>, UObject*&>, { { "DynamicLoadObject", 0 } } },
		{ Old, Plain<const Str&, UObject*, UObject*&>, { { "DynamicLoadObject", 0 } } },
		{ NotUnreal227, Plain<const Str&, const Str&, int&>, { { "InStr", 126 } } },
		{ Unreal227, Plain<const Str&, const Str&, std::optional<int>, int&>, { { "InStr", 126 } } },
		{ NotUnreal227k, Self<>, { { "SaveConfig", 536 } } },
		{ Unreal227k, Self<std::optional<bool>>, { { "SaveConfig", 536 } } },

		// The later builds' set.
		{ Unreal227, Plain<Quat&, Quat&, Quat&>, { { "Add_QuatQuat", 613 }, { "AddEqual_QuatQuat", 615 }, { "AlignQuatWith", 634 }, { "Multiply_QuatQuat", 612 }, { "QuatRotate", 629 }, { "Subtract_QuatQuat", 614 }, { "SubtractEqual_QuatQuat", 616 } } },
		{ Unreal227, Plain<Quat&, float, Quat&>, { { "DivideEqual_QuatFloat", 618 }, { "MultiplyEqual_QuatFloat", 617 }, { "Multiply_QuatFloat", 610 } } },
		{ Unreal227, Plain<float, Quat&, Quat&>, { { "Multiply_FloatQuat", 611 } } },
		{ Unreal227, Plain<Quat, Quat&>, { { "Complement_PreQuat", 619 } } },
		{ Unreal227, Plain<Quat&, Quat&, float&>, { { "Dot_QuatQuat", 622 }, { "QuatError", 633 } } },
		{ Unreal227, Plain<Quat&, float&>, { { "QuatGetAngle", 627 }, { "QuatSizeSquared", 624 }, { "QuatSize", 625 } } },
		{ Unreal227, Plain<Quat&, Vec&>, { { "QuatGetAxis", 628 }, { "QuatGetVect", 623 } } },
		{ Unreal227, Plain<Quat&, Vec&, Vec&>, { { "QuatVRotate", 630 } } },
		{ Unreal227, Plain<Quat&, Quat&, float, std::optional<bool>, Quat&>, { { "QuatSlerp", 631 } } },
		{ Unreal227, Plain<Quat&, std::optional<Vec>, Coords&>, { { "QuatToCoords", 621 } } },
		{ Unreal227, Plain<Quat&, Rotator&>, { { "QuatToRotation", 605 } } },
		{ Unreal227, Plain<Rotator&, Quat&>, { { "RotationToQuat", 604 } } },
		{ Unreal227, Plain<Coords&, Quat&>, { { "CoordsToQuat", 620 } } },
		{ Unreal227, Plain<const Vec&, float, Quat&>, { { "QuatFromAxisAndAngle", 632 } } },
		{ Unreal227NotK, Plain<float, float, float, float, Quat&>, { { "Quad", 606 } } },
		{ Unreal227k, Plain<float, float, float, float, Quat&>, { { "MakeQuat", 606 } } },
		{ Unreal227, Plain<Coords&, Coords&, Coords&>, { { "MultiplyEqual_CoordsCoords", 331 }, { "Multiply_CoordsCoords", 330 } } },
		{ Unreal227, Plain<Coords&, Rotator&, Coords&>, { { "DivideEqual_CoordsRotator", 333 }, { "MultiplyEqual_CoordsRotator", 332 } } },
		{ Unreal227, Plain<Vec&, Coords&, Vec&>, { { "MultiplyEqual_VectorCoords", 334 } } },
		{ Unreal227, Plain<Coords&>, { { "GetUnitCoords", 335 } } },
		{ Unreal227, Plain<Coords&, Vec&, Coords&>, { { "TransformCoordsByNormal", 337 } } },
		{ Unreal227, Plain<Rotator&, Vec&, Rotator&>, { { "TransformRotatorByNormal", 336 } } },
		{ Unreal227, Plain<Rotator&, Rotator&, Rotator&>, { { "And_RotatorRotator", 607 } } },
		{ Unreal227, Plain<Rotator&, Rotator&, float, Rotator&>, { { "LerpRotation", 0 }, { "SlerpRotation", 0 } } },
		{ Unreal227, Plain<Vec&, Vec&, float, Vec&>, { { "LerpVector", 0 } } },
		{ Unreal227, Plain<const Vec&, Vec&>, { { "Normal2D", 274 } } },
		{ Unreal227, Plain<const Vec&, float&>, { { "VSizeSq", 253 }, { "VSize2D", 271 }, { "VSize2DSq", 273 } } },
		{ Unreal227, Plain<float, float&>, { { "Ceil", 635 } } },
		{ Unreal227, Plain<float&>, { { "AppSeconds", 643 } } },
		{ Unreal227, Plain<BitfieldBool&>, { { "AppInEditor", 645 } } },
		{ Unreal227, Self<int, int, int&>, { { "RandIntRange", 0 } } },
		{ Unreal227, Plain<uint8_t, uint8_t, uint8_t, std::optional<uint8_t>, Color&>, { { "MakeColor", 198 } } },
		{ Unreal227, Plain<int, int, Str&>, { { "IntToStr", 325 } } },
		{ Unreal227, Plain<const Str&, Str&>, { { "Locs", 238 } } },
		{ Unreal227, Plain<const Str&, const Str&, std::optional<bool>, BitfieldBool&>, { { "StartsWith", 392 } } },
		{ Unreal227, Plain<const Str&, std::optional<bool>, NameString&>, { { "StringToName", 391 } } },
		{ Unreal227, Plain<Str&, Str&, Str&, std::optional<bool>, Str&>, { { "ReplaceStr", 239 } } },
		{ Unreal227, Plain<Str&, Str&, Str&, Str&, BitfieldBool&>, { { "Divide", 638 } } },
		{ Unreal227, Plain<Str&, Str&, Str&, Str&, std::optional<bool>, BitfieldBool&>, { { "ExtractString", 639 } } },
		{ Unreal227, Plain<const Str&, const Str&, Str&>, { { "AllFiles", 603 } } },
		{ Unreal227, Plain<NameString&, Str&, Str&, int&, int&, int&, int&>, { { "AllLinkers", 636 } } },
		{ Unreal227, Self<UObject*, UObject*&, UObject*>, { { "AllObjects", 602 } } },
		{ Unreal227, Plain<ScriptArray&, std::optional<int>, int&>, { { "Array_Size", 640 } } },
		{ Unreal227, Plain<ScriptArray&, int, std::optional<int>, BitfieldBool&>, { { "Array_Insert", 641 }, { "Array_Remove", 642 } } },
		{ Unreal227, Plain<UObject*, UObject*, BitfieldBool&>, { { "SortArray", 240 } } },
		{ Unreal227, Plain<UObject*, UObject*, std::optional<int>, BitfieldBool&>, { { "SortStaticArray", 241 } } },
		{ Unreal227, Plain<UObject*, Str&, UObject*&>, { { "FindObject", 600 } } },
		{ Unreal227, Plain<int, UObject*&>, { { "FindObjectIndex", 644 } } },
		{ Unreal227, Plain<NameString&, std::optional<NameString>, UObject*&>, { { "FindFunction", 646 } } },
		{ Unreal227, Plain<UObject*, int&>, { { "GetClassFlags", 649 } } },
		{ Unreal227, Plain<UObject*, UObject*&>, { { "GetDefaultObject", 637 } } },
		{ Unreal227, Self<std::optional<UObject*>, UObject*&>, { { "GetParentClass", 601 } } },
		{ Unreal227, Plain<const NameString&, const Str&, std::optional<Str>>, { { "ExecFunctionStr", 390 } } },
		{ Unreal227, Plain<UObject*, std::optional<Str>>, { { "ClearConfig", 537 } } },
		{ Unreal227, Plain<std::optional<bool>, Str&>, { { "ExportFullProperties", 0 } } },
		{ Unreal227, Plain<const Str&>, { { "ImportFullProperties", 0 } } },

		// Deus Ex.
		{ DeusEx, Self<UObject*, UObject*&>, { { "AllObjects", 1001 } } },
		{ DeusEx, Self<UObject*>, { { "CriticalDelete", 751 } } },

		// String natives by engine version: the old builds reach them under a second, older index too.
		{ New, Plain<const Str&, const Str&, Str&>, { { "At_StrStr", 168 } } },
		{ Old, Plain<const Str&, const Str&, Str&>, { { "Concat_StrStr", 228 } } },
		{ Old, Plain<const Str&, const Str&, BitfieldBool&>, { { "Less_StrStr", 197 }, { "Greater_StrStr", 198 }, { "LessEqual_StrStr", 199 }, { "GreaterEqual_StrStr", 200 }, { "EqualEqual_StrStr", 201 }, { "NotEqual_StrStr", 202 }, { "ComplementEqual_StrStr", 168 } } },
		{ Old, Plain<const Str&, int&>, { { "Len", 204 } } },
		{ Old, Plain<const Str&, const Str&, int&>, { { "InStr", 205 } } },
		{ Old, Plain<const Str&, int, std::optional<int>, Str&>, { { "Mid", 206 } } },
		{ Old, Plain<const Str&, int, Str&>, { { "Left", 207 }, { "Right", 208 } } },
		{ Old, Plain<const Str&, Str&>, { { "Caps", 209 } } },

		// Single natives of three builds.
		{ HP, Plain<Str&>, { { "GetLanguage", 0 } } },
		{ UT469, Plain<Str&, Str&, Str&>, { { "ConcatEqual_StrStr", 322 } } },
		{ Nerf, Plain<const Str&, const Str&, const Str&, const Str&>, { { "SetConfigString", 739 } } },
		{ Nerf, Plain<const Str&, const Str&, const Str&, Str&>, { { "GetConfigString", 740 } } },
	};

	struct Expected
	{
		std::string Name;
		Signature Args;
	};

	struct GameCase
	{
		// Becomes the last part of the test's name, so it must be unique in Games and consist of
		// letters, digits and underscores. GameName has no such limit: the game ut-bin-amd64 has
		// the label UtBinAmd64At469.
		const char* Label;
		const char* GameName;
		int32_t EngineVersion;
		int32_t BuildVersion;
		int32_t SubVersion;
		// Left null, the registration has to succeed and is then compared with the table. When
		// set, the comparison is skipped.
		const char* Error = nullptr; // the start of the error the registration raises, when it must fail
	};

	// What differs from the table, one line per fault; empty when the registry matches it.
	std::string CheckRegistration(const GameCase& c)
	{
		GameLaunchInfo info;
		info.GameName = c.GameName;
		info.EngineVersion = c.EngineVersion;
		info.BuildVersion = c.BuildVersion;
		info.SubVersion = c.SubVersion;
		// RegisterFunctions takes no argument, so the game has to be made the running one before
		// it is called.
		GameLaunchInfo::SetRunning(info);
		ObjectNativeConditions game = ObjectNativeConditions::For(info);

		try
		{
			NObject::RegisterFunctions();
		}
		catch (const std::exception& e)
		{
			// rfind with position 0 can match only at the start, so this tests for a prefix and
			// the rest of the message is free. An expected error ends the check here, since a
			// registration that was cut short cannot be held against the table.
			if (c.Error && std::string(e.what()).rfind(c.Error, 0) == 0)
				return {};
			return std::string("the registration raised: ") + e.what() + "\n";
		}
		if (c.Error)
			return std::string("the registration did not raise \"") + c.Error + "\"\n";

		// Faults are collected and not returned one at a time, so a single run shows the whole
		// difference.
		std::ostringstream problems;
		std::map<int, Expected> byIndex;
		std::map<std::string, Signature> byName;
		std::set<std::string> allNames;
		for (const Group& group : Groups)
		{
			for (const Native& native : group.Natives)
			{
				// Inserted before the condition is tested, so that natives of other games are
				// looked up too. GetLanguage, which is listed under HP alone, must not be found by
				// name in a game without that flag.
				allNames.insert(native.Name);
				if (!Holds(group.When, game))
					continue;
				// Index 0 is no slot of its own, so several natives may carry it and are told
				// apart by name. For other indices emplace refuses a taken key, which reveals two
				// groups that hold for the same game and claim one index. Index 168 can be
				// At_StrStr in one group and ComplementEqual_StrStr in another as long as New and
				// Old do not hold together.
				if (native.Index == 0)
					byName.emplace(native.Name, group.Args);
				else if (!byIndex.emplace(native.Index, Expected{ native.Name, group.Args }).second)
					problems << "the table gives index " << native.Index << " twice\n";
			}
		}

		// The argument lists are checked only when the binders' invokers tell them apart.
		bool checkArgs = Plain<float, float&>() != Plain<float, int&>() && Plain<float, float&>() != Self<float, float&>();

		const auto& natives = NativeFunctions::NativesByIndex();
		// First direction: what is registered but not expected. The walk covers the whole vector,
		// so an index that no group mentions is caught as well; empty invokers are unused slots
		// and are passed over.
		for (size_t index = 0; index < natives.size(); index++)
		{
			if (natives[index] && byIndex.find(int(index)) == byIndex.end())
				problems << "index " << index << ": registered, but this game has no Object native there\n";
		}
		for (const auto& [index, expected] : byIndex)
		{
			// The size is tested first because the vector may end before a high index such as
			// 1033. Args() binds a probe, so it is called last and only for a native that is
			// there.
			if (size_t(index) >= natives.size() || !natives[size_t(index)])
				problems << "index " << index << " (" << expected.Name << "): not registered\n";
			else if (checkArgs && natives[size_t(index)].target_type() != expected.Args())
				problems << "index " << index << " (" << expected.Name << "): registered with another argument list or form\n";
		}
		// By-name natives are checked in both directions at once. For an Old game Asc is in byName
		// and must be registered that way; for a New game it has index 237, so unless Old holds
		// too the same lookup must give an empty invoker.
		for (const std::string& name : allNames)
		{
			auto it = byName.find(name);
			const NativeFuncInvoker& found = FindByName("Object", name);
			if (it == byName.end() && found)
				problems << name << ": reachable by name, but this game has it by index only or not at all\n";
			else if (it != byName.end() && !found)
				problems << name << ": not registered by name\n";
			else if (it != byName.end() && checkArgs && found.target_type() != it->second())
				problems << name << ": registered by name with another argument list or form\n";
		}
		return problems.str();
	}

	// Must not return: EXPECT_EXIT fails when its statement comes back instead of ending the
	// process.
	[[noreturn]] void ExitWithRegistrationCheck(const GameCase& c)
	{
		ExitWithProblems(CheckRegistration(c));
	}

	// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
	// GameCase. Without it a failing case would be shown as the raw bytes of the struct.
	void PrintTo(const GameCase& c, std::ostream* out)
	{
		*out << c.Label;
	}

	// The row Unreal227AtEngineVersion219 must fail: its error names index 198, which the table
	// gives to Greater_StrStr under Old and to MakeColor under Unreal227. Some rows differ in a
	// single number to show its effect: two rows of UnrealTournament share engine version 436 and
	// have the builds 469 and 436.
	const GameCase Games[] = {
		{ "Unreal227i", "Unreal", 227, 227, 9 },
		{ "Unreal227j", "Unreal", 227, 227, 10 },
		{ "Unreal227k", "Unreal", 227, 227, 11 },
		{ "Unreal227AtEngineVersion226", "Unreal", 226, 227, 10 },
		{ "Unreal227AtEngineVersion219", "Unreal", 219, 227, 9, "Attempted to assign native index 198 to Object.Greater_StrStr," },
		{ "Unreal226", "Unreal", 226, 226, 0 },
		{ "Unreal219", "Unreal", 219, 219, 0 },
		{ "Unreal220", "Unreal", 220, 220, 0 },
		{ "LowerCaseUnreal227", "unreal", 227, 227, 11 },
		{ "DeusEx", "DeusEx", 1100, 1100, 0 },
		{ "HP", "HP", 433, 433, 0 },
		{ "UnrealTournament469", "UnrealTournament", 469, 469, 0 },
		{ "UtBinAmd64At469", "ut-bin-amd64", 469, 469, 0 },
		{ "UnrealTournament469AtEngineVersion436", "UnrealTournament", 436, 469, 0 },
		{ "UnrealTournament436", "UnrealTournament", 436, 436, 0 },
		{ "UnrealTournamentWithBlank469", "Unreal Tournament", 469, 469, 0 },
		{ "LowerCaseNerf", "nerf", 400, 400, 0 },
		{ "Nerf", "Nerf", 400, 400, 0 },
	};
}

class ObjectNativeRegistration : public testing::TestWithParam<GameCase>
{
};

// Each game registers in a child process: the registry is process-wide and keeps what it is given.
TEST_P(ObjectNativeRegistration, RegistersExactlyTheNativesOfItsGame)
{
	// In this style the child starts the test program afresh and runs just this test, so it begins
	// with a registry that no other test has filled. A plain fork would inherit whatever the
	// parent had registered. The flag has to be set before EXPECT_EXIT reads it.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitWithRegistrationCheck(GetParam()), testing::ExitedWithCode(0), "");
}

// The lambda names each case after its Label instead of its position, so a test filter keeps
// working when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(Games, ObjectNativeRegistration, testing::ValuesIn(Games),
	[](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.Label); });
