/*
 * Checks the parser's groundwork, on which the productions rest: reading and testing the current
 * token, raising errors at its position, going back to a saved position and making nodes stamped
 * with it. A new parser has read nothing, so ReadToken must come before any token test;
 * ParseFixture does this after beginning the unit that collects the nodes. The last two tests
 * cover type references, first as rendered text and then as nodes.
 */
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;
using namespace uc::test;

TEST(Parser, NewParserHasAnEmptyEndToken)
{
	Parser parser("class", 3);
	EXPECT_EQ(parser.CurrentToken.Kind, TokenKind::EndOfFile);
	EXPECT_EQ(parser.CurrentToken.Line, 0);
	EXPECT_EQ(parser.CurrentToken.Column, 0);
	EXPECT_EQ(parser.Unit, nullptr);
	parser.ReadToken();
	EXPECT_EQ(parser.CurrentToken.FileIndex, 3u);
	EXPECT_TRUE(parser.IsKeyword("class"));
}

TEST(Parser, LexicalErrorsBecomeSyntaxErrors)
{
	Parser parser("\n\n   \"abc\ndef\"", 5);
	try
	{
		parser.ReadToken();
		FAIL() << "no exception";
	}
	catch (const ParseException& e)
	{
		// The lexer's message is dropped; its position is kept.
		EXPECT_EQ(e.Message, "syntax error");
		EXPECT_EQ(e.FileIndex, 5u);
		EXPECT_EQ(e.Line, 4);
		EXPECT_EQ(e.Column, 0);
	}

	Parser first("`", 0);
	EXPECT_THROW(first.ReadToken(), ParseException);
}

TEST(Parser, TokenTests)
{
	// Keywords match in any case but as whole words, so "clas" does not match as a prefix.
	for (const char* word : { "CLASS", "Class", "class" })
	{
		Parser parser(word, 0);
		parser.ReadToken();
		EXPECT_TRUE(parser.IsKeyword("class")) << word;
		EXPECT_FALSE(parser.IsKeyword("clas")) << word;
	}

	// A word of more than 50 characters matches no keyword, not even its own text. 50 is the
	// longest length that can match.
	std::string longWord(51, 'a');
	Parser longParser(longWord, 0);
	longParser.ReadToken();
	EXPECT_FALSE(longParser.IsKeyword(longWord));
	std::string fifty(50, 'a');
	Parser fiftyParser(fifty, 0);
	fiftyParser.ReadToken();
	EXPECT_TRUE(fiftyParser.IsKeyword(fifty));

	// The whole token text is compared, so "<" does not match a longer operator that starts with
	// it.
	for (const char* text : { "<=", "<<" })
	{
		Parser parser(text, 0);
		parser.ReadToken();
		EXPECT_FALSE(parser.IsOperator("<")) << text;
		EXPECT_TRUE(parser.IsOperator(text)) << text;
	}

	// Only true, false and none are literals; every keyword is an identifier.
	Parser words("Name String 'n'", 0);
	// "Name" is not a keyword type although it can name a type; it passes as an ordinary
	// identifier. "String" is a keyword type.
	words.ReadToken();
	EXPECT_TRUE(words.IsIdentifier());
	EXPECT_FALSE(words.IsKeywordType());
	words.ReadToken();
	EXPECT_TRUE(words.IsKeywordType());
	words.ReadToken();
	EXPECT_TRUE(words.IsNameLiteral());
	EXPECT_FALSE(words.IsIdentifier());
}

TEST(Parser, ErrorCarriesTheLineOfTheCurrentToken)
{
	std::string source;
	for (int i = 1; i < 12; i++)
		source += "a" + std::to_string(i) + "\n";
	source += "  )";
	Parser parser(source, 2);
	while (parser.CurrentToken.Text != ")")
		parser.ReadToken();
	try
	{
		parser.ThrowParseException("; expected");
	}
	catch (const ParseException& e)
	{
		EXPECT_STREQ(e.what(), "; expected");
		EXPECT_EQ(e.Line, 12);
		EXPECT_EQ(e.Column, 2);
		EXPECT_EQ(e.FileIndex, 2u);
	}
}

TEST(Parser, RestoredPositionYieldsTheSameTokens)
{
	ParseFixture fixture("a /* x\n y */ b\n  c.d");
	Parser& parser = fixture.Parse;
	ParserPosition saved = parser.SavePosition();
	// Reads five tokens, starting with the one already current, and leaves the parser at the end
	// of the text. Equal results before and after the restore therefore show that the saved
	// position includes the current token as well as the lexer's place.
	auto describe = [&]() {
		std::string result;
		for (int i = 0; i < 5; i++)
		{
			const Token& t = parser.CurrentToken;
			result += t.Text + "@" + std::to_string(t.Line) + ":" + std::to_string(t.Column) + " ";
			parser.ReadToken();
		}
		return result;
	};
	std::string first = describe();
	size_t nodes = fixture.Unit->Nodes.size();
	// This node is made after the position was saved, to show that restoring rewinds the tokens
	// but not the unit's node list.
	parser.MakeNode<AstSimpleName>();
	parser.RestorePosition(saved);
	EXPECT_EQ(describe(), first);
	EXPECT_EQ(first, "a@1:0 b@2:7 c@3:2 .@3:3 d@3:4 ");
	// Nodes made before a restore stay in the unit.
	EXPECT_EQ(fixture.Unit->Nodes.size(), nodes + 1);
}

TEST(Parser, MakeNodeRegistersAndStampsTheCurrentToken)
{
	ParseFixture fixture("\n   x");
	AstSimpleName* node = fixture.Parse.MakeNode<AstSimpleName>();
	ASSERT_EQ(fixture.Unit->Nodes.size(), 1u);
	EXPECT_EQ(fixture.Unit->Nodes[0], node);
	EXPECT_EQ(node->Line, 2);
	EXPECT_EQ(node->Column, 3);
	EXPECT_EQ(node->FileIndex, 0);

	// A node made without MakeNode keeps -1 in all three fields. Zero would not do as a mark,
	// because it is a valid column and file index.
	AstLiteral fresh;
	EXPECT_EQ(fresh.Line, -1);
	EXPECT_EQ(fresh.Column, -1);
	EXPECT_EQ(fresh.FileIndex, -1);
	EXPECT_EQ(fresh.Kind, AstLiteralKind::None);
}

TEST(TypeReference, Forms)
{
	// Results are rendered as written; text the production left is shown after "|".
	const TextCase cases[] = {
		{ "int", "int" },
		{ "INT", "INT" },
		{ "Int", "Int" },
		{ "name", "name" },
		{ "class C", "class | C" },
		{ "class<>", "class" },
		{ "class<Actor>", "class<Actor>" },
		{ "CLASS'Foo'", "class'Foo'" },
		{ "Texture'Engine.DefaultTexture'", "Texture'Engine.DefaultTexture'" },
		{ "Engine.Actor", "Engine.Actor" },
		{ "array<int>", "array<int>" },
		{ "array<class<Actor>>", "array<class<Actor>>" },
		{ "Map<int, Pkg.Obj>", "Map<int,Pkg.Obj>" },
		{ "Foo<3>", "Foo | <" },
		{ "Foo<int;", "Foo | <" },
		{ "Foo<>", "Foo | <" },
		{ "Foo<int>.Bar", "Foo<int>.Bar" },
		{ "3", "error: name expected at 1:0" },
		{ "Engine.;", "error: identifier expected at 1:7" },
		{ "class<3>", "error: identifier or > expected at 1:6" },
		{ "class<Actor,", "error: > expected at 1:11" },
		// A failure inside a type argument is not back-tracked.
		{ "Foo<class<Actor;", "error: > expected at 1:15" },
		{ "array<class<Actor>", "array | <" },
	};
	// When "<" does not lead to a complete argument list, the parser goes back and leaves it
	// unread: "Foo<3>" gives "Foo | <". After "class" there is no going back, so "class<3>" is an
	// error, and such an error also passes out through an enclosing list.
	ExpectCases(cases, ParseTypeText);
}

TEST(TypeReference, NodesAndLocations)
{
	// The node returned is for the last name, and Qualifier leads leftwards to "Pkg". The
	// parameter list is stamped after "<" was read, so it shares column 11 with "int".
	ParseFixture fixture("Pkg . List<int>");
	auto list = dynamic_cast<AstIdentifierName*>(fixture.Parse.ParseType());
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->Name, "List");
	EXPECT_EQ(list->Column, 6);
	ASSERT_NE(list->Qualifier, nullptr);
	EXPECT_EQ(list->Qualifier->Name, "Pkg");
	EXPECT_EQ(list->Qualifier->Column, 0);
	EXPECT_EQ(list->Qualifier->Qualifier, nullptr);
	EXPECT_EQ(list->Qualifier->TypeParameters, nullptr);
	ASSERT_NE(list->TypeParameters, nullptr);
	EXPECT_EQ(list->TypeParameters->Column, 11);
	ASSERT_EQ(list->TypeParameters->Parameters.size(), 1u);
	auto keyword = dynamic_cast<AstKeywordType*>(list->TypeParameters->Parameters[0]->Type);
	ASSERT_NE(keyword, nullptr);
	EXPECT_EQ(keyword->Keyword, "int");
	EXPECT_EQ(keyword->Column, 11);

	ParseFixture object("class'Foo'");
	auto name = dynamic_cast<AstObjectName*>(object.Parse.ParseType());
	ASSERT_NE(name, nullptr);
	EXPECT_EQ(name->ClassName, "class");
	EXPECT_EQ(name->ObjectName, "Foo");
	// The node carries the name literal, which starts right after the five letters of "class".
	EXPECT_EQ(name->Column, 5);
}
