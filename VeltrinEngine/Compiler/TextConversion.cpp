#include "Compiler/TextConversion.h"
#include "Compiler/CompilerException.h"

namespace uc
{
	std::u32string Latin1ToUtf32(std::string_view text)
	{
		std::u32string result(text.size(), U'\0');
		for (size_t i = 0; i < text.size(); i++)
			result[i] = static_cast<unsigned char>(text[i]);
		return result;
	}

	std::string Utf32ToUtf8(std::u32string_view text)
	{
		std::string result;
		result.reserve(text.size());
		for (char32_t c : text)
		{
			if (c >= 0x80000000u)
				throw TextException("Invalid UTF-32 character");
			if (c == 0)
			{
				result += static_cast<char>(0xC0);
				result += static_cast<char>(0x80);
				continue;
			}
			if (c < 0x80)
			{
				result += static_cast<char>(c);
				continue;
			}

			// Count the continuation bytes, then write the lead byte with its marker and the rest.
			int continuation = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : 5;
			static const unsigned char leadMarks[6] = { 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };
			result += static_cast<char>(leadMarks[continuation] | (c >> (6 * continuation)));
			for (int i = continuation - 1; i >= 0; i--)
				result += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
		}
		return result;
	}

	std::u32string Utf8ToUtf32(std::string_view text)
	{
		std::u32string result;
		size_t i = 0;
		while (i < text.size())
		{
			unsigned char lead = static_cast<unsigned char>(text[i++]);
			int continuation;
			char32_t c;
			if (lead < 0x80)
			{
				continuation = 0;
				c = lead;
			}
			else if (lead < 0xC0)
			{
				throw TextException("Invalid character in UTF-8 encoded string");
			}
			else if (lead < 0xE0)
			{
				continuation = 1;
				c = lead & 0x1F;
			}
			else if (lead < 0xF0)
			{
				continuation = 2;
				c = lead & 0x0F;
			}
			else if (lead < 0xF8)
			{
				continuation = 3;
				c = lead & 0x07;
			}
			else if (lead < 0xFC)
			{
				continuation = 4;
				c = lead & 0x03;
			}
			else
			{
				continuation = 5;
				c = lead & 0x01;
			}

			for (int n = 0; n < continuation; n++)
			{
				if (i >= text.size())
					throw TextException("Invalid character in UTF-8 encoded string");
				unsigned char next = static_cast<unsigned char>(text[i++]);
				if ((next & 0xC0) != 0x80)
					throw TextException("Invalid character in UTF-8 encoded string");
				c = (c << 6) | (next & 0x3F);
			}
			result += c;
		}
		return result;
	}
}
