#include "Utils/IniFile.h"
#include "Utils/Exception.h"
#include "Utils/File.h"
#include "Utils/MurmurHash3.h"
#include "Utils/StrUtil.h"

#include <unordered_map>
#include <vector>

namespace
{
	bool IsBlank(char c)
	{
		return c == ' ' || c == '\t';
	}

	bool IsLineBreak(char c)
	{
		return c == '\r' || c == '\n';
	}

	std::string TrimBlanks(const std::string& text)
	{
		size_t start = 0;
		size_t end = text.size();
		while (start < end && IsBlank(text[start]))
			start++;
		while (end > start && IsBlank(text[end - 1]))
			end--;
		return text.substr(start, end - start);
	}

	std::string TrimTrailingBlanks(std::string text)
	{
		while (!text.empty() && IsBlank(text.back()))
			text.pop_back();
		return text;
	}

	std::string RemoveLineBreaks(const std::string& text)
	{
		if (text.find_first_of("\r\n") == std::string::npos)
			return text;
		std::string result;
		result.reserve(text.size());
		for (char c : text)
		{
			if (!IsLineBreak(c))
				result.push_back(c);
		}
		return result;
	}

	// A name with a line break cannot be written as one header or key line.
	void CheckName(const std::string& name, const char* what)
	{
		if (name.find_first_of("\r\n") != std::string::npos)
			Exception::Throw(std::string("Invalid ini ") + what + " name (it contains a line break): " + name);
	}

	bool IsComment(const std::string& line)
	{
		return (!line.empty() && line[0] == ';') || (line.size() >= 2 && line[0] == '/' && line[1] == '/');
	}

	bool IsHeader(const std::string& line)
	{
		return line.size() > 1 && line.front() == '[' && line.back() == ']';
	}

	// Splits a line of the reader's form into key and value: key before the first '=' without its trailing
	// blanks, value after it without its leading blanks. False for lines that hold no key.
	bool SplitKeyLine(const std::string& line, std::string& key, std::string& value)
	{
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			return false;
		key = TrimTrailingBlanks(line.substr(0, equals));
		if (key.empty())
			return false;
		size_t valueStart = equals + 1;
		while (valueStart < line.size() && IsBlank(line[valueStart]))
			valueStart++;
		value = line.substr(valueStart);
		return true;
	}

	// The reader's line splitter: skips blank space and line breaks, returns the next line without its
	// trailing blanks. CR LF, LF and CR line ends all work.
	bool ReadLine(const std::string& text, size_t& pos, std::string& line)
	{
		while (pos < text.size() && (IsBlank(text[pos]) || IsLineBreak(text[pos])))
			pos++;
		if (pos == text.size())
			return false;
		size_t end = pos;
		while (end < text.size() && !IsLineBreak(text[end]))
			end++;
		line = TrimTrailingBlanks(text.substr(pos, end - pos));
		pos = end;
		while (pos < text.size() && IsLineBreak(text[pos]))
			pos++;
		return true;
	}

	// One line of a merge target: its text and the line end it had ("\n", "\r\n", "\r" or none).
	struct TargetLine
	{
		std::string Text;
		std::string End;
	};

	// The entry whose name equals name without regard to case; the hash only narrows the search.
	template<typename T>
	T* FindByName(Array<T>& items, const IniNameIndex& index, const std::string& name)
	{
		auto range = index.equal_range(IniFile::HashName(name));
		for (auto it = range.first; it != range.second; ++it)
		{
			if (EqualsIgnoreCase(items[it->second].GetName(), name))
				return &items[it->second];
		}
		return nullptr;
	}

	std::vector<TargetLine> SplitTargetLines(const std::string& text)
	{
		std::vector<TargetLine> lines;
		size_t pos = 0;
		while (pos < text.size())
		{
			size_t end = pos;
			while (end < text.size() && !IsLineBreak(text[end]))
				end++;
			TargetLine line;
			line.Text = text.substr(pos, end - pos);
			if (end < text.size())
			{
				size_t endLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
				line.End = text.substr(end, endLength);
				end += endLength;
			}
			lines.push_back(std::move(line));
			pos = end;
		}
		return lines;
	}
}

/////////////////////////////////////////////////////////////////////////////

IniFileKey::IniFileKey(const std::string& name, uint32_t hash) : Name(name), Hash(hash)
{
}

std::string IniFileKey::GetValue(int index) const
{
	if (index < 0 || uint64_t(index) >= Values.size())
		return {};
	return Values[index];
}

bool IniFileKey::SetValue(const std::string& text, int index)
{
	if (index < -1 || index >= MaxValues)
		return false;

	std::string value = RemoveLineBreaks(text);
	if (index == -1)
	{
		Values.push_back(std::move(value));
		return true;
	}
	if (uint64_t(index) < Values.size())
	{
		if (Values[index] == value)
			return false;
		Values[index] = std::move(value);
		return true;
	}
	Values.resize(uint64_t(index) + 1);
	Values[index] = std::move(value);
	return true;
}

bool IniFileKey::SetValues(const Array<std::string>& values)
{
	Array<std::string> cleaned;
	cleaned.reserve(values.size());
	for (const std::string& value : values)
		cleaned.push_back(RemoveLineBreaks(value));
	if (cleaned == Values)
		return false;
	Values = std::move(cleaned);
	return true;
}

/////////////////////////////////////////////////////////////////////////////

IniFileSection::IniFileSection(const std::string& name, uint32_t hash) : Name(name), Hash(hash)
{
}

IniFileSection::IniFileSection(const IniFileSection& other) : Name(other.Name), Hash(other.Hash), Keys(other.Keys), KeyIndex(other.KeyIndex)
{
}

IniFileSection& IniFileSection::operator=(const IniFileSection& other)
{
	if (this != &other)
	{
		Name = other.Name;
		Hash = other.Hash;
		Keys = other.Keys;
		KeyAdded = false;
		KeyIndex = other.KeyIndex;
	}
	return *this;
}

IniFileKey* IniFileSection::FindKey(const std::string& name)
{
	return FindByName(Keys, KeyIndex, name);
}

const IniFileKey* IniFileSection::FindKey(const std::string& name) const
{
	return const_cast<IniFileSection*>(this)->FindKey(name);
}

std::string IniFileSection::GetValue(NameString key, const std::string& defaultValue, int index) const
{
	const IniFileKey* found = FindKey(key.ToString());
	if (!found)
		return defaultValue;
	std::string value = found->GetValue(index);
	return value.empty() ? defaultValue : value;
}

Array<std::string> IniFileSection::GetValues(NameString key, const Array<std::string>& defaultValues) const
{
	const IniFileKey* found = FindKey(key.ToString());
	return found ? found->GetValues() : defaultValues;
}

IniFileKey& IniFileSection::AddKey(const std::string& name)
{
	CheckName(name, "key");
	uint32_t hash = IniFile::HashName(name);
	Keys.push_back(IniFileKey(name, hash));
	KeyIndex.emplace(hash, Keys.size() - 1);
	KeyAdded = true;
	return Keys.back();
}

bool IniFileSection::SetValue(NameString key, const std::string& value, int index)
{
	if (index < -1)
		return false;
	std::string name = key.ToString();
	if (IniFileKey* found = FindKey(name))
		return found->SetValue(value, index);
	AddKey(name).SetValue(value, index);
	return true;
}

bool IniFileSection::SetValues(NameString key, const Array<std::string>& values)
{
	std::string name = key.ToString();
	if (IniFileKey* found = FindKey(name))
		return found->SetValues(values);
	AddKey(name).SetValues(values);
	return true;
}

/////////////////////////////////////////////////////////////////////////////

IniFile::IniFile(const std::string& filename)
{
	ReadText(File::ReadAllText(filename));
	FileName = filename;
}

IniFile::IniFile(const IniFile& other) : FileName(other.FileName), Sections(other.Sections), SectionIndex(other.SectionIndex)
{
}

uint32_t IniFile::HashName(const std::string& name)
{
	std::string lower = ToLowerAscii(name);
	return MurmurHash3_x86_32(lower.data(), lower.size(), 0);
}

void IniFile::ReadText(const std::string& text)
{
	std::string sectionName;
	std::string line, key, value;
	size_t pos = 0;
	while (ReadLine(text, pos, line))
	{
		if (IsComment(line))
			continue;
		if (IsHeader(line))
		{
			// A section comes into being with its first key, so a header alone leaves none.
			sectionName = line.substr(1, line.size() - 2);
			continue;
		}
		if (!SplitKeyLine(line, key, value))
			continue;
		FindOrAddSection(sectionName).SetValue(NameString(key), value, -1);
	}
}

IniFileSection* IniFile::FindSection(const std::string& name)
{
	return FindByName(Sections, SectionIndex, name);
}

const IniFileSection* IniFile::FindSection(const std::string& name) const
{
	return const_cast<IniFile*>(this)->FindSection(name);
}

IniFileSection& IniFile::FindOrAddSection(const std::string& name)
{
	if (IniFileSection* section = FindSection(name))
		return *section;
	CheckName(name, "section");
	uint32_t hash = HashName(name);
	Sections.push_back(IniFileSection(name, hash));
	SectionIndex.emplace(hash, Sections.size() - 1);
	StructureChanged = true;
	return Sections.back();
}

std::string IniFile::GetValue(NameString section, NameString key, const std::string& defaultValue, int index) const
{
	const IniFileSection* found = FindSection(section.ToString());
	return found ? found->GetValue(key, defaultValue, index) : defaultValue;
}

Array<std::string> IniFile::GetValues(NameString section, NameString key, const Array<std::string>& defaultValues) const
{
	const IniFileSection* found = FindSection(section.ToString());
	return found ? found->GetValues(key, defaultValues) : defaultValues;
}

Array<NameString> IniFile::GetKeys(NameString section) const
{
	Array<NameString> names;
	if (const IniFileSection* found = FindSection(section.ToString()))
	{
		for (const IniFileKey& key : found->GetKeys())
			names.push_back(NameString(key.GetName()));
	}
	return names;
}

void IniFile::SetValue(NameString section, NameString key, const std::string& value, int index)
{
	if (index < -1)
		return;
	IniFileSection& target = FindOrAddSection(std::string(section.ToString()));
	if (target.SetValue(key, value, index))
	{
		Modified = true;
		if (target.GetKeyAdded())
			StructureChanged = true;
	}
}

void IniFile::SetValues(NameString section, NameString key, const Array<std::string>& values)
{
	IniFileSection& target = FindOrAddSection(std::string(section.ToString()));
	if (target.SetValues(key, values))
	{
		Modified = true;
		if (target.GetKeyAdded())
			StructureChanged = true;
	}
}

void IniFile::Save()
{
	MergeIntoFile(FileName);
}

void IniFile::SaveAs(const std::string& filename)
{
	bool missing = false;
	try
	{
		File::OpenExisting(filename);
	}
	catch (const std::exception&)
	{
		missing = true;
	}

	if (missing)
	{
		// Written even when nothing changed: the file is gone and must come back.
		Modified = true;
		WriteFile(filename);
	}
	else if (StructureChanged)
	{
		WriteFile(filename);
	}
	else
	{
		MergeIntoFile(filename);
	}
	StructureChanged = false;
}

std::string IniFile::BuildText()
{
	std::string text;
	for (IniFileSection& section : Sections)
	{
		text += "[" + section.GetName() + "]\n";
		for (const IniFileKey& key : section.GetKeys())
		{
			for (const std::string& value : key.GetValues())
				text += key.GetName() + "=" + value + "\n";
		}
		text += "\n";
		section.ClearKeyAdded();
	}
	return text;
}

void IniFile::WriteFile(const std::string& filename)
{
	if (filename == FileName && !Modified)
		return;
	File::WriteAllText(filename, BuildText());
	FileName = filename;
	Modified = false;
}

// Values go into the target's lines by position among the lines that name the same key in the same section.
// Lines the merge has no value for (unknown keys, keys of sections this file lacks, more lines than values)
// stay exactly as they are; values that no line holds are added after the key's last line, keys that no
// line names after the section's last key line, and sections the target lacks at its end.
void IniFile::MergeIntoFile(const std::string& filename)
{
	if (filename == FileName && !Modified)
		return;

	std::vector<TargetLine> lines = SplitTargetLines(File::ReadAllText(filename));
	std::string lineEnd = (!lines.empty() && !lines.front().End.empty()) ? lines.front().End : "\n";

	struct KeyPlace
	{
		uint64_t LineCount = 0; // lines of the key seen so far, over every header of its section
		size_t After = 0;       // line index after the key's last line
	};
	struct SectionPlace
	{
		size_t After = 0; // line index after the section's last key line, or after its first header
		std::unordered_map<const IniFileKey*, KeyPlace> Keys;
	};
	std::unordered_map<const IniFileSection*, SectionPlace> places;

	// Key lines above the first header belong to the section with the empty name, as when reading.
	IniFileSection* current = FindSection("");
	if (current)
		places[current].After = 0;

	std::string key, oldValue;
	for (size_t i = 0; i < lines.size(); i++)
	{
		TargetLine& line = lines[i];
		std::string content = TrimBlanks(line.Text);
		if (content.empty() || IsComment(content))
			continue;

		if (IsHeader(content))
		{
			current = FindSection(content.substr(1, content.size() - 2));
			if (current && places.find(current) == places.end())
				places[current].After = i + 1;
			continue;
		}

		if (!current || !SplitKeyLine(content, key, oldValue))
			continue;

		SectionPlace& sectionPlace = places[current];
		sectionPlace.After = i + 1;
		const IniFileKey* found = current->FindKey(key);
		if (!found)
			continue;

		KeyPlace& keyPlace = sectionPlace.Keys[found];
		uint64_t occurrence = keyPlace.LineCount++;
		keyPlace.After = i + 1;
		if (occurrence >= found->GetValues().size())
			continue;

		const std::string& newValue = found->GetValues()[occurrence];
		if (newValue == oldValue)
			continue;

		// Keep the line's own spelling and spacing up to the value.
		size_t valueStart = line.Text.find('=') + 1;
		while (valueStart < line.Text.size() && IsBlank(line.Text[valueStart]))
			valueStart++;
		line.Text = line.Text.substr(0, valueStart) + newValue;
	}

	// Lines to add, by the index of the target line they go before (lines.size(): at the end).
	std::vector<std::vector<std::string>> additions(lines.size() + 1);
	std::vector<std::string> newSections;
	for (const IniFileSection& section : Sections)
	{
		auto sectionPlace = places.find(&section);
		if (sectionPlace == places.end())
		{
			std::vector<std::string> sectionLines;
			for (const IniFileKey& sectionKey : section.GetKeys())
			{
				for (const std::string& value : sectionKey.GetValues())
					sectionLines.push_back(sectionKey.GetName() + "=" + value);
			}
			if (sectionLines.empty())
				continue;
			newSections.push_back("[" + section.GetName() + "]");
			newSections.insert(newSections.end(), sectionLines.begin(), sectionLines.end());
			newSections.push_back("");
			continue;
		}

		for (const IniFileKey& sectionKey : section.GetKeys())
		{
			auto keyPlace = sectionPlace->second.Keys.find(&sectionKey);
			uint64_t written = keyPlace != sectionPlace->second.Keys.end() ? keyPlace->second.LineCount : 0;
			size_t at = keyPlace != sectionPlace->second.Keys.end() ? keyPlace->second.After : sectionPlace->second.After;
			const Array<std::string>& values = sectionKey.GetValues();
			for (uint64_t v = written; v < values.size(); v++)
				additions[at].push_back(sectionKey.GetName() + "=" + values[v]);
		}
	}

	std::string text;
	for (size_t i = 0; i <= lines.size(); i++)
	{
		for (const std::string& added : additions[i])
			text += added + lineEnd;
		if (i < lines.size())
			text += lines[i].Text + (lines[i].End.empty() ? lineEnd : lines[i].End);
	}
	if (!newSections.empty())
	{
		if (!lines.empty() && !TrimBlanks(lines.back().Text).empty())
			text += lineEnd;
		for (const std::string& added : newSections)
			text += added + lineEnd;
	}

	File::WriteAllText(filename, text);
	FileName = filename;
	Modified = false;
}
