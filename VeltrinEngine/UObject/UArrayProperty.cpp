/*
 * Loads, saves, copies, marks and exports values that are UArray blocks, leaving the work on
 * single elements to Inner. Load has to set Inner before a value is constructed, since Construct
 * hands it to the new array and the element loops call it unchecked. A stored value is a count
 * followed by the elements; LoadValue checks the tag type and then shares the untagged reader used
 * for struct members. GetExportText compares with a defaults object whose array DefaultArray looks
 * up.
 */
#include "UObject/UArrayProperty.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/PropertyHeader.h"
#include "UObject/ValueNesting.h"
#include "Utils/Exception.h"

#include <cstdint>
#include <stdexcept>

UArrayProperty::UArrayProperty(NameString name, UClass* cls, ObjectFlags flags) : UProperty(name, cls, flags)
{
	ValueType = ExpressionValueType::Array;
}

// Inner is marked along with the property itself, so the element declaration stays alive as long
// as the array property is reached.
GCHeader* UArrayProperty::MarkReferences(GCHeader* markList)
{
	markList = UProperty::MarkReferences(markList);
	return GC::Mark(Inner, markList);
}

void UArrayProperty::Load(ObjectStream& stream)
{
	UProperty::Load(stream);
	Inner = stream.ReadObject<UProperty>();
	if (!Inner)
		Exception::Throw("Array property " + Name.ToString() + " has no element property");
}

void UArrayProperty::Save(ObjectStreamWriter& writer)
{
	UProperty::Save(writer);
	writer.WriteObject(Inner);
}

void UArrayProperty::LoadValue(void* value, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagArray);
	LoadStructMemberValue(value, stream);
}

void UArrayProperty::LoadStructMemberValue(void* value, ObjectStream& stream) const
{
	ValueNestingGuard nesting(this);
	int32_t count = stream.ReadIndex();
	if (count < 0 || count > stream.BytesLeft())
		Exception::Throw("Invalid element count " + std::to_string(count) + " for array property " + Name.ToString());
	UArray& array = Get(value);
	// Gives Inner constructed elements to load into. An array of three read with a count of 5
	// keeps its three, gains two defaults and then has all five overwritten; if the stream fails
	// part way, the rest keep what they held.
	array.Resize(static_cast<size_t>(count));
	for (size_t i = 0; i < array.Count && !stream.Failed(); i++)
		Inner->LoadStructMemberValue(array.ElementAt(i), stream);
}

void UArrayProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagArray;
}

void UArrayProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	const UArray& array = Get(value);
	// A longer array would be written with a wrapped count that no reader reads back.
	if (array.Count > static_cast<uint64_t>(INT32_MAX))
		Exception::Throw("Array property " + Name.ToString() + " has too many elements to save");
	// The check above makes the cast exact. The count goes first because the reader sizes the
	// array from it.
	writer.WriteIndex(static_cast<int32_t>(array.Count));
	for (size_t i = 0; i < array.Count; i++)
		Inner->SaveStructMemberValue(array.ElementAt(i), writer);
}

void UArrayProperty::CopyConstruct(void* dst, const void* src) const
{
	// Assignment needs a live array at dst, so an empty one is made first. It carries this
	// property's Inner, which the assignment keeps.
	Construct(dst);
	try
	{
		CopyValue(dst, src);
	}
	catch (...)
	{
		// Ends the array made above, so a failed copy leaves no live value in dst.
		Destruct(dst);
		throw;
	}
}

GCHeader* UArrayProperty::MarkValueReferences(GCHeader* markList, const void* value) const
{
	const UArray& array = Get(value);
	for (size_t i = 0; i < array.Count; i++)
		markList = Inner->MarkValueReferences(markList, array.ElementAt(i));
	return markList;
}

// The same value of the defaults, when they have this array property or one with the same element
// property, so that comparing reads values of Inner's type.
static const UArray* DefaultArray(const UArrayProperty* prop, UObject* defaults, int index)
{
	if (!defaults)
		return nullptr;
	try
	{
		const UArrayProperty* other = dynamic_cast<const UArrayProperty*>(defaults->FindProperty(prop->Name));
		if (!other || index >= other->ArrayDim)
			return nullptr;
		if (other != prop && other->Inner != prop->Inner)
			return nullptr;
		return &UArrayProperty::Get(defaults->PropertyData.ValuePtr(other, static_cast<size_t>(index)));
	}
	catch (const std::runtime_error&)
	{
		// An error during the lookup counts as having no defaults, so the export still goes on.
		return nullptr;
	}
}

void UArrayProperty::GetExportText(std::string& out, const std::string& prefix, UObject* obj, UObject* defaults, int index) const
{
	if (index < 0 || index >= ArrayDim)
		Exception::Throw("UArrayProperty::GetExportText index out of bounds");
	const UArray& array = Get(obj->PropertyData.ValuePtr(this, static_cast<size_t>(index)));
	const UArray* defaultArray = DefaultArray(this, defaults, index);
	for (size_t i = 0; i < array.Count; i++)
	{
		// Elements past the end of the defaults have nothing to compare with: for four elements
		// against two defaults, elements 2 and 3 get null.
		const void* defaultElement = defaultArray && i < defaultArray->Count ? defaultArray->ElementAt(i) : nullptr;
		std::string line;
		Inner->GetExportTextLine(line, prefix, array.ElementAt(i), defaultElement, index);
		if (!line.empty())
			line += "\r\n";
		out += line;
	}
}
