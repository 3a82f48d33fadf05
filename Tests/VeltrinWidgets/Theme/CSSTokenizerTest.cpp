#include "VeltrinWidgets/Theme/CSSTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	const char* TypeName(CSSTokenType type)
	{
		static const char* const names[] = { "EOF", "Ident", "At", "String", "BadString", "Hash", "Number", "Percentage",
			"Dimension", "Url", "?", "CDO", "CDC", "Colon", "Semicolon", "{", "}", "(", ")", "[", "]", "WS", "Comment",
			"Function", "IncludeMatch", "DashMatch", "Delim" };
		return names[int(type)];
	}

	// The raw tokens of a text, one "Type:value" (and "/unit") word each, space separated; types
	// without a value are named alone.
	std::string Describe(const std::string& text)
	{
		CSSTokenizer tokenizer(text);
		std::string result;
		for (int guard = 0; guard < 1000; guard++)
		{
			CSSToken token;
			tokenizer.Read(token);
			if (token.Type == CSSTokenType::EndOfFile)
				break;
			if (!result.empty())
				result += " ";
			result += TypeName(token.Type);
			bool valued = token.Type == CSSTokenType::Ident || token.Type == CSSTokenType::AtKeyword || token.Type == CSSTokenType::String ||
				token.Type == CSSTokenType::Hash || token.Type == CSSTokenType::Number || token.Type == CSSTokenType::Percentage ||
				token.Type == CSSTokenType::Dimension || token.Type == CSSTokenType::Url || token.Type == CSSTokenType::Function ||
				token.Type == CSSTokenType::Delim;
			if (valued)
				result += ":" + token.Value;
			if (token.Type == CSSTokenType::Dimension)
				result += "/" + token.Unit;
		}
		return result;
	}
}

TEST(CSSTokenizer, TokensOfTexts)
{
	const struct
	{
		const char* Text;
		const char* Tokens;
	} cases[] = {
		// Names: a leading single hyphen, no second one; digits and hyphens only after the start.
		{ "--primary-500", "Delim:- Ident:-primary-500" },
		{ "-x _y z9-", "Ident:-x WS Ident:_y WS Ident:z9-" },
		{ "-9", "Delim:- Number:9" },
		{ "\xB2\xFF", "Ident:\xB2\xFF" },
		{ "a\xB1", "Ident:a Delim:\xB1" },
		// Name escapes: up to six hex digits (low 8 bits), one line end or tab eaten after them (a space is
		// not); other bytes stand for themselves; a backslash before a line end is no escape.
		{ "\\41\tb \\41\r\nc", "Ident:Ab WS Ident:Ac" },
		{ "\\41 b", "Ident:A WS Ident:b" },
		{ "\\1234567", "Ident:V7" },
		{ "\\zz", "Ident:zz" },
		{ "a\\\nb", "Ident:a Delim:\\ WS Ident:b" },
		// Numbers: no signs, no exponents, at most one dot.
		{ "1e3", "Dimension:1/e3" },
		{ "5px 5-x", "Dimension:5/px WS Dimension:5/-x" },
		{ "1.2.3", "Number:1.2 Number:.3" },
		{ "50% 5.", "Percentage:50 WS Number:5." },
		{ ". x", "Delim:. WS Ident:x" },
		// Hashes take digits and hyphens from the start.
		{ "#fff #-1 # x", "Hash:fff WS Hash:-1 WS Delim:# WS Ident:x" },
		{ "#", "Delim:#" },
		// Single-byte and two-byte punctuation.
		{ "(){}[]:;", "( ) { } [ ] Colon Semicolon" },
		{ "|= ~= | ~", "DashMatch WS IncludeMatch WS Delim:| WS Delim:~" },
		{ "--> <!-- <!-", "CDC WS CDO WS Delim:< Delim:! Delim:-" },
		{ "@media @ x", "At:media WS Delim:@ WS Ident:x" },
		// Comments need a closing "*/" at least two bytes after the opening.
		{ "/**/a", "Comment Ident:a" },
		{ "/*/ x", "Delim:/ Delim:* Delim:/ WS Ident:x" },
		// Functions and urls; "url(" in any case.
		{ "rgb(", "Function:rgb" },
		{ "url( a.png )", "Url:a.png" },
		{ "URL(a)uRl()", "Url:a Url:" },
		{ "url( 'b c' )", "Url:b c" },
		{ "url(a b)", "Function:url Ident:a WS Ident:b )" },
		{ "url(", "Function:url" },
		{ "url(a\\)b)", "Url:a?b" },
		{ "url(a\\\nb)", "Url:a\nb" },
		{ "url(a\nb)", "Function:url Ident:a WS Ident:b )" },
		{ "url('a\n')", "Function:url BadString BadString" },
		// Strings: escaped line ends, hex escapes that count letters past "f", 0xFD for a zero.
		{ "'a\\62 c'", "String:abc" },
		{ "\"a\\\nb\\\r\nc\\\fd\"", "String:a\nb\nc\nd" },
		{ "'\\g'", "String:\x10" },
		{ "'\\0' '\\100'", "String:\xFD WS String:\xFD" },
		{ "'\\zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'", "String:S" },
		{ "'\\''", "String:'" },
		{ "'a\nb c", "BadString Ident:b WS Ident:c" },
		{ "'abc", "BadString" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(Describe(c.Text), c.Tokens);
	}
}

TEST(CSSTokenizer, TokensKnowWhereTheyStart)
{
	CSSTokenizer tokenizer("ab  'c' 12px");
	std::vector<uint64_t> starts;
	CSSToken token;
	do
	{
		tokenizer.Read(token);
		starts.push_back(token.Start);
	} while (token.Type != CSSTokenType::EndOfFile);
	EXPECT_EQ(starts, (std::vector<uint64_t>{ 0, 2, 4, 7, 8, 12 }));
}

TEST(CSSTokenizer, PeekStaysAndNextMergesWhitespaceAndComments)
{
	CSSTokenizer tokenizer("a /* c */ /**/\n b/**/c");
	CSSToken token;
	tokenizer.Peek(token);
	EXPECT_EQ(token.Value, "a");
	tokenizer.Next(token, false);
	EXPECT_EQ(token.Value, "a");
	tokenizer.Next(token, false);
	EXPECT_EQ(token.Type, CSSTokenType::Whitespace);
	tokenizer.Next(token, false);
	EXPECT_EQ(token.Value, "b");
	tokenizer.Next(token, false);
	EXPECT_EQ(token.Type, CSSTokenType::Whitespace) << "a comment alone becomes whitespace";
	tokenizer.Next(token, false);
	EXPECT_EQ(token.Value, "c");

	CSSTokenizer skipping("/* x */ a /**/ b ");
	std::vector<std::string> words;
	for (skipping.Next(token, true); token.Type != CSSTokenType::EndOfFile; skipping.Next(token, true))
		words.push_back(token.Value);
	EXPECT_EQ(words, (std::vector<std::string>{ "a", "b" }));
}

// Texts built to make a naive reader search to the end again at every byte still tokenize in a
// moment: unclosed comments and url bodies that never end.
TEST(CSSTokenizer, UnclosedCommentsAndUrlsStayLinear)
{
	for (const std::string& unit : { std::string("/*"), std::string("url("), std::string("url(\\") })
	{
		SCOPED_TRACE(unit);
		std::string text;
		for (int i = 0; i < 100000; i++)
			text += unit;
		CSSTokenizer tokenizer(text);
		CSSToken token;
		size_t count = 0;
		for (tokenizer.Next(token, false); token.Type != CSSTokenType::EndOfFile; tokenizer.Next(token, false))
			count++;
		EXPECT_GT(count, 50000u);
	}
}
