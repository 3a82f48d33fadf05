// Ini reading, value changes, writing and merging. The input is up to three parts separated by "%%"
// lines: the file that is read, the file its values are merged into, and value changes, one a line as
// section TAB key TAB index TAB value (index "all" sets the whole list from the value cut at ',').
//
// Beyond not failing, a written file and a merge target read back holding every value of the file in
// order, as long as every name is one that an ini line can hold.

#include "FuzzSupport.h"

#include "Utils/IniFile.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
	bool IsBlank(char c)
	{
		return c == ' ' || c == '\t';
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

	std::vector<std::string> Split(const std::string& text, char separator)
	{
		std::vector<std::string> pieces;
		std::string piece;
		std::istringstream in(text);
		while (std::getline(in, piece, separator))
			pieces.push_back(piece);
		return pieces;
	}

	// A key name that reads back from a "name=value" line as itself.
	bool IsLineKey(const std::string& name)
	{
		return !name.empty() && TrimBlanks(name) == name && name.find_first_of("=\r\n") == std::string::npos && name[0] != ';' &&
			name[0] != '[' && name.compare(0, 2, "//") != 0;
	}

	bool AllNamesFitLines(const IniFile& ini)
	{
		for (const IniFileSection& section : ini.GetSections())
		{
			if (section.GetName().find_first_of("\r\n") != std::string::npos)
				return false;
			for (const IniFileKey& key : section.GetKeys())
			{
				if (!IsLineKey(key.GetName()))
					return false;
			}
		}
		return true;
	}

	// Every value of the file is, blanks around it aside, the same value number of the key in the file read back.
	void CheckValuesReadBack(const IniFile& ini, const std::string& path, const char* what)
	{
		IniFile reread(path);
		for (const IniFileSection& section : ini.GetSections())
		{
			for (const IniFileKey& key : section.GetKeys())
			{
				if (key.GetValues().empty())
					continue;
				// By text: the section of the lines above the first header has the empty name, which no NameString holds.
				const IniFileSection* rereadSection = reread.FindSection(section.GetName());
				const IniFileKey* rereadKey = rereadSection ? rereadSection->FindKey(key.GetName()) : nullptr;
				fuzz::Check(rereadKey != nullptr, what);
				const Array<std::string>& values = rereadKey->GetValues();
				fuzz::Check(values.size() >= key.GetValues().size(), what);
				for (size_t i = 0; i < key.GetValues().size(); i++)
					fuzz::Check(values[i] == TrimBlanks(key.GetValues()[i]), what);
			}
		}
	}

	void ApplyChange(IniFile& ini, const std::string& line)
	{
		std::vector<std::string> fields = Split(line, '\t');
		fields.resize(4);
		NameString section(fields[0]);
		NameString key(fields[1]);
		if (fields[2] == "all")
		{
			std::vector<std::string> pieces = Split(fields[3], ',');
			Array<std::string> values;
			for (const std::string& piece : pieces)
				values.push_back(piece);
			ini.SetValues(section, key, values);
			return;
		}
		// Large indices pad the list with empty values, which only makes the files long and the run slow;
		// from MaxValues on they are refused, which is worth reaching.
		long index = std::strtol(fields[2].c_str(), nullptr, 10);
		if (index < -2 || (index > 300 && index < IniFileKey::MaxValues) || index > IniFileKey::MaxValues + 1)
			index = -1;
		ini.SetValue(section, key, fields[3], static_cast<int>(index));
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<std::string> parts = fuzz::SplitParts(data, size, 3);
	fuzz::ScratchFolder& folder = fuzz::ScratchFolder::Get();
	try
	{
		IniFile ini(folder.Write("read.ini", parts[0]));
		std::vector<std::string> changes = Split(parts[2], '\n');
		for (size_t i = 0; i < changes.size() && i < 16; i++)
			ApplyChange(ini, changes[i]);

		bool namesFit = AllNamesFitLines(ini);
		IniFile copy(ini);
		std::string written = folder.Path("written.ini");
		copy.WriteFile(written);
		if (namesFit)
			CheckValuesReadBack(ini, written, "a written file reads back with every value");

		std::string target = folder.Write("target.ini", parts[1]);
		ini.MergeIntoFile(target);
		if (namesFit)
			CheckValuesReadBack(ini, target, "a merge target reads back with every value");

		// Saving again after one more change takes whichever way SaveAs chooses.
		ini.SetValue(NameString("Fuzz"), NameString("Key"), "Value", 0);
		ini.SaveAs(target);
		ini.Save();
	}
	catch (const std::runtime_error&)
	{
	}
	return 0;
}
