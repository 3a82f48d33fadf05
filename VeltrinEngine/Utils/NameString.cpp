#include "Utils/NameString.h"

#include "Utils/Array.h"
#include "Utils/StrUtil.h"

#include <unordered_map>

namespace
{
	struct TableData
	{
		Array<std::string> Texts;
		std::unordered_map<std::string, NameString> ExactMap;
		std::unordered_map<std::string, int32_t> UpperMap;
	};

	// Built on first use, so names interned by other static initialisers find it ready.
	TableData& Table()
	{
		static TableData table;
		return table;
	}
}

NameString NameStringTable::Intern(const std::string& text)
{
	TableData& table = Table();

	auto exact = table.ExactMap.find(text);
	if (exact != table.ExactMap.end())
		return exact->second;

	if (table.Texts.empty())
	{
		table.Texts.push_back("None");
		table.UpperMap["NONE"] = 0;
		table.ExactMap["None"] = NameString();
		if (text == "None")
			return NameString();
	}

	if (text.empty())
		return NameString();

	NameString name;
	std::string upper = ToUpperAscii(text);
	auto found = table.UpperMap.find(upper);
	if (found != table.UpperMap.end())
	{
		name.UpperIndex = found->second;
	}
	else
	{
		name.UpperIndex = (int32_t)table.Texts.size();
		table.UpperMap[upper] = name.UpperIndex;
		table.Texts.push_back(std::move(upper));
	}

	name.ExactIndex = (int32_t)table.Texts.size();
	table.Texts.push_back(text);
	table.ExactMap[text] = name;
	return name;
}

const std::string& NameStringTable::GetText(int32_t index)
{
	TableData& table = Table();
	if (table.Texts.empty())
		Intern("None");
	return table.Texts[index];
}

size_t NameStringTable::Count()
{
	return Table().Texts.size();
}

NameString::NameString(const std::string& text) : NameString(NameStringTable::Intern(text))
{
}

NameString::NameString(const char* text) : NameString(std::string(text))
{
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
	return *this == std::string(text);
}
