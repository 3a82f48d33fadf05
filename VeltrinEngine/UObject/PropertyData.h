#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class UProperty;
class UStruct;

// Raises "Property offset out of bounds!".
[[noreturn]] void ThrowPropertyOffsetOutOfBounds();

// Where native code finds one script property of a class: the offset of its value in an object's
// property data, for a bool the bit of its word, and for a fixed array its element count and the
// distance between its elements. An unresolved entry has every offset bit set, so any access through
// it fails the bounds check.
struct PropertyDataOffset
{
	size_t DataOffset = ~size_t(0);
	uint32_t BitfieldMask = 1;
	uint32_t ArrayDim = 1;
	uint32_t ElementStride = 0;
};

// A block of script property values laid out by a struct: an object's values, or a class's defaults
// (then the layout is the class itself). The block owns its values: releasing or rebuilding it
// destroys them through their properties, so the layout must outlive the block.
class PropertyData
{
public:
	PropertyData();
	~PropertyData();
	PropertyData(const PropertyData&) = delete;
	PropertyData& operator=(const PropertyData&) = delete;

	// (Re)builds the block for layout. A class's own block starts from its base class's defaults for the
	// properties the base has and from each type's default for the rest; any other block starts as a
	// copy of its layout's own block. Without copyDefaults every value starts as its type's default (the
	// locals of a frame). A value that does not fit raises "Property offset out of bounds!" and leaves the
	// block empty.
	void Init(UStruct* layout, bool copyDefaults = true);

	// Destroys the values and frees the memory; the block is then empty with no layout.
	void Release();

	// The address of element index of prop's value. Raises "Property offset out of bounds!" unless the
	// index is one of the property's elements and the whole element lies inside the block.
	void* ValuePtr(const UProperty* prop, size_t index = 0) const;
	// The same for element 0 of a value of size bytes (the property's Size(), known to the caller), which
	// lies at its offset: the check inline, ValuePtr itself (which raises) where it fails. Loads ask it
	// for nearly every value they set.
	// (Inline, in UProperty.h.)
	void* FirstValuePtr(const UProperty* prop, size_t size) const;

	// The address of size bytes at offset; the same check for a raw range. Inline: every value access checks.
	void* RangePtr(size_t offset, size_t size) const
	{
		if (!Contains(offset, size)) [[unlikely]]
			ThrowPropertyOffsetOutOfBounds();
		return static_cast<uint8_t*>(Data) + offset;
	}

	// Whether size bytes at offset lie inside the block (overflow-safe).
	bool Contains(size_t offset, size_t size) const { return Data && offset <= Size && size <= Size - offset; }

	void* Data = nullptr;
	size_t Size = 0;
	UStruct* Layout = nullptr;

private:
	struct CopyPlan;
	// How blocks copied from this one (a layout's own block) are built and destroyed; made by the first
	// copy and dropped with the values.
	const CopyPlan* GetCopyPlan(const UStruct* layout) const;
	void InitFromPlan(const CopyPlan& plan, const PropertyData& source, UStruct* layout, size_t alignment, size_t size, size_t first,
		const size_t* strides);
	mutable std::unique_ptr<const CopyPlan> Plan;
	mutable bool PlanTried = false;
	// Whether Data was cut from the collected heap's chunks (else it is the C library's).
	bool HeapBlock = false;
};

// Whether the whole value of prop (every element) lies inside a block of size bytes.
bool PropertyValueFits(const UProperty* prop, size_t size);
// The same, giving the value's element stride when it fits.
bool PropertyValueFits(const UProperty* prop, size_t size, size_t& stride);
