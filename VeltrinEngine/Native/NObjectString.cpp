#include "Native/NObject.h"

#include "Utils/StrUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void NObject::Locs(const std::string& s, std::string& result)
{
	result = ToLowerAscii(s);
}

void NObject::Chr(int code, std::string& result)
{
	result = std::string(1, static_cast<char>(static_cast<uint8_t>(code)));
}

void NObject::Asc(const std::string& s, int& result)
{
	result = s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

void NObject::ConcatEqual_StrStr(std::string& a, std::string& b, std::string& result)
{
	a = a + b;
	result = a;
}

void NObject::ReplaceStr(std::string& s, std::string& match, std::string& with, std::optional<bool>, std::string& result)
{
	// The flag is accepted and ignored: the occurrences replaced are always the exact ones.
	std::string text = s;
	if (match.empty())
	{
		result = text;
		return;
	}

	// Each pass replaces the first occurrence of the whole current text, so a replacement can complete
	// an occurrence that a later pass replaces. A new occurrence must overlap the replaced bytes, so the
	// next search may start just before them. When the replacement holds the match itself that would never
	// end; then every occurrence is replaced once, left to right. A replacement that does not shorten the
	// text is bounded, so that no rewriting loops without end.
	bool holdsMatch = with.find(match) != std::string::npos;
	bool mayNotShrink = with.size() >= match.size();
	const size_t maxReplacements = 2 * text.size() + 1024;
	const size_t maxLength = std::max(text.size(), size_t(1) << 20);
	size_t replacements = 0;
	size_t pos = text.find(match);
	while (pos != std::string::npos)
	{
		text.replace(pos, match.size(), with);
		if (mayNotShrink && !holdsMatch && (++replacements > maxReplacements || text.size() > maxLength))
			break;
		size_t from = holdsMatch ? pos + with.size() : (pos >= match.size() - 1 ? pos - (match.size() - 1) : 0);
		pos = text.find(match, from);
	}
	result = text;
}

void NObject::StartsWith(const std::string& s, const std::string& prefix, std::optional<bool> ignoreCase, BitfieldBool& result)
{
	result = ::StartsWith(s, prefix, ignoreCase.value_or(false));
}

void NObject::Divide(std::string& s, std::string& divider, std::string& left, std::string& right, BitfieldBool& result)
{
	// Copies first: the out variables may be the text or the divider themselves.
	std::string text = s;
	size_t pos = text.find(divider);
	if (pos == std::string::npos)
	{
		left = text;
		right.clear();
		result = false;
		return;
	}
	std::string after = text.substr(pos + divider.size());
	left = text.substr(0, pos);
	right = after;
	result = true;
}

void NObject::IntToStr(int value, int width, std::string& result)
{
	result = IntToPaddedString(value, width);
}

void NObject::GetLanguage(std::string& result)
{
	result = "en";
}
