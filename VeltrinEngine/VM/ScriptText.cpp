#include "VM/ScriptText.h"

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

void ScriptText::Len(const std::string& s, int& result)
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

void ScriptText::InStr(const std::string& s, const std::string& t, int& result)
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

void ScriptText::InStr(const std::string& s, const std::string& t, std::optional<int> position, int& result)
{
	// The position only rules out a search; the search itself always starts at 0.
	if (position && (*position < 0 || *position > LengthOf(s)))
	{
		result = -1;
		return;
	}
	InStr(s, t, result);
}

void ScriptText::Mid(const std::string& s, int start, std::optional<int> count, std::string& result)
{
	int64_t length = LengthOf(s);
	int64_t first = std::clamp<int64_t>(start, 0, length);
	// The end is taken from the unclamped start, so a negative start shortens the text it gives.
	int64_t end = std::min<int64_t>(length, int64_t(start) + (count ? int64_t(*count) : length));
	end = std::max(end, first);
	// Into the result's own buffer; the text may be the result itself.
	AssignPart(result, s, static_cast<size_t>(first), static_cast<size_t>(end - first));
}

void ScriptText::Left(const std::string& s, int count, std::string& result)
{
	AssignPart(result, s, 0, static_cast<size_t>(ClampedCount(count, s)));
}

void ScriptText::Right(const std::string& s, int count, std::string& result)
{
	size_t length = static_cast<size_t>(ClampedCount(count, s));
	AssignPart(result, s, s.size() - length, length);
}

void ScriptText::Caps(const std::string& s, std::string& result)
{
	// Into the result's own buffer; the text may be the result itself.
	if (&result != &s)
		result.assign(s);
	for (char& c : result)
		c = ToUpperAscii(c);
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

void ScriptText::Concat_StrStr(const std::string& a, const std::string& b, std::string& result)
{
	JoinTexts(result, a, "", 0, b);
}

void ScriptText::At_StrStr(const std::string& a, const std::string& b, std::string& result)
{
	JoinTexts(result, a, " ", 1, b);
}

// std::string orders by unsigned byte values, then the shorter text first.
void ScriptText::Less_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a < b;
}

void ScriptText::LessEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a <= b;
}

void ScriptText::Greater_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a > b;
}

void ScriptText::GreaterEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a >= b;
}

void ScriptText::EqualEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a == b;
}

void ScriptText::NotEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = a != b;
}

void ScriptText::ComplementEqual_StrStr(const std::string& a, const std::string& b, BitfieldBool& result)
{
	result = EqualsIgnoreCase(a, b);
}
