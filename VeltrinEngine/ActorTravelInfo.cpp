/*
 * Turns a player and the objects it carries into a string and back. Collect walks the travel
 * references from the pawn, gives each object a handle, makes a record of each and joins them with
 * ToText. Accept runs the other way: ParseList reads the records, AcceptedObject finds or creates
 * an object for each, and RestoreProperties then fills in the values. References travel as
 * handles, so both directions need the complete set of objects before the first property is
 * written or restored.
 */
#include "ActorTravelInfo.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/World/UPawn.h"
#include "UObject/UProperty.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/NameString.h"
#include "VM/RunningPackages.h"

#include <vector>

namespace
{
	// Returns the slot itself, not a copy, so RestoreProperties can assign through it; index must
	// be below the property's ArrayDim.
	UObject*& ObjectElement(UObject* object, UProperty* prop, int32_t index)
	{
		uint8_t* first = static_cast<uint8_t*>(object->PropertyValuePtr(prop));
		return *reinterpret_cast<UObject**>(first + prop->GetElementStride() * static_cast<size_t>(index));
	}

	// A property with more than one element is keyed per element: Name[i].
	std::string ElementKey(UProperty* prop, int32_t index)
	{
		std::string name = prop->Name.ToString();
		return prop->ArrayDim <= 1 ? name : name + "[" + std::to_string(index) + "]";
	}

	bool IsActorClass(UClass* cls)
	{
		for (UStruct* s = cls; s; s = s->BaseStruct)
		{
			if (s->Name == NameString("Actor"))
				return true;
		}
		return false;
	}

	int DigitValue(char c)
	{
		if (c >= '0' && c <= '9')
			return c - '0';
		if (c >= 'A' && c <= 'Z')
			return c - 'A' + 10;
		if (c >= 'a' && c <= 'z')
			return c - 'a' + 10;
		return 0;
	}

	// The object of one record: the pawn for the player record, else a new actor spawned by the pawn or
	// a new transient object; null when there is none.
	UObject* AcceptedObject(UPlayerPawn* pawn, const ActorTravelInfo& record)
	{
		// A null pawn comes back as null here, and Accept then skips the record.
		if (record.Discriminator == "player")
			return pawn;
		PackageManager& packages = RequireRunningPackages();
		UClass* cls = packages.FindClass(NameString(record.ClassName));
		if (!cls)
		{
			LogMessage("Warning: could not spawn travel object with class name: " + record.ClassName);
			return nullptr;
		}
		if (IsActorClass(cls))
			return pawn ? pawn->Spawn(cls, pawn) : nullptr;
		Package* transient = packages.GetPackage(NameString("Transient"));
		return transient->NewObject(NameString(), cls, ObjectFlags::Transient, true);
	}

	void RestoreProperties(UObject* object, const ActorTravelInfo& record, const std::map<NameString, UObject*>& objects)
	{
		// The object's own properties lead, not the record's keys: a key the class does not have
		// is ignored, and a property without a key keeps the value the object already has.
		for (UProperty* prop : object->GetTravelProperties())
		{
			// Collect follows Inventory to find what the pawn carries; only a travelling one is restored.
			if (prop->Name == NameString("Inventory") && !(prop->PropertyFlags & UProperty::PropertyTravel))
				continue;
			bool isReference = dynamic_cast<UObjectProperty*>(prop) != nullptr;
			for (int32_t c = 0; c < prop->ArrayDim; c++)
			{
				auto found = record.Properties.find(ElementKey(prop, c));
				if (found == record.Properties.end())
					continue;
				const std::string& text = found->second;
				if (isReference)
				{
					if (text == "None")
						ObjectElement(object, prop, c) = nullptr;
					else if (auto target = objects.find(NameString(text)); target != objects.end())
						ObjectElement(object, prop, c) = target->second;
					else
						LogMessage("Warning: could not find travel object: " + text);
				}
				else if (c == 0)
					prop->SetValueFromString(object->PropertyValuePtr(prop), text);
				else
				{
					LogMessage("ActorTravelInfo.Accept does not travel arrays correctly");
					break;
				}
			}
		}
	}
}

ActorTravelInfo::ActorTravelInfo(UObject* object, const std::string& discriminator, const std::map<UObject*, std::string>& handles)
	: ClassName(object->GetFullClassName().ToString()), Discriminator(discriminator)
{
	for (UProperty* prop : object->GetTravelProperties())
	{
		if (!dynamic_cast<UObjectProperty*>(prop))
		{
			Properties[prop->Name.ToString()] = object->GetPropertyAsString(prop->Name);
			continue;
		}
		for (int32_t i = 0; i < prop->ArrayDim; i++)
		{
			UObject* target = ObjectElement(object, prop, i);
			auto handle = target ? handles.find(target) : handles.end();
			if (handle != handles.end() && !handle->second.empty())
				Properties[ElementKey(prop, i)] = handle->second;
		}
	}
}

std::string ActorTravelInfo::Collect(UPlayerPawn* pawn, bool includeItems)
{
	if (!pawn)
		return {};
	std::map<UObject*, std::string> handles = { { pawn, "player" } };
	std::vector<UObject*> objects = { pawn };
	// Breadth first over what the travel references reach, each object once.
	for (size_t i = 0; includeItems && i < objects.size(); i++)
	{
		// The list grows while it is walked, so the loop goes by index; push_back may move the
		// storage and would invalidate an iterator.
		UObject* object = objects[i];
		for (UProperty* prop : object->GetTravelProperties())
		{
			if (!dynamic_cast<UObjectProperty*>(prop))
				continue;
			for (int32_t e = 0; e < prop->ArrayDim; e++)
			{
				UObject* target = ObjectElement(object, prop, e);
				// emplace inserts nothing for an object that already has a handle, which ends
				// cycles such as an item pointing back at the pawn. The number is the object's
				// place in the list: the pawn holds 0, so the first item is item1.
				if (target && handles.emplace(target, "item" + std::to_string(objects.size())).second)
					objects.push_back(target);
			}
		}
	}

	// Records are built only after the walk, since an early object may refer to one found later.
	Array<ActorTravelInfo> records;
	for (UObject* object : objects)
		records.push_back(ActorTravelInfo(object, handles[object], handles));
	return ToText(records);
}

Array<UObject*> ActorTravelInfo::Accept(UPlayerPawn* pawn, const std::string& text)
{
	Array<ActorTravelInfo> records = ParseList(text);

	std::map<NameString, UObject*> objects;
	Array<UObject*> accepted;
	// These point into records, which must not change size until the second loop is done.
	std::vector<const ActorTravelInfo*> acceptedRecords;
	for (const ActorTravelInfo& record : records)
	{
		UObject* object = AcceptedObject(pawn, record);
		if (!object)
			continue;
		// If two records share a handle, references go to the later object, though both are
		// restored.
		objects[NameString(record.Discriminator)] = object;
		accepted.push_back(object);
		acceptedRecords.push_back(&record);
	}

	// A second pass, because the pawn's record may name item1 before that object has been created.
	for (size_t i = 0; i < accepted.size(); i++)
		RestoreProperties(accepted[i], *acceptedRecords[i], objects);
	return accepted;
}

// Only values are escaped, so a class name, handle or key must be free of the separators. A record
// with two properties reads Pkg.Gun#item1:Ammo=10;Owner=player?
std::string ActorTravelInfo::ToText(const Array<ActorTravelInfo>& records)
{
	std::string text;
	for (const ActorTravelInfo& record : records)
	{
		text += record.ClassName + "#" + record.Discriminator + ":";
		bool first = true;
		for (const auto& [key, value] : record.Properties)
		{
			if (!first)
				text += ";";
			first = false;
			text += key + "=" + EscapeText(value);
		}
		text += "?";
	}
	return text;
}

Array<ActorTravelInfo> ActorTravelInfo::ParseList(const std::string& text)
{
	Array<ActorTravelInfo> records;
	size_t begin = 0;
	while (begin < text.size())
	{
		size_t end = text.find('?', begin);
		if (end == std::string::npos)
			end = text.size();
		records.push_back(Parse(text.substr(begin, end - begin)));
		// The closing '?' of the last record puts begin at the text's end, so no empty piece
		// follows; a text without it still gives its last record.
		begin = end + 1;
	}
	return records;
}

ActorTravelInfo ActorTravelInfo::Parse(const std::string& piece)
{
	size_t colon = piece.find(':');
	if (colon == std::string::npos)
		Exception::Throw("No Class name found while parsing " + piece);
	size_t hash = piece.find('#');
	if (hash == std::string::npos || hash > colon)
		Exception::Throw("No # discriminator found while parsing " + piece);

	ActorTravelInfo record;
	record.ClassName = piece.substr(0, hash);
	record.Discriminator = piece.substr(hash + 1, colon - hash - 1);
	size_t begin = colon + 1;
	while (begin < piece.size())
	{
		size_t end = piece.find(';', begin);
		if (end == std::string::npos)
			end = piece.size();
		std::string segment = piece.substr(begin, end - begin);
		size_t equals = segment.find('=');
		if (equals == std::string::npos)
			Exception::Throw("No = found while parsing property text: " + segment);
		record.Properties[segment.substr(0, equals)] = UnescapeText(segment.substr(equals + 1));
		begin = end + 1;
	}
	return record;
}

std::string ActorTravelInfo::EscapeText(const std::string& text)
{
	static const char hex[] = "0123456789abcdef";
	std::string out;
	for (char c : text)
	{
		// Unsigned, so that the shift below gives 0 to 15 for bytes from 0x80 up too. '=' is 0x3d
		// and becomes %3d.
		uint8_t byte = static_cast<uint8_t>(c);
		bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
		if (plain)
			out += c;
		else if (c == ' ')
			out += '+';
		else
		{
			out += '%';
			out += hex[byte >> 4];
			out += hex[byte & 15];
		}
	}
	return out;
}

std::string ActorTravelInfo::UnescapeText(const std::string& text)
{
	std::string out;
	for (size_t i = 0; i < text.size(); i++)
	{
		// %3d gives 3 * 16 + 13 = 61, the '='; a '%' with fewer than two characters after it stays
		// as it is.
		char c = text[i];
		if (c == '+')
			out += ' ';
		else if (c == '%' && i + 2 < text.size())
		{
			out += static_cast<char>((DigitValue(text[i + 1]) * 16 + DigitValue(text[i + 2])) % 256);
			i += 2;
		}
		else
			out += c;
	}
	return out;
}
