/*
 * Checks the parser by flattening its results to short strings and comparing them with tables of
 * expected text. Whole stylesheets go through CSSDocument and Describe, while colours, declaration
 * lists and numbers call the static CSSParser functions directly. Malformed input matters as much
 * as valid input here: a bad rule or declaration is dropped and parsing goes on behind it.
 */
#include "VeltrinWidgets/Theme/CSSDocument.h"
#include "VeltrinWidgets/Theme/CSSParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
	// Writes the parts in a fixed order whatever the source order was, so "a:hover.x" comes out as
	// "a.x:hover". An element left out in the source prints as "*".
	std::string SelectorText(const CSSSelector& selector)
	{
		std::string text = selector.Element;
		if (!selector.Class.empty())
			text += "." + selector.Class;
		if (!selector.State.empty())
			text += ":" + selector.State;
		return text;
	}

	// A value's tokens as text: each token's value, whitespace as one blank, punctuation by its byte.
	std::string ValueText(const std::vector<CSSToken>& value)
	{
		std::string text;
		for (const CSSToken& token : value)
		{
			switch (token.Type)
			{
			case CSSTokenType::Whitespace: text += " "; break;
			case CSSTokenType::LeftBrace: text += "{"; break;
			case CSSTokenType::RightParen: text += ")"; break;
			case CSSTokenType::Hash: text += "#" + token.Value; break;
			case CSSTokenType::Function: text += token.Value + "("; break;
			// A custom property name arrives as two tokens, the delimiter "-" and the identifier
			// "-bg", and joins up again here as "--bg".
			default: text += token.Value; break;
			}
		}
		return text;
	}

	// Rules as "sel, sel { name=value; name=value! }", "!" marking the important flag.
	std::string Describe(const std::string& stylesheet)
	{
		CSSDocument document(stylesheet);
		std::string result;
		for (const CSSRule& rule : document.GetRules())
		{
			if (!result.empty())
				result += " ";
			for (size_t i = 0; i < rule.Selectors.size(); i++)
				result += (i ? ", " : "") + SelectorText(rule.Selectors[i]);
			result += " {";
			for (const CSSDeclaration& declaration : rule.Declarations)
				result += " " + declaration.Name + "=" + ValueText(declaration.Value) + (declaration.Important ? "!" : "") + ";";
			result += " }";
		}
		return result;
	}

	// Whitespace is kept, with comments merged into it, because the colour parser has to cope with
	// blanks itself. The end token is not stored, so a parser must stop at the end of the vector.
	std::vector<CSSToken> Tokens(const std::string& text)
	{
		CSSTokenizer tokenizer(text);
		std::vector<CSSToken> tokens;
		CSSToken token;
		for (tokenizer.Next(token, false); token.Type != CSSTokenType::EndOfFile; tokenizer.Next(token, false))
			tokens.push_back(token);
		return tokens;
	}
}

TEST(CSSParser, RulesOfStylesheets)
{
	// One bad selector loses the whole rule: in "a, [x] {}" the valid "a" goes too, yet the rules
	// after it still parse. An empty state is tolerated, so "b::" remains as plain "b".
	const struct
	{
		const char* Text;
		const char* Rules;
	} cases[] = {
		{ "", "" },
		{ " /* only */ \n /**/ ", "" },
		// A last declaration without ";" ends at the closing brace, and the next rule parses as usual.
		{ "menubaritem { color: var(--primary-text-500) } menu { x: 1; }", "menubaritem { color=var(--primary-text-500); } menu { x=1; }" },
		{ ".dark { --textarea-text: #ffffff; --bg:#111 }", "*.dark { --textarea-text=#ffffff; --bg=#111; }" },
		{ "a, b.c:d, :e {}", "a, b.c:d, *:e { }" },
		{ "a:hover.x, .y:z, * {}", "a.x:hover, *.y:z, * { }" },
		{ "a, [x] {} b:: {} ok {}", "b { } ok { }" },
		// Two states, two classes, a class after a state and another, a descendant, an id: skipped alone.
		{ "a:b:c { x: 1 } a.b.c { x: 1 } a:b.c.d { x: 1 } a b { x: 1 } #id { x: 1 } ok { x: 1 }", "ok { x=1; }" },
		{ "a:b:c { x: 1 ; } ok {}", "ok { }" },
		{ "a; ok {}", "ok { }" },
		{ "{ x: 1 } ok {}", "ok { }" },
		// At-rules end at ";" or at the brace closing their own block.
		{ "@import 'x'; @media s { a { b: c } } d { e: f }", "d { e=f; }" },
		// The important flag in any case, with or without blank; an empty value keeps it.
		{ "a { x: 1 !important; y: 2 ! IMPORTANT ; z: !important; w: 3!Important }", "a { x=1!; y=2!; z=!; w=3!; }" },
		{ "a { x: 1 important; y: ! }", "a { x=1 important; y=!; }" },
		// A value's inner braces end it at the inner closing brace; the rest up to ";" is skipped.
		{ "a { x: 1 { 2 } 3; y: 4 }", "a { x=1 { 2; y=4; }" },
		// Declarations without a colon are skipped; a colon alone names nothing.
		{ "a { color red; : 1; 5: 2; - x: 3; y: 4 }", "a { =1; y=4; }" },
		{ "a { color }", "a { }" },
		{ "a { x : 1 /* c */ 2 ; }", "a { x=1 2; }" },
		// An unterminated block loses its rule.
		{ "a { x: 1", "" },
		{ "ok {} a { x: 1; b { y: 2 }", "ok { }" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(Describe(c.Text), c.Rules);
	}
}

// Entries follow rule order first, so "z" leads although it is plain. Within a rule, selectors
// with a class or state come before the bare element, and "a" moves from first to last; the others
// keep their source order.
TEST(CSSParser, EntriesApplyRulesInOrderAndSpecificSelectorsFirst)
{
	CSSDocument document("z {} a, b.c:d, :e, .f, g:h {}");
	std::vector<std::string> order;
	// Entries point into the document's own rule list, so comparing addresses tells which rule an
	// entry belongs to. "@0" marks one that is not from the second rule.
	for (const CSSSelectorEntry& entry : document.GetEntries())
		order.push_back(SelectorText(*entry.Selector) + (entry.Rule == &document.GetRules()[1] ? "" : "@0"));
	EXPECT_EQ(order, (std::vector<std::string>{ "z@0", "b.c:d", "*:e", "*.f", "g:h", "a" }));
	// The high 32 bits hold the rule's index, here 1, and so outweigh everything below them. The
	// middle term is 0 for "b.c:d" and 2 for "a", which sorts the bare element later.
	EXPECT_EQ(document.GetEntries()[1].Key, (int64_t(1) << 32) + 0 * 256 + 1);
	EXPECT_EQ(document.GetEntries()[5].Key, (int64_t(1) << 32) + 2 * 256 + 1);
}

TEST(CSSParser, DarkRuleDefinesHashValuedCustomProperties)
{
	CSSDocument document(".dark { --textarea-text: #ffffff; --primary-50: #545454; }");
	ASSERT_EQ(document.GetRules().size(), 1u);
	const CSSRule& rule = document.GetRules()[0];
	EXPECT_EQ(SelectorText(rule.Selectors[0]), "*.dark");
	ASSERT_EQ(rule.Declarations.size(), 2u);
	EXPECT_EQ(rule.Declarations[1].Name, "--primary-50");
	// One token only: the blank after the colon is not part of the value.
	ASSERT_EQ(rule.Declarations[0].Value.size(), 1u);
	EXPECT_EQ(rule.Declarations[0].Value[0].Type, CSSTokenType::Hash);
	// The token's value leaves out the "#".
	EXPECT_EQ(rule.Declarations[0].Value[0].Value, "ffffff");
}

TEST(CSSParser, Colors)
{
	// Short hashes double each digit, so "a" becomes 0xAA. In rgb() channels are cut to whole
	// bytes: 50% of 255 is 127.5 and gives 127, and 300 is held at 255. In rgba() 10% stays 0.1
	// without that rounding, and an alpha of 2 is not limited. Negative numbers fail because the
	// tokenizer reads no signs.
	const struct
	{
		const char* Text;
		bool Ok;
		float R, G, B, A;
	} cases[] = {
		{ "#abc", true, 0xAA / 255.0f, 0xBB / 255.0f, 0xCC / 255.0f, 1.0f },
		{ "#AbCd", true, 0xAA / 255.0f, 0xBB / 255.0f, 0xCC / 255.0f, 0xDD / 255.0f },
		{ "#62929e", true, 0x62 / 255.0f, 0x92 / 255.0f, 0x9E / 255.0f, 1.0f },
		{ "#00000080", true, 0.0f, 0.0f, 0.0f, 128 / 255.0f },
		{ "#abcde", false, 0, 0, 0, 0 },
		{ "#ggg", false, 0, 0, 0, 0 },
		{ " transparent", true, 0.0f, 0.0f, 0.0f, 0.0f },
		{ "TRANSPARENT", true, 0.0f, 0.0f, 0.0f, 0.0f },
		{ "red", false, 0, 0, 0, 0 },
		{ "rgb(300, -5, 50%)", false, 0, 0, 0, 0 },
		{ "rgb(300, 0, 50%)", true, 1.0f, 0.0f, 127 / 255.0f, 1.0f },
		{ "RGB( 1 , 2.9 , 100% )", true, 1 / 255.0f, 2 / 255.0f, 1.0f, 1.0f },
		{ "rgb(99999999999999999999999999, 0, 0)", true, 1.0f, 0.0f, 0.0f, 1.0f },
		{ "rgb(1, 2)", false, 0, 0, 0, 0 },
		{ "rgb(1; 2; 3)", false, 0, 0, 0, 0 },
		{ "rgb(1, 2, 3", false, 0, 0, 0, 0 },
		{ "rgb(1px, 2, 3)", false, 0, 0, 0, 0 },
		{ "rgba(255, 0, 0, 2)", true, 1.0f, 0.0f, 0.0f, 2.0f },
		{ "rgba(10%, 200%, 0, 50%)", true, 0.1f, 1.0f, 0.0f, 0.5f },
		{ "rgba(1, 2, 3)", false, 0, 0, 0, 0 },
		{ "rgb", false, 0, 0, 0, 0 },
		{ "", false, 0, 0, 0, 0 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Text);
		std::vector<CSSToken> tokens = Tokens(c.Text);
		size_t position = 0;
		// A start value that no case expects, so that a failed parse which still wrote to the
		// colour would show.
		Colorf color(0.5f, 0.5f, 0.5f, 0.5f);
		ASSERT_EQ(CSSParser::ParseColor(tokens, position, color), c.Ok);
		if (!c.Ok)
		{
			// Failure must leave both position and colour alone, so that a caller can try another
			// reading of the same tokens.
			EXPECT_EQ(position, 0u);
			EXPECT_EQ(color, Colorf(0.5f, 0.5f, 0.5f, 0.5f));
			continue;
		}
		EXPECT_FLOAT_EQ(color.r, c.R);
		EXPECT_FLOAT_EQ(color.g, c.G);
		EXPECT_FLOAT_EQ(color.b, c.B);
		EXPECT_FLOAT_EQ(color.a, c.A);
	}
}

TEST(CSSParser, ColorReadsFromThePositionAndMovesPastIt)
{
	std::vector<CSSToken> tokens = Tokens("x #fff rgb(1,2,3) y");
	// Index 1 is the blank before "#fff". The parser skips it, reads the hash at 2 and stops at 3,
	// the next blank. The second call takes everything from "rgb(" to ")", and the third meets "y"
	// and fails.
	size_t position = 1;
	Colorf color;
	ASSERT_TRUE(CSSParser::ParseColor(tokens, position, color));
	EXPECT_EQ(position, 3u);
	ASSERT_TRUE(CSSParser::ParseColor(tokens, position, color));
	EXPECT_EQ(tokens[position].Type, CSSTokenType::Whitespace);
	EXPECT_FALSE(CSSParser::ParseColor(tokens, position, color));
}

TEST(CSSParser, DeclarationList)
{
	std::vector<std::string> seen;
	// The list has no braces around it. "b 2" and "4" lack a colon and never reach the callback,
	// while "e:" is reported with an empty value at the end of the text.
	CSSParser::ParseDeclarationList("a: 1; b 2; c: 3 !important; 4; d: url(x.png); e:",
		[&](const std::string& name, const std::vector<CSSToken>& value, bool important) {
			seen.push_back(name + "=" + ValueText(value) + (important ? "!" : ""));
		});
	EXPECT_EQ(seen, (std::vector<std::string>{ "a=1", "c=3!", "d=x.png", "e=" }));
}

TEST(CSSParser, NumbersReadAsDecimals)
{
	EXPECT_EQ(CSSParser::ParseNumber("13"), 13.0);
	EXPECT_EQ(CSSParser::ParseNumber("5."), 5.0);
	EXPECT_EQ(CSSParser::ParseNumber(".25"), 0.25);
	// 400 nines exceed the range of a double, and the result is infinity rather than an error.
	EXPECT_TRUE(std::isinf(CSSParser::ParseNumber(std::string(400, '9'))));
}
