/*
 * Holds a run of elements whose type is known only at run time, in one raw block that
 * ElementProperty sizes, aligns, constructs, copies and destroys. Slots below Count hold live
 * elements; those from Count up to Capacity are raw memory. Growth goes through Reserve and
 * Reallocate, which copy into a fresh block before the old one is given up, so a copy that throws
 * leaves the old elements in place. An array without an element property can only stay empty.
 */
#include "UObject/UArray.h"

#include "UObject/UProperty.h"
#include "Utils/Exception.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

UArray::UArray(const UArray& other) : ElementProperty(other.ElementProperty)
{
	Reserve(other.Count);
	try
	{
		CopyConstructRange(Data, other.Data, other.Count);
	}
	catch (...)
	{
		// The destructor does not run for a constructor that throws, so the block is released
		// here.
		FreeBlock(Data);
		throw;
	}
	Count = other.Count;
}

UArray::UArray(UArray&& other) noexcept
	: ElementProperty(std::exchange(other.ElementProperty, nullptr)), Data(std::exchange(other.Data, nullptr)),
	  Count(std::exchange(other.Count, 0)), Capacity(std::exchange(other.Capacity, 0))
{
}

UArray::~UArray()
{
	Clear();
	FreeBlock(Data);
}

UArray& UArray::operator=(const UArray& other)
{
	// Clear would destroy the source elements if both were the same array.
	if (this == &other)
		return *this;
	Clear();
	Reserve(other.Count);
	CopyConstructRange(Data, other.Data, other.Count);
	// Set only after every copy succeeded; a throw before this leaves an empty array that keeps
	// its block.
	Count = other.Count;
	return *this;
}

UArray& UArray::operator=(UArray&& other) noexcept
{
	if (this == &other)
		return *this;
	Clear();
	// Must precede the change of ElementProperty, whose alignment the release needs.
	FreeBlock(Data);
	ElementProperty = std::exchange(other.ElementProperty, nullptr);
	Data = std::exchange(other.Data, nullptr);
	Count = std::exchange(other.Count, 0);
	Capacity = std::exchange(other.Capacity, 0);
	return *this;
}

size_t UArray::Stride() const
{
	return ElementProperty ? ElementProperty->GetElementStride() : 0;
}

size_t UArray::BlockAlignment() const
{
	return std::max<size_t>(ElementProperty->Alignment(), 8);
}

uint8_t* UArray::AllocateBlock(size_t n) const
{
	if (!ElementProperty)
		Exception::Throw("An array without an element property cannot hold elements");
	size_t alignment = BlockAlignment();
	if ((alignment & (alignment - 1)) != 0)
		Exception::Throw("Array element property " + ElementProperty->Name.ToString() + " has an invalid alignment");
	size_t stride = Stride();
	// Keeps the rounded size below from wrapping around.
	if (stride != 0 && n > (SIZE_MAX - alignment) / stride)
		throw std::bad_alloc();
	// Rounds up to whole alignment units: 3 elements of stride 12 at alignment 8 need 36 bytes and
	// get 40.
	size_t bytes = (n * stride + alignment - 1) / alignment * alignment;
	return static_cast<uint8_t*>(::operator new(std::max(bytes, alignment), std::align_val_t(alignment)));
}

void UArray::FreeBlock(uint8_t* block) const
{
	// The null test also keeps BlockAlignment from reading a null ElementProperty, as in a
	// moved-from array.
	if (block)
		::operator delete(block, std::align_val_t(BlockAlignment()));
}

void UArray::ConstructRange(uint8_t* dst, size_t count) const
{
	size_t stride = Stride();
	size_t made = 0;
	try
	{
		for (; made < count; made++)
			ElementProperty->Construct(dst + stride * made);
	}
	catch (...)
	{
		// Destroys just the elements finished so far, so callers never clean up a partly built
		// range.
		DestructRange(dst, made);
		throw;
	}
}

void UArray::CopyConstructRange(uint8_t* dst, const uint8_t* src, size_t count) const
{
	size_t stride = Stride();
	size_t made = 0;
	try
	{
		for (; made < count; made++)
			ElementProperty->CopyConstruct(dst + stride * made, src + stride * made);
	}
	catch (...)
	{
		DestructRange(dst, made);
		throw;
	}
}

void UArray::DestructRange(uint8_t* elements, size_t count) const
{
	size_t stride = Stride();
	while (count > 0)
	{
		count--;
		ElementProperty->Destruct(elements + stride * count);
	}
}

void UArray::Clear()
{
	while (Count > 0)
	{
		Count--;
		ElementProperty->Destruct(ElementAt(Count));
	}
}

void UArray::SetElement(size_t i, const void* value)
{
	ElementProperty->CopyValue(ElementAt(i), value);
}

// Capacity becomes exactly n, which must not be below Count; 0 leaves no block at all.
void UArray::Reallocate(size_t n)
{
	uint8_t* block = n ? AllocateBlock(n) : nullptr;
	try
	{
		CopyConstructRange(block, Data, Count);
	}
	catch (...)
	{
		FreeBlock(block);
		throw;
	}
	DestructRange(Data, Count);
	FreeBlock(Data);
	Data = block;
	Capacity = n;
}

void UArray::Reserve(size_t n)
{
	if (Capacity < n)
		Reallocate(n);
}

void UArray::ShrinkToFit()
{
	if (Count != Capacity)
		Reallocate(Count);
}

void UArray::Resize(size_t n)
{
	if (n > Count)
	{
		Reserve(n);
		while (Count < n)
		{
			ElementProperty->Construct(ElementAt(Count));
			// Counted only once constructed, so a throwing Construct leaves Count matching the
			// live elements.
			Count++;
		}
	}
	else
	{
		while (Count > n)
		{
			Count--;
			ElementProperty->Destruct(ElementAt(Count));
		}
	}
}

void UArray::Insert(size_t index, size_t n)
{
	if (index > Count)
		Exception::Throw("Array insert position " + std::to_string(index) + " lies past the end of an array of " + std::to_string(Count) + " elements");
	if (n > SIZE_MAX - Count)
		throw std::bad_alloc();
	if (index == Count)
	{
		Resize(Count + n);
		return;
	}

	// The front copied, the new elements built, the rest copied behind them, all into one new block.
	size_t total = Count + n;
	size_t stride = Stride();
	uint8_t* block = AllocateBlock(total);
	// Counts finished ranges only, since a range that throws undoes itself. Inserting 2 at index 1
	// of 3 elements fills slot 0, then 1 and 2, then copies old elements 1 and 2 to slots 3 and 4.
	size_t made = 0;
	try
	{
		CopyConstructRange(block, Data, index);
		made = index;
		ConstructRange(block + stride * index, n);
		made += n;
		CopyConstructRange(block + stride * made, Data + stride * index, Count - index);
	}
	catch (...)
	{
		DestructRange(block, made);
		FreeBlock(block);
		throw;
	}
	DestructRange(Data, Count);
	FreeBlock(Data);
	Data = block;
	Count = total;
	Capacity = total;
}

void UArray::Remove(size_t index, size_t n)
{
	// Testing index first keeps Count - index from wrapping.
	if (index > Count || n > Count - index)
		Exception::Throw("Array range of " + std::to_string(n) + " elements at " + std::to_string(index) + " to remove lies outside an array of " + std::to_string(Count) + " elements");
	// Moves the tail down front to back, then drops the surplus: removing 2 at index 1 of 5 copies
	// 3 to 1 and 4 to 2, and Resize destroys the last two. Capacity stays.
	for (size_t i = index; i < Count - n; i++)
		ElementProperty->CopyValue(ElementAt(i), ElementAt(i + n));
	Resize(Count - n);
}

void UArray::Swap(UArray& other)
{
	std::swap(Data, other.Data);
	std::swap(Count, other.Count);
	std::swap(Capacity, other.Capacity);
}

bool UArray::operator==(const UArray& other) const
{
	if (Count != other.Count)
		return false;
	for (size_t i = 0; i < Count; i++)
	{
		if (!ElementProperty->ValuesEqual(ElementAt(i), other.ElementAt(i)))
			return false;
	}
	return true;
}
