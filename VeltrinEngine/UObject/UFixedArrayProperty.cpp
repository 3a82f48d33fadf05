/*
 * Builds, copies, compares, marks, writes and destroys a value made of equal slots by handing each
 * slot to Inner in turn. Load checks the declaration before it sets Inner and Count, and the value
 * methods then take the number of slots from SlotCount and their spacing from Inner's stride. Slot
 * i lies at stride * i bytes from the start of the value.
 */
#include "UObject/UFixedArrayProperty.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/PropertyHeader.h"
#include "UObject/UStruct.h"
#include "UObject/ValueNesting.h"
#include "Utils/Exception.h"

GCHeader* UFixedArrayProperty::MarkReferences(GCHeader* markList)
{
	markList = UProperty::MarkReferences(markList);
	return GC::Mark(Inner, markList);
}

void UFixedArrayProperty::Load(ObjectStream& stream)
{
	UProperty::Load(stream);
	UProperty* inner = stream.ReadObject<UProperty>();
	int32_t count = stream.ReadInt32();
	std::string what = "Fixed array property " + Name.ToString();
	if (!inner)
		Exception::Throw(what + " has no element property");
	if (inner == this)
		Exception::Throw(what + " is its own element property");
	if (count < 0)
		Exception::Throw(what + " has a negative element count " + std::to_string(count));
	// The element property's own load may still be pending, so it is finished before the dimension
	// and stride are read from it.
	inner->LoadNow();
	if (inner->ArrayDim != 1)
		Exception::Throw(what + " has an element property of " + std::to_string(inner->ArrayDim) + " elements");
	// Every slot is visited to build and destroy a value, whatever room it takes: the count is bounded as
	// a static array's dimension is, and the value's size as any value's.
	size_t stride = inner->GetElementStride();
	// Dividing instead of multiplying keeps the test from overflowing: with a limit of 1000 and a
	// stride of 12, a count of 83 passes and 84 does not. A stride of 0 skips the division,
	// leaving only the bound on the count.
	if (count > UProperty::MaxArrayDim || (stride != 0 && static_cast<size_t>(count) > UStruct::MaxStructSize / stride))
		Exception::Throw(what + " is too large");
	// Set only after every check has passed, so a throw above leaves both members as they were.
	Inner = inner;
	Count = count;
}

void UFixedArrayProperty::Save(ObjectStreamWriter& writer)
{
	UProperty::Save(writer);
	writer.WriteObject(Inner);
	writer.WriteInt32(Count);
}

void UFixedArrayProperty::LoadValue(void*, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagFixedArray);
	stream.Skip(header.Size);
}

void UFixedArrayProperty::SaveHeader(const void*, PropertyHeader& header) const
{
	header.Type = PropertyTagFixedArray;
}

size_t UFixedArrayProperty::SlotCount() const
{
	// Giving 0 without Inner is what lets the loops in the other methods use Inner without a test
	// of their own.
	if (!Inner || Count <= 0 || Inner->ArrayDim <= 0)
		return 0;
	return static_cast<size_t>(Count) * static_cast<size_t>(Inner->ArrayDim);
}

void UFixedArrayProperty::SaveValue(const void* value, ObjectStreamWriter& writer) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	for (size_t i = 0; i < SlotCount(); i++)
		Inner->SaveValue(static_cast<const uint8_t*>(value) + stride * i, writer);
}

size_t UFixedArrayProperty::Alignment() const
{
	// Inner may itself be a fixed array, so this call can recurse; the guard is entered before
	// each step inwards.
	ValueNestingGuard nesting(this);
	return Inner ? Inner->Alignment() : 1;
}

size_t UFixedArrayProperty::Size() const
{
	ValueNestingGuard nesting(this);
	size_t slots = SlotCount();
	// Three slots of stride 8 give 24 bytes; without slots the stride is not asked for and the
	// size is 0.
	size_t stride = slots ? Inner->GetElementStride() : 0;
	// Too large to lay out rather than wrapped to a small size.
	if (stride != 0 && slots > SIZE_MAX / stride)
		return SIZE_MAX;
	return slots * stride;
}

void UFixedArrayProperty::Construct(void* value) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	size_t made = 0;
	try
	{
		for (; made < SlotCount(); made++)
			Inner->Construct(static_cast<uint8_t*>(value) + stride * made);
	}
	catch (...)
	{
		// The count holds only finished slots: if building slot 2 throws, slots 1 and 0 are
		// destroyed, in that order, and slot 2 is left alone.
		while (made > 0)
			Inner->Destruct(static_cast<uint8_t*>(value) + stride * --made);
		throw;
	}
}

void UFixedArrayProperty::CopyConstruct(void* dst, const void* src) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	size_t made = 0;
	try
	{
		for (; made < SlotCount(); made++)
			Inner->CopyConstruct(static_cast<uint8_t*>(dst) + stride * made, static_cast<const uint8_t*>(src) + stride * made);
	}
	catch (...)
	{
		while (made > 0)
			Inner->Destruct(static_cast<uint8_t*>(dst) + stride * --made);
		throw;
	}
}

void UFixedArrayProperty::CopyValue(void* dst, const void* src) const
{
	// Both sides must already hold built values. A throw partway leaves the earlier slots copied.
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	for (size_t i = 0; i < SlotCount(); i++)
		Inner->CopyValue(static_cast<uint8_t*>(dst) + stride * i, static_cast<const uint8_t*>(src) + stride * i);
}

void UFixedArrayProperty::Destruct(void* value) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	for (size_t i = 0; i < SlotCount(); i++)
		Inner->Destruct(static_cast<uint8_t*>(value) + stride * i);
}

bool UFixedArrayProperty::ValuesEqual(const void* a, const void* b) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	for (size_t i = 0; i < SlotCount(); i++)
	{
		if (!Inner->ValuesEqual(static_cast<const uint8_t*>(a) + stride * i, static_cast<const uint8_t*>(b) + stride * i))
			return false;
	}
	return true;
}

bool UFixedArrayProperty::ValueLess(const void* a, const void* b) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	for (size_t i = 0; i < SlotCount(); i++)
	{
		// A later pair can decide: {3, 1} against {2, 4} fails at slot 0 and is true at slot 1.
		if (Inner->ValueLess(static_cast<const uint8_t*>(a) + stride * i, static_cast<const uint8_t*>(b) + stride * i))
			return true;
	}
	return false;
}

GCHeader* UFixedArrayProperty::MarkValueReferences(GCHeader* markList, const void* value) const
{
	size_t stride = Inner ? Inner->GetElementStride() : 0;
	for (size_t i = 0; i < SlotCount(); i++)
		markList = Inner->MarkValueReferences(markList, static_cast<const uint8_t*>(value) + stride * i);
	return markList;
}
