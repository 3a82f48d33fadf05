#include "UObject/UStructProperty.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/PropertyHeader.h"
#include "UObject/PropertyData.h"
#include "UObject/UStruct.h"
#include "UObject/ValueNesting.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_set>

UStructProperty::UStructProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags)
{
	ValueType = ExpressionValueType::Struct;
}

GCHeader* UStructProperty::MarkReferences(GCHeader* markList)
{
	markList = UProperty::MarkReferences(markList);
	markList = GC::Mark(OwnStruct, markList);
	return GC::Mark(Struct, markList);
}

static bool StructDeclaresProperties(const UStruct* structType)
{
	bool found = false;
	structType->ForEachChild([&](UField* child) { found = found || dynamic_cast<UProperty*>(child) != nullptr; });
	return found;
}

// Whether prop is a member of the struct's layout, directly or through the structs of its struct members.
static bool LayoutHolds(const UStruct* structType, const UProperty* prop, std::unordered_set<const UStruct*>& seen)
{
	if (!structType || !seen.insert(structType).second)
		return false;
	for (const UProperty* member : structType->Properties)
	{
		if (member == prop)
			return true;
		const UStructProperty* nested = dynamic_cast<const UStructProperty*>(member);
		if (nested && LayoutHolds(nested->Struct, prop, seen))
			return true;
	}
	return false;
}

void UStructProperty::Load(ObjectStream& stream)
{
	UProperty::Load(stream);
	UStruct* structType = stream.ReadObject<UStruct>();
	if (!structType)
		Exception::Throw("Struct property " + Name.ToString() + " names no struct");
	structType->LoadNow();
	// A struct whose load is still under way has members but no layout yet: it contains this property,
	// directly or through another struct, and its values would have no end. A struct laid out while this
	// load was under way holds this property with no struct and no size yet. The games' compiler accepts
	// such a member ("var PlayerMessage Next;" inside PlayerMessage); it takes no storage, so the rest of
	// the struct and its class still load.
	std::unordered_set<const UStruct*> seen;
	if ((structType->Properties.empty() && StructDeclaresProperties(structType)) || LayoutHolds(structType, this, seen))
	{
		LogMessage("Struct " + structType->Name.ToString() + " contains itself through property " + Name.ToString() +
			": the member takes no storage");
		SetStruct(nullptr);
		OwnStruct = structType;
		return;
	}
	OwnStruct = nullptr;
	SetStruct(structType);
}

void UStructProperty::Save(ObjectStreamWriter& writer)
{
	UProperty::Save(writer);
	writer.WriteObject(OwnStruct ? OwnStruct : Struct);
}

void UStructProperty::SetStruct(UStruct* structType)
{
	// The engine keeps values of these structs in its own types.
	static const struct
	{
		const char* Name;
		ExpressionValueType Type;
	} engineStructs[] = {
		{ "Vector", ExpressionValueType::Vector },
		{ "Rotator", ExpressionValueType::Rotator },
		{ "Color", ExpressionValueType::Color },
		{ "Coords", ExpressionValueType::Coords },
		{ "Quat", ExpressionValueType::Quat },
	};
	Struct = structType;
	ValueType = ExpressionValueType::Struct;
	if (!structType)
		return;
	for (const auto& engineStruct : engineStructs)
	{
		if (structType->Name == engineStruct.Name)
			ValueType = engineStruct.Type;
	}
}

const UStruct& UStructProperty::RequireStruct() const
{
	if (!Struct)
		Exception::Throw("Struct property " + Name.ToString() + " has no struct");
	return *Struct;
}

template<typename Visit>
void UStructProperty::ForEachOwnMember(Visit&& visit) const
{
	Struct->ForEachChild([&](UField* child) {
		if (UProperty* member = dynamic_cast<UProperty*>(child))
			visit(member);
	});
}

static uint8_t* MemberAt(void* value, const UProperty* member)
{
	return static_cast<uint8_t*>(value) + member->DataOffset;
}

static const uint8_t* MemberAt(const void* value, const UProperty* member)
{
	return static_cast<const uint8_t*>(value) + member->DataOffset;
}

void UStructProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagStruct);
	if (OwnStruct)
	{
		stream.Skip(header.Size);
		return;
	}
	const UStruct& structType = RequireStruct();
	if (!(header.StructName == structType.Name))
		Exception::Throw("Encountered struct '" + header.StructName.ToString() + "' does not match expected struct property '" + structType.Name.ToString() + "'");
	LoadStructMemberValue(value, stream);
}

// The binary form holds each member once, at its first element.
void UStructProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	if (OwnStruct)
		return;
	ValueNestingGuard nesting(this);
	const UStruct& structType = RequireStruct();
	if (structType.Properties.empty())
		Exception::Throw("Struct has no properties");
	// A failed stream ends the value where the failing member was.
	for (UProperty* member : structType.Properties)
	{
		member->LoadStructMemberValue(MemberAt(value, member), stream);
		if (stream.Failed())
			return;
	}
}

void UStructProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	// A member without storage has no value to write; its tag type stays unset.
	if (OwnStruct)
		return;
	header.Type = PropertyTagStruct;
	header.StructName = RequireStruct().Name;
}

void UStructProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	SaveStructMemberValue(value, writer);
}

void UStructProperty::SaveStructMemberValue(const void* value, ObjectStreamWriter& writer) const
{
	if (OwnStruct)
		return;
	const UStruct& structType = RequireStruct();
	if (structType.Properties.empty())
		Exception::Throw("Struct has no properties");
	for (UProperty* member : structType.Properties)
		member->SaveStructMemberValue(MemberAt(value, member), writer);
}

size_t UStructProperty::Alignment() const
{
	return Struct ? Struct->Alignment : 1;
}

size_t UStructProperty::Size() const
{
	return Struct ? Struct->StructSize : 0;
}

// Members are built only where their types can live: a struct laid out again after its outer struct
// placed it (damaged package data) can leave a member at an address its type cannot take.
static void RequireAlignedMembers(const UStruct& structType, const void* value)
{
	for (const UProperty* member : structType.Properties)
	{
		size_t alignment = member->Alignment();
		if (alignment > 1 && reinterpret_cast<uintptr_t>(MemberAt(value, member)) % alignment != 0)
			ThrowPropertyOffsetOutOfBounds();
	}
}

void UStructProperty::Construct(void* value) const
{
	if (!Struct)
		return;
	RequireAlignedMembers(*Struct, value);
	ValueNestingGuard nesting(this);
	size_t made = 0;
	try
	{
		for (; made < Struct->Properties.size(); made++)
			Struct->Properties[made]->ConstructElements(MemberAt(value, Struct->Properties[made]));
	}
	catch (...)
	{
		// No member is left half built.
		while (made > 0)
		{
			made--;
			Struct->Properties[made]->DestructElements(MemberAt(value, Struct->Properties[made]));
		}
		throw;
	}
}

void UStructProperty::CopyConstruct(void* dst, const void* src) const
{
	if (!Struct)
		return;
	RequireAlignedMembers(*Struct, dst);
	ValueNestingGuard nesting(this);
	size_t made = 0;
	try
	{
		for (; made < Struct->Properties.size(); made++)
		{
			UProperty* member = Struct->Properties[made];
			member->CopyConstructElements(MemberAt(dst, member), MemberAt(src, member));
		}
	}
	catch (...)
	{
		while (made > 0)
		{
			made--;
			Struct->Properties[made]->DestructElements(MemberAt(dst, Struct->Properties[made]));
		}
		throw;
	}
}

void UStructProperty::CopyValue(void* dst, const void* src) const
{
	if (!Struct)
		return;
	for (UProperty* member : Struct->Properties)
		member->CopyElements(MemberAt(dst, member), MemberAt(src, member));
}

void UStructProperty::Destruct(void* value) const
{
	if (!Struct)
		return;
	for (UProperty* member : Struct->Properties)
		member->DestructElements(MemberAt(value, member));
}

bool UStructProperty::ValuesEqual(const void* a, const void* b) const
{
	return !Struct || Struct->CompareValues(a, b);
}

// Less as soon as any member is less, in member order; not a lexicographic order.
bool UStructProperty::ValueLess(const void* a, const void* b) const
{
	if (!Struct)
		return false;
	for (UProperty* member : Struct->Properties)
	{
		if (member->ElementsLess(MemberAt(a, member), MemberAt(b, member)))
			return true;
	}
	return false;
}

GCHeader* UStructProperty::MarkValueReferences(GCHeader* markList, const void* value) const
{
	if (!Struct)
		return markList;
	// Every element of every member: an object in a later element of an array member is referenced too.
	for (UProperty* member : Struct->Properties)
	{
		size_t stride = member->GetElementStride();
		const uint8_t* first = MemberAt(value, member);
		for (int32_t i = 0; i < member->ArrayDim; i++)
			markList = member->MarkValueReferences(markList, first + stride * static_cast<size_t>(i));
	}
	return markList;
}

// The same element of the defaults' value, when the defaults have this property with the same struct.
static const void* DefaultStructElement(const UStructProperty* prop, UObject* defaults, int index)
{
	if (!defaults)
		return nullptr;
	try
	{
		const UStructProperty* other = dynamic_cast<const UStructProperty*>(defaults->FindProperty(prop->Name));
		if (!other || other->Struct != prop->Struct || index >= other->ArrayDim)
			return nullptr;
		return defaults->PropertyData.ValuePtr(other, static_cast<size_t>(index));
	}
	catch (const std::runtime_error&)
	{
		return nullptr;
	}
}

void UStructProperty::GetExportText(std::string& out, const std::string& prefix, UObject* obj, UObject* defaults, int index) const
{
	if (index < 0 || index >= ArrayDim)
		Exception::Throw("UStructProperty::GetExportText index out of bounds");
	const uint8_t* value = static_cast<const uint8_t*>(obj->PropertyData.ValuePtr(this, static_cast<size_t>(index)));
	const uint8_t* defaultValue = static_cast<const uint8_t*>(DefaultStructElement(this, defaults, index));

	std::string name = prefix + Name.ToString();
	if (ArrayDim > 1)
		name += "(" + std::to_string(index) + ")";
	if (!Struct)
	{
		out += name + "=null struct";
		return;
	}

	std::string members;
	ForEachOwnMember([&](UProperty* member) {
		size_t stride = member->GetElementStride();
		for (int32_t i = 0; i < member->ArrayDim; i++)
		{
			size_t offset = member->DataOffset + stride * static_cast<size_t>(i);
			std::string line;
			member->GetExportTextLine(line, "", value + offset, defaultValue ? defaultValue + offset : nullptr, i);
			if (!line.empty())
				members += line + ",";
		}
	});
	if (members.empty())
		return;
	members.pop_back();
	out += name + "=(" + members + ")\r\n";
}

std::string UStructProperty::GetValueText(const void* value) const
{
	if (!Struct)
		return "null struct";
	std::string text = "(";
	bool first = true;
	ForEachOwnMember([&](UProperty* member) {
		if (!first)
			text += ", ";
		first = false;
		text += member->Name.ToString() + "=" + member->GetValueText(MemberAt(value, member));
	});
	return text + ")";
}

void UStructProperty::SetValueFromString(void* value, const std::string& text) const
{
	if (text.empty())
		return;
	std::map<NameString, std::string> pairs = ParsePropertyList(text);
	if (!Struct)
		return;
	ForEachOwnMember([&](UProperty* member) {
		auto pair = pairs.find(member->Name);
		if (pair != pairs.end())
			member->SetValueFromString(MemberAt(value, member), pair->second);
	});
}
