#pragma once

#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// Positions of named entries by the hash of their name, so that a file with many keys reads in linear time.
using IniNameIndex = std::unordered_multimap<uint32_t, uint64_t>;

// One key of an ini section: a list of values, one per line that names the key, in line order.
class IniFileKey
{
public:
	IniFileKey(const std::string& name, uint32_t hash);

	// Bound on the padding a single value change may cause.
	static constexpr int MaxValues = 65536;

	// The value, or the empty text when index is outside the list.
	std::string GetValue(int index) const;

	// index -1 appends; a larger index than the list holds pads it with empty values first.
	// Other negative indices, and indices from MaxValues on, are ignored. CR and LF bytes are removed from
	// the value, since a line break would split the value's line in the file. Returns whether anything changed.
	bool SetValue(const std::string& value, int index);
	bool SetValues(const Array<std::string>& values);

	const std::string& GetName() const { return Name; }
	uint32_t GetHash() const { return Hash; }
	const Array<std::string>& GetValues() const { return Values; }

private:
	std::string Name;
	uint32_t Hash = 0;
	Array<std::string> Values;
};

class IniFileSection
{
public:
	IniFileSection(const std::string& name, uint32_t hash);

	// A copy starts with KeyAdded clear; a move keeps it.
	IniFileSection(const IniFileSection& other);
	IniFileSection(IniFileSection&& other) noexcept = default;
	IniFileSection& operator=(const IniFileSection& other);
	IniFileSection& operator=(IniFileSection&& other) noexcept = default;

	IniFileKey* FindKey(const std::string& name);
	const IniFileKey* FindKey(const std::string& name) const;

	std::string GetValue(NameString key, const std::string& defaultValue, int index = 0) const;
	Array<std::string> GetValues(NameString key, const Array<std::string>& defaultValues) const;

	// Changes the key's value, creating the key when the section lacks it. Returns whether anything changed.
	bool SetValue(NameString key, const std::string& value, int index);
	bool SetValues(NameString key, const Array<std::string>& values);

	const std::string& GetName() const { return Name; }
	uint32_t GetHash() const { return Hash; }
	const Array<IniFileKey>& GetKeys() const { return Keys; }
	bool GetKeyAdded() const { return KeyAdded; }
	void ClearKeyAdded() { KeyAdded = false; }

private:
	IniFileKey& AddKey(const std::string& name);

	std::string Name;
	uint32_t Hash = 0;
	Array<IniFileKey> Keys;
	bool KeyAdded = false;
	IniNameIndex KeyIndex;
};

// An ini file of a served game held in memory. Sections and keys are found by the MurmurHash3 of their
// ASCII lower-cased names, and a hash match is confirmed by comparing the names without regard to case.
// Saving either writes the whole file or merges the values into the lines of an existing file, so that a
// hand-written file keeps its comments, its unknown lines and its order.
class IniFile
{
public:
	// An empty file that was never read; it has no file name until SaveAs.
	IniFile() = default;
	explicit IniFile(const std::string& filename);
	IniFile(const IniFile& other);
	IniFile& operator=(const IniFile& other) = delete;

	std::string GetValue(NameString section, NameString key, const std::string& defaultValue, int index = 0) const;
	Array<std::string> GetValues(NameString section, NameString key, const Array<std::string>& defaultValues) const;
	Array<NameString> GetKeys(NameString section) const;

	void SetValue(NameString section, NameString key, const std::string& value, int index);
	void SetValues(NameString section, NameString key, const Array<std::string>& values);

	// Merges the changed values into the file that was read or last written.
	void Save();

	// Writes the whole file when the target is missing or sections or keys were added since the last
	// SaveAs, and merges into the target's lines otherwise.
	void SaveAs(const std::string& filename);

	void WriteFile(const std::string& filename);
	void MergeIntoFile(const std::string& filename);

	// MurmurHash3 (x86, 32-bit, seed 0) of the ASCII lower-cased name.
	static uint32_t HashName(const std::string& name);

	bool IsModified() const { return Modified; }
	bool IsStructureChanged() const { return StructureChanged; }
	const std::string& GetFileName() const { return FileName; }
	const Array<IniFileSection>& GetSections() const { return Sections; }

	IniFileSection* FindSection(const std::string& name);
	const IniFileSection* FindSection(const std::string& name) const;

private:
	IniFileSection& FindOrAddSection(const std::string& name);
	void ReadText(const std::string& text);
	std::string BuildText();

	bool Modified = false;
	bool StructureChanged = false;
	std::string FileName;
	Array<IniFileSection> Sections;
	IniNameIndex SectionIndex;
};
