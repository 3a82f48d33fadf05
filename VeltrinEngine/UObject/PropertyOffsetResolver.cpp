#include "UObject/PropertyOffsets.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UClass.h"
#include "UObject/UProperty.h"
#include "Utils/Logger.h"

#include <filesystem>
#include <set>
#include <string>

namespace
{
	bool IsUnreal227Sub11(const GameLaunchInfo& info)
	{
		return IsUnreal227(info) && info.SubVersion == 11;
	}

	ExpressionValueType ValueTypeOf(PropertyFieldKind kind)
	{
		switch (kind)
		{
		case PropertyFieldKind::Unchecked: break;
		case PropertyFieldKind::Byte: return ExpressionValueType::Byte;
		case PropertyFieldKind::Int: return ExpressionValueType::Int;
		case PropertyFieldKind::Bool: return ExpressionValueType::Bool;
		case PropertyFieldKind::Float: return ExpressionValueType::Float;
		case PropertyFieldKind::Object: return ExpressionValueType::Object;
		case PropertyFieldKind::Name: return ExpressionValueType::Name;
		case PropertyFieldKind::String: return ExpressionValueType::String;
		case PropertyFieldKind::Vector: return ExpressionValueType::Vector;
		case PropertyFieldKind::Rotator: return ExpressionValueType::Rotator;
		case PropertyFieldKind::Color: return ExpressionValueType::Color;
		case PropertyFieldKind::Coords: return ExpressionValueType::Coords;
		}
		return ExpressionValueType::Nothing;
	}

	const char* KindText(PropertyFieldKind kind)
	{
		static const char* const texts[] = { "unchecked", "byte", "int", "bool", "float", "object", "name", "string", "Vector", "Rotator", "Color", "Coords" };
		return texts[size_t(kind)];
	}

	// A message about the game's data is worth one line per run, however often the records are resolved.
	void LogOnce(const std::string& text)
	{
		static std::set<std::string> logged;
		if (logged.insert(text).second)
			LogMessage(text);
	}

	// The engine reads the field as its accessor's type; a property of another kind would be read as
	// the wrong bytes, so say so (the game's data is not what the engine expects). A bool that the game
	// declares as a byte is read and written as that byte instead.
	void CheckKind(const PropertyOffsetRecord& record, const PropertyOffsetField& field, const UProperty* prop)
	{
		if (field.Kind == PropertyFieldKind::Unchecked || prop->ValueType == ValueTypeOf(field.Kind))
			return;
		if (field.Kind == PropertyFieldKind::Bool && prop->ValueType == ExpressionValueType::Byte)
		{
			// The byte's eight bits of the 32-bit word that holds it (package data is little-endian).
			size_t inWord = prop->DataOffset % 4;
			*field.Offset = { prop->DataOffset - inWord, 0xFFu << (8 * inWord) };
			return;
		}
		LogOnce(std::string("Property ") + record.Package + "." + record.Class + "." + field.Name + " is not of the kind " +
			KindText(field.Kind) + " that the engine reads");
	}

	void ResolveRecord(PackageManager* packages, const PropertyOffsetRecord& record)
	{
		Package* package = packages->GetPackage(NameString(record.Package));
		UClass* cls = UObject::TryCast<UClass>(package->GetUObject(NameString("Class"), NameString(record.Class)));
		if (!cls)
			return; // a class the game lacks leaves its record unresolved

		const GameLaunchInfo& info = packages->LaunchInfo;
		for (uint32_t i = 0; i < record.FieldCount; i++)
		{
			const PropertyOffsetField& field = record.Fields[i];
			if (!PropertyFieldGateHolds(field.Gate, info))
				continue;
			UProperty* prop = cls->FindLayoutProperty(NameString(field.Name));
			if (!prop)
				continue;
			*field.Offset = { prop->DataOffset, prop->BitfieldMask, uint32_t(prop->ArrayDim), uint32_t(prop->GetElementStride()) };
			CheckKind(record, field, prop);
		}
	}

	// Whether GetPackage can give the package: opened already, or found by the folder scan.
	bool CanOpenPackage(PackageManager* packages, const char* name)
	{
		NameString key(name);
		auto loaded = packages->LoadedPackages.find(key);
		if (loaded != packages->LoadedPackages.end() && loaded->second && loaded->second->Object)
			return true;
		return packages->PackageFiles.find(key) != packages->PackageFiles.end();
	}

	// Absence is no error; any other failure of the status query (a folder that may not be searched) is.
	bool HasMusicPlayerFile(PackageManager* packages)
	{
		return std::filesystem::exists(std::filesystem::path(packages->LaunchInfo.RootFolderText) / "System" / "RMusicPlayer.u");
	}
}

bool PropertyFieldGateHolds(PropertyFieldGate gate, const GameLaunchInfo& info)
{
	switch (gate)
	{
	case PropertyFieldGate::Always: return true;
	case PropertyFieldGate::DeusEx: return info.GameName == "DeusEx";
	case PropertyFieldGate::Unreal227: return IsUnreal227(info);
	case PropertyFieldGate::Unreal227Sub11: return IsUnreal227Sub11(info);
	case PropertyFieldGate::NotUnreal227Sub11: return !IsUnreal227Sub11(info);
	}
	return false;
}

bool PropertyRecordGroupHolds(PropertyRecordGroup group, const GameLaunchInfo& info)
{
	switch (group)
	{
	case PropertyRecordGroup::EveryGame: return true;
	case PropertyRecordGroup::Unreal: return info.GameName == "Unreal";
	case PropertyRecordGroup::Unreal227: return IsUnreal227(info);
	case PropertyRecordGroup::DeusEx: return info.GameName == "DeusEx";
	}
	return false;
}

void ResetPropertyOffsets()
{
	for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
	{
		for (uint32_t i = 0; i < record.FieldCount; i++)
			*record.Fields[i].Offset = PropertyDataOffset();
	}
}

void InitPropertyOffsets(PackageManager* packages)
{
	// The records are process-wide: a later game must not read what an earlier one resolved.
	ResetPropertyOffsets();

	const GameLaunchInfo& info = packages->LaunchInfo;
	for (const PropertyOffsetRecord& record : GetPropertyOffsetRecords())
	{
		if (!PropertyRecordGroupHolds(record.Group, info))
			continue;
		if (record.NeedsMusicPlayerFile && !HasMusicPlayerFile(packages))
			continue;
		// Installations lack packages the records name (Unreal without its add-on UPak, a folder without
		// Fire): the game starts with the records of such a package unresolved.
		if (!CanOpenPackage(packages, record.Package))
		{
			LogOnce(std::string("Package ") + record.Package + " not found: the property offsets of its classes stay unresolved");
			continue;
		}
		ResolveRecord(packages, record);
	}
}
