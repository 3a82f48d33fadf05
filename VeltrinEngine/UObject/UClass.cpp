/*
 * Builds script classes, from the root's built-in properties to a class read out of its package.
 * The constructor lays out the properties of a class named "Object". Load reads the header data,
 * sets up PropertyData by the class itself, fills it with the tagged defaults, then applies
 * built-in and config values and last fills the lookup maps of states and functions. Save writes
 * the header fields in the order Load reads them and with the same version limits, so the two have
 * to change together.
 */
#include "UObject/UClass.h"

#include "Utils/GameLaunchInfo.h"
#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/Package.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "VM/FunctionLookup.h"

#include <algorithm>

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
		if (IsUnrealTournament469(info))
			return BuiltInObjectLayout::UT469;
		if (IsUnreal227k(info))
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
	// The largest set, that of 227k, has six properties, so room for seven means adding one just
	// made needs no growth that could fail and lose it.
	built.reserve(7);
	try
	{
		// The order of these calls is the order of the layout, since the loop further down appends
		// the properties one after another.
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
			// The header is looked up while the property still exists; its memory is released
			// after the destructor has run.
			GCHeader* block = GC::HeaderOf(prop);
			prop->~UProperty();
			GC::Free(block);
		}
		throw;
	}

	// Both values carry over from one property to the next and end as the totals for the class.
	// The members are set after the whole layout is worked out.
	size_t size = 0;
	size_t alignment = 1;
	for (UProperty* prop : built)
		AppendToLayout(prop, size, alignment);
	Properties = std::move(built);
	NoteLayoutChanged();
	Alignment = alignment;
	StructSize = size;
}

UProperty* UClass::FindLayoutProperty(NameString name) const
{
	for (UProperty* prop : Properties)
	{
		if (prop->Name == name)
			return prop;
	}
	return nullptr;
}

PropertyDataOffset UClass::GetPropertyDataOffset(NameString name) const
{
	if (UProperty* prop = FindLayoutProperty(name))
		return { prop->DataOffset, prop->BitfieldMask, uint32_t(prop->ArrayDim), uint32_t(prop->GetElementStride()) };
	return {};
}

void UClass::Load(ObjectStream& stream)
{
	UState::Load(stream);
	int version = stream.GetVersion();
	// Versions up to 61 have this extra word and lack the two fields read further down for 62 and
	// later, so a package has one set or the other.
	if (version <= 61)
	{
		PreClassFlagsInt = stream.ReadInt32();
		Flags |= ObjectFlags(0x00080004);
	}
	ClassFlags = stream.ReadUInt32();
	stream.ReadBytes(ClassGuid, sizeof(ClassGuid));

	// Every record and value takes at least one byte, so a damaged count runs out of data, not memory; room
	// is made at once for as many as the bytes left can hold.
	int32_t dependencyCount = stream.ReadIndex();
	// A record takes at least nine bytes: one for the class index and four for each word. A count
	// of 1000 with 90 bytes left thus makes room for 10. A negative count must not get here, as
	// the cast would turn it into a huge size.
	if (dependencyCount > 0)
		Dependencies.reserve(Dependencies.size() + uint64_t(std::min<int64_t>(dependencyCount, stream.BytesLeft() / 9)));
	for (int32_t i = 0; i < dependencyCount; i++)
	{
		ClassDependency dependency;
		dependency.Class = stream.ReadObject<UClass>();
		dependency.Word1 = stream.ReadUInt32();
		dependency.Word2 = stream.ReadUInt32();
		Dependencies.push_back(dependency);
	}
	int32_t importCount = stream.ReadIndex();
	if (importCount > 0)
		PackageImports.reserve(PackageImports.size() + uint64_t(std::min<int64_t>(importCount, stream.BytesLeft())));
	for (int32_t i = 0; i < importCount; i++)
		PackageImports.push_back(stream.ReadIndex());
	if (version >= 62)
	{
		ClassWithin = stream.ReadIndex();
		ClassConfigName = stream.ReadName();
	}

	// The storage has to exist before the tagged values are read into it.
	PropertyData.Init(this);
	ReadTaggedProperties(PropertyData, stream);
	// A failed read stops here, before config values are applied and before the lookup maps and
	// the generation count change.
	if (stream.Failed())
		return;
	SetBuiltInValues(this);
	// Comes after the package's values, so that config values are laid over them.
	LoadConfig(this, &PropertyData);

	// When two children of the same kind share a name, the later one in the chain replaces the
	// earlier in the map.
	ForEachChild([&](UField* child) {
		if (UState* state = TryCast<UState>(child))
			StatesByName[state->Name] = state;
		else if (UFunction* function = TryCast<UFunction>(child))
			FunctionsByName[function->Name] = function;
	});
	FunctionLookupGeneration++;
}

void UClass::SaveConfig()
{
	WriteConfig(this, &PropertyData);
}

void UClass::Save(ObjectStreamWriter& writer)
{
	UState::Save(writer);
	int version = writer.GetVersion();
	// The limits go by the version being written: at 61 or below the old word is written and
	// ClassWithin and ClassConfigName are left out.
	if (version <= 61)
		writer.WriteInt32(PreClassFlagsInt);
	writer.WriteUInt32(ClassFlags);
	writer.WriteBytes(ClassGuid, sizeof(ClassGuid));
	writer.WriteIndex(static_cast<int32_t>(Dependencies.size()));
	for (const ClassDependency& dependency : Dependencies)
	{
		writer.WriteObject(dependency.Class);
		writer.WriteUInt32(dependency.Word1);
		writer.WriteUInt32(dependency.Word2);
	}
	writer.WriteIndex(static_cast<int32_t>(PackageImports.size()));
	for (int32_t value : PackageImports)
		writer.WriteIndex(value);
	if (version >= 62)
	{
		writer.WriteIndex(ClassWithin);
		writer.WriteName(ClassConfigName);
	}
	WriteTaggedProperties(PropertyData, writer, nullptr, nullptr, UnknownTags.get());
}
