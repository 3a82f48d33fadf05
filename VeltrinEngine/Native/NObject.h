#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/Coords.h"
#include "Utils/NameString.h"
#include "Utils/Quaternion.h"
#include "Utils/Rotator.h"
#include "Utils/Vec.h"
#include "VM/ScriptText.h"

#include <cstdint>
#include <optional>
#include <string>

struct GameLaunchInfo;
class UObject;
class UArray;
using ScriptArray = UArray;

// Which registration sets of the Object natives the running game gets.
struct ObjectNativeConditions
{
	bool Old = false;        // engine version 219 or lower
	bool New = false;        // engine version 220 or higher
	bool Unreal227 = false;  // "Unreal" with build version 227
	bool Unreal227k = false; // Unreal 227 with sub-version 11
	bool DeusEx = false;
	bool HP = false;
	bool UT469 = false;      // the Unreal Tournament family with build version 469
	bool Nerf = false;       // "nerf" or "Nerf"

	static ObjectNativeConditions For(const GameLaunchInfo& info);
};

// The native functions of script class Object. Each native is a plain function named like the script
// function; results and out parameters are references.
// The string natives that the virtual machine runs inline too are its ScriptText's (Len, InStr, Mid, Left,
// Right, Caps, the joins and the comparisons).
class NObject : public ScriptText
{
public:
	// Adds the natives of Object that the running game expects to the native function registry.
	static void RegisterFunctions();

	// The registrations of each group of natives, for the given game.
	static void RegisterMathFunctions(const ObjectNativeConditions& game);
	static void RegisterTextAndObjectFunctions(const ObjectNativeConditions& game);
	static void RegisterQuatAndCoordsFunctions(const ObjectNativeConditions& game);
	static void RegisterQueryAndArrayFunctions(const ObjectNativeConditions& game);

	// ---- Numeric and logical operators, mathematics, random numbers, vectors and rotators ----

	// Bytes: results wrap modulo 256; the out operand A is the script variable itself.
	static void AddEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result);
	static void SubtractEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result);
	static void MultiplyEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result);
	static void DivideEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result);
	static void AddAdd_PreByte(unsigned char& a, unsigned char& result);
	static void SubtractSubtract_PreByte(unsigned char& a, unsigned char& result);
	static void AddAdd_Byte(unsigned char& a, unsigned char& result);
	static void SubtractSubtract_Byte(unsigned char& a, unsigned char& result);

	// Ints: results wrap modulo 2^32.
	static void Add_IntInt(int a, int b, int& result);
	static void Subtract_IntInt(int a, int b, int& result);
	static void Multiply_IntInt(int a, int b, int& result);
	static void Divide_IntInt(int a, int b, int& result);
	static void Subtract_PreInt(int a, int& result);
	static void Complement_PreInt(int a, int& result);
	static void And_IntInt(int a, int b, int& result);
	static void Or_IntInt(int a, int b, int& result);
	static void Xor_IntInt(int a, int b, int& result);
	static void LessLess_IntInt(int a, int b, int& result);
	static void GreaterGreater_IntInt(int a, int b, int& result);
	static void GreaterGreaterGreater_IntInt(int a, int b, int& result);
	static void Less_IntInt(int a, int b, BitfieldBool& result);
	static void LessEqual_IntInt(int a, int b, BitfieldBool& result);
	static void Greater_IntInt(int a, int b, BitfieldBool& result);
	static void GreaterEqual_IntInt(int a, int b, BitfieldBool& result);
	static void EqualEqual_IntInt(int a, int b, BitfieldBool& result);
	static void NotEqual_IntInt(int a, int b, BitfieldBool& result);
	static void AddEqual_IntInt(int& a, int b, int& result);
	static void SubtractEqual_IntInt(int& a, int b, int& result);
	static void MultiplyEqual_IntFloat(int& a, float b, int& result);
	static void DivideEqual_IntFloat(int& a, float b, int& result);
	static void AddAdd_PreInt(int& a, int& result);
	static void SubtractSubtract_PreInt(int& a, int& result);
	static void AddAdd_Int(int& a, int& result);
	static void SubtractSubtract_Int(int& a, int& result);
	static void Min(int a, int b, int& result);
	static void Max(int a, int b, int& result);
	static void Clamp(int v, int a, int b, int& result);

	// Floats: single precision, IEEE rules, no traps.
	static void Add_FloatFloat(float a, float b, float& result);
	static void Subtract_FloatFloat(float a, float b, float& result);
	static void Multiply_FloatFloat(float a, float b, float& result);
	static void Divide_FloatFloat(float a, float b, float& result);
	static void Subtract_PreFloat(float a, float& result);
	static void Percent_FloatFloat(float a, float b, float& result);
	static void MultiplyMultiply_FloatFloat(float a, float b, float& result);
	static void AddEqual_FloatFloat(float& a, float b, float& result);
	static void SubtractEqual_FloatFloat(float& a, float b, float& result);
	static void MultiplyEqual_FloatFloat(float& a, float b, float& result);
	static void DivideEqual_FloatFloat(float& a, float b, float& result);
	static void Less_FloatFloat(float a, float b, BitfieldBool& result);
	static void LessEqual_FloatFloat(float a, float b, BitfieldBool& result);
	static void Greater_FloatFloat(float a, float b, BitfieldBool& result);
	static void GreaterEqual_FloatFloat(float a, float b, BitfieldBool& result);
	static void EqualEqual_FloatFloat(float a, float b, BitfieldBool& result);
	static void NotEqual_FloatFloat(float a, float b, BitfieldBool& result);
	static void ComplementEqual_FloatFloat(float a, float b, BitfieldBool& result);
	static void Abs(float a, float& result);
	static void Square(float a, float& result);
	static void Sqrt(float a, float& result);
	static void Sin(float a, float& result);
	static void Cos(float a, float& result);
	static void Tan(float a, float& result);
	static void Atan(float a, float& result);
	static void Exp(float a, float& result);
	static void Loge(float a, float& result);
	static void Ceil(float a, float& result);
	static void FMin(float a, float b, float& result);
	static void FMax(float a, float b, float& result);
	static void FClamp(float v, float a, float b, float& result);
	static void Lerp(float t, float a, float b, float& result);
	static void Smerp(float t, float a, float b, float& result);

	// Bools.
	static void Not_PreBool(bool a, BitfieldBool& result);
	static void AndAnd_BoolBool(bool a, std::optional<bool> b, BitfieldBool& result);
	static void OrOr_BoolBool(bool a, std::optional<bool> b, BitfieldBool& result);
	static void XorXor_BoolBool(bool a, bool b, BitfieldBool& result);
	static void EqualEqual_BoolBool(bool a, bool b, BitfieldBool& result);
	static void NotEqual_BoolBool(bool a, bool b, BitfieldBool& result);

	// Random numbers from the process-wide native generator (RotRand uses the C library's rand).
	static void Rand(int max, int& result);
	static void FRand(float& result);
	static void RandRange(UObject* self, float low, float high, float& result);
	static void RandIntRange(UObject* self, int low, int high, int& result);

	// Vectors: single precision, component by component.
	static void Add_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void Subtract_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void Multiply_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void Multiply_VectorFloat(const vec3T<float>& a, float f, vec3T<float>& result);
	static void Multiply_FloatVector(float f, const vec3T<float>& a, vec3T<float>& result);
	static void Divide_VectorFloat(const vec3T<float>& a, float f, vec3T<float>& result);
	static void Subtract_PreVector(const vec3T<float>& a, vec3T<float>& result);
	static void AddEqual_VectorVector(vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void SubtractEqual_VectorVector(vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void MultiplyEqual_VectorVector(vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void MultiplyEqual_VectorFloat(vec3T<float>& a, float f, vec3T<float>& result);
	static void DivideEqual_VectorFloat(vec3T<float>& a, float f, vec3T<float>& result);
	static void Dot_VectorVector(const vec3T<float>& a, const vec3T<float>& b, float& result);
	static void Cross_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result);
	static void EqualEqual_VectorVector(const vec3T<float>& a, const vec3T<float>& b, BitfieldBool& result);
	static void NotEqual_VectorVector(const vec3T<float>& a, const vec3T<float>& b, BitfieldBool& result);
	static void VSize(const vec3T<float>& a, float& result);
	static void VSizeSq(const vec3T<float>& a, float& result);
	static void VSize2D(const vec3T<float>& a, float& result);
	static void VSize2DSq(const vec3T<float>& a, float& result);
	static void Normal(const vec3T<float>& a, vec3T<float>& result);
	static void Normal2D(const vec3T<float>& a, vec3T<float>& result);
	static void MirrorVectorByNormal(const vec3T<float>& v, const vec3T<float>& n, vec3T<float>& result);
	static void Invert(vec3T<float>& x, vec3T<float>& y, vec3T<float>& z);
	static void VRand(vec3T<float>& result);

	// Rotators: components wrap modulo 2^32 and are never reduced to one turn except by Normalize.
	static void Add_RotatorRotator(const Rotator& a, const Rotator& b, Rotator& result);
	static void Subtract_RotatorRotator(const Rotator& a, const Rotator& b, Rotator& result);
	static void AddEqual_RotatorRotator(Rotator& a, const Rotator& b, Rotator& result);
	static void SubtractEqual_RotatorRotator(Rotator& a, const Rotator& b, Rotator& result);
	static void Multiply_RotatorFloat(const Rotator& a, float f, Rotator& result);
	static void Multiply_FloatRotator(float f, const Rotator& a, Rotator& result);
	static void Divide_RotatorFloat(const Rotator& a, float f, Rotator& result);
	static void MultiplyEqual_RotatorFloat(Rotator& a, float f, Rotator& result);
	static void DivideEqual_RotatorFloat(Rotator& a, float f, Rotator& result);
	static void EqualEqual_RotatorRotator(const Rotator& a, const Rotator& b, BitfieldBool& result);
	static void NotEqual_RotatorRotator(const Rotator& a, const Rotator& b, BitfieldBool& result);
	static void Normalize(const Rotator& r, Rotator& result);
	static void RotRand(std::optional<bool> roll, Rotator& result);
	static void OrthoRotation(const vec3T<float>& x, const vec3T<float>& y, const vec3T<float>& z, Rotator& result);

	// A rotator's axes, and vectors taken between its frame and the world.
	static void GetAxes(const Rotator& r, vec3T<float>& x, vec3T<float>& y, vec3T<float>& z);
	static void GetUnAxes(const Rotator& r, vec3T<float>& x, vec3T<float>& y, vec3T<float>& z);
	static void GreaterGreater_VectorRotator(const vec3T<float>& v, const Rotator& r, vec3T<float>& result);
	static void LessLess_VectorRotator(const vec3T<float>& v, const Rotator& r, vec3T<float>& result);

	// ---- End of numeric, vector and rotator natives ----

	// ---- Strings, objects, classes, names, states, logging, configuration, disabled events ----

	// Strings: byte strings, positions and counts from 0; comparisons are byte-wise and case-sensitive
	// except ComplementEqual_StrStr (~=), which folds ASCII letters.
	static void Locs(const std::string& s, std::string& result);
	static void Chr(int code, std::string& result);
	static void Asc(const std::string& s, int& result);
	static void ConcatEqual_StrStr(std::string& a, std::string& b, std::string& result);
	static void ReplaceStr(std::string& s, std::string& match, std::string& with, std::optional<bool> flag, std::string& result);
	static void StartsWith(const std::string& s, const std::string& prefix, std::optional<bool> ignoreCase, BitfieldBool& result);
	static void Divide(std::string& s, std::string& divider, std::string& left, std::string& right, BitfieldBool& result);
	static void IntToStr(int value, int width, std::string& result);
	static void GetLanguage(std::string& result);

	// Objects, classes and names.
	static void EqualEqual_ObjectObject(UObject* a, UObject* b, BitfieldBool& result);
	static void NotEqual_ObjectObject(UObject* a, UObject* b, BitfieldBool& result);
	static void EqualEqual_NameName(const NameString& a, const NameString& b, BitfieldBool& result);
	static void NotEqual_NameName(const NameString& a, const NameString& b, BitfieldBool& result);
	static void IsA(UObject* self, const NameString& className, BitfieldBool& result);
	static void ClassIsChildOf(UObject* testClass, UObject* parentClass, BitfieldBool& result);
	static void GetEnum(UObject* enumObject, int index, NameString& result);
	static void DynamicLoadObject(const std::string& name, UObject* cls, std::optional<bool> quiet, UObject*& result);
	static void DynamicLoadObject(const std::string& name, UObject* cls, UObject*& result);
	static void CriticalDelete(UObject* self, UObject* object);

	// States and disabled events.
	static void GetStateName(UObject* self, NameString& result);
	static void IsInState(UObject* self, const NameString& stateName, BitfieldBool& result);
	static void GotoState(UObject* self, std::optional<NameString> stateName, std::optional<NameString> label);
	static void Disable(UObject* self, const NameString& name);
	static void Enable(UObject* self, const NameString& name);

	// Properties by name, configuration, localisation and logging.
	static void GetPropertyText(UObject* self, const std::string& propertyName, std::string& result);
	static void SetPropertyText(UObject* self, const std::string& propertyName, const std::string& value);
	static void SaveConfig(UObject* self);
	static void SaveConfig(UObject* self, std::optional<bool> noWriteIni);
	static void StaticSaveConfig(UObject* self);
	static void ResetConfig();
	static void Localize(const std::string& section, const std::string& key, const std::string& packageName, std::string& result);
	static void GetConfigString(const std::string& section, const std::string& key, const std::string& fileName, std::string& result);
	static void SetConfigString(const std::string& section, const std::string& key, const std::string& value, const std::string& fileName);
	static void Log(const std::string& text, std::optional<NameString> tag);
	static void Warn(const std::string& text);

	// ---- End of string and object natives ----

	// ---- Quaternions and coordinate systems ----

	// Quaternion arithmetic, component by component over all four components.
	static void Add_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void Subtract_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void AddEqual_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void SubtractEqual_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void Multiply_QuatFloat(quaternionT<float>& a, float f, quaternionT<float>& result);
	static void Multiply_FloatQuat(float f, quaternionT<float>& a, quaternionT<float>& result);
	static void MultiplyEqual_QuatFloat(quaternionT<float>& a, float f, quaternionT<float>& result);
	static void DivideEqual_QuatFloat(quaternionT<float>& a, float f, quaternionT<float>& result);
	static void Multiply_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void Complement_PreQuat(quaternionT<float> a, quaternionT<float>& result);
	static void Dot_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, float& result);
	static void QuatSizeSquared(quaternionT<float>& a, float& result);
	static void QuatSize(quaternionT<float>& a, float& result);
	static void QuatGetVect(quaternionT<float>& a, vec3T<float>& result);
	static void QuatFromAxisAndAngle(const vec3T<float>& axis, float angle, quaternionT<float>& result);
	static void QuatSlerp(quaternionT<float>& a, quaternionT<float>& b, float t, std::optional<bool> relative, quaternionT<float>& result);
	// Also registered as Quad by the builds before 227k.
	static void MakeQuat(float x, float y, float z, float w, quaternionT<float>& result);

	// Coordinate systems.
	static void Multiply_CoordsCoords(Coords& a, Coords& b, Coords& result);
	static void DivideEqual_CoordsRotator(Coords& c, Rotator& r, Coords& result);
	// These always raise: the builds declare them without a working body.
	static void MultiplyEqual_CoordsRotator(Coords& c, Rotator& r, Coords& result);
	static void MultiplyEqual_CoordsCoords(Coords& a, Coords& b, Coords& result);
	static void MultiplyEqual_VectorCoords(vec3T<float>& v, Coords& c, vec3T<float>& result);

	// Declared by the builds but not implemented: each logs once and gives a fixed value.
	static void AlignQuatWith(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void CoordsToQuat(Coords& c, quaternionT<float>& result);
	static void RotationToQuat(Rotator& r, quaternionT<float>& result);
	static void QuatRotate(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result);
	static void QuatError(quaternionT<float>& a, quaternionT<float>& b, float& result);
	static void QuatGetAngle(quaternionT<float>& a, float& result);
	static void QuatGetAxis(quaternionT<float>& a, vec3T<float>& result);
	static void QuatToRotation(quaternionT<float>& a, Rotator& result);
	static void QuatVRotate(quaternionT<float>& a, vec3T<float>& v, vec3T<float>& result);
	static void QuatToCoords(quaternionT<float>& a, std::optional<vec3T<float>> origin, Coords& result);
	static void GetUnitCoords(Coords& result);
	static void TransformCoordsByNormal(Coords& c, vec3T<float>& normal, Coords& result);

	// ---- End of quaternion and coordinate natives ----

	// ---- Object queries, iterators, arrays and unimplemented natives ----

	// Iterators: each hands its new iterator to the calling foreach statement (Frame::CreatedIterator).
	// Objects of class cls, and with the outer filter as their Outer when it is not None.
	static void AllObjects(UObject* self, UObject* cls, UObject*& object, UObject* outerFilter);
	static void AllObjects(UObject* self, UObject* cls, UObject*& object);
	// The file names of the known packages with that extension and name prefix.
	static void AllFiles(const std::string& fileExtension, const std::string& filePrefix, std::string& fileName);

	// Queries.
	// The first script object of the heap whose ObjectIndex is index; None when there is none.
	static void FindObjectIndex(int index, UObject*& returnValue);
	// The live object of the class cls named by objectName ("Name", or "Package.Name" with the package's
	// name first and groups between ignored); None when there is none.
	static void FindObject(UObject* cls, std::string& objectName, UObject*& returnValue);
	// The class flags of the object's class; 0 for None.
	static void GetClassFlags(UObject* object, int& returnValue);
	// The base class of the class of object when given, else of self; None for None and for a class
	// without a base.
	static void GetParentClass(UObject* self, std::optional<UObject*> object, UObject*& returnValue);
	// The engine's real time in seconds.
	static void AppSeconds(float& returnValue);
	// The running engine's unscaled time since its game loop started; 0 without an engine.
	static double EngineRealTime();
	static void AppInEditor(BitfieldBool& returnValue);
	static void MakeColor(unsigned char r, unsigned char g, unsigned char b, std::optional<unsigned char> a, Color& returnValue);

	// Dynamic arrays.
	// Resizes the array to newSize when it is given and not negative; the element count afterwards.
	static void Array_Size(ScriptArray& array, std::optional<int> newSize, int& returnValue);
	// count (1 when absent) default elements inserted before index, or removed from index. A position or
	// count outside the array changes nothing and gives false.
	static void Array_Insert(ScriptArray& array, int index, std::optional<int> count, BitfieldBool& returnValue);
	static void Array_Remove(ScriptArray& array, int index, std::optional<int> count, BitfieldBool& returnValue);

	// Natives the later builds declare without an implementation here: each reports itself once and
	// gives a fixed result.
	static void AllLinkers(NameString& packageName, std::string& fileName, std::string& guid, int& nameCount, int& importCount, int& exportCount, int& generation);
	static void And_RotatorRotator(Rotator& a, Rotator& b, Rotator& returnValue);
	static void ClearConfig(UObject* cls, std::optional<std::string> propertyName);
	static void ExecFunctionStr(const NameString& functionName, const std::string& arguments, std::optional<std::string> moreArguments);
	static void ExportFullProperties(std::optional<bool> withArrays, std::string& returnValue);
	static void ExtractString(std::string& text, std::string& left, std::string& delimiter, std::string& right, std::optional<bool> ignoreCase, BitfieldBool& returnValue);
	static void FindFunction(NameString& functionName, std::optional<NameString> stateName, UObject*& returnValue);
	static void GetDefaultObject(UObject* cls, UObject*& returnValue);
	static void ImportFullProperties(const std::string& properties);
	static void LerpRotation(Rotator& a, Rotator& b, float alpha, Rotator& returnValue);
	static void LerpVector(vec3T<float>& a, vec3T<float>& b, float alpha, vec3T<float>& returnValue);
	static void SlerpRotation(Rotator& a, Rotator& b, float alpha, Rotator& returnValue);
	static void SortArray(UObject* arrayProperty, UObject* sortFunction, BitfieldBool& returnValue);
	static void SortStaticArray(UObject* arrayProperty, UObject* sortFunction, std::optional<int> count, BitfieldBool& returnValue);
	static void StringToName(const std::string& text, std::optional<bool> caseSensitive, NameString& returnValue);
	static void TransformRotatorByNormal(Rotator& rotation, vec3T<float>& normal, Rotator& returnValue);

	// ---- End of query and array natives ----
};
