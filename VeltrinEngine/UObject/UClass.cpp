#include "UObject/UClass.h"

#include "Launcher/GameLaunchInfo.h"
#include "UObject/UProperty.h"

namespace
{
	// The builds whose root class declares other native properties than the rest.
	enum class BuiltInObjectLayout
	{
		Default,
		UT469, // Unreal Tournament family, build 469
		U227K  // Unreal 227k (build 227, sub-version 11)
	};

	BuiltInObjectLayout GetBuiltInObjectLayout(const GameLaunchInfo& info)
	{
		if (IsUnrealTournamentFamily(info) && info.BuildVersion == 469)
			return BuiltInObjectLayout::UT469;
		if (info.GameName == "Unreal" && info.BuildVersion == 227 && info.SubVersion == 11)
			return BuiltInObjectLayout::U227K;
		return BuiltInObjectLayout::Default;
	}
}

UClass::UClass(NameString name, UClass* baseClass, ObjectFlags flags) : UState(name, nullptr, flags, baseClass)
{
	if (baseClass)
		ClassFlags = baseClass->ClassFlags;
	if (name == NameString("Object"))
		AddBuiltInObjectProperties();
}

void UClass::AddBuiltInObjectProperties()
{
	BuiltInObjectLayout build = GetBuiltInObjectLayout(GameLaunchInfo::Running());
	Array<UProperty*> built;
	built.reserve(7);
	try
	{
		auto add = [&](UProperty* prop, int32_t arrayDim = 1)
		{
			prop->ArrayDim = arrayDim;
			built.push_back(prop);
		};
		if (build == BuiltInObjectLayout::UT469)
			add(GC::New<UPointerProperty>(NameString("ObjectInternal"), nullptr, ObjectFlags::Native), 6);
		else if (build == BuiltInObjectLayout::Default)
			add(GC::New<UIntProperty>(NameString("ObjectInternal"), nullptr, ObjectFlags::Native), 6);
		if (build == BuiltInObjectLayout::U227K)
			add(GC::New<UIntProperty>(NameString("ObjectIndex"), nullptr, ObjectFlags::Native));
		add(GC::New<UObjectProperty>(NameString("Outer"), nullptr, ObjectFlags::Native));
		if (build == BuiltInObjectLayout::U227K)
			add(GC::New<UObjectProperty>(NameString("ObjectArchetype"), nullptr, ObjectFlags::Native));
		add(GC::New<UIntProperty>(NameString("ObjectFlags"), nullptr, ObjectFlags::Native));
		add(GC::New<UNameProperty>(NameString("Name"), nullptr, ObjectFlags::Native));
		add(GC::New<UClassProperty>(NameString("Class"), nullptr, ObjectFlags::Native));
	}
	catch (...)
	{
		// Out of memory part way: the properties made so far go, so the failed class leaves nothing behind.
		for (UProperty* prop : built)
		{
			GCHeader* block = GC::HeaderOf(prop);
			prop->~UProperty();
			GC::Free(block);
		}
		throw;
	}

	size_t size = 0;
	size_t alignment = 1;
	for (UProperty* prop : built)
		AppendToLayout(prop, size, alignment);
	Properties = std::move(built);
	Alignment = alignment;
	StructSize = size;
}

PropertyDataOffset UClass::GetPropertyDataOffset(NameString name) const
{
	for (UProperty* prop : Properties)
	{
		if (prop->Name == name)
			return { prop->DataOffset, prop->BitfieldMask };
	}
	return {};
}
