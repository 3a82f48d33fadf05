/*
 * Builds JSON texts of the native functions and the class properties found in a manager's
 * packages, as nested objects keyed by package, class and member name. ExtractDocument walks the
 * packages and calls the function it is handed, which takes the classes from GetPackageClasses and
 * collects the members of each. ArgumentType and PropertyType turn a property's class into C++
 * type text, the first with the way a parameter is passed, the second for a field. Classes and
 * packages that yield no members are left out of the document.
 */
#include "Commandlet/NativeCommandlet.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UClass.h"
#include "UObject/UFixedArrayProperty.h"
#include "UObject/UFunction.h"
#include "UObject/UMapProperty.h"
#include "UObject/UProperty.h"
#include "UObject/UStructProperty.h"

namespace
{
	JsonValue EmptyObject()
	{
		JsonValue value;
		value.Type = JsonType::Object;
		return value;
	}

	std::string VectorAsVec3(const std::string& text)
	{
		return NameString(text) == NameString("Vector") ? "vec3" : text;
	}

	// A struct property without a Struct gives an empty text instead of following a null pointer.
	std::string StructName(UStructProperty* property)
	{
		return property->Struct ? property->Struct->Name.ToString() : std::string();
	}

	// Finds the base type first, then adds how it is passed. A plain int stays "int", a plain
	// string becomes "const std::string&", an out int "int&" and an optional object "UObject**".
	// Kind matters only for parameters without these flags: values and pointers are passed as they
	// are, the others by const reference. A property class that matches no branch leaves the base
	// type empty and gives "const &".
	std::string ArgumentType(UProperty* property)
	{
		enum class Kind { Value, Pointer, Other } kind = Kind::Other;
		std::string text;
		if (UObject::TryCast<UIntProperty>(property)) { text = "int"; kind = Kind::Value; }
		else if (UObject::TryCast<UByteProperty>(property)) { text = "uint8_t"; kind = Kind::Value; }
		else if (UObject::TryCast<UBoolProperty>(property)) { text = "bool"; kind = Kind::Value; }
		else if (UObject::TryCast<UObjectProperty>(property)) { text = "UObject*"; kind = Kind::Pointer; }
		else if (UObject::TryCast<UFloatProperty>(property)) { text = "float"; kind = Kind::Value; }
		else if (UObject::TryCast<UFixedArrayProperty>(property)) { text = "UFixedArray*"; kind = Kind::Pointer; }
		else if (UObject::TryCast<UArrayProperty>(property)) { text = "UArray*"; kind = Kind::Pointer; }
		else if (UObject::TryCast<UMapProperty>(property)) { text = "UMap*"; kind = Kind::Pointer; }
		else if (auto structProperty = UObject::TryCast<UStructProperty>(property)) text = StructName(structProperty);
		else if (UObject::TryCast<UNameProperty>(property)) text = "NameString";
		else if (UObject::TryCast<UStrProperty>(property) || UObject::TryCast<UStringProperty>(property)) text = "std::string";
		text = VectorAsVec3(text);

		// Optional and skip flags are tested before out and return, so a parameter that is both
		// optional and out becomes a pointer: "int*", not "int&". A bool changes its type here as
		// well, to BitfieldBool.
		uint32_t flags = property->PropertyFlags;
		if (flags & (UProperty::PropertyOptionalParm | UProperty::PropertySkipParm))
			return text == "bool" ? "BitfieldBool*" : text + "*";
		if (flags & (UProperty::PropertyOutParm | UProperty::PropertyReturnParm))
			return text == "bool" ? "BitfieldBool&" : text + "&";
		if (kind == Kind::Other)
			return "const " + text + "&";
		return text;
	}

	// Ignores the property flags, as a field is not passed. A bool is always BitfieldBool here,
	// and an object property carries its class: one of class Texture gives "UTexture*", while a
	// missing class or Object gives "UObject*".
	std::string PropertyType(UProperty* property)
	{
		std::string text;
		if (UObject::TryCast<UIntProperty>(property)) text = "int";
		else if (UObject::TryCast<UByteProperty>(property)) text = "uint8_t";
		else if (UObject::TryCast<UBoolProperty>(property)) text = "BitfieldBool";
		else if (auto objectProperty = UObject::TryCast<UObjectProperty>(property))
		{
			UClass* cls = objectProperty->ObjectClass;
			text = cls && !(cls->Name == NameString("Object")) ? "U" + cls->Name.ToString() + "*" : "UObject*";
		}
		else if (UObject::TryCast<UFloatProperty>(property)) text = "float";
		else if (UObject::TryCast<UFixedArrayProperty>(property) || UObject::TryCast<UArrayProperty>(property)) text = "Array<void*>";
		else if (UObject::TryCast<UMapProperty>(property)) text = "std::map<void*, void*>*";
		else if (auto structProperty = UObject::TryCast<UStructProperty>(property)) text = StructName(structProperty);
		else if (UObject::TryCast<UNameProperty>(property)) text = "NameString";
		else if (UObject::TryCast<UStrProperty>(property) || UObject::TryCast<UStringProperty>(property)) text = "std::string";
		return VectorAsVec3(text);
	}

	std::string ExtractDocument(PackageManager* packages, JsonValue (*packageObject)(Package*))
	{
		JsonValue document = EmptyObject();
		for (const NameString& name : packages->GetPackageNames())
		{
			if (name == NameString("Editor"))
				continue;
			JsonValue object = packageObject(packages->GetPackage(name));
			if (!object.Members.empty())
				document.Add(name.ToString(), object);
		}
		return document.ToJson(true);
	}
}

std::string NativeCommandlet::ExtractFunctions(PackageManager* packages)
{
	return ExtractDocument(packages, &GetPackageFunctions);
}

std::string NativeCommandlet::ExtractProperties(PackageManager* packages)
{
	return ExtractDocument(packages, &GetPackageProperties);
}

// Collects the classes in export order. References are the table index plus 1; a positive class
// reference is looked up among the exports, a negative one among the imports. Package objects are
// skipped by class name before they are loaded. An exception raised while loading is not caught
// here and ends the extraction.
Array<UClass*> NativeCommandlet::GetPackageClasses(Package* package)
{
	Array<UClass*> classes;
	for (size_t i = 0; i < package->ExportTable.size(); i++)
	{
		int32_t objref = int32_t(i + 1);
		int32_t classRef = package->ExportTable[i].Class;
		if (classRef != 0)
		{
			int32_t nameIndex = classRef > 0 ? package->GetExportEntry(classRef)->ObjectName : package->GetImportEntry(classRef)->ObjectName;
			if (package->GetNameEntry(nameIndex).Name.ToString() == "Package")
				continue;
		}
		if (UClass* cls = UObject::TryCast<UClass>(package->GetObjectByRef(objref)))
			classes.push_back(cls);
	}
	return classes;
}

JsonValue NativeCommandlet::GetPackageFunctions(Package* package)
{
	JsonValue object = EmptyObject();
	for (UClass* cls : GetPackageClasses(package))
	{
		JsonValue functions = GetClassFunctions(cls);
		if (!functions.Members.empty())
			object.Add(cls->Name.ToString(), functions);
	}
	return object;
}

JsonValue NativeCommandlet::GetClassFunctions(UClass* cls)
{
	// The class is loaded before its Children chain is read, and each child before its type and
	// flags are tested.
	cls->LoadNow();
	JsonValue object = EmptyObject();
	for (UField* child = cls->Children; child; child = child->Next)
	{
		child->LoadNow();
		UFunction* function = UObject::TryCast<UFunction>(child);
		if (function && (function->FunctionFlags & UFunction::FunctionNative))
			object.Add(function->Name.ToString(), GetFunctionInfo(function));
	}
	return object;
}

// Arguments are texts such as "int Count", in the order of the Children chain, which is the order
// the generated parameter list takes. Children without the parameter flag, such as local
// variables, are left out. The index is stored as a double because that is the number type of a
// JsonValue.
JsonValue NativeCommandlet::GetFunctionInfo(UFunction* function)
{
	JsonValue arguments;
	arguments.Type = JsonType::Array;
	for (UField* child = function->Children; child; child = child->Next)
	{
		child->LoadNow();
		UProperty* property = UObject::TryCast<UProperty>(child);
		if (property && (property->PropertyFlags & UProperty::PropertyParm))
			arguments.Items.push_back(JsonValue(ArgumentType(property) + " " + property->Name.ToString()));
	}
	JsonValue index;
	index.Type = JsonType::Number;
	index.NumberValue = double(function->NativeIndex);
	JsonValue isStatic;
	isStatic.Type = JsonType::Boolean;
	isStatic.BoolValue = (function->FunctionFlags & UFunction::FunctionStatic) != 0;

	JsonValue object = EmptyObject();
	object.Add("Arguments", arguments);
	object.Add("NativeFuncIndex", index);
	object.Add("Static", isStatic);
	return object;
}

JsonValue NativeCommandlet::GetPackageProperties(Package* package)
{
	JsonValue object = EmptyObject();
	for (UClass* cls : GetPackageClasses(package))
	{
		// Keeps classes that carry the Native flag. The function extraction has no such test on
		// the class: there the flag of each function decides.
		if ((static_cast<uint32_t>(cls->Flags) & static_cast<uint32_t>(ObjectFlags::Native)) == 0)
			continue;
		JsonValue properties = GetClassProperties(cls);
		if (!properties.Members.empty())
			object.Add(cls->Name.ToString(), properties);
	}
	return object;
}

JsonValue NativeCommandlet::GetClassProperties(UClass* cls)
{
	cls->LoadNow();
	JsonValue object = EmptyObject();
	for (UField* child = cls->Children; child; child = child->Next)
	{
		child->LoadNow();
		if (UProperty* property = UObject::TryCast<UProperty>(child))
			object.Add(property->Name.ToString(), JsonValue(PropertyType(property)));
	}
	return object;
}
