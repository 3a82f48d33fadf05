/*
 * Manages the separately allocated keys and values of a map, and loads, saves and marks the
 * property that describes them. A MapItem uses its ItemProperty to build, compare and destroy its
 * block, so that property must outlive the block.
 */
#include "UObject/UMapProperty.h"

#include "Package/ObjectStream.h"
#include "Package/ObjectStreamWriter.h"
#include "Package/PropertyHeader.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <new>

static size_t ItemAlignment(const UProperty* prop)
{
	// Build and Release both use this, since aligned memory must be freed with the alignment it
	// was allocated with.
	return std::max<size_t>(prop->Alignment(), 8);
}

MapItem::MapItem(UProperty* itemProperty, const void* source) : ItemProperty(itemProperty)
{
	if (ItemProperty)
		Build(source);
}

MapItem::MapItem(const MapItem& other) : ItemProperty(other.ItemProperty)
{
	// An item without a block copies as one without a block.
	if (other.ItemData)
		Build(other.ItemData);
}

void MapItem::Build(const void* source)
{
	size_t alignment = ItemAlignment(ItemProperty);
	// Rounds up to a multiple of the alignment: 12 bytes at alignment 8 become 16. A size of 0
	// still gets one alignment unit below.
	size_t size = (ItemProperty->Size() + alignment - 1) / alignment * alignment;
	void* block = ::operator new(std::max(size, alignment), std::align_val_t(alignment));
	try
	{
		if (source)
			ItemProperty->CopyConstruct(block, source);
		else
			ItemProperty->Construct(block);
	}
	catch (...)
	{
		::operator delete(block, std::align_val_t(alignment));
		throw;
	}
	// Set only once the value is built; on a throw the block has already been freed and the item
	// never points to it.
	ItemData = block;
}

MapItem& MapItem::operator=(const MapItem& other)
{
	if (this != &other)
	{
		// The copy is made before the old block is released, so a throw leaves this item
		// unchanged. Its block is then taken over, and clearing its members keeps its destructor
		// from freeing that block.
		MapItem copy(other);
		Release();
		ItemProperty = copy.ItemProperty;
		ItemData = copy.ItemData;
		copy.ItemProperty = nullptr;
		copy.ItemData = nullptr;
	}
	return *this;
}

MapItem::~MapItem()
{
	Release();
}

void MapItem::Release()
{
	if (ItemData)
	{
		ItemProperty->Destruct(ItemData);
		::operator delete(ItemData, std::align_val_t(ItemAlignment(ItemProperty)));
	}
	ItemData = nullptr;
	ItemProperty = nullptr;
}

bool MapItem::operator==(const MapItem& other) const
{
	// Two items without blocks are equal, whatever their properties.
	if (!ItemData || !other.ItemData)
		return !ItemData && !other.ItemData;
	return ItemProperty->ValuesEqual(ItemData, other.ItemData);
}

bool MapItem::operator<(const MapItem& other) const
{
	// With a block missing the addresses decide, so of two items without blocks neither is less.
	if (!ItemData || !other.ItemData)
		return std::less<const void*>()(ItemData, other.ItemData);
	return ItemProperty->ValueLess(ItemData, other.ItemData);
}

/////////////////////////////////////////////////////////////////////////////

GCHeader* UMapProperty::MarkReferences(GCHeader* markList)
{
	markList = UProperty::MarkReferences(markList);
	markList = GC::Mark(KeyProperty, markList);
	return GC::Mark(ValueProperty, markList);
}

void UMapProperty::Load(ObjectStream& stream)
{
	UProperty::Load(stream);
	KeyProperty = stream.ReadObject<UProperty>();
	ValueProperty = stream.ReadObject<UProperty>();
}

void UMapProperty::Save(ObjectStreamWriter& writer)
{
	UProperty::Save(writer);
	writer.WriteObject(KeyProperty);
	writer.WriteObject(ValueProperty);
}

void UMapProperty::LoadValue(void*, ObjectStream& stream, const PropertyHeader& header) const
{
	header.ExpectType(PropertyTagMap);
	// Moves past the stored pairs by the tag's size; the map in memory is left as it was.
	stream.Skip(header.Size);
}

void UMapProperty::SaveHeader(const void*, PropertyHeader&) const
{
	Exception::Throw("UMapProperty::SaveHeader not implemented");
}

void UMapProperty::SaveValue(const void*, ObjectStreamWriter&) const
{
	Exception::Throw("UMapProperty::SaveValue not implemented");
}

GCHeader* UMapProperty::MarkValueReferences(GCHeader* markList, const void* value) const
{
	for (const auto& [key, item] : Get(value))
	{
		if (item.ItemData)
			markList = item.ItemProperty->MarkValueReferences(markList, item.ItemData);
	}
	return markList;
}
