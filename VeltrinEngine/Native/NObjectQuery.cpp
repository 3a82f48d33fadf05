/*
 * Answers script queries about live objects, files, classes and time, and resizes script dynamic
 * arrays. The iterator natives find nothing themselves: they build an iterator around the address
 * of the script's output variable and hand it to the virtual machine, which runs the loop. The
 * direct searches pass a test to FindLiveObject instead. The array natives check the range, then
 * the size limit where the array can grow, and change the array last, so a refused request leaves
 * it as it was.
 */
#include "Native/NObject.h"

#include "UObject/GameHost.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/LiveObjects.h"
#include "UObject/UProperty.h"
#include "UObject/UArray.h"
#include "UObject/UClass.h"
#include "UObject/UObject.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/Iterators.h"
#include "VM/NativeFuncBinders.h"
#include "VM/RunningPackages.h"

#include <algorithm>
#include <climits>
#include <memory>

void NObject::RegisterQueryAndArrayFunctions(const ObjectNativeConditions& game)
{
	using String = const std::string&;
	using Vector = vec3T<float>;
	if (game.Unreal227)
	{
		// AllObjects is overloaded, so the explicit parameter types are what pick the version with
		// the outer filter; the registration for Deus Ex picks the shorter one in the same way.
		RegisterVMNativeFunc_3<UObject*, UObject*&, UObject*>("Object", "AllObjects", &NObject::AllObjects, 602);
		RegisterVMNativeFunc_3<String, String, std::string&>("Object", "AllFiles", &NObject::AllFiles, 603);
		RegisterVMNativeFunc_2<int, UObject*&>("Object", "FindObjectIndex", &NObject::FindObjectIndex, 644);
		RegisterVMNativeFunc_3<UObject*, std::string&, UObject*&>("Object", "FindObject", &NObject::FindObject, 600);
		RegisterVMNativeFunc_2<UObject*, int&>("Object", "GetClassFlags", &NObject::GetClassFlags, 649);
		RegisterVMNativeFunc_2<std::optional<UObject*>, UObject*&>("Object", "GetParentClass", &NObject::GetParentClass, 601);
		RegisterVMNativeFunc_1<float&>("Object", "AppSeconds", &NObject::AppSeconds, 643);
		RegisterVMNativeFunc_1<BitfieldBool&>("Object", "AppInEditor", &NObject::AppInEditor, 645);
		RegisterVMNativeFunc_5<unsigned char, unsigned char, unsigned char, std::optional<unsigned char>, Color&>("Object", "MakeColor", &NObject::MakeColor, 198);
		RegisterVMNativeFunc_3<ScriptArray&, std::optional<int>, int&>("Object", "Array_Size", &NObject::Array_Size, 640);
		RegisterVMNativeFunc_4<ScriptArray&, int, std::optional<int>, BitfieldBool&>("Object", "Array_Insert", &NObject::Array_Insert, 641);
		RegisterVMNativeFunc_4<ScriptArray&, int, std::optional<int>, BitfieldBool&>("Object", "Array_Remove", &NObject::Array_Remove, 642);

		RegisterVMNativeFunc_7<NameString&, std::string&, std::string&, int&, int&, int&, int&>("Object", "AllLinkers", &NObject::AllLinkers, 636);
		RegisterVMNativeFunc_3<Rotator&, Rotator&, Rotator&>("Object", "And_RotatorRotator", &NObject::And_RotatorRotator, 607);
		RegisterVMNativeFunc_2<UObject*, std::optional<std::string>>("Object", "ClearConfig", &NObject::ClearConfig, 537);
		RegisterVMNativeFunc_3<const NameString&, String, std::optional<std::string>>("Object", "ExecFunctionStr", &NObject::ExecFunctionStr, 390);
		// Several natives share the number 0, so the number cannot tell them apart and only the
		// name can.
		RegisterVMNativeFunc_2<std::optional<bool>, std::string&>("Object", "ExportFullProperties", &NObject::ExportFullProperties, 0);
		RegisterVMNativeFunc_6<std::string&, std::string&, std::string&, std::string&, std::optional<bool>, BitfieldBool&>("Object", "ExtractString", &NObject::ExtractString, 639);
		RegisterVMNativeFunc_3<NameString&, std::optional<NameString>, UObject*&>("Object", "FindFunction", &NObject::FindFunction, 646);
		RegisterVMNativeFunc_2<UObject*, UObject*&>("Object", "GetDefaultObject", &NObject::GetDefaultObject, 637);
		RegisterVMNativeFunc_1<String>("Object", "ImportFullProperties", &NObject::ImportFullProperties, 0);
		RegisterVMNativeFunc_4<Rotator&, Rotator&, float, Rotator&>("Object", "LerpRotation", &NObject::LerpRotation, 0);
		RegisterVMNativeFunc_4<Vector&, Vector&, float, Vector&>("Object", "LerpVector", &NObject::LerpVector, 0);
		RegisterVMNativeFunc_4<Rotator&, Rotator&, float, Rotator&>("Object", "SlerpRotation", &NObject::SlerpRotation, 0);
		RegisterVMNativeFunc_3<UObject*, UObject*, BitfieldBool&>("Object", "SortArray", &NObject::SortArray, 240);
		RegisterVMNativeFunc_4<UObject*, UObject*, std::optional<int>, BitfieldBool&>("Object", "SortStaticArray", &NObject::SortStaticArray, 241);
		RegisterVMNativeFunc_3<String, std::optional<bool>, NameString&>("Object", "StringToName", &NObject::StringToName, 391);
		RegisterVMNativeFunc_3<Rotator&, Vector&, Rotator&>("Object", "TransformRotatorByNormal", &NObject::TransformRotatorByNormal, 336);
	}
	// The two conditions are tested separately, and the name AllObjects gets a different index and
	// parameter list under each.
	if (game.DeusEx)
		RegisterVMNativeFunc_2<UObject*, UObject*&>("Object", "AllObjects", &NObject::AllObjects, 1001);
}

void NObject::AllObjects(UObject*, UObject* cls, UObject*& object, UObject* outerFilter)
{
	// The iterator keeps the address of object, not its value, so that variable has to outlive the
	// loop. Ownership of the iterator moves away with the unique_ptr.
	HandOverIterator(std::make_unique<AllObjectsIterator>(cls, &object, outerFilter));
}

void NObject::AllObjects(UObject*, UObject* cls, UObject*& object)
{
	// The null stands for no outer filter.
	HandOverIterator(std::make_unique<AllObjectsIterator>(cls, &object, nullptr));
}

void NObject::AllFiles(const std::string& fileExtension, const std::string& filePrefix, std::string& fileName)
{
	HandOverIterator(std::make_unique<AllFilesIterator>(RequireRunningPackages(), fileExtension, filePrefix, &fileName));
}

void NObject::FindObjectIndex(int index, UObject*& returnValue)
{
	// The first match ends the search: objects after it are not read.
	bool found = false;
	int matches = 0;
	returnValue = FindLiveObject([&](UObject* object) {
		if (found)
			return false;
		// The pointer may come back null for an object holding no such value, so it is tested
		// before it is read; such an object never matches, not even for index 0.
		int* objectIndex = HeldPropertyValue<int>(object, PropOffsets_Object.ObjectIndex);
		found = objectIndex && *objectIndex == index;
		return found;
	}, matches);
}

void NObject::FindObject(UObject* cls, std::string& objectName, UObject*& returnValue)
{
	returnValue = nullptr;
	// Without a class nothing is searched, and the result stays null.
	if (!cls)
		return;
	size_t firstDot = objectName.find('.');
	size_t lastDot = objectName.rfind('.');
	// The name is the text after the last dot and the package the text before the first, so
	// "Pkg.Group.Item" looks for Item in Pkg and ignores the group. A plain "Item" sets no package
	// and matches in any of them.
	NameString name(lastDot == std::string::npos ? objectName : objectName.substr(lastDot + 1));
	std::optional<NameString> package;
	if (firstDot != std::string::npos)
		package = NameString(objectName.substr(0, firstDot));
	int matches = 0;
	returnValue = FindLiveObject([&](UObject* object) {
		if (object->Name != name || !PassesClassFilter(object, cls))
			return false;
		// When a package was asked for, an object without one is rejected rather than read through
		// a null pointer.
		return !package || (object->Package && object->Package->Name == *package);
	}, matches);
}

void NObject::GetClassFlags(UObject* object, int& returnValue)
{
	// The flags come from the class of the object passed in; a null object, or one without a
	// class, gives 0.
	returnValue = object && object->Class ? static_cast<int>(object->Class->ClassFlags) : 0;
}

void NObject::GetParentClass(UObject* self, std::optional<UObject*> object, UObject*& returnValue)
{
	// An omitted argument means the calling object, but an explicit None is kept as null and gives
	// a null result.
	UObject* of = object ? *object : self;
	// A class without a base, or whose base is not itself a class, also gives null.
	returnValue = of && of->Class ? dynamic_cast<UClass*>(of->Class->BaseStruct) : nullptr;
}

double NObject::EngineRealTime()
{
	// With no game host present, time reads as zero instead of failing.
	return GameHost::Current() ? GameHost::Current()->GetRealTime() : 0.0;
}

void NObject::AppSeconds(float& returnValue)
{
	// Narrowing to float costs precision as time grows: around 100000 seconds, neighbouring values
	// are about 0.008 seconds apart.
	returnValue = static_cast<float>(EngineRealTime());
}

void NObject::AppInEditor(BitfieldBool& returnValue)
{
	returnValue = false;
}

void NObject::MakeColor(unsigned char r, unsigned char g, unsigned char b, std::optional<unsigned char> a, Color& returnValue)
{
	// An omitted alpha becomes 255, fully opaque.
	returnValue = Color(r, g, b, a.value_or(255));
}

// The most elements the array natives let a script array grow to: a script asking for more is refused
// before any memory is taken.
static constexpr int64_t MaxScriptArrayBytes = int64_t(256) * 1024 * 1024;

static void CheckGrowth(const ScriptArray& array, int64_t count)
{
	// An array with no element property has no known element size; the stride of 0 then skips the
	// check and keeps the division below from dividing by zero.
	int64_t stride = array.ElementProperty ? static_cast<int64_t>(array.ElementProperty->GetElementStride()) : 0;
	// Dividing the limit, rather than multiplying the count, cannot overflow. With elements of 12
	// bytes the limit is 268435456 / 12 = 22369621 elements, and one more throws.
	if (stride != 0 && count > MaxScriptArrayBytes / stride)
		Exception::Throw("A dynamic array of " + std::to_string(count) + " elements is too large");
}

static int ClampedCount(const ScriptArray& array)
{
	// Script ints are signed 32-bit, so a larger count is reported as 2147483647 instead of
	// turning negative.
	return static_cast<int>(std::min<uint64_t>(array.Count, INT_MAX));
}

void NObject::Array_Size(ScriptArray& array, std::optional<int> newSize, int& returnValue)
{
	// A missing or negative size only asks for the present count, while 0 empties the array.
	if (newSize && *newSize >= 0)
	{
		// This must come before Resize, so that the exception is thrown while the array is still
		// untouched.
		CheckGrowth(array, *newSize);
		array.Resize(static_cast<size_t>(*newSize));
	}
	returnValue = ClampedCount(array);
}

void NObject::Array_Insert(ScriptArray& array, int index, std::optional<int> count, BitfieldBool& returnValue)
{
	// Held in 64 bits so that adding it to the array's count cannot overflow an int; an omitted
	// count means one element.
	int64_t n = count.value_or(1);
	// An index equal to the count is allowed and appends: with 5 elements, 0 to 5 are valid and 6
	// returns false.
	if (index < 0 || static_cast<uint64_t>(index) > array.Count || n < 0)
	{
		returnValue = false;
		return;
	}
	// A bad index or count returns false, but going over the size limit throws, so the script sees
	// two different kinds of refusal.
	CheckGrowth(array, static_cast<int64_t>(array.Count) + n);
	array.Insert(static_cast<size_t>(index), static_cast<size_t>(n));
	returnValue = true;
}

void NObject::Array_Remove(ScriptArray& array, int index, std::optional<int> count, BitfieldBool& returnValue)
{
	int64_t n = count.value_or(1);
	// The sign tests are needed before the unsigned sum: index -1 would become
	// 18446744073709551615, and adding 1 would wrap to 0 and pass. With 5 elements, index 3 and
	// count 2 are accepted; count 3 is refused as a whole, with no partial removal.
	if (index < 0 || n < 0 || static_cast<uint64_t>(index) + static_cast<uint64_t>(n) > array.Count)
	{
		returnValue = false;
		return;
	}
	// No growth check is needed, as the array can only get shorter; a count of 0 removes nothing
	// and still reports true.
	array.Remove(static_cast<size_t>(index), static_cast<size_t>(n));
	returnValue = true;
}

void NObject::AllLinkers(NameString&, std::string&, std::string&, int&, int&, int&, int&)
{
	LogUnimplemented("Object.AllLinkersIterator [U227]");
}

void NObject::And_RotatorRotator(Rotator&, Rotator&, Rotator& returnValue)
{
	LogUnimplemented("Object.And_RotatorRotator() [U227]");
	returnValue = Rotator();
}

void NObject::ClearConfig(UObject*, std::optional<std::string>)
{
	LogUnimplemented("Object.ClearConfig() [U227]");
}

void NObject::ExecFunctionStr(const NameString&, const std::string&, std::optional<std::string>)
{
	LogUnimplemented("Object.ExecFunctionStr() [U227]");
}

void NObject::ExportFullProperties(std::optional<bool>, std::string& returnValue)
{
	LogUnimplemented("Object.ExportFullProperties() [U227]");
	returnValue.clear();
}

void NObject::ExtractString(std::string&, std::string&, std::string&, std::string&, std::optional<bool>, BitfieldBool& returnValue)
{
	LogUnimplemented("Object.ExtractString() [U227]");
	returnValue = false;
}

void NObject::FindFunction(NameString&, std::optional<NameString>, UObject*& returnValue)
{
	LogUnimplemented("Object.FindFunction() [U227]");
	returnValue = nullptr;
}

void NObject::GetDefaultObject(UObject*, UObject*& returnValue)
{
	LogUnimplemented("Object.GetDefaultObject() [U227]");
	returnValue = nullptr;
}

void NObject::ImportFullProperties(const std::string&)
{
	LogUnimplemented("Object.ImportFullProperties() [U227]");
}

void NObject::LerpRotation(Rotator&, Rotator&, float, Rotator& returnValue)
{
	LogUnimplemented("Object.LerpRotation() [U227]");
	returnValue = Rotator();
}

void NObject::LerpVector(vec3T<float>&, vec3T<float>&, float, vec3T<float>& returnValue)
{
	LogUnimplemented("Object.LerpVector() [U227]");
	returnValue = vec3T<float>(0.0f, 0.0f, 0.0f);
}

void NObject::SlerpRotation(Rotator& a, Rotator&, float, Rotator& returnValue)
{
	LogUnimplemented("Object.SlerpRotation() [U227]");
	returnValue = a;
}

void NObject::SortArray(UObject*, UObject*, BitfieldBool& returnValue)
{
	LogUnimplemented("Object.SortArray() [U227]");
	returnValue = false;
}

void NObject::SortStaticArray(UObject*, UObject*, std::optional<int>, BitfieldBool& returnValue)
{
	LogUnimplemented("Object.SortStaticArray() [U227]");
	returnValue = false;
}

void NObject::StringToName(const std::string&, std::optional<bool>, NameString& returnValue)
{
	LogUnimplemented("Object.StringToName() [U227]");
	returnValue = NameString();
}

void NObject::TransformRotatorByNormal(Rotator& rotation, vec3T<float>&, Rotator& returnValue)
{
	LogUnimplemented("Object.TransformRotatorByNormal() [U227]");
	returnValue = rotation;
}
