#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A hash table of keys and values in one flat array (open addressing, linear probing): a look-up is a
// hash and a short walk over neighbouring slots, and an insertion allocates only when the table grows.
// Entries are never removed one by one; Clear empties the table. References to values stay valid until the
// next insertion.
template<typename Key, typename Value, typename Hash = std::hash<Key>>
class FlatMap
{
public:
	size_t Size() const { return Count; }
	bool Empty() const { return Count == 0; }

	// The value of a key, or null when the table has none.
	Value* Find(const Key& key)
	{
		if (Count == 0)
			return nullptr;
		for (size_t i = SlotOf(key);; i = (i + 1) & Mask())
		{
			Slot& slot = Slots[i];
			if (!slot.Used)
				return nullptr;
			if (slot.Item.first == key)
				return &slot.Item.second;
		}
	}
	const Value* Find(const Key& key) const { return const_cast<FlatMap*>(this)->Find(key); }

	// The value of a key, value-initialised when the key is new.
	Value& operator[](const Key& key)
	{
		if ((Count + 1) * 4 > Slots.size() * 3)
			Grow();
		size_t i = SlotOf(key);
		for (;; i = (i + 1) & Mask())
		{
			Slot& slot = Slots[i];
			if (!slot.Used)
				break;
			if (slot.Item.first == key)
				return slot.Item.second;
		}
		Slot& slot = Slots[i];
		slot.Used = true;
		slot.Item.first = key;
		slot.Item.second = Value();
		Count++;
		return slot.Item.second;
	}

	// Room for count entries without growing.
	void Reserve(size_t count)
	{
		size_t capacity = 8;
		while (capacity * 3 < count * 4)
			capacity *= 2;
		if (capacity > Slots.size())
			Rehash(capacity);
	}

	void Clear()
	{
		for (Slot& slot : Slots)
		{
			slot.Used = false;
			slot.Item = {};
		}
		Count = 0;
	}

	// Calls visit(key, value) for every entry, in no particular order.
	template<typename Visit>
	void ForEach(Visit&& visit) const
	{
		for (const Slot& slot : Slots)
		{
			if (slot.Used)
				visit(slot.Item.first, slot.Item.second);
		}
	}

private:
	struct Slot
	{
		std::pair<Key, Value> Item {};
		bool Used = false;
	};

	size_t Mask() const { return Slots.size() - 1; }

	// The hash is mixed so that keys that differ in their high bits only (or are consecutive) spread out.
	size_t SlotOf(const Key& key) const
	{
		uint64_t h = static_cast<uint64_t>(Hash()(key));
		h ^= h >> 33;
		h *= 0xff51afd7ed558ccdull;
		h ^= h >> 33;
		return static_cast<size_t>(h) & Mask();
	}

	void Grow() { Rehash(Slots.empty() ? 8 : Slots.size() * 2); }

	void Rehash(size_t capacity)
	{
		std::vector<Slot> old = std::move(Slots);
		Slots.assign(capacity, Slot());
		for (Slot& slot : old)
		{
			if (!slot.Used)
				continue;
			size_t i = SlotOf(slot.Item.first);
			while (Slots[i].Used)
				i = (i + 1) & Mask();
			Slots[i].Item = std::move(slot.Item);
			Slots[i].Used = true;
		}
	}

	std::vector<Slot> Slots;
	size_t Count = 0;
};
