#include "Native/NObject.h"

#include "Utils/StrUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
	// Script strings hold no length above 32 bits in practice; a longer one is reported at the top of
	// the int range rather than wrapped to a negative count.
	int64_t LengthOf(const std::string& s)
	{
		return static_cast<int64_t>(s.size());
	}

	int ClampedCount(int count, const std::string& s)
	{
		return static_cast<int>(std::clamp<int64_t>(count, 0, std::min<int64_t>(LengthOf(s), INT32_MAX)));
	}

	int PositionOf(size_t position)
	{
		return position == std::string::npos ? -1 : static_cast<int>(std::min<size_t>(position, INT32_MAX));
	}

	// result = the count bytes of s from first (which lie inside s), in result's own buffer; s may be result
	// itself. A part no longer than what result holds now is moved over it and result cut to its length.
	void AssignPart(std::string& result, const std::string& s, size_t first, size_t count)
	{
		if (count <= result.size())
		{
			if (count)
				std::memmove(result.data(), s.data() + first, count);
			result.resize(count);
		}
		else
			result.assign(s.data() + first, count);
	}
}

void NObject::Len(const std::string& s, int& result)
{
	result = static_cast<int>(std::min<int64_t>(LengthOf(s), INT32_MAX));
}

namespace
{
	[[gnu::noinline]] int SearchText(const std::string& s, const std::string& t)
	{
		return PositionOf(s.find(t));
	}
}

void NObject::InStr(const std::string& s, const std::string& t, int& result)
{
	// Most searches are for one character, which needs no comparison after it is found (and no more than a
	// look for the byte).
	if (t.size() == 1)
	{
		const void* found = std::memchr(s.data(), static_cast<unsigned char>(t[0]), s.size());
		result = found ? PositionOf(size_t(static_cast<const char*>(found) - s.data())) : -1;
		return;
	}
	result = SearchText(s, t);
}

void NObject::InStr(const std::string& s, const std::string& t, std::optional<int> position, int& result)
{
	// The position only rules out a search; the search itself always starts at 0.
	if (position && (*position < 0 || *position > LengthOf(s)))
	{
		result = -1;
		return;
	}
	InStr(s, t, result);
}

void NObject::Mid(const std::string& s, int start, std::optional<int> count, std::string& result)
{
	int64_t length = LengthOf(s);
	int64_t first = std::clamp<int64_t>(start, 0, length);
	// The end is taken from the unclamped start, so a negative start shortens the text it gives.
	int64_t end = std::min<int64_t>(length, int64_t(start) + (count ? int64_t(*count) : length));
	end = std::max(end, first);
	// Into the result's own buffer; the text may be the result itself.
	AssignPart(result, s, static_cast<size_t>(first), static_cast<size_t>(end - first));
}

void NObject::Left(const std::string& s, int count, std::string& result)
{
	AssignPart(result, s, 0, static_cast<size_t>(ClampedCount(count, s)));
}

void NObject::Right(const std::string& s, int count, std::string& result)
{
	size_t length = static_cast<size_t>(ClampedCount(count, s));
	AssignPart(result, s, s.size() - length, length);
}

void NObject::Caps(const std::string& s, std::string& result)
{
	// Into the result's own buffer; the text may be the result itself.
	if (&result != &s)
		result.assign(s);
	for (char& c : result)
		c = ToUpperAscii(c);
}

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

namespace
{
	// a, between and b joined into result, in result's own buffer where it can be: when result is a, the rest
	// is appended in place; when it is b, the text is built apart and moved in.
	void JoinTexts(std::string& result, const std::string& a, const char* between, size_t betweenSize, const std::string& b)
	{
		if (&result == &b)
		{
			std::string joined;
			joined.reserve(a.size() + betweenSize + b.size());
			joined.append(a).append(between, betweenSize).append(b);
			result = std::move(joined);
			return;
		}
		if (&result != &a)
		{
			result.clear();
			result.reserve(a.size() + betweenSize + b.size());
			result.append(a);
		}
		result.append(between, betweenSize).append(b);
	}
}

void NObject::Concat_StrStr(const std::string& a, const std::string& b, std::string& result)
{
	JoinTexts(result, a, "", 0, b);
}

void NObject::At_StrStr(const std::string& a, const std::string& b, std::string& result)
{
	JoinTexts(result, a, " ", 1, b);
}

void NObject::ConcatEqual_StrStr(std::string& a, std::string& b, std::string& result)
{
	a = a + b;
	result = a;
}

// std::string orders by unsigned byte values, then the shorter text first.
void NObject::Less_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a < b;
}

void NObject::LessEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a <= b;
}

void NObject::Greater_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a > b;
}

void NObject::GreaterEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a >= b;
}

void NObject::EqualEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a != b;
}

void NObject::ComplementEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = EqualsIgnoreCase(a, b);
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
