#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Package/PropertyHeader.h"
#include "UObject/LiveObjects.h"
#include "UObject/UClass.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

UObjectProperty::UObjectProperty(NameString name, UClass* cls, ObjectFlags flags) : UPropertyT<UObject*>(name, cls, flags)
{
	ValueType = ExpressionValueType::Object;
}

GCHeader* UObjectProperty::MarkReferences(GCHeader* markList)
{
	markList = UProperty::MarkReferences(markList);
	return GC::Mark(ObjectClass, markList);
}

// Whether cls is base or derives from it. A class that a package found through another standing in for
// its own (UnrealI and UnrealShare) may be another object of the same name, so the name counts as well.
static bool ClassDerivesFrom(const UStruct* cls, const UStruct* base)
{
	for (const UStruct* s = cls; s; s = s->BaseStruct)
	{
		if (s == base || s->Name == base->Name)
			return true;
	}
	return false;
}

bool UObjectProperty::AcceptsValue(UObject* object) const
{
	// An object whose class is not known yet cannot be judged, and is kept.
	return !ObjectClass || !object->Class || ClassDerivesFrom(object->Class, ObjectClass);
}

std::string UObjectProperty::DescribeRefusedValue(UObject* object) const
{
	return object->Name.ToString() + " (class " + object->GetClassName().ToString() + "), which is no " + ObjectClass->Name.ToString();
}

UObject* UObjectProperty::ReadCheckedValue(ObjectStream& stream) const
{
	UObject* object = stream.ReadObjectValue();
	if (object && !AcceptsValue(object)) [[unlikely]]
		return RefuseValue(stream, object);
	return object;
}

UObject* UObjectProperty::RefuseValue(const ObjectStream& stream, UObject* object) const
{
	// The object whose value this is: the export the stream reads.
	::Package* package = stream.GetPackage();
	int32_t index = stream.ExportIndex();
	UObject* owner = package && index >= 0 && static_cast<size_t>(index) < package->ExportObjects.size() ? package->ExportObjects[index] : nullptr;
	std::string where = owner ? " of " + owner->DescribeInPackage() : package ? " in package " + package->Name.ToString() : std::string();
	LogMessage("Property " + Name.ToString() + where + " names " + DescribeRefusedValue(object) + ": loaded as None");
	return nullptr;
}

void UObjectProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagObject);
	Get(value) = ReadCheckedValue(stream);
}

void UObjectProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	Get(value) = ReadCheckedValue(stream);
}

void UObjectProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagObject;
}

void UObjectProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	writer.WriteObject(Get(value));
}

GCHeader* UObjectProperty::MarkValueReferences(GCHeader* markList, const void* value) const
{
	return GC::Mark(Get(value), markList);
}

// Class'Package.Class': the form a class is found by again.
static std::string ClassText(const UObject* cls)
{
	std::string packageName = cls->Package ? cls->Package->Name.ToString() : NameString().ToString();
	return "Class'" + packageName + "." + cls->Name.ToString() + "'";
}

std::string UObjectProperty::GetValueText(const void* value) const
{
	UObject* object = Get(value);
	if (!object)
		return "None";
	// A class would print as Class'Name', which names no package to find it in.
	if (dynamic_cast<UClass*>(object))
		return ClassText(object);
	return object->GetClassName().ToString() + "'" + object->Name.ToString() + "'";
}

// The class Package.Class, found by the manager of the property's package; a property built in memory
// without one looks among the classes created so far. Null when the text has no '.' between two names or
// no such class exists.
static UClass* FindClassByPath(const UProperty* prop, const std::string& path)
{
	size_t dot = path.find('.');
	if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
		return nullptr;
	if (prop->Package && prop->Package->Packages)
		return prop->Package->Packages->FindClass(NameString(path));
	NameString packageName(path.substr(0, dot));
	NameString className(path.substr(dot + 1));
	int matches = 0;
	UObject* found = FindLiveObject([&](UObject* object) {
		return object->Name == className && object->Package && object->Package->Name == packageName && dynamic_cast<UClass*>(object);
	}, matches);
	return static_cast<UClass*>(found);
}

// The object a text ClassName'ObjectName' names: the current value when it is that object, else the one
// live object of that class name and name.
static UObject* FindObjectByText(UObject* current, const std::string& text, size_t quote)
{
	NameString className(text.substr(0, quote));
	NameString objectName(text.substr(quote + 1, text.size() - quote - 2));
	auto named = [&](UObject* object) { return object->Name == objectName && object->GetClassName() == className; };
	if (current && named(current))
		return current;
	int matches = 0;
	UObject* found = FindLiveObject(named, matches);
	if (matches == 0)
		Exception::Throw("Could not find object " + text);
	if (matches > 1)
		Exception::Throw("More than one object matches " + text);
	return found;
}

void UObjectProperty::SetValueFromString(void* value, const std::string& text) const
{
	if (text.empty())
		return;
	if (text.compare(0, 6, "Class'") == 0 || text.compare(0, 6, "class'") == 0)
	{
		// The closing quote is taken as given.
		Get(value) = FindClassByPath(this, text.substr(6, text.size() > 6 ? text.size() - 7 : 0));
		return;
	}
	// The text of no object clears the reference, so that printing and reading back keep the value.
	if (text == "None")
	{
		Get(value) = nullptr;
		return;
	}
	size_t quote = text.find('\'');
	if (quote != std::string::npos && quote > 0 && text.front() != '(' && text.size() >= quote + 2 && text.back() == '\'')
	{
		Get(value) = FindObjectByText(Get(value), text, quote);
		return;
	}

	// A property list sets properties of the object already referenced (sub-objects of defaults).
	UObject* object = Get(value);
	if (!object)
		return;
	for (const auto& [name, valueText] : ParsePropertyList(text))
		object->SetPropertyFromString(name, valueText);
}

/////////////////////////////////////////////////////////////////////////////

GCHeader* UClassProperty::MarkReferences(GCHeader* markList)
{
	markList = UObjectProperty::MarkReferences(markList);
	return GC::Mark(MetaClass, markList);
}

bool UClassProperty::AcceptsValue(UObject* object) const
{
	const UClass* cls = TryCast<UClass>(object);
	return cls && (!MetaClass || ClassDerivesFrom(cls, MetaClass));
}

std::string UClassProperty::DescribeRefusedValue(UObject* object) const
{
	if (!TryCast<UClass>(object))
		return object->Name.ToString() + " (class " + object->GetClassName().ToString() + "), which is no class";
	return "class " + object->Name.ToString() + ", which does not derive from " + MetaClass->Name.ToString();
}

std::string UClassProperty::GetValueText(const void* value) const
{
	UObject* cls = Get(value);
	return cls ? ClassText(cls) : "None";
}
