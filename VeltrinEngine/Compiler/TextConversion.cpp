#include "Compiler/TextConversion.h"
#include "Compiler/CompilerException.h"

namespace uc
{
	namespace
	{
		// The lead bytes below each bound: how many continuation bytes follow (-1: none may lead)
		// and the mask of the lead's own value bits. Leads from 0xFC on take five and mask 0x01.
		struct Utf8Lead
		{
			unsigned char Below;
			int Continuation;
			unsigned char Mask;
		};

		const Utf8Lead Utf8Leads[] = { { 0x80, 0, 0x7F }, { 0xC0, -1, 0 }, { 0xE0, 1, 0x1F }, { 0xF0, 2, 0x0F },
			{ 0xF8, 3, 0x07 }, { 0xFC, 4, 0x03 } };
	}

	std::u32string Latin1ToUtf32(std::string_view text)
	{
		std::u32string result(text.size(), U'\0');
		for (size_t i = 0; i < text.size(); i++)
			result[i] = static_cast<unsigned char>(text[i]);
		return result;
	}

	void AppendUtf8(std::string& text, char32_t c)
	{
		if (c >= 0x80000000u)
			throw TextException("Invalid UTF-32 character");
		if (c == 0)
		{
			text += static_cast<char>(0xC0);
			text += static_cast<char>(0x80);
			return;
		}
		if (c < 0x80)
		{
			text += static_cast<char>(c);
			return;
		}

		// Count the continuation bytes, then write the lead byte with its marker and the rest.
		int continuation = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : 5;
		static const unsigned char leadMarks[6] = { 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };
		text += static_cast<char>(leadMarks[continuation] | (c >> (6 * continuation)));
		for (int i = continuation - 1; i >= 0; i--)
			text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
	}

	std::string Utf32ToUtf8(std::u32string_view text)
	{
		std::string result;
		result.reserve(text.size());
		for (char32_t c : text)
			AppendUtf8(result, c);
		return result;
	}

	std::u32string Utf8ToUtf32(std::string_view text)
	{
		std::u32string result;
		size_t i = 0;
		while (i < text.size())
		{
			unsigned char lead = static_cast<unsigned char>(text[i++]);
			int continuation = 5;
			char32_t c = lead & 0x01;
			for (const Utf8Lead& form : Utf8Leads)
			{
				if (lead < form.Below)
				{
					continuation = form.Continuation;
					c = lead & form.Mask;
					break;
				}
			}
			if (continuation < 0)
				throw TextException("Invalid character in UTF-8 encoded string");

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
