/*
 * Binds the math natives of NObject to script functions of the class Object, by name and native
 * index. Natives with the same argument list share a table of rows, and a loop passes each row to
 * the binder for that number of arguments; natives whose list is shared with no other are bound by
 * a direct call. The first part runs for every game, and a last group is added only when the
 * conditions passed in report Unreal 227. Nothing is computed here: the call just has to happen
 * before scripts use these functions.
 */
#include "Native/NObject.h"

#include "VM/NativeFuncBinders.h"

namespace
{
	// One native of a group that shares an argument list; index 0 binds it by name only.
	template<typename Signature>
	struct NativeRow
	{
		// The name, the function and the index of a row must belong together, and the compiler
		// checks only the function's type. Two rows of one table with swapped functions would
		// still build.
		const char* Name;
		// A plain function pointer, so only static members or free functions fit. Its type must
		// match the table's argument list exactly, including const and references.
		Signature* Native;
		int Index;
	};

	// A namespace-scope string may be constructed at run time during start-up, so
	// RegisterMathFunctions should not be called from a static initialiser in another source file.
	const std::string ObjectClass = "Object";
}

// The number at the end of each binder's name counts the script-visible arguments with the result
// included, so (a, b, result) goes to RegisterVMNativeFunc_3. A native with a new argument list
// needs its own table or a direct call. Apart from 0, no index occurs twice in this function, and
// a new entry has to keep it that way.
void NObject::RegisterMathFunctions(const ObjectNativeConditions& game)
{
	// Bytes

	const NativeRow<void(unsigned char&, unsigned char&)> byteSteps[] =
	{
		{ "AddAdd_Byte", AddAdd_Byte, 139 }, { "AddAdd_PreByte", AddAdd_PreByte, 137 },
		{ "SubtractSubtract_Byte", SubtractSubtract_Byte, 140 }, { "SubtractSubtract_PreByte", SubtractSubtract_PreByte, 138 },
	};
	// Prefix and postfix steps have the same argument list, so only the row keeps them apart. From
	// a = 5, AddAdd_Byte reports 5 and AddAdd_PreByte reports 6.
	for (const auto& row : byteSteps)
		RegisterVMNativeFunc_2(ObjectClass, row.Name, row.Native, row.Index);

	// The first operand is a non-const reference because the native writes the new value back to
	// the script variable.
	const NativeRow<void(unsigned char&, unsigned char, unsigned char&)> byteAssignments[] =
	{
		{ "AddEqual_ByteByte", AddEqual_ByteByte, 135 }, { "DivideEqual_ByteByte", DivideEqual_ByteByte, 134 },
		{ "MultiplyEqual_ByteByte", MultiplyEqual_ByteByte, 133 }, { "SubtractEqual_ByteByte", SubtractEqual_ByteByte, 136 },
	};
	for (const auto& row : byteAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// Ints

	const NativeRow<void(int&, int&)> intSteps[] =
	{
		{ "AddAdd_Int", AddAdd_Int, 165 }, { "AddAdd_PreInt", AddAdd_PreInt, 163 },
		{ "SubtractSubtract_Int", SubtractSubtract_Int, 166 }, { "SubtractSubtract_PreInt", SubtractSubtract_PreInt, 164 },
	};
	for (const auto& row : intSteps)
		RegisterVMNativeFunc_2(ObjectClass, row.Name, row.Native, row.Index);

	// Only addition and subtraction take an int on the right; multiplying and dividing assignments
	// take a float and so need the next table.
	const NativeRow<void(int&, int, int&)> intAssignments[] =
	{
		{ "AddEqual_IntInt", AddEqual_IntInt, 161 }, { "SubtractEqual_IntInt", SubtractEqual_IntInt, 162 },
	};
	for (const auto& row : intAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// Both the variable and the result are ints although the right operand is a float, which is
	// why these fit neither the int nor the float assignments.
	const NativeRow<void(int&, float, int&)> intFloatAssignments[] =
	{
		{ "DivideEqual_IntFloat", DivideEqual_IntFloat, 160 }, { "MultiplyEqual_IntFloat", MultiplyEqual_IntFloat, 159 },
	};
	for (const auto& row : intFloatAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// Grouping follows the argument list and not the meaning, so Min and Max sit among the
	// operators. Neighbouring rows need not have neighbouring indices: the two right shifts are
	// 149 and 196.
	const NativeRow<void(int, int, int&)> intOperators[] =
	{
		{ "Add_IntInt", Add_IntInt, 146 }, { "And_IntInt", And_IntInt, 156 }, { "Divide_IntInt", Divide_IntInt, 145 },
		{ "GreaterGreaterGreater_IntInt", GreaterGreaterGreater_IntInt, 196 }, { "GreaterGreater_IntInt", GreaterGreater_IntInt, 149 },
		{ "LessLess_IntInt", LessLess_IntInt, 148 }, { "Max", Max, 250 }, { "Min", Min, 249 }, { "Multiply_IntInt", Multiply_IntInt, 144 },
		{ "Or_IntInt", Or_IntInt, 158 }, { "Subtract_IntInt", Subtract_IntInt, 147 }, { "Xor_IntInt", Xor_IntInt, 157 },
	};
	for (const auto& row : intOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// The sole native here with three ints and an int result, hence a direct call.
	RegisterVMNativeFunc_4(ObjectClass, "Clamp", Clamp, 251);

	// Rand belongs here by its shape, one int in and one int out, although it is a random
	// function.
	const NativeRow<void(int, int&)> intUnary[] =
	{
		{ "Complement_PreInt", Complement_PreInt, 141 }, { "Rand", Rand, 167 }, { "Subtract_PreInt", Subtract_PreInt, 143 },
	};
	for (const auto& row : intUnary)
		RegisterVMNativeFunc_2(ObjectClass, row.Name, row.Native, row.Index);

	// The operands match those of the int operators, but the result is a BitfieldBool reference, a
	// different function type that needs its own table.
	const NativeRow<void(int, int, BitfieldBool&)> intComparisons[] =
	{
		{ "EqualEqual_IntInt", EqualEqual_IntInt, 154 }, { "GreaterEqual_IntInt", GreaterEqual_IntInt, 153 },
		{ "Greater_IntInt", Greater_IntInt, 151 }, { "LessEqual_IntInt", LessEqual_IntInt, 152 },
		{ "Less_IntInt", Less_IntInt, 150 }, { "NotEqual_IntInt", NotEqual_IntInt, 155 },
	};
	for (const auto& row : intComparisons)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// Floats

	const NativeRow<void(float, float&)> floatFunctions[] =
	{
		{ "Abs", Abs, 186 }, { "Atan", Atan, 190 }, { "Cos", Cos, 188 }, { "Exp", Exp, 191 }, { "Loge", Loge, 192 },
		{ "Sin", Sin, 187 }, { "Sqrt", Sqrt, 193 }, { "Square", Square, 194 }, { "Subtract_PreFloat", Subtract_PreFloat, 169 },
		{ "Tan", Tan, 189 },
	};
	for (const auto& row : floatFunctions)
		RegisterVMNativeFunc_2(ObjectClass, row.Name, row.Native, row.Index);

	const NativeRow<void(float&, float, float&)> floatAssignments[] =
	{
		{ "AddEqual_FloatFloat", AddEqual_FloatFloat, 184 }, { "DivideEqual_FloatFloat", DivideEqual_FloatFloat, 183 },
		{ "MultiplyEqual_FloatFloat", MultiplyEqual_FloatFloat, 182 }, { "SubtractEqual_FloatFloat", SubtractEqual_FloatFloat, 185 },
	};
	for (const auto& row : floatAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// FMin, FMax and the power and remainder operators share this list. Their operands are passed
	// by value, unlike in floatAssignments, where the first one is updated.
	const NativeRow<void(float, float, float&)> floatOperators[] =
	{
		{ "Add_FloatFloat", Add_FloatFloat, 174 }, { "Divide_FloatFloat", Divide_FloatFloat, 172 }, { "FMax", FMax, 245 },
		{ "FMin", FMin, 244 }, { "MultiplyMultiply_FloatFloat", MultiplyMultiply_FloatFloat, 170 },
		{ "Multiply_FloatFloat", Multiply_FloatFloat, 171 }, { "Percent_FloatFloat", Percent_FloatFloat, 173 },
		{ "Subtract_FloatFloat", Subtract_FloatFloat, 175 },
	};
	for (const auto& row : floatOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// The controlling value comes first in all three, ahead of the two ends: v for FClamp, t for
	// Lerp and Smerp. The types alone would not reveal a changed order.
	const NativeRow<void(float, float, float, float&)> floatInterpolations[] =
	{
		{ "FClamp", FClamp, 246 }, { "Lerp", Lerp, 247 }, { "Smerp", Smerp, 248 },
	};
	for (const auto& row : floatInterpolations)
		RegisterVMNativeFunc_4(ObjectClass, row.Name, row.Native, row.Index);

	// The approximate comparison shares its type with the exact ones, so its row alone decides
	// which of them a script reaches through 210.
	const NativeRow<void(float, float, BitfieldBool&)> floatComparisons[] =
	{
		{ "ComplementEqual_FloatFloat", ComplementEqual_FloatFloat, 210 }, { "EqualEqual_FloatFloat", EqualEqual_FloatFloat, 180 },
		{ "GreaterEqual_FloatFloat", GreaterEqual_FloatFloat, 179 }, { "Greater_FloatFloat", Greater_FloatFloat, 177 },
		{ "LessEqual_FloatFloat", LessEqual_FloatFloat, 178 }, { "Less_FloatFloat", Less_FloatFloat, 176 },
		{ "NotEqual_FloatFloat", NotEqual_FloatFloat, 181 },
	};
	for (const auto& row : floatComparisons)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// Bools

	RegisterVMNativeFunc_3(ObjectClass, "AndAnd_BoolBool", AndAnd_BoolBool, 130);
	// AndAnd_BoolBool and OrOr_BoolBool take their second operand as std::optional<bool>, so that
	// it can be absent when the first one settles the answer. That type keeps them out of the
	// table of plain bool pairs.
	RegisterVMNativeFunc_3(ObjectClass, "OrOr_BoolBool", OrOr_BoolBool, 132);
	const NativeRow<void(bool, bool, BitfieldBool&)> boolOperators[] =
	{
		{ "EqualEqual_BoolBool", EqualEqual_BoolBool, 242 }, { "NotEqual_BoolBool", NotEqual_BoolBool, 243 },
		{ "XorXor_BoolBool", XorXor_BoolBool, 131 },
	};
	for (const auto& row : boolOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);
	RegisterVMNativeFunc_2(ObjectClass, "Not_PreBool", Not_PreBool, 129);

	// Random numbers

	RegisterVMNativeFunc_1(ObjectClass, "FRand", FRand, 195);
	// RandRange also has a leading object pointer, which the 3 in the binder's name leaves out: it
	// counts low, high and the result.
	RegisterVMNativeFunc_3(ObjectClass, "RandRange", RandRange, 1033);
	RegisterVMNativeFunc_1(ObjectClass, "VRand", VRand, 252);
	RegisterVMNativeFunc_2(ObjectClass, "RotRand", RotRand, 320);

	// Vectors

	const NativeRow<void(vec3T<float>&, const vec3T<float>&, vec3T<float>&)> vectorAssignments[] =
	{
		{ "AddEqual_VectorVector", AddEqual_VectorVector, 223 }, { "MultiplyEqual_VectorVector", MultiplyEqual_VectorVector, 297 },
		{ "SubtractEqual_VectorVector", SubtractEqual_VectorVector, 224 },
	};
	for (const auto& row : vectorAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// The vector is modified in place, so it is a non-const reference; Divide_VectorFloat and
	// Multiply_VectorFloat take it as const and have a separate table.
	const NativeRow<void(vec3T<float>&, float, vec3T<float>&)> vectorFloatAssignments[] =
	{
		{ "DivideEqual_VectorFloat", DivideEqual_VectorFloat, 222 }, { "MultiplyEqual_VectorFloat", MultiplyEqual_VectorFloat, 221 },
	};
	for (const auto& row : vectorFloatAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// Cross_VectorVector and MirrorVectorByNormal fit here because they too turn two vectors into
	// a third.
	const NativeRow<void(const vec3T<float>&, const vec3T<float>&, vec3T<float>&)> vectorOperators[] =
	{
		{ "Add_VectorVector", Add_VectorVector, 215 }, { "Cross_VectorVector", Cross_VectorVector, 220 },
		{ "MirrorVectorByNormal", MirrorVectorByNormal, 300 }, { "Multiply_VectorVector", Multiply_VectorVector, 296 },
		{ "Subtract_VectorVector", Subtract_VectorVector, 216 },
	};
	for (const auto& row : vectorOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	const NativeRow<void(const vec3T<float>&, float, vec3T<float>&)> vectorFloatOperators[] =
	{
		{ "Divide_VectorFloat", Divide_VectorFloat, 214 }, { "Multiply_VectorFloat", Multiply_VectorFloat, 212 },
	};
	for (const auto& row : vectorFloatOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);
	// The float comes first here, so this cannot join vectorFloatOperators even though the operand
	// types are the same.
	RegisterVMNativeFunc_3(ObjectClass, "Multiply_FloatVector", Multiply_FloatVector, 213);
	// Two vectors go in, but the result type differs from that of vectorOperators.
	RegisterVMNativeFunc_3(ObjectClass, "Dot_VectorVector", Dot_VectorVector, 219);

	const NativeRow<void(const vec3T<float>&, const vec3T<float>&, BitfieldBool&)> vectorComparisons[] =
	{
		{ "EqualEqual_VectorVector", EqualEqual_VectorVector, 217 }, { "NotEqual_VectorVector", NotEqual_VectorVector, 218 },
	};
	for (const auto& row : vectorComparisons)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	const NativeRow<void(const vec3T<float>&, vec3T<float>&)> vectorUnary[] =
	{
		{ "Normal", Normal, 226 }, { "Subtract_PreVector", Subtract_PreVector, 211 },
	};
	for (const auto& row : vectorUnary)
		RegisterVMNativeFunc_2(ObjectClass, row.Name, row.Native, row.Index);
	RegisterVMNativeFunc_2(ObjectClass, "VSize", VSize, 225);
	RegisterVMNativeFunc_3(ObjectClass, "Invert", Invert, 227);

	// Rotators

	const NativeRow<void(Rotator&, const Rotator&, Rotator&)> rotatorAssignments[] =
	{
		{ "AddEqual_RotatorRotator", AddEqual_RotatorRotator, 318 }, { "SubtractEqual_RotatorRotator", SubtractEqual_RotatorRotator, 319 },
	};
	for (const auto& row : rotatorAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	const NativeRow<void(Rotator&, float, Rotator&)> rotatorFloatAssignments[] =
	{
		{ "DivideEqual_RotatorFloat", DivideEqual_RotatorFloat, 291 }, { "MultiplyEqual_RotatorFloat", MultiplyEqual_RotatorFloat, 290 },
	};
	for (const auto& row : rotatorFloatAssignments)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	const NativeRow<void(const Rotator&, const Rotator&, Rotator&)> rotatorOperators[] =
	{
		{ "Add_RotatorRotator", Add_RotatorRotator, 316 }, { "Subtract_RotatorRotator", Subtract_RotatorRotator, 317 },
	};
	for (const auto& row : rotatorOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	const NativeRow<void(const Rotator&, float, Rotator&)> rotatorFloatOperators[] =
	{
		{ "Divide_RotatorFloat", Divide_RotatorFloat, 289 }, { "Multiply_RotatorFloat", Multiply_RotatorFloat, 287 },
	};
	for (const auto& row : rotatorFloatOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);
	// As with vectors, the form with the float on the left has its own argument list and its own
	// index, 288, between those of the two forms in the table.
	RegisterVMNativeFunc_3(ObjectClass, "Multiply_FloatRotator", Multiply_FloatRotator, 288);

	// These indices, 142 and 203, lie far from each other and from the other rotator operators, so
	// they cannot be worked out from neighbouring entries.
	const NativeRow<void(const Rotator&, const Rotator&, BitfieldBool&)> rotatorComparisons[] =
	{
		{ "EqualEqual_RotatorRotator", EqualEqual_RotatorRotator, 142 }, { "NotEqual_RotatorRotator", NotEqual_RotatorRotator, 203 },
	};
	for (const auto& row : rotatorComparisons)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// The two directions of rotation have identical types; swapping their functions would go
	// unnoticed by the compiler and exchange what the script operators do.
	const NativeRow<void(const vec3T<float>&, const Rotator&, vec3T<float>&)> vectorRotatorOperators[] =
	{
		{ "GreaterGreater_VectorRotator", GreaterGreater_VectorRotator, 276 }, { "LessLess_VectorRotator", LessLess_VectorRotator, 275 },
	};
	for (const auto& row : vectorRotatorOperators)
		RegisterVMNativeFunc_3(ObjectClass, row.Name, row.Native, row.Index);

	// One rotator goes in and three vectors come out through references, so the four arguments
	// hold a single input.
	const NativeRow<void(const Rotator&, vec3T<float>&, vec3T<float>&, vec3T<float>&)> rotatorAxes[] =
	{
		{ "GetAxes", GetAxes, 229 }, { "GetUnAxes", GetUnAxes, 230 },
	};
	for (const auto& row : rotatorAxes)
		RegisterVMNativeFunc_4(ObjectClass, row.Name, row.Native, row.Index);

	// Index 0 here and for Normalize means that these two are reached by name and take up no
	// number.
	RegisterVMNativeFunc_4(ObjectClass, "OrthoRotation", OrthoRotation, 0);
	RegisterVMNativeFunc_2(ObjectClass, "Normalize", Normalize, 0);

	// The Unreal 227 builds' additions.
	if (game.Unreal227)
	{
		// Registered inside the condition, since placing it with Normal above would offer it to
		// the other games as well.
		RegisterVMNativeFunc_2(ObjectClass, "Normal2D", Normal2D, 274);
		const NativeRow<void(const vec3T<float>&, float&)> vectorSizes[] =
		{
			{ "VSizeSq", VSizeSq, 253 }, { "VSize2D", VSize2D, 271 }, { "VSize2DSq", VSize2DSq, 273 },
		};
		for (const auto& row : vectorSizes)
			RegisterVMNativeFunc_2(ObjectClass, row.Name, row.Native, row.Index);
		RegisterVMNativeFunc_2(ObjectClass, "Ceil", Ceil, 635);
		// Bound by name only, unlike Rand and RandRange. The binder's 3 again leaves out the
		// leading object pointer.
		RegisterVMNativeFunc_3(ObjectClass, "RandIntRange", RandIntRange, 0);
	}
}
