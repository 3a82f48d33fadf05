#include "UObject/PropertyData.h"

#include "UObject/UProperty.h"
#include "UObject/UStruct.h"
#include "UObject/UStructProperty.h"
#include "Utils/Exception.h"
#include "Utils/GC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

void ThrowPropertyOffsetOutOfBounds()
{
	Exception::Throw("Property offset out of bounds!");
}

void* PropertyData::ValuePtr(const UProperty* prop, size_t index) const
{
	if (prop->ArrayDim <= 0 || index >= static_cast<size_t>(prop->ArrayDim))
		ThrowPropertyOffsetOutOfBounds();
	// index < ArrayDim <= MaxArrayDim and the stride is a size in memory, so the product cannot wrap. Element
	// 0, the one most look-ups want, lies at the offset itself.
	size_t position = index == 0 ? 0 : index * prop->GetElementStride();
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
	// A struct laid out again after the value was placed may need more alignment than it had then; its
	// members would lie at addresses their types cannot take. Blocks start aligned to their layout, so the
	// value's offset tells.
	size_t alignment = prop->Alignment();
	if (alignment > 1 && prop->DataOffset % alignment != 0)
		return false;
	return prop->DataOffset <= size && extent <= size - prop->DataOffset;
}

// A copy of a layout's own block as a list of byte ranges, bool bits and the properties that need their
// own construction (texts, arrays, maps, anything not known to be plain data): most script properties are
// numbers, names and object references, and building an object's block one property at a time through
// virtual calls took most of a load. The plan holds for blocks of the layout's size copied from a source
// block of SourceSize, while the layout keeps its property list.
struct PropertyData::CopyPlan
{
	size_t Size = 0;
	size_t SourceSize = 0;
	const UProperty* const* Props = nullptr;
	size_t PropCount = 0;
	std::vector<std::pair<size_t, size_t>> Runs;      // offset, length: plain bytes (a copy takes the block whole)
	std::vector<std::pair<size_t, uint32_t>> Bools;   // word offset, the bits of the bools in it
	std::vector<std::pair<UProperty*, size_t>> Built; // property, element stride: copy-constructed

	bool Matches(const UStruct* layout, size_t size, size_t sourceSize) const
	{
		return size == Size && sourceSize == SourceSize && layout->Properties.data() == Props && layout->Properties.size() == PropCount;
	}
};

namespace
{
	// Whether prop is exactly a T. The type records are compared by address (the engine is linked into one
	// program, so each has one), not by name: a plan is built for every class, over hundreds of properties.
	// Were a type's record ever met twice, its properties would only lose the plain copy, never be copied
	// wrongly.
	template<typename T>
	bool IsExactly(const std::type_info& type)
	{
		return &type == &typeid(T);
	}

	// The property kinds whose values are plain bytes: copied by value and destroyed by doing nothing.
	// Exact types only, so that a kind derived from one of them never passes for plain data.
	bool IsPlainScalar(const UProperty* prop)
	{
		const std::type_info& type = typeid(*prop);
		return IsExactly<UByteProperty>(type) || IsExactly<UIntProperty>(type) || IsExactly<UFloatProperty>(type) ||
			IsExactly<UNameProperty>(type) || IsExactly<UObjectProperty>(type) || IsExactly<UClassProperty>(type) ||
			IsExactly<UPointerProperty>(type);
	}

	// A value block of size bytes at alignment; fromHeap tells how it was made, for FreeValueBlock. A
	// block belongs to one PropertyData, which cannot be copied or moved: an object's (which dies with
	// the object, on the game thread, the collected heap's own), a class's defaults (the same), or one a
	// caller on the game thread holds. So the blocks of the common sizes and alignments are cut from the
	// collected heap's chunks, which take no lock; the rest are the C library's. The block is not cleared:
	// the caller writes all of its bytes (the size rounded up to the alignment; to the chunks' step for a
	// heap block, which is the size its release gives back).
	void* AllocValueBlock(size_t alignment, size_t& size, bool& fromHeap)
	{
		if (alignment <= GC::OwnedBlockAlignment)
		{
			size_t rounded = (size + GC::OwnedBlockAlignment - 1) / GC::OwnedBlockAlignment * GC::OwnedBlockAlignment;
			if (void* block = GC::AllocOwned(rounded))
			{
				size = rounded;
				fromHeap = true;
				return block;
			}
		}
		size = (size + alignment - 1) / alignment * alignment;
		void* block = std::aligned_alloc(alignment, size);
		if (!block)
			throw std::bad_alloc();
		fromHeap = false;
		return block;
	}

	// Gives back a block of a layout's size made by AllocValueBlock.
	void FreeValueBlock(void* block, size_t size, bool fromHeap)
	{
		if (fromHeap)
			GC::FreeOwned(block, (size + GC::OwnedBlockAlignment - 1) / GC::OwnedBlockAlignment * GC::OwnedBlockAlignment);
		else
			std::free(block);
	}

	// Room for the element strides of count values: on the stack for the usual counts, else on the heap.
	struct StrideRoom
	{
		explicit StrideRoom(size_t count)
		{
			if (count > std::size(Local))
			{
				Heap = std::make_unique<size_t[]>(count);
				At = Heap.get();
			}
		}
		StrideRoom(const StrideRoom&) = delete;
		StrideRoom& operator=(const StrideRoom&) = delete;

		size_t Local[256];
		std::unique_ptr<size_t[]> Heap;
		size_t* At = Local;
	};

	struct PlanBuilder
	{
		std::vector<std::pair<size_t, size_t>>& Runs;
		std::vector<std::pair<size_t, uint32_t>>& Bools;

		// Adds the bytes and bits of prop's value at offset (its elements, and a struct's members in turn)
		// when all of it is plain data lying inside limit bytes; false leaves the property to be built.
		bool Add(const UProperty* prop, size_t offset, size_t limit, int depth)
		{
			size_t stride = 0;
			size_t extent = prop->GetValueExtent(stride);
			size_t alignment = prop->Alignment();
			if (prop->ArrayDim <= 0 || offset > limit || extent > limit - offset || (alignment > 1 && offset % alignment != 0))
				return false;
			const std::type_info& type = typeid(*prop);
			if (IsPlainScalar(prop))
			{
				Runs.push_back({ offset, extent });
				return true;
			}
			if (IsExactly<UBoolProperty>(type))
			{
				if (prop->ArrayDim != 1)
					return false;
				Bools.push_back({ offset, prop->BitfieldMask });
				return true;
			}
			if (!IsExactly<UStructProperty>(type) || depth >= 4)
				return false;
			const UStruct* structType = static_cast<const UStructProperty*>(prop)->Struct;
			if (!structType)
				return false;
			size_t runs = Runs.size(), bools = Bools.size();
			for (int32_t i = 0; i < prop->ArrayDim; i++)
			{
				for (const UProperty* member : structType->Properties)
				{
					if (member->DataOffset > stride || !Add(member, offset + size_t(i) * stride + member->DataOffset, limit, depth + 1))
					{
						Runs.resize(runs);
						Bools.resize(bools);
						return false;
					}
				}
			}
			return true;
		}
	};

	// The working lists of a plan's making, kept from one plan to the next: a load makes a plan for every
	// class and struct, and growing fresh lists for each took several blocks of the C library's apiece. One
	// set a thread; a plan made while another is being made (none is, as the code stands) takes its own.
	struct PlanScratch
	{
		std::vector<std::pair<size_t, size_t>> Runs;
		std::vector<std::pair<size_t, uint32_t>> Bools;
		std::vector<std::pair<UProperty*, size_t>> Built;
		std::vector<std::pair<size_t, size_t>> All;
		bool InUse = false;

		void Clear()
		{
			Runs.clear();
			Bools.clear();
			Built.clear();
			All.clear();
		}
	};

	class ScratchLease
	{
	public:
		ScratchLease()
		{
			static thread_local PlanScratch shared;
			if (!shared.InUse)
			{
				At = &shared;
				shared.InUse = true;
				shared.Clear();
			}
			else
			{
				Own = std::make_unique<PlanScratch>();
				At = Own.get();
			}
		}
		~ScratchLease()
		{
			if (!Own)
				At->InUse = false;
		}
		ScratchLease(const ScratchLease&) = delete;
		ScratchLease& operator=(const ScratchLease&) = delete;

		PlanScratch& operator*() const { return *At; }

	private:
		PlanScratch* At = nullptr;
		std::unique_ptr<PlanScratch> Own;
	};
}

PropertyData::PropertyData() = default;

PropertyData::~PropertyData()
{
	Release();
}

const PropertyData::CopyPlan* PropertyData::GetCopyPlan(const UStruct* layout) const
{
	if (Plan)
		return Plan->Matches(layout, layout->StructSize, Size) ? Plan.get() : nullptr;
	if (PlanTried)
		return nullptr;
	PlanTried = true;

	// Only a block of this layout whose every value fits both blocks; anything else takes the way of one
	// property at a time, which reports what does not fit.
	const Array<UProperty*>& props = layout->Properties;
	size_t size = layout->StructSize;
	size_t limit = std::min(size, Size);
	if (Layout != layout || !Data || size > UStruct::MaxStructSize)
		return nullptr;
	// A layout that extends its base's starts from the plan of the base's own block, so that a class adds
	// only its own properties to it. That holds when the layout holds its base's properties first, as the
	// base lays them out, its own values lie behind the base's block, and the base's plan took all of that
	// block (so each of the base's values fits it, and fits this limit as well): the base's values then enter
	// this plan as they entered the base's, and none of them overlaps one of the layout's own.
	auto basePlan = [&]() -> const CopyPlan* {
		const UStruct* base = layout->BaseStruct;
		if (!layout->ExtendsBaseLayout() || base->PropertyData.Layout != base)
			return nullptr;
		const Array<UProperty*>& inherited = base->Properties;
		size_t baseSize = base->StructSize;
		if (inherited.empty() || limit < baseSize)
			return nullptr;
		for (size_t i = inherited.size(); i < props.size(); i++)
		{
			if (props[i]->DataOffset < baseSize)
				return nullptr;
		}
		const CopyPlan* made = base->PropertyData.GetCopyPlan(base);
		if (!made || made->Size != baseSize || made->SourceSize != baseSize)
			return nullptr;
		return made;
	};
	size_t first = 0;
	const CopyPlan* base = basePlan();
	if (base)
		first = base->PropCount;
	ScratchLease lease;
	PlanScratch& scratch = *lease;
	PlanBuilder builder{ scratch.Runs, scratch.Bools };
	std::vector<std::pair<UProperty*, size_t>>& built = scratch.Built;
	for (size_t i = first; i < props.size(); i++)
	{
		UProperty* prop = props[i];
		size_t stride = 0;
		if (!PropertyValueFits(prop, limit, stride))
			return nullptr;
		if (!builder.Add(prop, prop->DataOffset, limit, 0))
			built.push_back({ prop, stride });
	}

	// Values that overlap (a damaged layout) are built one at a time, in order, as before.
	std::vector<std::pair<size_t, size_t>>& all = scratch.All;
	all.assign(builder.Runs.begin(), builder.Runs.end());
	for (const std::pair<UProperty*, size_t>& entry : built)
		all.push_back({ entry.first->DataOffset, entry.first->GetValueExtent() });
	std::sort(builder.Bools.begin(), builder.Bools.end());
	for (size_t i = 0; i < builder.Bools.size(); i++)
	{
		if (i == 0 || builder.Bools[i].first != builder.Bools[i - 1].first)
			all.push_back({ builder.Bools[i].first, 4 });
	}
	std::sort(all.begin(), all.end());
	for (size_t i = 1; i < all.size(); i++)
	{
		if (all[i].first < all[i - 1].first + all[i - 1].second)
			return nullptr;
	}

	// The plan's lists at their final size (at most): the base's entries, then this layout's own.
	auto plan = std::make_unique<CopyPlan>();
	plan->Runs.reserve((base ? base->Runs.size() : 0) + builder.Runs.size());
	plan->Bools.reserve((base ? base->Bools.size() : 0) + builder.Bools.size());
	plan->Built.reserve((base ? base->Built.size() : 0) + built.size());
	if (base)
	{
		plan->Runs.assign(base->Runs.begin(), base->Runs.end());
		plan->Bools.assign(base->Bools.begin(), base->Bools.end());
		plan->Built.assign(base->Built.begin(), base->Built.end());
	}
	plan->Built.insert(plan->Built.end(), built.begin(), built.end());
	std::sort(builder.Runs.begin(), builder.Runs.end());
	for (const std::pair<size_t, size_t>& run : builder.Runs)
	{
		if (run.second == 0)
			continue;
		if (!plan->Runs.empty() && plan->Runs.back().first + plan->Runs.back().second == run.first)
			plan->Runs.back().second += run.second;
		else
			plan->Runs.push_back(run);
	}
	for (const std::pair<size_t, uint32_t>& word : builder.Bools)
	{
		if (!plan->Bools.empty() && plan->Bools.back().first == word.first)
			plan->Bools.back().second |= word.second;
		else
			plan->Bools.push_back(word);
	}
	plan->Size = size;
	plan->SourceSize = Size;
	plan->Props = props.data();
	plan->PropCount = props.size();
	Plan = std::move(plan);
	return Plan.get();
}

void PropertyData::Release()
{
	if (Data && Layout)
	{
		// A block copied from its layout's own needs only the values its plan builds destroyed.
		const CopyPlan* plan = this != &Layout->PropertyData ? Layout->PropertyData.Plan.get() : nullptr;
		if (plan && plan->Matches(Layout, Size, Layout->PropertyData.Size))
		{
			for (const std::pair<UProperty*, size_t>& built : plan->Built)
				built.first->DestructElements(static_cast<uint8_t*>(Data) + built.first->DataOffset);
		}
		else
		{
			for (UProperty* prop : Layout->Properties)
			{
				if (PropertyValueFits(prop, Size))
					prop->DestructElements(static_cast<uint8_t*>(Data) + prop->DataOffset);
			}
		}
	}
	FreeValueBlock(Data, Size, HeapBlock);
	Data = nullptr;
	HeapBlock = false;
	Size = 0;
	Layout = nullptr;
	Plan.reset();
	PlanTried = false;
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
	if (source && source->Layout == layout && source->Data)
	{
		if (const CopyPlan* plan = source->GetCopyPlan(layout))
		{
			InitFromPlan(*plan, *source, layout, alignment, size, props.size(), nullptr);
			return;
		}
	}

	// A class that extends its base's layout copies the base's values as the base's own plan copies them
	// (that plan took the base's whole block, so each of them fits it, and this block is not smaller) and
	// builds only its own values, which lie behind the base's block. A class block otherwise takes the way
	// of one property at a time below.
	if (source && this == &layout->PropertyData && layout->ExtendsBaseLayout())
	{
		const UStruct* base = layout->BaseStruct;
		const CopyPlan* plan = source->GetCopyPlan(base);
		if (plan && plan->Size == source->Size && plan->SourceSize == source->Size && size >= plan->Size)
		{
			size_t first = plan->PropCount;
			bool own = true;
			for (size_t i = first; i < props.size() && own; i++)
				own = props[i]->DataOffset >= plan->Size;
			if (own)
			{
				StrideRoom ownStrides(props.size() - first);
				for (size_t i = first; i < props.size(); i++)
				{
					if (!PropertyValueFits(props[i], size, ownStrides.At[i - first]))
						ThrowPropertyOffsetOutOfBounds();
				}
				InitFromPlan(*plan, *source, layout, alignment, size, first, ownStrides.At);
				return;
			}
		}
	}

	auto copiedFromSource = [&](size_t i)
	{
		return source && source->Data && i < source->Layout->Properties.size() && source->Layout->Properties[i] == props[i];
	};

	// A value that fits the smaller of two blocks fits both. The strides found here serve the construction.
	StrideRoom room(props.size());
	size_t* strides = room.At;
	for (size_t i = 0; i < props.size(); i++)
	{
		if (!PropertyValueFits(props[i], copiedFromSource(i) ? std::min(size, source->Size) : size, strides[i]))
			ThrowPropertyOffsetOutOfBounds();
	}

	void* data = nullptr;
	bool fromHeap = false;
	if (size > 0)
	{
		size_t allocated = size;
		data = AllocValueBlock(alignment, allocated, fromHeap);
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
		FreeValueBlock(data, size, fromHeap);
		throw;
	}

	Data = data;
	HeapBlock = fromHeap;
	Size = size;
	Layout = layout;
}

void PropertyData::InitFromPlan(const CopyPlan& plan, const PropertyData& source, UStruct* layout, size_t alignment, size_t size,
	size_t first, const size_t* strides)
{
	// The source block in one copy, and zero past its end. Besides the plan's runs this copies the bytes that
	// lie between values, which nothing reads (values are compared, saved and marked one by one), and the
	// bytes of the values built below, which their construction writes over; the bool words keep only their
	// bools' bits. The layout's properties from the first-th on are not in the plan: they lie past the
	// copied bytes and start as their types' defaults (strides gives their element strides).
	void* data = nullptr;
	bool fromHeap = false;
	if (size > 0)
	{
		size_t allocated = size;
		data = AllocValueBlock(alignment, allocated, fromHeap);
		size_t copied = std::min(plan.Size, plan.SourceSize);
		if (copied > 0)
			std::memcpy(data, source.Data, copied);
		std::memset(static_cast<uint8_t*>(data) + copied, 0, allocated - copied);
	}
	uint8_t* to = static_cast<uint8_t*>(data);
	for (const std::pair<size_t, uint32_t>& word : plan.Bools)
	{
		uint32_t bits;
		std::memcpy(&bits, to + word.first, sizeof(bits));
		bits &= word.second;
		std::memcpy(to + word.first, &bits, sizeof(bits));
	}
	const uint8_t* from = static_cast<const uint8_t*>(source.Data);

	size_t made = 0;
	const Array<UProperty*>& props = layout->Properties;
	size_t own = first;
	try
	{
		for (; made < plan.Built.size(); made++)
		{
			UProperty* prop = plan.Built[made].first;
			prop->CopyConstructElements(to + prop->DataOffset, from + prop->DataOffset, plan.Built[made].second);
		}
		for (; own < props.size(); own++)
			props[own]->ConstructElements(to + props[own]->DataOffset, strides[own - first]);
	}
	catch (...)
	{
		while (own > first)
		{
			UProperty* prop = props[--own];
			prop->DestructElements(to + prop->DataOffset);
		}
		while (made > 0)
		{
			UProperty* prop = plan.Built[--made].first;
			prop->DestructElements(to + prop->DataOffset);
		}
		FreeValueBlock(data, size, fromHeap);
		throw;
	}

	Data = data;
	HeapBlock = fromHeap;
	Size = size;
	Layout = layout;
}
