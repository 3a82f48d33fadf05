#include "Utils/NameString.h"

#include "Utils/StrUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace
{
	// A text as the look-ups read it: its index, its size, then its bytes and a NUL, side by side with the
	// texts interned before and after it in one of the pool's chunks. A hit reads its slot and this entry,
	// and the texts of one package's table lie together.
	struct PooledText
	{
		int32_t Index;
		uint32_t Size;

		const char* Bytes() const { return reinterpret_cast<const char*>(this + 1); }
	};

	// The bytes behind every text, in chunks that are never moved or freed while the table lives (the whole
	// process): an entry's address holds from its adding on.
	class TextPool
	{
	public:
		const PooledText* Add(int32_t index, std::string_view text, bool fold)
		{
			if (text.size() > UINT32_MAX - 2 * sizeof(PooledText))
				throw std::length_error("Name text too long");
			// Whole entries of eight bytes, so that each entry's header is aligned.
			size_t words = (sizeof(PooledText) + text.size() + 1 + 7) / 8;
			if (words > Left)
			{
				size_t chunkWords = std::max(words, ChunkWords);
				Chunks.push_back(std::make_unique<uint64_t[]>(chunkWords));
				Next = Chunks.back().get();
				Left = chunkWords;
			}
			auto* entry = new (Next) PooledText { index, static_cast<uint32_t>(text.size()) };
			char* bytes = reinterpret_cast<char*>(entry + 1);
			if (fold)
			{
				for (size_t i = 0; i < text.size(); i++)
					bytes[i] = ToUpperAscii(text[i]);
			}
			else if (!text.empty())
			{
				std::memcpy(bytes, text.data(), text.size());
			}
			bytes[text.size()] = 0;
			Next += words;
			Left -= words;
			return entry;
		}

	private:
		static constexpr size_t ChunkWords = 8192;
		std::vector<std::unique_ptr<uint64_t[]>> Chunks;
		uint64_t* Next = nullptr;
		size_t Left = 0;
	};

	// The texts as ToString gives them, in blocks of a fixed count that never move: a text's reference
	// holds for the life of the process.
	class DisplayTexts
	{
	public:
		void Add(std::string_view text)
		{
			if (Count % BlockSize == 0)
				Blocks.push_back(std::make_unique<std::string[]>(BlockSize));
			Blocks.back()[Count % BlockSize] = text;
			Count++;
		}
		const std::string& operator[](size_t index) const { return Blocks[index / BlockSize][index % BlockSize]; }
		size_t size() const { return Count; }

	private:
		static constexpr size_t BlockSize = 1024;
		std::vector<std::unique_ptr<std::string[]>> Blocks;
		size_t Count = 0;
	};

	// Two open-addressed hash tables over the texts: one from each exact text to its name, one from each
	// upper-case text to its index. A look-up hashes the text once and allocates nothing; only a text seen
	// for the first time is copied (and, when its upper-case form is new too, folded).
	struct Slot
	{
		uint32_t Hash = 0;
		int32_t UpperIndex = 0;
		const PooledText* Text = nullptr; // null for an empty slot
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
				if (!slot.Text || (slot.Hash == hash && same(*slot.Text)))
					return slot;
			}
		}

		// Fills an empty slot found by Find; the table stays at most half full.
		void Insert(Slot& slot, uint32_t hash, const PooledText* text, int32_t upperIndex)
		{
			slot = { hash, upperIndex, text };
			if (++Used * 2 <= Slots.size())
				return;
			std::vector<Slot> old(Slots.size() * 2);
			old.swap(Slots);
			size_t mask = Slots.size() - 1;
			for (const Slot& item : old)
			{
				if (!item.Text)
					continue;
				size_t i = item.Hash & mask;
				while (Slots[i].Text)
					i = (i + 1) & mask;
				Slots[i] = item;
			}
		}
	};

	struct TableData
	{
		TextPool Pool;
		DisplayTexts Texts;
		HashTable Exact;
		HashTable Upper;

		// Adds a text under the next index, folded for the upper-case table.
		const PooledText* AddText(std::string_view text, bool fold)
		{
			int32_t index = static_cast<int32_t>(Texts.size());
			const PooledText* pooled = Pool.Add(index, text, fold);
			Texts.Add(std::string_view(pooled->Bytes(), pooled->Size));
			return pooled;
		}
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
	[[gnu::always_inline]] inline uint32_t HashExact(std::string_view text)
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

	bool SameText(const PooledText& stored, std::string_view text)
	{
		return stored.Size == text.size() && SameBytes(stored.Bytes(), text.data(), text.size());
	}

	// Both sides folded: the upper-case table's first text is "None" as written.
	bool EqualsFolded(const PooledText& upper, std::string_view text)
	{
		if (upper.Size != text.size())
			return false;
		const char* bytes = upper.Bytes();
		for (size_t i = 0; i < text.size(); i++)
		{
			if (ToUpperAscii(bytes[i]) != ToUpperAscii(text[i]))
				return false;
		}
		return true;
	}

	// The table as first used: "None" is index 0, both its exact and its upper-case text.
	[[gnu::noinline]] TableData MakeTable()
	{
		TableData data;
		const PooledText* none = data.AddText("None", false);
		std::string_view text(none->Bytes(), none->Size);
		Slot& upper = data.Upper.Find(HashFolded(text), [&](const PooledText& t) { return EqualsFolded(t, text); });
		data.Upper.Insert(upper, HashFolded(text), none, 0);
		Slot& exact = data.Exact.Find(HashExact(text), [&](const PooledText& t) { return SameText(t, text); });
		data.Exact.Insert(exact, HashExact(text), none, 0);
		return data;
	}

	// Built on first use, so names interned by other static initialisers find it ready.
	TableData& Table()
	{
		static TableData table = MakeTable();
		return table;
	}

	// A text the exact table lacks: its exact form becomes a new name, in the empty slot the look-up found,
	// and its upper-case form is found or added. No stored text moves, so the text may be one of the table's
	// own (a name built from another's ToString).
	[[gnu::noinline]] NameString AddText(TableData& table, std::string_view text, Slot& exact, uint32_t exactHash)
	{
		NameString name;
		uint32_t upperHash = HashFolded(text);
		Slot& upper = table.Upper.Find(upperHash, [&](const PooledText& t) { return EqualsFolded(t, text); });
		if (upper.Text)
		{
			name.UpperIndex = upper.Text->Index;
		}
		else
		{
			const PooledText* pooled = table.AddText(text, true);
			name.UpperIndex = pooled->Index;
			table.Upper.Insert(upper, upperHash, pooled, name.UpperIndex);
		}

		const PooledText* pooled = table.AddText(text, false);
		name.ExactIndex = pooled->Index;
		// The upper-case table's growth leaves the exact table's slot where it was.
		table.Exact.Insert(exact, exactHash, pooled, name.UpperIndex);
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
	Slot& exact = table.Exact.Find(exactHash, [&](const PooledText& t) { return SameText(t, text); });
	if (!exact.Text) [[unlikely]]
		return AddText(table, text, exact, exactHash);
	NameString name;
	name.UpperIndex = exact.UpperIndex;
	name.ExactIndex = exact.Text->Index;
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
