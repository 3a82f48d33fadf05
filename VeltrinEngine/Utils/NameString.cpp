#include "Utils/NameString.h"

#include "Utils/Array.h"
#include "Utils/StrUtil.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace
{
	// Two open-addressed hash tables over the texts: one from each exact text to its name, one from each
	// upper-case text to its index. A look-up hashes the text once and allocates nothing; only a text seen
	// for the first time is copied (and, when its upper-case form is new too, folded).
	struct Slot
	{
		uint32_t Hash = 0;
		int32_t Index = -1; // into Texts; -1 for an empty slot
		int32_t UpperIndex = 0;
	};

	struct HashTable
	{
		std::vector<Slot> Slots;
		size_t Used = 0;

		// The slot holding a text that same() accepts, or the empty slot where it belongs.
		template<typename Same>
		Slot& Find(uint32_t hash, Same&& same)
		{
			if (Slots.empty())
				Slots.resize(1024);
			size_t mask = Slots.size() - 1;
			for (size_t i = hash & mask;; i = (i + 1) & mask)
			{
				Slot& slot = Slots[i];
				if (slot.Index < 0 || (slot.Hash == hash && same(slot.Index)))
					return slot;
			}
		}

		// Fills an empty slot found by Find; the table stays at most half full.
		void Insert(Slot& slot, uint32_t hash, int32_t index, int32_t upperIndex)
		{
			slot = { hash, index, upperIndex };
			if (++Used * 2 <= Slots.size())
				return;
			std::vector<Slot> old(Slots.size() * 2);
			old.swap(Slots);
			size_t mask = Slots.size() - 1;
			for (const Slot& item : old)
			{
				if (item.Index < 0)
					continue;
				size_t i = item.Hash & mask;
				while (Slots[i].Index >= 0)
					i = (i + 1) & mask;
				Slots[i] = item;
			}
		}
	};

	struct TableData
	{
		Array<std::string> Texts;
		HashTable Exact;
		HashTable Upper;
	};

	// FNV-1a over the bytes folded to upper case, for the table of upper-case texts: only a text new to the
	// exact table is hashed so.
	uint32_t HashFolded(std::string_view text)
	{
		uint32_t hash = 2166136261u;
		for (char c : text)
		{
			hash ^= static_cast<uint8_t>(ToUpperAscii(c));
			hash *= 16777619u;
		}
		return hash;
	}

	// The exact text's hash, eight bytes a step: every name a package's table holds is hashed so, most of
	// them names the table knows. The last up to seven bytes are read as overlapping words within the text.
	uint32_t HashExact(std::string_view text)
	{
		constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
		const char* bytes = text.data();
		size_t left = text.size();
		uint64_t hash = left * Multiplier;
		auto mix = [&hash](uint64_t word) {
			hash = (hash ^ word) * Multiplier;
			hash ^= hash >> 29;
		};
		for (; left >= 8; bytes += 8, left -= 8)
		{
			uint64_t word;
			std::memcpy(&word, bytes, 8);
			mix(word);
		}
		if (left >= 4)
		{
			uint32_t low, high;
			std::memcpy(&low, bytes, 4);
			std::memcpy(&high, bytes + left - 4, 4);
			mix(low | (uint64_t(high) << 32));
		}
		else if (left > 0)
		{
			auto byte = [bytes](size_t i) { return uint64_t(static_cast<uint8_t>(bytes[i])); };
			mix(byte(0) | (byte(left / 2) << 8) | (byte(left - 1) << 16));
		}
		// The product's high half depends on every bit: the tables take a slot from the hash's low bits.
		return static_cast<uint32_t>(((hash ^ (hash >> 32)) * Multiplier) >> 32);
	}

	// Equal bytes, compared a word at a time: a hit compares the whole text once, and names are short.
	bool SameBytes(const char* a, const char* b, size_t size)
	{
		auto word = [](const char* bytes) {
			uint64_t value;
			std::memcpy(&value, bytes, 8);
			return value;
		};
		auto half = [](const char* bytes) {
			uint32_t value;
			std::memcpy(&value, bytes, 4);
			return value;
		};
		if (size >= 8)
		{
			// Whole words, then the last word, which may overlap the one before.
			for (size_t i = 0; i + 8 < size; i += 8)
			{
				if (word(a + i) != word(b + i))
					return false;
			}
			return word(a + size - 8) == word(b + size - 8);
		}
		if (size >= 4)
			return half(a) == half(b) && half(a + size - 4) == half(b + size - 4);
		for (size_t i = 0; i < size; i++)
		{
			if (a[i] != b[i])
				return false;
		}
		return true;
	}

	bool SameText(const std::string& stored, std::string_view text)
	{
		return stored.size() == text.size() && SameBytes(stored.data(), text.data(), text.size());
	}

	bool EqualsFolded(const std::string& upper, std::string_view text)
	{
		if (upper.size() != text.size())
			return false;
		for (size_t i = 0; i < text.size(); i++)
		{
			if (ToUpperAscii(upper[i]) != ToUpperAscii(text[i]))
				return false;
		}
		return true;
	}

	void AddUpper(TableData& table, std::string_view upper, int32_t index)
	{
		uint32_t hash = HashFolded(upper);
		Slot& slot = table.Upper.Find(hash, [&](int32_t i) { return EqualsFolded(table.Texts[i], upper); });
		table.Upper.Insert(slot, hash, index, index);
	}

	void AddExact(TableData& table, std::string_view text, NameString name)
	{
		uint32_t hash = HashExact(text);
		Slot& slot = table.Exact.Find(hash, [&](int32_t i) { return SameText(table.Texts[i], text); });
		table.Exact.Insert(slot, hash, name.ExactIndex, name.UpperIndex);
	}

	// The table as first used: "None" is index 0, both its exact and its upper-case text.
	[[gnu::noinline]] TableData MakeTable()
	{
		TableData data;
		data.Texts.push_back("None");
		AddUpper(data, "None", 0);
		AddExact(data, "None", NameString());
		return data;
	}

	// Built on first use, so names interned by other static initialisers find it ready.
	TableData& Table()
	{
		static TableData table = MakeTable();
		return table;
	}

	// A text the exact table lacks: its exact form becomes a new name, in the empty slot the look-up found,
	// and its upper-case form is found or added.
	[[gnu::noinline]] NameString AddText(TableData& table, std::string_view text, Slot& exact, uint32_t exactHash)
	{
		// A copy first: the text may lie in the table's own storage, which the additions can move.
		std::string copy(text);
		NameString name;
		uint32_t upperHash = HashFolded(text);
		Slot& upper = table.Upper.Find(upperHash, [&](int32_t i) { return EqualsFolded(table.Texts[i], text); });
		if (upper.Index >= 0)
		{
			name.UpperIndex = upper.Index;
		}
		else
		{
			name.UpperIndex = static_cast<int32_t>(table.Texts.size());
			table.Texts.push_back(ToUpperAscii(copy));
			table.Upper.Insert(upper, upperHash, name.UpperIndex, name.UpperIndex);
		}

		name.ExactIndex = static_cast<int32_t>(table.Texts.size());
		table.Texts.push_back(std::move(copy));
		// The upper-case table's growth leaves the exact table's slot where it was.
		table.Exact.Insert(exact, exactHash, name.ExactIndex, name.UpperIndex);
		return name;
	}
}

// Looks the text up without copying it: constant names ("Class", "Outer") are interned on hot paths. Most
// texts a load interns are known names, so the look-up stays short and the additions lie apart.
static NameString InternText(std::string_view text)
{
	// The empty text is None, and is never added to the table.
	if (text.empty())
		return NameString();
	TableData& table = Table();
	uint32_t exactHash = HashExact(text);
	Slot& exact = table.Exact.Find(exactHash, [&](int32_t i) { return SameText(table.Texts[i], text); });
	if (exact.Index < 0) [[unlikely]]
		return AddText(table, text, exact, exactHash);
	NameString name;
	name.UpperIndex = exact.UpperIndex;
	name.ExactIndex = exact.Index;
	return name;
}

NameString NameStringTable::Intern(std::string_view text)
{
	return InternText(text);
}

const std::string& NameStringTable::GetText(int32_t index)
{
	return Table().Texts[index];
}

size_t NameStringTable::Count()
{
	return Table().Texts.size();
}

NameString::NameString(const std::string& text) : NameString(NameStringTable::Intern(text))
{
}

NameString::NameString(const char* text)
{
	if (!text)
		throw std::logic_error("NameString built from a null text");
	*this = InternText(text);
}

const std::string& NameString::ToString() const
{
	return NameStringTable::GetText(ExactIndex);
}

bool NameString::operator==(const std::string& text) const
{
	return UpperIndex == NameStringTable::Intern(text).UpperIndex;
}

bool NameString::operator==(const char* text) const
{
	return *this == NameString(text);
}
