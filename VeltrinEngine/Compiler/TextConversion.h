#pragma once

#include <string>
#include <string_view>

namespace uc
{
	// Script sources are ISO 8859-1: every byte is one character of the same value.
	std::u32string Latin1ToUtf32(std::string_view text);

	// Encodes characters as UTF-8 in the original layout of up to six bytes; the character 0 becomes
	// C0 80 so that texts never hold a zero byte. A character with the top bit set raises TextException.
	std::string Utf32ToUtf8(std::u32string_view text);
	// The same for one character, appended to text.
	void AppendUtf8(std::string& text, char32_t c);

	// Decodes UTF-8 of up to six bytes a character (overlong forms accepted); malformed input raises
	// TextException.
	std::u32string Utf8ToUtf32(std::string_view text);
}
