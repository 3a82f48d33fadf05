#include "Probe.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/UArrayProperty.h"
#include "UObject/UClass.h"
#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "Utils/GC.h"
#include "Utils/StrUtil.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>

// object-layout BUILD: the built-in properties of the root class for a game build, with their offsets,
// then the block's size and alignment.
static int ObjectLayout(const std::vector<std::string>& args)
{
	if (args.size() != 1)
		ProbeUsageError("usage: object-layout default|gt469|gu227k");
	GameLaunchInfo info;
	if (args[0] == "gt469")
	{
		info.GameName = "UnrealTournament";
		info.EngineVersion = info.BuildVersion = 469;
	}
	else if (args[0] == "gu227k")
	{
		info.GameName = "Unreal";
		info.EngineVersion = info.BuildVersion = 227;
		info.SubVersion = 11;
	}
	else if (args[0] != "default")
	{
		ProbeUsageError("unknown build: " + args[0]);
	}
	GameLaunchInfo::SetRunning(info);

	UClass* object = GC::New<UClass>(NameString("Object"), nullptr, ObjectFlags::NoFlags);
	for (UProperty* prop : object->Properties)
		std::cout << prop->Name.ToString() << " " << prop->DataOffset << std::endl;
	std::cout << "size " << object->StructSize << " alignment " << object->Alignment << std::endl;
	return 0;
}

// bool-layout COUNT: lays out COUNT consecutive bool properties and prints each one's word offset and bit mask.
static int BoolLayout(const std::vector<std::string>& args)
{
	if (args.size() != 1)
		ProbeUsageError("usage: bool-layout COUNT");
	int count = ParseInt(args[0]);
	if (count < 0 || count > 4096)
		ProbeUsageError("COUNT must be 0 to 4096");

	UStruct* layout = GC::New<UStruct>(NameString("Bools"), nullptr, ObjectFlags::NoFlags);
	UField* previous = nullptr;
	for (int i = 0; i < count; i++)
	{
		UBoolProperty* prop = GC::New<UBoolProperty>(NameString("b" + std::to_string(i)), nullptr, ObjectFlags::NoFlags);
		(previous ? previous->Next : layout->Children) = prop;
		previous = prop;
	}
	layout->LayoutProperties();
	for (UProperty* prop : layout->Properties)
	{
		char mask[16];
		std::snprintf(mask, sizeof(mask), "0x%08x", prop->BitfieldMask);
		std::cout << "offset " << prop->DataOffset << " mask " << mask << std::endl;
	}
	std::cout << "size " << layout->StructSize << " alignment " << layout->Alignment << std::endl;
	return 0;
}

// array-insert ITEMS INDEX COUNT: a dynamic array of strings from the comma-separated ITEMS, after
// inserting COUNT empty strings before element INDEX: each element with its value text, then the count
// and the capacity.
static int ArrayInsert(const std::vector<std::string>& args)
{
	if (args.size() != 3)
		ProbeUsageError("usage: array-insert ITEMS INDEX COUNT");
	int index = ParseInt(args[1]);
	int count = ParseInt(args[2]);
	if (index < 0 || count < 0 || count > 1000000)
		ProbeUsageError("INDEX must not be negative and COUNT must be 0 to 1000000");

	UStrProperty* inner = GC::New<UStrProperty>(NameString("Item"), nullptr, ObjectFlags::NoFlags);
	UArray array(inner);
	for (size_t start = 0; !args[0].empty() && start <= args[0].size();)
	{
		size_t comma = std::min(args[0].find(',', start), args[0].size());
		array.Resize(array.Count + 1);
		inner->SetValueFromString(array.ElementAt(array.Count - 1), args[0].substr(start, comma - start));
		start = comma + 1;
	}
	array.Insert(static_cast<size_t>(index), static_cast<size_t>(count));
	for (size_t i = 0; i < array.Count; i++)
		std::cout << i << " " << inner->GetValueText(array.ElementAt(i)) << std::endl;
	std::cout << "count " << array.Count << " capacity " << array.Capacity << std::endl;
	return 0;
}


// Sets the game folder of the options before the last `trailing` arguments up and loads the class that
// the first of those names ("Package.Class").
static UClass* OpenProbeClass(const std::vector<std::string>& args, size_t trailing, const std::string& usage, std::unique_ptr<PackageManager>& manager)
{
	if (args.size() <= trailing)
		ProbeUsageError(usage);
	GameLaunchInfo info = ParseGameFolderArgs(args, args.size() - trailing, usage);
	GameLaunchInfo::SetRunning(info);
	manager = std::make_unique<PackageManager>(info);
	const std::string& fullName = args[args.size() - trailing];
	size_t dot = fullName.find('.');
	if (dot == std::string::npos)
		ProbeUsageError("CLASS must be Package.Class: " + fullName);
	Package* package = manager->GetPackage(NameString(fullName.substr(0, dot)));
	UClass* cls = UObject::Cast<UClass>(package->GetUObject(NameString("Class"), NameString(fullName.substr(dot + 1))));
	if (!cls)
		throw std::runtime_error("No class " + fullName);
	cls->LoadNow();
	return cls;
}

static constexpr uint32_t ConfigValueFlags = 0x00004000 | 0x00040000;
static constexpr uint32_t LocalizedValueFlag = 0x00008000;

// config-dump ROOT --game NAME --engine V --build V CLASS: every config and localised default value of a
// class, one "config|localized KEY = VALUE" line per element.
static int ConfigDump(const std::vector<std::string>& args)
{
	std::unique_ptr<PackageManager> manager;
	UClass* cls = OpenProbeClass(args, 1, "usage: config-dump ROOT --game NAME --engine V --build V [--sub N] CLASS", manager);
	for (UProperty* prop : cls->Properties)
	{
		const char* kind = (prop->PropertyFlags & ConfigValueFlags) ? "config" : (prop->PropertyFlags & LocalizedValueFlag) ? "localized" : nullptr;
		if (!kind)
			continue;
		for (int32_t i = 0; i < prop->ArrayDim; i++)
		{
			std::string key = prop->Name.ToString();
			if (prop->ArrayDim != 1)
				key += "[" + std::to_string(i) + "]";
			std::cout << kind << " " << key << " = " << prop->GetValueText(cls->PropertyData.ValuePtr(prop, static_cast<size_t>(i))) << "\n";
		}
	}
	return 0;
}

// config-write ROOT --game NAME --engine V --build V CLASS PROPERTY VALUE: sets element 0 of a default
// value of a class from its text form, writes the class's config values and saves the ini files.
static int ConfigWrite(const std::vector<std::string>& args)
{
	std::unique_ptr<PackageManager> manager;
	UClass* cls = OpenProbeClass(args, 3, "usage: config-write ROOT --game NAME --engine V --build V [--sub N] CLASS PROPERTY VALUE", manager);
	cls->SetPropertyFromString(NameString(args[args.size() - 2]), args.back());
	cls->SaveConfig();
	manager->Config().SaveAllIniFiles();
	return 0;
}

ProbeCommands GetObjectProbeCommands()
{
	return {
		{ "object-layout", "default|gt469|gu227k", ObjectLayout },
		{ "bool-layout", "COUNT", BoolLayout },
		{ "array-insert", "ITEMS INDEX COUNT", ArrayInsert },
		{ "config-dump", "ROOT --game NAME --engine V --build V [--sub N] CLASS: a class's config and localised values", ConfigDump },
		{ "config-write", "ROOT --game NAME --engine V --build V [--sub N] CLASS PROPERTY VALUE: writes one config value", ConfigWrite },
	};
}
