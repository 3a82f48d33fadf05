/*
 * Moves values between ini or localization text and a block of property data, one array element at
 * a time. Loading walks the flagged properties of a class, picks the text source by flag and
 * parses the text by property kind; empty text leaves the element as it was. Writing goes the
 * other way for config properties, then reads the values again into the class's own data and into
 * loaded classes below the ones whose sections were affected. Both directions reach the config
 * store through the package manager of the class's package, so a class without one is skipped.
 */
#include "UObject/UObject.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/UEnum.h"
#include "UObject/UProperty.h"
#include "UObject/UStructProperty.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
	// Where a class keeps its config values: the ini file and the section "Package.Class".
	struct ConfigPlace
	{
		NameString Ini;
		NameString Section;
	};

	ConfigPlace GetConfigPlace(const UClass* cls)
	{
		// A class that names no ini file of its own uses "system".
		NameString ini = cls->ClassConfigName.IsNone() ? NameString("system") : cls->ClassConfigName;
		std::string package = cls->Package ? cls->Package->Name.ToString() : NameString().ToString();
		return { ini, NameString(package + "." + cls->Name.ToString()) };
	}

	// The class that declares a property: the property object's script property "Outer".
	UClass* DeclaringClass(UProperty* prop)
	{
		// Null when the outer object is no class; a shared property is then neither read nor
		// written.
		return dynamic_cast<UClass*>(prop->GetOuterObject());
	}

	// A single value uses the bare property name, an array element adds its index: Keys with
	// ArrayDim 2 gives Keys[0] and Keys[1]. Loading and writing both build their keys here, so the
	// format cannot drift between them.
	std::string ElementKey(const UProperty* prop, int32_t index)
	{
		if (prop->ArrayDim == 1)
			return prop->Name.ToString();
		return prop->Name.ToString() + "[" + std::to_string(index) + "]";
	}

	// Changes only A to Z, so the result does not depend on the C locale.
	std::string LowerAscii(std::string text)
	{
		for (char& c : text)
		{
			if (c >= 'A' && c <= 'Z')
				c = static_cast<char>(c - 'A' + 'a');
		}
		return text;
	}

	// Text that starts with a digit is a decimal number cut to eight bits, so "3" stores 3 and
	// "260" stores 4. Other text is an enum element name, stored as its position in ElementNames.
	// A name that matches no element leaves the byte unchanged.
	void SetByteFromText(const UByteProperty* prop, void* value, const std::string& text)
	{
		if (!text.empty() && text[0] >= '0' && text[0] <= '9')
		{
			*static_cast<uint8_t*>(value) = static_cast<uint8_t>(std::strtol(text.c_str(), nullptr, 10));
			return;
		}
		if (!prop->Enum)
			return;
		NameString name(text);
		const Array<NameString>& names = prop->Enum->ElementNames;
		for (size_t i = 0; i < names.size(); i++)
		{
			if (names[i] == name)
			{
				*static_cast<uint8_t*>(value) = static_cast<uint8_t>(i);
				return;
			}
		}
	}

	void SetClassFromText(UClassProperty* prop, void* value, const std::string& text, PackageManager& packages)
	{
		// Splits at the first dot: "Engine.Pawn" asks package Engine for class Pawn. Text without
		// a dot is ignored.
		size_t dot = text.find('.');
		if (dot == std::string::npos)
			return;
		try
		{
			Exception::CallstackUnread unread;
			Package* package = packages.GetPackage(NameString(text.substr(0, dot)));
			*static_cast<UObject**>(value) = package->GetUObject(NameString("Class"), NameString(text.substr(dot + 1)));
		}
		catch (const std::exception& e)
		{
			// One bad class value must not fail the whole class: the element keeps its value.
			LogMessage("Could not load config value " + text + " of " + prop->Name.ToString() + ": " + Exception::FirstLine(e));
		}
	}

	// The scalar kinds shared by whole values and struct members; false for any other kind.
	bool SetScalarFromText(UProperty* prop, void* value, const std::string& text)
	{
		if (dynamic_cast<UIntProperty*>(prop))
			*static_cast<int32_t*>(value) = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
		else if (dynamic_cast<UFloatProperty*>(prop))
			*static_cast<float*>(value) = static_cast<float>(std::strtod(text.c_str(), nullptr));
		else if (dynamic_cast<UNameProperty*>(prop))
			*static_cast<NameString*>(value) = NameString(text);
		else if (dynamic_cast<UStrProperty*>(prop) || dynamic_cast<UStringProperty*>(prop))
			*static_cast<std::string*>(value) = text;
		else if (auto b = dynamic_cast<UBoolProperty*>(prop))
		{
			// Only these three words, in any letter case, mean true; other text, empty text
			// included, stores false.
			std::string lower = LowerAscii(text);
			b->SetValue(value, lower == "1" || lower == "true" || lower == "yes");
		}
		else
			return false;
		return true;
	}
}

std::map<NameString, std::string> ParseConfigStruct(const std::string& text)
{
	return GameConfig::ParseObjectDesc(text);
}

// Unlike a whole property without text, a member that the text does not name is still set from
// empty text: numbers become 0, strings empty and bools false. Class members keep their value.
static void LoadStructFromText(UStructProperty* prop, uint8_t* element, const std::string& text, PackageManager& packages)
{
	std::map<NameString, std::string> members = ParseConfigStruct(text);
	if (!prop->Struct)
		return;
	size_t elementSize = prop->Size();
	for (UProperty* member : prop->Struct->Properties)
	{
		// Comparing the size with the room left avoids a sum that could wrap, and the first test
		// keeps the subtraction from going below zero. In a 12-byte struct, a member at offset 8
		// passes with 4 bytes and throws with 8.
		if (member->DataOffset >= elementSize || member->Size() > elementSize - member->DataOffset)
			ThrowPropertyOffsetOutOfBounds();
		auto found = members.find(member->Name);
		const std::string empty;
		const std::string& v = found != members.end() ? found->second : empty;
		void* value = element + member->DataOffset;
		// The class test must come before the object test: a class property is an object property
		// too, and plain object members are skipped.
		if (auto byteProp = dynamic_cast<UByteProperty*>(member))
			SetByteFromText(byteProp, value, v);
		else if (auto classProp = dynamic_cast<UClassProperty*>(member))
		{
			if (!v.empty())
				SetClassFromText(classProp, value, v, packages);
		}
		else if (dynamic_cast<UObjectProperty*>(member))
			continue;
		else if (!SetScalarFromText(member, value, v))
			Exception::Throw("localize keyword used on unsupported struct member property type");
	}
}

// A kind that no branch handles throws here, while writing passes over the kinds it has no text
// for.
static void LoadElementFromText(UProperty* prop, void* value, const std::string& text, PackageManager& packages)
{
	if (auto byteProp = dynamic_cast<UByteProperty*>(prop))
		SetByteFromText(byteProp, value, text);
	else if (auto classProp = dynamic_cast<UClassProperty*>(prop))
		SetClassFromText(classProp, value, text, packages);
	else if (auto structProp = dynamic_cast<UStructProperty*>(prop))
		LoadStructFromText(structProp, static_cast<uint8_t*>(value), text, packages);
	else if (!SetScalarFromText(prop, value, text))
		Exception::Throw("localize keyword used on unsupported property type");
}

// Writes this object's own values, not the class defaults; WriteConfig then brings the defaults in
// line with them.
void UObject::SaveConfig()
{
	if (Class)
		WriteConfig(Class, &PropertyData);
}

// The block must be laid out for cls, because the property offsets of cls are used to index it.
void UObject::LoadConfig(UClass* cls, ::PropertyData* block)
{
	// Classes built in memory have no game files to read, and neither has a manager without a game folder
	// (tools and tests that scan package folders themselves).
	if (!cls->Package || !cls->Package->Packages || cls->Package->Packages->RootFolder.empty())
		return;
	PackageManager& packages = *cls->Package->Packages;
	ConfigPlace place = GetConfigPlace(cls);
	NameString packageName = cls->Package->Name;
	for (UProperty* prop : cls->Properties)
	{
		if (!(prop->PropertyFlags & (UProperty::PropertyConfig | UProperty::PropertyLocalized | UProperty::PropertySharedConfig)))
			continue;
		if (prop->DataOffset >= block->Size)
			ThrowPropertyOffsetOutOfBounds();
		UClass* declaring = (prop->PropertyFlags & UProperty::PropertySharedConfig) ? DeclaringClass(prop) : nullptr;
		for (int32_t i = 0; i < prop->ArrayDim; i++)
		{
			NameString key(ElementKey(prop, i));
			std::string text;
			// The shared flag wins over the other two. If A declares a shared property and B
			// derives from it, loading B reads A's section, while a plain config property reads
			// B's.
			if (prop->PropertyFlags & UProperty::PropertySharedConfig)
			{
				if (declaring)
				{
					ConfigPlace shared = GetConfigPlace(declaring);
					text = packages.Config().GetIniValue(shared.Ini, shared.Section, key, {}, 0);
				}
			}
			else if (prop->PropertyFlags & UProperty::PropertyConfig)
				text = packages.Config().GetIniValue(place.Ini, place.Section, key, {}, 0);
			else
				text = packages.Config().Localize(packageName, cls->Name, key, 0);
			if (!text.empty())
				LoadElementFromText(prop, block->ValuePtr(prop, static_cast<size_t>(i)), text, packages);
		}
	}
}

// The ini text of one element; empty for kinds that are not written.
static bool ConfigText(UProperty* prop, const void* value, std::string& text)
{
	// Structs, classes and object references end in false, so their ini entries stay untouched,
	// although loading can read structs and classes.
	if (dynamic_cast<UByteProperty*>(prop))
		text = std::to_string(*static_cast<const uint8_t*>(value));
	else if (dynamic_cast<UIntProperty*>(prop))
		text = std::to_string(*static_cast<const int32_t*>(value));
	else if (dynamic_cast<UFloatProperty*>(prop))
	{
		// The longest finite float takes 47 characters: a sign, 39 digits, the point and six
		// decimals. Smaller digits are rounded away, so 0.1234567 is written as 0.123457.
		char buffer[64];
		std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(*static_cast<const float*>(value)));
		text = buffer;
	}
	else if (dynamic_cast<UNameProperty*>(prop))
		text = static_cast<const NameString*>(value)->ToString();
	else if (dynamic_cast<UStrProperty*>(prop) || dynamic_cast<UStringProperty*>(prop))
		text = *static_cast<const std::string*>(value);
	else if (auto b = dynamic_cast<UBoolProperty*>(prop))
		text = b->GetValue(value) ? "True" : "False";
	else
		return false;
	return true;
}

void UObject::WriteConfig(UClass* cls, ::PropertyData* block)
{
	// Writing needs the class's config flag; loading goes by the property flags alone.
	if (!(cls->ClassFlags & UClass::ClassConfig) || !cls->Package || !cls->Package->Packages)
		return;
	PackageManager& packages = *cls->Package->Packages;
	ConfigPlace place = GetConfigPlace(cls);
	// Classes whose sections this call may change; the loop at the end looks them up to find what
	// to reload.
	std::set<UStruct*> affected = { cls };
	for (UProperty* prop : cls->Properties)
	{
		if (!(prop->PropertyFlags & (UProperty::PropertyConfig | UProperty::PropertySharedConfig)))
			continue;
		if (prop->DataOffset >= block->Size)
			ThrowPropertyOffsetOutOfBounds();
		UClass* declaring = (prop->PropertyFlags & UProperty::PropertySharedConfig) ? DeclaringClass(prop) : nullptr;
		if (declaring)
			affected.insert(declaring);
		for (int32_t i = 0; i < prop->ArrayDim; i++)
		{
			std::string text;
			if (!ConfigText(prop, block->ValuePtr(prop, static_cast<size_t>(i)), text))
				continue;
			NameString key(ElementKey(prop, i));
			if (prop->PropertyFlags & UProperty::PropertySharedConfig)
			{
				if (declaring)
				{
					ConfigPlace shared = GetConfigPlace(declaring);
					packages.Config().SetIniValue(shared.Ini, shared.Section, key, text, 0);
				}
			}
			else
				packages.Config().SetIniValue(place.Ini, place.Section, key, text, 0);
		}
	}

	// A block that is the class's own data already holds the written values. Any other block
	// belongs to something else, so the class data has to read them back.
	if (block != &cls->PropertyData)
		LoadConfig(cls, &cls->PropertyData);

	// Loaded classes derived from the written ones read their values again, so they see shared values.
	for (GCHeader* header = GC::GetObjects(); header; header = header->Next)
	{
		UClass* other = dynamic_cast<UClass*>(header->Object());
		// Classes still waiting for their load read their values when they load.
		if (!other || other == cls || other->PropertyData.Layout != other)
			continue;
		// One affected class anywhere in the base chain is enough. If B and C both derive from A
		// and B writes a property shared through A, C is reloaded too, although it does not derive
		// from B.
		for (UStruct* s = other; s; s = s->BaseStruct)
		{
			if (affected.count(s))
			{
				LoadConfig(other, &other->PropertyData);
				// One load covers every flagged property of the class, so further matches up the
				// chain would only repeat it.
				break;
			}
		}
	}
}
