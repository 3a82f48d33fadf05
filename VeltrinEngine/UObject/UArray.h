#pragma once

#include <cstddef>
#include <cstdint>

class UProperty;

// The value of a script dynamic-array variable: a block of elements built, copied, compared and destroyed
// through the element property. Capacity is exact: a block holds exactly the number of slots last asked
// for, so every growth allocates a new block and copies the elements into it. Elements are destroyed from
// the last to the first.
class UArray
{
public:
	explicit UArray(UProperty* elementProperty) : ElementProperty(elementProperty) {}
	// Copies keep the source's element property; a copy that raises leaves nothing behind.
	UArray(const UArray& other);
	UArray(UArray&& other) noexcept;
	~UArray();
	// Assignments keep the target's element property.
	UArray& operator=(const UArray& other);
	UArray& operator=(UArray&& other) noexcept;

	// Destroys all elements; the block and the capacity stay.
	void Clear();

	// Element i; the caller keeps i below Count.
	void* ElementAt(size_t i) const { return Data + Stride() * i; }
	// Assigns value to element i (below Count).
	void SetElement(size_t i, const void* value);

	// Grows the block to exactly n slots when it has fewer. Raises std::bad_alloc when that much memory is
	// not available; the array then keeps its old block and elements.
	void Reserve(size_t n);
	// A block of exactly Count slots (none when the array is empty).
	void ShrinkToFit();
	// Default elements added at the end, or elements destroyed from the end; the block never shrinks here.
	void Resize(size_t n);
	// n default elements before element index; an index past Count raises an error.
	void Insert(size_t index, size_t n);
	// n elements starting at index removed; a range that does not lie inside the array raises an error.
	void Remove(size_t index, size_t n);
	// Exchanges the elements; each keeps its element property.
	void Swap(UArray& other);

	bool operator==(const UArray& other) const;
	bool operator!=(const UArray& other) const { return !(*this == other); }

	UProperty* ElementProperty = nullptr;
	uint8_t* Data = nullptr;
	uint64_t Count = 0;
	uint64_t Capacity = 0;

private:
	size_t Stride() const;
	size_t BlockAlignment() const;
	// A raw block of n slots; n must not be 0.
	uint8_t* AllocateBlock(size_t n) const;
	void FreeBlock(uint8_t* block) const;
	// Replaces the block with one of n slots (none for 0) holding copies of the elements; the old elements
	// are destroyed.
	void Reallocate(size_t n);
	// Copy-constructs count elements from src into the raw slots at dst; on failure those made are
	// destroyed and the error passes on.
	void CopyConstructRange(uint8_t* dst, const uint8_t* src, size_t count) const;
	void ConstructRange(uint8_t* dst, size_t count) const;
	// Destroys count elements at elements, the last first.
	void DestructRange(uint8_t* elements, size_t count) const;
};

static_assert(sizeof(UArray) == 32, "an array value takes 32 bytes of property data");
