#include "UObject/UStruct.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UStructProperty.h"
#include "UObject/UTextBuffer.h"
#include "Utils/GameLaunchInfo.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeLoader.h"
#include "VM/NativeFunc.h"
#include "VM/FunctionLookup.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

UStruct::~UStruct()
{
	FunctionLookupGeneration++;
	// A class's own block is laid out by the class itself: its values go while Properties still exist.
	PropertyData.Release();
}

GCHeader* UStruct::MarkReferences(GCHeader* markList)
{
	markList = UField::MarkReferences(markList);
	markList = GC::Mark(BaseStruct, markList);
	for (UProperty* prop : Properties)
		markList = GC::Mark(prop, markList);
	return markList;
}

void UStruct::Load(ObjectStream& stream)
{
	UField::Load(stream);
	ScriptText = stream.ReadObject<UTextBuffer>();
	Children = stream.ReadObject<UField>();
	FriendlyName = stream.ReadName();
	if (FriendlyName.IsNone())
		Exception::Throw("Struct FriendlyName must not be None");
	Line = stream.ReadInt32();
	TextPos = stream.ReadInt32();
	int32_t scriptSize = stream.ReadInt32();
	ReadScript(stream, scriptSize);

	LayoutProperties();

	// Native functions are bound to the struct that declares them and entered under their native index.
	ForEachChild([&](UField* child) {
		UFunction* function = UObject::TryCast<UFunction>(child);
		if (function && (function->FunctionFlags & UFunction::FunctionNative))
		{
			function->DeclaringStruct = this;
			NativeFunctions::AssignNativeIndex(function);
		}
	});

	if (ScriptText)
		ScriptText->LoadNow();
}

void UStruct::ReadScript(ObjectStream& stream, int32_t scriptSize)
{
	Script.clear();
	PackageScript.clear();
	BytecodeLoader::ReadScript(stream, scriptSize, Script, PackageScript);
	// A negative size is damage as much as a wrong one.
	if (static_cast<int64_t>(Script.size()) != scriptSize)
	{
		// Unreal 227 ships some functions whose stored size disagrees; their code is kept as read.
		if (!IsUnreal227(GameLaunchInfo::Running()))
			Exception::Throw("Bytecode load failed");
		LogMessage("Unexpected bytecode for function " + Name.ToString() + " - expected = " + std::to_string(scriptSize) +
			", got = " + std::to_string(Script.size()));
	}
	Code = std::make_shared<Bytecode>(Script, stream.GetPackage());
}

void UStruct::Save(ObjectStreamWriter& writer)
{
	UField::Save(writer);
	writer.WriteObject(ScriptText);
	writer.WriteObject(Children);
	writer.WriteName(FriendlyName);
	writer.WriteInt32(Line);
	writer.WriteInt32(TextPos);
	writer.WriteInt32(static_cast<int32_t>(Script.size()));
	// The code's indices are those of the package it was read from; the saved file numbers its tables anew.
	BytecodeLoader::WriteScript(Script, Package, writer);
}

void UStruct::ThrowChainRunsIntoItself() const
{
	Exception::Throw("The member chain of " + Name.ToString() + " runs into itself");
}

void UStruct::ThrowTooLarge() const
{
	Exception::Throw("The property block of " + Name.ToString() + " is too large");
}

void UStruct::AppendToLayout(UProperty* prop, size_t& size, size_t& alignment) const
{
	prop->CheckArrayDim(prop->ArrayDim);
	size_t a = prop->Alignment();
	if (a == 0)
		a = 1;
	if ((a & (a - 1)) != 0 || a > MaxStructSize)
		Exception::Throw("Property " + prop->Name.ToString() + " has an invalid alignment " + std::to_string(a));
	size_t s = prop->Size();
	if (s > MaxStructSize)
		ThrowTooLarge();

	// Every term is bounded by MaxStructSize before it is added, so nothing here can wrap.
	size_t offset = (size + a - 1) / a * a;
	size_t stride = (s + a - 1) / a * a;
	size_t count = static_cast<size_t>(prop->ArrayDim - 1);
	if (offset > MaxStructSize || (stride != 0 && count > (MaxStructSize - offset) / stride))
		ThrowTooLarge();
	size_t end = offset + count * stride;
	if (s > MaxStructSize - end)
		ThrowTooLarge();

	prop->DataOffset = offset;
	size = end + s;
	alignment = std::max(alignment, a);
}

namespace
{
	// A level of at most this many own properties is searched from its end rather than through slots.
	constexpr size_t ShortLevel = 8;
	// More levels than any real base chain has: a longer walk comes from a damaged chain that leads back.
	constexpr int MaxLevels = 1024;

	size_t SlotOf(int32_t name, size_t mask)
	{
		return static_cast<size_t>((static_cast<uint32_t>(name) * 2654435761u) >> 7) & mask;
	}

	// Whether props starts with the whole of base.
	bool StartsWith(const Array<UProperty*>& props, const Array<UProperty*>& base)
	{
		return base.size() <= props.size() && std::equal(base.begin(), base.end(), props.begin());
	}
}

bool UStruct::ExtendsBaseLayout() const
{
	return BaseStruct && BaseStruct != this && HoldsBaseProperties() && StartsWith(Properties, BaseStruct->Properties);
}

const PropertyNameIndex& UStruct::IndexPropertyNames() const
{
	PropertyNameIndex& index = PropertyNames;
	if (IndexIsCurrent())
		return index;

	index.Built = SeenLayout();
	index.Base = nullptr;
	index.BaseBuilt = {};
	index.From = 0;
	if (ExtendsBaseLayout())
	{
		index.Base = BaseStruct;
		index.BaseBuilt = BaseStruct->SeenLayout();
		index.From = BaseStruct->Properties.size();
	}
	index.Slots.clear();
	size_t own = Properties.size() - index.From;
	if (own <= ShortLevel)
		return index;
	size_t capacity = 16;
	while (capacity < own * 2)
		capacity *= 2;
	index.Slots.resize(capacity);
	size_t mask = capacity - 1;
	for (size_t i = index.From; i < Properties.size(); i++)
	{
		UProperty* prop = Properties[i];
		int32_t name = prop->Name.UpperIndex;
		size_t at = SlotOf(name, mask);
		while (index.Slots[at].Last != 0 && index.Slots[at].Name != name)
			at = (at + 1) & mask;
		PropertyNameIndex::Slot& slot = index.Slots[at];
		slot.Name = name;
		slot.Last = static_cast<uint32_t>(i + 1);
		if (UObject::TryCast<UStructProperty>(prop))
			slot.LastStruct = static_cast<uint32_t>(i + 1);
	}
	return index;
}

void UStruct::FindBuiltInPropertiesAgain() const
{
	static const NameString className("Class");
	static const NameString nameName("Name");
	static const NameString flagsName("ObjectFlags");
	static const NameString outerName("Outer");
	BuiltInProperties found;
	// They are among the root class's first properties: one walk finds all of them.
	for (UProperty* prop : Properties)
	{
		if (!found.Class && prop->Name == className)
			found.Class = prop;
		else if (!found.Name && prop->Name == nameName)
			found.Name = prop;
		else if (!found.Flags && prop->Name == flagsName)
			found.Flags = prop;
		else if (!found.Outer && prop->Name == outerName)
			found.Outer = prop;
		if (found.Class && found.Name && found.Flags && found.Outer)
			break;
	}
	auto fits = [](const UProperty* prop, ExpressionValueType kind, size_t size) { return prop && prop->ValueType == kind && prop->Size() >= size; };
	found.Fit = fits(found.Class, ExpressionValueType::Object, sizeof(UObject*)) && fits(found.Name, ExpressionValueType::Name, sizeof(NameString)) &&
		fits(found.Flags, ExpressionValueType::Int, sizeof(int32_t));
	if (found.Fit)
	{
		found.ClassSize = found.Class->Size();
		found.NameSize = found.Name->Size();
		found.FlagsSize = found.Flags->Size();
	}
	found.OuterFits = fits(found.Outer, ExpressionValueType::Object, sizeof(UObject*));
	if (found.OuterFits)
		found.OuterSize = found.Outer->Size();
	found.FoundIn = SeenLayout();
	BuiltIns = found;
}

UProperty* UStruct::FindAndRememberLastProperty(NameString name, bool structOnly) const
{
	// A position in a level's layout is the same in this one, which starts with the level's whole layout.
	uint32_t position = FindLastPropertyByLevels(name, structOnly);
	UProperty* found = position ? Properties[position - 1] : nullptr;
	// A memo made for another layout starts again empty.
	PropertyNameMemo* memo = NameMemo.get();
	if (!memo)
	{
		NameMemo = std::make_unique<PropertyNameMemo>();
		memo = NameMemo.get();
	}
	else if (!LayoutIsAsSeen(memo->Layout))
	{
		*memo = PropertyNameMemo();
	}
	memo->Layout = SeenLayout();
	// The new answer goes first in its pair and the one it displaces second; the second one goes.
	uint32_t key = PropertyNameMemo::KeyOf(name, structOnly);
	PropertyNameMemo::Entry* pair = memo->Entries + PropertyNameMemo::PairOf(key);
	pair[1] = pair[0];
	pair[0] = { key, position };
	return found;
}

uint32_t UStruct::FindLastPropertyByLevels(NameString name, bool structOnly) const
{
	// The position (plus one) of the last property of the name (and kind) from the from-th on, searched one by one.
	auto lastFitting = [&](const Array<UProperty*>& props, size_t from) -> uint32_t {
		for (size_t i = props.size(); i-- > from;)
		{
			if (props[i]->Name == name && (!structOnly || UObject::TryCast<UStructProperty>(props[i])))
				return static_cast<uint32_t>(i + 1);
		}
		return 0;
	};
	const UStruct* level = this;
	for (int depth = 0; level; depth++)
	{
		if (depth == MaxLevels)
			return lastFitting(Properties, 0);
		const PropertyNameIndex& index = level->IndexIsCurrent() ? level->PropertyNames : level->IndexPropertyNames();
		if (index.Slots.empty())
		{
			if (uint32_t position = lastFitting(level->Properties, index.From))
				return position;
		}
		else
		{
			size_t mask = index.Slots.size() - 1;
			for (size_t at = SlotOf(name.UpperIndex, mask); index.Slots[at].Last != 0; at = (at + 1) & mask)
			{
				const PropertyNameIndex::Slot& slot = index.Slots[at];
				if (slot.Name != name.UpperIndex)
					continue;
				uint32_t position = structOnly ? slot.LastStruct : slot.Last;
				if (position != 0)
					return position;
				break;
			}
		}
		level = index.Base;
	}
	return 0;
}

void UStruct::LayoutProperties()
{
	if (!BaseStruct && SuperField)
	{
		// The link comes from package data: a base chain that leads back here would never end.
		UStruct* base = UObject::Cast<UStruct>(SuperField);
		std::unordered_set<UStruct*> seen { this };
		for (UStruct* s = base; s; s = s->BaseStruct)
		{
			if (!seen.insert(s).second)
				Exception::Throw("The base chain of " + Name.ToString() + " runs into itself");
		}
		BaseStruct = base;
	}

	Array<UProperty*> props;
	size_t size = 0;
	size_t alignment = 1;
	if (BaseStruct && HoldsBaseProperties())
	{
		BaseStruct->LoadNow();
		props = BaseStruct->Properties;
		size = BaseStruct->StructSize;
		alignment = std::max<size_t>(BaseStruct->Alignment, 1);
	}

	// The next free bit of the open bool word: 1 when no word is open, 2^32 when the open one is full.
	uint64_t boolMask = 1;
	ForEachChild([&](UField* child)
	{
		child->LoadNow();
		if (UProperty* own = UObject::TryCast<UProperty>(child))
		{
			// A damaged member chain can run into another struct's members; laying a property out twice
			// would move its offset under the other struct's blocks.
			if (own->LaidOutBy && own->LaidOutBy != this)
				Exception::Throw("Property " + own->Name.ToString() + " is a member of both " + own->LaidOutBy->Name.ToString() +
					" and " + Name.ToString());
			own->LaidOutBy = this;
		}
		if (UBoolProperty* boolProp = UObject::TryCast<UBoolProperty>(child))
		{
			if (boolProp->ArrayDim > 1)
				Exception::Throw("Bool properties with ArrayDimension larger than 1 not supported");
			boolProp->CheckArrayDim(boolProp->ArrayDim);
			props.push_back(boolProp);
			if (boolMask == 1 || boolMask == (uint64_t(1) << 32))
			{
				AppendToLayout(boolProp, size, alignment);
				boolProp->BitfieldMask = 1;
				boolMask = 2;
			}
			else
			{
				boolProp->BitfieldMask = static_cast<uint32_t>(boolMask);
				boolProp->DataOffset = size - boolProp->Size();
				boolMask <<= 1;
			}
		}
		else if (UProperty* prop = UObject::TryCast<UProperty>(child))
		{
			props.push_back(prop);
			AppendToLayout(prop, size, alignment);
			boolMask = 1;
		}
		else if (UStruct* nested = UObject::TryCast<UStruct>(child))
		{
			nested->OuterStruct = this;
			boolMask = 1;
		}
	});

	// The root class starts with built-in properties that must lay out exactly as the game's own.
	static const NameString objectName("Object");
	if (Name == objectName && (Properties.size() != props.size() || Alignment != alignment || StructSize != size))
		Exception::Throw("UObject unexpected size!");

	Properties = std::move(props);
	NoteLayoutChanged();
	Alignment = alignment;
	StructSize = size;
}

bool UStruct::CompareValues(const void* a, const void* b) const
{
	for (UProperty* prop : Properties)
	{
		const uint8_t* valueA = static_cast<const uint8_t*>(a) + prop->DataOffset;
		const uint8_t* valueB = static_cast<const uint8_t*>(b) + prop->DataOffset;
		if (!prop->ElementsEqual(valueA, valueB))
			return false;
	}
	return true;
}
