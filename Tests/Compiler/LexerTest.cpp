#include "Compiler/CompilerException.h"
#include "Compiler/Lexer.h"
#include "Compiler/TextConversion.h"
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uc;
using namespace uc::test;

namespace
{
	// Every token up to the end of the text or the first error, as "Kind Text" separated by "|".
	std::string Describe(const std::string& source)
	{
		Lexer lexer(source, 0);
		std::string result;
		for (;;)
		{
			Token token = lexer.NextToken();
			if (token.Kind == TokenKind::EndOfFile)
				return result;
			if (!result.empty())
				result += "|";
			result += std::string(GetTokenKindName(token.Kind)) + " " + token.Text;
			if (token.Kind == TokenKind::Error)
				return result;
		}
	}

	// Every token with its position, as "Line:Column Text" separated by "|", the end included.
	std::string Positions(const std::string& source)
	{
		Lexer lexer(source, 7);
		std::string result;
		for (;;)
		{
			Token token = lexer.NextToken();
			EXPECT_EQ(token.FileIndex, 7u);
			if (!result.empty())
				result += "|";
			result += std::to_string(token.Line) + ":" + std::to_string(token.Column) + " " +
				(token.Kind == TokenKind::EndOfFile ? "<end>" : token.Text);
			if (token.Kind == TokenKind::EndOfFile || token.Kind == TokenKind::Error)
				return result;
		}
	}

}

TEST(Lexer, EmptySourceKeepsYieldingEndOfFile)
{
	Lexer lexer("", 0);
	for (int i = 0; i < 3; i++)
	{
		Token token = lexer.NextToken();
		EXPECT_EQ(token.Kind, TokenKind::EndOfFile);
		EXPECT_EQ(token.Line, 1);
		EXPECT_EQ(token.Column, 0);
		EXPECT_EQ(token.Text, "");
	}
}

TEST(Lexer, TokenForms)
{
	const TextCase cases[] = {
		{ "True TRUE tRuE false", "BoolLiteral true|BoolLiteral true|BoolLiteral true|BoolLiteral false" },
		{ "None nOnE", "NoneLiteral none|NoneLiteral none" },
		{ "trueX True_1 nones FALSE2 tru", "Identifier trueX|Identifier True_1|Identifier nones|Identifier FALSE2|Identifier tru" },
		{ "TRUE) true}", "BoolLiteral true|Operator )|BoolLiteral true|Operator }" },
		{ "1 1.5 1. .5 1e5 1.e-3 2f 3d 4m",
			"IntegerLiteral 1|FloatLiteral 1.5|FloatLiteral 1.|FloatLiteral .5|FloatLiteral 1e5|FloatLiteral 1.e-3|"
			"FloatLiteral 2f|FloatLiteral 3d|FloatLiteral 4m" },
		{ "1e", "IntegerLiteral 1|Identifier e" },
		{ "1e+", "IntegerLiteral 1|Identifier e|Operator +" },
		{ "1.x", "FloatLiteral 1.|Identifier x" },
		{ ". 1.", "Operator .|FloatLiteral 1." },
		{ "0x1F 10u 7UL 7lu 0x1fL", "IntegerLiteral 0x1F|IntegerLiteral 10u|IntegerLiteral 7UL|IntegerLiteral 7lu|IntegerLiteral 0x1fL" },
		{ "0X1F", "IntegerLiteral 0|Identifier X1F" },
		{ "1uu", "IntegerLiteral 1u|Identifier u" },
		{ "'It''s' ''", "NameLiteral It's|NameLiteral " },
		// Bytes of 0x80 and more are ISO 8859-1 characters in names too.
		{ "'\xE9\xFF'", "NameLiteral \xC3\xA9\xC3\xBF" },
		{ "<<= >> >>= :: -> ~= ^^ **", "Operator <<=|Operator >|Operator >|Operator >|Operator >=|Operator ::|Operator ->|"
									"Operator ~=|Operator ^^|Operator **" },
		{ "a<=b<<c", "Identifier a|Operator <=|Identifier b|Operator <<|Identifier c" },
		{ "_x1 Foo_Bar", "Identifier _x1|Identifier Foo_Bar" },
		// Block comments do not nest.
		{ "/* a /* b */ c */", "Identifier c|Operator *|Operator /" },
		{ "x /* never closed", "Identifier x" },
		{ "a // rest\nb", "Identifier a|Identifier b" },
		{ "/", "Operator /" },
		{ "/* \x85 */ \"\x85\"", "StringLiteral \xC2\x85" },
		// A line whose first character other than spaces and tabs is "#" produces nothing.
		{ "#exec foo bar\n \t#exec baz\nx", "Identifier x" },
	};
	ExpectCases(cases, Describe);
}

TEST(Lexer, StringLiterals)
{
	const TextCase cases[] = {
		{ R"("plain")", "plain" },
		{ R"("q\"d\'s\\b")", "q\"d's\\b" },
		{ R"("\a\b\f\n\r\t\v!")", "\a\b\f\n\r\t\v!" },
		{ R"("a\x41g")", "aAg" },
		{ R"("\x7e\x00e9")", "~\xC3\xA9" },
		// Every hexadecimal digit belongs to the escape, so \x41b is the character 0x41B.
		{ R"("a\x41b")", "a\xD0\x9B" },
		{ R"("a\qb")", "a\\qb" },
		{ R"("\0")", "\xC0\x80" },
		{ "\"\xE9\"", "\xC3\xA9" },
		{ "\"a\\\"\"", "a\"" },
	};
	for (const TextCase& c : cases)
	{
		SCOPED_TRACE(c.Source);
		Lexer lexer(c.Source, 0);
		Token token = lexer.NextToken();
		EXPECT_EQ(token.Kind, TokenKind::StringLiteral);
		EXPECT_EQ(token.Text, c.Expected);
		EXPECT_EQ(lexer.NextToken().Kind, TokenKind::EndOfFile);
	}
}

TEST(Lexer, ErrorTokens)
{
	// Positions as Line:Column; the lexer's messages name what went wrong.
	const TextCase cases[] = {
		{ "a # b", "1:0 a|1:2 Unexpected character" },
		{ "0xg", "1:0 Unexpected character" },
		{ "0x", "1:0 Unexpected character" },
		{ "x \"ab\\x12345\"", "1:0 x|1:12 Invalid hex escape" },
		{ "\"ab\\xg\"", "1:5 Invalid hex escape" },
		{ "\"ab\ncd\"", "2:0 Unexpected newline" },
		{ "\"ab\r\ncd\"", "2:0 Unexpected newline" },
		{ "  \"abc", "1:6 Unexpected end of file" },
		{ "\"ab\\n", "1:4 Unexpected end of file" },
		{ "\"ab\\\"", "1:4 Unexpected end of file" },
		{ "x 'abc", "1:0 x|1:6 Unexpected end of file" },
		{ "// c\x85x", "1:4 Unexpected character" },
		{ "\xE9", "1:0 Unexpected character" },
		// A form feed hides "#" from the line blanking; only directives that are complete are skipped.
		{ "a\n\f#if X\nb", "1:0 a|2:1 Unexpected character" },
		{ "a\n\f#define 3\nb", "1:0 a|2:1 Unexpected character" },
		{ "a\n\f#if //\nb", "1:0 a|2:1 Unexpected character" },
	};
	ExpectCases(cases, Positions);

	// An unread character stays current: the same error comes again.
	Lexer lexer("x #", 0);
	lexer.NextToken();
	lexer.NextToken();
	Token again = lexer.NextToken();
	EXPECT_EQ(again.Kind, TokenKind::Error);
	EXPECT_EQ(again.Text, "Unexpected character");
}

TEST(Lexer, LinesAndColumns)
{
	const TextCase cases[] = {
		{ "a\nb\r\nc\rd", "1:0 a|2:0 b|3:0 c|3:2 d|3:3 <end>" },
		{ "a // x\n  b", "1:0 a|2:2 b|2:3 <end>" },
		// After a line break inside a block comment, columns count from the line break itself.
		{ "/* x\n*/ a\nb", "2:4 a|3:0 b|3:1 <end>" },
		{ "/* x\r\n*/ a", "2:4 a|2:5 <end>" },
		// Line breaks inside a name literal are not counted.
		{ "'a\nb' c\nd", "1:0 a\nb|1:6 c|2:0 d|2:1 <end>" },
		{ "#exec x\n  #exec y\r\nz", "3:0 z|3:1 <end>" },
		// A lone CR starts no line but still lets a directive follow; a second "#" on a directive line is blanked with it.
		{ "x\r\t#exec y\nz", "1:0 x|2:0 z|2:1 <end>" },
		{ "#a #b\n d", "2:1 d|2:2 <end>" },
		{ "x\n\f#define X // gone\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\f#undef Y\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\f#if// c\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\f#endif// c\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\f#line 12 \"f\" // c\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\f # error oops\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\v#region Some Part\ny", "1:0 x|3:0 y|3:1 <end>" },
		{ "x\n\f#pragma once", "1:0 x|2:13 <end>" },
	};
	ExpectCases(cases, Positions);
}

TEST(Lexer, RestoredPositionReadsTheSameTokens)
{
	Lexer lexer("a /* x\n */ b\n'c' 1.5", 0);
	lexer.NextToken();
	LexerPosition saved = lexer.GetPosition();
	std::vector<std::string> first;
	for (int i = 0; i < 4; i++)
	{
		Token t = lexer.NextToken();
		first.push_back(t.Text + "@" + std::to_string(t.Line) + ":" + std::to_string(t.Column));
	}
	lexer.SetPosition(saved);
	for (int i = 0; i < 4; i++)
	{
		Token t = lexer.NextToken();
		EXPECT_EQ(t.Text + "@" + std::to_string(t.Line) + ":" + std::to_string(t.Column), first[i]);
	}
}

// Token texts point into the lexer: decoded literals as well as plain ones stay readable while
// later tokens are read and after going back.
TEST(Lexer, TokenTextsLastAsLongAsTheLexer)
{
	Lexer lexer("\"a\\tb\" 'It''s' \"plain\" 'n\xE9' '\xE9\"' Ident 1.5", 0);
	LexerPosition start = lexer.GetPosition();
	std::vector<Token> tokens;
	for (Token t = lexer.NextToken(); t.Kind != TokenKind::EndOfFile; t = lexer.NextToken())
		tokens.push_back(t);
	lexer.SetPosition(start);
	while (lexer.NextToken().Kind != TokenKind::EndOfFile)
	{
	}
	const char* expected[] = { "a\tb", "It's", "plain", "n\xC3\xA9", "\xC3\xA9\"", "Ident", "1.5" };
	ASSERT_EQ(tokens.size(), std::size(expected));
	for (size_t i = 0; i < tokens.size(); i++)
		EXPECT_EQ(tokens[i].Text, expected[i]) << i;
}

TEST(TextConversion, Utf8Layout)
{
	struct Width
	{
		char32_t Character;
		size_t Bytes;
	};
	const Width widths[] = { { 1, 1 }, { 0x7F, 1 }, { 0x80, 2 }, { 0x7FF, 2 }, { 0x800, 3 }, { 0xFFFF, 3 },
		{ 0x10000, 4 }, { 0x1FFFFF, 4 }, { 0x200000, 5 }, { 0x3FFFFFF, 5 }, { 0x4000000, 6 }, { 0x7FFFFFFF, 6 } };
	for (const Width& w : widths)
	{
		SCOPED_TRACE(static_cast<uint32_t>(w.Character));
		std::string encoded = Utf32ToUtf8(std::u32string(1, w.Character));
		EXPECT_EQ(encoded.size(), w.Bytes);
		EXPECT_EQ(Utf8ToUtf32(encoded), std::u32string(1, w.Character));
	}

	EXPECT_EQ(Utf32ToUtf8(U"\u00E9"), "\xC3\xA9");
	EXPECT_EQ(Utf32ToUtf8(std::u32string(1, 0)), "\xC0\x80");
	EXPECT_EQ(Utf8ToUtf32("\xC0\x80"), std::u32string(1, 0));
	EXPECT_EQ(Latin1ToUtf32("a\xE9\xFF"), U"a\u00E9\u00FF");
}

TEST(TextConversion, MalformedTextRaises)
{
	EXPECT_THROW(Utf32ToUtf8(std::u32string(1, 0x80000000)), TextException);
	for (const char* bad : { "\x80", "a\xBF", "\xC3", "\xC3(", "\xE2\x82", "\xFC\x80\x80\x80\x80" })
	{
		SCOPED_TRACE(bad);
		try
		{
			Utf8ToUtf32(bad);
			ADD_FAILURE() << "no exception";
		}
		catch (const TextException& e)
		{
			EXPECT_STREQ(e.what(), "Invalid character in UTF-8 encoded string");
		}
	}
}
