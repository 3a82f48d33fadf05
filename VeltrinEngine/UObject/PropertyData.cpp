#include "UObject/PropertyData.h"

#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

void ThrowPropertyOffsetOutOfBounds()
{
	Exception::Throw("Property offset out of bounds!");
}

bool PropertyData::Contains(size_t offset, size_t size) const
{
	return Data && offset <= Size && size <= Size - offset;
}

void* PropertyData::RangePtr(size_t offset, size_t size) const
{
	if (!Contains(offset, size))
		ThrowPropertyOffsetOutOfBounds();
	return static_cast<uint8_t*>(Data) + offset;
}

void* PropertyData::ValuePtr(const UProperty* prop, size_t index) const
{
	if (prop->ArrayDim <= 0 || index >= static_cast<size_t>(prop->ArrayDim))
		ThrowPropertyOffsetOutOfBounds();
	// index < ArrayDim <= MaxArrayDim and the stride is a size in memory, so the product cannot wrap.
	size_t position = index * prop->GetElementStride();
	if (prop->DataOffset > Size || position > Size - prop->DataOffset)
		ThrowPropertyOffsetOutOfBounds();
	return RangePtr(prop->DataOffset + position, prop->Size());
}

bool PropertyValueFits(const UProperty* prop, size_t size)
{
	size_t stride = 0;
	return PropertyValueFits(prop, size, stride);
}

bool PropertyValueFits(const UProperty* prop, size_t size, size_t& stride)
{
	if (prop->ArrayDim <= 0 || static_cast<size_t>(prop->ArrayDim) > static_cast<size_t>(UProperty::MaxArrayDim))
		return false;
	size_t extent = prop->GetValueExtent(stride);
	return prop->DataOffset <= size && extent <= size - prop->DataOffset;
}

void PropertyData::Release()
{
	if (Data && Layout)
	{
		for (UProperty* prop : Layout->Properties)
		{
			if (PropertyValueFits(prop, Size))
				prop->DestructElements(static_cast<uint8_t*>(Data) + prop->DataOffset);
		}
	}
	std::free(Data);
	Data = nullptr;
	Size = 0;
	Layout = nullptr;
}

void PropertyData::Init(UStruct* layout, bool copyDefaults)
{
	Release();
	if (!layout)
		return;

	size_t size = layout->StructSize;
	size_t alignment = std::max<size_t>(8, layout->Alignment);
	if ((alignment & (alignment - 1)) != 0 || size > UStruct::MaxStructSize)
		ThrowPropertyOffsetOutOfBounds();

	// A class's own block starts from its base class's defaults for the properties the base already
	// has; any other block is a copy of its layout's own block (an object starts with its class's defaults).
	const Array<UProperty*>& props = layout->Properties;
	const PropertyData* source = nullptr;
	if (copyDefaults && this == &layout->PropertyData)
	{
		UStruct* base = layout->BaseStruct;
		if (base && base->PropertyData.Layout == base && base->PropertyData.Data)
			source = &base->PropertyData;
	}
	else if (copyDefaults && !props.empty())
	{
		if (layout->PropertyData.Layout != layout)
			ThrowPropertyOffsetOutOfBounds();
		source = &layout->PropertyData;
	}
	auto copiedFromSource = [&](size_t i)
	{
		return source && source->Data && i < source->Layout->Properties.size() && source->Layout->Properties[i] == props[i];
	};

	// A value that fits the smaller of two blocks fits both. The strides found here serve the construction.
	size_t localStrides[256];
	std::unique_ptr<size_t[]> heapStrides;
	size_t* strides = localStrides;
	if (props.size() > std::size(localStrides))
	{
		heapStrides = std::make_unique<size_t[]>(props.size());
		strides = heapStrides.get();
	}
	for (size_t i = 0; i < props.size(); i++)
	{
		if (!PropertyValueFits(props[i], copiedFromSource(i) ? std::min(size, source->Size) : size, strides[i]))
			ThrowPropertyOffsetOutOfBounds();
	}

	void* data = nullptr;
	if (size > 0)
	{
		size_t allocated = (size + alignment - 1) / alignment * alignment;
		data = std::aligned_alloc(alignment, allocated);
		if (!data)
			throw std::bad_alloc();
		// Bools share words, and their construction changes only their own bit.
		std::memset(data, 0, allocated);
	}

	size_t made = 0;
	try
	{
		for (; made < props.size(); made++)
		{
			UProperty* prop = props[made];
			uint8_t* value = static_cast<uint8_t*>(data) + prop->DataOffset;
			if (copiedFromSource(made))
				prop->CopyConstructElements(value, static_cast<const uint8_t*>(source->Data) + prop->DataOffset, strides[made]);
			else
				prop->ConstructElements(value, strides[made]);
		}
	}
	catch (...)
	{
		while (made > 0)
		{
			UProperty* prop = props[--made];
			prop->DestructElements(static_cast<uint8_t*>(data) + prop->DataOffset);
		}
		std::free(data);
		throw;
	}

	Data = data;
	Size = size;
	Layout = layout;
}
