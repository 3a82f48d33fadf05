/*
 * Parses class headers and members from short texts and checks the resulting tree or the first
 * error. Most tests are tables that pair a source text with its expected outcome, either the tree
 * written in parentheses or an error with line and column, and hand them to ExpectCases with the
 * parse function to use. Lines count from 1 and columns from 0, so an error at the very start is
 * at 1:0. The last tests look at the nodes themselves, because the text form does not show where
 * each node stands or in which order the nodes were made.
 */
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace uc;
using namespace uc::test;

TEST(DeclarationParser, ClassHeaders)
{
	// Modifiers are written out in a fixed order, not in source order, and a class modifier may be
	// repeated: native before and after the base class appears once, behind abstract. The words
	// expands and intrinsic give the same tree as extends and native. An error at the end of the
	// text stands just past the last character, as 1:7 for the seven characters of "class A".
	const TextCase cases[] = {
		{ "class A;", "(class@1 A)" },
		{ "class A native extends Engine.Actor abstract native;", "(class@1 A extends Engine.Actor abstract native)" },
		{ "CLASS A EXTENDS B NATIVE;", "(class@1 A extends B native)" },
		{ "class A expands B intrinsic transient nativereplication noexport safereplace perobjectconfig;",
			"(class@1 A extends B native transient perobjectconfig nativereplication noexport safereplace)" },
		{ "class A config;", "(class@1 A config)" },
		{ "class A config(User);", "(class@1 A config(User))" },
		{ "class A extends B expands C;", "error: base class already specified at 1:26" },
		{ "class A config();", "error: identifer expected at 1:15" },
		{ "class A config(User;", "error: ) expected at 1:19" },
		{ "class A extends B within C;", "error: ; expected at 1:18" },
		{ "class A", "error: ; expected at 1:7" },
		{ "class ;", "error: identifier expected at 1:6" },
		{ "function F();", "error: class expected at 1:0" },
		{ "", "error: class expected at 1:0" },
		{ "`", "error: syntax error at 1:0" },
	};
	ExpectCases(cases, ParseClassText);
}

TEST(DeclarationParser, ClassEndsAtTheDefaultProperties)
{
	// The end of the text closes a class as well as the keyword does, but only between members:
	// "var int X" without its semicolon fails at column 18, the length of the text. In the case
	// that fails at 1:27 the bad character is itself the token after the keyword.
	const TextCase cases[] = {
		// Only the one token after the keyword is read; what follows it is never looked at.
		{ "class A; var int X; defaultproperties { X=1 ` \" }", "(class@1 A (field int X))" },
		{ "class A; var int X; _defaultproperties { ` }", "(class@1 A (field int X))" },
		{ "class A; defaultproperties `", "error: syntax error at 1:27" },
		{ "class A; var int X;", "(class@1 A (field int X))" },
		// Stray semicolons between members, as after a function body, are skipped.
		{ "class A; function F() {}; ; var int X;", "(class@1 A (function@1 void F () (block@1)) (field int X))" },
		{ "class A; var int X", "error: , or ; expected at 1:18" },
	};
	ExpectCases(cases, ParseClassText);
}

TEST(DeclarationParser, Members)
{
	// An enum or struct standing alone is parsed as a field without declarators, which is why its
	// tree is wrapped in (field ...). An enum may lack a name and may end its list with a comma.
	// Empty parentheses after var or state leave no trace in the tree, auto and simulated may come
	// in either order, and a function without a return type is shown as void. A state or function
	// without a body ends in ";" where one with a body has a block.
	const TextCase cases[] = {
		{ "var int A, B[4], C = 3;", "(field int A B[4] C=3)" },
		{ "var() int A;", "(field int A)" },
		{ "var(Display) int A;", "(field (Display) int A)" },
		{ "var const config int A;", "(field const config int A)" },
		{ "var() private localized travel editconst export input globalconfig transient native string S;",
			"(field localized native travel transient editconst export globalconfig input private string S)" },
		{ "var int A[0x10];", "(field int A)" },
		{ "var int A[3] = {1, 2, 3};", "(field int A[3]={1 2 3})" },
		{ "var class<Actor> C;", "(field class<Actor> C)" },
		{ "var Engine.Actor.EPhysics P;", "(field Engine.Actor.EPhysics P)" },
		{ "enum E { A, B };", "(field (enum E A B))" },
		{ "enum E { A, B, C, };", "(field (enum E A B C))" },
		{ "enum E { };", "(field (enum E))" },
		{ "enum { A };", "(field (enum A))" },
		{ "enum E { A = 2, B };", "(field (enum E A=2 B))" },
		{ "var enum E { A } Mode;", "(field (enum E A) Mode)" },
		{ "var(Movement) const enum EPhysics { PHYS_None, PHYS_Walking } Physics;",
			"(field (Movement) const (enum EPhysics PHYS_None PHYS_Walking) Physics)" },
		{ "struct S { var int X; };", "(field (struct S (field int X)))" },
		{ "struct S { var int A; var float B; };", "(field (struct S (field int A) (field float B)))" },
		{ "struct S extends T { };", "(field (struct S extends T))" },
		{ "struct S { var struct Inner { var int X; } I; var enum E { A } Mode; };",
			"(field (struct S (field (struct Inner (field int X)) I) (field (enum E A) Mode)))" },
		{ "const A = 1, B = A + 1;", "(const A=1 B=(+ A 1))" },
		{ "auto state Idle {}", "(state@1 auto Idle (block@1))" },
		{ "simulated auto state Idle {}", "(state@1 auto simulated Idle (block@1))" },
		{ "state() Idle extends Base;", "(state@1 Idle extends Base ;)" },
		{ "simulated function F();", "(function@1 simulated void F () ;)" },
		{ "replication { reliable if (Role == ROLE_Authority) A, B; unreliable if (bNet) C; }",
			"(replication (reliable (== Role ROLE_Authority) A B) (unreliable bNet C))" },
		{ "replication { }", "(replication)" },
	};
	ExpectCases(cases, ParseMemberText);
}

TEST(DeclarationParser, MemberErrors)
{
	// Errors stand at the token that could not be used. A field takes one access modifier, and the
	// message names the second one: "var public private" complains about private at column 11. The
	// integer 2147483648 is one more than the largest signed 32-bit value. After "struct S { ...
	// }" without a semicolon, the following var is itself read as a declarator's name, so the
	// error falls on int at column 28 and not on var at column 24.
	const TextCase cases[] = {
		{ "var(Display int A;", "error: ) expected at 1:12" },
		{ "var int A B;", "error: , or ; expected at 1:10" },
		{ "var int A, ;", "error: identifier expected at 1:11" },
		{ "var int;", "error: identifier expected at 1:7" },
		{ "var int A[N];", "error: integer expected at 1:10" },
		{ "var int A[2;", "error: ] expected at 1:11" },
		{ "var int A[2147483648];", "error: integer too large at 1:10" },
		{ "var native intrinsic int A;", "error: intrinsic already specified at 1:11" },
		{ "var public private int A;", "error: private already specified at 1:11" },
		{ "var private public int A;", "error: public already specified at 1:12" },
		{ "var public public int A;", "error: public already specified at 1:11" },
		// Modifiers before "var" make no variable: the member is taken for a function.
		{ "config var int A;", "error: function, event or operator expected at 1:0" },
		{ "auto function F();", "error: function, event or operator expected at 1:0" },
		{ "auto auto state S;", "error: function, event or operator expected at 1:0" },
		{ "struct S { var int X; } var int Y;", "error: , or ; expected at 1:28" },
		{ "struct { };", "error: identifier expected at 1:7" },
		{ "struct S var int A;", "error: { expected at 1:9" },
		{ "struct S { function F(); };", "error: var, struct or enum expected at 1:11" },
		{ "struct S { var int X;", "error: var, struct or enum expected at 1:21" },
		{ "enum E { A B };", "error: { or , expected at 1:11" },
		{ "enum 3", "error: identifier or { expected at 1:5" },
		{ "enum E A", "error: { expected at 1:7" },
		{ "enum E { 3 }", "error: identifier expected at 1:9" },
		{ "const A 1;", "error: = expected at 1:8" },
		{ "const A = 1 B = 2;", "error: , or ; expected at 1:12" },
		{ "const = 1;", "error: identifier expected at 1:6" },
		{ "state Idle", "error: { or ; expected at 1:10" },
		{ "state {}", "error: identifier expected at 1:6" },
		{ "state( Idle {}", "error: ) expected at 1:7" },
		{ "replication { if (x) A; }", "error: reliable or unreliable expected at 1:14" },
		{ "replication { reliable (x) A; }", "error: if expected at 1:23" },
		{ "replication { reliable if x) A; }", "error: ( expected at 1:26" },
		{ "replication { reliable if (x A; }", "error: ) expected at 1:29" },
		{ "replication { reliable if (x) ; }", "error: identifier expected at 1:30" },
		{ "replication { reliable if (x) A B; }", "error: , or ; expected at 1:32" },
		{ "replication reliable", "error: { expected at 1:12" },
	};
	ExpectCases(cases, ParseMemberText);
}

TEST(DeclarationParser, RepeatedFieldModifiers)
{
	// Unlike class modifiers, field modifiers may not be repeated; each word is tried twice in a
	// row.
	for (const char* word : { "const", "localized", "native", "intrinsic", "travel", "transient", "editconst", "export", "config",
			 "globalconfig", "input" })
	{
		// The words native and intrinsic count as one modifier, and the message says intrinsic
		// whichever of them was written.
		std::string expected = std::string(word) == "native" || std::string(word) == "intrinsic" ? "intrinsic" : word;
		// The error stands at the second occurrence: four characters of "var ", the word and a
		// space come before it, so for const the column is 5 + 5 = 10.
		EXPECT_EQ(ParseMemberText(std::string("var ") + word + " " + word + " int A;"),
			"error: " + expected + " already specified at 1:" + std::to_string(5 + std::string(word).size()))
			<< word;
	}
}

TEST(DeclarationParser, DeclarationNodesStandAtTheirTokens)
{
	// Line breaks separate keywords from the tokens after them, so that a node's line tells which
	// token it took its position from. Joining or moving these lines changes the numbers expected
	// below.
	ParseFixture fixture(
		"class A;\n"
		"var\n"
		"(Display) int X;\n"
		"const\n"
		"C = 1\n"
		";\n"
		"replication { reliable if\n"
		"(a) X; }\n"
		"enum\n"
		"E { P, Q };\n");
	Parser& parser = fixture.Parse;
	AstClassDeclaration* node = parser.ParseClassDeclaration();
	// The members are indexed from 0 to 3 below, so a wrong count has to end the test here.
	ASSERT_EQ(node->Members.size(), 4u);
	EXPECT_EQ(node->Line, 1);
	// Column 6 is the class name, not the keyword at column 0.
	EXPECT_EQ(node->Column, 6);

	// A field stands after "var" and its category; its declarators at their names.
	auto field = dynamic_cast<AstFieldDeclaration*>(node->Members[0]);
	// The cast gives null for a member of another kind, and the assertion ends the test before the
	// pointer is used.
	ASSERT_TRUE(field);
	EXPECT_EQ(field->Line, 3);
	EXPECT_EQ(field->Column, 10);
	EXPECT_EQ(field->Declarators[0]->Column, 14);

	// A constant stands at its first name; each declarator at the token after its value.
	auto constant = dynamic_cast<AstConstantDeclaration*>(node->Members[1]);
	ASSERT_TRUE(constant);
	EXPECT_EQ(constant->Line, 5);
	EXPECT_EQ(constant->Declarators[0]->Line, 6);

	auto replication = dynamic_cast<AstReplicationDeclaration*>(node->Members[2]);
	ASSERT_TRUE(replication);
	EXPECT_EQ(replication->Line, 7);
	// Column 12 is the opening brace, the token after "replication".
	EXPECT_EQ(replication->Column, 12);
	EXPECT_EQ(replication->Rules[0]->Line, 8);

	// An enum stands at the token after "enum"; every enumerator is a node of its own, made
	// after the enum in source order.
	auto enumField = dynamic_cast<AstFieldDeclaration*>(node->Members[3]);
	ASSERT_TRUE(enumField && enumField->EnumDeclaration);
	AstEnumDeclaration* enumeration = enumField->EnumDeclaration;
	EXPECT_EQ(enumeration->Line, 10);
	EXPECT_EQ(enumeration->Column, 0);
	// Collects the enum and its enumerators in the order in which the unit lists its nodes. Nodes
	// of other kinds are skipped, so the count of 3 also shows that no extra enumerator node was
	// made.
	std::vector<AstNode*> order;
	for (auto& made : fixture.Unit->Nodes)
	{
		if (made == enumeration || dynamic_cast<AstEnumValueDeclaration*>(made))
			order.push_back(made);
	}
	ASSERT_EQ(order.size(), 3u);
	EXPECT_EQ(order[0], enumeration);
	EXPECT_EQ(order[1], enumeration->Values[0]);
	EXPECT_EQ(order[2], enumeration->Values[1]);
	// In "E { P, Q };" the name Q is at column 7.
	EXPECT_EQ(enumeration->Values[1]->Column, 7);
}

TEST(DeclarationParser, ParsedClassIsTheUnitsClass)
{
	// The second argument is the file index, which has to arrive unchanged in the class node.
	Parser parser("class A; var int X;", 2);
	std::shared_ptr<AstCompilationUnit> unit = parser.ParseCompilationUnit();
	ASSERT_TRUE(unit->Class);
	EXPECT_EQ(unit->Class->Name, "A");
	EXPECT_EQ(unit->Class->FileIndex, 2);
	// The parser keeps sharing the unit it returned; both pointers refer to the same object.
	EXPECT_EQ(parser.Unit, unit);
	// The class node comes first in the list, ahead of the nodes of its members, so it is made
	// before they are parsed.
	EXPECT_EQ(unit->Nodes.front(), unit->Class);
}
